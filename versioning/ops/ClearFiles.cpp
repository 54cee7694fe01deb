/*
 * Deletes the listed files in slices: each update handles up to `filesPerStep_` entries, and
 * failures are gathered so that one stuck file does not stop the rest.
 */
#include "versioning/ops/ClearFiles.h"

#include <algorithm>
#include <system_error>

#include "versioning/download/KillPoint.h"

namespace versioning {

// At least 1: with 0, `next_` would never advance and a non-empty list would never finish.
ClearFiles::ClearFiles(std::vector<std::filesystem::path> files, std::size_t filesPerStep)
    : files_(std::move(files)), filesPerStep_(std::max<std::size_t>(1, filesPerStep)) {}

void ClearFiles::OnUpdate() {
  for (std::size_t i = 0; i < filesPerStep_ && next_ < files_.size(); ++i) ClearNext();
  // 40 files at 16 per step finish in the third update; an empty list finishes in the first.
  if (next_ < files_.size()) return;
  std::string error;
  if (!failures_.empty()) {
    error = "cannot remove " + std::to_string(failures_.size()) + " file(s): " + failures_.front();
    if (failures_.size() > 1) error += ", ...";
  }
  Finish(error);
}

void ClearFiles::ClearNext() {
  const std::filesystem::path& path = files_[next_++];
  std::error_code ec;
  // Only plain files and links: a folder in the list is a mistake, not something to empty.
  const auto status = std::filesystem::symlink_status(path, ec);
  // `remove` returns false without an error for a missing file, so only false with `ec` set is a
  // failure.
  if (!ec && std::filesystem::is_directory(status)) {
    failures_.push_back(path.filename().string() + " (a folder)");
  } else if (!std::filesystem::remove(path, ec) && ec) {
    failures_.push_back(path.filename().string() + " (" + ec.message() + ")");
  } else {
    KillPoint("cleared-file");
  }
  // `next_` is already advanced, so the 5th of 20 files gives 0.25, failed ones included.
  set_progress(static_cast<float>(next_) / static_cast<float>(files_.size()));
  if (updated) updated(*this);
}

}  // namespace versioning
