/*
 * Composes both window titles purely from the values in TitleInputs, without touching a window.
 * BuildWindowTitles starts each title with the product name; the scan window's then gets version
 * and job label, the main window's the device and a bracketed channel suffix. Channel names come
 * through the in.text callback, and an unset callback yields empty names.
 */
#include "host/window_titles.h"

#include "core/plain_text.h"
#include "host/resource_ids.h"

namespace vq {
namespace {

// Bit n of the mask selects ids[n]: mask 5 over the three RGB ids gives the first and third names,
// joined by a comma.
std::string MaskedChannelNames(std::int16_t mask, const int* ids, int count,
                               const TitleInputs& in) {
  std::string names;
  for (int bit = 0; bit < count; ++bit) {
    if ((mask & (1 << bit)) != 0) {
      if (!names.empty()) {
        names += ',';
      }
      names += in.text ? in.text(ids[bit]) : std::string();
    }
  }
  return names;
}

std::string DeviceText(const TitleInputs& in) {
  std::string vendor = in.vendorField;
  // The image-file source names itself by the edition; compared with its padding.
  if (vendor == kImageFileVendorField) {
    vendor = kImageFileEditionName;
  }
  // While a job is edited its image name stands in for the model, and unlike the model it is not
  // trimmed.
  const std::string model =
      in.jobEditing ? in.jobImageName : std::string(WithoutTrailingBlanks(in.modelField));
  return std::string(WithoutTrailingBlanks(vendor)) + " " + model;
}

void AppendChannelSuffix(const TitleInputs& in, std::string* title) {
  if (in.cmykSeparationShown && (in.outputMode == OutputColourMode::ColourMatching ||
                                 in.outputMode == OutputColourMode::TableCmyk)) {
    static constexpr int kCmykIds[] = {IDS_CHANNEL_CYAN, IDS_CHANNEL_MAGENTA, IDS_CHANNEL_YELLOW,
                                       IDS_CHANNEL_BLACK};
    std::string suffix;
    // RGB output wins over whatever the CMYK mask says.
    if (in.rgbOutput) {
      suffix = in.text ? in.text(IDS_CHANNEL_RGB) : std::string();
    } else if (in.cmykMask == kAllChannels) {
      suffix = in.text ? in.text(IDS_CHANNEL_CMYK) : std::string();
    } else {
      suffix = MaskedChannelNames(in.cmykMask, kCmykIds, 4, in);
    }
    *title += " (" + suffix + ")";
    // Returning here keeps the RGB test below from adding a second suffix.
    return;
  }
  if (in.frameIsRgb && in.densitometerShowsRgb && in.rgbMask != kAllChannels) {
    static constexpr int kRgbIds[] = {IDS_CHANNEL_RED, IDS_CHANNEL_GREEN, IDS_CHANNEL_BLUE};
    const std::string suffix = MaskedChannelNames(in.rgbMask, kRgbIds, 3, in);
    // A mask with no bits set yields no names, and then no empty brackets are added.
    if (!suffix.empty()) {
      *title += " (" + suffix + ")";
    }
  }
}

}  // namespace

WindowTitles BuildWindowTitles(const TitleInputs& in) {
  WindowTitles titles;
  titles.scanWindow = in.productName;
  if (!in.versionText.empty()) {
    titles.scanWindow += " v" + in.versionText;
  }
  if (in.jobEditing) {
    titles.scanWindow += " " + in.jobEditorLabel;
  }
  titles.main = in.productName;
  if (in.deviceMatched) {
    titles.main += " " + DeviceText(in);
  }
  AppendChannelSuffix(in, &titles.main);
  return titles;
}

}  // namespace vq
