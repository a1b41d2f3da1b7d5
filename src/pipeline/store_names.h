#pragma once
// Names of the files kept per device and mode: the two settings stores, the preview caches,
// the sharpening cache, the calibration profile and the work files of pixel cloning and dust
// removal. Only the file name is built; the caller adds the folder. Every name is refused
// (empty result) when a part of it could not serve as a file name, so no name of a device
// or a record can steer a path elsewhere.
#include <optional>
#include <string>
#include <string_view>

namespace vq {

// What the mode letters say; the infrared flag counts only for the calibration profile.
struct StoreMode {
  bool transparency = false;
  bool feeder = false;  // feeder mode on and the device offers a feeder
  int feederPosition = 0;
  bool infrared = false;
  bool negative = false;  // negative-film mode
  bool furtherNegativeKind = false;
};

// The device part: the display name of the current device entry, or a stand-in when no
// entry matches (a name the file system accepts, in place of question marks).
struct StoreDevice {
  std::string deviceName;       // empty: no entry matches the selected device
  std::string firstVendorName;  // vendor of the first entry; trailing blanks are removed
};

inline constexpr std::string_view kUnknownDevicePart = "unknown device";

[[nodiscard]] std::string AppendModeLetters(std::string name, const StoreMode& mode);
// Whether `part` can be one component of a file name: no separators, no reserved
// characters, no control characters, not "." or "..", at most 255 characters.
[[nodiscard]] bool IsSafeFileNamePart(std::string_view part);

[[nodiscard]] std::string AppPreferenceFileName();
// The device part is the device name, or with a prefix the first vendor + " " + prefix.
[[nodiscard]] std::optional<std::string> DevicePreferenceFileName(
    const StoreDevice& device, std::optional<std::string_view> prefix = std::nullopt);
[[nodiscard]] std::optional<std::string> PreviewCacheFileName(
    const StoreDevice& device, const StoreMode& mode,
    std::optional<std::string_view> prefix = std::nullopt);
[[nodiscard]] std::optional<std::string> LargePreviewCacheFileName(const StoreDevice& device,
                                                                   const StoreMode& mode);
[[nodiscard]] std::optional<std::string> ZoomCacheFileName(const StoreDevice& device,
                                                           const StoreMode& mode);
[[nodiscard]] std::optional<std::string> SharpenCacheFileName(const StoreDevice& device,
                                                              const StoreMode& mode,
                                                              bool descreening);
[[nodiscard]] std::string CalibrationProfileFileName(const StoreMode& mode);
[[nodiscard]] std::optional<std::string> PixelCloningFileName(const StoreDevice& device);
[[nodiscard]] std::optional<std::string> DustRemovalFileName(const StoreDevice& device,
                                                             bool infrared);
[[nodiscard]] std::optional<std::string> DustRemovalUndoFileName(const StoreDevice& device);

// Version written at the head of an options preset record.
[[nodiscard]] constexpr int OptionsPresetVersion() { return 18; }

}  // namespace vq
