#pragma once
// Numbers typed into edit fields: digits, "." or "," as the decimal mark, and one leading
// sign.
#include <string_view>

namespace vq {

struct NumberFieldResult {
  double value = 0.0;
  bool invalid = false;  // a character other than digits, marks and a leading sign, or a lone sign
  bool empty = false;
};

// With `check` clear no character is tested. An empty, invalid or unreadable text gives
// `fallback`.
[[nodiscard]] NumberFieldResult ParseNumberField(std::string_view text, double fallback,
                                                 bool check);

}  // namespace vq
