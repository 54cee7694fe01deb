/*
 * Forwards permission checks and requests to static methods of a Java helper class, keeping only
 * its name and asking JavaClass::Find for the class on each call.
 */
#include "jni/RuntimePermissions.h"

#include <utility>

#include "jni/JavaClass.h"

namespace javabridge {

RuntimePermissions::RuntimePermissions(std::string helperClass) : helperClass_(std::move(helperClass)) {}

bool RuntimePermissions::IsGranted(const std::string& permission) const {
  return JavaClass::Find(helperClass_).CallStatic<bool>("isGranted", permission);
}

void RuntimePermissions::Request(const std::string& permission) const {
  JavaClass::Find(helperClass_).CallStatic("request", permission);
}

}  // namespace javabridge
