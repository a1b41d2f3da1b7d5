/*
 * Compares, lowers, trims and wraps byte strings; the two case functions share LowerAscii, so they
 * agree on what counts as a letter.
 */
#include "core/plain_text.h"

#include <algorithm>

namespace vq {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

std::string LowerCaseAscii(std::string text) {
  for (char& c : text) c = LowerAscii(c);
  return text;
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

std::string BreakLongLines(std::string_view text, std::size_t width) {
  std::string out(text);
  std::size_t lineStart = 0;
  std::size_t lastBlank = std::string::npos;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '\n') {
      lineStart = i + 1;
      lastBlank = std::string::npos;
      continue;
    }
    if (out[i] == ' ') lastBlank = i;
    // With "aaa bbb ccc" and width 5, i = 5 breaks at blank 3 and i = 9 at blank 7. No blank lies
    // between lastBlank and i, so the scan needs no step back.
    if (i - lineStart >= width && lastBlank != std::string::npos && lastBlank > lineStart) {
      out[lastBlank] = '\n';
      lineStart = lastBlank + 1;
      lastBlank = std::string::npos;
    }
  }
  return out;
}

}  // namespace vq
