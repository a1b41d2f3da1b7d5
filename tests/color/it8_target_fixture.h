#pragma once
// A synthetic IT8 target from one known linear device: its picture (24 x 16 cells inside a 5 %
// white margin, the barcode below it) and its CGATS reference file. The device sees through a
// colour cast: its linear response is the sRGB primaries' XYZ with red, green and blue
// scaled by the gains, so the neutral greys of the reference show tinted on the picture.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vq::test {

struct SyntheticTarget {
  int width = 0, height = 0;
  std::vector<std::uint8_t> bgr;  // rows top down, 3 bytes a pixel
  std::string cgats;
  // Where the target lies: the unit square's corners in pixels.
  double left = 0, top = 0, right = 0, bottom = 0;
};

inline constexpr double kCast[3] = {1.0, 0.85, 1.25};
// sRGB primaries adapted to D50, columns red, green, blue.
inline constexpr double kDeviceXyz[9] = {0.4361, 0.3851, 0.1431, 0.2225, 0.7169,
                                         0.0606, 0.0139, 0.0971, 0.7141};

inline std::array<double, 3> DeviceToXyz(const std::array<double, 3>& level) {
  std::array<double, 3> lin;
  for (int c = 0; c < 3; ++c) lin[c] = level[c] / 255.0 * kCast[c];
  std::array<double, 3> xyz;
  for (int r = 0; r < 3; ++r)
    xyz[r] = 100 * (kDeviceXyz[r * 3] * lin[0] + kDeviceXyz[r * 3 + 1] * lin[1] +
                    kDeviceXyz[r * 3 + 2] * lin[2]);
  return xyz;
}

// The device levels that show a neutral of luminance y (0..1).
inline std::array<double, 3> NeutralLevels(double y) {
  // The primaries' rows sum to the D50 white, so equal linear values give a neutral.
  std::array<double, 3> level;
  for (int c = 0; c < 3; ++c) level[c] = 255 * y / kCast[c];
  return level;
}

inline std::array<double, 3> XyzToLab(const std::array<double, 3>& xyz) {
  const double white[3] = {96.422, 100.0, 82.521};
  double f[3];
  for (int c = 0; c < 3; ++c) {
    const double t = xyz[c] / white[c];
    f[c] = t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
  }
  return {116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])};
}

// The levels of colour patch (row 0..11, column 0..21) and of grey patch n (0..23).
inline std::array<double, 3> ColourLevels(int row, int column) {
  return {20.0 + column * 10.5, 25.0 + row * 19.0, 30.0 + ((row * 7 + column * 5) % 12) * 18.0};
}
inline std::array<double, 3> GreyLevels(int n) {
  const double y = std::pow(0.03 + 0.9 * (23 - n) / 23.0, 2.0) * 0.98 + 0.005;
  return NeutralLevels(std::min(y, 0.95 / kCast[2]));
}

// The symbols of the target's barcode: five bars each, 1 for a wide bar.
inline std::vector<std::array<int, 5>> BarcodeSymbols(const std::string& text) {
  const auto bars = [](int code) {
    std::array<int, 5> b{};
    for (int k = 0; k < 5; ++k) b[k] = (code >> (4 - k)) & 1;
    return b;
  };
  std::vector<std::array<int, 5>> symbols;
  symbols.push_back(bars(text[0] == 'R' ? 6 : text[0] == 'E' ? 9 : text[0] == 'T' ? 17 : 24));
  static constexpr int kDigitCodes[10] = {6, 17, 9, 24, 5, 20, 12, 3, 18, 10};
  for (std::size_t i = 1; i < text.size(); ++i) symbols.push_back(bars(kDigitCodes[text[i] - '0']));
  return symbols;
}

inline SyntheticTarget MakeSyntheticTarget(int width, int height, const std::string& barcode,
                                           bool withBarcode = true) {
  SyntheticTarget t;
  t.width = width;
  t.height = height;
  t.bgr.assign(std::size_t(width) * height * 3, 250);
  t.left = width * 0.05;
  t.right = width * 0.95;
  t.top = height * 0.05;
  t.bottom = height * 0.95;
  const double cellW = (t.right - t.left) / 24, cellH = (t.bottom - t.top) / 16;
  const auto put = [&](int x, int y, const std::array<double, 3>& level) {
    std::uint8_t* p = &t.bgr[(std::size_t(y) * width + x) * 3];
    for (int c = 0; c < 3; ++c) p[2 - c] = static_cast<std::uint8_t>(std::lround(level[c]));
  };
  for (int y = static_cast<int>(t.top); y < static_cast<int>(t.bottom); ++y) {
    for (int x = static_cast<int>(t.left); x < static_cast<int>(t.right); ++x) {
      const int cx = std::clamp(static_cast<int>((x + 0.5 - t.left) / cellW), 0, 23);
      const int cy = std::clamp(static_cast<int>((y + 0.5 - t.top) / cellH), 0, 15);
      std::array<double, 3> level{70, 70, 70};  // the target's dark border
      if (cy >= 14) {
        level = GreyLevels(cx);
      } else if (cy >= 1 && cy <= 12 && cx >= 1 && cx <= 22) {
        level = ColourLevels(cy - 1, cx - 1);
      }
      put(x, y, level);
    }
  }
  if (withBarcode) {
    // Wide bars three narrow ones, spaces one and a half, across the right part of the
    // target just below it.
    const int narrow = std::max(2, width / 400);
    int x = static_cast<int>(t.left + 0.6 * (t.right - t.left));
    const int y0 = static_cast<int>(t.bottom + 0.02 * (t.bottom - t.top));  // a gap of paper
    for (const auto& symbol : BarcodeSymbols(barcode)) {
      for (int bar : symbol) {
        const int w = bar ? 3 * narrow : narrow;
        for (int dx = 0; dx < w; ++dx) {
          for (int y = y0; y < height; ++y) put(x + dx, y, {10, 10, 10});
        }
        x += w + narrow * 3 / 2;
      }
    }
  }
  std::string& s = t.cgats;
  s = "IT8.7/2\nORIGINATOR\t\"synthetic device\"\nMATERIAL\t\"Photo paper\"\n"
      "NUMBER_OF_FIELDS 7\nBEGIN_DATA_FORMAT\nSAMPLE_ID\tXYZ_X\tXYZ_Y\tXYZ_Z\tLAB_L\tLAB_A\tLAB_B\n"
      "END_DATA_FORMAT\nNUMBER_OF_SETS 288\nBEGIN_DATA\n";
  const auto line = [&](const std::string& name, const std::array<double, 3>& xyz) {
    const auto lab = XyzToLab(xyz);
    char text[160];
    std::snprintf(text, sizeof text, "%s\t%.4f\t%.4f\t%.4f\t%.4f\t%.4f\t%.4f\n", name.c_str(),
                  xyz[0], xyz[1], xyz[2], lab[0], lab[1], lab[2]);
    s += text;
  };
  for (int row = 0; row < 12; ++row) {
    for (int column = 0; column < 22; ++column) {
      line(std::string(1, char('A' + row)) + std::to_string(column + 1),
           DeviceToXyz(ColourLevels(row, column)));
    }
  }
  for (int n = 0; n <= 23; ++n) line("GS" + std::to_string(n), DeviceToXyz(GreyLevels(n)));
  s += "END_DATA\n";
  return t;
}

}  // namespace vq::test
