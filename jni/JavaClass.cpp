/*
 * Looks up Java classes by name and creates objects from them, keeping each class through a global
 * reference.
 */
#include "jni/JavaClass.h"

namespace javabridge {

JavaClass JavaClass::Find(std::string_view javaName) {
  JNIEnv* env = JavaRuntime::CurrentEnv();
  LocalRef<jclass> found = JavaRuntime::FindClass(env, javaName);
  return JavaClass(std::string(javaName), GlobalRef(env, found.Get()));
}

JavaObject JavaClass::NewObject() const {
  JNIEnv* env = JavaRuntime::CurrentEnv();
  jmethodID constructor = detail::FindMethod(env, Get(), "<init>", "()V", false);
  LocalRef<jobject> created(env, env->NewObject(Get(), constructor));
  // Comes before created is used, as a throwing constructor yields no object.
  ThrowIfJavaException(env);
  return JavaObject(env, created.Get());
}

}  // namespace javabridge
