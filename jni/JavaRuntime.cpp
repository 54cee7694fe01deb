/*
 * Holds the process's Java VM and class loader and hands out a JNI environment for the calling
 * thread. CurrentEnv is the centre: it takes the VM given to UseVm or has StartVm create one, then
 * attaches the thread if the VM does not know it yet. The VM and loader pointers are atomics that
 * can be read without a lock, while startMutex serialises starting, adopting and configuring.
 * ConfigureDesktop therefore has to come before the first call that needs an environment.
 */
#include "jni/JavaRuntime.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "jni/JavaException.h"
#include "jni/JavaStrings.h"

namespace javabridge {
namespace {

// Kept trivially destructible on purpose: references held by other static objects are released
// during exit, possibly after this file's objects would have been destroyed.
constinit std::atomic<JavaVM*> runningVm{nullptr};
// A global reference owned here, or null for the VM's own lookup.
constinit std::atomic<jobject> appClassLoader{nullptr};
constinit std::mutex startMutex;

struct DesktopStart {
  DesktopJvmOptions options = DesktopJvmOptions::Defaults();
  std::optional<std::string> failure;
};

// Both users, StartVm and ConfigureDesktop, hold startMutex while they touch this state.
DesktopStart& Desktop() {
  static DesktopStart start;
  return start;
}

// Detaches a thread that the bridge attached, when that thread ends.
class ThreadAttachment {
 public:
  explicit ThreadAttachment(JavaVM* vm) : vm_(vm) {}
  ThreadAttachment(const ThreadAttachment&) = delete;
  ThreadAttachment& operator=(const ThreadAttachment&) = delete;
  ~ThreadAttachment() { vm_->DetachCurrentThread(); }

 private:
  JavaVM* vm_;
};

JNIEnv* AttachCurrentThread(JavaVM* vm) {
  JNIEnv* env = nullptr;
  JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("vesper-native"), nullptr};
#ifdef __ANDROID__
  const jint result = vm->AttachCurrentThread(&env, &args);
#else
  const jint result = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args);
#endif
  if (result != JNI_OK)
    throw JniError("cannot attach this thread to the Java VM (JNI error " + std::to_string(result) + ")");
  // Constructed the first time this thread gets here, and destroyed when the thread ends. A thread
  // that was already attached never reaches this function, so it is not detached by the bridge.
  thread_local ThreadAttachment attachment(vm);
  return env;
}

JavaVM* StartVm() {
  std::lock_guard lock(startMutex);
  // Checked again under the lock, because another thread may have started the VM since CurrentEnv
  // looked.
  if (JavaVM* vm = runningVm.load()) return vm;
#ifdef __ANDROID__
  throw JniError("no Java VM: the app hands its VM over from JNI_OnLoad");
#else
  DesktopStart& desktop = Desktop();
  if (desktop.failure) throw JniError(*desktop.failure);
  try {
    // Runs with startMutex held, and that mutex is not recursive: the hook must not call
    // ConfigureDesktop or UseVm, or ask for a JNI environment.
    if (desktop.options.beforeStart) desktop.options.beforeStart();
    JavaVM* vm = StartDesktopJvm(desktop.options);
    runningVm.store(vm);
    return vm;
  } catch (const std::exception& error) {
    desktop.failure = std::string("the Java VM failed to start: ") + error.what();
    throw JniError(*desktop.failure);
  }
#endif
}

std::string ToSlashedName(std::string_view javaName) {
  std::string name(javaName);
  for (char& c : name) {
    if (c == '.') c = '/';
  }
  return name;
}

LocalRef<jclass> LoadThroughClassLoader(JNIEnv* env, jobject loader, std::string_view javaName) {
  // A system class, so the plain JNI lookup finds it even on a thread attached from native code.
  LocalRef<jclass> loaderClass(env, env->FindClass("java/lang/ClassLoader"));
  jmethodID loadClass = env->GetMethodID(loaderClass.Get(), "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  ThrowIfJavaException(env);
  LocalRef<jstring> name = NewJavaString(env, javaName);
  LocalRef<jclass> found(env, static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name.Get())));
  ThrowIfJavaException(env);
  return found;
}

}  // namespace

void JavaRuntime::UseVm(JavaVM* vm, jobject loader) {
  {
    std::lock_guard lock(startMutex);
    JavaVM* running = runningVm.load();
    if (running != nullptr && running != vm) throw JniError("another Java VM is already running in this process");
    runningVm.store(vm);
  }
  // The lock is released by now, since SetAppClassLoader goes through CurrentEnv, which can take
  // startMutex itself.
  SetAppClassLoader(loader);
}

void JavaRuntime::ConfigureDesktop(DesktopJvmOptions options) {
  std::lock_guard lock(startMutex);
  if (runningVm.load() != nullptr) throw JniError("the Java VM is already running; its options can no longer change");
  Desktop().options = std::move(options);
  // New options clear a remembered failure, so the next use attempts a start again.
  Desktop().failure.reset();
}

void JavaRuntime::SetAppClassLoader(jobject loader) {
  JNIEnv* env = CurrentEnv();
  // The caller's reference may be a local one, valid on its own thread only; the global one serves
  // all threads.
  jobject kept = loader != nullptr ? env->NewGlobalRef(loader) : nullptr;
  // The exchange hands each old loader to exactly one caller, so it is deleted once.
  if (jobject previous = appClassLoader.exchange(kept)) env->DeleteGlobalRef(previous);
}

bool JavaRuntime::IsRunning() { return runningVm.load() != nullptr; }

JNIEnv* JavaRuntime::CurrentEnv() {
  JavaVM* vm = runningVm.load();
  if (vm == nullptr) vm = StartVm();
  JNIEnv* env = nullptr;
  const jint state = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (state == JNI_OK) return env;
  if (state == JNI_EDETACHED) return AttachCurrentThread(vm);
  throw JniError("the Java VM does not offer JNI 1.6");
}

// May still attach the calling thread; a failure to do so gives null as well.
JNIEnv* JavaRuntime::EnvIfRunning() noexcept {
  if (runningVm.load() == nullptr) return nullptr;
  try {
    return CurrentEnv();
  } catch (...) {
    return nullptr;
  }
}

LocalRef<jclass> JavaRuntime::FindClass(JNIEnv* env, std::string_view javaName) {
  if (jobject loader = appClassLoader.load()) return LoadThroughClassLoader(env, loader, javaName);
  // JNI's FindClass wants "java/lang/String" where ClassLoader.loadClass above takes
  // "java.lang.String".
  LocalRef<jclass> found(env, env->FindClass(ToSlashedName(javaName).c_str()));
  ThrowIfJavaException(env);
  return found;
}

}  // namespace javabridge
