/*
 * Checks the data root and then its three subfolders by creating each and writing a small file in
 * it. It stops at the first that fails, so the later folders may not exist after a failure.
 */
#include "app/DataFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace vesper_app {
namespace {

namespace fs = std::filesystem;

std::string Unusable(const fs::path& folder, const std::string& cause) {
  return "the data folder " + folder.string() + " cannot be used: " + cause;
}

// Creates `folder` when missing and proves that a file can be written in it.
engine::Status Writable(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return engine::Status::Failure(Unusable(folder, ec.message()));
  if (!fs::is_directory(folder, ec)) return engine::Status::Failure(Unusable(folder, "not a folder"));
  // The process id keeps two running copies from using, and removing, each other's probe.
  const fs::path probe = folder / (".vesper-write-check-" + std::to_string(::getpid()));
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return engine::Status::Failure(Unusable(folder, std::strerror(errno)));
  bool wrote = ::write(fd, "ok", 2) == 2;
  // Saved at once, since close and unlink may overwrite errno before the message is built.
  const int writeErrno = errno;
  ::close(fd);
  ::unlink(probe.c_str());
  if (!wrote) return engine::Status::Failure(Unusable(folder, std::strerror(writeErrno)));
  return engine::Status::Ok();
}

}  // namespace

engine::Status PrepareDataFolder(const fs::path& root) {
  for (const char* sub : {"", "persistent", "cache", "appdata"})
    if (engine::Status writable = Writable(*sub ? root / sub : root); !writable) return writable;
  return engine::Status::Ok();
}

}  // namespace vesper_app
