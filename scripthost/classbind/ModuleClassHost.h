#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Expected.h"

namespace engine {
class Component;
class EngineObject;
class SceneObject;
}  // namespace engine

namespace scripthost {

// A module class as the script runtime knows it; empty when the runtime has no such class.
struct ModuleClass {
  std::string fullName;
  std::uintptr_t handle = 0;  // the runtime's own handle of the class
  explicit operator bool() const { return handle != 0; }
};

// The declared type of a module class's field or property, as far as binding values needs it.
struct MemberType {
  enum class Kind {
    SByte,
    Byte,
    Short,
    UShort,
    Int,
    UInt,
    Long,
    ULong,
    Float,
    Decimal,
    Double,
    String,
    Bool,
    SceneObject,
    HostComponent,  // an engine component type
    ModuleClass,    // a class of the module (an adaptor component stands for its objects)
    Asset,          // an engine object loadable as an asset
    Other,
  };
  Kind kind = Kind::Other;
  std::string typeName;  // the declared type's full name
};

// A field, or else a property, of a module class.
struct ClassMember {
  std::string name;
  MemberType type;
  std::uintptr_t handle = 0;  // the runtime's own handle of the member
};

// A value ready to assign: a number in the member's own type (integers widened, decimal as its text),
// text, a flag, or an engine object.
struct ObjectValue {
  engine::EngineObject* object = nullptr;
  friend bool operator==(const ObjectValue&, const ObjectValue&) = default;
};
using BoundValue = std::variant<bool, std::int64_t, std::uint64_t, double, std::string, ObjectValue>;

// Module code threw while the host ran it (a constructor, a property setter, an awake method).
class ModuleCallError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What class binding needs from the script runtime. The runtime publishes its implementation when it
// creates the domain of the module; binding without one logs an error and binds nothing.
class ModuleClassHost {
 public:
  virtual ~ModuleClassHost() = default;

  static ModuleClassHost* Current();
  // Null withdraws it (the domain goes away).
  static void Publish(ModuleClassHost* host);

  virtual ModuleClass FindClass(std::string_view fullName) = 0;
  // Creates a module object of `cls` and its adaptor component on `owner`, added disabled and linked both
  // ways; sets the class's conventional scene-object field; runs the parameterless constructor. A failure
  // with the reason when the class has no adaptor. Throws ModuleCallError.
  virtual engine::Expected<engine::Component*> AddInstance(const ModuleClass& cls, engine::SceneObject& owner) = 0;
  // Whether the adaptor's module class derives from the scripted component base.
  virtual bool IsComponent(engine::Component& adaptor) = 0;
  virtual std::optional<ClassMember> FindMember(const ModuleClass& cls, std::string_view name) = 0;
  // The adaptor component on `object` whose module object can be assigned to `type` (a module class).
  virtual engine::Component* FindModuleComponent(engine::SceneObject& object, const MemberType& type) = 0;
  // The engine component of `type` (a host component type) on `object`.
  virtual engine::Component* FindHostComponent(engine::SceneObject& object, const MemberType& type) = 0;
  // The asset at `path` loaded as `type`; null when it cannot be loaded.
  virtual engine::EngineObject* LoadResource(std::string_view path, const MemberType& type) = 0;
  // Assigns `value` to the member of the adaptor's module object; a failure with the reason when it does
  // not fit. Throws ModuleCallError when a property setter throws.
  virtual engine::Status Assign(engine::Component& adaptor, const ClassMember& member, const BoundValue& value) = 0;
  // Calls the method "Awake" (public or not) of the adaptor, or else of the module object, once; false
  // when neither has one. Throws ModuleCallError.
  virtual bool CallAwake(engine::Component& adaptor) = 0;
};

}  // namespace scripthost
