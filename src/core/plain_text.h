#pragma once
// Small queries on plain texts (file names, record names, keys of the system's own files).
// Case means the ASCII letters only; every other byte compares and stays as it is.
#include <string>
#include <string_view>

namespace vq {

[[nodiscard]] constexpr char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
[[nodiscard]] bool EqualIgnoringCase(std::string_view a, std::string_view b);
[[nodiscard]] std::string LowerCaseAscii(std::string text);
// The text without its trailing blanks (0x20).
[[nodiscard]] std::string_view WithoutTrailingBlanks(std::string_view text);
// The text with every line longer than `width` characters broken at its last blank within
// the width (a word longer than the width stays whole); the breaks it has are kept.
[[nodiscard]] std::string BreakLongLines(std::string_view text, std::size_t width);

}  // namespace vq
