/*
 * Raises sprite atlas requests on one process-wide event; a true result means somebody listens,
 * not that an atlas will arrive.
 */
#include "versioning/loading/SpriteAtlasRequests.h"

namespace versioning {

SpriteAtlasRequests::Requested& SpriteAtlasRequests::atlasRequested() {
  static Requested requested;
  return requested;
}

bool SpriteAtlasRequests::Request(const std::string& tag, Callback callback) {
  if (atlasRequested().empty()) return false;
  atlasRequested().Invoke(tag, std::move(callback));
  return true;
}

}  // namespace versioning
