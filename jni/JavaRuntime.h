#pragma once

#include <jni.h>

#include <string_view>

#include "jni/DesktopJvm.h"
#include "jni/LocalRef.h"

namespace javabridge {

// The process's one Java VM and the way to it from any thread.
//
// On a phone the app owns the VM: its JNI_OnLoad hands it over with UseVm(), together with the app's
// class loader (FindClass on a thread attached from native code sees only the system classes there).
// On a desktop the bridge creates the VM itself, lazily, on the first call that needs it, with the
// options given to ConfigureDesktop() (or the build's defaults). A VM can be created only once per
// process; a failed start is remembered and reported again on every later use.
class JavaRuntime {
 public:
  // Adopts the app's VM; `appClassLoader` (may be null) is used for every class lookup from then on.
  static void UseVm(JavaVM* vm, jobject appClassLoader);
  // Sets the desktop VM's options; throws JniError once the VM is running.
  static void ConfigureDesktop(DesktopJvmOptions options);
  // Routes class lookups through `loader` (null: back to the VM's own lookup).
  static void SetAppClassLoader(jobject loader);

  static bool IsRunning();
  // The calling thread's JNI environment, starting the desktop VM and attaching the thread on first use
  // (a thread attached here is detached when it ends). Throws JniError when no VM can be had.
  static JNIEnv* CurrentEnv();
  // Like CurrentEnv(), but null instead of starting a VM or throwing; for releasing references.
  static JNIEnv* EnvIfRunning() noexcept;

  // Finds a class by its Java name ("com.Larkspur.Fenwick.MainActivity"); throws JavaException
  // (ClassNotFoundException or NoClassDefFoundError) when there is none.
  static LocalRef<jclass> FindClass(JNIEnv* env, std::string_view javaName);
};

}  // namespace javabridge
