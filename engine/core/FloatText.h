#pragma once
#include <string>

namespace engine {

// The default text of a number as the module's .NET runtime writes it (ToString() with no format, the
// invariant culture): at most 7 significant digits for a float and 15 for a double, rounded half away
// from zero from the exact binary value, trailing zeros dropped; fixed notation for decimal exponents
// from -4 up to the digit count minus one, otherwise exponent form with a sign and at least two digits.
// Examples: 59.99999f "59.99999", 16777216f "1.677722E+07", 1e-5f "1E-05", -0f "0", NaN "NaN",
// infinities "Infinity" and "-Infinity". Log concatenation and "{0}" placeholders use it.
std::string FloatText(float value);
std::string DoubleText(double value);

}  // namespace engine
