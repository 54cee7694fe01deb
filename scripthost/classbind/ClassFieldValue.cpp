/*
 * Turns authored text into the number or flag a module member takes. ParseNumberField strips white
 * space and one plus sign, then picks a range check by the member's kind. A refusal comes back as
 * an empty optional, so bad text is never turned into zero or clipped to the nearest limit.
 * Integers are widened to 64 bits, floats are carried as doubles and decimals as text.
 */
#include "scripthost/classbind/ClassFieldValue.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace scripthost {
namespace {

using Kind = MemberType::Kind;

std::string_view Trim(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// from_chars takes no leading '+'.
std::string_view WithoutPlus(std::string_view s) {
  // "+5" becomes "5", but "+-5" keeps its plus so that the later parse refuses it instead of
  // reading -5.
  if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
  return s;
}

template <class T>
std::optional<T> Parse(std::string_view text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be consumed: "12abc" yields 12 but stops early, so it is refused.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<BoundValue> SignedInRange(std::string_view text, std::int64_t min, std::int64_t max) {
  auto v = Parse<std::int64_t>(text);
  // "200" for an SByte parses well but exceeds 127, so it yields nothing.
  if (!v || *v < min || *v > max) return std::nullopt;
  return BoundValue(*v);
}

std::optional<BoundValue> UnsignedInRange(std::string_view text, std::uint64_t max) {
  // from_chars takes no minus sign for unsigned types, so such text goes through the signed parse,
  // where "-5" is refused.
  if (!text.empty() && text.front() == '-') {
    // "-0" is zero for the unsigned parses too.
    auto v = Parse<std::int64_t>(text);
    if (!v || *v != 0) return std::nullopt;
    return BoundValue(std::uint64_t{0});
  }
  auto v = Parse<std::uint64_t>(text);
  if (!v || *v > max) return std::nullopt;
  return BoundValue(*v);
}

std::optional<BoundValue> Floating(std::string_view text, double max) {
  if (text.empty() || text.front() == 'i' || text.front() == 'I' || text.front() == 'n' || text.front() == 'N')
    return std::nullopt;  // no infinities or NaN spelled out
  auto v = Parse<double>(text);
  // isfinite catches "-inf", whose leading minus gets past the test above. "1e39" is a valid
  // double but exceeds the float maximum.
  if (!v || !std::isfinite(*v) || std::fabs(*v) > max) return std::nullopt;
  return BoundValue(*v);
}

// A decimal keeps its text (the runtime's own decimal parse reads it); here it is only checked to be
// a plain number of at most 29 significant digits without an exponent.
std::optional<BoundValue> DecimalText(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
  int count = 0;
  bool point = false;
  for (char c : digits) {
    // Only the first point is taken; a second one falls through to the refusal.
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      ++count;
    } else {
      return std::nullopt;
    }
  }
  // "5." and ".5" pass with one digit each, while "." and "-" have none.
  if (count == 0 || count > 29) return std::nullopt;
  return BoundValue(std::string(text));
}

}  // namespace

std::optional<BoundValue> ParseNumberField(std::string_view text, MemberType::Kind kind) {
  const std::string_view t = WithoutPlus(Trim(text));
  switch (kind) {
    case Kind::SByte:
      return SignedInRange(t, -128, 127);
    case Kind::Byte:
      return UnsignedInRange(t, 255);
    case Kind::Short:
      return SignedInRange(t, -32768, 32767);
    case Kind::UShort:
      return UnsignedInRange(t, 65535);
    case Kind::Int:
      return SignedInRange(t, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    case Kind::UInt:
      return UnsignedInRange(t, std::numeric_limits<std::uint32_t>::max());
    case Kind::Long:
      return SignedInRange(t, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
    case Kind::ULong:
      return UnsignedInRange(t, std::numeric_limits<std::uint64_t>::max());
    case Kind::Float:
      return Floating(t, std::numeric_limits<float>::max());
    case Kind::Double:
      return Floating(t, std::numeric_limits<double>::max());
    case Kind::Decimal:
      return DecimalText(t);
    default:
      return std::nullopt;
  }
}

bool ParseBoolField(std::string_view text) {
  // Nothing is trimmed here: " true" has five characters and gives false.
  if (text.size() != 4) return false;
  const char* word = "true";
  // Setting bit 0x20 turns 'T' (0x54) into 't' (0x74); only the two cases of a letter match it.
  for (int i = 0; i < 4; ++i)
    if ((text[i] | 0x20) != word[i]) return false;
  return true;
}

}  // namespace scripthost
