#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/assets/SpriteAtlas.h"
#include "engine/core/Event.h"

namespace versioning {

// The engine's request for a sprite atlas that is not loaded yet: raised with the atlas tag and
// a callback that expects the atlas. Whoever can load atlases subscribes (the custom loader).
class SpriteAtlasRequests {
 public:
  using Callback = std::function<void(std::shared_ptr<engine::SpriteAtlas>)>;
  using Requested = engine::Event<const std::string&, Callback>;

  static Requested& atlasRequested();
  // Raises the request; returns false when nobody listens.
  static bool Request(const std::string& tag, Callback callback);
};

}  // namespace versioning
