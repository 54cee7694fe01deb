#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"

namespace engine {
class Scene;
class Scenes;
}  // namespace engine

namespace scripthost {

class ClassBind;

// The one persistent manager of class binding: finds every binder in the loaded scenes, at its
// creation and after each scene load, and runs the three phases over them (all module objects first,
// then all field values, then all activations), so values may refer to module components of other
// binders.
class ClassBindMgr : public engine::Component {
 public:
  static engine::ObjectRef<ClassBindMgr> _instance;       // the manager made by Instantiate
  static std::vector<engine::Scene*> LoadedScenes;        // kept from the scene events
  static std::vector<engine::ObjectRef<ClassBind>> _cbs;  // the binders of the last full scan

  // Makes sure a manager exists.
  static void Instantiate();
  // Rescans every binder of the loaded scenes, inactive objects included, and binds them.
  static void DoBind();
  static void DoBind(const std::vector<ClassBind*>& cbs);
  // Binds one binder that the last scan did not include.
  static void DoBind(ClassBind& cb);

  void OnCreate() override;
  void OnDestroyed() override;

 private:
  void Subscribe();
  static void Unsubscribe();
};

}  // namespace scripthost
