/*
 * Builds the display text of an image source and swaps internal names for display names found in a
 * byte table. Translation changes the entry in place, so it has to run before formatting if the
 * text is to show the display names. Both compare or print names without their trailing blanks.
 */
#include "ui/device_names.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/plain_text.h"

namespace vq {
namespace {

constexpr std::size_t kTableHeaderBytes = 16;
constexpr std::size_t kEntryBytes = 60;
constexpr std::size_t kInternalVendorBytes = 9;
constexpr std::size_t kInternalModelBytes = 17;
constexpr std::size_t kDisplayVendorBytes = 17;
constexpr std::size_t kDisplayModelBytes = 17;

// A zero-terminated text inside a fixed field; a field without its terminator ends at its size.
std::string_view FieldText(const std::uint8_t* field, std::size_t size) {
  const auto* begin = reinterpret_cast<const char*>(field);
  return {begin, strnlen(begin, size)};
}

}  // namespace

// With address, bus and vendor on, the numbers 1 and 2, vendor "Maker  " and model "M5" give "1:2:
// Maker M5"; without the bus the text starts with "2: ".
void FormatDeviceName(CountedString text, const DeviceNameParts& entry,
                      const DeviceNameFormat& format) {
  std::string out;
  if (format.withAddress) {
    out += format.withBus
               ? std::to_string(entry.firstNumber) + ":" + std::to_string(entry.secondNumber)
               : std::to_string(entry.secondNumber);
    out += ": ";
  }
  if (format.withVendor) {
    out += WithoutTrailingBlanks(entry.vendor);
    out += ' ';
  }
  if (format.editedJobFile) {
    out += *format.editedJobFile;
  } else {
    out += WithoutTrailingBlanks(entry.model);
  }
  out.resize(std::min<std::size_t>(out.size(), kCountedStringCapacity));
  CountedFromC(text, out.c_str());
}

bool TranslateDeviceName(DeviceNameParts* entry, std::span<const std::uint8_t> table) {
  if (table.size() < kTableHeaderBytes) return false;
  const std::string_view vendor = WithoutTrailingBlanks(entry->vendor);
  const std::string_view model = WithoutTrailingBlanks(entry->model);
  // The division drops an incomplete last entry: 140 bytes and 150 bytes both give 2 entries, so
  // no row reaches past the table.
  const std::size_t count = (table.size() - kTableHeaderBytes) / kEntryBytes;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* row = table.data() + kTableHeaderBytes + i * kEntryBytes;
    const std::uint8_t* internalModel = row + kInternalVendorBytes;
    const std::uint8_t* displayVendor = internalModel + kInternalModelBytes;
    const std::uint8_t* displayModel = displayVendor + kDisplayVendorBytes;
    if (FieldText(row, kInternalVendorBytes) != vendor ||
        FieldText(internalModel, kInternalModelBytes) != model) {
      continue;
    }
    // The views taken above refer to the strings replaced here, so the loop must not go on after
    // this.
    entry->vendor = FieldText(displayVendor, kDisplayVendorBytes);
    entry->model = FieldText(displayModel, kDisplayModelBytes);
    return true;
  }
  return false;
}

}  // namespace vq
