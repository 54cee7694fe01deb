#pragma once
#include <cstdint>
#include <string>

namespace Pell {

// A character shown on a card.
struct CLocalCharInfo {
  std::int32_t ID = 0;
  std::string Name;
};

}  // namespace Pell
