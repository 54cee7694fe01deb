/*
 * Gives a test a private folder on disk, with helpers to write and read whole files and to make
 * repeatable bytes. The constructor creates the folder and the destructor deletes it, so paths
 * taken from it are good only while the object lives.
 */
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

// A fresh folder under the build tree, removed when the test ends.
class TestFolder {
 public:
  explicit TestFolder(const std::string& prefix = "web") {
    // The process id separates test programs running side by side, the counter the folders within
    // one: web-4711-0, web-4711-1.
    static std::atomic<int> counter{0};
    path_ = std::filesystem::path(VESPER_BUILD_DIR) / "test-tmp" /
            (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids come round again, so a killed run may have left this folder behind.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TestFolder() {
    // The overload with an error code does not throw on a failed removal, as a destructor must
    // not.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would delete the folder while the other object still uses it.
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  std::filesystem::path Write(const std::string& name, const std::string& bytes) const {
    const auto file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Deterministic bytes covering every byte value, so that a shifted or spliced copy shows.
  static std::string PatternBytes(size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t state = 12345;
    for (auto& byte : bytes) {
      state = state * 1103515245u + 12345u;
      byte = static_cast<char>(state >> 16);
    }
    return bytes;
  }

 private:
  std::filesystem::path path_;
};
