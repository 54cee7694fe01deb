#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Expected.h"

namespace engine {

// Key to text, read from a JSON object file in the app package. A missing key reads as itself.
class Localisation {
 public:
  // A failure (keeping the current table) when the file is missing or not a JSON object of strings.
  Status LoadFile(const std::filesystem::path& file);
  void Set(std::string key, std::string text) { table_[std::move(key)] = std::move(text); }
  std::string Get(std::string_view key) const;
  bool Has(std::string_view key) const { return table_.find(std::string(key)) != table_.end(); }

 private:
  std::map<std::string, std::string, std::less<>> table_;
};

}  // namespace engine
