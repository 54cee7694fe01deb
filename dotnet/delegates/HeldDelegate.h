#pragma once
#include <cstdint>

#include "dotnet/delegates/ManagedSignature.h"

typedef struct _MonoObject MonoObject;

namespace dotnet {

// A module delegate held by C++: a pinned GC handle keeps the delegate (and what it captured) alive
// while the holder exists and lets it go when the holder is destroyed. Pinned, the delegate does not
// move, so its address is read once instead of through the handle at every call (the handle lookup
// costs as much as the call itself). `thunk` is the cached native entry of the delegate class's Invoke.
class HeldDelegate {
 public:
  HeldDelegate(MonoObject* delegate, void* thunk, ManagedSignature signature);
  ~HeldDelegate();
  HeldDelegate(const HeldDelegate&) = delete;
  HeldDelegate& operator=(const HeldDelegate&) = delete;

  MonoObject* target() const { return target_; }
  void* thunk() const { return thunk_; }
  const ManagedSignature& signature() const { return signature_; }

 private:
  std::uint32_t handle_;
  MonoObject* target_;
  void* thunk_;
  ManagedSignature signature_;
};

}  // namespace dotnet
