#pragma once
#include <cstddef>
#include <cstdint>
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

// Deterministic bytes covering every byte value, so that a shifted or spliced copy shows.
inline std::string PatternBytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 12345;
  for (auto& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>(state >> 16);
  }
  return bytes;
}

}  // namespace testing_support
