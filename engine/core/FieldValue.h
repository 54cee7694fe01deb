#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/EngineObject.h"
#include "engine/core/Vector.h"

namespace engine {

class Component;
class SceneObject;
struct ComponentType;

// Resolves references to other objects while a scene or template loads, and collects problems.
class FieldContext {
 public:
  virtual ~FieldContext() = default;
  // `path` names objects from the top of what is being loaded, separated by "/".
  virtual SceneObject* ResolveObject(std::string_view path) const = 0;
  virtual const ComponentType* FindType(std::string_view name) const = 0;
  virtual void Problem(std::string message) const = 0;
};

// Names of an enumeration's values for scene files; specialise with a static `values` array of
// {name, value} pairs. Without one, enumerations read as integers only.
template <class E>
struct EnumNames;

namespace detail {
SceneObject* ResolveReference(const nlohmann::json& value, const FieldContext& ctx);
Component* ResolveComponentReference(const nlohmann::json& value, const FieldContext& ctx,
                                     bool (*isWanted)(const Component&), Component* (*pick)(SceneObject&));
template <class T>
Component* PickComponent(SceneObject& o);
}  // namespace detail

template <class F, class = void>
struct FieldValue;

template <>
struct FieldValue<bool> {
  static void Read(const nlohmann::json& v, const FieldContext& ctx, bool& out) {
    if (v.is_boolean())
      out = v.get<bool>();
    else if (v.is_number_integer())
      out = v.get<int>() != 0;
    else
      ctx.Problem("expected a boolean");
  }
};

template <class N>
struct FieldValue<N, std::enable_if_t<std::is_arithmetic_v<N> && !std::is_same_v<N, bool>>> {
  static void Read(const nlohmann::json& v, const FieldContext& ctx, N& out) {
    if (v.is_number())
      out = v.get<N>();
    else
      ctx.Problem("expected a number");
  }
};

template <>
struct FieldValue<std::string> {
  static void Read(const nlohmann::json& v, const FieldContext& ctx, std::string& out) {
    if (v.is_string())
      out = v.get<std::string>();
    else
      ctx.Problem("expected a string");
  }
};

template <class E>
struct FieldValue<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void Read(const nlohmann::json& v, const FieldContext& ctx, E& out) {
    if (v.is_number_integer()) {
      out = static_cast<E>(v.get<std::underlying_type_t<E>>());
      return;
    }
    if constexpr (requires { EnumNames<E>::values; }) {
      if (v.is_string()) {
        for (const auto& [name, value] : EnumNames<E>::values)
          if (v.get<std::string>() == name) {
            out = value;
            return;
          }
        ctx.Problem("unknown value " + v.get<std::string>());
        return;
      }
    }
    ctx.Problem("expected an enumeration value");
  }
};

template <>
struct FieldValue<Vector2> {
  static void Read(const nlohmann::json& v, const FieldContext& ctx, Vector2& out) {
    if (v.is_array() && v.size() == 2)
      out = {v[0].get<float>(), v[1].get<float>()};
    else
      ctx.Problem("expected [x, y]");
  }
};

template <>
struct FieldValue<Vector3> {
  static void Read(const nlohmann::json& v, const FieldContext& ctx, Vector3& out) {
    if (v.is_array() && (v.size() == 2 || v.size() == 3))
      out = {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : 0.0f};
    else
      ctx.Problem("expected [x, y, z]");
  }
};

template <>
struct FieldValue<Color> {
  static void Read(const nlohmann::json& v, const FieldContext& ctx, Color& out) {
    if (v.is_array() && (v.size() == 3 || v.size() == 4))
      out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
    else
      ctx.Problem("expected [r, g, b, a]");
  }
};

template <class T>
struct FieldValue<std::vector<T>> {
  static void Read(const nlohmann::json& v, const FieldContext& ctx, std::vector<T>& out) {
    if (!v.is_array()) {
      ctx.Problem("expected an array");
      return;
    }
    out.clear();
    for (const auto& item : v) {
      T value{};
      FieldValue<T>::Read(item, ctx, value);
      out.push_back(std::move(value));
    }
  }
};

// References: {"ref": "path/to/object"} or {"ref": "...", "component": "TypeName"}; a component field
// without "component" takes the object's first component of the field's type.
template <class T>
struct FieldValue<ObjectRef<T>> {
  static void Read(const nlohmann::json& v, const FieldContext& ctx, ObjectRef<T>& out) {
    if (v.is_null()) {
      out.reset();
      return;
    }
    if constexpr (std::is_same_v<T, SceneObject>) {
      out = detail::ResolveReference(v, ctx);
    } else {
      Component* c = detail::ResolveComponentReference(
          v, ctx, [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }, &detail::PickComponent<T>);
      out = dynamic_cast<T*>(c);
    }
  }
};

template <class T>
struct FieldValue<T*> {
  static void Read(const nlohmann::json& v, const FieldContext& ctx, T*& out) {
    ObjectRef<T> ref;
    FieldValue<ObjectRef<T>>::Read(v, ctx, ref);
    out = ref.get();
  }
};

}  // namespace engine

#include "engine/core/SceneObject.h"

namespace engine::detail {
template <class T>
Component* PickComponent(SceneObject& o) {
  return o.GetComponent<T>();
}
}  // namespace engine::detail
