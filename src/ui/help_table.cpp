#include "ui/help_table.h"

#include <algorithm>

namespace vq {

namespace {

// Dialogs and controls that the substitutions name.
constexpr std::int32_t kMainDialog = 110;
constexpr std::int32_t kSharpenDialog = 305;
constexpr std::int32_t kScanControlDialog = 367;
constexpr std::int32_t kPreferencesPage = 1547;
constexpr std::int32_t kColourPage = 1548;
constexpr std::int32_t kPrintDialog = 1567;
constexpr std::int32_t kLightTableDialog = 1584;
constexpr std::int32_t kPrintLayoutDialog = 1616;

}  // namespace

std::int32_t SubstituteHelpItem(std::int32_t dialogId, std::int32_t item, const HelpContext& c) {
  switch (dialogId) {
    case kMainDialog:
      if (c.transparency && item == 1229) return kHelpCodeF6;
      if (c.transparency && item == 1227) return kHelpCodeF7;
      if (item == 1198 && c.autoFocusOnly) return kHelpCodeFB;
      if (item == 1224 && c.cursorInRightHalf) return kHelpCodeF8;
      return item;
    case kSharpenDialog:
      if (item == 1206 && c.sharpenHasTwoStored && c.shiftDown) return kHelpCodeFB;
      if (c.negative) {
        if (item == 1038) return kHelpCodeFE;
        if (item == 1203) return kHelpCodeFF;
        if (item == 1511) return kHelpCodeFC;
      }
      return item;
    case kScanControlDialog:
      if (item == 1012 && c.zoomOn) return kHelpCodeF2;
      if (item == 1019 && c.altDown) return kHelpCodeFF;
      if (item == 1060 && c.zoomScaling == 1) return kHelpCodeF5;
      if (item == 1060 && c.zoomScaling == 2) return kHelpCodeF6;
      if (item == 1017) return kHelpCodeF3;
      if (item == 1062 && c.colourModeZero) return kHelpCodeF4;
      return item;
    case kPreferencesPage:
      if (item == 1044) return kHelpCodeFF;
      if (item == 1043) return kHelpCodeFE;
      return item;
    case kPrintDialog:
      return item == 1 && c.printHelpCondition ? kHelpCodeFF : item;
    case kLightTableDialog:
      return (item == 1370 || item == 1371) && c.lightTablePaneCondition ? kHelpCodeFF : item;
    case kPrintLayoutDialog:
      return item == 1417 && c.printLayoutHelpCondition ? kHelpCodeFF : item;
    default:
      return item;
  }
}

bool WantsProfileLine(std::int32_t dialogId, const HelpContext& c) {
  return dialogId == kColourPage && (c.outputModel == 2 || c.outputModel == 5);
}

const HelpRow* FindHelpRow(std::int32_t dialogId, std::int32_t item) {
  const std::span<const HelpRow> rows = HelpRowsOf(dialogId);
  const auto found =
      std::find_if(rows.begin(), rows.end(), [&](const HelpRow& r) { return r.item == item; });
  return found == rows.end() ? nullptr : &*found;
}

}  // namespace vq
