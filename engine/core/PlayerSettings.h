#pragma once
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

class Engine;

// The player's own settings (volume, last server, language...): a persistent store of named whole
// numbers, decimals and texts, kept in one JSON file under the app's persistent data folder. Read on
// first use; written by Save and when the engine goes, each time to a temporary file that is then
// renamed into place, so a crash mid-write leaves the previous file. A file larger than the cap
// (build setting "playerSettings": {"maxFileBytes": N}) or not a JSON object is set aside as
// "<file>.bad" and the store starts empty. An engine service; main thread only.
class PlayerSettings {
 public:
  static constexpr std::uintmax_t kDefaultMaxFileBytes = 1024 * 1024;
  static constexpr const char* kFileName = "PlayerSettings.json";

  explicit PlayerSettings(Engine& engine);
  ~PlayerSettings();
  PlayerSettings(const PlayerSettings&) = delete;
  PlayerSettings& operator=(const PlayerSettings&) = delete;
  static PlayerSettings& Current();

  std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0);
  float GetFloat(std::string_view key, float fallback = 0);
  std::string GetString(std::string_view key, std::string_view fallback = {});
  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes the store when it changed since the last write; false (and an error line) when it cannot.
  bool Save();

  const std::filesystem::path& file() const { return file_; }

 private:
  nlohmann::json& Values();
  void Set(std::string_view key, nlohmann::json value);
  void SetAside(const std::string& reason);

  std::filesystem::path file_;
  std::uintmax_t maxFileBytes_;
  nlohmann::json values_;
  bool loaded_ = false;
  bool dirty_ = false;
};

}  // namespace engine
