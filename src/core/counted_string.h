#pragma once
// Length-prefixed strings: byte 0 holds the length (0..255), the characters follow with
// no terminator. One 256-byte buffer serves both this form and a C string, so several
// operations convert a buffer in place.
#include <cstdint>

namespace vq {

inline constexpr int kCountedStringCapacity = 255;
using CountedString = unsigned char[256];

// Converts a C string held in `buffer` to counted form in place; texts longer than 255
// characters are cut to 255.
unsigned char* ToCountedString(void* buffer);
// Converts a counted string held in `buffer` to a NUL-terminated C string in place;
// an embedded NUL ends the text.
char* ToCString(void* buffer);

unsigned char* CopyCountedString(unsigned char* dest, const unsigned char* source);
// Builds a counted string from a C string; more than 255 characters are cut.
unsigned char* CountedFromC(unsigned char* dest, const char* source);
// Appends; a sum beyond 255 characters is cut at 255.
unsigned char* AppendCounted(unsigned char* dest, const unsigned char* source);
unsigned char* AppendCToCounted(unsigned char* dest, const char* source);

// -1, 0 or 1, comparing as unsigned bytes up to the first NUL (case-sensitive).
[[nodiscard]] int CompareCounted(const unsigned char* a, const unsigned char* b);

unsigned char* NumberToCounted(std::int32_t value, unsigned char* dest);
// Scans a decimal number; returns the count of converted fields (1 on success, 0 or -1
// otherwise) and leaves `value` unchanged on failure.
[[nodiscard]] int CountedToNumber(const unsigned char* text, std::int32_t* value);

}  // namespace vq
