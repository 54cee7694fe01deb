/*
 * Advances a coroutine from one wait to the next and builds the waits that poll the engine clock
 * or a condition.
 */
#include "engine/core/Routine.h"

#include "engine/core/Engine.h"

namespace engine {

bool Routine::Step() {
  if (done()) return false;
  auto& promise = handle_.promise();
  if (promise.ready && !promise.ready()) return true;
  // Cleared before resuming, because the body installs its next wait while it runs; clearing
  // afterwards would lose that wait.
  promise.ready = nullptr;
  handle_.resume();
  if (promise.error) std::rethrow_exception(std::exchange(promise.error, nullptr));
  return !handle_.done();
}

Wait NextFrame() {
  long long frame = Engine::Current().time().frameCount();
  return Wait{[frame] { return Engine::Current().time().frameCount() > frame; }};
}

// The deadline is fixed when this is called, not when the result is awaited.
Wait WaitSeconds(float seconds) {
  double until = Engine::Current().time().time() + seconds;
  return Wait{[until] { return Engine::Current().time().time() >= until; }};
}

Wait WaitUntil(std::function<bool()> condition) { return Wait{std::move(condition)}; }

}  // namespace engine
