/*
 * Carries out the untemplated half of a bridged call: making Java strings for arguments, finding
 * the method and calling it through JNI. Invoke in the header resolves the method with FindMethod,
 * converts the arguments and picks the MethodCall function for the result type. Each of those
 * functions checks for a Java exception straight after the call, because the returned value means
 * nothing when one is pending.
 */
#include "jni/JavaCall.h"

#include "jni/JavaException.h"

namespace javabridge::detail {
namespace {

// Serves error messages only, so a failing getName is cleared and gives "?" instead of hiding the
// error being reported. No Java exception may be pending on entry, as it makes further JNI calls.
std::string ClassName(JNIEnv* env, jclass owner) {
  LocalRef<jclass> classClass(env, env->FindClass("java/lang/Class"));
  jmethodID getName = env->GetMethodID(classClass.Get(), "getName", "()Ljava/lang/String;");
  LocalRef<jstring> name(env, static_cast<jstring>(env->CallObjectMethod(owner, getName)));
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return "?";
  }
  return FromJavaString(env, name.Get()).value_or("?");
}

}  // namespace

jstring CallArguments::String(std::string_view text) {
  strings_.push_back(NewJavaString(env_, text));
  return strings_.back().Get();
}

// JNI looks up static and instance methods separately, so isStatic must match the method's
// declaration.
jmethodID FindMethod(JNIEnv* env, jclass owner, const std::string& name, const char* signature, bool isStatic) {
  jmethodID method = isStatic ? env->GetStaticMethodID(owner, name.c_str(), signature)
                              : env->GetMethodID(owner, name.c_str(), signature);
  if (method != nullptr) return method;
  try {
    // This clears the pending Java error before the handler calls ClassName, which could not use
    // JNI otherwise.
    ThrowIfJavaException(env);
  } catch (const JavaException& missing) {
    // The original Java class is kept and only the message is rebuilt, for example "no method
    // java.lang.String.run()V".
    throw JavaException(missing.JavaClass(), std::string(isStatic ? "no static method " : "no method ") +
                                                 ClassName(env, owner) + "." + name + signature);
  }
  // Reached only if the lookup gave null without leaving a Java exception pending.
  throw JavaException("java.lang.NoSuchMethodError", name);
}

void MethodCall::ReturnVoid(const jvalue* args) const {
  if (isStatic) {
    env->CallStaticVoidMethodA(static_cast<jclass>(receiver), method, args);
  } else {
    env->CallVoidMethodA(receiver, method, args);
  }
  ThrowIfJavaException(env);
}

bool MethodCall::ReturnBoolean(const jvalue* args) const {
  const jboolean result = isStatic ? env->CallStaticBooleanMethodA(static_cast<jclass>(receiver), method, args)
                                   : env->CallBooleanMethodA(receiver, method, args);
  ThrowIfJavaException(env);
  return result != JNI_FALSE;
}

std::int32_t MethodCall::ReturnInt(const jvalue* args) const {
  const jint result = isStatic ? env->CallStaticIntMethodA(static_cast<jclass>(receiver), method, args)
                               : env->CallIntMethodA(receiver, method, args);
  ThrowIfJavaException(env);
  return result;
}

double MethodCall::ReturnDouble(const jvalue* args) const {
  const jdouble result = isStatic ? env->CallStaticDoubleMethodA(static_cast<jclass>(receiver), method, args)
                                  : env->CallDoubleMethodA(receiver, method, args);
  ThrowIfJavaException(env);
  return result;
}

std::optional<std::string> MethodCall::ReturnString(const jvalue* args) const {
  LocalRef<jstring> result(
      env, static_cast<jstring>(isStatic ? env->CallStaticObjectMethodA(static_cast<jclass>(receiver), method, args)
                                         : env->CallObjectMethodA(receiver, method, args)));
  // Has to come before the conversion below, which makes further JNI calls.
  ThrowIfJavaException(env);
  return FromJavaString(env, result.Get());
}

}  // namespace javabridge::detail
