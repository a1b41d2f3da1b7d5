#pragma once
// 3 x 3 colour matrices: a matrix of doubles applied to rows of 8- or 16-bit triples (the
// saturation stage and the camera-raw colour conversion), the saturation matrix, the mean grey
// point of camera data, and ColourMatrix3x3, a converter of float rows between an RGB space
// given by its primaries, CIE XYZ and CIE L*a*b*.
//
// Rows: pixel k of line j has channel c at base + j x lineStep + k x pixelStep + c x
// channelOffset, counted in samples; source and destination have their own steps and may be
// the same rows.
#include <array>
#include <cstddef>
#include <cstdint>

namespace vq {

struct LockedFlag;

struct RowLayout {
  std::int32_t lineStep;
  std::int32_t pixelStep;
  std::int32_t channelOffset;
};

[[nodiscard]] bool ApplyMatrixToBytes(const double matrix[9], const std::uint8_t* source,
                                      std::uint8_t* destination, std::int32_t low,
                                      std::int32_t high, std::int32_t lines, std::int32_t pixels,
                                      RowLayout sourceLayout, RowLayout destinationLayout);
[[nodiscard]] bool ApplyMatrixToWords(const double matrix[9], const std::uint16_t* source,
                                      std::uint16_t* destination, std::int32_t low,
                                      std::int32_t high, std::int32_t lines, std::int32_t pixels,
                                      RowLayout sourceLayout, RowLayout destinationLayout);
[[nodiscard]] bool ApplyColourMatrixBytes(const double matrix[9], const std::uint8_t* source,
                                          std::uint8_t* destination, std::int32_t lines,
                                          std::int32_t pixels, RowLayout sourceLayout,
                                          RowLayout destinationLayout);
[[nodiscard]] bool ApplyColourMatrixWords(const double matrix[9], const std::uint16_t* source,
                                          std::uint16_t* destination, std::int32_t lines,
                                          std::int32_t pixels, RowLayout sourceLayout,
                                          RowLayout destinationLayout);

// Every entry (1 - s) / 3, the diagonal s + (1 - s) / 3; false for a null matrix.
[[nodiscard]] bool FillSaturationMatrix(double* matrix, double s);

// Camera colour conversion that blends near-white highlights towards their mean. Input tables
// (65,536 entries each) are optional.
[[nodiscard]] bool ApplyColourMatrix16(const double* matrix, const std::uint16_t* source,
                                       std::uint16_t* destination, std::int32_t lines,
                                       std::int32_t pixels, RowLayout sourceLayout,
                                       RowLayout destinationLayout,
                                       const std::uint16_t* const tables[3], double whiteFraction);

// The mean of the counted pixels (below 0.75 x the white level), or, with a reference grey,
// of the brightest near-neutral ones; the number of pixels that make it up (0: mean untouched).
[[nodiscard]] std::int32_t MeasureMeanGreyPoint(std::uint16_t mean[3], const std::uint16_t* source,
                                                std::int32_t lines, std::int32_t pixels,
                                                RowLayout layout,
                                                const std::uint16_t* const tables[3],
                                                std::uint16_t whiteLevel,
                                                const std::uint16_t* referenceGrey);

// Inverse by the adjugate; false (out untouched) when the determinant is 0.
[[nodiscard]] bool InvertMatrix3x3(const float matrix[9], float inverse[9]);

// Rows of float triples through `matrix` x `scale`; false for null rows or when the cancel flag
// is found set after a line.
[[nodiscard]] bool TransformFloatRows(const float matrix[9], float scale, const float* source,
                                      float* destination, std::int32_t lines, std::int32_t pixels,
                                      RowLayout sourceLayout, RowLayout destinationLayout,
                                      LockedFlag* cancel);

// Four single-precision powers at once (a base not above 0 gives 0); fast, approximate.
void PowFourWide(const float base[4], const float exponent[4], float result[4]);

class ColourMatrix3x3 {
 public:
  explicit ColourMatrix3x3(LockedFlag* cancel = nullptr);
  virtual ~ColourMatrix3x3() = default;

