#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/EngineObject.h"
#include "engine/web/WebForm.h"
#include "engine/web/WebRequest.h"

namespace engine {
class Engine;
}

namespace scripthost {

// The bounds of the module's web requests, from the settings' "moduleWeb" object: "allowHttp" (plain
// http besides https, for development), "timeoutSeconds" (whole request), "maxBodyBytes" (answer cap).
struct ModuleWebSettings {
  bool allowHttp = false;
  long timeoutSeconds = 30;
  std::uint64_t maxBodyBytes = 8u << 20;
  double keepSeconds = 60;  // a finished request's handle is retired this long after completion

  static ModuleWebSettings From(const nlohmann::json& settings);
};

// A GET or form POST of the module: set up, sent on the web worker, its completion callback run on the
// main thread in the frame after the answer arrived. An engine object, so its proxy reads as null once
// it is disposed or retired.
class ModuleWebRequest : public engine::EngineObject {
 public:
  ModuleWebRequest(bool post, std::string url, const ModuleWebSettings& settings);
  ~ModuleWebRequest() override;

  static ModuleWebRequest* Get(const std::string& url);
  static ModuleWebRequest* Post(const std::string& url);

  ModuleWebRequest* AddField(const std::string& name, const std::string& value);
  ModuleWebRequest* SetHeader(const std::string& name, const std::string& value);
  // Shorter than the settings' limit only.
  ModuleWebRequest* SetTimeout(std::int32_t seconds);
  ModuleWebRequest* Send(std::function<void()> onDone);
  void Abort();

  bool isDone() const;
  std::int32_t responseCode() const;
  std::string error() const;
  std::string text() const;
  std::int64_t downloadedBytes() const;
  std::string GetResponseHeader(const std::string& name) const;

  // Main thread, each frame: runs the completion callback once the answer is in. False once the
  // handle may be retired (done, called back, kept long enough).
  bool Poll(double now);
  void Retire() { MarkDestroyed(); }

 private:
  void RequireUnsent() const;

  bool post_;
  std::string url_;
  ModuleWebSettings settings_;
  engine::WebForm form_;
  std::vector<std::pair<std::string, std::string>> headers_;
  long timeoutSeconds_;
  engine::WebRequest request_;
  std::function<void()> onDone_;
  bool aborted_ = false;
  bool calledBack_ = false;
  double doneAt_ = -1;
};

// The module's web requests of one engine (an engine service): polled every frame.
class ModuleWebRequests {
 public:
  explicit ModuleWebRequests(engine::Engine& engine);
  ~ModuleWebRequests();
  ModuleWebRequests(const ModuleWebRequests&) = delete;
  ModuleWebRequests& operator=(const ModuleWebRequests&) = delete;

  static ModuleWebRequests& Current();
  ModuleWebRequest* Adopt(std::unique_ptr<ModuleWebRequest> request);
  void Dispose(ModuleWebRequest& request);
  const ModuleWebSettings& settings() const { return settings_; }

 private:
  void Poll();

  engine::Engine& engine_;
  ModuleWebSettings settings_;
  int frameHook_;
  std::vector<std::unique_ptr<ModuleWebRequest>> requests_;
};

}  // namespace scripthost
