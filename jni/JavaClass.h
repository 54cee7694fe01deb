#pragma once

#include <string>
#include <string_view>

#include "jni/GlobalRef.h"
#include "jni/JavaCall.h"
#include "jni/JavaObject.h"
#include "jni/JavaRuntime.h"
#include "jni/JavaTypes.h"

namespace javabridge {

// A Java class, found by its Java name ("com.Larkspur.Fenwick.MainActivity").
class JavaClass {
 public:
  // Throws JavaException (ClassNotFoundException / NoClassDefFoundError) when the class does not exist.
  static JavaClass Find(std::string_view javaName);

  const std::string& Name() const { return name_; }
  jclass Get() const { return static_cast<jclass>(ref_.Get()); }

  // A new object made by the parameterless constructor; its exceptions come back as JavaException.
  JavaObject NewObject() const;

  // Calls the static method `method`, its Java signature derived from the argument types and R
  // (see JavaObject::Call).
  template <JavaResult R = void, JavaArgument... Args>
  R CallStatic(std::string_view method, const Args&... args) const {
    JNIEnv* env = JavaRuntime::CurrentEnv();
    return detail::Invoke<R>(env, ref_.Get(), Get(), true, method, args...);
  }

 private:
  JavaClass(std::string name, GlobalRef ref) : name_(std::move(name)), ref_(std::move(ref)) {}

  std::string name_;
  GlobalRef ref_;
};

}  // namespace javabridge
