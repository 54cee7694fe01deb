#pragma once

#include <cstdint>
#include <string_view>

namespace devserver {

// The answer to an HTTP Range header for a body of a known size.
struct ByteRange {
  enum class Kind {
    Whole,          // no usable Range header: answer the whole body with 200
    Partial,        // answer bytes first..last (inclusive) with 206
    Unsatisfiable,  // answer 416
  };

  Kind kind = Kind::Whole;
  std::uint64_t first = 0;
  std::uint64_t last = 0;

  std::uint64_t Length() const { return last - first + 1; }

  // Understands one range of the forms "bytes=A-B", "bytes=A-" and "bytes=-N". A header in
  // another unit, with several ranges or with broken syntax is ignored, as HTTP allows.
  static ByteRange Parse(std::string_view header, std::uint64_t size);
};

}  // namespace devserver
