#pragma once
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

namespace testing_support {

// Where the test folders go: $VESPER_TEST_TMP when set; else a RAM disk (/dev/shm) with room to spare,
// where the many small files the update tests create, flush, rename and remove cost no disk work;
// else the build tree's test-tmp/.
inline std::filesystem::path ScratchRoot() {
  static const std::filesystem::path root = [] {
    if (const char* chosen = std::getenv("VESPER_TEST_TMP"); chosen != nullptr && *chosen != '\0')
      return std::filesystem::path(chosen);
    constexpr long kTmpfsMagic = 0x01021994;
    constexpr unsigned long long kRoomNeeded = 2ull << 30;
    struct statfs kind {};
    struct statvfs room {};
    if (::statfs("/dev/shm", &kind) == 0 && kind.f_type == kTmpfsMagic && ::statvfs("/dev/shm", &room) == 0 &&
        static_cast<unsigned long long>(room.f_bavail) * room.f_frsize >= kRoomNeeded &&
        ::access("/dev/shm", W_OK) == 0)
      return std::filesystem::path("/dev/shm") / ("vesper-test-tmp-" + std::to_string(::getuid()));
    return std::filesystem::path(VESPER_BUILD_DIR) / "test-tmp";
  }();
  return root;
}

// A fresh folder under ScratchRoot(), named after `prefix`, the process and a counter (so that
// cases running in parallel, each in its own process, never share one), removed when it goes unless
// kept (to read what a failed case left; its path is then printed).
class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix = "test") {
    static std::atomic<int> counter{0};
    path_ = ScratchRoot() / (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    if (keep_)
      std::cerr << "kept " << path_.string() << "\n";
    else
      std::filesystem::remove_all(path_, ec);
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
