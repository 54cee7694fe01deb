#pragma once

#include <filesystem>
#include <string_view>

namespace devserver {

// Maps request paths onto files of one folder and refuses every path that would leave it:
// ".." and "." segments, backslashes and NUL bytes, and symbolic links pointing outside.
class ContentFolder {
 public:
  enum class Outcome { Found, NotFound, Forbidden };

  struct Lookup {
    Outcome outcome = Outcome::NotFound;
    std::filesystem::path file;
  };

  ContentFolder() = default;
  explicit ContentFolder(const std::filesystem::path& root);

  bool IsServing() const { return !root_.empty(); }
  const std::filesystem::path& Root() const { return root_; }

  // `path` is the decoded request path, e.g. "/Android/versions.json".
  Lookup Resolve(std::string_view path) const;

 private:
  bool Contains(const std::filesystem::path& canonical) const;

  std::filesystem::path root_;  // canonical; empty when nothing is served
};

}  // namespace devserver
