#pragma once

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/Component.h"

namespace sdk {

// The state of a share request as the sharing SDK reports it.
enum class ShareResponseState { Begin = 0, Success = 1, Fail = 2, Cancel = 3, BeginUpload = 4 };

// The sharing SDK's component. It lives on a scene object of the app's scene; the app sets the
// share-result handler and reports whether the user granted the SDK's privacy policy.
class SharingComponent : public engine::Component {
 public:
  // (request id, response state, target platform, result table)
  using ShareResultHandler =
      std::function<void(int reqID, ShareResponseState state, int platform, const nlohmann::json& result)>;

  ShareResultHandler shareResultHandler;

  void SubmitPolicyGrantResult(bool granted) { policyGranted_ = granted; }
  bool policyGranted() const { return policyGranted_; }

  // The SDK's answer for request `reqID`: passed to the share-result handler (if any).
  void ReportShareResult(int reqID, ShareResponseState state, int platform, const nlohmann::json& result);

 private:
  bool policyGranted_ = false;
};

}  // namespace sdk
