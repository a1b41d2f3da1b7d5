/*
 * Checks the plain functions that build companion messages, snap resolutions and unpack the target
 * layout word, without a library or window.
 */
#include "host/companion_records.h"

#include <doctest/doctest.h>

#include <cstring>
#include <string>

using namespace vq;

TEST_CASE("companion messages carry their payload in the record's first bytes") {
  const CompanionMessage turns = MakeCompanionShort(5, 3);
  CHECK(turns.code == 5);
  CHECK(turns.payload[0] == 3);
  CHECK(turns.payload[1] == 0);

  const CompanionMessage scale = MakeCompanionDouble(9, 87.5);
  double value = 0;
  std::memcpy(&value, scale.payload, sizeof value);
  CHECK(value == 87.5);

  // A label of 255 characters fills bytes 8 to 262; byte 263 is its terminator.
  const CompanionMessage label = MakeCompanionText(7, std::string(300, 'x'));
  CHECK(label.payload[254] == 'x');
  CHECK(label.payload[255] == 0);
  CHECK(std::strlen(reinterpret_cast<const char*>(label.payload)) == 255);

  const CompanionMessage word = MakeCompanionWord(8, 0x11223344u);
  // The lowest byte comes first, and the byte after the four of the word stays zero.
  CHECK(word.payload[0] == 0x44);
  CHECK(word.payload[4] == 0);
}

TEST_CASE("the Basic dialog's resolution presets snap at 111 and 225") {
  struct Row {
    double in, out;
    int code;
  };
  // Each limit is tested from both sides: 110 still gives 72 while 111 gives 150, and 1200 shows
  // that 300 is the highest preset.
  const Row rows[] = {{110, 72, 4}, {111, 150, 5}, {224, 150, 5}, {225, 300, 6}, {1200, 300, 6}};
  for (const Row& row : rows) {
    const ResolutionPreset preset = SnapBasicResolution(row.in);
    CHECK(preset.resolution == row.out);
    CHECK(preset.code == row.code);
  }
}

TEST_CASE("the target layout word holds columns, rows and the patch count") {
  // Read from the low end: 0x16 is 22 columns, 0x0C is 12 rows, and 0x0108 is 264, exactly 22
  // times 12.
  const TargetLayout layout = DecodeTargetLayout(0x01080C16u);
  CHECK(layout.columns == 0x16);
  CHECK(layout.rows == 0x0C);
  CHECK(layout.patches == 0x0108);
}
