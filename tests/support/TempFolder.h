#pragma once
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace testing_support {

// A fresh folder under the build tree's test-tmp/, named after `prefix`, the process and a counter
// (so that cases running in parallel, each in its own process, never share one), removed when it
// goes unless kept (to read what a failed case left).
class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix = "test") {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::path(VESPER_BUILD_DIR) / "test-tmp" /
            (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    if (!keep_) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void Keep() { keep_ = true; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  // Writes `bytes` to `name` under the folder (creating its folders); the file's path.
  std::filesystem::path Write(const std::string& name, std::string_view bytes) const {
    return WriteFile(path_ / name, bytes);
  }

  static std::filesystem::path WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
  }
  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::filesystem::path path_;
  bool keep_ = false;
};

}  // namespace testing_support
