#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "tools/devserver/DevServerSettings.h"
#include "tools/devserver/Fault.h"
#include "tools/devserver/RequestLog.h"

namespace devserver {

// The development server: the configuration server ("/version/get", "/announcement/get",
// "/server/address") and the static content server of one folder, with byte ranges and
// per-path fault injection. Binds 127.0.0.1 unless the settings name another host; port 0
// picks a free port. Every method may be called from any thread.
class DevServer {
 public:
  explicit DevServer(DevServerSettings settings = {});
  ~DevServer();

  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  // Binds and starts answering; false (with LastError()) when the port or folder is unusable.
  bool Start();
  // Stops listening, cuts short injected delays and waits for the threads; idempotent.
  void Stop();
  bool IsRunning() const;
  const std::string& LastError() const;

  int Port() const;
  std::string BaseUrl() const;     // "http://HOST:PORT", without a trailing slash
  std::string ContentUrl() const;  // BaseUrl() + "/"

  void AddFault(std::string path, Fault fault);
  void ClearFaults();

  void SetVersionAnswer(nlohmann::json answer);
  void SetAnnouncement(nlohmann::json answer);
  void SetServerAddress(nlohmann::json answer);

  // Requests per decoded path, counted as soon as they arrive (also while a delay runs).
  std::size_t RequestCount(std::string_view path) const;
  std::size_t TotalRequestCount() const;
  // Answered requests in the order their answers were made.
  std::vector<RequestRecord> Requests() const;
  void ClearRequests();

  // Called once per answered request (for an access log), on a server thread.
  void SetAccessLog(RequestLog::Observer observer);
  static std::string FormatAccessLine(const RequestRecord& record);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace devserver
