#pragma once

#include <cstdint>
#include <string>

namespace versioning {

// One entry of a version list: the manifest file of one build.
struct BuildVersion {
  std::string name;       // build name
  std::string file;       // manifest file name on the content server and in the download folder
  std::int64_t size = 0;  // bytes
  std::string hash;       // content hash of the manifest file

  bool operator==(const BuildVersion&) const = default;
};

}  // namespace versioning
