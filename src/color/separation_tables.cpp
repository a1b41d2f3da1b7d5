/*
 * Converts RGB pixels to CMYK by splitting each into hue, saturation and value, finding its cell
 * in a separation grid and blending the cell's eight corners in fixed point. One shared Machinery
 * holds the lookup tables, weights and grids. InitSeparationTables has to run before
 * ReadSeparationTables, because it fills the grids with zeros. Each lookup entry packs a byte
 * offset and a weight code, so the sum of a pixel's three entries gives both its corner and its
 * weight record.
 */
#include "color/separation_tables.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <new>
#include <vector>

#include "core/paths.h"

namespace vq {

namespace {

constexpr int kHueSlices = 49;
constexpr int kValueSteps = 32;
// Eight entries a slice; hue x 64 reaches the last slice's first entry for hues just below
// the full circle.
constexpr int kHueEntries = (kHueSlices - 1) * 8 + 1;
static_assert(kSeparationGridBytes == std::size_t{kHueSlices} * kValueSteps * 16 * 4);
constexpr int kWeightRecords = 8 * 17 * 17;
// The low 17 bits hold the grid offset, at most 48 x 2048 + 31 x 64 + 15 x 4 = 100348. The code
// above bit 20 reaches 7 x 289 + 16 x 17 + 16 = 2311, which fits 12 bits, so the summed parts
// never carry into each other.
constexpr std::uint32_t kOffsetMask = 0x1FFFF;
constexpr int kCodeShift = 20;
// Corners past the last slice, row or column carry weight 0; padding keeps their reads inside.
constexpr std::size_t kGridPadding = 2048 + 64 + 4 + 4;
// Index bit 0 steps saturation (4 bytes), bit 1 value (64) and bit 2 hue (2048); BuildWeights
// numbers its weights in the same order.
constexpr std::int32_t kCornerOffsets[8] = {0, 4, 64, 68, 2048, 2052, 2112, 2116};

struct Machinery {
  bool ready = false;
  std::vector<std::uint8_t> grid[2];
  std::vector<std::uint32_t> valueTable;
  std::vector<std::uint32_t> hueTable;
  std::vector<std::uint32_t> saturationTable;
  std::vector<std::int32_t> weights;  // eight per record
};

Machinery& M() {
  static Machinery machinery;
  return machinery;
}

// The share x / (d x 136) of 65536, truncated to a multiple of 256; 136 is 8 hue steps times 17
// saturation steps. With x = 544 and d = 8 it is one half: 32768.
std::int32_t W(std::int64_t x, std::int64_t d) {
  return static_cast<std::int32_t>((x * 256 / (d * 136)) * 256);
}

void BuildWeights(std::vector<std::int32_t>& weights) {
  for (int a = 0; a < 8; ++a) {
    for (int i = 0; i < 17; ++i) {
      // Value codes 0..7 are eighths of an eight-wide interval, 8..16 are ninths of a nine-wide
      // one.
      const std::int64_t c = i < 8 ? i : i - 8;
      const std::int64_t d = i < 8 ? 8 : 9;
      for (int t = 0; t < 17; ++t) {
        const std::int64_t n = 8 - a;
        std::int32_t* w = weights.data() + 8 * (a * 289 + i * 17 + t);
        w[1] = W(t * n * (d - c), d);
        w[2] = W((17 - t) * n * c, d);
        w[3] = W(t * n * c, d);
        w[4] = W((17 - t) * (d - c) * a, d);
        w[5] = W(t * (d - c) * a, d);
        w[6] = W((17 - t) * c * a, d);
        w[7] = W(t * c * a, d);
        // The near corner takes what truncation dropped, so the weights sum to exactly 65536 and a
        // cell with equal corners returns their value unchanged.
        w[0] = 65536 - (w[1] + w[2] + w[3] + w[4] + w[5] + w[6] + w[7]);
      }
    }
  }
}

// Value breakpoints trunc(k x 8.225806); the last is 255 (the product alone gives 254), a
// one-value interval.
void BuildValueTable(std::vector<std::uint32_t>& table) {
  int breakpoints[kValueSteps + 1];
  for (int k = 0; k < kValueSteps; ++k) breakpoints[k] = static_cast<int>(k * 8.225806);
  breakpoints[kValueSteps - 1] = 255;
  breakpoints[kValueSteps] = 256;
  for (int k = 0; k < kValueSteps; ++k) {
    const int width = k == kValueSteps - 1 ? 8 : breakpoints[k + 1] - breakpoints[k];
    for (int m = breakpoints[k]; m < breakpoints[k + 1] && m < 256; ++m) {
      const int offset = m - breakpoints[k];
      // Value 36 lies in step 4, which covers 32..40: width 9, offset 4, code 12, read back as
      // 4/9.
      const int code = width == 9 ? offset + 8 : offset;
      table[m] = static_cast<std::uint32_t>(k * 64) |
                 (static_cast<std::uint32_t>(code * 17) << kCodeShift);
    }
  }
}

// Pure red (255, 0, 0) has hue entry 0, saturation entry 255 and value 255: offset 60 + 1984 =
// 2044 with code 0, so the result is that one grid corner.
void SeparatePixel(const Machinery& m, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                   std::uint8_t out[4]) {
  const int max = std::max({r, g, b});
  const int min = std::min({r, g, b});
  float hue = 0.0f;
  if (max != min) {
    int base, difference;
    if (r >= g && r >= b) {
      base = 0;
      difference = g - b;
    } else if (g >= b) {
      base = 2;
      difference = b - r;
    } else {
      base = 4;
      difference = r - g;
    }
    // Reds leaning towards blue come out negative: (255, 0, 51) gives -0.2, wrapped to 5.8.
    hue = float(difference) / float(max - min) + float(base);
    if (hue < 0.0f) hue += 6.0f;
  }
  float saturation = max == 0 ? 0.0f : float(max - min) / float(max);
  // The cap of 255/256 makes full saturation entry 255, which is column 15 with remainder 0, so no
  // weight falls on a column past the grid.
  saturation = std::min(saturation, 0.99609375f);
  const auto hueEntry = static_cast<int>(std::lround(hue * 256.0f)) / 4;
  const auto satEntry = static_cast<int>(std::lround(saturation * 1024.0f)) / 4;
  const std::uint32_t sum = m.hueTable[std::min(hueEntry, kHueEntries - 1)] +
                            m.saturationTable[std::min(satEntry, 255)] + m.valueTable[max];
  const std::uint8_t* corner = m.grid[0].data() + (sum & kOffsetMask);
  const std::int32_t* w = m.weights.data() + 8 * (sum >> kCodeShift);
  for (int k = 0; k < 4; ++k) {
    std::int64_t v = 0;
    for (int i = 0; i < 8; ++i) v += std::int64_t{w[i]} * corner[kCornerOffsets[i] + k];
    out[k] = static_cast<std::uint8_t>(std::clamp<std::int64_t>(v >> 16, 0, 255));
  }
}

std::int16_t ReadGrid(const char* path, std::vector<std::uint8_t>& grid) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return kSeparationFileShort;
  in.seekg(static_cast<std::streamoff>(kSeparationHeaderBytes));
  std::vector<std::uint8_t> bytes(kSeparationGridBytes + kGridPadding, 0);
  // Reading into a local buffer leaves the current grid intact when the file is short.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), kSeparationGridBytes))
    return kSeparationFileShort;
  for (std::size_t i = 0; i < kSeparationGridBytes; ++i)
    bytes[i] = static_cast<std::uint8_t>(255 - bytes[i]);
  grid = std::move(bytes);
  return 0;
}

}  // namespace

