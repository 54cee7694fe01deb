#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "tools/devserver/Fault.h"

namespace devserver {

// What the development server serves. Every string in the JSON answers may contain
// "{base_url}", replaced by the server's own address (e.g. "http://127.0.0.1:9000").
struct DevServerSettings {
  static constexpr const char* kBaseUrlPlaceholder = "{base_url}";

  std::string host = "127.0.0.1";
  int port = 0;                                             // 0: any free port
  std::filesystem::path contentDir;                         // empty: no static content
  nlohmann::json version;                                   // answer of "/version/get"; null: DefaultVersionAnswer()
  nlohmann::json announcement = nlohmann::json::object();   // answer of "/announcement/get"
  nlohmann::json serverAddress = nlohmann::json::object();  // answer of "/server/address"
  std::vector<std::pair<std::string, Fault>> faults;
  // Request bodies above this are refused (413) instead of kept in memory.
  std::uint64_t maxRequestBodyBytes = 64 * 1024;

  // {"ver": "1", "url": "{base_url}/"}: version 1, content served by this server itself.
  static nlohmann::json DefaultVersionAnswer();

  // Reads the JSON configuration file described in tools/devserver/README.md on top of
  // `defaults`. A relative "content" folder is taken relative to the file's folder. Throws
  // std::runtime_error with a message naming the problem.
  static DevServerSettings LoadFile(const std::filesystem::path& file);
  static DevServerSettings LoadFile(const std::filesystem::path& file, DevServerSettings defaults);
  static DevServerSettings FromJson(const nlohmann::json& config, const std::filesystem::path& baseDir);
  static DevServerSettings FromJson(const nlohmann::json& config, const std::filesystem::path& baseDir,
                                    DevServerSettings defaults);

  static Fault FaultFromJson(const nlohmann::json& entry);
};

}  // namespace devserver
