#pragma once

#include <string>

#include "jni/JavaClass.h"

namespace platform_tests {

// Every call the Java stand-ins recorded since the last take, one per line, oldest first.
inline std::string TakeJavaCalls() {
  return javabridge::JavaClass::Find("com.Larkspur.Fenwick.CallRecord")
      .CallStatic<std::optional<std::string>>("take")
      .value_or("");
}

}  // namespace platform_tests
