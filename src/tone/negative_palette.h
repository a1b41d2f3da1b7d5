#pragma once
// The film palette: the floating window beside the preview while negatives are converted,
// where the user picks the scanner's film set, the film and its exposure, and on its pages
// the negative's expansion and the film's curves. Every choice goes into the current frame
// at once; the shell is told to show the frame again.
#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/resource_file.h"
#include "tone/expansion_levels8.h"
#include "tone/expansion_values.h"
#include "tone/film_curves.h"
#include "tone/film_profile_sets.h"
#include "ui/frame_settings.h"

namespace vq {

// A colour of the preview as the curve page shows it: per colour channel its place along
// the film curve's input and its converted value, and the value a linear film converts it
// to on gamma 1 (where the page's field centres its view), all 0 ... 1.
struct FilmSample {
  std::array<double, 3> place{};
  std::array<double, 3> converted{};
  std::array<double, 3> reference{};
};

// What the palette needs of the shell; an unset member counts as absent.
struct NegativePaletteHost {
  std::function<FrameSettings*()> currentFrame;  // null without a frame
  std::function<FrameSettings*()> defaultFrame;
  std::function<FilmProfileSets*()> sets;
  std::function<FilmCurves*()> curves;
  ResourceFile preferences{};
  std::function<bool()> highBitPreview;  // the preview is held at 16 bits
  std::function<void()> saveUndo;        // before each change of the frame
  // The frame's film settings changed: the preview shows it again. `quick` while a slider
  // or a drag is still moving.
  std::function<void(bool quick)> frameChanged;
  // The 16-bit preview's samples inside the current frame, for measuring and histograms.
  std::function<std::optional<ExpansionPreview>()> previewSamples;
  std::function<double()> workingGamma;
  // Whether two film sets read negatives through the same input profile; when not, the
  // preview must be read again (`requestPrescan`).
  std::function<bool(std::uint32_t, std::uint32_t)> sameInputProfile;
  std::function<void()> requestPrescan;
  // The 16-bit preview's colour at a point given as fractions of the preview, converted by
  // the frame's film as the curve page edits it; nullopt without a 16-bit preview.
  std::function<std::optional<FilmSample>(double x, double y)> filmSample;
  // With an 8-bit preview the source applies the expansion as it reads the negative: the
  // pairs it applies now, its own defaults, and new pairs to apply (the preview follows).
  std::function<ExpansionValues8()> appliedLevels;
  std::function<ExpansionValues8()> defaultLevels;
  std::function<void(const ExpansionValues8&)> applyLevels;
  // The frame read again with the full range (zoomed in on a small frame); nullopt without
  // a preview image or a frame.
  std::function<std::optional<ExpansionMeasurement8>()> measureLevels;
  // The help button's menu for the guide, or for the movie, at the cursor.
  std::function<void(bool movie)> helpMenu;
  // The user closed the palette: the conversion of negatives ends.
  std::function<void()> closed;
};

// Creates the palette, owned by `owner`; null on failure.
[[nodiscard]] HWND CreateNegativePalette(HWND owner, NegativePaletteHost host);
// Brings every control up to date with the current frame.
void RefreshVexafilDialog(HWND palette);
// Whether the curve page is editing a film (its combos are locked meanwhile).
[[nodiscard]] bool IsFilmCurveEditing(HWND palette);
// While the curve page edits: shows the colour of the preview at (x, y), fractions of the
// preview, as the sample to match, or hides the sample when it is shown.
void ToggleCurveMeasureDisplay(HWND palette, double x, double y);

}  // namespace vq
