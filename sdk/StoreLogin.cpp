/*
 * Keeps the client id for the store login, storing and counting only ids that pass the check.
 */
#include "sdk/StoreLogin.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace sdk {

StoreLogin& StoreLogin::Shared() {
  static StoreLogin login;
  return login;
}

bool StoreLogin::IsValidClientId(std::string_view clientId) {
  // isalnum is undefined for negative values, so characters are taken as unsigned char.
  return clientId.size() == 18 &&
         std::all_of(clientId.begin(), clientId.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

bool StoreLogin::Init(std::string clientId) {
  if (!IsValidClientId(clientId)) return false;
  clientId_ = std::move(clientId);
  ++initCount_;
  return true;
}

void StoreLogin::Reset() {
  clientId_.reset();
  initCount_ = 0;
}

}  // namespace sdk
