/*
 * Builds file names from a fixed stem, optional mode letters and a device part in parentheses.
 * Names with a device part go through Finish, which checks that part and the whole name and gives
 * nullopt on failure. The device part is the device name with a fallback, or text from the first
 * vendor's name, depending on the file. AppendModeLetters leaves the parenthesis open, so its
 * callers append the part and the closing one.
 */
#include "pipeline/store_names.h"

#include <algorithm>

#include "core/plain_text.h"

namespace vq {
namespace {

constexpr std::size_t kMaxNameLength = 255;

std::string DevicePart(const StoreDevice& device) {
  return device.deviceName.empty() ? std::string(kUnknownDevicePart) : device.deviceName;
}

// Both checks are needed: a part of "." or an empty one would pass unnoticed inside "QZ (.).prf",
// while a part of 255 characters passes alone but is too long once the stem is added.
std::optional<std::string> Finish(std::string name, std::string_view part) {
  if (!IsSafeFileNamePart(part) || !IsSafeFileNamePart(name)) return std::nullopt;
  return name;
}

// The mode comes by value, so clearing infrared leaves the caller's flags alone. Left set, it
// would put K where transparency asks for T.
std::optional<std::string> ModeName(const char* stem, const StoreDevice& device, StoreMode mode) {
  mode.infrared = false;
  const std::string part = DevicePart(device);
  return Finish(AppendModeLetters(stem, mode) + part + ")", part);
}

}  // namespace

bool IsSafeFileNamePart(std::string_view part) {
  if (part.empty() || part.size() > kMaxNameLength || part == "." || part == "..") return false;
  // Without the cast to unsigned, bytes from 0x80 up could count as negative and be refused as
  // control characters; as it stands, non-ASCII names pass.
  return std::none_of(part.begin(), part.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
  });
}

// Feeder, infrared and transparency exclude one another in that order, and the negative letter is
// added after them. Transparency with negative turns "QZzoom" into "QZzoomTN (", and feeder
// position 3 gives "QZzoom3 (".
std::string AppendModeLetters(std::string name, const StoreMode& mode) {
  if (mode.feeder) {
    // Position 0 or below gives the letter O, not the digit.
    name += mode.feederPosition > 0 ? std::to_string(mode.feederPosition) : "O";
  } else if (mode.infrared) {
    name += 'K';
  } else if (mode.transparency) {
    name += 'T';
  }
  if (mode.negative) name += mode.furtherNegativeKind ? 'M' : 'N';
  name += " (";
  return name;
}

std::string AppPreferenceFileName() { return "QZApp (TiffQuibo).prf"; }

std::optional<std::string> DevicePreferenceFileName(const StoreDevice& device,
                                                    std::optional<std::string_view> prefix) {
  // With a prefix the device name is not used at all, and the blank before the prefix keeps the
  // part from being empty even without a vendor.
  const std::string part = prefix ? std::string(WithoutTrailingBlanks(device.firstVendorName)) +
                                        " " + std::string(*prefix)
                                  : DevicePart(device);
  return Finish("QZ (" + part + ").prf", part);
}

std::optional<std::string> PreviewCacheFileName(const StoreDevice& device, const StoreMode& mode,
                                                std::optional<std::string_view> prefix) {
  StoreMode m = mode;
  m.infrared = false;
  const std::string part = prefix ? std::string(WithoutTrailingBlanks(device.firstVendorName)) +
                                        " " + std::string(*prefix)
                                  : DevicePart(device);
  return Finish(AppendModeLetters("QZprev", m) + part + ")", part);
}

std::optional<std::string> LargePreviewCacheFileName(const StoreDevice& device,
                                                     const StoreMode& mode) {
  return ModeName("QZPrevL", device, mode);
}

std::optional<std::string> ZoomCacheFileName(const StoreDevice& device, const StoreMode& mode) {
  return ModeName("QZzoom", device, mode);
}

std::optional<std::string> SharpenCacheFileName(const StoreDevice& device, const StoreMode& mode,
                                                bool descreening) {
  return ModeName(descreening ? "QZdscr" : "QZunsh", device, mode);
}

std::string CalibrationProfileFileName(const StoreMode& mode) {
  // Infrared counts here, unlike in the cache names. With none of the three flags the name is
  // "QZ_R (VRX)", whatever the negative flag says; infrared alone gives "QZ_K (VRX)".
  const bool lettered = mode.transparency || mode.feeder || mode.infrared;
  return (lettered ? AppendModeLetters("QZ_", mode) : std::string("QZ_R (")) + "VRX)";
}

std::optional<std::string> PixelCloningFileName(const StoreDevice& device) {
  const std::string part = DevicePart(device);
  return Finish("QZclone (" + part + ").raw", part);
}

std::optional<std::string> DustRemovalFileName(const StoreDevice& device, bool infrared) {
  // There is no fallback to the unknown device here, so an empty vendor name gives nullopt.
  const std::string part = std::string(WithoutTrailingBlanks(device.firstVendorName));
  return Finish(std::string(infrared ? "QZ_WPX_IR (" : "QZ_WPX (") + part + ")", part);
}

std::optional<std::string> DustRemovalUndoFileName(const StoreDevice& device) {
  const std::string part = std::string(WithoutTrailingBlanks(device.firstVendorName));
  return Finish("QZ_WPXUndo (" + part + ")", part);
}

}  // namespace vq
