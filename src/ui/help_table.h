#pragma once
// The help texts of the dialogs' controls: per dialog, rows pairing a control id with a
// string id and the colour of the help line. One string serves as the control's tooltip
// and as its line in the main window's information line. In some states a dialog looks up
// a substitution code in place of a control id, to explain what the control does then.
#include <cstdint>
#include <span>
#include <string>

#include "ui/output_colour_mode.h"

namespace vq {

// How the help line shows a row's text.
enum class HelpColour : std::int32_t { WindowText = 0, Black = 1, Red = 2 };

struct HelpRow {
  std::int32_t item;  // control id or substitution code
  std::int32_t stringId;
  HelpColour colour = HelpColour::Black;
};

// Substitution codes, looked up in place of a control id.
inline constexpr std::int32_t kHelpCodeF2 = 0x0FFFFFF2;
inline constexpr std::int32_t kHelpCodeF3 = 0x0FFFFFF3;
inline constexpr std::int32_t kHelpCodeF4 = 0x0FFFFFF4;
inline constexpr std::int32_t kHelpCodeF5 = 0x0FFFFFF5;
inline constexpr std::int32_t kHelpCodeF6 = 0x0FFFFFF6;
inline constexpr std::int32_t kHelpCodeF7 = 0x0FFFFFF7;
inline constexpr std::int32_t kHelpCodeF8 = 0x0FFFFFF8;
inline constexpr std::int32_t kHelpCodeFB = 0x0FFFFFFB;
inline constexpr std::int32_t kHelpCodeFC = 0x0FFFFFFC;
inline constexpr std::int32_t kHelpCodeFE = 0x0FFFFFFE;
inline constexpr std::int32_t kHelpCodeFF = 0x0FFFFFFF;
[[nodiscard]] constexpr bool IsHelpCode(std::int32_t item) {
  return item >= kHelpCodeF2 && item <= kHelpCodeFF;
}

// What the substitutions depend on: the state of the original, the tools and the keys.
struct HelpContext {
  bool transparency = false;         // the original is a transparency
  bool autoFocusOnly = false;        // the source offers auto-focus but no manual focus
  bool cursorInRightHalf = false;    // of the item under the cursor
  bool sharpenHasTwoStored = false;  // the sharpening tool holds two stored values
  bool shiftDown = false;
  bool altDown = false;
  bool negative = false;  // the original is a negative
  bool zoomOn = false;
  std::int16_t zoomScaling = 0;  // 1 scaled up, 2 scaled down
  bool colourModeZero = false;   // the current frame's colour mode is 0
  bool printHelpCondition = false;
  bool lightTablePaneCondition = false;
  bool printLayoutHelpCondition = false;
  OutputColourMode outputModel = OutputColourMode::Rgb;  // the printing modes show the profile
  bool rgbModel = true;            // the output colour model is RGB (else CMYK)
  std::string profileDescription;  // of the output profile; empty when none
  std::string profileFileName;     // its name and extension; empty when none
  bool guiding = false;            // the guided-workflow palette is guiding
};

// The item to look up in place of the control `item` of a dialog in this state.
using HelpSubstitution = std::int32_t (*)(std::int32_t item, const HelpContext& context);

// One dialog's help: its rows (several dialogs may share them), how the state changes the
// item looked up, and whether it shows the output profile where a control has no text.
struct DialogHelp {
  std::int32_t dialogId;
  std::span<const HelpRow> rows;
  HelpSubstitution substitute = nullptr;  // null: every item stands for itself
  bool showsProfileLine = false;
};

// The dialogs own their rows; the shell installs them all at start (the table is copied,
// the rows are not). Until then, and after an empty install, no dialog has help.
void InstallHelpTable(std::span<const DialogHelp> dialogs);

// The rows of a dialog, empty for dialogs without help.
[[nodiscard]] std::span<const HelpRow> HelpRowsOf(std::int32_t dialogId);
// Every dialog that has rows, in the order installed.
[[nodiscard]] std::span<const std::int32_t> DialogsWithHelp();

// The item to look up for the control `item` of the dialog in this state.
[[nodiscard]] std::int32_t SubstituteHelpItem(std::int32_t dialogId, std::int32_t item,
                                              const HelpContext& context);
// Whether the dialog shows the output profile where a control has no text of its own: for
// the dialogs that ask for it, while the output goes to a printer or a CMYK table.
[[nodiscard]] bool WantsProfileLine(std::int32_t dialogId, const HelpContext& context);
// The first row of the dialog for the item, or null.
[[nodiscard]] const HelpRow* FindHelpRow(std::int32_t dialogId, std::int32_t item);

}  // namespace vq
