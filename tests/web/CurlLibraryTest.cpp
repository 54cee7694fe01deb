// libcurl loaded on first use: the system's library gives working handles; a missing one, or a library
// that is no libcurl, gives stand-ins that fail the way curl does without resources, with the reason.

#include <gtest/gtest.h>

#include <string>

#include "engine/web/CurlLibrary.h"

namespace {

using engine::CurlLibrary;
using engine::LoadCurlLibrary;

TEST(CurlLibraryTest, TheSystemLibraryGivesWorkingHandles) {
  const CurlLibrary& curl = engine::Curl();
  // Ends the test here if the library did not load, since the calls below would reach functions
  // that only fail.
  ASSERT_EQ(curl.loadError, "");
  EXPECT_EQ(CurlLibrary::Why(curl), "");
  CURL* easy = curl.easy_init();
  ASSERT_NE(easy, nullptr);
  // Only stores the option; no transfer is started, so nothing has to listen at that address.
  EXPECT_EQ(curl.easy_setopt(easy, CURLOPT_URL, "http://127.0.0.1:1/"), CURLE_OK);
  curl.easy_cleanup(easy);
  CURLM* multi = curl.multi_init();
  ASSERT_NE(multi, nullptr);
  EXPECT_EQ(curl.multi_cleanup(multi), CURLM_OK);
  EXPECT_STREQ(curl.easy_strerror(CURLE_OK), "No error");
}

TEST(CurlLibraryTest, WithoutTheLibraryEveryEntryPointFailsAndTheReasonIsKept) {
  // The two files fail at different stages: the first cannot be opened, while the maths library
  // opens but has no curl functions.
  const struct {
    const char* file;
    const char* reason;
  } cases[] = {{"libvesper-no-such-curl.so.4", "cannot load libvesper-no-such-curl.so.4"},
               {"libm.so.6", "libm.so.6 lacks an entry point"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const CurlLibrary curl = LoadCurlLibrary(c.file);
    EXPECT_NE(curl.loadError.find(c.reason), std::string::npos) << curl.loadError;
    // The leading ": " lets a caller append the reason to its own message; for a loaded library
    // Why is empty.
    EXPECT_EQ(CurlLibrary::Why(curl), ": " + curl.loadError);
    EXPECT_EQ(curl.easy_init(), nullptr);
    EXPECT_EQ(curl.multi_init(), nullptr);
    EXPECT_EQ(curl.easy_setopt(nullptr, CURLOPT_URL, "http://127.0.0.1/"), CURLE_FAILED_INIT);
    EXPECT_EQ(curl.slist_append(nullptr, "Range: bytes=0-"), nullptr);
    // Start above zero, so the zeros expected below must have been written by the called
    // functions.
    int running = 5, remaining = 5;
    EXPECT_NE(curl.multi_perform(nullptr, &running), CURLM_OK);
    EXPECT_EQ(running, 0) << "a caller looping until nothing runs must stop";
    EXPECT_EQ(curl.multi_info_read(nullptr, &remaining), nullptr);
    EXPECT_EQ(remaining, 0);
    // Both cleanups must accept null, since that is what the failed creation calls returned.
    curl.easy_cleanup(nullptr);
    curl.slist_free_all(nullptr);
  }
}

}  // namespace
