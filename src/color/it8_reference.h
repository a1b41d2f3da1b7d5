#pragma once
// The reference file of an IT8.7 target: the CGATS text that gives the measured XYZ and Lab
// values of every patch of that very target batch; its reader, where it lives, and its import
// into the calibration run's target record.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "color/it8_calibration.h"

namespace vq {

inline constexpr int kIt8ColourRows = 12;
inline constexpr int kIt8GreyPatches = 22;

struct It8Reference {
  bool hasXyz = false, hasLab = false;
  std::array<It8PatchRef, kIt8GreyPatches> grey{};                            // GS1 to GS22
  std::array<std::array<It8PatchRef, kIt8Columns>, kIt8ColourRows> colour{};  // rows A to L
  It8PatchRef lightEnd, darkEnd;                                              // GS0 and GS23
  bool kodachrome = false;
};

// Parses the CGATS text. False when the format block names neither all XYZ nor all Lab
// fields, and, unless `cameraTarget`, when a grey patch or a colour patch is missing
// (columns 20 to 22 of rows A to H may be).
[[nodiscard]] bool ParseIt8Reference(std::string_view text, bool cameraTarget,
                                     It8Reference* reference);
// Reads and parses the file; false when it does not open, reads short or does not parse.
[[nodiscard]] bool ReadIt8Reference(const std::string& path, bool cameraTarget,
                                    It8Reference* reference);
// Copies the reference values into the target record for its rows and columns.
void ImportIt8Reference(const It8Reference& reference, It8TargetData* target);

// The name of the target a barcode identifies ("R05" gives "R201"); empty for a text shorter
// than three characters or one whose third character is no digit.
[[nodiscard]] std::string It8TargetName(std::string_view barcode);
// The folder below the maker's folder that holds a target's file: "Reflective" for a barcode
// that begins with "D" or "R", "Transparent" for "E" or "T", else empty (the maker's folder).
[[nodiscard]] std::string_view It8ReferenceSubFolder(std::string_view barcode);

}  // namespace vq
