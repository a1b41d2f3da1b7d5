#pragma once
// The main window's tool palette as a table: the column of small buttons left of the
// preview, packed without gaps. Hidden buttons are parked a fixed distance to the right of
// their home place, so the table alone says which are shown.
#include <array>
#include <cstdint>
#include <span>

#include "ui/frame_settings.h"
#include "ui/layout_table.h"

namespace vq {

inline constexpr int kPaletteEntryCount = 47;
// A current left edge at or beyond this marks a parked button.
inline constexpr std::int32_t kPaletteParkOffset = 5000;

struct PaletteEntry {
  std::int32_t itemId = 0;
  LayoutRect home;
  LayoutRect current;
};

// The palette's item ids in column order.
[[nodiscard]] std::span<const std::int32_t, kPaletteEntryCount> PaletteItemOrder();

struct PaletteTable {
  std::array<PaletteEntry, kPaletteEntryCount> entries{};
  bool arranged = false;  // home rectangles computed
};

[[nodiscard]] bool IsPaletteEntryParked(const PaletteEntry& entry);

// Places the home rectangles one pitch apart from the template's first two entries (the
// pitch is the distance between their tops); the picture-index label and spin share a row,
// and a few narrow items are centred on the column.
void ArrangePaletteColumn(std::span<PaletteEntry> table, bool visualStyles);

// Parks the item and moves every visible item below it up by the gap it leaves. Returns the
// index of the entry, or -1 when the id is not in the table.
int CollapsePaletteItem(std::span<PaletteEntry> table, std::int32_t itemId);

// Which optional items the space under the column is kept for while they are hidden.
struct PaletteReserve {
  bool pictureCorrectionHidden = false;  // the six-value indicator
  bool focusValueReserved = false;       // the device sets focus values and the button is hidden
  bool dustDialogReserved = false;       // the device removes dust and the dialog button is hidden
};
// The lowest bottom edge of the visible items plus one pitch per reserved row.
[[nodiscard]] std::int32_t PaletteBottom(std::span<const PaletteEntry> table,
                                         const PaletteReserve& reserve);

// What decides which palette buttons exist.
struct PaletteConditions {
  bool basicMode = false;
  bool reflective = true;
  bool highBitPreview = false;
  bool printerWizardBound = false;
  bool colourManagement = false;
  bool dustRemoval = false;
  bool infraredDustRemoval = false;  // and it applies to the current original type
  DustRemovalMode dustRemovalMode = DustRemovalMode::Off;
  FocusMode focusMode = FocusMode::Off;
  bool manualFocusSetting = false;
  bool manualFocusControl = false;
  bool alwaysShowFocusValue = false;
  bool hdrMultiExposure = false;
  bool pictureCorrectionSet = false;  // any of the six values is non-zero
  // Tools that the source device offers, by item id (calibration, grain, exposure, focus,
  // holder modes, eject, picture index, extra keys, guide, browser, multi-sampling, ...).
  bool (*deviceOffers)(std::int32_t itemId) = nullptr;
};

enum class PaletteVisibility { Show, Hide, Keep };
[[nodiscard]] PaletteVisibility PaletteItemVisibility(std::int32_t itemId,
                                                      const PaletteConditions& conditions);

// The smallest preview for the device's area at its smallest scale, the palette's height
// and the work area.
struct PreviewMinimumInput {
  std::int32_t areaWidth = 0;  // device pixels, already in preview orientation
  std::int32_t areaHeight = 0;
  std::int32_t smallestStep = 1;
  std::int32_t largestStep = 1;
  std::int32_t minimumScalePercent = 100;
  std::int32_t paletteBottom = 0;
  LayoutRect preview;   // the preview item, client coordinates
  LayoutRect workArea;  // same coordinates
};
struct PreviewMinimum {
  std::int32_t width = 0;
  std::int32_t height = 0;
};
[[nodiscard]] PreviewMinimum MinimumPreviewSize(const PreviewMinimumInput& input);

}  // namespace vq
