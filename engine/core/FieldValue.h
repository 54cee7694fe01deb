#pragma once
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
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

// The name EnumNames<E> gives `value`; empty when it names none.
template <class E>
constexpr std::string_view EnumName(E value) {
  for (const auto& [name, named] : EnumNames<E>::values)
    if (named == value) return name;
  return {};
}

namespace detail {
SceneObject* ResolveReference(const nlohmann::json& value, const FieldContext& ctx);
Component* ResolveComponentReference(const nlohmann::json& value, const FieldContext& ctx,
                                     bool (*isWanted)(const Component&), Component* (*pick)(SceneObject&));
template <class T>
Component* PickComponent(SceneObject& o);

// The JSON number as N when its value fits N (a fraction read into an integer is truncated toward
// zero); nothing for a value out of range or a value that is not a number. Converting an out-of-range
// number directly would be undefined behaviour.
template <class N>
std::optional<N> NumberAs(const nlohmann::json& v) {
  using Limits = std::numeric_limits<N>;
  if (v.is_number_unsigned()) {
    const std::uint64_t u = v.get<std::uint64_t>();
    if constexpr (std::is_integral_v<N>)
      if (u > static_cast<std::uint64_t>(Limits::max())) return std::nullopt;
    return static_cast<N>(u);
  }
  if (v.is_number_integer()) {
    const std::int64_t i = v.get<std::int64_t>();
    if constexpr (std::is_integral_v<N> && std::is_signed_v<N>) {
      if (i < Limits::min() || i > Limits::max()) return std::nullopt;
    } else if constexpr (std::is_integral_v<N>) {
      if (i < 0 || static_cast<std::uint64_t>(i) > Limits::max()) return std::nullopt;
    }
    return static_cast<N>(i);
  }
  if (!v.is_number_float()) return std::nullopt;
  const double d = v.get<double>();
  if constexpr (std::is_integral_v<N>) {
    // Truncation toward zero stays in range when min - 1 < d < max + 1.
    if (!(d > static_cast<double>(Limits::min()) - 1.0 && d < static_cast<double>(Limits::max()) + 1.0))
      return std::nullopt;
  } else if (d < -static_cast<double>(Limits::max()) || d > static_cast<double>(Limits::max())) {
    return std::nullopt;
  }
  return static_cast<N>(d);
}

// NumberAs, with a problem line naming the value when it does not fit.
template <class N>
bool ReadNumber(const nlohmann::json& v, const FieldContext& ctx, N& out) {
  if (!v.is_number()) {
    ctx.Problem("expected a number");
    return false;
  }
  const std::optional<N> number = NumberAs<N>(v);
  if (!number) {
    ctx.Problem("number out of range: " + v.dump());
    return false;
  }
  out = *number;
  return true;
}

// Two to four numbers of a float vector: `out` gets them when `v` is an array of `minSize` to `maxSize`
// numbers within the float range.
bool ReadFloats(const nlohmann::json& v, std::size_t minSize, std::size_t maxSize, float* out);
}  // namespace detail

template <class F, class = void>
struct FieldValue;

template <>
struct FieldValue<bool> {
  static void Read(const nlohmann::json& v, const FieldContext& ctx, bool& out) {
    if (v.is_boolean())
      out = v.get<bool>();
    else if (v.is_number_integer())
      out = v != 0;
    else
      ctx.Problem("expected a boolean");
  }
};

template <class N>
struct FieldValue<N, std::enable_if_t<std::is_arithmetic_v<N> && !std::is_same_v<N, bool>>> {
  static void Read(const nlohmann::json& v, const FieldContext& ctx, N& out) { detail::ReadNumber(v, ctx, out); }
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
      std::underlying_type_t<E> number{};
      if (detail::ReadNumber(v, ctx, number)) out = static_cast<E>(number);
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
    float xy[2];
    if (detail::ReadFloats(v, 2, 2, xy))
      out = {xy[0], xy[1]};
    else
      ctx.Problem("expected [x, y]");
  }
};

template <>
struct FieldValue<Vector3> {
  static void Read(const nlohmann::json& v, const FieldContext& ctx, Vector3& out) {
    float xyz[3] = {0, 0, 0};
    if (detail::ReadFloats(v, 2, 3, xyz))
      out = {xyz[0], xyz[1], xyz[2]};
    else
      ctx.Problem("expected [x, y, z]");
  }
};

template <>
struct FieldValue<Color> {
  static void Read(const nlohmann::json& v, const FieldContext& ctx, Color& out) {
    float rgba[4] = {0, 0, 0, 1};
    if (detail::ReadFloats(v, 3, 4, rgba))
      out = {rgba[0], rgba[1], rgba[2], rgba[3]};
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
