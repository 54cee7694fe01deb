#include "versioning/loading/BundleFileCheck.h"

#include <system_error>

#include "versioning/format/ContentHash.h"

namespace fs = std::filesystem;

namespace versioning {

namespace {

bool SameHash(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

bool BundleFileCheck::MakeKey(const fs::path& file, std::int64_t size, const std::string& hash, Key& key) {
  std::error_code ec;
  const auto time = fs::last_write_time(file, ec);
  if (ec) return false;
  key = Key{file.string(), size, static_cast<std::int64_t>(time.time_since_epoch().count()), hash};
  return true;
}

bool BundleFileCheck::IsTrusted(const fs::path& file, std::int64_t size, const std::string& hash) const {
  Key key;
  if (!MakeKey(file, size, hash, key)) return false;
  std::error_code ec;
  const auto actual = fs::file_size(file, ec);
  if (ec || static_cast<std::int64_t>(actual) != size) return false;
  std::lock_guard lock(mutex_);
  return trusted_.count(key) > 0;
}

void BundleFileCheck::Trust(const fs::path& file, std::int64_t size, const std::string& hash) {
  Key key;
  if (!MakeKey(file, size, hash, key)) return;
  std::lock_guard lock(mutex_);
  trusted_.insert(std::move(key));
}

Status BundleFileCheck::Verify(const fs::path& file, std::int64_t size, const std::string& hash) {
  const std::string name = file.filename().string();
  std::error_code ec;
  const auto actual = fs::file_size(file, ec);
  if (ec) return Status::Failure("cannot read " + name + ": " + ec.message());
  if (static_cast<std::int64_t>(actual) != size)
    return Status::Failure(name + " has " + std::to_string(actual) + " bytes instead of " + std::to_string(size));
  if (hash.empty() || IsTrusted(file, size, hash)) return Status::Ok();
  auto digest = HashFile(file);
  if (!digest) return Status::Failure("cannot read " + name + ": " + digest.error());
  if (!SameHash(digest.value(), hash)) return Status::Failure(name + " does not match its content hash");
  Trust(file, size, hash);
  return Status::Ok();
}

}  // namespace versioning
