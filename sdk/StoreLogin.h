#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sdk {

// The store login SDK used by one distribution channel. It is initialised once with the app's client
// id, which comes from the build's settings. One per process, reached through Shared().
class StoreLogin {
 public:
  static StoreLogin& Shared();

  // A client id is 18 letters and digits; anything else is refused (false) and leaves the SDK as it was.
  static bool IsValidClientId(std::string_view clientId);

  bool Init(std::string clientId);
  bool initialised() const { return clientId_.has_value(); }
  const std::optional<std::string>& clientId() const { return clientId_; }
  int initCount() const { return initCount_; }

  // Back to the state of a fresh process (tests).
  void Reset();

 private:
  StoreLogin() = default;

  std::optional<std::string> clientId_;
  int initCount_ = 0;
};

}  // namespace sdk
