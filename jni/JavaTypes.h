#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace javabridge {

// The Java kind of a C++ type, as a JNI type descriptor. Defined only for the kinds the bridge passes:
// bool -> boolean, 32-bit int -> int, double -> double, text -> String. Anything else (unsigned, long,
// float...) fails to compile rather than being narrowed or reinterpreted on the way.
template <typename T>
struct JavaKind;

struct JavaStringKind {
  static constexpr std::string_view descriptor = "Ljava/lang/String;";
};

template <>
struct JavaKind<void> {
  static constexpr std::string_view descriptor = "V";
};
template <>
struct JavaKind<bool> {
  static constexpr std::string_view descriptor = "Z";
};
template <>
struct JavaKind<std::int32_t> {
  static constexpr std::string_view descriptor = "I";
};
template <>
struct JavaKind<double> {
  static constexpr std::string_view descriptor = "D";
};
// Texts that are always set.
template <>
struct JavaKind<std::string> : JavaStringKind {};
template <>
struct JavaKind<std::string_view> : JavaStringKind {};
template <std::size_t N>
struct JavaKind<char[N]> : JavaStringKind {};
// Texts that may be null: an unset optional, std::nullopt or a null pointer pass as a Java null.
template <>
struct JavaKind<std::optional<std::string>> : JavaStringKind {};
template <>
struct JavaKind<std::nullopt_t> : JavaStringKind {};
template <>
struct JavaKind<const char*> : JavaStringKind {};
template <>
struct JavaKind<char*> : JavaStringKind {};

template <typename T>
concept JavaArgument = !std::is_void_v<T> && requires {
  JavaKind<std::remove_cvref_t<T>>::descriptor;
};

// What a bridged call may return; a Java String comes back as an optional (null -> unset).
template <typename T>
concept JavaResult = std::same_as<T, void> || std::same_as<T, bool> || std::same_as<T, std::int32_t> ||
    std::same_as<T, double> || std::same_as<T, std::optional<std::string>>;

// The JNI method signature "(args)result" for C++ argument and result types, built at compile time
// and zero-terminated: MethodSignature<void, int, std::string>() holds "(ILjava/lang/String;)V".
template <typename R, typename... Args>
constexpr auto MethodSignature() {
  constexpr std::size_t length = 2 + (std::size_t{0} + ... + JavaKind<std::remove_cvref_t<Args>>::descriptor.size()) +
                                 JavaKind<R>::descriptor.size();
  std::array<char, length + 1> text{};
  std::size_t at = 0;
  auto append = [&](std::string_view part) {
    for (char c : part) text[at++] = c;
  };
  append("(");
  (append(JavaKind<std::remove_cvref_t<Args>>::descriptor), ...);
  append(")");
  append(JavaKind<R>::descriptor);
  return text;
}

}  // namespace javabridge
