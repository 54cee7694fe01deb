#pragma once

#include <memory>

namespace bench {

// The floor of a per-frame moment: an object reached through a virtual call on its base class, as
// the engine reaches components it knows only as Component. The derived class lives in a file of its
// own: where the compiler sees the whole class tree it turns the call into the body's increment, and
// the floor would measure no call at all.
struct VirtualTicker {
  virtual ~VirtualTicker() = default;
  virtual void Tick() = 0;
};

// A ticker that takes as much memory as an engine component, so both sides walk the same amount.
std::unique_ptr<VirtualTicker> MakeVirtualTicker();

}  // namespace bench
