// A bundle file as downloaded: opened from an in-memory file, every entry read.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/bundle/BundleReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = memfd_create("bundle", 0);
  if (fd < 0) return 0;
  if (size == 0 || write(fd, data, size) == static_cast<ssize_t>(size)) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (auto reader = engine::BundleReader::Open(path)) {
      for (const auto& entry : reader->entries()) (void)reader->Read(entry);
    }
  }
  close(fd);
  return 0;
}
