/*
 * Holds the player's settings as one JSON object in memory, loaded by the first call that needs
 * it. Getters, setters and deletions reach the object through Values(), which does that load.
 * Changes only set dirty_; Save writes the whole object and clears the flag once the write has
 * succeeded, so a failed save can be tried again. The destructor makes a last attempt when changes
 * are pending.
 */
#include "engine/core/PlayerSettings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"

namespace engine {
namespace {
// A missing section, a value of the wrong type, zero or a negative number falls back to the
// default cap.
std::uintmax_t MaxFileBytesFrom(const nlohmann::json& settings) {
  const auto section = settings.find("playerSettings");
  if (section == settings.end() || !section->is_object()) return PlayerSettings::kDefaultMaxFileBytes;
  const auto cap = section->find("maxFileBytes");
  if (cap == section->end() || !cap->is_number_integer() || cap->get<std::int64_t>() <= 0)
    return PlayerSettings::kDefaultMaxFileBytes;
  return static_cast<std::uintmax_t>(cap->get<std::int64_t>());
}

// Writes `text` beside `file`, flushes it to the disk and renames it into place; the error otherwise.
std::string WriteDurably(const std::filesystem::path& file, const std::string& text) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return "cannot create " + file.parent_path().string() + ": " + ec.message();
  // In the same folder, so that the rename stays within one file system and can replace the old
  // file in a single step.
  const std::string tmp = file.string() + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return "cannot write " + tmp + ": " + std::strerror(errno);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // A signal may interrupt the write before any byte is taken; that is a retry, not an error.
    // Short writes are continued from `done`.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  const bool written = done == text.size() && ::fsync(fd) == 0;
  // Taken before close, which may change errno.
  const std::string why = std::strerror(errno);
  ::close(fd);
  if (!written || std::rename(tmp.c_str(), file.string().c_str()) != 0) {
    const std::string error = "cannot write " + file.string() + ": " + (written ? std::strerror(errno) : why);
    std::filesystem::remove(tmp, ec);
    return error;
  }
  return {};
}

std::string ReadAll(const std::filesystem::path& file, bool& ok) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  ok = static_cast<bool>(in) || in.eof();
  return text.str();
}
}  // namespace

PlayerSettings::PlayerSettings(Engine& engine)
    : file_(engine.app().persistentDataPath / kFileName), maxFileBytes_(MaxFileBytesFrom(engine.settings())) {}

PlayerSettings::~PlayerSettings() {
  if (dirty_) Save();
}

PlayerSettings& PlayerSettings::Current() { return Engine::Current().service<PlayerSettings>(); }

// Renaming keeps the unusable file for inspection and out of the way of the next Save. An earlier
// ".bad" file is replaced, and a failed rename is ignored.
void PlayerSettings::SetAside(const std::string& reason) {
  log::Warning("Player settings " + file_.string() + " " + reason + "; set aside, starting empty");
  std::error_code ec;
  std::filesystem::rename(file_, file_.string() + ".bad", ec);
}

nlohmann::json& PlayerSettings::Values() {
  if (loaded_) return values_;
  // Set before reading, so a file that fails to load is not tried, and reported, again on every
  // call.
  loaded_ = true;
  values_ = nlohmann::json::object();
  std::error_code ec;
  if (file_.empty() || !std::filesystem::exists(file_, ec)) return values_;
  const auto size = std::filesystem::file_size(file_, ec);
  // The size is checked before reading, so an oversized file is never pulled into memory.
  if (ec || size > maxFileBytes_) {
    SetAside(ec ? "cannot be read (" + ec.message() + ")" : "is larger than " + std::to_string(maxFileBytes_) + " bytes");
    return values_;
  }
  bool read = false;
  const std::string text = ReadAll(file_, read);
  auto parsed = read ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json();
  if (!read || parsed.is_discarded() || !parsed.is_object()) {
    SetAside(read ? "is not a JSON object" : "cannot be read");
    return values_;
  }
  values_ = std::move(parsed);
  return values_;
}

// A value of another type gives the fallback, not a conversion: a stored 3.0 is not an integer
// here, while GetFloat accepts a stored 3.
std::int32_t PlayerSettings::GetInt(std::string_view key, std::int32_t fallback) {
  const auto& values = Values();
  const auto found = values.find(key);
  return found != values.end() && found->is_number_integer() ? found->get<std::int32_t>() : fallback;
}

float PlayerSettings::GetFloat(std::string_view key, float fallback) {
  const auto& values = Values();
  const auto found = values.find(key);
  return found != values.end() && found->is_number() ? found->get<float>() : fallback;
}

std::string PlayerSettings::GetString(std::string_view key, std::string_view fallback) {
  const auto& values = Values();
  const auto found = values.find(key);
  return found != values.end() && found->is_string() ? found->get<std::string>() : std::string(fallback);
}

void PlayerSettings::Set(std::string_view key, nlohmann::json value) {
  // A missing key gets a null slot here, which differs from any number or text the setters pass,
  // so a new key is always stored.
  auto& slot = Values()[std::string(key)];
  // JSON numbers compare equal across types (1 == 1.0), so the type is compared too; otherwise
  // SetFloat over a stored integer 1 would leave it an integer.
  if (slot == value && slot.type() == value.type()) return;
  slot = std::move(value);
  dirty_ = true;
}

void PlayerSettings::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }
// Kept as a JSON decimal even when whole, so that it reads back as a decimal.
void PlayerSettings::SetFloat(std::string_view key, float value) { Set(key, static_cast<double>(value)); }
void PlayerSettings::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool PlayerSettings::HasKey(std::string_view key) { return Values().contains(key); }

void PlayerSettings::DeleteKey(std::string_view key) {
  if (Values().erase(std::string(key)) > 0) dirty_ = true;
}

void PlayerSettings::DeleteAll() {
  // Values() loads the file first; without that, a call before any read would see an empty store
  // and leave the old keys on disk.
  if (Values().empty()) return;
  values_ = nlohmann::json::object();
  dirty_ = true;
}

bool PlayerSettings::Save() {
  if (!dirty_) return true;
  if (file_.empty()) {
    log::Error("Player settings: no persistent data folder to save them in");
    return false;
  }
  // Text that is not valid UTF-8 gets replacement characters; the default handler would throw, and
  // Save also runs from the destructor.
  const std::string text = values_.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
  // The same cap applies when loading, so a larger file would be set aside at the next start. The
  // previous file stays as it is.
  if (text.size() > maxFileBytes_) {
    log::Error("Player settings: " + std::to_string(text.size()) + " bytes exceed the cap of " +
               std::to_string(maxFileBytes_) + "; not saved");
    return false;
  }
  if (const std::string error = WriteDurably(file_, text); !error.empty()) {
    log::Error("Player settings: " + error);
    return false;
  }
  dirty_ = false;
  return true;
}

}  // namespace engine
