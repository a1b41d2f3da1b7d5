/*
 * Computes where the palette buttons stand, which of them show and how small the preview may
 * become, as arithmetic on tables and plain structs without touching a window.
 * ArrangePaletteColumn sets each entry's home and resets current to it, so it has to run before
 * CollapsePaletteItem, which then changes current alone. Each collapse works from the positions
 * the earlier ones left. PaletteBottom measures the result, and that figure can be passed to
 * MinimumPreviewSize as paletteBottom. PaletteItemVisibility stands apart from the table: it
 * answers for an id and a set of conditions, and the caller acts on the answer.
 */
#include "host/tool_palette_layout.h"

#include <algorithm>
#include <limits>

#include "host/resource_ids.h"

namespace vq {
namespace {

// The order matters beyond looks: ArrangePaletteColumn recognises the label and index pair, and
// the previous button before the slide number, by their being neighbours here. The count has to
// match kPaletteEntryCount, since missing initialisers would become entries with id 0.
constexpr std::array<std::int32_t, kPaletteEntryCount> kOrder = {
    IDC_MAIN_ABOUT,
    IDC_MAIN_QUICK_HELP,
    IDC_MAIN_ROTATE,
    IDC_MAIN_FLIP,
    IDC_MAIN_GUIDE,
    IDC_MAIN_WORKROSTER,
    IDC_MAIN_CALIBRATION,
    IDC_MAIN_GRAIN,
    IDC_MAIN_AUTO_EXPOSURE,
    IDC_MAIN_FOCUS,
    IDC_MAIN_FOCUS_VALUE,
    IDC_MAIN_DEVICE_STATE,
    IDC_MAIN_EJECT,
    IDC_MAIN_PICTURE_LABEL,
    IDC_MAIN_PICTURE_INDEX,
    IDC_MAIN_DEVICE_REFRESH,
    IDC_MAIN_DEVICE_LABEL,
    IDC_MAIN_DEVICE_KEY_1,
    IDC_MAIN_DEVICE_KEY_2,
    IDC_MAIN_DEVICE_KEY_3,
    IDC_MAIN_SLIDE_NEXT,
    IDC_MAIN_SLIDE_PREVIOUS,
    IDC_MAIN_SLIDE_NUMBER,
    IDC_MAIN_IT8,
    IDC_MAIN_PRINTER_WIZARD,
    IDC_MAIN_INFRARED_DUST,
    IDC_MAIN_SOFTWARE_DUST,
    IDC_MAIN_DUST_DIALOG,
    IDC_MAIN_SIX_COLOUR,
    IDC_MAIN_MULTI_SAMPLING,
    IDC_MAIN_MULTI_EXPOSURE,
    IDC_MAIN_STRIP_OFFSET,
    IDC_MAIN_MEDIUM_HOLDER,
    IDC_MAIN_35MM_HOLDER,
    IDC_MAIN_DELETE_FRAME,
    IDC_MAIN_FIND_FRAMES,
    IDC_MAIN_FRAME_INFO,
    IDC_MAIN_PRINT,
    IDC_MAIN_RED_EYE,
    IDC_MAIN_PIXEL_CLONING,
    IDC_MAIN_ADAPTIVE_CONTRAST,
    IDC_MAIN_HOT_FOLDER,
    IDC_MAIN_IPTC,
    IDC_MAIN_MOVIE,
    IDC_MAIN_FULL_SCREEN,
    IDC_MAIN_BROWSER,
    IDC_MAIN_PICTURE_CORRECTION,
};

bool CentredOnColumn(std::int32_t id) {
  return id == IDC_MAIN_PIXEL_CLONING || id == IDC_MAIN_PICTURE_CORRECTION ||
         id == IDC_MAIN_SLIDE_NUMBER || id == IDC_MAIN_SLIDE_PREVIOUS || id == IDC_MAIN_SLIDE_NEXT;
}

std::int32_t Width(const LayoutRect& r) { return r.right - r.left; }
std::int32_t Height(const LayoutRect& r) { return r.bottom - r.top; }

LayoutRect Placed(const LayoutRect& r, std::int32_t left, std::int32_t top) {
  return {left, top, left + Width(r), top + Height(r)};
}

// Signed distance between the tops of the first two entries, from home or current places. With
// tops 10 and 34 it is 24; a table too short to have a distance gives 0.
std::int32_t Pitch(std::span<const PaletteEntry> table, bool fromHome) {
  if (table.size() < 2) {
    return 0;
  }
  const LayoutRect& a = fromHome ? table[0].home : table[0].current;
  const LayoutRect& b = fromHome ? table[1].home : table[1].current;
  return b.top - a.top;
}

bool Offers(const PaletteConditions& c, std::int32_t id) {
  return c.deviceOffers != nullptr && c.deviceOffers(id);
}

}  // namespace

std::span<const std::int32_t, kPaletteEntryCount> PaletteItemOrder() { return kOrder; }

bool IsPaletteEntryParked(const PaletteEntry& entry) {
  return entry.current.left >= kPaletteParkOffset;
}

void ArrangePaletteColumn(std::span<PaletteEntry> table, bool visualStyles) {
  if (table.size() < 2) {
    return;
  }
  // Pitch, left edge, width and first top are read before the loop, because the loop overwrites
  // the home rectangles they come from.
  const std::int32_t p = Pitch(table, true);
  const std::int32_t left = table[0].home.left;
  const std::int32_t columnWidth = Width(table[0].home);
  std::int32_t top = table[0].home.top;
  for (std::size_t i = 0; i < table.size(); ++i) {
    PaletteEntry& e = table[i];
    const std::int32_t id = e.itemId;
    if (id == IDC_MAIN_PICTURE_LABEL && i + 1 < table.size() &&
        table[i + 1].itemId == IDC_MAIN_PICTURE_INDEX) {
      PaletteEntry& spin = table[i + 1];
      // The taller of the two sets the row height and the other is centred in it: a label 14 high
      // beside a spin 20 high starts 3 below the row's top. The pair uses up one pitch, and the
      // extra ++i keeps the spin from being placed again as a row of its own.
      const std::int32_t rowHeight = std::max(Height(e.home), Height(spin.home));
      e.home = Placed(e.home, left, top + (rowHeight - Height(e.home)) / 2);
      spin.home = Placed(spin.home, e.home.right + 1, top + (rowHeight - Height(spin.home)) / 2);
      e.current = e.home;
      spin.current = spin.home;
      top += p;
      ++i;
      continue;
    }
    const std::int32_t x = CentredOnColumn(id) ? left + (columnWidth - Width(e.home)) / 2 : left;
    e.home = Placed(e.home, x, top);
    e.current = e.home;
    // The slide number gets one or two extra pixels above it. They are added to the running top,
    // so every later row moves down by them as well.
    const bool slideBlockEnds = id == IDC_MAIN_SLIDE_PREVIOUS && i + 1 < table.size() &&
                                table[i + 1].itemId == IDC_MAIN_SLIDE_NUMBER;
    top += slideBlockEnds ? p + (visualStyles ? 2 : 1) : p;
  }
}

int CollapsePaletteItem(std::span<PaletteEntry> table, std::int32_t itemId) {
  int index = -1;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].itemId == itemId) {
      index = static_cast<int>(i);
      break;
    }
  }
  if (index < 0) {
    return -1;
  }
  PaletteEntry& self = table[static_cast<std::size_t>(index)];
  if (IsPaletteEntryParked(self)) {
    return index;  // already gone; its gap was closed when it was parked
  }
  const std::int32_t top = self.current.top;
  // The gap is the distance to the nearest visible entry below, taken from current places, so rows
  // collapsed earlier are accounted for. With tops 10, 34 and 58, collapsing the middle one finds
  // 24 and moves the last to 34. For the lowest item the maximum stays in place and nothing moves.
  std::int32_t gap = std::numeric_limits<std::int32_t>::max();
  for (const PaletteEntry& e : table) {
    if (&e != &self && !IsPaletteEntryParked(e) && e.current.top > top) {
      gap = std::min(gap, e.current.top - top);
    }
  }
  if (gap != std::numeric_limits<std::int32_t>::max()) {
    for (PaletteEntry& e : table) {
      if (&e != &self && !IsPaletteEntryParked(e) && e.current.top > top) {
        e.current.top -= gap;
        e.current.bottom -= gap;
      }
    }
  }
  // Parking starts again from home, so the parked rectangle keeps the home top whatever upward
  // moves current had taken.
  self.current = self.home;
  self.current.left += kPaletteParkOffset;
  self.current.right += kPaletteParkOffset;
  return index;
}

