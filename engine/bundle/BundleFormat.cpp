/*
 * Translates entry types to text names and back through one table, and picks a type for a file
 * from the end of its path. The suffix rules do not use the name table, so a new type has to be
 * added to both.
 */
#include "engine/bundle/BundleFormat.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace engine {

namespace {
constexpr std::array<std::pair<EntryType, std::string_view>, 5> kTypeNames{{
    {EntryType::RawBytes, "raw"},
    {EntryType::Texture, "texture"},
    {EntryType::SpriteAtlas, "spriteatlas"},
    {EntryType::SceneObjectTemplate, "template"},
    {EntryType::Scene, "scene"},
}};

std::string Lower(std::string_view text) {
  std::string out(text);
  // The lambda takes unsigned char because std::tolower is undefined for negative values other
  // than EOF, and bytes of a UTF-8 path can be negative as char.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool EndsWithAny(std::string_view text, std::initializer_list<std::string_view> suffixes) {
  for (auto suffix : suffixes)
    if (EndsWith(text, suffix)) return true;
  return false;
}
}  // namespace

std::string_view EntryTypeName(EntryType type) {
  for (const auto& [value, name] : kTypeNames)
    if (value == type) return name;
  // Reached for numbers outside the enum, which a bundle table can hold because the reader casts
  // the stored type without checking it.
  return "unknown";
}

std::optional<EntryType> EntryTypeFromName(std::string_view name) {
  for (const auto& [value, typeName] : kTypeNames)
    if (typeName == name) return value;
  return std::nullopt;
}

EntryType EntryTypeForPath(std::string_view path) {
  const std::string name = Lower(path);
  if (EndsWithAny(name, {".png", ".jpg", ".jpeg"})) return EntryType::Texture;
  // The ".json" forms are listed in full, so "ui.atlas.json" is an atlas while plain "ui.json"
  // falls through to RawBytes.
  if (EndsWithAny(name, {".spriteatlas", ".atlas", ".spriteatlas.json", ".atlas.json"})) return EntryType::SpriteAtlas;
  if (EndsWithAny(name, {".prefab", ".template", ".prefab.json", ".template.json"}))
    return EntryType::SceneObjectTemplate;
  if (EndsWithAny(name, {".scene", ".scene.json"})) return EntryType::Scene;
  return EntryType::RawBytes;
}

}  // namespace engine
