#pragma once

#include <jni.h>

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace javabridge {

// How the desktop build starts its in-process JVM (there is no app VM to borrow off a phone).
struct DesktopJvmOptions {
  // Root of the JDK; the VM library is <javaHome>/lib/server/libjvm.so.
  std::string javaHome;
  // Class path entries (jars or folders); the defaults hold the stand-ins for the app's Android classes.
  std::vector<std::string> classPath;
  // Further VM options, passed after the bridge's own ("-Xrs", the class path).
  std::vector<std::string> extraOptions;
  // Runs once, right before the VM is created. The VM must come up after the .NET runtime: both catch
  // null dereferences through fault signals, and only the runtime whose handlers are installed last
  // (the JVM, which forwards faults that are not its own) lets both work. The app brings the .NET
  // runtime up here if it is not running yet.
  std::function<void()> beforeStart;

  // The build's defaults: the JDK of JAVA_HOME when that holds the VM library, else the JDK found at
  // configure time; the stand-ins' jar in the build tree.
  static DesktopJvmOptions Defaults();
  // The defaults with what the build settings' "java" object sets: "home" (text), "classPath" and
  // "options" (lists of texts, replacing the defaults). Throws std::invalid_argument naming a key of
  // the wrong type.
  static DesktopJvmOptions FromSettings(const nlohmann::json& java);
};

// Loads libjvm and creates the VM with `options` (or adopts one already created in this process).
// The calling thread is attached on return. Throws JniError when the library or the VM cannot be had.
JavaVM* StartDesktopJvm(const DesktopJvmOptions& options);

// The VM options the bridge passes: its own first ("-Xrs": leave SIGINT, SIGTERM, SIGQUIT and SIGHUP to
// the host; no perf-data file), then the class path, then the caller's extras.
std::vector<std::string> DesktopJvmArguments(const DesktopJvmOptions& options);

}  // namespace javabridge
