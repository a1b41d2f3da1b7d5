#pragma once
// The titles of the main window and the scan-control window: product, version, source
// device and the preview's channel selection.
#include <cstdint>
#include <functional>
#include <string>

#include "ui/output_colour_mode.h"

namespace vq {

inline constexpr std::int16_t kAllChannels = -1;
// The image-file source's vendor field as stored, and the name the title shows for it.
inline constexpr const char* kImageFileVendorField = "Quibo   ";
inline constexpr const char* kImageFileEditionName = "Quibo";

struct TitleInputs {
  std::string productName;
  std::string versionText;  // empty without a version resource
  bool jobEditing = false;
  std::string jobEditorLabel;  // shown after the scan window's title while a job is edited
  std::string jobImageName;    // file name of the edited job's image
  bool deviceMatched = false;
  std::string vendorField;  // as stored, blank-padded
  std::string modelField;
  // Channel selection of the preview.
  bool cmykSeparationShown = false;
  OutputColourMode outputMode = OutputColourMode::Rgb;
  bool rgbOutput = false;
  std::int16_t cmykMask = kAllChannels;
  bool frameIsRgb = false;
  bool densitometerShowsRgb = false;
  std::int16_t rgbMask = kAllChannels;
  // Looks up the channel and suffix strings by string id.
  std::function<std::string(int)> text;
};

struct WindowTitles {
  std::string main;
  std::string scanWindow;
};

[[nodiscard]] WindowTitles BuildWindowTitles(const TitleInputs& in);

}  // namespace vq
