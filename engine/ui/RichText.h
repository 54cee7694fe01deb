#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

// A stretch of rich text drawn with one colour and size; `link` indexes the link it belongs to, -1 none.
struct RichTextRun {
  std::string text;
  Color color;
  float size = 0;
  int link = -1;
  friend bool operator==(const RichTextRun&, const RichTextRun&) = default;
};

// A clickable stretch of rich text: the id written in its tag and the text it shows.
struct RichTextLink {
  std::string linkId;
  std::string linkText;
  friend bool operator==(const RichTextLink&, const RichTextLink&) = default;
};

// Splits rich-text markup into runs: <color=#RRGGBB[AA]> or <color=name>, <size=N> and their closing
// tags change colour and size; <b> and <i> are accepted and drawn plain; <link=ID>...</link> and
// <a href=ID>...</a> (ID optionally in double quotes) mark a link, whose id and text are appended to
// `links` when given (links do not nest: a second opening tag ends the first); anything else, a tag
// that is not one of these included, is text.
std::vector<RichTextRun> ParseRichText(std::string_view markup, Color baseColor, float baseSize,
                                       std::vector<RichTextLink>* links = nullptr);

}  // namespace engine
