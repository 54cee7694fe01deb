#pragma once

#include <jni.h>

namespace javabridge {

// Owns one JNI global reference, usable from any thread and across calls. Copies take a reference of
// their own; the destructor releases it while the Java VM is running (attaching the thread if needed).
class GlobalRef {
 public:
  GlobalRef() = default;
  GlobalRef(JNIEnv* env, jobject object);
  GlobalRef(const GlobalRef& other);
  GlobalRef& operator=(const GlobalRef& other);
  GlobalRef(GlobalRef&& other) noexcept;
  GlobalRef& operator=(GlobalRef&& other) noexcept;
  ~GlobalRef();

  jobject Get() const { return ref_; }
  explicit operator bool() const { return ref_ != nullptr; }
  void Reset();

 private:
  jobject ref_ = nullptr;
};

}  // namespace javabridge
