/*
 * Converts between length-prefixed and NUL-terminated text, and appends, compares and parses the
 * prefixed form. Conversions build their result in a 256-byte array on the stack before writing it
 * out, which lets one buffer be both source and destination. Comparison and number scanning first
 * make C strings of their operands, so they see nothing after an embedded NUL, while copying and
 * appending counted strings go by the length byte.
 */
#include "core/counted_string.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace vq {
namespace {

// Length of a C string, but never more than `limit` (the buffer may hold no NUL).
std::size_t BoundedLength(const char* text, std::size_t limit) {
  const void* end = std::memchr(text, 0, limit);
  return end ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : limit;
}

void CountedToC(const unsigned char* counted, char (&out)[256]) {
  // The length byte is at most 255, so the terminator lands at out[255] at the latest.
  const std::size_t n = BoundedLength(reinterpret_cast<const char*>(counted + 1), counted[0]);
  std::memcpy(out, counted + 1, n);
  out[n] = '\0';
}

}  // namespace

unsigned char* ToCountedString(void* buffer) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  return CountedFromC(bytes, reinterpret_cast<const char*>(bytes));
}

char* ToCString(void* buffer) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  char text[256];
  CountedToC(bytes, text);
  std::memcpy(bytes, text, std::strlen(text) + 1);
  return reinterpret_cast<char*>(bytes);
}

unsigned char* CopyCountedString(unsigned char* dest, const unsigned char* source) {
  std::memmove(dest, source, std::size_t{source[0]} + 1);
  return dest;
}

unsigned char* CountedFromC(unsigned char* dest, const char* source) {
  // The text moves up by one byte to make way for the length; without this copy, an in-place
  // conversion could overwrite characters it has yet to read.
  unsigned char copy[256];
  const std::size_t n = BoundedLength(source, kCountedStringCapacity);
  std::memcpy(copy + 1, source, n);
  copy[0] = static_cast<unsigned char>(n);
  std::memcpy(dest, copy, n + 1);
  return dest;
}

unsigned char* AppendCounted(unsigned char* dest, const unsigned char* source) {
  const std::size_t room = kCountedStringCapacity - std::size_t{dest[0]};
  // With 250 characters in dest and 10 in source, room is 5, so 5 are copied and the length byte
  // ends at 255 instead of wrapping.
  const std::size_t n = std::min<std::size_t>(source[0], room);
  std::memmove(dest + 1 + dest[0], source + 1, n);
  dest[0] = static_cast<unsigned char>(dest[0] + n);
  return dest;
}

unsigned char* AppendCToCounted(unsigned char* dest, const char* source) {
  const std::size_t room = kCountedStringCapacity - std::size_t{dest[0]};
  const std::size_t n = BoundedLength(source, room);
  std::memmove(dest + 1 + dest[0], source, n);
  dest[0] = static_cast<unsigned char>(dest[0] + n);
  return dest;
}

int CompareCounted(const unsigned char* a, const unsigned char* b) {
  char ta[256];
  char tb[256];
  CountedToC(a, ta);
  CountedToC(b, tb);
  const int order = std::strcmp(ta, tb);  // strcmp compares as unsigned char
  return (order > 0) - (order < 0);
}

unsigned char* NumberToCounted(std::int32_t value, unsigned char* dest) {
  // The longest value, -2147483648, takes 11 characters and the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%" PRId32, value);
  return CountedFromC(dest, text);
}

int CountedToNumber(const unsigned char* text, std::int32_t* value) {
  char copy[256];
  CountedToC(text, copy);
  std::int32_t parsed = 0;
  // Trailing text is ignored: "12ab" gives 1 field and the value 12, "ab" gives 0, and empty or
  // blank text gives EOF.
  const int fields = std::sscanf(copy, "%" SCNd32, &parsed);
  if (fields == 1) {
    *value = parsed;
  }
  return fields;
}

}  // namespace vq
