#pragma once
// The texts of an image-source entry: the name shown for it in lists and titles, and the
// translation of internal vendor and model names into display names from the device-name
// table resource. The shell fills the parts from its stored source entry.
#include <cstdint>
#include <span>
#include <string>

#include "core/counted_string.h"

namespace vq {

struct DeviceNameParts {
  std::int32_t firstNumber = 0;   // the entry's source type
  std::int32_t secondNumber = 0;  // its index
  std::string vendor;             // may carry trailing blanks
  std::string model;
};

struct DeviceNameFormat {
  bool withAddress = false;  // the numbers first, "%ld:%ld" with the bus, else the second
  bool withVendor = false;
  bool withBus = false;
  // While a job is edited: the name and extension of its source file, shown for the model.
  const std::string* editedJobFile = nullptr;
};

// The text, cut to a counted string's capacity.
void FormatDeviceName(CountedString text, const DeviceNameParts& entry,
                      const DeviceNameFormat& format);

// The table ('SNAM' 128): a 16-byte header, then 60-byte entries of internal vendor (9),
// internal model (17), display vendor (17) and display model (17), each zero-terminated.
// On the first entry whose internal names equal the entry's (without trailing blanks) the
// display names replace them; false when none matches or the table is damaged.
bool TranslateDeviceName(DeviceNameParts* entry, std::span<const std::uint8_t> table);

}  // namespace vq
