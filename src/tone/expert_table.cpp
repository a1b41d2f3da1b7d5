/*
 * Maps table cells to field ids and back, reads a frame's tone blocks out as the integers shown,
 * and writes one typed number into the block of its column. Rows 0 to 6 go through
 * EvaluateTonePoint and FitTonePoint, rows 7 to 10 are bounded by their partner field, rows 11 to
 * 13 are plain signed numbers, and rows 14 to 21 are the grey balance pairs. Percentages exist
 * only at the edge: they are made from levels on showing and turned into levels on storing. No
 * state is kept between calls.
 */
#include "tone/expert_table.h"

#include <algorithm>
#include <cmath>

#include "tone/tone_curves.h"
#include "tone/tone_tables.h"

namespace vq {
namespace {

// Tone block behind a column: red, green and blue use blocks 1 to 3, and master, the last column,
// uses block 0.
constexpr int kColumnBlocks[kExpertColumns] = {1, 2, 3, 0};
constexpr int kFieldsOfRow[kExpertToneRows][kExpertColumns] = {
    {1056, 1049, 1042, 1035}, {1057, 1050, 1043, 1036}, {1058, 1051, 1044, 1037},
    {1059, 1052, 1045, 1038}, {1060, 1053, 1046, 1039}, {1061, 1054, 1047, 1040},
    {1062, 1055, 1048, 1041}, {1069, 1067, 1065, 1063}, {1070, 1068, 1066, 1064},
    {1080, 1078, 1076, 1071}, {1081, 1079, 1077, 1072}, {1091, 1088, 1085, 1082},
    {1092, 1089, 1086, 1083}, {1093, 1090, 1087, 1084},
};
// Ids of column 0 for pairs 0 to 3. The column is added to them, so pair 0 has sources 1102 to
// 1105 and destinations 1106 to 1109.
constexpr int kNeutralSources[4] = {1102, 1111, 1119, 1127};
constexpr int kNeutralDestinations[4] = {1106, 1115, 1123, 1131};
constexpr int kFirstToneLabel = 1282;
constexpr int kFirstNeutralLabel = 1454;
constexpr int kPoints = kToneBasePoints;
constexpr int kRangeGap = 10;  // between the two output levels of the range
constexpr int kPointGap = 20;  // between the shadow and the highlight point

bool IsPointRow(int row) { return row >= 0 && row < kPoints; }
bool IsNeutralRow(int row) { return row >= static_cast<int>(ExpertRow::FirstNeutral); }
bool IsDestinationRow(int row) { return IsNeutralRow(row) && (row - 14) % 2 == 1; }

// The stored point a curve row edits: row r is point r in levels, 6 - r in percentages.
int PointOfRow(int row, bool levels) { return levels ? row : kPoints - 1 - row; }

// A typed percentage as a level: (100 - p) x 255 / 100 in integers, so that 0 % is 255.
int LevelOfPercent(int percent) { return (100 - percent) * 255 / 100; }

// Showing and storing a destination both use this curve, so a typed level is looked up in the same
// table it is shown from.
std::array<std::uint8_t, 256> CurveWithoutBalance(const FrameSettings& frame, int block,
                                                  const ToneContext& tone) {
  std::array<std::uint8_t, 256> curve{};
  BuildChannelLutWithoutGreyBalance(curve, frame, block, tone);
  return curve;
}

struct Clamped {
  int value;
  bool inRange;
};
// The fraction is dropped before the bounds are checked, so 255.9 passes as 255 while 256 is
// clamped and flagged. The conversion to int comes last because converting a double that int
// cannot hold is undefined.
Clamped ClampTyped(double typed, int low, int high) {
  const double t = std::trunc(typed);
  if (!(t >= low)) return {low, false};  // also takes a NaN
  if (t > high) return {high, false};
  return {static_cast<int>(t), true};
}

// The typed level of a cell whose percent form is round((255 - v) x 100 / 255).
Clamped TypedLevel(double typed, bool levels) {
  if (levels) return ClampTyped(typed, 0, 255);
  const Clamped p = ClampTyped(typed, 0, 100);
  return {LevelOfPercent(p.value), p.inRange};
}

// The bounds of a range row in levels, from the other field of its pair.
std::pair<int, int> RangeBounds(const ToneBlock& b, int row) {
  // With outputMaximum at 255, outputMinimum may rise to 245; with shadow at 30, highlight may
  // fall to 50.
  switch (static_cast<ExpertRow>(row)) {
    case ExpertRow::RangeMax:
      return {0, b.outputMaximum - kRangeGap};
    case ExpertRow::RangeMin:
      return {b.outputMinimum + kRangeGap, 255};
    case ExpertRow::ShadowPoint:
      return {0, b.highlight - kPointGap};
    default:
      return {b.shadow + kPointGap, 255};
  }
}

std::int16_t& RangeField(ToneBlock& b, int row) {
  switch (static_cast<ExpertRow>(row)) {
    // RangeMax edits the minimum because percentages run against levels: level 0 shows as 100 %.
    case ExpertRow::RangeMax:
      return b.outputMinimum;
    case ExpertRow::RangeMin:
      return b.outputMaximum;
    case ExpertRow::ShadowPoint:
      return b.shadow;
    default:
      return b.highlight;
  }
}

bool StoreRange(ToneBlock& b, int row, double typed, bool levels) {
  auto [low, high] = RangeBounds(b, row);
  // A partner near the end can turn the bounds round: outputMaximum 4 gives 0 and -6. Raising high
  // to low keeps the interval valid for std::clamp, which requires that low is not above high.
  high = std::max(low, high);
  if (levels) {
    const Clamped c = ClampTyped(typed, low, high);
    RangeField(b, row) = static_cast<std::int16_t>(c.value);
    return c.inRange;
  }
  // Percentages run the other way: the level's bounds become the typed value's.
  const Clamped p = ClampTyped(typed, 0, 100);
  const int level = LevelOfPercent(p.value);
  // With outputMaximum at 255, typing 3 % in the RangeMax row gives level 247. The bound is 245,
  // so 245 is stored and the result is false, although 3 is a valid percentage.
  const int stored = std::clamp(level, low, high);
  RangeField(b, row) = static_cast<std::int16_t>(stored);
  return p.inRange && stored == level;
}

int Correction(const ToneBlock& b, int row) {
  switch (static_cast<ExpertRow>(row)) {
    case ExpertRow::Shadows:
      return b.shadowCorrection;
    case ExpertRow::Middle:
      return b.midtoneCorrection;
    default:
      return b.highlightCorrection;
  }
}

}  // namespace

int ExpertRowLabelId(int row) {
  if (row < 0 || row >= kExpertRows) return 0;
  return IsNeutralRow(row) ? kFirstNeutralLabel + row - 14 : kFirstToneLabel + row;
}

int ExpertNeutralPair(int row) {
  return IsNeutralRow(row) && row < kExpertRows ? (row - 14) / 2 : -1;
}

int ExpertFieldId(int row, int column) {
  if (row < 0 || row >= kExpertRows || column < 0 || column >= kExpertColumns) return 0;
  if (!IsNeutralRow(row)) return kFieldsOfRow[row][column];
  const int pair = ExpertNeutralPair(row);
  // Row 17, column 2 is the destination of pair 1: 1115 + 2 = 1117.
  return (IsDestinationRow(row) ? kNeutralDestinations : kNeutralSources)[pair] + column;
}

std::optional<ExpertCell> ExpertCellOfField(int item) {
  // Searching through ExpertFieldId keeps the id tables the only source for both directions. Id 0
  // matches no cell.
  for (int row = 0; row < kExpertRows; ++row)
    for (int column = 0; column < kExpertColumns; ++column)
      if (ExpertFieldId(row, column) == item) return ExpertCell{row, column};
  return std::nullopt;
}

bool IsExpertField(int item) { return ExpertCellOfField(item).has_value(); }

int ExpertRowOfField(int item) {
  const auto cell = ExpertCellOfField(item);
  return cell && !IsNeutralRow(cell->row) ? cell->row : -1;
}

// The cast truncates, so adding 0.5 rounds to the nearest. Levels 127 and 128 both show as 50, and
// 50 typed back gives 127, so a shown percentage cannot restore an exact level.
int ExpertPercentOfLevel(int level) { return static_cast<int>((255 - level) * 100 / 255.0 + 0.5); }

ExpertValues ExpertShownValues(const FrameSettings& frame, bool levels, const ToneContext& tone) {
  ExpertValues values{};
  const auto shown = [levels](int level) { return levels ? level : ExpertPercentOfLevel(level); };
  for (int column = 0; column < kExpertColumns; ++column) {
    const int block = kColumnBlocks[column];
    const ToneBlock& b = frame.tone[block];
    for (int row = 0; row < kPoints; ++row) {
      const int p = PointOfRow(row, levels);
      values[row][column] =
          shown(EvaluateTonePoint(p, b.outputPoints[p], b.inputPoints[p], b).output);
    }
    values[static_cast<int>(ExpertRow::RangeMax)][column] = shown(b.outputMinimum);
    values[static_cast<int>(ExpertRow::RangeMin)][column] = shown(b.outputMaximum);
    values[static_cast<int>(ExpertRow::ShadowPoint)][column] = shown(b.shadow);
    values[static_cast<int>(ExpertRow::HighlightPoint)][column] = shown(b.highlight);
    // Corrections are signed amounts rather than levels, so they bypass the percent conversion in
    // both display modes.
    for (int row = static_cast<int>(ExpertRow::Shadows); row < kExpertToneRows; ++row)
      values[row][column] = Correction(b, row);
    const auto curve = CurveWithoutBalance(frame, block, tone);
    for (int pair = 0; pair < kGreyPoints; ++pair) {
      // The stored destination indexes a table of 256 entries, so it is clamped first.
      const int destination = std::clamp<int>(b.greyBalance[pair][1], 0, 255);
      values[14 + 2 * pair][column] = shown(std::clamp<int>(b.greyBalance[pair][0], 0, 255));
      values[15 + 2 * pair][column] = shown(curve[destination]);
    }
  }
  return values;
}

bool StoreExpertValue(FrameSettings* frame, ExpertCell cell, double typed, bool levels,
                      const ToneContext& tone) {
  if (frame == nullptr || cell.row < 0 || cell.row >= kExpertRows || cell.column < 0 ||
      cell.column >= kExpertColumns)
    return false;
  const int block = kColumnBlocks[cell.column];
  ToneBlock& b = frame->tone[block];
  const int row = cell.row;
  // Rows are tested in ascending order, so the later branches check only their upper end; moving
  // one would send rows to the wrong field.
  if (IsPointRow(row)) {
    const int p = PointOfRow(row, levels);
    const Clamped level = TypedLevel(typed, levels);
    // Evaluated from the stored output before that is overwritten. FitTonePoint gets this level
    // beside the typed one, and its result is what is stored; the return value reports only
    // whether the typed number was in range.
    const int effective = EvaluateTonePoint(p, b.outputPoints[p], b.inputPoints[p], b).level;
    b.outputPoints[p] =
        static_cast<std::int16_t>(FitTonePoint(p, level.value, effective, b).storedOutput);
    return level.inRange;
  }
  if (row < static_cast<int>(ExpertRow::Shadows)) return StoreRange(b, row, typed, levels);
  if (row < kExpertToneRows) {
    // The limit is the same in both display modes: 60 typed for Shadows stores 50 and returns
    // false.
    const int limit = row == static_cast<int>(ExpertRow::Middle) ? 20 : 50;
    const Clamped c = ClampTyped(typed, -limit, limit);
    const auto value = static_cast<std::int16_t>(c.value);
    if (row == static_cast<int>(ExpertRow::Shadows))
      b.shadowCorrection = value;
    else if (row == static_cast<int>(ExpertRow::Middle))
      b.midtoneCorrection = value;
    else
      b.highlightCorrection = value;
    return c.inRange;
  }
  const int pair = ExpertNeutralPair(row);
  const Clamped level = TypedLevel(typed, levels);
  if (!IsDestinationRow(row)) {
    b.greyBalance[pair][0] = static_cast<std::int16_t>(level.value & 0xFF);
    return level.inRange;
  }
  // A destination is typed as the level it gives through the curve without the pairs.
  const auto curve = CurveWithoutBalance(*frame, block, tone);
  const double position = FindLevelInByteTable(curve, level.value);
  // Adding 0.5 before the truncating cast rounds to the nearest entry, so 99.6 becomes 100. The
  // clamp keeps position 255 from passing the last entry.
  b.greyBalance[pair][1] = static_cast<std::int16_t>(std::clamp(position + 0.5, 0.0, 255.0));
  return level.inRange;
}

}  // namespace vq
