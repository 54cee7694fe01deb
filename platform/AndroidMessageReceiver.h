#pragma once

#include <string>
#include <string_view>

namespace Vesper {

// A component that takes messages from the Android layer, addressed to its scene object by name and
// to one of its operations by method name (see AndroidMessageDelivery).
class AndroidMessageReceiver {
 public:
  virtual ~AndroidMessageReceiver() = default;

  // Runs the operation `method` with `argument`; false when this receiver has no such operation.
  // Errors of the operation are thrown; the delivery logs them.
  virtual bool ReceiveAndroidMessage(std::string_view method, const std::string& argument) = 0;
};

}  // namespace Vesper
