/*
 * Checks how WebForm turns fields into a request body: the encoding of single components, then the
 * joining of whole fields with "=" and "&".
 */
#include <gtest/gtest.h>

#include "engine/web/WebForm.h"

namespace engine {
namespace {

TEST(WebFormTest, EncodesComponentsLikeABrowserForm) {
  struct Case {
    const char* text;
    const char* encoded;
  };
  // Encoding goes byte by byte, so a character of three UTF-8 bytes becomes nine characters.
  const Case cases[] = {
      {"Official", "Official"},
      {"1.0.3-beta_2*", "1.0.3-beta_2*"},
      {"a b", "a+b"},
      {"a+b&c=d", "a%2Bb%26c%3Dd"},
      {"~/%?#", "%7E%2F%25%3F%23"},
      {"\xE4\xB8\xAD\xE6\x96\x87", "%E4%B8%AD%E6%96%87"},  // 中文
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WebForm::EncodeComponent(c.text), c.encoded) << c.text;
}

TEST(WebFormTest, KeepsFieldsInInsertionOrderIncludingRepeatedNames) {
  WebForm form;
  EXPECT_EQ(form.Encode(), "");
  form.AddField("channel", "TapTap");
  form.AddField("app_version", "1.0.0");
  // Repeats the first name; a container keyed by name would lose one of the values.
  form.AddField("channel", "a b");
  EXPECT_EQ(form.Encode(), "channel=TapTap&app_version=1.0.0&channel=a+b");
  ASSERT_EQ(form.Fields().size(), 3u);
  EXPECT_EQ(form.Fields()[1].first, "app_version");
}

}  // namespace
}  // namespace engine