std::int16_t InitSeparationTables() {
  Machinery& m = M();
  try {
    m.valueTable.assign(256, 0);
    m.hueTable.assign(kHueEntries, 0);
    m.saturationTable.assign(256, 0);
    m.weights.assign(8 * kWeightRecords, 0);
    for (auto& grid : m.grid) grid.assign(kSeparationGridBytes + kGridPadding, 0);
  } catch (const std::bad_alloc&) {
    // Drops whatever was allocated and clears `ready`, so a failed rebuild also disables tables
    // built earlier.
    FreeSeparationTables();
    return -1;
  }
  BuildValueTable(m.valueTable);
  for (int e = 0; e < kHueEntries; ++e) {
    m.hueTable[e] = static_cast<std::uint32_t>((e >> 3) * 2048) |
                    (static_cast<std::uint32_t>((e & 7) * 289) << kCodeShift);
  }
  for (int e = 0; e < 256; ++e) {
    m.saturationTable[e] = static_cast<std::uint32_t>((e / 17) * 4) |
                           (static_cast<std::uint32_t>(e % 17) << kCodeShift);
  }
  BuildWeights(m.weights);
  m.ready = true;
  return 0;
}

// The files are read in order and the first failure ends the loop; a first grid already read stays
// in place.
std::int16_t ReadSeparationTables(const char* firstPath, const char* secondPath) {
  Machinery& m = M();
  const char* paths[2] = {firstPath, secondPath};
  for (int i = 0; i < 2; ++i) {
    if (paths[i] == nullptr || paths[i][0] == '\0') continue;
    const std::int16_t result = ReadGrid(paths[i], m.grid[i]);
    if (result != 0) return result;
  }
  return 0;
}

void FreeSeparationTables() {
  Machinery& m = M();
  m = Machinery{};
}

bool SeparationTablesReady() { return M().ready; }

bool SeparationFilePath(const std::string& folder, const std::string& name, std::string& path) {
  // Cleared before the inputs are read, so `path` must not be the same string as `folder` or
  // `name`.
  path.clear();
  if (!IsBareFileName(name)) return false;
  path = folder;
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  path += name;
  return true;
}

void SeparateRowsPlanar(const std::uint8_t* red, const std::uint8_t* green,
                        const std::uint8_t* blue, std::uint8_t* const out[4], std::int32_t count) {
  const Machinery& m = M();
  if (!m.ready) return;
  for (std::int32_t k = 0; k < count; ++k) {
    std::uint8_t cmyk[4];
    // The pixel is finished in a local before any plane is written, so output planes may be the
    // input planes themselves.
    SeparatePixel(m, red[k], green[k], blue[k], cmyk);
    for (int c = 0; c < 4; ++c) out[c][k] = cmyk[c];
  }
}

// Not usable in place: the four bytes written for pixel 0 would overwrite the red of pixel 1.
void SeparatePixelsInterleaved(const std::uint8_t* rgb, std::uint8_t* cmyk, std::int32_t count) {
  const Machinery& m = M();
  if (!m.ready) return;
  for (std::int32_t k = 0; k < count; ++k)
    SeparatePixel(m, rgb[3 * k], rgb[3 * k + 1], rgb[3 * k + 2], cmyk + 4 * k);
}

}  // namespace vq
