/*
 * Answers two self-contained questions by plain computation: where a value falls in a list of
 * resolutions, and which flags go with an image type.
 */
#include "ui/source_queries.h"

namespace vq {

// With 300, 600 and 1200 in the list, 400 gives 2 and 2400 gives 4; an empty list gives 1.
int DeviceResolutionIndex(double value, std::span<const double> resolutions) {
  for (size_t i = 0; i < resolutions.size(); ++i)
    if (resolutions[i] >= value) return static_cast<int>(i) + 1;
  return static_cast<int>(resolutions.size()) + 1;
}

ImageTypeFlags GetImageTypeFlags(ImageType imageType, bool noCastRemoval, bool shiftDown,
                                 const std::uint8_t* storedFlags) {
  ImageTypeFlags flags;
  flags.castRemoval = noCastRemoval != shiftDown;
  switch (imageType) {
    case ImageType::GoldTones:
    case ImageType::Evening:
      flags.castRemoval = true;
      break;
    case ImageType::HsCast:
      flags.castRemoval = false;
      break;
    case ImageType::HighlightCast:
      flags.castRemoval = false;
      flags.third = true;
      break;
    case ImageType::ShadowCast:
      flags.castRemoval = false;
      flags.second = true;
      break;
    default:
      break;
  }
  // Comes after the switch so that a preset's bytes override all three flags; with a null pointer
  // the flags computed above stay.
  if (IsImageTypePreset(imageType) && storedFlags != nullptr) {
    flags.castRemoval = storedFlags[0] != 0;
    flags.second = storedFlags[1] != 0;
    flags.third = storedFlags[2] != 0;
  }
  return flags;
}

}  // namespace vq
