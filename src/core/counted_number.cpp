#include "core/counted_number.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/counted_string.h"

namespace vq {
namespace {

constexpr int kMaxDecimals = 9;  // the fraction is held in 32 bits

double PowerOfTen(int exponent) {
  double p = 1.0;
  for (int i = 0; i < exponent; ++i) {
    p *= 10.0;
  }
  return p;
}

// Reads at most nine characters of `digits` as a decimal integer; 0 when none convert.
std::int32_t ReadNineDigits(const std::string& digits) {
  unsigned char counted[256];
  CountedFromC(counted, digits.substr(0, 9).c_str());
  std::int32_t value = 0;
  (void)CountedToNumber(counted, &value);
  return value;
}

}  // namespace

void FixedToCounted(unsigned char* dest, double value, std::int16_t decimals) {
  const int d = std::clamp<int>(decimals, 0, kMaxDecimals);
  const double scale = PowerOfTen(d);
  const bool negative = value < 0.0;
  if (negative) {
    value = -value;
  }
  // Round once, in units of the last decimal, then split: splitting the rounded value as a
  // double first (2.3 is 2.2999...) would drop a digit.
  const double units = std::floor(value * scale + 0.5);
  double whole = std::floor(units / scale);
  double fraction = units - whole * scale;
  if (fraction >= scale) {
    whole += 1.0;
    fraction -= scale;
  }
  if (!(fraction >= 0.0 && fraction < scale)) {
    fraction = 0.0;  // infinity or NaN, whose integer part printf spells out
  }

  char text[400];
  std::snprintf(text, sizeof text, "%s%.0f", negative ? "-" : "", whole);
  if (d > 0) {
    const std::size_t used = std::strlen(text);
    std::snprintf(text + used, sizeof text - used, ".%0*lld", d, static_cast<long long>(fraction));
  }
  CountedFromC(dest, text);
}

double CountedToDouble(unsigned char* text) {
  std::string s(reinterpret_cast<const char*>(text) + 1, text[0]);
  std::replace(s.begin(), s.end(), ',', '.');
  double sign = 1.0;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    sign = s[0] == '-' ? -1.0 : 1.0;
    s.erase(0, 1);
  }
  // The caller's buffer holds the cleaned text as a C string from here on.
  std::memcpy(text, s.c_str(), s.size() + 1);

  if (s.empty() ||
      !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '.' || s[0] == '-')) {
    return 0.0;
  }
  const std::size_t point = s.find('.');
  const std::string wholeDigits = s.substr(0, point);
  const double whole = wholeDigits.empty() ? 0.0 : ReadNineDigits(wholeDigits);
  if (point == std::string::npos || point + 1 >= s.size()) {
    return sign * whole;
  }
  const std::string fractionDigits = s.substr(point + 1, 9);
  const std::int32_t fraction = ReadNineDigits(fractionDigits);
  const int leadingZeros =
      static_cast<int>(std::find_if(fractionDigits.begin(), fractionDigits.end(),
                                    [](char ch) { return ch != '0'; }) -
                       fractionDigits.begin());
  unsigned char written[256];
  NumberToCounted(fraction, written);
  return sign * (whole + fraction / PowerOfTen(leadingZeros + written[0]));
}

}  // namespace vq
