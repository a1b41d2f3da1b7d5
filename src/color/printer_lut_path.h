#pragma once

// The exact road from an RGB profile made of curves and a matrix to a CMYK printer profile
// whose output table is a lut on the Lab connection space: the source's curves and matrix as
// the engine takes them, the conversion to Lab with cube roots from a table refined once (the
// engine's own powers for the few results that lie near a rounding edge), and the lut's input
// curves, grid and output curves, each a table over 16-bit words, the grid interpolated
// trilinearly as the engine reads grids indexed by Lab. It gives the engine's unoptimised
// results within one 16-bit unit; it is made only when it does.

#include <lcms2.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "color/matrix_shaper_path.h"

namespace vq {

// Where the four inks of a CMYK pixel lie, in samples, cyan first.
struct InkLayout {
  std::uint32_t samplesPerPixel = 4;
  std::array<std::uint32_t, 4> ink = {0, 1, 2, 3};
};

class PrinterLutPath {
 public:
  PrinterLutPath(const PrinterLutPath&) = delete;
  PrinterLutPath& operator=(const PrinterLutPath&) = delete;

  // Null unless the source is a curve and matrix RGB profile, the destination a CMYK profile
  // whose output table for the intent is a lut of curves, grid and curves on Lab, neither
  // intent absolute, and the road agrees with the engine's exact transform on a lattice thick
  // in the shadows.
  [[nodiscard]] static std::unique_ptr<PrinterLutPath> Make(cmsHPROFILE source,
                                                            cmsHPROFILE destination,
                                                            cmsUInt32Number sourceIntent,
                                                            cmsUInt32Number destinationIntent);

  // Translates rows of 8- or 16-bit samples; a destination pixel may overlay its source.
  template <typename In, typename Out>
  void Translate(const std::uint8_t* source, std::uint32_t sourceStride, RgbLayout in,
                 std::uint8_t* destination, std::uint32_t destinationStride, InkLayout out,
                 std::uint32_t width, std::uint32_t height) const;

  // One pixel of 16-bit words, red and cyan first.
  [[nodiscard]] std::array<std::uint16_t, 4> Pixel16(std::array<std::uint16_t, 3> rgb) const;

 private:
  PrinterLutPath() = default;

  // The encoded Lab words of an XYZ colour, the lut's encoding (its V2 scale for 16-bit
  // luts): from the refined roots where every word lies clear of a rounding edge, false
  // otherwise.
  [[nodiscard]] bool QuickLab(const float xyz[3], std::uint16_t lab[3]) const;
  void ExactLab(const float xyz[3], std::uint16_t lab[3]) const;
  [[nodiscard]] double CubeRoot(double t, bool& near) const;
  [[nodiscard]] std::array<std::uint16_t, 4> FromLinear(float r, float g, float b) const;
  void Interpolate(const std::uint16_t in[3], std::uint16_t out[4]) const;

  std::array<const float*, 3> linear_{};  // linear value per 16-bit sample
  std::array<std::vector<float>, 3> linearTables_;
  std::array<std::vector<float>, 3> linear8_;  // the same per 8-bit sample
  double toXyz_[3][3] = {};
  bool labScale_ = false;      // a 16-bit lut reads Lab on the older scale
  std::vector<double> roots_;  // cube roots over the octaves of the Lab range
  std::array<std::vector<std::uint16_t>, 3> inCurves_;
  std::vector<std::uint16_t> grid_;  // four inks per node
  std::array<int, 3> domain_{};      // nodes less one along red-like, green-like, blue-like axes
  std::array<int, 3> stride_{};      // words from one node to the next along each axis
  std::array<std::vector<std::uint16_t>, 4> outCurves_;
};

}  // namespace vq
