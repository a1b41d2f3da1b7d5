#pragma once
// Decimal numbers in counted strings, as the dialogs show and read them.
#include <cstdint>

namespace vq {

// Formats `value` with `decimals` decimals (0..9; fewer count as 0, more as 9), rounded half
// up at the last decimal: 0.5 with 2 gives "0.50", -2 with 1 gives "-2.0", and -0.001
// with 2 gives "-0.00" (the sign stays). Integer parts of any size are written whole.
void FixedToCounted(unsigned char* dest, double value, std::int16_t decimals);

// Reads a decimal number in which a comma counts as the point ("3,25" is 3.25, ".5" is 0.5);
// a text that starts with anything but a sign, a digit or a point reads as 0. At most nine
// digits count on each side of the point. The buffer is left as a C string with commas made
// points and a leading sign removed.
[[nodiscard]] double CountedToDouble(unsigned char* text);

}  // namespace vq
