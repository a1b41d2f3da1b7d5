/*
 * Checks the table of exact tone values: how dialog fields map to cells, how a frame is shown as
 * levels or percentages, and how a typed value is stored back. IdentityFrame gives a neutral
 * starting frame, StoreExpertValue changes one cell of it, and the tests then read the tone block
 * or the shown table. The boolean before the tone context chooses levels when true and percentages
 * when false.
 */
#include "tone/expert_table.h"

#include <doctest/doctest.h>

#include <cstring>
#include <set>

namespace vq {
namespace {

// Inputs and outputs both use these levels, so the starting curve changes nothing and row n shows
// the n-th value.
constexpr std::int16_t kBaseLevels[kToneBasePoints] = {0, 32, 64, 128, 192, 224, 255};

FrameSettings IdentityFrame() {
  FrameSettings frame{};
  frame.version = kFrameSettingsVersion;
  frame.colorMode = FrameColorMode::Color;
  for (ToneBlock& block : frame.tone) {
    block.curveVersion = 1;
    for (int i = 0; i < kToneBasePoints; ++i)
      block.inputPoints[i] = block.outputPoints[i] = kBaseLevels[i];
    block.highlight = 255;
    block.outputMaximum = 255;
    block.compressionHigh = 255;
    block.gamma = 1.0;
  }
  return frame;
}

constexpr ToneContext kTone{};
// Columns are ordered differently from tone blocks: column 0 is frame.tone[1], and the master in
// column 3 is frame.tone[0].
constexpr int kRed = 0;
constexpr int kMaster = 3;

}  // namespace

TEST_CASE("every expert field maps back to its one cell, and no other item is a field") {
  std::set<int> ids;
  for (int row = 0; row < kExpertRows; ++row) {
    CHECK(ExpertRowLabelId(row) != 0);
    for (int column = 0; column < kExpertColumns; ++column) {
      const int id = ExpertFieldId(row, column);
      ids.insert(id);
      const auto cell = ExpertCellOfField(id);
      REQUIRE(cell);
      CHECK(cell->row == row);
      CHECK(cell->column == column);
      CHECK(ExpertRowOfField(id) == (row < kExpertToneRows ? row : -1));
    }
  }
  // The set drops duplicates, so a size equal to the cell count proves that no two cells share an
  // id.
  CHECK(ids.size() == kExpertRows * kExpertColumns);
  // The buttons between and around the fields' ranges.
  for (const int other : {1034, 1073, 1074, 1075, 1094, 1101, 1110, 1135})
    CHECK_FALSE(IsExpertField(other));
  CHECK(ExpertFieldId(0, kRed) == 1056);
  CHECK(ExpertFieldId(21, kMaster) == 1134);
}

TEST_CASE("the table shows levels, or percentages on the mirrored axis") {
  FrameSettings frame = IdentityFrame();
  const ExpertValues levels = ExpertShownValues(frame, true, kTone);
  const ExpertValues percents = ExpertShownValues(frame, false, kTone);
  for (int row = 0; row < kToneBasePoints; ++row) {
    CHECK(levels[row][kRed] == kBaseLevels[row]);
    // Row "000 %" shows point 6 in percent mode.
    CHECK(percents[row][kRed] == ExpertPercentOfLevel(kBaseLevels[6 - row]));
  }
  // Percentages run against levels: 255 is 0 % and 0 is 100 %. Together with the reversed points,
  // row 0 still starts at 0.
  CHECK(percents[0][kRed] == 0);
  CHECK(percents[6][kRed] == 100);
  CHECK(levels[10][kMaster] == 255);  // highlight point
  CHECK(percents[10][kMaster] == 0);
  CHECK(levels[15][kRed] == 0);  // destination of an empty pair through the curve
}

TEST_CASE("a typed value is clamped to its row's range and flags the field") {
  FrameSettings frame = IdentityFrame();
  SUBCASE("a curve point above 255 stores 255") {
    // A false result does not mean the edit was rejected: the value is stored, but at the nearest
    // bound.
    CHECK_FALSE(StoreExpertValue(&frame, {3, kRed}, 300, true, kTone));
    CHECK(ExpertShownValues(frame, true, kTone)[3][kRed] == 255);
  }
  SUBCASE("the output range keeps 10 levels, the input range 20") {
    CHECK_FALSE(StoreExpertValue(&frame, {7, kMaster}, 250, true, kTone));
    // The output maximum is 255, so the minimum may reach 255 - 10 = 245. Below, the shadow stops
    // at 255 - 20 = 235 under the highlight.
    CHECK(frame.tone[0].outputMinimum == 245);
    CHECK_FALSE(StoreExpertValue(&frame, {9, kMaster}, 250, true, kTone));
    CHECK(frame.tone[0].shadow == 235);
    // In percentages: 0 % is level 255, pulled back to the bound.
    CHECK_FALSE(StoreExpertValue(&frame, {7, kRed}, 0, false, kTone));
    CHECK(frame.tone[1].outputMinimum == 245);
    CHECK(StoreExpertValue(&frame, {10, kRed}, 10, false, kTone));
    // 10 % is 255 - 25.5 = 229.5, cut to 229.
    CHECK(frame.tone[1].highlight == 229);
  }
  SUBCASE("corrections keep their limits") {
    CHECK_FALSE(StoreExpertValue(&frame, {12, kRed}, 25, true, kTone));
    CHECK(frame.tone[1].midtoneCorrection == 20);
    CHECK_FALSE(StoreExpertValue(&frame, {11, kRed}, -60, false, kTone));
    CHECK(frame.tone[1].shadowCorrection == -50);
    // The fraction is dropped towards zero, and this alone does not count as out of range.
    CHECK(StoreExpertValue(&frame, {13, kRed}, -7.9, true, kTone));
    CHECK(frame.tone[1].highlightCorrection == -7);
  }
}

TEST_CASE("in percent mode row 000 % edits point 6, and 0 % is the full level 255") {
  FrameSettings frame = IdentityFrame();
  frame.tone[1].outputPoints[6] = 200;
  CHECK(StoreExpertValue(&frame, {0, kRed}, 0, false, kTone));
  CHECK(frame.tone[1].outputPoints[6] == 255);
  // Point 0 has to stay put; writing to the row's own index would have changed it instead of point
  // 6.
  CHECK(frame.tone[1].outputPoints[0] == 0);
  // A neutral source typed as 0 % is 255 too, not 254.
  CHECK(StoreExpertValue(&frame, {14, kRed}, 0, false, kTone));
  CHECK(frame.tone[1].greyBalance[0][0] == 255);
}

TEST_CASE("an edit in percent mode leaves every other value at its exact level") {
  FrameSettings frame = IdentityFrame();
  // Level 33 is 87.06 % and level 254 is 0.4 %. Sending the whole table through whole percentages
  // would turn 254 into 255, so only the edited cell may be written.
  frame.tone[1].outputPoints[1] = 33;
  frame.tone[1].highlight = 254;
  const FrameSettings before = frame;
  CHECK(StoreExpertValue(&frame, {11, kRed}, 5, false, kTone));
  FrameSettings expected = before;
  expected.tone[1].shadowCorrection = 5;
  // Comparing all bytes also catches a change in a field the table does not show.
  CHECK(std::memcmp(&frame, &expected, sizeof frame) == 0);
}

TEST_CASE("a neutral destination is typed as the level it gives through the curve") {
  FrameSettings frame = IdentityFrame();
  CHECK(StoreExpertValue(&frame, {15, kRed}, 255, true, kTone));
  CHECK(frame.tone[1].greyBalance[0][1] == 255);
  // The value is clamped to 0 and stored over the earlier 255, as the next check confirms.
  CHECK(StoreExpertValue(&frame, {15, kRed}, -3, true, kTone) == false);
  CHECK(frame.tone[1].greyBalance[0][1] == 0);
  // A raised curve: level 128 is reached before input 128.
  frame.tone[1].outputPoints[3] = 160;
  CHECK(StoreExpertValue(&frame, {17, kRed}, 160, true, kTone));
  // The typed 160 is an output level. What is stored is the input at which the curve reaches it,
  // here point 3 at 128, and the table turns it back into 160.
  CHECK(frame.tone[1].greyBalance[1][1] == 128);
  CHECK(ExpertShownValues(frame, true, kTone)[17][kRed] == 160);
}

}  // namespace vq
