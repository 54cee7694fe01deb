#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/web/WebRequest.h"
#include "resources/Bundle.h"

// The web player's bundle: a remote bundle is fetched with a web request into the temporary
// cache (the web player has no download folder), checked against its record, then opened;
// a bundle in the app package is opened where it is. Install() makes it the custom loader.
class WebPlayerBundle : public Bundle {
 public:
  WebPlayerBundle() = default;
  std::string typeName() const override { return "WebPlayerBundle"; }

  // Bundle::customLoader for web-player builds (called at start-up).
  static void Install();

 protected:
  void OnLoad() override;
  void OnUpdate() override;
  void OnWaitForCompletion() override;
  void OnUnload() override;

 private:
  bool AfterFetch();

  std::optional<engine::WebRequest> fetch_;
  std::string file_;
};
