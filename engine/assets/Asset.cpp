/*
 * Frees an asset's content, then marks it destroyed, so repeated calls do nothing.
 */
#include "engine/assets/Asset.h"

namespace engine {

void Asset::Destroy() {
  if (IsDestroyed()) return;
  ReleaseContent();
  MarkDestroyed();
}

}  // namespace engine
