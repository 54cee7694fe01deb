#include "engine/core/FloatText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

constexpr int kFloatDigits = 7;
constexpr int kDoubleDigits = 15;
// Enough significant digits for the exact decimal expansion of any float (at most 112, for subnormal
// ones) and any double (at most 767), so that the rounding below sees the exact value.
constexpr int kFloatExactDigits = 120;
constexpr int kDoubleExactDigits = 770;

struct Digits {
  std::string digits;  // significant digits, no leading zero
  int exponent = 0;    // decimal exponent of the first digit
};

// The first `precision` significant digits of |value| (finite, non-zero), rounded half away from zero.
Digits RoundedDigits(double value, int precision, int exactDigits) {
  char exact[kDoubleExactDigits + 16];
  std::snprintf(exact, sizeof exact, "%.*e", exactDigits - 1, std::fabs(value));
  const char* mark = std::strchr(exact, 'e');
  Digits out;
  out.exponent = std::atoi(mark + 1);
  std::string all;
  for (const char* p = exact; p < mark; ++p)
    if (*p != '.') all += *p;
  out.digits = all.substr(0, precision);
  if (all[precision] >= '5') {
    int i = precision - 1;
    while (i >= 0 && out.digits[i] == '9') out.digits[i--] = '0';
    if (i < 0) {
      out.digits.insert(out.digits.begin(), '1');
      out.digits.pop_back();
      ++out.exponent;
    } else {
      ++out.digits[i];
    }
  }
  while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
  return out;
}

std::string Fixed(const Digits& d) {
  if (d.exponent < 0) return "0." + std::string(-d.exponent - 1, '0') + d.digits;
  const std::size_t whole = static_cast<std::size_t>(d.exponent) + 1;
  if (d.digits.size() <= whole) return d.digits + std::string(whole - d.digits.size(), '0');
  return d.digits.substr(0, whole) + "." + d.digits.substr(whole);
}

std::string Exponential(const Digits& d) {
  std::string text = d.digits.substr(0, 1);
  if (d.digits.size() > 1) text += "." + d.digits.substr(1);
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "E%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
  return text + exponent;
}

std::string RuntimeText(double value, int precision, int exactDigits) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return "0";  // negative zero too
  const Digits d = RoundedDigits(value, precision, exactDigits);
  const std::string sign = value < 0 ? "-" : "";
  return sign + (d.exponent >= -4 && d.exponent < precision ? Fixed(d) : Exponential(d));
}

}  // namespace

std::string FloatText(float value) { return RuntimeText(value, kFloatDigits, kFloatExactDigits); }

std::string DoubleText(double value) { return RuntimeText(value, kDoubleDigits, kDoubleExactDigits); }

}  // namespace engine
