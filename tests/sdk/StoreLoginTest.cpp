/*
 * Checks which client ids the store login accepts, and that Init refuses an empty id without
 * becoming initialised.
 */
#include <gtest/gtest.h>

#include "sdk/StoreLogin.h"

namespace {

TEST(StoreLogin, AcceptsOnlyEighteenLettersAndDigitsAsClientId) {
  struct Case {
    std::string id;
    bool valid;
  };
  // The refused ids sit just off the rule: 17 characters, 19 characters, and 18 with a hyphen.
  const Case cases[] = {{"abcdefghij12345678", true},   {"ABCDEFGHIJ12345678", true},  {"abcdefghij1234567", false},
                        {"abcdefghij123456789", false}, {"abcdefghij1234567-", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(sdk::StoreLogin::IsValidClientId(c.id), c.valid) << c.id;

  sdk::StoreLogin& login = sdk::StoreLogin::Shared();
  login.Reset();
  EXPECT_FALSE(login.Init(""));
  EXPECT_FALSE(login.initialised());
  EXPECT_TRUE(login.Init("abcdefghij12345678"));
  EXPECT_EQ(login.clientId(), "abcdefghij12345678");
  login.Reset();
}

}  // namespace
