#pragma once
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace Vesper {

// One-instance base for scene components. T names its scene object with
// `static constexpr std::string_view kObjectName` (its simple class name).
//
// Instance: the remembered instance; else an active T found in the loaded scenes; else a new scene
// object named kObjectName carrying a new T. The first such object stays at the top level and
// remembers the scene object "Main"; one created after that becomes a child of "Main".
template <class T>
class ComponentSingleton : public engine::Component {
 public:
  static T* Instance() {
    if (mInstance) return mInstance.get();
    auto& engine = engine::Engine::Current();
    if (T* found = engine.scenes().template FindComponent<T>()) {
      mInstance = found;
      return found;
    }
    engine::SceneObject& object = engine.scenes().activeScene().CreateObject(std::string(T::kObjectName));
    T& created = object.AddComponent<T>();
    mInstance = &created;
    if (!parent) {
      parent = engine.scenes().FindObject("Main");
    } else {
      object.SetParent(parent.get());
    }
    return mInstance.get();
  }

  void Startup() {}
  // Dispose, forget the instance, then destroy its scene object.
  void DestroySelf() {
    Dispose();
    mInstance.reset();
    engine::Destroy(sceneObject());
  }
  virtual void Dispose() {}

 protected:
  ComponentSingleton() = default;
  virtual void Init() {}

  // The first component the engine creates becomes the instance; every one is initialised.
  void OnCreate() final {
    if (!mInstance) mInstance = static_cast<T*>(this);
    Init();
  }

 private:
  static inline engine::ObjectRef<T> mInstance;
  static inline engine::ObjectRef<engine::SceneObject> parent;

  friend struct SingletonTestAccess;
};

}  // namespace Vesper
