// A message from the Android layer to the platform object's receiver.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/PlatformScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    PlatformScript::ParseMessage(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const PlatformScript::MessageError&) {
    // a rejected message: what the receiver reports
  }
  return 0;
}
