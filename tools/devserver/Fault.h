#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace devserver {

// A misbehaviour injected into the answers for one path.
struct Fault {
  int status = 0;                                         // non-zero: answer this status instead
  std::chrono::milliseconds delay{0};                     // wait this long before answering
  std::optional<std::uint64_t> dropAfterBytes;            // close the connection after this many body bytes
  std::uint64_t bytesPerSecond = 0;                       // non-zero: send the body no faster than this
  std::optional<std::string> body;                        // answer this body instead
  std::string contentType = "text/plain; charset=utf-8";  // of a replaced body
  int times = 0;                                          // 0: every request; K: only the first K requests
};

}  // namespace devserver
