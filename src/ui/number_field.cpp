#include "ui/number_field.h"

#include <cstdlib>
#include <string>

namespace vq {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

NumberFieldResult ParseNumberField(std::string_view text, double fallback, bool check) {
  NumberFieldResult result;
  result.empty = text.empty();
  result.value = fallback;
  if (text.empty()) return result;
  if (check) {
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      const bool sign = (c == '+' || c == '-') && i == 0;
      if (!(IsDigit(c) || c == '.' || c == ',' || sign)) {
        result.invalid = true;
        return result;
      }
    }
    if (text.size() == 1 && (text[0] == '+' || text[0] == '-')) {
      result.invalid = true;
      return result;
    }
  }
  std::string copy(text);
  for (char& c : copy)
    if (c == ',') c = '.';
  char* end = nullptr;
  const double v = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str()) result.value = v;
  return result;
}

}  // namespace vq