  // Forward matrix columns = the primaries' XYZ, normalised so that white has Y = 1; false when
  // they are linearly dependent.
  virtual bool SetPrimaries(const float red[3], const float green[3], const float blue[3]);
  virtual void SetScales(float rgbFullScale, float xyzFullScale);
  virtual bool RgbToXyz(const float* source, float* destination, std::int32_t lines,
                        std::int32_t pixels, RowLayout sourceLayout, RowLayout destinationLayout);
  virtual bool XyzToRgb(const float* source, float* destination, std::int32_t lines,
                        std::int32_t pixels, RowLayout sourceLayout, RowLayout destinationLayout);
  // Four pixels at a time on three channel rows of `count` floats.
  void XyzToLabFast(const float* source, float* destination, std::int32_t count,
                    std::int32_t sourceChannelOffset, std::int32_t destinationChannelOffset) const;
  void LabToXyzFast(const float* source, float* destination, std::int32_t count,
                    std::int32_t sourceChannelOffset, std::int32_t destinationChannelOffset) const;
  // Lines of single-step pixels take the four-wide road above, others go pixel by pixel.
  virtual bool XyzToLab(const float* source, float* destination, std::int32_t lines,
                        std::int32_t pixels, RowLayout sourceLayout, RowLayout destinationLayout);
  virtual bool LabToXyz(const float* source, float* destination, std::int32_t lines,
                        std::int32_t pixels, RowLayout sourceLayout, RowLayout destinationLayout);
  // The plain twins: every pixel by the scalar formula, the reference for the fast road.
  bool XyzToLabPlain(const float* source, float* destination, std::int32_t lines,
                     std::int32_t pixels, RowLayout sourceLayout,
                     RowLayout destinationLayout) const;
  bool LabToXyzPlain(const float* source, float* destination, std::int32_t lines,
                     std::int32_t pixels, RowLayout sourceLayout,
                     RowLayout destinationLayout) const;
  virtual bool RgbToLab(const float* source, float* destination, std::int32_t lines,
                        std::int32_t pixels, RowLayout sourceLayout, RowLayout destinationLayout);
  virtual bool LabToRgb(const float* source, float* destination, std::int32_t lines,
                        std::int32_t pixels, RowLayout sourceLayout, RowLayout destinationLayout);

  [[nodiscard]] const std::array<float, 9>& forward() const { return forward_; }
  [[nodiscard]] const std::array<float, 9>& inverse() const { return inverse_; }
  [[nodiscard]] const std::array<float, 3>& white() const { return white_; }

 private:
  bool CheckCancel() const;
  void XyzToLabPixel(const float* in, float* out, std::int32_t sourceChannelOffset,
                     std::int32_t destinationChannelOffset) const;
  void LabToXyzPixel(const float* in, float* out, std::int32_t sourceChannelOffset,
                     std::int32_t destinationChannelOffset) const;
  // Lines of pixels in the given layouts: `fast(in, out)` takes a whole line of single-step
  // pixels when it can, else `pixel(in, out)` converts each pixel. Cancelled between lines.
  template <typename Fast, typename Pixel>
  bool WalkFloatLines(const float* source, float* destination, std::int32_t lines,
                      std::int32_t pixels, RowLayout s, RowLayout d, Fast fast, Pixel pixel) const {
    if (source == nullptr || destination == nullptr) return false;
    for (std::int32_t j = 0; j < lines; ++j) {
      const float* in = source + std::ptrdiff_t{j} * s.lineStep;
      float* out = destination + std::ptrdiff_t{j} * d.lineStep;
      const bool done = s.pixelStep == 1 && d.pixelStep == 1 && fast(in, out);
      for (std::int32_t k = 0; !done && k < pixels; ++k) {
        pixel(in + std::ptrdiff_t{k} * s.pixelStep, out + std::ptrdiff_t{k} * d.pixelStep);
      }
      if (CheckCancel()) return false;
    }
    return true;
  }

  LockedFlag* cancel_;
  std::array<float, 9> forward_;
  std::array<float, 9> inverse_;
  std::array<float, 3> white_;
  float rgbFullScale_ = 1.0f;
  float xyzFullScale_ = 1.0f;
};

}  // namespace vq
