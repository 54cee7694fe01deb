/*
 * Stands in for the script runtime during class binding, answering lookups from tables that a test
 * fills in. A class found by name travels as a handle to its table entry, which later calls turn
 * back into the declared class. Adding an instance attaches a FakeAdaptor to the scene object, and
 * assignments and awake calls are recorded on that adaptor for the test to read.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "scripthost/classbind/ModuleClassHost.h"

namespace testing_support {

// The component that stands for a fake module object: records the values assigned and the awake calls.
class FakeAdaptor : public engine::Component {
 public:
  std::string className;
  std::map<std::string, scripthost::BoundValue> values;
  int awakeCalls = 0;
};

// A script runtime with a few declared classes, for driving class binding without a real domain.
class FakeModuleClassHost : public scripthost::ModuleClassHost {
 public:
  // The defaults describe a well-behaved component class; a test changes just the flag it is
  // about.
  struct Class {
    std::map<std::string, scripthost::MemberType> members;
    bool hasAwake = true;
    bool isComponent = true;
    bool constructorThrows = false;
  };
  // Handles are addresses of values in this map. std::map keeps them in place when other classes
  // are added, but erasing a class would leave its handles dangling.
  std::map<std::string, Class, std::less<>> classes;
  std::map<std::string, engine::EngineObject*, std::less<>> assets;
  int instancesAdded = 0;

  // The host is published for exactly as long as it lives, so a lookup cannot reach a destroyed
  // host through the published pointer.
  FakeModuleClassHost() { Publish(this); }
  ~FakeModuleClassHost() override { Publish(nullptr); }

  scripthost::ModuleClass FindClass(std::string_view fullName) override {
    auto it = classes.find(fullName);
    // An unknown name gives a default-constructed ModuleClass, which must not be passed to ClassOf
    // because it has no table entry behind it.
    if (it == classes.end()) return {};
    return {std::string(fullName), reinterpret_cast<std::uintptr_t>(&it->second)};
  }
  engine::Expected<engine::Component*> AddInstance(const scripthost::ModuleClass& cls,
                                                   engine::SceneObject& owner) override {
    // Throws before anything is attached or counted, so instancesAdded holds completed additions
    // only.
    if (ClassOf(cls).constructorThrows) throw scripthost::ModuleCallError("constructor of " + cls.fullName + " threw");
    auto adaptor = std::make_unique<FakeAdaptor>();
    adaptor->className = cls.fullName;
    // Disabled before attaching, so the component stays idle until the binding enables it.
    adaptor->set_enabled(false);
    ++instancesAdded;
    return engine::Expected<engine::Component*>(&owner.AttachComponent(std::move(adaptor), true));
  }
  bool IsComponent(engine::Component& adaptor) override { return ClassOf(adaptor).isComponent; }
  std::optional<scripthost::ClassMember> FindMember(const scripthost::ModuleClass& cls,
                                                    std::string_view name) override {
    const auto& members = ClassOf(cls).members;
    auto it = members.find(std::string(name));
    if (it == members.end()) return std::nullopt;
    return scripthost::ClassMember{it->first, it->second, 1};
  }
  // Matches the exact class name; the fake knows no inheritance.
  engine::Component* FindModuleComponent(engine::SceneObject& object, const scripthost::MemberType& type) override {
    for (auto* a : object.GetComponents<FakeAdaptor>())
      if (a->className == type.typeName) return a;
    return nullptr;
  }
  engine::Component* FindHostComponent(engine::SceneObject& object, const scripthost::MemberType& type) override {
    // The declared type name is looked up in the engine's registry; an unregistered name gives
    // null here and so no match below.
    const engine::ComponentType* hostType = engine::Engine::Current().componentTypes().Find(type.typeName);
    for (const auto& c : object.components())
      if (hostType && hostType->isInstance(*c)) return c.get();
    return nullptr;
  }
  engine::EngineObject* LoadResource(std::string_view path, const scripthost::MemberType&) override {
    auto it = assets.find(path);
    return it == assets.end() ? nullptr : it->second;
  }
  engine::Status Assign(engine::Component& adaptor, const scripthost::ClassMember& member,
                        const scripthost::BoundValue& value) override {
    // A repeated assignment replaces the earlier value. No type check takes place, so tests see
    // the value just as the binding produced it.
    static_cast<FakeAdaptor&>(adaptor).values[member.name] = value;
    return engine::Status::Ok();
  }
  bool CallAwake(engine::Component& adaptor) override {
    // False tells the caller that the class has no Awake; the counter is then left alone.
    if (!ClassOf(adaptor).hasAwake) return false;
    ++static_cast<FakeAdaptor&>(adaptor).awakeCalls;
    return true;
  }

 private:
  Class& ClassOf(const scripthost::ModuleClass& cls) { return *reinterpret_cast<Class*>(cls.handle); }
  // Goes by the adaptor's class name, so at() throws if that class has been removed from the
  // table.
  Class& ClassOf(engine::Component& adaptor) { return classes.at(static_cast<FakeAdaptor&>(adaptor).className); }
};

}  // namespace testing_support