// Parked entries don't count, so a table with none visible starts from 0 before the reserved rows
// are added.
std::int32_t PaletteBottom(std::span<const PaletteEntry> table, const PaletteReserve& reserve) {
  std::int32_t bottom = 0;
  for (const PaletteEntry& e : table) {
    if (!IsPaletteEntryParked(e)) {
      bottom = std::max(bottom, e.current.bottom);
    }
  }
  const std::int32_t p = Pitch(table, false);
  bottom += (reserve.pictureCorrectionHidden ? p : 0) + (reserve.focusValueReserved ? p : 0) +
            (reserve.dustDialogReserved ? p : 0);
  return bottom;
}

// Basic mode turns off the cases that test tools, but the printer wizard, browser and picture
// correction don't depend on it. Keep is a third answer besides Show and Hide, for ids on which
// the conditions have no say.
PaletteVisibility PaletteItemVisibility(std::int32_t id, const PaletteConditions& c) {
  const bool tools = !c.basicMode;
  const auto shown = [](bool on) { return on ? PaletteVisibility::Show : PaletteVisibility::Hide; };
  switch (id) {
    case IDC_MAIN_QUICK_HELP:
    case IDC_MAIN_MOVIE:
      return PaletteVisibility::Show;
    case IDC_MAIN_HOT_FOLDER:
      return PaletteVisibility::Hide;
    case IDC_MAIN_DELETE_FRAME:
    case IDC_MAIN_WORKROSTER:
    case IDC_MAIN_FRAME_INFO:
    case IDC_MAIN_PIXEL_CLONING:
    case IDC_MAIN_PRINT:
    case IDC_MAIN_RED_EYE:
    case IDC_MAIN_IPTC:
    case IDC_MAIN_FIND_FRAMES:
    case IDC_MAIN_ADAPTIVE_CONTRAST:
      return shown(tools);
    case IDC_MAIN_FOCUS_VALUE:
      // A manual focus ability counts only together with its matching focus mode;
      // alwaysShowFocusValue replaces that test but not the one for basic mode.
      return shown(tools && ((c.manualFocusSetting && c.focusMode == FocusMode::ManualSetting) ||
                             (c.manualFocusControl && c.focusMode == FocusMode::ManualControl) ||
                             c.alwaysShowFocusValue));
    case IDC_MAIN_PRINTER_WIZARD:
      return shown(c.reflective && c.highBitPreview && c.printerWizardBound);
    case IDC_MAIN_IT8:
      return shown(tools && c.colourManagement);
    case IDC_MAIN_SOFTWARE_DUST:
      return shown(tools && c.dustRemoval);
    case IDC_MAIN_INFRARED_DUST:
      return shown(tools && c.dustRemoval && c.infraredDustRemoval);
    case IDC_MAIN_DUST_DIALOG:
      return shown(tools && c.dustRemoval &&
                   (c.dustRemovalMode == DustRemovalMode::Software ||
                    c.dustRemovalMode == DustRemovalMode::InfraredWithSets));
    case IDC_MAIN_BROWSER:
      return shown(Offers(c, id));
    case IDC_MAIN_MULTI_EXPOSURE:
      return shown(tools && c.hdrMultiExposure && !c.reflective);
    case IDC_MAIN_PICTURE_CORRECTION:
      return shown(c.pictureCorrectionSet);
    case IDC_MAIN_ABOUT:
    case IDC_MAIN_FLIP:
    case IDC_MAIN_FULL_SCREEN:
    case IDC_MAIN_ROTATE:
      return PaletteVisibility::Keep;
    default:
      // Ids without a rule of their own land here, so a new button stays hidden until deviceOffers
      // names it. A null deviceOffers hides them all.
      return shown(tools && Offers(c, id));
  }
}

