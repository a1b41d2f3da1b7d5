#include <doctest/doctest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ui/device_names.h"

namespace {

std::string Text(const vq::CountedString counted) {
  return std::string(reinterpret_cast<const char*>(counted + 1), counted[0]);
}

// A table with one entry after its 16-byte header.
std::vector<std::uint8_t> Table(const char* vendor, const char* model, const char* shownVendor,
                                const char* shownModel) {
  std::vector<std::uint8_t> t(16 + 60, 0);
  std::memcpy(&t[16], vendor, std::strlen(vendor));
  std::memcpy(&t[16 + 9], model, std::strlen(model));
  std::memcpy(&t[16 + 26], shownVendor, std::strlen(shownVendor));
  std::memcpy(&t[16 + 43], shownModel, std::strlen(shownModel));
  return t;
}

}  // namespace

TEST_CASE("an image source's name with its address, vendor or the edited job's file") {
  const vq::DeviceNameParts entry{2, 5, "Quibo  ", "Open image...   "};
  vq::CountedString text{};
  const struct {
    vq::DeviceNameFormat format;
    const char* expected;
  } cases[] = {
      {{}, "Open image..."},
      {{true, false, false}, "5: Open image..."},
      {{true, true, true}, "2:5: Quibo Open image..."},
      {{false, true, false}, "Quibo Open image..."},
  };
  for (const auto& c : cases) {
    vq::FormatDeviceName(text, entry, c.format);
    CHECK(Text(text) == c.expected);
  }
  const std::string job = "beach.tif";
  vq::DeviceNameFormat editing;
  editing.editedJobFile = &job;
  vq::FormatDeviceName(text, entry, editing);
  CHECK(Text(text) == "beach.tif");
}

TEST_CASE("internal names are translated by the table, trailing blanks aside") {
  const auto table = Table("ACME", "FS4000", "Acme", "FilmScan 4000");
  vq::DeviceNameParts entry{0, 1, "ACME    ", "FS4000 "};
  CHECK(vq::TranslateDeviceName(&entry, table));
  CHECK(entry.vendor == "Acme");
  CHECK(entry.model == "FilmScan 4000");
  vq::DeviceNameParts other{0, 1, "ACME", "FS2000"};
  CHECK_FALSE(vq::TranslateDeviceName(&other, table));
  CHECK(other.model == "FS2000");
  CHECK_FALSE(vq::TranslateDeviceName(
      &other, std::vector<std::uint8_t>(10, 0)));  // shorter than its header
}
