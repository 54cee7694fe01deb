#include "engine/core/Localisation.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace engine {

bool Localisation::LoadFile(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file);
  if (!in) {
    if (error) *error = "cannot open " + file.string();
    return false;
  }
  auto doc = nlohmann::json::parse(in, nullptr, false);
  if (!doc.is_object()) {
    if (error) *error = file.string() + " is not a JSON object";
    return false;
  }
  std::map<std::string, std::string, std::less<>> table;
  for (auto& [key, value] : doc.items()) {
    if (!value.is_string()) {
      if (error) *error = file.string() + ": value of \"" + key + "\" is not a string";
      return false;
    }
    table[key] = value.get<std::string>();
  }
  table_ = std::move(table);
  return true;
}

std::string Localisation::Get(std::string_view key) const {
  auto it = table_.find(key);
  return it == table_.end() ? std::string(key) : it->second;
}

}  // namespace engine
