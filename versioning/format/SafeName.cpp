/*
 * Walks a name segment by segment and gives the first reason it cannot serve as a relative path;
 * the yes-or-no check only asks whether that reason is empty, so the two cannot disagree.
 */
#include "versioning/format/SafeName.h"

namespace versioning {

std::string UnsafeNameReason(std::string_view name) {
  if (name.empty()) return "empty name";
  if (name.front() == '/') return "absolute path '" + std::string(name) + "'";
  if (name.find('\\') != std::string_view::npos) return "backslash in '" + std::string(name) + "'";
  if (name.find('\0') != std::string_view::npos) return "NUL character in name";
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = name.find('/', start);
    const std::string_view segment = name.substr(start, slash == std::string_view::npos ? name.npos : slash - start);
    // Catches doubled and trailing slashes: for "a/" the second round starts at 2, the end of the
    // text, where substr gives an empty view.
    if (segment.empty()) return "empty segment in '" + std::string(name) + "'";
    if (segment == "." || segment == "..")
      return "'" + std::string(segment) + "' segment in '" + std::string(name) + "'";
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return {};
}

bool IsSafeName(std::string_view name) { return UnsafeNameReason(name).empty(); }

}  // namespace versioning
