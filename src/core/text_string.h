#pragma once
// A string class over ByteBuffer. The characters are followed by a NUL, and the text's
// length is always that of its C string (appends may leave further NULs behind it). A
// string that holds nothing is "unset": length -1, no text, unequal to everything. Left,
// Right and Mid put their result in a scratch buffer that stays valid until the next
// extraction or the string's end.
#include <cstdint>
#include <memory>

#include "core/byte_buffer.h"

namespace vq {

class TextString {
 public:
  TextString() noexcept = default;
  explicit TextString(const char* text);  // null gives an unset string
  TextString(const TextString& other);
  TextString& operator=(const TextString& other);
  TextString(TextString&& other) noexcept = default;
  TextString& operator=(TextString&& other) noexcept = default;
  ~TextString() = default;

  // Frees text and scratch; the string becomes unset.
  void Free() noexcept;
  // A copy of `text` and its NUL; null leaves the string unchanged.
  void Assign(const char* text);
  // A copy of the other's text, or unset when the other is.
  void AssignString(const TextString& other);
  void Append(const char* text);
  void AppendChar(char c);
  // Replaces the character at `index` inside the text, appends beyond it, ignores negatives.
  void SetCharAt(std::int32_t index, char c);
  void SetNumber(std::int32_t value);
  // printf-style; the result is cut to 511 characters.
  void Format(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  // Extends the buffer by n bytes and returns the data for filling.
  [[nodiscard]] char* Resize(std::uint32_t n);

  [[nodiscard]] std::int32_t Length() const;
  [[nodiscard]] const char* CStr() const;
  // The character at i; 0 outside the text.
  [[nodiscard]] char At(std::int32_t i) const;
  // a-z to A-Z in place; the length, 0 when unset.
  std::int32_t ToUpper();
  [[nodiscard]] bool Equals(const char* text) const;
  [[nodiscard]] bool EqualsString(const TextString& other) const;
  [[nodiscard]] bool NotEquals(const TextString& other) const { return !EqualsString(other); }
  [[nodiscard]] std::int32_t FindChar(char c, std::int32_t start) const;
  [[nodiscard]] std::int32_t FindLast(char c) const;
  // The first, last or middle (from..to inclusive) characters, in the scratch buffer; null
  // when unset.
  [[nodiscard]] const char* Left(std::int32_t n);
  [[nodiscard]] const char* Right(std::int32_t n);
  [[nodiscard]] const char* Mid(std::int32_t from, std::int32_t to);
  // Digits with at most one sign and one decimal point, both accepted anywhere ("12-3" is
  // -123); any other character ends the number. Unset or empty gives 0.
  [[nodiscard]] double ToNumber() const;
  [[nodiscard]] std::int64_t ToInteger() const;
  // Splits a Windows path at its last backslash and last dot ("C:\Pics\img.tif" gives
  // "C:\Pics\", "img" and ".tif"); outputs may be null.
  void SplitPath(TextString* folder, TextString* name, TextString* extension) const;

 private:
  const char* SetScratch(const char* begin, std::int32_t length);

  ByteBuffer text_;
  std::unique_ptr<char[]> scratch_;
};

}  // namespace vq
