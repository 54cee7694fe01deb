#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "versioning/ops/Operation.h"

namespace versioning {

// Removes a list of files a few per frame, so that clearing a large download folder neither
// stalls a frame nor leaves the screen without progress. A file that is already gone counts as
// cleared; one that cannot be removed is skipped and named in the operation's error.
class ClearFiles : public Operation {
 public:
  static constexpr std::size_t kFilesPerStep = 16;

  explicit ClearFiles(std::vector<std::filesystem::path> files, std::size_t filesPerStep = kFilesPerStep);

  const std::vector<std::filesystem::path>& files() const { return files_; }
  std::size_t count() const { return files_.size(); }
  // The number (from 1) and the file name of the file cleared last; 0 and empty before the first.
  std::size_t index() const { return next_; }
  std::string file() const { return next_ == 0 ? std::string() : files_[next_ - 1].filename().string(); }

  // Called with the operation after each cleared file; may be empty.
  std::function<void(ClearFiles&)> updated;

 protected:
  void OnUpdate() override;

 private:
  void ClearNext();

  std::vector<std::filesystem::path> files_;
  std::size_t filesPerStep_;
  std::size_t next_ = 0;
  std::vector<std::string> failures_;
};

}  // namespace versioning
