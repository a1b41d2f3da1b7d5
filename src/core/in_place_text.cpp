#include "core/in_place_text.h"

#include <cstring>

namespace vq {
namespace {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

void UpperCaseCounted(unsigned char* text) {
  if (text == nullptr) return;
  for (int i = 1; i <= text[0]; ++i) {
    text[i] = static_cast<unsigned char>(UpperAscii(static_cast<char>(text[i])));
  }
}

void UpperCaseInPlace(char* text) {
  for (; text != nullptr && *text != '\0'; ++text) *text = UpperAscii(*text);
}

void ReplaceCharCounted(unsigned char* text, char from, char to) {
  if (text == nullptr) return;
  for (int i = text[0]; i >= 1; --i) {
    if (text[i] == static_cast<unsigned char>(from)) text[i] = static_cast<unsigned char>(to);
  }
}

void ReplaceChar(char* text, char from, char to) {
  for (; text != nullptr && *text != '\0'; ++text) {
    if (*text == from) *text = to;
  }
}

void TrimTrailingBlanksCounted(unsigned char* text) {
  if (text == nullptr) return;
  while (text[0] > 0 && text[text[0]] == ' ') --text[0];
}

void TrimTrailingBlanks(char* text) {
  if (text == nullptr) return;
  for (std::size_t length = std::strlen(text); length > 0 && text[length - 1] == ' '; --length) {
    text[length - 1] = '\0';
  }
}

bool ByteToHex(unsigned value, char* destination) {
  if (value > 255) {
    destination[0] = destination[1] = '\0';
    return false;
  }
  constexpr char kDigits[] = "0123456789ABCDEF";
  destination[0] = kDigits[value >> 4];
  destination[1] = kDigits[value & 0xF];
  return true;
}

const unsigned char* FindBytes(const unsigned char* buffer, std::size_t length,
                               const unsigned char* pattern, std::size_t patternLength) {
  if (buffer == nullptr || pattern == nullptr || patternLength == 0 || patternLength > length) {
    return nullptr;
  }
  for (std::size_t at = 0; at + patternLength <= length; ++at) {
    if (std::memcmp(buffer + at, pattern, patternLength) == 0) return buffer + at;
  }
  return nullptr;
}

void ComplementBytes(unsigned char* buffer, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) buffer[i] = static_cast<unsigned char>(~buffer[i]);
}

}  // namespace vq
