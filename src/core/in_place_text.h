#pragma once
// Small in-place edits of texts and byte runs. "a-z" means the ASCII letters only; every
// other byte is left as it is.
#include <cstddef>

#include "core/counted_string.h"

namespace vq {

void UpperCaseCounted(unsigned char* text);  // a CountedString
void UpperCaseInPlace(char* text);
// Replaces every `from` by `to`.
void ReplaceCharCounted(unsigned char* text, char from, char to);
void ReplaceChar(char* text, char from, char to);
// Drops trailing blanks (0x20): the counted form lowers its length, the C form writes NULs.
void TrimTrailingBlanksCounted(unsigned char* text);
void TrimTrailingBlanks(char* text);
// Two upper-case hexadecimal digits, high nibble first, no terminator; a value above 255
// fails and leaves two NULs.
[[nodiscard]] bool ByteToHex(unsigned value, char* destination);
// The first place where all of `pattern` lies inside `buffer`; null when none.
[[nodiscard]] const unsigned char* FindBytes(const unsigned char* buffer, std::size_t length,
                                             const unsigned char* pattern,
                                             std::size_t patternLength);
void ComplementBytes(unsigned char* buffer, std::size_t count);

}  // namespace vq
