/*
 * Holds the delayed calls of all components in one flat list. Cancelling only marks entries;
 * RunDue, driven once per frame by the engine's step, runs the due ones and then erases the marked
 * ones and those whose owner is gone.
 */
#include "engine/core/DelayedCalls.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

void DelayedCalls::Schedule(const Component& owner, std::string name, float delaySeconds, std::function<void()> call) {
  double now = Engine::Current().time().time();
  // The due time is absolute: a delay of 0.5 at time 10 falls due at 10.5. The order number breaks
  // ties and identifies the entry later.
  calls_.push_back(Call{&owner, ObjectRef<const Component>(&owner), std::move(name), now + delaySeconds, nextOrder_++,
                        std::move(call)});
}

void DelayedCalls::Cancel(const Component& owner, std::string_view name) {
  for (auto& c : calls_)
    if (c.owner == &owner && c.name == name) c.cancelled = true;
}

void DelayedCalls::CancelAll(const Component& owner) {
  for (auto& c : calls_)
    if (c.owner == &owner) c.cancelled = true;
}

bool DelayedCalls::IsPending(const Component& owner, std::string_view name) const {
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const Call& c) { return c.owner == &owner && c.name == name && !c.cancelled; });
}

void DelayedCalls::RunDue(double now) {
  std::vector<std::pair<double, unsigned long long>> due;
  // Only keys are collected, because a running call may grow the list and move its entries. A call
  // scheduled meanwhile waits for the next run, even with zero delay.
  for (const auto& c : calls_)
    if (!c.cancelled && c.alive && c.due <= now) due.emplace_back(c.due, c.order);
  std::sort(due.begin(), due.end());
  for (const auto& [when, order] : due) {
    // Looked up again each time: an earlier call may have cancelled this one or scheduled more.
    auto it = std::find_if(calls_.begin(), calls_.end(), [order = order](const Call& c) { return c.order == order; });
    if (it == calls_.end() || it->cancelled || !it->alive) continue;
    // Marked before it runs, so it no longer counts as pending inside its own callback.
    it->cancelled = true;
    auto call = std::move(it->call);
    call();
  }
  std::erase_if(calls_, [](const Call& c) { return c.cancelled || !c.alive; });
}

}  // namespace engine
