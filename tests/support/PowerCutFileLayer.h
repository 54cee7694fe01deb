#pragma once

// A file layer that models what storage keeps when the power goes: a file's data is on storage
// only as it was at its last flush, and a folder's entries (creations, renames, removals) only
// as they were at the folder's last flush. At the cut step the power goes: no later flush
// reaches storage (the program runs on, unaware). RestoreStorage then puts the modelled folder
// back to what storage held, as the next start after the power loss would find it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "versioning/download/FileLayer.h"

namespace testing_support {

class PowerCutFileLayer : public versioning::FileLayer {
 public:
  // Models the flat folder `folder`; what it holds now counts as on storage.
  explicit PowerCutFileLayer(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
      if (!entry.is_regular_file()) continue;
      const auto ino = Hold(entry.path());
      if (!ino) continue;
      entries_[entry.path().filename().string()] = *ino;
      inodes_[*ino].data = ReadAll(entry.path());
    }
  }
  ~PowerCutFileLayer() override {
    for (auto& [ino, held] : inodes_) ::close(held.fd);
  }
  PowerCutFileLayer(const PowerCutFileLayer&) = delete;
  PowerCutFileLayer& operator=(const PowerCutFileLayer&) = delete;

  // The power goes at step `cut` (1 for the first flush, rename or folder flush); 0: never.
  void CutAt(std::size_t cut) {
    std::lock_guard lock(mutex_);
    cutAt_ = cut;
  }
  std::size_t steps() const {
    std::lock_guard lock(mutex_);
    return steps_;
  }
  bool powerLost() const {
    std::lock_guard lock(mutex_);
    return cutAt_ != 0 && steps_ >= cutAt_;
  }

  // Empties the folder and writes back each entry it had at its last flush, with its file's
  // data as at that file's last flush (empty when the data never was).
  void RestoreStorage() {
    std::lock_guard lock(mutex_);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec))
      if (entry.is_regular_file()) std::filesystem::remove(entry.path(), ec);
    for (const auto& [name, ino] : entries_) {
      std::ofstream out(folder_ / name, std::ios::binary | std::ios::trunc);
      const auto& data = inodes_[ino].data;
      if (data) out << *data;
    }
  }

  engine::Status SyncFile(int fd, const std::filesystem::path& file) override {
    std::lock_guard lock(mutex_);
    if (!Step() || file.parent_path() != folder_) return engine::Status::Ok();
    struct stat info {};
    if (::fstat(fd, &info) != 0) return engine::Status::Failure("cannot stat " + file.string());
    if (!inodes_.count(info.st_ino) && !Hold(file)) return engine::Status::Failure("cannot open " + file.string());
    inodes_[info.st_ino].data = ReadAll(file);
    return engine::Status::Ok();
  }
  engine::Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    {
      std::lock_guard lock(mutex_);
      Step();
    }
    return FileLayer::Rename(from, to);
  }
  engine::Status SyncFolder(const std::filesystem::path& folder) override {
    std::lock_guard lock(mutex_);
    if (!Step() || folder != folder_) return engine::Status::Ok();
    entries_.clear();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
      if (!entry.is_regular_file()) continue;
      struct stat info {};
      if (::stat(entry.path().c_str(), &info) != 0) continue;
      if (!inodes_.count(info.st_ino) && !Hold(entry.path())) continue;
      entries_[entry.path().filename().string()] = info.st_ino;
    }
    return engine::Status::Ok();
  }

 private:
  struct Held {
    int fd = -1;                      // keeps the inode (and so its number) alive
    std::optional<std::string> data;  // as at its last flush; none when never flushed
  };

  // Counts a step; false once the power is gone (the step does not reach storage).
  bool Step() {
    ++steps_;
    return cutAt_ == 0 || steps_ < cutAt_;
  }
  std::optional<ino_t> Hold(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
      ::close(fd);
      return std::nullopt;
    }
    auto& held = inodes_[info.st_ino];
    if (held.fd >= 0)
      ::close(fd);
    else
      held.fd = fd;
    return info.st_ino;
  }
  static std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  const std::filesystem::path folder_;
  mutable std::mutex mutex_;
  std::size_t cutAt_ = 0;
  std::size_t steps_ = 0;
  std::map<std::string, ino_t> entries_;
  std::map<ino_t, Held> inodes_;
};

}  // namespace testing_support
