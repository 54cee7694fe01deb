/*
 * Builds a ticker whose tick bumps one counter in the object and one shared by all tickers, behind
 * the base pointer.
 */
#include "tools/bench/VirtualFloor.h"

#include "engine/core/Component.h"

namespace bench {
namespace {

struct Ticker final : VirtualTicker {
  static inline int ticks = 0;
  int own = 0;
  char footprint[sizeof(engine::Component)];
  void Tick() override {
    ++own;
    ++ticks;
  }
};

}  // namespace

std::unique_ptr<VirtualTicker> MakeVirtualTicker() { return std::make_unique<Ticker>(); }

}  // namespace bench
