#pragma once
#include <cstdint>
#include <utility>

typedef struct _MonoObject MonoObject;

namespace dotnet {

// Owns one strong GC handle: the object stays alive (it may move; read it back with get()) until the
// handle goes.
class ManagedHandle {
 public:
  ManagedHandle() = default;
  explicit ManagedHandle(MonoObject* object);
  ~ManagedHandle();
  ManagedHandle(ManagedHandle&& other) noexcept : handle_(std::exchange(other.handle_, 0)) {}
  ManagedHandle& operator=(ManagedHandle&& other) noexcept;
  ManagedHandle(const ManagedHandle&) = delete;
  ManagedHandle& operator=(const ManagedHandle&) = delete;

  MonoObject* get() const;
  explicit operator bool() const { return handle_ != 0; }

 private:
  std::uint32_t handle_ = 0;
};

}  // namespace dotnet
