#pragma once
// What the tone tools' dialogs need of the run above them beyond the frame that their
// dialog frame gives them (ui/tool_dialog_frame.h): the run's tone edit and the preview's
// measurements. Installed by the shell while the main window runs; unset members count as
// absent.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/resource_file.h"
#include "prefs/options_record.h"
#include "tone/frame_histograms.h"
#include "tone/grey_layer.h"
#include "tone/histogram_display.h"
#include "tone/statistics_report.h"
#include "tone/tone_curves.h"

namespace vq {

// A measured point of the preview: its uncorrected colour, where it lies on the preview
// image and that image's size.
struct MeasuredPoint {
  std::array<std::uint8_t, 3> colour{};
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t imageWidth = 0;
  std::int32_t imageHeight = 0;
};

struct ToneToolHost {
  std::function<ToneEditState*()> toneEdit;  // the run's edited tone block; null without a run
  std::function<OptionsRecord*()> options;   // the run's options; null without a run

  // Grey conversion: the settings in force with their correction sets, and the grey filter
  // (the conversion needs grey taken through white).
  std::function<GreyConversionLayer*()> greyConversion;
  std::function<bool()> greyFilterIsWhite;
  std::function<void()> chooseWhiteGreyFilter;
  std::function<void()> greyConversionEdited;  // the settings are stored at the end of the run
  // The grey conversion dialog's colour picking: the preview's colour under a point of the
  // screen, passed through `frame`'s corrections; none off the preview or without one.
  std::function<std::optional<std::array<std::uint8_t, 3>>(
      std::int32_t screenX, std::int32_t screenY, const FrameSettings& frame)>
      pickPreviewColour;

  // The histogram and image-type dialogs.
  // The current frame's histograms on the preview, before (`baseImage`) or after its
  // corrections; none without a preview.
  std::function<std::optional<FrameHistograms>(bool baseImage)> frameHistograms;
  // The automatic adjustment measured on the preview into `frame` (a copy), without the
  // cast mixing; false without a preview.
  std::function<bool(FrameSettings* frame)> measureAutoTone;
  std::function<HistogramDisplayState*()> histogramDisplay;  // kept for the run
  std::function<ResourceFile()> preferences;                 // the presets' store
  // After an edit of the frame's tone: the windows that show the frame follow.
  std::function<void()> frameEdited;

  // The expert dialog's.
  std::function<ToneContext()> toneContext;  // what the current frame's curves are built with
  // The options and frames of the run as the statistics report lists them.
  std::function<StatisticsReportSource()> statisticsSource;
  std::function<void(int dialogId)> helpMenu;  // the help button's menu for the dialog

  // The gradation dialog (its presets live in `preferences`).
  std::function<std::string()> preferencesFolder;  // with a trailing separator; empty if none
  std::function<std::string()> deviceStorePath;    // never imported from
  // Tone values shown as levels (set) or ink percentages, for the run; and the preview's
  // switch that re-renders after each edit. Null without a run.
  std::function<bool*()> rgbCurveDisplay;
  std::function<bool*()> livePreview;
  // The guided workflow's gradation step: only the midtones are offered.
  std::function<bool()> simplifiedToneMode;

  // The measuring points.
  // The palette's selected fixed point; nothing while no point is in use or no preview exists.
  std::function<std::optional<MeasuredPoint>()> selectedFixedPoint;
};

void SetToneToolHost(ToneToolHost host);
[[nodiscard]] const ToneToolHost& ToneToolHostOf();

}  // namespace vq
