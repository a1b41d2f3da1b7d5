#pragma once
// The note that files of the system's scanning relatives carry (in a "KQT1" maker note or
// as private tags of the main directory): the scanner's device kind and model codes.
#include <cstdint>

#include "formats/exif_metadata.h"

namespace vq {

inline constexpr std::uint16_t kScanOriginGammaTag = 0xC001;    // 49153
inline constexpr std::uint16_t kScannerDeviceKindTag = 0xC002;  // 49154
inline constexpr std::uint16_t kScannerModelTag = 0xC009;       // 49161

struct ScannerNote {
  bool present = false;  // either code was found
  std::uint32_t deviceKind = 0;
  std::uint32_t model = 0;
};

// The codes from the maker note, else from the main directory; both 0 when absent.
[[nodiscard]] ScannerNote ReadScannerNote(const ExifMetadata& exif);

// The gamma the scanner recorded its samples with, from the maker note, else from the main
// directory; 0 when absent or outside 0.5 .. 5 (exclusive), where no scan gamma lies.
[[nodiscard]] double ReadScanOriginGamma(const ExifMetadata& exif);

}  // namespace vq
