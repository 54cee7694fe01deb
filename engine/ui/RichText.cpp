/*
 * Turns markup into styled runs in one pass from left to right. Text gathers in a buffer; at a '<'
 * with a later '>' the buffer is flushed in the style current so far, and only then is the tag
 * applied. Colours and sizes nest on stacks whose bottom entries are the caller's base style,
 * while the open link is a single index. A rejected tag stays in the text as written.
 */
#include "engine/ui/RichText.h"

#include <charconv>
#include <optional>

namespace engine {
namespace {

std::optional<Color> ParseHexColor(std::string_view hex) {
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  // Alpha stays 1 when only six digits are given.
  float channels[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < hex.size() / 2; ++i) {
    unsigned value = 0;
    auto [end, ec] = std::from_chars(hex.data() + i * 2, hex.data() + i * 2 + 2, value, 16);
    // from_chars stops at the first character that is no hex digit, so the end check is what
    // rejects a pair such as "1g". "ff8000" gives 1, 128/255 (about 0.5) and 0.
    if (ec != std::errc() || end != hex.data() + i * 2 + 2) return std::nullopt;
    channels[i] = static_cast<float>(value) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::optional<Color> ParseColor(std::string_view value) {
  if (value.starts_with('#')) return ParseHexColor(value.substr(1));
  struct Named {
    std::string_view name;
    Color color;
  };
  static constexpr Named names[] = {
      {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},      {"red", {1, 0, 0, 1}},
      {"green", {0, 0.5f, 0, 1}},      {"blue", {0, 0, 1, 1}},       {"yellow", {1, 0.92f, 0.016f, 1}},
      {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},    {"grey", {0.5f, 0.5f, 0.5f, 1}},
      {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.65f, 0, 1}},
  };
  // The match is exact and case-sensitive: "Red" is refused, and its tag then shows as text.
  for (const auto& n : names)
    if (n.name == value) return n.color;
  return std::nullopt;
}

std::optional<float> ParseSize(std::string_view value) {
  float size = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
  // The number must fill the whole value, so "12px" is refused, as are zero and negative sizes.
  if (ec != std::errc() || end != value.data() + value.size() || size <= 0) return std::nullopt;
  return size;
}

// Neither stack may become empty, since flushing reads back(): ParseRichText seeds both and the
// closing tags leave the last entry. openLink indexes `links`, or is -1 outside a link.
struct State {
  std::vector<Color> colors;
  std::vector<float> sizes;
  std::vector<RichTextLink> links;
  int openLink = -1;
};

std::string_view Unquote(std::string_view id) {
  if (id.size() >= 2 && id.front() == '"' && id.back() == '"') return id.substr(1, id.size() - 2);
  return id;
}

void OpenLink(std::string_view id, State& state) {
  // The text starts empty and is filled as runs are flushed.
  state.links.push_back({std::string(Unquote(id)), {}});
  state.openLink = static_cast<int>(state.links.size()) - 1;
}

// Applies `tag` (without the angle brackets) to the state; false when it is no markup we know.
bool ApplyTag(std::string_view tag, State& state) {
  if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i") return true;
  if (tag == "/color") {
    // A surplus closing tag is swallowed but cannot remove the base colour.
    if (state.colors.size() > 1) state.colors.pop_back();
    return true;
  }
  if (tag == "/size") {
    if (state.sizes.size() > 1) state.sizes.pop_back();
    return true;
  }
  if (tag == "/link" || tag == "/a") {
    state.openLink = -1;
    return true;
  }
  if (tag.starts_with("link=")) {
    OpenLink(tag.substr(5), state);
    return true;
  }
  if (tag.starts_with("a href=")) {
    OpenLink(tag.substr(7), state);
    return true;
  }
  if (tag.starts_with("color=")) {
    auto color = ParseColor(tag.substr(6));
    if (!color) return false;
    state.colors.push_back(*color);
    return true;
  }
  if (tag.starts_with("size=")) {
    auto size = ParseSize(tag.substr(5));
    if (!size) return false;
    state.sizes.push_back(*size);
    return true;
  }
  return false;
}

}  // namespace

std::vector<RichTextRun> ParseRichText(std::string_view markup, Color baseColor, float baseSize,
                                       std::vector<RichTextLink>* links) {
  State state{{baseColor}, {baseSize}};
  std::vector<RichTextRun> runs;
  std::string pending;
  auto flush = [&] {
    if (pending.empty()) return;
    RichTextRun run{std::move(pending), state.colors.back(), state.sizes.back(), state.openLink};
    pending.clear();
    // Must come before the run is moved into the list below.
    if (run.link >= 0) state.links[run.link].linkText += run.text;
    // Flushing at every tag splits text whose style did not change; merging joins it again, so an
    // accepted bold tag between "a" and "b" still yields one run "ab".
    if (!runs.empty() && runs.back().color == run.color && runs.back().size == run.size && runs.back().link == run.link)
      runs.back().text += run.text;
    else
      runs.push_back(std::move(run));
  };
  size_t i = 0;
  while (i < markup.size()) {
    if (markup[i] == '<') {
      size_t close = markup.find('>', i + 1);
      if (close != std::string_view::npos) {
        std::string_view tag = markup.substr(i + 1, close - i - 1);
        flush();  // the text so far keeps the colour and size it was written in
        if (ApplyTag(tag, state)) {
          i = close + 1;
          continue;
        }
      }
    }
    // After a rejected tag only its '<' is taken as text, so a valid tag starting later inside it
    // is still found.
    pending += markup[i++];
  }
  flush();
  // Done after the last flush, when the link texts are complete; it replaces what the caller's
  // vector held.
  if (links) *links = std::move(state.links);
  return runs;
}

}  // namespace engine
