#pragma once
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/FieldValue.h"

namespace engine {

using FieldSetter = std::function<void(Component&, const nlohmann::json&, const FieldContext&)>;

// How the scene loader makes a component of a named type and sets its authored field values.
struct ComponentType {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::function<bool(const Component&)> isInstance;
  std::map<std::string, FieldSetter, std::less<>> fields;
};

template <class T>
class ComponentTypeBuilder {
 public:
  explicit ComponentTypeBuilder(ComponentType& type) : type_(type) {}

  // A field read from the scene file into a data member (private members work from T::Describe).
  template <class F, class Base>
  requires std::derived_from<T, Base> ComponentTypeBuilder& Field(std::string name, F Base::*member) {
    type_.fields[std::move(name)] = [member](Component& c, const nlohmann::json& value, const FieldContext& ctx) {
      FieldValue<F>::Read(value, ctx, static_cast<Base&>(static_cast<T&>(c)).*member);
    };
    return *this;
  }
  // A field read through a getter and a setter: the value read starts from the current one (a partial
  // value keeps the rest) and goes through the setter, so the type sees the change.
  template <class F, class Base>
  requires std::derived_from<T, Base> ComponentTypeBuilder& Field(std::string name, F (Base::*get)() const,
                                                                  void (Base::*set)(F)) {
    type_.fields[std::move(name)] = [get, set](Component& c, const nlohmann::json& value, const FieldContext& ctx) {
      Base& object = static_cast<Base&>(static_cast<T&>(c));
      F current = (object.*get)();
      FieldValue<F>::Read(value, ctx, current);
      (object.*set)(current);
    };
    return *this;
  }
  ComponentTypeBuilder& Setter(std::string name,
                               std::function<void(T&, const nlohmann::json&, const FieldContext&)> set) {
    type_.fields[std::move(name)] = [set = std::move(set)](Component& c, const nlohmann::json& v,
                                                           const FieldContext& ctx) {
      set(static_cast<T&>(c), v, ctx);
    };
    return *this;
  }

 private:
  ComponentType& type_;
};

// Type name to component factory and field setters. A type with a static Describe(ComponentTypeBuilder<T>&)
// gets its fields from there.
class ComponentRegistry {
 public:
  template <class T>
  ComponentTypeBuilder<T> Register(std::string name) {
    auto& type = types_[name];
    type.name = name;
    type.create = [] { return std::make_unique<T>(); };
    type.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    ComponentTypeBuilder<T> builder(type);
    if constexpr (requires { T::Describe(builder); }) T::Describe(builder);
    return builder;
  }
  // More fields for a type registered before (by another layer); null when `name` is not registered.
  template <class T>
  std::optional<ComponentTypeBuilder<T>> Extend(std::string_view name) {
    auto it = types_.find(name);
    if (it == types_.end()) return std::nullopt;
    return ComponentTypeBuilder<T>(it->second);
  }
  const ComponentType* Find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, ComponentType, std::less<>> types_;
};

}  // namespace engine
