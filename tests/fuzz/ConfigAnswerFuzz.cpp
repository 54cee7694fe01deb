// The configuration server's answer to the resource-address request.
#include <cstddef>
#include <cstdint>
#include <string>

#include "launch/Main.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Vesper::Main::ParseResourceAddr(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
