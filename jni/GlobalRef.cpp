#include "jni/GlobalRef.h"

#include <utility>

#include "jni/JavaRuntime.h"

namespace javabridge {

GlobalRef::GlobalRef(JNIEnv* env, jobject object) {
  if (object != nullptr) ref_ = env->NewGlobalRef(object);
}

GlobalRef::GlobalRef(const GlobalRef& other) {
  if (other.ref_ != nullptr) ref_ = JavaRuntime::CurrentEnv()->NewGlobalRef(other.ref_);
}

GlobalRef& GlobalRef::operator=(const GlobalRef& other) {
  if (this != &other) *this = GlobalRef(other);
  return *this;
}

GlobalRef::GlobalRef(GlobalRef&& other) noexcept : ref_(std::exchange(other.ref_, nullptr)) {}

GlobalRef& GlobalRef::operator=(GlobalRef&& other) noexcept {
  if (this != &other) {
    Reset();
    ref_ = std::exchange(other.ref_, nullptr);
  }
  return *this;
}

GlobalRef::~GlobalRef() { Reset(); }

void GlobalRef::Reset() {
  jobject ref = std::exchange(ref_, nullptr);
  if (ref == nullptr) return;
  // A reference can only exist once the VM runs; if the VM is gone, so is the reference.
  if (JNIEnv* env = JavaRuntime::EnvIfRunning()) env->DeleteGlobalRef(ref);
}

}  // namespace javabridge
