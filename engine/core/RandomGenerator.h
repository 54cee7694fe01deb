#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The engine's random numbers; seeded once at start-up by the app.
class RandomGenerator {
 public:
  void InitState(std::int32_t seed) {
    engine_.seed(static_cast<std::uint32_t>(seed));
    seed_ = seed;
  }
  std::int32_t seed() const { return seed_; }
  // In [0, 1].
  float Value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine_); }
  // In [min, max) for integers.
  int Range(int min, int max) { return max <= min ? min : std::uniform_int_distribution<int>(min, max - 1)(engine_); }
  float Range(float min, float max) { return std::uniform_real_distribution<float>(min, max)(engine_); }

 private:
  std::mt19937 engine_{0};
  std::int32_t seed_ = 0;
};

}  // namespace engine
