#pragma once
// Table-driven CMYK output: a forward table (16-bit Lab to CMYK ink), a reverse table (CMYK ink
// back to Lab, with a black-only part) and a gamut table, each over a 33 x 33 x 33 grid, built
// once from a CMYK printer profile or read from an ".ast" separation file. The tables are
// module-wide; the row functions leave their destinations untouched while a table is absent.
#include <cstdint>
#include <string>
#include <vector>

namespace vq {

inline constexpr std::size_t kForwardTableBytes = 143748;  // 33^3 x C, M, Y, K (stored 255 - ink)
inline constexpr std::size_t kReverseTableBytes = 108579;  // 33^3 x L, a, b, then 256 x black
inline constexpr std::size_t kReverseGridBytes = 107811;
inline constexpr std::size_t kGamutTableBytes = 4493;  // 35,937 bits, most significant first
inline constexpr std::uint16_t kAstVersion = 300;

struct OutputLutSet {
  std::vector<std::uint8_t> forward;
  std::vector<std::uint8_t> reverse;
  std::vector<std::uint8_t> gamut;
};
[[nodiscard]] const OutputLutSet& CurrentOutputLuts();

// Frees the tables, then loads those of the selected output (a bare file name in the
// table-driven folder, or a CMYK profile listed there or in the colour directory). False when
// the name is empty or not found, or the tables cannot be had.
[[nodiscard]] bool LoadOutputLuts(const std::string& tableFolder, const std::string& selected);
void FreeOutputLuts();

// The full path and the lower-case extension (with its dot) of the selected output.
[[nodiscard]] bool GetSelectedOutputFile(const std::string& tableFolder,
                                         const std::string& selected, std::string* path,
                                         std::string* extension);

// Builds the three tables from a CMYK printer profile file; false unless the forward and the
// reverse tables were both made.
[[nodiscard]] bool BuildOutputLutsFromProfile(const std::string& profilePath, OutputLutSet& set);
// Reads an ".ast" file (opened for reading only).
[[nodiscard]] bool ReadAstFile(const std::string& path, OutputLutSet& set);
// Makes `set` the current tables.
void InstallOutputLuts(OutputLutSet set);

// Steps count samples; the three or four planes lie one plane step apart.
void SeparateRows16ThroughLut(const std::uint16_t* lab, std::uint16_t* cmyk, std::int32_t count,
                              std::int32_t sourcePixelStep, std::int32_t sourcePlaneStep,
                              std::int32_t destinationPixelStep, std::int32_t destinationPlaneStep);
void SeparateRowsThroughLut(const std::uint16_t* lab, std::uint8_t* cmyk, std::int32_t count,
                            std::int32_t sourcePixelStep, std::int32_t sourcePlaneStep,
                            std::int32_t destinationPixelStep, std::int32_t destinationPlaneStep);
void ReverseRowsThroughLut(const std::uint8_t* cmyk, std::uint16_t* lab, std::uint8_t* blackLab,
                           std::int32_t count, std::int32_t sourcePixelStep,
                           std::int32_t sourcePlaneStep, std::int32_t destinationPixelStep,
                           std::int32_t destinationPlaneStep);
[[nodiscard]] bool IsInGamut(std::uint16_t l, std::uint16_t a, std::uint16_t b);

// The output choices: ".ast" names of the table-driven folder, its CMYK profiles and the colour
// directory's printer CMYK profiles (display name and path), each group sorted by name.
struct OutputChoices {
  std::vector<std::string> tableFiles;
  std::vector<std::pair<std::string, std::string>> folderProfiles;
  std::vector<std::pair<std::string, std::string>> printerProfiles;
};
[[nodiscard]] const OutputChoices& ListOutputChoices(const std::string& tableFolder);
// The entries of the output combo in their order after its first entry, "No CMYK" (which
// stores an empty name): the table files (item data 0), then for each profile group that is
// not empty a separator (kOutputChoiceSeparator) and its profiles (the folder's with item
// data 1, 2, ..., the colour directory's with 256, 512, ...). At most 255 entries a group.
inline constexpr std::int32_t kOutputChoiceSeparator = 0x90000;
struct OutputChoiceEntry {
  std::string text;        // what the combo shows
  std::string storedName;  // what `CMS_Table_CMYK` keeps: a table's name, a profile's file
                           // name and extension in lower case; empty for a separator
  std::int32_t itemData;
};
[[nodiscard]] std::vector<OutputChoiceEntry> OutputChoiceEntries(const OutputChoices& choices);
// The combo position (1 = "No CMYK") that shows `stored`: the table of that name, else the
// profile with that file name (case ignored), folder before colour directory; else 1.
[[nodiscard]] int OutputChoicePosition(const std::vector<OutputChoiceEntry>& entries,
                                       const std::string& stored);
// Drops the cached lists (a new profile was written).
void ForgetOutputChoices();

}  // namespace vq