PreviewMinimum MinimumPreviewSize(const PreviewMinimumInput& in) {
  // The 64-bit type matters: a side of 60000 with step 400 and 100 percent is already 2.4 billion,
  // past a signed 32-bit value. A largestStep below 1 counts as 1, which keeps the divisor from
  // being zero.
  const std::int64_t divisor = static_cast<std::int64_t>(std::max(in.largestStep, 1)) * 100;
  const auto scaled = [&](std::int32_t side) {
    // A side of 3000 with steps 1 and 10 at 50 percent gives 3000 * 1 * 50 / 1000 = 150, so the
    // width starts as 155.
    const std::int64_t v =
        static_cast<std::int64_t>(side) * in.smallestStep * in.minimumScalePercent / divisor;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int16_t>::max()));
  };
  const std::int32_t mw = scaled(in.areaWidth);
  const std::int32_t mh = scaled(in.areaHeight);
  PreviewMinimum m;
  // Both floors join their formulas without a jump: 59 + 5 is 64, and 5 + 5 is 10.
  m.width = mw > 58 ? mw + 5 : 64;
  m.height = mh < 5 ? 10 : mh + 5;
  m.height = std::max(m.height, in.paletteBottom - in.preview.top);
  // The work area limits come last, so they win over the floors and the palette's height.
  m.width = std::min(m.width, in.workArea.right - in.preview.left - 16);
  m.height = std::min(m.height, in.workArea.bottom - in.preview.top - 24);
  return m;
}

}  // namespace vq
