#pragma once
#include <cstddef>
#include <random>
#include <string>

namespace testing_support {

// `length` bytes of repeatable noise: content that does not compress and differs per seed.
inline std::string RandomBytes(std::size_t length, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(length, '\0');
  for (auto& b : bytes) b = static_cast<char>(random() & 0xff);
  return bytes;
}

}  // namespace testing_support
