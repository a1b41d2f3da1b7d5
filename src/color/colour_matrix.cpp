#include "color/colour_matrix.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "core/locked_flag.h"

namespace vq {

namespace {

// One output sample: truncation toward zero, then the clamp (-0.4 gives 0); with whole
// bounds the clamp may come first, which keeps the value in the range of a 32-bit conversion.
template <typename Sample>
Sample MatrixSample(const double* row, double c0, double c1, double c2, double lowest,
                    double highest) {
  const double v = row[0] * c0 + row[1] * c1 + row[2] * c2 + 0.5;
  return static_cast<Sample>(static_cast<std::int32_t>(std::clamp(v, lowest, highest)));
}

// Planar lines (neighbouring pixels in neighbouring samples) go through in runs of pixels
// gathered aside, so that the loops see no overlap between what they read and write.
template <typename Sample>
void ApplyMatrixPlanarLine(const double* m, const Sample* in, Sample* out, std::int32_t pixels,
                           std::ptrdiff_t inOffset, std::ptrdiff_t outOffset, double lowest,
                           double highest) {
  constexpr std::int32_t kRun = 256;
  Sample result[3][kRun];
  for (std::int32_t first = 0; first < pixels; first += kRun) {
    const std::int32_t n = std::min(kRun, pixels - first);
    const Sample* p = in + first;
    for (int r = 0; r < 3; ++r) {
      for (std::int32_t k = 0; k < n; ++k) {
        result[r][k] = MatrixSample<Sample>(m + 3 * r, p[k], p[inOffset + k], p[2 * inOffset + k],
                                            lowest, highest);
      }
    }
    for (int r = 0; r < 3; ++r) std::copy_n(result[r], n, out + r * outOffset + first);
  }
}

template <typename Sample>
bool ApplyMatrix(const double matrix[9], const Sample* source, Sample* destination,
                 std::int32_t low, std::int32_t high, std::int32_t lines, std::int32_t pixels,
                 RowLayout s, RowLayout d) {
  if (source == nullptr || destination == nullptr) return false;
  double m[9];
  std::copy_n(matrix, 9, m);
  const double lowest = low, highest = high;
  const bool planar = s.pixelStep == 1 && d.pixelStep == 1;
  for (std::int32_t j = 0; j < lines; ++j) {
    const Sample* in = source + std::ptrdiff_t{j} * s.lineStep;
    Sample* out = destination + std::ptrdiff_t{j} * d.lineStep;
    if (planar) {
      ApplyMatrixPlanarLine(m, in, out, pixels, s.channelOffset, d.channelOffset, lowest, highest);
      continue;
    }
    for (std::int32_t k = 0; k < pixels; ++k) {
      const Sample* pi = in + std::ptrdiff_t{k} * s.pixelStep;
      Sample* po = out + std::ptrdiff_t{k} * d.pixelStep;
      const double c0 = pi[0], c1 = pi[s.channelOffset], c2 = pi[2 * s.channelOffset];
      for (int r = 0; r < 3; ++r) {
        po[r * d.channelOffset] = MatrixSample<Sample>(m + 3 * r, c0, c1, c2, lowest, highest);
      }
    }
  }
  return true;
}

float LabF(float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 0.137931034f; }
float LabFInverse(float v) { return v > 0.206893f ? v * v * v : (v - 0.137931f) * 0.12842f; }

}  // namespace

bool ApplyMatrixToBytes(const double matrix[9], const std::uint8_t* source,
                        std::uint8_t* destination, std::int32_t low, std::int32_t high,
                        std::int32_t lines, std::int32_t pixels, RowLayout sourceLayout,
                        RowLayout destinationLayout) {
  return ApplyMatrix(matrix, source, destination, low, high, lines, pixels, sourceLayout,
                     destinationLayout);
}

bool ApplyMatrixToWords(const double matrix[9], const std::uint16_t* source,
                        std::uint16_t* destination, std::int32_t low, std::int32_t high,
                        std::int32_t lines, std::int32_t pixels, RowLayout sourceLayout,
                        RowLayout destinationLayout) {
  return ApplyMatrix(matrix, source, destination, low, high, lines, pixels, sourceLayout,
                     destinationLayout);
}

bool ApplyColourMatrixBytes(const double matrix[9], const std::uint8_t* source,
                            std::uint8_t* destination, std::int32_t lines, std::int32_t pixels,
                            RowLayout sourceLayout, RowLayout destinationLayout) {
  return ApplyMatrixToBytes(matrix, source, destination, 0, 255, lines, pixels, sourceLayout,
                            destinationLayout);
}

bool ApplyColourMatrixWords(const double matrix[9], const std::uint16_t* source,
                            std::uint16_t* destination, std::int32_t lines, std::int32_t pixels,
                            RowLayout sourceLayout, RowLayout destinationLayout) {
  return ApplyMatrixToWords(matrix, source, destination, 0, 65535, lines, pixels, sourceLayout,
                            destinationLayout);
}

bool FillSaturationMatrix(double* matrix, double s) {
  if (matrix == nullptr) return false;
  const double off = (1.0 - s) / 3.0;
  for (int i = 0; i < 9; ++i) matrix[i] = off;
  for (int i = 0; i < 3; ++i) matrix[4 * i] = s + off;
  return true;
}

bool ApplyColourMatrix16(const double* m, const std::uint16_t* source, std::uint16_t* destination,
                         std::int32_t lines, std::int32_t pixels, RowLayout s, RowLayout d,
                         const std::uint16_t* const tables[3], double whiteFraction) {
  if (m == nullptr || source == nullptr || destination == nullptr) return false;
  const auto white = static_cast<std::int32_t>(std::min(whiteFraction, 1.0) * 65535.0);
  const std::int32_t threshold =
      whiteFraction == 0.0 ? 65536 : static_cast<std::int32_t>(0.75 * white);
  const double knee = white / 1.5;
  for (std::int32_t j = 0; j < lines; ++j) {
    for (std::int32_t k = 0; k < pixels; ++k) {
      const std::uint16_t* pi =
          source + std::ptrdiff_t{j} * s.lineStep + std::ptrdiff_t{k} * s.pixelStep;
      std::uint16_t* po =
          destination + std::ptrdiff_t{j} * d.lineStep + std::ptrdiff_t{k} * d.pixelStep;
      std::int32_t raw[3], mapped[3];
      for (int c = 0; c < 3; ++c) {
        raw[c] = pi[c * s.channelOffset];
        mapped[c] = (tables && tables[c]) ? tables[c][raw[c]] : raw[c];
      }
      std::int64_t out[3];
      for (int r = 0; r < 3; ++r) {
        out[r] = static_cast<std::int64_t>(m[3 * r] * mapped[0] + m[3 * r + 1] * mapped[1] +
                                           m[3 * r + 2] * mapped[2] + 0.5);
      }
      if (mapped[1] > threshold && white > threshold) {
        const double t = double(raw[1] - threshold) / double(white - threshold);
        const double a = std::max(mapped[0], mapped[2]);
        const double q = a > knee ? 1.0 : (knee > 0 ? a / knee : 1.0);
        const double b = std::clamp(q * q * q * t, 0.0, 1.0);
        const std::int64_t mean = (out[0] + out[1] + out[2]) / 3;
        for (auto& o : out) o = static_cast<std::int64_t>(double(o) * (1.0 - b) + double(mean) * b);
      }
      for (int r = 0; r < 3; ++r) {
        po[r * d.channelOffset] =
            static_cast<std::uint16_t>(std::clamp<std::int64_t>(out[r], 0, 65535));
      }
    }
  }
  return true;
}

std::int32_t MeasureMeanGreyPoint(std::uint16_t mean[3], const std::uint16_t* source,
                                  std::int32_t lines, std::int32_t pixels, RowLayout layout,
                                  const std::uint16_t* const tables[3], std::uint16_t whiteLevel,
                                  const std::uint16_t* referenceGrey) {
  if (source == nullptr || mean == nullptr) return 0;
  const std::int32_t threshold =
      whiteLevel == 0 ? 65535 : static_cast<std::int32_t>(whiteLevel * 0.75);
  const bool useReference = referenceGrey != nullptr && referenceGrey[0] != 0 &&
                            referenceGrey[1] != 0 && referenceGrey[2] != 0;
  double sum[3] = {}, binSum[16][3] = {};
  std::int64_t count = 0, neutral = 0, nonNeutral = 0, binCount[16] = {};
  for (std::int32_t j = 0; j < lines; ++j) {
    std::uint64_t lineSum[3] = {};
    for (std::int32_t k = 0; k < pixels; ++k) {
      const std::uint16_t* p =
          source + std::ptrdiff_t{j} * layout.lineStep + std::ptrdiff_t{k} * layout.pixelStep;
      std::int32_t v[3];
      for (int c = 0; c < 3; ++c) {
        v[c] = p[c * layout.channelOffset];
        if (tables && tables[c]) v[c] = tables[c][v[c]];
      }
      if (v[0] >= threshold || v[1] >= threshold || v[2] >= threshold) continue;
      if (useReference) {
        double r[3];
        for (int c = 0; c < 3; ++c) r[c] = double(v[c]) / referenceGrey[c];
        const double m = (r[0] + r[1] + r[2]) / 3.0;
        bool near = m > 0;
        for (int c = 0; c < 3 && near; ++c) near = r[c] / m > 0.95 && r[c] / m < 1.05;
        if (!near) {
          ++nonNeutral;
          continue;
        }
        const int bin = v[1] / 4096;
        for (int c = 0; c < 3; ++c) binSum[bin][c] += v[c];
        ++binCount[bin];
        ++neutral;
      }
      for (int c = 0; c < 3; ++c) lineSum[c] += static_cast<std::uint64_t>(v[c]);
      ++count;
    }
    for (int c = 0; c < 3; ++c) sum[c] += double(lineSum[c]);
  }
  if (useReference && neutral * 10 > neutral + nonNeutral) {
    double brightSum[3] = {};
    std::int64_t brightCount = 0;
    for (int k = 14; k >= 1; --k) {
      if (brightCount > 0 && double(brightCount) >= 0.1 * double(neutral)) {
        for (int c = 0; c < 3; ++c) sum[c] = brightSum[c];
        count = brightCount;
        break;
      }
      for (int c = 0; c < 3; ++c) brightSum[c] += binSum[k][c];
      brightCount += binCount[k];
    }
  }
  if (count == 0) return 0;
  for (int c = 0; c < 3; ++c) mean[c] = static_cast<std::uint16_t>(sum[c] / double(count));
  return static_cast<std::int32_t>(count);
}

bool InvertMatrix3x3(const float m[9], float inverse[9]) {
  const long double c00 = (long double)m[4] * m[8] - (long double)m[5] * m[7];
  const long double c01 = (long double)m[5] * m[6] - (long double)m[3] * m[8];
  const long double c02 = (long double)m[3] * m[7] - (long double)m[4] * m[6];
  const auto det = static_cast<float>(m[0] * c00 + m[1] * c01 + m[2] * c02);
  if (det == 0.0f) return false;
  const float adj[9] = {float(c00),
                        float((long double)m[2] * m[7] - (long double)m[1] * m[8]),
                        float((long double)m[1] * m[5] - (long double)m[2] * m[4]),
                        float(c01),
                        float((long double)m[0] * m[8] - (long double)m[2] * m[6]),
                        float((long double)m[2] * m[3] - (long double)m[0] * m[5]),
                        float(c02),
                        float((long double)m[1] * m[6] - (long double)m[0] * m[7]),
                        float((long double)m[0] * m[4] - (long double)m[1] * m[3])};
  for (int i = 0; i < 9; ++i) inverse[i] = adj[i] / det;
  return true;
}

bool TransformFloatRows(const float matrix[9], float scale, const float* source, float* destination,
                        std::int32_t lines, std::int32_t pixels, RowLayout s, RowLayout d,
                        LockedFlag* cancel) {
  if (source == nullptr || destination == nullptr) return false;
  float m[9];
  for (int i = 0; i < 9; ++i) m[i] = matrix[i] * scale;
  for (std::int32_t j = 0; j < lines; ++j) {
    const float* in = source + std::ptrdiff_t{j} * s.lineStep;
    float* out = destination + std::ptrdiff_t{j} * d.lineStep;
    for (std::int32_t k = 0; k < pixels; ++k) {
      const float* pi = in + std::ptrdiff_t{k} * s.pixelStep;
      float* po = out + std::ptrdiff_t{k} * d.pixelStep;
      const float c0 = pi[0], c1 = pi[s.channelOffset], c2 = pi[2 * s.channelOffset];
      po[0] = m[0] * c0 + m[1] * c1 + m[2] * c2;
      po[d.channelOffset] = m[3] * c0 + m[4] * c1 + m[5] * c2;
      po[2 * d.channelOffset] = m[6] * c0 + m[7] * c1 + m[8] * c2;
    }
    if (cancel != nullptr && GetLockedFlag(*cancel)) return false;
  }
  return true;
}

void PowFourWide(const float base[4], const float exponent[4], float result[4]) {
  for (int i = 0; i < 4; ++i) {
    if (!(base[i] > 0.0f)) {
      result[i] = 0.0f;
      continue;
    }
    const float x = std::max(base[i], 1.17549435e-38f);
    const auto bits = std::bit_cast<std::uint32_t>(x);
    const int e = static_cast<int>((bits >> 23) & 0xFF) - 127;
    const float m = std::bit_cast<float>((bits & 0x007FFFFF) | 0x3F800000);
    const float u = 2.0f * (m - 1.0f) / (m + 1.0f);
    const float z = u * u;
    const float p = ((-0.789580286f * z + 16.3866653f) * z - 64.1409988f) * z;
    const float q = (-35.6722794f * z + 312.093781f) * z - 769.691956f;
    const float lnm = u + u * p / q;
    float v = exponent[i] * (lnm * 1.44269502f + float(e));
    v = std::clamp(v, -127.499992f, 127.499992f);
    const float n = std::floor(v + 0.5f);
    const float f = v - n;
    const float f2 = f * f;
    const float r = ((0.0230933484f * f2 + 20.2020664f) * f2 + 1513.90686f) * f;
    const float sden = 233.184204f * f2 + 4368.21143f;
    const float twoF = 1.0f + 2.0f * r / (sden - r);
    const int biased = static_cast<int>(n) + 127;
    if (biased <= 0) {
      result[i] = 0.0f;
      continue;
    }
    result[i] = twoF * std::bit_cast<float>(static_cast<std::uint32_t>(biased) << 23);
  }
}

ColourMatrix3x3::ColourMatrix3x3(LockedFlag* cancel)
    : cancel_(cancel),
      forward_{1, 0, 0, 0, 1, 0, 0, 0, 1},
      inverse_{1, 0, 0, 0, 1, 0, 0, 0, 1},
      white_{1, 1, 1} {}

bool ColourMatrix3x3::CheckCancel() const { return cancel_ != nullptr && GetLockedFlag(*cancel_); }

bool ColourMatrix3x3::SetPrimaries(const float red[3], const float green[3], const float blue[3]) {
  for (int i = 0; i < 3; ++i) {
    forward_[3 * i] = red[i];
    forward_[3 * i + 1] = green[i];
    forward_[3 * i + 2] = blue[i];
    white_[i] = red[i] + green[i] + blue[i];
  }
  const float y = white_[1];
  if (y != 0.0f) {
    for (float& v : forward_) v /= y;
    for (float& v : white_) v /= y;
  }
  return InvertMatrix3x3(forward_.data(), inverse_.data());
}

void ColourMatrix3x3::SetScales(float rgbFullScale, float xyzFullScale) {
  rgbFullScale_ = rgbFullScale;
  xyzFullScale_ = xyzFullScale;
}

bool ColourMatrix3x3::RgbToXyz(const float* source, float* destination, std::int32_t lines,
                               std::int32_t pixels, RowLayout s, RowLayout d) {
  return TransformFloatRows(forward_.data(), xyzFullScale_ / rgbFullScale_, source, destination,
                            lines, pixels, s, d, cancel_);
}

bool ColourMatrix3x3::XyzToRgb(const float* source, float* destination, std::int32_t lines,
                               std::int32_t pixels, RowLayout s, RowLayout d) {
  return TransformFloatRows(inverse_.data(), rgbFullScale_ / xyzFullScale_, source, destination,
                            lines, pixels, s, d, cancel_);
}

void ColourMatrix3x3::XyzToLabFast(const float* source, float* destination, std::int32_t count,
                                   std::int32_t so, std::int32_t dOff) const {
  const float inv[3] = {1.0f / (white_[0] * xyzFullScale_), 1.0f / (white_[1] * xyzFullScale_),
                        1.0f / (white_[2] * xyzFullScale_)};
  const float third[4] = {0.33333334f, 0.33333334f, 0.33333334f, 0.33333334f};
  for (std::int32_t k = 0; k < count; k += 4) {
    const int n = std::min(4, count - k);
    float f[3][4] = {};
    for (int c = 0; c < 3; ++c) {
      float t[4] = {};
      for (int i = 0; i < n; ++i) t[i] = source[c * so + k + i] * inv[c];
      float root[4];
      PowFourWide(t, third, root);
      for (int i = 0; i < 4; ++i)
        f[c][i] = t[i] > 0.008856f ? root[i] : 7.787f * t[i] + 0.137931034f;
    }
    for (int i = 0; i < n; ++i) {
      destination[k + i] = 116.0f * f[1][i] - 16.0f;
      destination[dOff + k + i] = 500.0f * (f[0][i] - f[1][i]);
      destination[2 * dOff + k + i] = 200.0f * (f[1][i] - f[2][i]);
    }
  }
}

void ColourMatrix3x3::LabToXyzFast(const float* source, float* destination, std::int32_t count,
                                   std::int32_t so, std::int32_t dOff) const {
  for (std::int32_t k = 0; k < count; ++k) {
    const float fy = (source[k] + 16.0f) * (1.0f / 116.0f);
    const float fx = source[so + k] * 0.002f + fy;
    const float fz = fy - source[2 * so + k] * 0.005f;
    destination[k] = LabFInverse(fx) * white_[0] * xyzFullScale_;
    destination[dOff + k] = LabFInverse(fy) * white_[1] * xyzFullScale_;
    destination[2 * dOff + k] = LabFInverse(fz) * white_[2] * xyzFullScale_;
  }
}

void ColourMatrix3x3::XyzToLabPixel(const float* pi, float* po, std::int32_t so,
                                    std::int32_t dOff) const {
  const float fx = LabF(pi[0] / (white_[0] * xyzFullScale_));
  const float fy = LabF(pi[so] / (white_[1] * xyzFullScale_));
  const float fz = LabF(pi[2 * so] / (white_[2] * xyzFullScale_));
  po[0] = 116.0f * fy - 16.0f;
  po[dOff] = 500.0f * (fx - fy);
  po[2 * dOff] = 200.0f * (fy - fz);
}

void ColourMatrix3x3::LabToXyzPixel(const float* pi, float* po, std::int32_t so,
                                    std::int32_t dOff) const {
  const float fy = (pi[0] + 16.0f) / 116.0f;
  const float fx = pi[so] / 500.0f + fy;
  const float fz = fy - pi[2 * so] / 200.0f;
  po[0] = LabFInverse(fx) * white_[0] * xyzFullScale_;
  po[dOff] = LabFInverse(fy) * white_[1] * xyzFullScale_;
  po[2 * dOff] = LabFInverse(fz) * white_[2] * xyzFullScale_;
}

bool ColourMatrix3x3::XyzToLab(const float* source, float* destination, std::int32_t lines,
                               std::int32_t pixels, RowLayout s, RowLayout d) {
  return WalkFloatLines(
      source, destination, lines, pixels, s, d,
      [&](const float* in, float* out) {
        XyzToLabFast(in, out, pixels, s.channelOffset, d.channelOffset);
        return true;
      },
      [&](const float* pi, float* po) { XyzToLabPixel(pi, po, s.channelOffset, d.channelOffset); });
}

bool ColourMatrix3x3::XyzToLabPlain(const float* source, float* destination, std::int32_t lines,
                                    std::int32_t pixels, RowLayout s, RowLayout d) const {
  return WalkFloatLines(
      source, destination, lines, pixels, s, d, [](const float*, float*) { return false; },
      [&](const float* pi, float* po) { XyzToLabPixel(pi, po, s.channelOffset, d.channelOffset); });
}

bool ColourMatrix3x3::LabToXyz(const float* source, float* destination, std::int32_t lines,
                               std::int32_t pixels, RowLayout s, RowLayout d) {
  return WalkFloatLines(
      source, destination, lines, pixels, s, d,
      [&](const float* in, float* out) {
        LabToXyzFast(in, out, pixels, s.channelOffset, d.channelOffset);
        return true;
      },
      [&](const float* pi, float* po) { LabToXyzPixel(pi, po, s.channelOffset, d.channelOffset); });
}

bool ColourMatrix3x3::LabToXyzPlain(const float* source, float* destination, std::int32_t lines,
                                    std::int32_t pixels, RowLayout s, RowLayout d) const {
  return WalkFloatLines(
      source, destination, lines, pixels, s, d, [](const float*, float*) { return false; },
      [&](const float* pi, float* po) { LabToXyzPixel(pi, po, s.channelOffset, d.channelOffset); });
}

bool ColourMatrix3x3::RgbToLab(const float* source, float* destination, std::int32_t lines,
                               std::int32_t pixels, RowLayout s, RowLayout d) {
  if (!RgbToXyz(source, destination, lines, pixels, s, d)) return false;
  return XyzToLab(destination, destination, lines, pixels, d, d);
}

bool ColourMatrix3x3::LabToRgb(const float* source, float* destination, std::int32_t lines,
                               std::int32_t pixels, RowLayout s, RowLayout d) {
  if (!LabToXyz(source, destination, lines, pixels, s, d)) return false;
  return XyzToRgb(destination, destination, lines, pixels, d, d);
}

}  // namespace vq
