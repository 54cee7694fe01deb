#pragma once

#include <string_view>

#include "jni/GlobalRef.h"
#include "jni/JavaCall.h"
#include "jni/JavaException.h"
#include "jni/JavaRuntime.h"
#include "jni/JavaTypes.h"

namespace javabridge {

// A Java object held from C++ (a global reference: usable from any thread, for as long as it is kept).
// A default-constructed JavaObject is unset.
class JavaObject {
 public:
  JavaObject() = default;
  JavaObject(JNIEnv* env, jobject object) : ref_(env, object) {}

  bool IsSet() const { return static_cast<bool>(ref_); }
  jobject Get() const { return ref_.Get(); }

  // Calls the instance method `method` whose Java signature follows from the argument types and R,
  // e.g. Call("gameLevel", 1, level) calls gameLevel(int, String) returning void. A Java exception
  // raised by the call (or by the lookup) comes back as JavaException; calling on an unset object
  // throws JniError.
  template <JavaResult R = void, JavaArgument... Args>
  R Call(std::string_view method, const Args&... args) const {
    if (!IsSet()) throw JniError("call of " + std::string(method) + " on an unset Java object");
    JNIEnv* env = JavaRuntime::CurrentEnv();
    LocalRef<jclass> owner(env, env->GetObjectClass(ref_.Get()));
    return detail::Invoke<R>(env, ref_.Get(), owner.Get(), false, method, args...);
  }

 private:
  GlobalRef ref_;
};

}  // namespace javabridge
