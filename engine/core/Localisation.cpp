/*
 * Fills a text table from a flat JSON object and looks keys up in it. A load replaces the whole
 * table, including entries added by Set, rather than merging.
 */
#include "engine/core/Localisation.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace engine {

Status Localisation::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    return Status::Failure("cannot open " + file.string());
  }
  // With exceptions off, malformed text yields a discarded value, which the object test below also
  // rejects.
  auto doc = nlohmann::json::parse(in, nullptr, false);
  if (!doc.is_object()) {
    return Status::Failure(file.string() + " is not a JSON object");
  }
  // Built aside, so a bad value found halfway leaves table_ untouched.
  std::map<std::string, std::string, std::less<>> table;
  for (auto& [key, value] : doc.items()) {
    if (!value.is_string()) {
      return Status::Failure(file.string() + ": value of \"" + key + "\" is not a string");
    }
    table[key] = value.get<std::string>();
  }
  table_ = std::move(table);
  return Status::Ok();
}

std::string Localisation::Get(std::string_view key) const {
  auto it = table_.find(key);
  return it == table_.end() ? std::string(key) : it->second;
}

}  // namespace engine
