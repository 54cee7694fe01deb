/*
 * Parses short markup strings and compares the resulting runs with a table of expected text,
 * colour and size. Unstyled text takes the default colour and size handed to the parser, here
 * white and 20.
 */
#include <gtest/gtest.h>

#include "engine/ui/RichText.h"

using engine::Color;
using engine::ParseRichText;
using engine::RichTextRun;

namespace {

TEST(RichTextTest, MarkupSplitsIntoColouredAndSizedRuns) {
  const Color white{1, 1, 1, 1};
  // The green part 0xCC is 204, and 204 / 255 = 0.8.
  const Color yellow{1, 0.8f, 0, 1};
  struct Case {
    const char* markup;
    // Neighbouring text of equal style is expected as one run, as in the bold and italic case.
    std::vector<RichTextRun> runs;
  } cases[] = {
      {"plain", {{"plain", white, 20}}},
      {"", {}},
      {"a<color=#ffcc00>b</color>c", {{"a", white, 20}, {"b", yellow, 20}, {"c", white, 20}}},
      {"<color=#ffcc0080>x", {{"x", {1, 0.8f, 0, 128 / 255.0f}, 20}}},
      {"<size=30>big</size>small", {{"big", white, 30}, {"small", white, 20}}},
      {"<b>bold</b> <i>it</i>", {{"bold it", white, 20}}},
      {"<color=red>r</color>", {{"r", {1, 0, 0, 1}, 20}}},
      // Not markup: shown as written.
      {"a < b > c", {{"a < b > c", white, 20}}},
      {"<color=#zz>x", {{"<color=#zz>x", white, 20}}},
      {"<unknown>x", {{"<unknown>x", white, 20}}},
      {"x<color=red", {{"x<color=red", white, 20}}},
      {"</color>x", {{"x", white, 20}}},  // a stray closing tag changes nothing
  };
  for (const auto& c : cases) {
    auto runs = ParseRichText(c.markup, white, 20);
    // Must stop on a mismatch, because the loop indexes both lists by the same i.
    ASSERT_EQ(runs.size(), c.runs.size()) << c.markup;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].text) << c.markup;
      // Colours come from bytes divided by 255, so they are compared with a small tolerance.
      EXPECT_NEAR(runs[i].color.r, c.runs[i].color.r, 1e-3) << c.markup;
      EXPECT_NEAR(runs[i].color.g, c.runs[i].color.g, 1e-3) << c.markup;
      EXPECT_NEAR(runs[i].color.a, c.runs[i].color.a, 1e-3) << c.markup;
      EXPECT_EQ(runs[i].size, c.runs[i].size) << c.markup;
    }
  }
}

}  // namespace
