#pragma once
// The print layout's settings, kept between sessions as one 1,656-byte little-endian record
// in the preferences store: how new pictures are sized, the display unit, the default font
// of text boxes, the printer profile, the page window's place, the last documents and
// templates, the template options, the image source and the default colour profile.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/four_cc.h"
#include "core/resource_file.h"
#include "core/status.h"
#include "print/page/page_geometry.h"
#include "prefs/print_layout_document.h"

namespace vq {

inline constexpr FourCC kPrintLayoutSettingsType = MakeFourCC("PDPr");
inline constexpr std::int32_t kPrintLayoutSettingsId = 128;
inline constexpr std::size_t kPrintLayoutSettingsBytes = 1656;

// Where the source strip takes its pictures from.
enum class ImageSourceKind : std::int32_t {
  kFolder = 1,
  kAlbums = 2,
  kAlbum = 3,
  kTemplates = 4,
  kOpenFile = 5,
};

enum class RenderingIntentRow : std::int32_t {
  kPerceptual = 0,
  kRelativeColorimetric = 1,
  kSaturation = 2,
  kAbsoluteColorimetric = 3,
};

struct PrintLayoutSettings {
  PlacementSize sizeMode = PlacementSize::kLongSide;
  double longSideCm = 15.0;
  double shortSideCm = 10.0;
  double fixedResolution = 300.0;
  LengthUnit displayUnit = LengthUnit::kCentimetre;
  std::int32_t secondUnit = 2;
  TextFont defaultFont;
  std::string printerProfile;  // file name, at most 259 characters; empty for none
  RenderingIntentRow intent = RenderingIntentRow::kPerceptual;
  std::array<std::int32_t, 4> pageWindowRect{};  // screen: left, top, right, bottom
  std::string lastDocument;                      // at most 255 characters
  std::string newPageTemplate;                   // below the templates folder
  std::uint8_t rotateToFit = 0;
  std::uint8_t cropToFill = 0;
  std::uint8_t useTemplateForNewPages = 1;
  std::uint8_t fitToPaper = 1;
  std::int32_t minDistanceXMm = 5;
  std::int32_t minDistanceYMm = 5;
  std::int32_t reserved[2] = {0, 0};
  ImageSourceKind sourceKind = ImageSourceKind::kFolder;
  std::int16_t albumNumber = 1;
  std::string lastFolder;            // at most 255 characters
  std::string defaultColourProfile;  // full path, at most 259 characters

  [[nodiscard]] PlacementSettings Placement() const {
    return {sizeMode, longSideCm, shortSideCm, fixedResolution};
  }
};

// The defaults: centimetres when the options ask for metric units, else inches, and the
// given default colour profile.
[[nodiscard]] PrintLayoutSettings DefaultPrintLayoutSettings(bool metricUnits,
                                                             const std::string& colourProfile);

[[nodiscard]] std::array<std::uint8_t, kPrintLayoutSettingsBytes> WritePrintLayoutSettings(
    const PrintLayoutSettings& settings);
// The stored record, repaired: a unit of 1 or less is centimetres, 4 or
// more inches; the copy-from-preview size mode is the long side; a source outside the
// kinds is the folder; an album number below 1 is 1. Nothing for a record of another size.
[[nodiscard]] std::optional<PrintLayoutSettings> ReadPrintLayoutSettings(
    std::span<const std::uint8_t> record);

// The stored settings, or `defaults` when the store holds none of the right size.
[[nodiscard]] PrintLayoutSettings LoadPrintLayoutSettings(ResourceFile store,
                                                          const PrintLayoutSettings& defaults);
Status SavePrintLayoutSettings(ResourceFile store, const PrintLayoutSettings& settings);

}  // namespace vq
