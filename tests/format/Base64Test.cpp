#include <gtest/gtest.h>

#include "versioning/format/Base64.h"

using namespace versioning;

TEST(Base64, EncodesAndDecodesStandardVectors) {
  const std::pair<std::string, std::string> vectors[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"},
                                                         {std::string("\xff\xfe\x00", 3), "//4A"}};
  for (const auto& [plain, encoded] : vectors) {
    std::vector<std::uint8_t> bytes(plain.begin(), plain.end());
    EXPECT_EQ(EncodeBase64(bytes), encoded);
    auto decoded = DecodeBase64(encoded + "\n");
    ASSERT_TRUE(decoded) << encoded;
    EXPECT_EQ(*decoded, bytes);
  }
}

TEST(Base64, AcceptsSurroundingWhiteSpaceOnly) {
  for (const char* text : {"Zm9v", " \tZm9v\r\n", "\nZg==\n"}) EXPECT_TRUE(DecodeBase64(text)) << text;
}

// Includes forms a bare block decoder accepts: '=' inside the text, trailing non-alphabet bytes.
TEST(Base64, RejectsMalformedText) {
  for (const char* bad : {"Zg=", "Zg==Zg==", "Z===", "Zm9*", "Zm 9v", "Zg=A", "=Zm9", "Zm9v-", "Zm9v\v", "Zm9v\x01"})
    EXPECT_FALSE(DecodeBase64(bad)) << bad;
  EXPECT_FALSE(DecodeBase64(std::string_view("Zm9v\0AAA", 8)));
}
