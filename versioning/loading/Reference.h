#pragma once

#include <cstdint>

namespace versioning {

// The user count of a loadable. Release has no lower bound: the loadable checks before calling.
class Reference {
 public:
  std::int32_t count() const { return count_; }
  bool unused() const { return count_ <= 0; }
  void Retain() { ++count_; }
  void Release() { --count_; }

 private:
  std::int32_t count_ = 0;
};

}  // namespace versioning
