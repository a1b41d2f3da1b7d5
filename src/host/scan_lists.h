#pragma once
// The drop-down lists of the scan-control window's pages: what each holds for the source
// device and the current settings, and how list positions (1-based) map to the values kept
// in the frame and the options. An entry's value with kListEntryUnavailable set is listed but
// cannot be chosen.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/frame_settings.h"

namespace vq {

inline constexpr std::int32_t kListEntryUnavailable = 0x10000;

struct ListEntry {
  std::string text;
  std::int32_t value = 0;
  friend bool operator==(const ListEntry&, const ListEntry&) = default;
};
[[nodiscard]] bool EntryAvailable(const ListEntry& entry);

// What the lists need to know of the image source.
struct ListDevice {
  int colourBits = 24;
  int greyBits = 8;
  int lineArtBits = 1;  // 0: no line art
  bool sixteenBit = false;
  bool autoSharpen = false;
  int moreSharpenLevels = 0;  // 0..3
  bool lessSharpen = false;
  int lessSharpenLevels = 0;  // 0..3
  bool descreening = true;
  bool reflective = true;
  bool transparency = false;
  std::vector<std::string> furtherOriginals;  // holders or a feeder
};

// The texts that come from the string table, by role, so the lists stay plain data.
struct ListTexts {
  std::string colourTemplate = "   Bit Colour";
  std::string greyTemplate = "   Bit Grayscale";
  std::string lineArtTemplate = "   Bit Line Art";
  std::string colour48 = "48 Bit Color";
  std::string grey16 = "16 Bit Grayscale";
  std::string colourHdr = "48 Bit HDR Color";
  std::string greyHdr = "16 Bit HDR Grayscale";
};

// Scan types (bit depths); the HDR entries are unavailable unless files are written.
[[nodiscard]] std::vector<ListEntry> BuildScanTypeEntries(const ListDevice& device,
                                                          const ListTexts& texts, bool saveToFile);
// The list position of the current frame's scan type; positions 8 and 9 are not listed.
[[nodiscard]] int ScanTypePosition(const FrameSettings& frame);

// Filter codes in list order.
[[nodiscard]] std::vector<FilterType> BuildFilterList(const ListDevice& device);
// 1-based; 1 when the code is not listed.
[[nodiscard]] int FilterListPosition(const std::vector<FilterType>& list, FilterType code);
// The code at a position (the first one past the list's end): "Descreening" keeps the
// combined descreening, the adaptive filter keeps its variant.
[[nodiscard]] FilterType FilterCodeAtPosition(const std::vector<FilterType>& list, int position,
                                              FilterType previous);
// The string id of a filter code's name; 0 for a code never listed.
[[nodiscard]] int FilterNameString(FilterType code);

// Scan modes: own host applications list only the two file modes.
[[nodiscard]] int ScanModeEntryCount(bool ownHost);
struct ScanMode {
  bool batch = false;
  bool toFile = false;
};
[[nodiscard]] ScanMode ReadScanModeSelection(int position, bool ownHost);
[[nodiscard]] int SelectScanMode(const ScanMode& mode, bool ownHost);

// Original kinds: reflective, transparency, then the device's further originals.
struct OriginalList {
  std::vector<ListEntry> entries;
  bool transparency = false;  // the original kind after the device's limits
  int selected = 1;
};
[[nodiscard]] OriginalList BuildOriginalEntries(const ListDevice& device,
                                                const std::string& reflective,
                                                const std::string& transparency,
                                                bool transparencyOn, int adapterIndex);

// Positive and negative; the value proper of a film-profile entry is 2 + its index.
enum class PosNegValue : std::int32_t { Unconverted = 0, Positive = 1, Negative = 2 };
[[nodiscard]] std::int32_t PositiveNegativeValue(bool imageOpen, bool unconvertedOn,
                                                 bool negativeOn, int filmIndex);

// Whether the frame's image type still fits its tone blocks (built-in types only; stored
// types are asked of `storedMatches`).
struct ImageTypeCheck {
  bool autoContrast = false;
  bool channelsAlike = false;
  bool equalHighlight = false;
  bool equalShadow = false;
};
[[nodiscard]] bool ImageTypeFits(const FrameSettings& frame, ImageType imageType,
                                 const ImageTypeCheck& check, bool storedMatches);

}  // namespace vq
