#pragma once

// The exact road from an RGB profile made of curves and a matrix to another such RGB profile
// or to a grey profile made of a curve: the engine's own curves sampled where its pipeline
// samples them, one 3x3 matrix (its luminance row for grey), and output curves looked up in
// tables fine enough near black. It gives the engine's unoptimised results within one 16-bit
// unit at the cost of a few table look-ups per pixel; it is made only when it does.

#include <lcms2.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace vq {

// Where the three channels of an RGB pixel lie, in samples: pixels lie `samplesPerPixel` apart
// and each channel at its offset from the pixel's first sample (a plane away in planar rows).
struct RgbLayout {
  std::uint32_t samplesPerPixel = 3;
  std::uint32_t red = 0, green = 1, blue = 2;
};

class MatrixShaperPath {
 public:
  MatrixShaperPath(const MatrixShaperPath&) = delete;
  MatrixShaperPath& operator=(const MatrixShaperPath&) = delete;

  // Null unless the source is a curve and matrix RGB profile, the destination one too or a
  // grey curve profile, for these intents, and the road agrees with the engine's exact
  // transform on a lattice thick in the shadows.
  [[nodiscard]] static std::unique_ptr<MatrixShaperPath> Make(cmsHPROFILE source,
                                                              cmsHPROFILE destination,
                                                              cmsUInt32Number sourceIntent,
                                                              cmsUInt32Number destinationIntent);

  // 3 for an RGB destination, 1 for grey.
  [[nodiscard]] int OutputChannels() const { return grey_ ? 1 : 3; }

  // Translates rows of 8- or 16-bit samples; a destination pixel may overlay its source. A
  // grey destination takes its sample at `out.red`.
  template <typename In, typename Out>
  void Translate(const std::uint8_t* source, std::uint32_t sourceStride, RgbLayout in,
                 std::uint8_t* destination, std::uint32_t destinationStride, RgbLayout out,
                 std::uint32_t width, std::uint32_t height) const;

  // One pixel of 16-bit words, red first; a grey result is the first word.
  [[nodiscard]] std::array<std::uint16_t, 3> Pixel16(std::array<std::uint16_t, 3> rgb) const;

 private:
  // An output curve: a word per 16-bit input where the engine samples its curve in words,
  // otherwise values on a grid that halves its spacing with every octave towards black.
  struct CurveFree {
    void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
  };
  struct OutputCurve {
    std::unique_ptr<cmsToneCurve, CurveFree> curve;  // for values off the grid
    std::vector<std::uint16_t> words;
    std::vector<float> octaves;
    std::uint16_t zero = 0;
  };
  // What the pixel loop reads of an output curve, held apart from the vectors so that the
  // loop keeps it in registers while it stores samples.
  struct CurveView {
    const std::uint16_t* words = nullptr;  // null for a curve on the octave grid
    const float* octaves = nullptr;
    const cmsToneCurve* curve = nullptr;
    std::uint16_t zero = 0;
    [[nodiscard]] std::uint16_t Word(float v) const;
  };
  struct Kernel {
    const float* linear[3];
    double matrix[3][3];
    CurveView output[3];
    [[nodiscard]] std::array<std::uint16_t, 3> Convert(float r, float g, float b) const;
    // The luminance row, then the grey profile's own scale, as the engine takes them apart.
    [[nodiscard]] std::uint16_t Grey(float r, float g, float b) const;
  };
  template <bool kGrey, typename In, typename Out>
  void TranslateRows(const std::uint8_t* source, std::uint32_t sourceStride, RgbLayout in,
                     std::uint8_t* destination, std::uint32_t destinationStride, RgbLayout out,
                     std::uint32_t width, std::uint32_t height) const;

  MatrixShaperPath() = default;
  void MakeKernel();

  // Channels whose curves are the same share one table (one in cache instead of three).
  std::array<std::vector<float>, 3> input_;   // linear value per 16-bit sample
  std::array<std::vector<float>, 3> input8_;  // the same per 8-bit sample, kept close
  double matrix_[3][3] = {};
  std::array<OutputCurve, 3> output_;
  Kernel wide_{};      // reads 16-bit samples
  Kernel narrow_{};    // reads 8-bit samples
  bool grey_ = false;  // one output curve, from the matrix's luminance row
};

}  // namespace vq
