#include "jni/DesktopJvm.h"

#include <dlfcn.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "jni/JavaException.h"

namespace javabridge {
namespace {

// The JVM's fault handler takes the process's faults first and hands on those that are not its own,
// such as the .NET runtime's null checks and stack overflows. A stack overflow leaves no stack to run a
// handler on: the handler must run on the thread's alternate signal stack (the .NET runtime gives its
// threads one), which the JVM does not ask for. Without it the kernel kills the process instead.
void RunFaultHandlersOnAlternateStack() {
  for (int signal : {SIGSEGV, SIGBUS}) {
    struct sigaction action {};
    if (sigaction(signal, nullptr, &action) != 0 || (action.sa_flags & SA_ONSTACK)) continue;
    if (!(action.sa_flags & SA_SIGINFO) && (action.sa_handler == SIG_DFL || action.sa_handler == SIG_IGN)) continue;
    action.sa_flags |= SA_ONSTACK;
    sigaction(signal, &action, nullptr);
  }
}

using CreateJavaVmFunction = jint (*)(JavaVM**, void**, void*);
using CreatedJavaVmsFunction = jint (*)(JavaVM**, jsize, jsize*);

std::string JoinClassPath(const std::vector<std::string>& entries) {
  std::string joined;
  for (const std::string& entry : entries) {
    if (!joined.empty()) joined += ':';
    joined += entry;
  }
  return joined;
}

std::string JvmLibraryPath(const std::string& javaHome) { return javaHome + "/lib/server/libjvm.so"; }

void* LoadJvmLibrary(const std::string& javaHome) {
  const std::string path = JvmLibraryPath(javaHome);
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (library == nullptr) throw JniError("cannot load the Java VM library " + path + ": " + dlerror());
  return library;
}

template <typename Function>
Function Symbol(void* library, const char* name) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) throw JniError(std::string("the Java VM library has no ") + name);
  return reinterpret_cast<Function>(symbol);
}

std::vector<std::string> TextList(const nlohmann::json& java, const char* key) {
  const nlohmann::json& list = java.at(key);
  bool texts = list.is_array();
  for (const nlohmann::json& item : list) texts = texts && item.is_string();
  if (!texts) throw std::invalid_argument(std::string("setting java.") + key + " is not a list of texts");
  return list.get<std::vector<std::string>>();
}

JavaVM* AlreadyCreatedVm(void* library) {
  JavaVM* vm = nullptr;
  jsize count = 0;
  const auto created = Symbol<CreatedJavaVmsFunction>(library, "JNI_GetCreatedJavaVMs");
  if (created(&vm, 1, &count) == JNI_OK && count > 0) return vm;
  return nullptr;
}

std::string DefaultJavaHome() {
  // A JAVA_HOME without the VM library (a JRE of another layout, a stale path) does not hide the standard JDK.
  if (const char* home = std::getenv("JAVA_HOME"); home && *home) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(JvmLibraryPath(home), ec)) return home;
  }
  return VESPER_DEFAULT_JAVA_HOME;
}

}  // namespace

DesktopJvmOptions DesktopJvmOptions::Defaults() {
  DesktopJvmOptions options;
  options.javaHome = DefaultJavaHome();
  options.classPath = {VESPER_DEFAULT_JAVA_CLASS_PATH};
  return options;
}

DesktopJvmOptions DesktopJvmOptions::FromSettings(const nlohmann::json& java) {
  DesktopJvmOptions options = Defaults();
  if (java.is_null()) return options;
  if (!java.is_object()) throw std::invalid_argument("setting java is not an object");
  if (java.contains("home")) {
    if (!java["home"].is_string()) throw std::invalid_argument("setting java.home is not a text");
    options.javaHome = java["home"].get<std::string>();
  }
  if (java.contains("classPath")) options.classPath = TextList(java, "classPath");
  if (java.contains("options")) options.extraOptions = TextList(java, "options");
  return options;
}

// No signal use beyond the faults (-Xrs); no guard pages of the JVM's own on the process's first thread
// (the main thread, which the .NET runtime guards): the JVM's guard zones there would be hit first by
// a managed recursion, and it takes an overflow outside Java code as fatal.
std::vector<std::string> DesktopJvmArguments(const DesktopJvmOptions& options) {
  std::vector<std::string> arguments = {"-Xrs", "-XX:-UsePerfData", "-XX:+UnlockExperimentalVMOptions",
                                        "-XX:+DisablePrimordialThreadGuardPages",
                                        "-Djava.class.path=" + JoinClassPath(options.classPath)};
  arguments.insert(arguments.end(), options.extraOptions.begin(), options.extraOptions.end());
  return arguments;
}

JavaVM* StartDesktopJvm(const DesktopJvmOptions& options) {
  void* library = LoadJvmLibrary(options.javaHome);
  if (JavaVM* existing = AlreadyCreatedVm(library)) {
    JNIEnv* env = nullptr;
    if (existing->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
      throw JniError("cannot attach to the Java VM already running in this process");
    }
    return existing;
  }
  std::vector<std::string> arguments = DesktopJvmArguments(options);
  std::vector<JavaVMOption> vmOptions;
  for (std::string& argument : arguments) vmOptions.push_back(JavaVMOption{argument.data(), nullptr});
  JavaVMInitArgs init{};
  init.version = JNI_VERSION_1_8;
  init.nOptions = static_cast<jint>(vmOptions.size());
  init.options = vmOptions.data();
  init.ignoreUnrecognized = JNI_FALSE;
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  const jint result =
      Symbol<CreateJavaVmFunction>(library, "JNI_CreateJavaVM")(&vm, reinterpret_cast<void**>(&env), &init);
  if (result != JNI_OK) throw JniError("the Java VM could not be created (JNI error " + std::to_string(result) + ")");
  RunFaultHandlersOnAlternateStack();
  return vm;
}

}  // namespace javabridge
