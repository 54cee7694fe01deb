#pragma once
#include <string>

namespace Vesper {

// Names the module's entry class for tools; the shell itself does not use it.
class TestHotfixViewBridge {
 public:
  static inline const std::string HotFix_Class = "HotFix.Program";
};

}  // namespace Vesper
