/*
 * Turns a JSON configuration into DevServerSettings and refuses whatever it does not understand.
 * LoadFile() parses the file and passes it to FromJson(), which lays the keys present over the
 * given defaults and sends each entry of "faults" through FaultFromJson(). Problems are reported
 * as std::runtime_error, with JSON library errors translated on the way, and LoadFile() puts the
 * file name in front of the message.
 */
#include "tools/devserver/DevServerSettings.h"

#include <fstream>
#include <initializer_list>
#include <stdexcept>

namespace devserver {

namespace {

using nlohmann::json;

// Makes a misspelt key such as "delay" for "delay_ms" an error instead of a setting that silently
// does nothing. The value must already be known to be an object, since items() would give an
// array's indices as keys.
void RejectUnknownKeys(const json& object, std::initializer_list<const char*> known, const std::string& where) {
  for (const auto& [key, value] : object.items()) {
    bool isKnown = false;
    for (const char* name : known) isKnown = isKnown || key == name;
    if (!isKnown) throw std::runtime_error("unknown key \"" + key + "\" in " + where);
  }
}

template <typename T>
T Read(const json& object, const char* key, const std::string& where) {
  try {
    // at() throws for a missing key as well, so callers check contains() first; otherwise an
    // absent key would be reported as a wrong type.
    return object.at(key).get<T>();
  } catch (const json::exception&) {
    throw std::runtime_error("\"" + std::string(key) + "\" in " + where + " has the wrong type");
  }
}

void RequireObject(const json& value, const std::string& where) {
  if (!value.is_object()) throw std::runtime_error(where + " must be a JSON object");
}

}  // namespace

json DevServerSettings::DefaultVersionAnswer() {
  // The placeholder stays in the text because the port may not be known before the server has
  // bound; it is replaced for each answer. The std::string is needed since two C strings cannot be
  // added.
  return {{"ver", "1"}, {"url", std::string(kBaseUrlPlaceholder) + "/"}};
}

// Keys that are absent keep the defaults of Fault. "path" is accepted here but left to the caller,
// as a Fault does not hold it.
Fault DevServerSettings::FaultFromJson(const json& entry) {
  const std::string where = "a fault";
  RequireObject(entry, where);
  RejectUnknownKeys(
      entry, {"path", "status", "delay_ms", "drop_after_bytes", "bytes_per_second", "body", "content_type", "times"},
      where);
  Fault fault;
  if (entry.contains("status")) fault.status = Read<int>(entry, "status", where);
  if (entry.contains("delay_ms"))
    fault.delay = std::chrono::milliseconds(Read<std::uint32_t>(entry, "delay_ms", where));
  if (entry.contains("drop_after_bytes")) fault.dropAfterBytes = Read<std::uint64_t>(entry, "drop_after_bytes", where);
  if (entry.contains("bytes_per_second"))
    fault.bytesPerSecond = Read<std::uint64_t>(entry, "bytes_per_second", where);
  if (entry.contains("body")) {
    const json& body = entry.at("body");
    // A string is sent as it is, while other JSON is sent as its compact text: {"ver": "2"}
    // becomes {"ver":"2"}. The content type stays plain text unless "content_type" is given.
    fault.body = body.is_string() ? body.get<std::string>() : body.dump();
  }
  if (entry.contains("content_type")) fault.contentType = Read<std::string>(entry, "content_type", where);
  if (entry.contains("times")) fault.times = Read<int>(entry, "times", where);
  // 0 means that no status was set and is allowed; otherwise 100 to 599 is accepted.
  if (fault.status != 0 && (fault.status < 100 || fault.status > 599)) {
    throw std::runtime_error("status " + std::to_string(fault.status) + " of a fault is not an HTTP status");
  }
  if (fault.times < 0) throw std::runtime_error("\"times\" of a fault must not be negative");
  return fault;
}

DevServerSettings DevServerSettings::FromJson(const json& config, const std::filesystem::path& baseDir,
                                              DevServerSettings defaults) {
  const std::string where = "the configuration";
  RequireObject(config, where);
  RejectUnknownKeys(config,
                    {"host", "port", "content", "version", "announcement", "server_address", "faults",
                     "max_request_body_bytes"},
                    where);

  // Keys missing from the file leave these values alone, so a default port of 9000 survives a file
  // without "port".
  DevServerSettings settings = std::move(defaults);
  if (config.contains("host")) settings.host = Read<std::string>(config, "host", where);
  if (config.contains("port")) settings.port = Read<int>(config, "port", where);
  // Checks the merged value, so a bad port in the defaults is refused too.
  if (settings.port < 0 || settings.port > 65535) throw std::runtime_error("\"port\" must be 0..65535");
  if (config.contains("content")) {
    std::filesystem::path content = Read<std::string>(config, "content", where);
    // With baseDir "conf", "www" becomes "conf/www"; an absolute path is taken unchanged.
    settings.contentDir = content.is_absolute() ? content : baseDir / content;
  }
  if (config.contains("version")) {
    settings.version = config.at("version");
    // Null is refused as well: to get the default answer, leave the key out. The announcement and
    // server address below may be any JSON value.
    RequireObject(settings.version, "\"version\"");
  }
  if (config.contains("max_request_body_bytes"))
    settings.maxRequestBodyBytes = Read<std::uint64_t>(config, "max_request_body_bytes", where);
  if (config.contains("announcement")) settings.announcement = config.at("announcement");
  if (config.contains("server_address")) settings.serverAddress = config.at("server_address");
  if (config.contains("faults")) {
    const json& faults = config.at("faults");
    if (!faults.is_array()) throw std::runtime_error("\"faults\" must be an array");
    for (const json& entry : faults) {
      // Also ensures that the entry is an object, which the "path" checks below build on.
      Fault fault = FaultFromJson(entry);
      if (!entry.contains("path") || !entry.at("path").is_string()) {
        throw std::runtime_error("every fault needs a string \"path\"");
      }
      // Appended behind any faults from the defaults. The order counts, because the injector uses
      // the first rule that matches.
      settings.faults.emplace_back(entry.at("path").get<std::string>(), std::move(fault));
    }
  }
  return settings;
}

DevServerSettings DevServerSettings::FromJson(const json& config, const std::filesystem::path& baseDir) {
  // Starts from the built-in defaults, where port 0 picks a free port.
  return FromJson(config, baseDir, DevServerSettings());
}

DevServerSettings DevServerSettings::LoadFile(const std::filesystem::path& file) {
  return LoadFile(file, DevServerSettings());
}

DevServerSettings DevServerSettings::LoadFile(const std::filesystem::path& file, DevServerSettings defaults) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read configuration file " + file.string());
  json config;
  try {
    config = json::parse(in);
  } catch (const json::parse_error& error) {
    throw std::runtime_error("configuration file " + file.string() + " is not valid JSON: " + error.what());
  }
  try {
    // For a bare file name parent_path() is empty, so a relative "content" is then taken from the
    // working directory.
    return FromJson(config, file.parent_path(), std::move(defaults));
  } catch (const std::runtime_error& error) {
    throw std::runtime_error("configuration file " + file.string() + ": " + error.what());
  }
}

}  // namespace devserver
