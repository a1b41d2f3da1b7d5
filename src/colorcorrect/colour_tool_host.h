#pragma once
// What the colour-correction dialogs need of the run above them beyond the frame that their
// dialog frame gives them (ui/tool_dialog_frame.h). Installed by the shell while the main
// window runs; unset members count as absent.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "colorcorrect/colour_layer_tabs.h"
#include "colorcorrect/selective_colour_presets.h"
#include "ui/frame_settings.h"

namespace vq {

// The mask rows of the selective colour dialog (colorcorrect/mask_row.h).
class MaskRow;
struct MaskRowContext;

struct ColourToolHost {
  // Global colour correction: the tone edit follows the frame's curves after a change, and
  // the sensitivity switch keeps its setting from one opening to the next.
  std::function<void()> curvesChanged;
  std::function<std::uint8_t*()> globalSensitivity;
  std::function<void(int dialogId)> helpMenu;  // the help button's menu for the dialog

  // The selective colour dialog.
  // The preview's colour under a point of the screen, passed through `frame`'s corrections;
  // none off the preview or without one.
  std::function<std::optional<std::array<std::uint8_t, 3>>(
      std::int32_t screenX, std::int32_t screenY, const FrameSettings& frame)>
      pickPreviewColour;
  // The automatic colour: the frame's sector values measured on the preview (on) or
  // cleared (off), with the stored strength -50..50; false when nothing could be measured.
  std::function<bool(bool on)> autoSectorCorrection;
  std::function<std::int8_t()> autoStrength;
  std::function<void(std::int8_t strength)> setAutoStrength;
  // The strength slider's drag: the frame's sector levels measured once with its sector
  // values cleared (none without a preview), then the values made at each strength.
  std::function<std::optional<std::array<std::int32_t, 6>>()> measureSectorLevels;
  std::function<void(const std::array<std::int32_t, 6>& levels, std::int8_t strength)>
      applySectorLevels;
  // The twelve-colour page's lasting state (the run's; null without a run).
  std::function<SelectiveColourState*()> selectiveState;
  // The six-colour page's lasting state, kept apart from the twelve-colour page's.
  std::function<SelectiveColourState*()> sixColourState;
  // Whether the six-colour page hides its value grid, kept from one opening to the next.
  std::function<std::uint8_t*()> compactLayout;
  // Where the presets' import starts (with a trailing separator), and the image source's
  // store, which is never imported from; empty when unknown.
  std::function<std::string()> preferencesFolder;
  std::function<std::string()> deviceStorePath;
  // The red-eye and the mask rows; without it the rows stay disabled.
  std::function<std::unique_ptr<MaskRow>(const MaskRowContext& context)> maskRow;
  // The box of a stored mask on the preview, for telling whether two layers' masks overlap;
  // without it layers with masks count as overlapping.
  MaskBounds maskBounds;
};

void SetColourToolHost(ColourToolHost host);
[[nodiscard]] const ColourToolHost& ColourToolHostOf();

}  // namespace vq
