/*
 * Passes a share result on to the app's handler, or drops it when none is set.
 */
#include "sdk/SharingComponent.h"

namespace sdk {

void SharingComponent::ReportShareResult(int reqID, ShareResponseState state, int platform,
                                         const nlohmann::json& result) {
  if (shareResultHandler) shareResultHandler(reqID, state, platform, result);
}

}  // namespace sdk
