#pragma once
// The expert table: the tone settings of a frame as 22 rows of numbers in four columns (red,
// green, blue, master), shown as levels 0..255 or as ink percentages, and the storing of one
// typed cell back into the frame. Only the cell typed into is written, so the other values
// keep their exact levels whatever the display mode.
#include <array>
#include <cstdint>
#include <optional>

#include "tone/tone_context.h"
#include "ui/frame_settings.h"

namespace vq {

inline constexpr int kExpertRows = 22;
inline constexpr int kExpertColumns = 4;
inline constexpr int kExpertToneRows = 14;  // the rows shown in the settings mode only

// The rows' meaning, in table order; the neutral rows alternate source and destination.
enum class ExpertRow : int {
  FirstPoint = 0,  // rows 0..6: the seven curve points
  RangeMax = 7,    // output level of the shadow point
  RangeMin = 8,    // output level of the highlight point
  ShadowPoint = 9,
  HighlightPoint = 10,
  Shadows = 11,
  Middle = 12,
  Highlights = 13,
  FirstNeutral = 14,  // 14, 16, 18, 20 sources; 15, 17, 19, 21 destinations
};

[[nodiscard]] int ExpertRowLabelId(int row);
[[nodiscard]] int ExpertFieldId(int row, int column);
[[nodiscard]] bool IsExpertField(int item);
// The row 0..13 of a tone field, -1 for the neutral rows and every other item.
[[nodiscard]] int ExpertRowOfField(int item);
struct ExpertCell {
  int row = 0;
  int column = 0;
};
[[nodiscard]] std::optional<ExpertCell> ExpertCellOfField(int item);
// The neutral pair 0..3 of a row, -1 for the tone rows.
[[nodiscard]] int ExpertNeutralPair(int row);

// Percent form of a level: round((255 - v) x 100 / 255).
[[nodiscard]] int ExpertPercentOfLevel(int level);

using ExpertValues = std::array<std::array<int, kExpertColumns>, kExpertRows>;
// The integers the table shows for the frame; `levels` clear shows ink percentages.
[[nodiscard]] ExpertValues ExpertShownValues(const FrameSettings& frame, bool levels,
                                             const ToneContext& tone);

// Stores a typed value into one cell: clamped to the row's range, as the row stores it.
// False when the value had to be clamped (the field is then flagged); the clamped value is
// stored either way.
bool StoreExpertValue(FrameSettings* frame, ExpertCell cell, double typed, bool levels,
                      const ToneContext& tone);

}  // namespace vq
