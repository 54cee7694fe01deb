#pragma once

#include <optional>
#include <string>

#include "engine/web/WebRequest.h"
#include "resources/FetchedBundle.h"

// The web player's bundle: a remote bundle is fetched with a web request into the temporary
// cache (the web player has no download folder), checked against its record, then opened;
// a bundle in the app package is opened where it is. Install() makes it the custom loader.
class WebPlayerBundle : public FetchedBundle {
 public:
  WebPlayerBundle() = default;
  std::string typeName() const override { return "WebPlayerBundle"; }

  // Bundle::customLoader for web-player builds (called at start-up).
  static void Install();

 protected:
  bool StartFetch() override;
  bool FetchDone() const override { return fetch_->IsDone(); }
  std::int64_t FetchedBytes() const override { return static_cast<std::int64_t>(fetch_->ReceivedBytes()); }
  std::string EndFetch() override;
  // Disposing cancels a transfer still in flight.
  void DropFetch() override { fetch_.reset(); }

 private:
  std::optional<engine::WebRequest> fetch_;
};
