/*
 * Turns a pending Java exception into a C++ JavaException holding plain strings, so no JNI
 * reference has to outlive the throw. ThrowIfJavaException takes the throwable, clears it, and
 * then asks Java for its class name and message through CallStringGetter.
 */
#include "jni/JavaException.h"

#include <utility>

#include "jni/JavaStrings.h"
#include "jni/LocalRef.h"

namespace javabridge {
namespace {

std::string Describe(const std::string& javaClass, const std::optional<std::string>& message) {
  return message ? javaClass + ": " + *message : javaClass;
}

// Calls a String-returning, parameterless method of `target` while describing an exception; a failure
// here must not raise another exception, so it clears whatever it causes and yields nothing.
std::optional<std::string> CallStringGetter(JNIEnv* env, jobject target, const char* ownerClass, const char* method) {
  LocalRef<jclass> owner(env, env->FindClass(ownerClass));
  jmethodID getter = owner ? env->GetMethodID(owner.Get(), method, "()Ljava/lang/String;") : nullptr;
  if (getter == nullptr) {
    // A failed class or method lookup leaves its own Java error pending, which would upset the JNI
    // calls that follow.
    env->ExceptionClear();
    return std::nullopt;
  }
  LocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(target, getter)));
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return std::nullopt;
  }
  if (!text) return std::nullopt;
  // The length counts UTF-16 units, not bytes; copying those and converting them here avoids JNI's
  // modified UTF-8.
  const jsize length = env->GetStringLength(text.Get());
  std::u16string units(static_cast<std::size_t>(length), u'\0');
  env->GetStringRegion(text.Get(), 0, length, reinterpret_cast<jchar*>(units.data()));
  return Utf16ToUtf8(units);
}

}  // namespace

// The base class is initialised first, so Describe reads both strings before they are moved into
// the members.
JavaException::JavaException(std::string javaClass, std::optional<std::string> message)
    : std::runtime_error(Describe(javaClass, message)),
      javaClass_(std::move(javaClass)),
      message_(std::move(message)) {}

void ThrowIfJavaException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return;
  LocalRef<jthrowable> thrown(env, env->ExceptionOccurred());
  // The throwable is fetched before this clears it, and the lookups below need it cleared, since
  // they call Java again.
  env->ExceptionClear();
  LocalRef<jclass> thrownClass(env, env->GetObjectClass(thrown.Get()));
  std::string javaClass =
      CallStringGetter(env, thrownClass.Get(), "java/lang/Class", "getName").value_or("java.lang.Throwable");
  throw JavaException(std::move(javaClass), CallStringGetter(env, thrown.Get(), "java/lang/Throwable", "getMessage"));
}

}  // namespace javabridge
