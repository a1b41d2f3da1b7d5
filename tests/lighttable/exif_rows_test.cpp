// The EXIF rows' texts: number styles by tag, coded values named, short labels, and values
// whose stored length overstates their bytes.
#include <doctest/doctest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formats/exif_metadata.h"
#include "formats/tiff_field.h"
#include "lighttable/exif_rows.h"

namespace vq {
namespace {

std::string Text(int id) { return "<" + std::to_string(id) + ">"; }

template <class T>
ExifFieldEntry Row(std::uint16_t tag, std::uint16_t subTag, std::int16_t label, TiffFieldType type,
                   std::vector<T> values) {
  ExifFieldEntry row;
  row.tag = tag;
  row.subTag = subTag;
  row.label = label;
  row.valueType = static_cast<std::int16_t>(type);
  row.value.resize(values.size() * sizeof(T));
  std::memcpy(row.value.data(), values.data(), row.value.size());
  row.valueLength = static_cast<std::int32_t>(values.size());
  row.shown = true;
  return row;
}

TEST_CASE("rows read their values in the style of their tag and name coded values") {
  using enum TiffFieldType;
  std::vector<ExifFieldEntry> rows = {
      Row<std::uint32_t>(kExifPointerTag, 33434, 8013, Rational, {1, 250}),
      Row<std::uint32_t>(kExifPointerTag, 33437, 8014, Rational, {28, 10}),
      Row<std::uint16_t>(kExifPointerTag, 37384, 8031, Short, {4}),   // not in the list
      Row<std::uint16_t>(kExifPointerTag, 37384, 8031, Short, {21}),  // D65
      Row<std::uint16_t>(kExifPointerTag, 37383, 8030, Short, {0}),
      Row<std::uint16_t>(259, 0, 8005, Short, {6}),
      Row<std::uint32_t>(kExifPointerTag, 37386, 8033, Rational, {50, 1}),
      Row<std::uint32_t>(kExifPointerTag, 37377, 8024, Rational, {8, 1}),
  };
  ExifFieldEntry absent = rows[0];
  absent.shown = false;
  rows.push_back(absent);  // the image lacks it: no row
  const std::vector<ExifRowText> out = FormatExifRows(rows, false, Text);
  REQUIRE(out.size() == 8);
  CHECK(out[0].name == "<8013>");
  CHECK(out[0].value == "1/250 Sec");
  CHECK(out[1].value == "F 2.8");
  CHECK(out[2].value == "4 (<8083>)");
  CHECK(out[3].value == "<8114>");
  CHECK(out[4].value == "<8083>");
  CHECK(out[5].value == "<8085>");
  CHECK(out[6].value == "50.00 (mm)");
  CHECK(out[7].value == "8.0");
  // The print layout's shorter labels.
  CHECK(FormatExifRows(rows, true, Text)[7].name == "<8145>");
}

TEST_CASE("a value is read only as far as its bytes go") {
  ExifFieldEntry row;
  row.tag = 256;
  row.label = 8002;
  row.valueType = static_cast<std::int16_t>(TiffFieldType::Long);
  row.value = {7, 0, 0};   // three bytes of a four-byte value
  row.valueLength = 4000;  // as a damaged directory may say
  row.shown = true;
  const std::vector<ExifRowText> out = FormatExifRows(std::span(&row, 1), false, Text);
  REQUIRE(out.size() == 1);
  CHECK(out[0].value.empty());
}

TEST_CASE("the info pane's filter keeps only its fields, main and Exif ones told apart") {
  using enum TiffFieldType;
  std::vector<ExifFieldEntry> rows = {
      Row<std::uint16_t>(271, 0, 8088, Ascii, {0x41}),                       // kept
      Row<std::uint16_t>(259, 0, 8005, Short, {6}),                          // not listed
      Row<std::uint32_t>(kExifPointerTag, 33434, 8013, Rational, {1, 250}),  // kept
      Row<std::uint16_t>(kExifPointerTag, 37383, 8030, Short, {0}),          // not listed
      Row<std::uint16_t>(kExifPointerTag, 271, 8088, Short, {1}),            // Exif, not main
  };
  KeepListedFields(rows, InfoPaneExifFields());
  const std::vector<ExifRowText> out = FormatExifRows(rows, true, Text);
  REQUIRE(out.size() == 2);
  CHECK(out[0].name == "<8139>");  // the short label of the maker
  CHECK(out[1].value == "1/250 Sec");
  std::vector<ExifFieldEntry> all = rows;
  KeepListedFields(all, {});
  CHECK(FormatExifRows(all, false, Text).size() == 2);  // nothing more was there to keep
}

}  // namespace
}  // namespace vq
