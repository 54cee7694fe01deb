/*
 * Checks the text that FloatText and DoubleText give for numbers against the text the Mono runtime
 * gives, character for character. Two tables hold fixed pairs of value and text. A further test
 * writes a long list of bit patterns to a file, feeds it to a probe program run by Mono, and
 * compares the answers with the engine's own text. Patterns travel as hex digits, so no decimal
 * rounding happens on the way, and answers are matched to patterns by position.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/FloatText.h"

namespace {

struct FloatCase {
  float value;
  const char* text;
};

// Taken from the runtime (mono 6.8, float.ToString()).
const FloatCase kFloatCases[] = {
    {59.99999f, "59.99999"},
    {16777216.0f, "1.677722E+07"},
    {1e-5f, "1E-05"},
    {0.0f, "0"},
    {-0.0f, "0"},
    {1.0f, "1"},
    {-1.0f, "-1"},
    {0.1f, "0.1"},
    {60.0f, "60"},
    {100.0f, "100"},
    {0.5f, "0.5"},
    {0.3333333f, "0.3333333"},
    {1e7f, "1E+07"},
    {9999999.0f, "9999999"},
    {1234567.0f, "1234567"},
    {12345678.0f, "1.234568E+07"},
    {123456.7f, "123456.7"},
    {1e6f, "1000000"},
    {0.0001f, "0.0001"},
    {0.00001234567f, "1.234567E-05"},
    {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
    {std::numeric_limits<float>::max(), "3.402823E+38"},
    {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    {std::numeric_limits<float>::infinity(), "Infinity"},
    {-std::numeric_limits<float>::infinity(), "-Infinity"},
    // Exact ties round away from zero, not to even.
    {12345665.0f, "1.234567E+07"},
    {1234566.5f, "1234567"},
    {-1234566.5f, "-1234567"},
    {0.99999994f, "0.9999999"},
    // Rounding up carries into a new leading digit and exponent.
    {std::bit_cast<float>(0x0A4FB11Eu), "1E-32"},
};

// The table pins where exponent form starts: 1000000 and 0.0001 stay plain, while 1E+07 and 1E-05
// do not.
TEST(FloatText, WritesFloatsAsTheRuntimeDoes) {
  for (const FloatCase& c : kFloatCases) EXPECT_EQ(engine::FloatText(c.value), c.text) << c.text;
}

TEST(FloatText, WritesDoublesWithFifteenDigits) {
  // The last row widens a float first: 59.99999f reads 59.99999 as a float, but with fifteen
  // digits the value it really stores shows, 59.9999885559082.
  const std::pair<double, const char*> cases[] = {
      {0.1, "0.1"},
      {1.0 / 3, "0.333333333333333"},
      {1e15, "1E+15"},
      {123456789012345678.0, "1.23456789012346E+17"},
      {1e-5, "1E-05"},
      {-0.0, "0"},
      {5e-324, "4.94065645841247E-324"},
      {1.7976931348623157e308, "1.79769313486232E+308"},
      {static_cast<double>(59.99999f), "59.9999885559082"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(engine::DoubleText(value), text) << text;
}

// Bit patterns to compare with the runtime: random ones, and floats around decimal ties (eight
// significant digits ending in 5), where a rounding rule that differs from the runtime's shows.
std::vector<std::string> ProbePatterns() {
  // The fixed seed gives the same patterns on each run, so a mismatch can be reproduced.
  std::mt19937_64 random(14);
  std::vector<std::string> lines;
  char hex[20];
  for (int i = 0; i < 20000; ++i) {
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(random() & 0xFFFFFFFFu));
    lines.push_back(hex);
  }
  std::uniform_int_distribution<long> tie(1000000, 9999999);
  std::uniform_int_distribution<int> exponent(-44, 38);
  for (int i = 0; i < 4000; ++i) {
    // The power puts the point after the first of the eight digits: 1234566 with exponent 7 gives
    // 12345665 * 10^0, halfway between two seven-digit results.
    const float near = static_cast<float>((tie(random) * 10 + 5) * std::pow(10.0, exponent(random) - 7));
    // With exponent 38 the product can pass the largest float, about 3.4E+38, and become infinite.
    if (!std::isfinite(near)) continue;
    for (int step = -2; step <= 2; ++step) {
      // Adding to the bits of a float steps to its neighbours, so values on both sides of the tie
      // are tried.
      std::snprintf(hex, sizeof hex, "%08X", std::bit_cast<std::uint32_t>(near) + step);
      lines.push_back(hex);
    }
  }
  for (int i = 0; i < 5000; ++i) {
    std::snprintf(hex, sizeof hex, "%016llX", static_cast<unsigned long long>(random()));
    lines.push_back(hex);
  }
  return lines;
}

std::string OurText(const std::string& pattern) {
  const unsigned long long bits = std::stoull(pattern, nullptr, 16);
  // The pattern's length carries its type: sixteen hex digits are a double, eight a float.
  if (pattern.size() == 16) return engine::DoubleText(std::bit_cast<double>(static_cast<std::uint64_t>(bits)));
  return engine::FloatText(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
}

TEST(FloatText, AgreesWithTheRuntimeOnManyNumbers) {
  const std::filesystem::path dir = std::filesystem::path(VESPER_BUILD_DIR) / "tests" / "float-text-probe";
  std::filesystem::create_directories(dir);
  const std::vector<std::string> patterns = ProbePatterns();
  {
    // The inner block closes the stream, which flushes it, before the command below reads the
    // file.
    std::ofstream in(dir / "in.txt");
    for (const std::string& p : patterns) in << p << '\n';
  }
  const std::string command = std::string(VESPER_MONO) + " " + VESPER_NUMBER_TEXT_PROBE + " < " +
                              (dir / "in.txt").string() + " > " + (dir / "out.txt").string();
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream out(dir / "out.txt");
  std::string runtimeText;
  int mismatches = 0;
  for (const std::string& pattern : patterns) {
    ASSERT_TRUE(std::getline(out, runtimeText)) << "the probe stopped before " << pattern;
    // Each mismatch is counted, but only the first ten are printed in full.
    if (OurText(pattern) != runtimeText && ++mismatches <= 10)
      ADD_FAILURE() << pattern << ": runtime \"" << runtimeText << "\", ours \"" << OurText(pattern) << "\"";
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
