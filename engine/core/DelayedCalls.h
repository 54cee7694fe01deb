#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// Per-component delayed invocations in scaled time, run once when due, cancellable by name.
class DelayedCalls {
 public:
  void Schedule(const Component& owner, std::string name, float delaySeconds, std::function<void()> call);
  void Cancel(const Component& owner, std::string_view name);
  void CancelAll(const Component& owner);
  bool IsPending(const Component& owner, std::string_view name) const;
  // Runs every call whose time has come, in the order they fall due.
  void RunDue(double now);
  void Clear() { calls_.clear(); }

 private:
  struct Call {
    const Component* owner;
    ObjectRef<const Component> alive;
    std::string name;
    double due;
    unsigned long long order;
    std::function<void()> call;
    bool cancelled = false;
  };
  std::vector<Call> calls_;
  unsigned long long nextOrder_ = 0;
  double now_ = 0;
};

}  // namespace engine
