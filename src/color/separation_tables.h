#pragma once
// Separation of 8-bit RGB into CMYK through a separation profile: a 49 x 32 x 16 grid over hue,
// value and saturation whose corners are interpolated with precomputed weights. The machinery
// is module-wide; the separation functions do nothing until it is built and a grid is read.
#include <cstdint>
#include <string>

namespace vq {

inline constexpr std::int16_t kSeparationFileShort = -999;
inline constexpr std::size_t kSeparationHeaderBytes = 512;
inline constexpr std::size_t kSeparationGridBytes = 100352;  // 49 x 32 x 16 x 4

// Builds the index and weight tables; 0, or -1 when memory is short.
[[nodiscard]] std::int16_t InitSeparationTables();
// Reads the grid of each given file (null or empty: none); 0, or kSeparationFileShort when a
// file does not yield the whole grid (a missing file included).
[[nodiscard]] std::int16_t ReadSeparationTables(const char* firstPath, const char* secondPath);
void FreeSeparationTables();
[[nodiscard]] bool SeparationTablesReady();

// The path of a separation file named by the options: the folder and a bare file name; false
// (and no path) for a name that carries a folder of its own.
[[nodiscard]] bool SeparationFilePath(const std::string& folder, const std::string& name,
                                      std::string& path);

// Planes R, G, B in; planes C, M, Y, K out.
void SeparateRowsPlanar(const std::uint8_t* red, const std::uint8_t* green,
                        const std::uint8_t* blue, std::uint8_t* const out[4], std::int32_t count);
// RGB triplets in; four-byte C, M, Y, K pixels out.
void SeparatePixelsInterleaved(const std::uint8_t* rgb, std::uint8_t* cmyk, std::int32_t count);

}  // namespace vq
