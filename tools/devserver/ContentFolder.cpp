/*
 * Maps a request path to a regular file under one root folder. The constructor keeps the root in
 * canonical form, or empty when it is no directory, and then every lookup gives the default
 * result. Resolve first checks the text of the path, then the canonical path, because a symbolic
 * link can lead out of the root.
 */
#include "tools/devserver/ContentFolder.h"

#include <algorithm>
#include <system_error>

namespace devserver {

ContentFolder::ContentFolder(const std::filesystem::path& root) {
  std::error_code ec;
  auto canonical = std::filesystem::canonical(root, ec);
  if (!ec && std::filesystem::is_directory(canonical, ec)) root_ = std::move(canonical);
}

ContentFolder::Lookup ContentFolder::Resolve(std::string_view path) const {
  if (root_.empty()) return {};
  if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos) {
    return {Outcome::Forbidden, {}};
  }
  std::filesystem::path candidate = root_;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string_view segment = path.substr(start, end - start);
    if (segment == "." || segment == "..") return {Outcome::Forbidden, {}};
    if (!segment.empty()) candidate /= std::filesystem::path(std::string(segment));
    start = end + 1;
  }

  std::error_code ec;
  const auto canonical = std::filesystem::canonical(candidate, ec);
  if (ec) return {};
  if (!Contains(canonical)) return {Outcome::Forbidden, {}};
  if (!std::filesystem::is_regular_file(canonical, ec)) return {};
  return {Outcome::Found, canonical};
}

bool ContentFolder::Contains(const std::filesystem::path& canonical) const {
  // Compares whole path components, so with the root /srv/data the path /srv/data2/a is outside.
  auto [rootEnd, pathAt] = std::mismatch(root_.begin(), root_.end(), canonical.begin(), canonical.end());
  return rootEnd == root_.end();
}

}  // namespace devserver
