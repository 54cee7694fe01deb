#pragma once

#include <jni.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "jni/JavaStrings.h"
#include "jni/JavaTypes.h"
#include "jni/LocalRef.h"

// The machinery behind JavaClass::CallStatic and JavaObject::Call: method lookup by the signature derived
// from the C++ types, argument conversion, the call itself and the check for a Java exception.
namespace javabridge::detail {

// Converts the arguments of one call to JNI values; the Java strings it makes live until it is destroyed,
// that is until the call has returned.
class CallArguments {
 public:
  explicit CallArguments(JNIEnv* env) : env_(env) {}

  template <typename T>
  jvalue operator()(const T& value) {
    using Kind = std::remove_cvref_t<T>;
    jvalue out{};
    if constexpr (std::is_same_v<Kind, bool>) {
      out.z = value ? JNI_TRUE : JNI_FALSE;
    } else if constexpr (std::is_same_v<Kind, std::int32_t>) {
      out.i = value;
    } else if constexpr (std::is_same_v<Kind, double>) {
      out.d = value;
    } else if constexpr (std::is_same_v<Kind, std::optional<std::string>>) {
      out.l = value ? String(*value) : nullptr;
    } else if constexpr (std::is_same_v<Kind, std::nullopt_t>) {
      out.l = nullptr;
    } else if constexpr (std::is_pointer_v<Kind>) {
      out.l = value != nullptr ? String(value) : nullptr;
    } else {
      out.l = String(std::string_view(value));
    }
    return out;
  }

 private:
  jstring String(std::string_view text);

  JNIEnv* env_;
  std::vector<LocalRef<jstring>> strings_;
};

// One resolved method on its receiver: a class for static methods, an object for instance methods.
struct MethodCall {
  JNIEnv* env;
  jobject receiver;
  jmethodID method;
  bool isStatic;

  void ReturnVoid(const jvalue* args) const;
  bool ReturnBoolean(const jvalue* args) const;
  std::int32_t ReturnInt(const jvalue* args) const;
  double ReturnDouble(const jvalue* args) const;
  std::optional<std::string> ReturnString(const jvalue* args) const;
};

// Looks up a method by name and signature; a missing one raises JavaException (java.lang.NoSuchMethodError)
// whose message names the class, the method and the signature.
jmethodID FindMethod(JNIEnv* env, jclass owner, const std::string& name, const char* signature, bool isStatic);

template <typename R, typename... Args>
R Invoke(JNIEnv* env, jobject receiver, jclass owner, bool isStatic, std::string_view name, const Args&... args) {
  static constexpr auto signature = MethodSignature<R, Args...>();
  const MethodCall call{env, receiver, FindMethod(env, owner, std::string(name), signature.data(), isStatic), isStatic};
  CallArguments convert(env);
  const std::array<jvalue, sizeof...(Args)> values{convert(args)...};
  if constexpr (std::is_void_v<R>) {
    call.ReturnVoid(values.data());
  } else if constexpr (std::is_same_v<R, bool>) {
    return call.ReturnBoolean(values.data());
  } else if constexpr (std::is_same_v<R, std::int32_t>) {
    return call.ReturnInt(values.data());
  } else if constexpr (std::is_same_v<R, double>) {
    return call.ReturnDouble(values.data());
  } else {
    return call.ReturnString(values.data());
  }
}

}  // namespace javabridge::detail
