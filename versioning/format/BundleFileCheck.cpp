/*
 * Decides whether a file still matches an expected size and hash, and reads its bytes only when no
 * earlier result covers the same file state. StampOf collects size, times and inode through stat;
 * the wanted hash is added in lower case, and the whole stamp is compared with the one kept in
 * trusted_ under the path text. Verify and Trust add stamps through Record, which marks the table
 * dirty; Save writes a dirty table as JSON, and the constructor reads it back. mutex_ guards
 * trusted_ and dirty_ and is not held while Verify hashes a file.
 */
#include "versioning/format/BundleFileCheck.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/bundle/FileBytes.h"
#include "versioning/format/ContentHash.h"

using engine::ReadFileText;
using engine::Status;
using engine::WriteFileAtomically;

namespace fs = std::filesystem;

namespace versioning {

namespace {

// The lambda takes unsigned char because tolower is undefined for negative char values.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::int64_t Nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + static_cast<std::int64_t>(time.tv_nsec);
}

// The clock the kernel stamps file times with (one tick of resolution).
std::int64_t FileClockNow() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return Nanoseconds(now);
}

}  // namespace

BundleFileCheck::BundleFileCheck(fs::path store) : store_(std::move(store)) { ReadStore(); }

// stat follows symbolic links, so the stamp is that of the target. The hash is left for the caller
// to fill in.
bool BundleFileCheck::StampOf(const fs::path& file, Stamp& stamp) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  stamp.size = static_cast<std::int64_t>(info.st_size);
  stamp.modified = Nanoseconds(info.st_mtim);
  stamp.changed = Nanoseconds(info.st_ctim);
  stamp.inode = static_cast<std::uint64_t>(info.st_ino);
  return true;
}

bool BundleFileCheck::Trusted(const std::string& file, const Stamp& stamp) const {
  std::lock_guard lock(mutex_);
  auto found = trusted_.find(file);
  return found != trusted_.end() && found->second == stamp;
}

void BundleFileCheck::Record(const std::string& file, Stamp stamp) {
  std::lock_guard lock(mutex_);
  // A new path gets an empty stamp here. It cannot equal the incoming one, whose hash both callers
  // have checked to be non-empty.
  auto& slot = trusted_[file];
  if (slot == stamp) return;
  slot = std::move(stamp);
  dirty_ = true;
}

bool BundleFileCheck::IsTrusted(const fs::path& file, std::int64_t size, const std::string& hash) const {
  Stamp stamp;
  if (!StampOf(file, stamp) || stamp.size != size) return false;
  // Without a hash the size alone decides, as in Verify.
  if (hash.empty()) return true;
  stamp.hash = Lower(hash);
  return Trusted(file.string(), stamp);
}

// Does not read the content: the caller vouches for it. Without a hash there is nothing to record.
void BundleFileCheck::Trust(const fs::path& file, std::int64_t size, const std::string& hash) {
  Stamp stamp;
  if (hash.empty() || !StampOf(file, stamp) || stamp.size != size) return;
  stamp.hash = Lower(hash);
  Record(file.string(), std::move(stamp));
}

Status BundleFileCheck::Verify(const fs::path& file, std::int64_t size, const std::string& hash) {
  const std::string name = file.filename().string();
  Stamp stamp;
  if (!StampOf(file, stamp)) return Status::Failure("cannot read " + name);
  if (stamp.size != size)
    return Status::Failure(name + " has " + std::to_string(stamp.size) + " bytes instead of " + std::to_string(size));
  if (hash.empty()) return Status::Ok();
  stamp.hash = Lower(hash);
  if (Trusted(file.string(), stamp)) return Status::Ok();
  // A file changed in the current tick of the file clock could change again without a new
  // stamp: it passes this check but is not trusted for the next one.
  const bool racy = stamp.changed >= FileClockNow();
  // The clock was read before this long step on purpose: read afterwards, it could have moved past
  // the tick of a change made during the hashing.
  auto digest = HashFile(file);
  if (!digest) return Status::Failure("cannot read " + name + ": " + digest.error());
  if (Lower(digest.value()) != stamp.hash) return Status::Failure(name + " does not match its content hash");
  Stamp after;  // the file must not have changed while it was hashed
  if (!StampOf(file, after) || after.size != stamp.size || after.modified != stamp.modified ||
      after.changed != stamp.changed || after.inode != stamp.inode)
    return Status::Failure(name + " changed while it was being checked");
  if (!racy) Record(file.string(), std::move(stamp));
  return Status::Ok();
}

bool BundleFileCheck::dirty() const {
  std::lock_guard lock(mutex_);
  return dirty_;
}

void BundleFileCheck::ReadStore() {
  if (store_.empty()) return;
  auto text = ReadFileText(store_);
  if (!text) return;  // none yet, or unreadable: everything is checked again
  // With exceptions off, bad JSON yields a discarded value, which the object test below turns
  // away.
  const auto doc = nlohmann::json::parse(text.value(), nullptr, false);
  if (!doc.is_object() || !doc.contains("files") || !doc["files"].is_array()) return;
  std::lock_guard lock(mutex_);
  for (const auto& entry : doc["files"]) {
    if (!entry.is_object()) continue;
    try {
      // at() throws on a missing key and get() on a wrong type, so one bad entry is lost and the
      // loop goes on.
      Stamp stamp{entry.at("size").get<std::int64_t>(), entry.at("modified").get<std::int64_t>(),
                  entry.at("changed").get<std::int64_t>(), entry.at("inode").get<std::uint64_t>(),
                  Lower(entry.at("hash").get<std::string>())};
      trusted_[entry.at("file").get<std::string>()] = std::move(stamp);
    } catch (const nlohmann::json::exception&) {
      // A damaged entry is simply not trusted.
    }
  }
}

Status BundleFileCheck::Save() {
  nlohmann::json files = nlohmann::json::array();
  {
    std::lock_guard lock(mutex_);
    if (!dirty_ || store_.empty()) return Status::Ok();
    // Cleared under the lock that covers the copying, so a Record made during the write below
    // marks the table dirty again.
    dirty_ = false;
    std::vector<std::string> names;
    for (const auto& [file, stamp] : trusted_) names.push_back(file);
    // The map has no fixed order; sorting gives equal tables equal text.
    std::sort(names.begin(), names.end());
    for (const auto& file : names) {
      std::error_code ec;
      if (!fs::exists(file, ec)) continue;
      const Stamp& stamp = trusted_.at(file);
      files.push_back({{"file", file},
                       {"size", stamp.size},
                       {"modified", stamp.modified},
                       {"changed", stamp.changed},
                       {"inode", stamp.inode},
                       {"hash", stamp.hash}});
    }
  }
  // Written after the lock is released, so checks on other threads do not wait for the disk.
  return WriteFileAtomically(store_, nlohmann::json{{"files", files}}.dump(1) + "\n");
}

}  // namespace versioning
