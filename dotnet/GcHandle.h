#pragma once
#include <cstdint>
#include <utility>

typedef struct _MonoObject MonoObject;

namespace dotnet {

// Owns one garbage-collector handle to a managed object. A strong handle keeps the object alive; a
// weak one lets it go and then reads as null. Native code holds managed objects only through these.
class GcHandle {
 public:
  GcHandle() = default;
  static GcHandle Strong(MonoObject* object);
  static GcHandle Weak(MonoObject* object);
  GcHandle(GcHandle&& o) noexcept : handle_(std::exchange(o.handle_, 0)) {}
  GcHandle& operator=(GcHandle&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, 0);
    }
    return *this;
  }
  GcHandle(const GcHandle&) = delete;
  GcHandle& operator=(const GcHandle&) = delete;
  ~GcHandle() { Reset(); }

  MonoObject* get() const;
  explicit operator bool() const { return handle_ != 0; }
  void Reset();

 private:
  explicit GcHandle(std::uint32_t handle) : handle_(handle) {}
  std::uint32_t handle_ = 0;
};

}  // namespace dotnet
