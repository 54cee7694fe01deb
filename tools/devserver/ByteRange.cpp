/*
 * Turns a Range header and a body size into the answer to send. Parse trims blanks, checks the
 * unit, splits at the first dash and reads each side as a number. Syntax it cannot use gives a
 * default ByteRange, so the whole body is sent, while a well-formed range with no byte inside the
 * body is unsatisfiable.
 */
#include "tools/devserver/ByteRange.h"

#include <charconv>
#include <optional>

namespace devserver {

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The whole text must be digits that fit 64 bits: "12x", "+5" and an overflowing number all give
// nullopt.
std::optional<std::uint64_t> ParseNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool StartsWithUnit(std::string_view text) {
  constexpr std::string_view unit = "bytes=";
  if (text.size() < unit.size()) return false;
  for (size_t i = 0; i < unit.size(); ++i) {
    const char c = text[i];
    if ((c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c) != unit[i]) return false;
  }
  return true;
}

}  // namespace

ByteRange ByteRange::Parse(std::string_view header, std::uint64_t size) {
  header = Trim(header);
  if (!StartsWithUnit(header)) return {};
  const std::string_view spec = Trim(header.substr(6));
  if (spec.find(',') != std::string_view::npos) return {};
  const auto dash = spec.find('-');
  if (dash == std::string_view::npos) return {};
  const auto firstText = Trim(spec.substr(0, dash));
  const auto lastText = Trim(spec.substr(dash + 1));

  if (firstText.empty()) {  // suffix: the last N bytes
    const auto count = ParseNumber(lastText);
    if (!count) return {};
    if (*count == 0 || size == 0) return {Kind::Unsatisfiable};
    // With a size of 1000, a count of 200 gives 800..999 and a count of 5000 gives 0..999.
    const std::uint64_t length = *count < size ? *count : size;
    return {Kind::Partial, size - length, size - 1};
  }
  const auto first = ParseNumber(firstText);
  if (!first) return {};
  // Keeps size - 1 from wrapping on an empty body, which the check of first against size then
  // rejects.
  std::uint64_t last = size == 0 ? 0 : size - 1;
  if (!lastText.empty()) {
    const auto parsedLast = ParseNumber(lastText);
    if (!parsedLast || *parsedLast < *first) return {};
    if (*parsedLast < last) last = *parsedLast;
  }
  if (*first >= size) return {Kind::Unsatisfiable};
  return {Kind::Partial, *first, last};
}

}  // namespace devserver
