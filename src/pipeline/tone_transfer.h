#pragma once
// The frame's tone curves as ready tables for whole lines: the per-channel set that the
// multiple-exposure run applies to each exposure, the gamma tables that reduce 16-bit
// samples to another bit depth, and the line appliers. 16-bit tables have 65,536 entries and
// are indexed by the sample.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ui/frame_settings.h"
#include "tone/tone_context.h"

namespace vq {

// Steps between samples, in samples: to the next line, pixel and plane. Not negative.
struct SampleStrides {
  std::ptrdiff_t line = 0;
  std::ptrdiff_t pixel = 1;
  std::ptrdiff_t plane = 0;
};

// A `FrameSettings` held by value.
class FrameSettingsAccess {
 public:
  explicit FrameSettingsAccess(const FrameSettings& frame) : frame_(frame) {}
  [[nodiscard]] bool CopyOut(FrameSettings* out) const;
  [[nodiscard]] int Planes() const;
  // 16 bits per sample with the unprocessed high-bit output switch.
  [[nodiscard]] bool IsRawOutput() const;
  [[nodiscard]] const FrameSettings& Frame() const { return frame_; }

 private:
  FrameSettings frame_;
};

// The colour transform applied between the encoding and the curve tables (the colour
// settings of the image); in place on 16-bit rows, planes interleaved by line.
class ToneColourTransform {
 public:
  virtual ~ToneColourTransform() = default;
  [[nodiscard]] virtual bool HasTransform() const = 0;
  [[nodiscard]] virtual bool TransformRows(std::span<std::uint16_t> rows, std::int32_t width,
                                           std::int32_t lines, const SampleStrides& strides) = 0;
};

// The table builders behind one interface, so that a run can be given other ones.
class ToneProvider {
 public:
  explicit ToneProvider(const ToneContext& context) : context_(context) {}
  virtual ~ToneProvider() = default;
  [[nodiscard]] virtual bool TransformRows(ToneColourTransform* colour,
                                           std::span<std::uint16_t> rows, std::int32_t width,
                                           std::int32_t lines, int planes,
                                           const SampleStrides& strides);
  [[nodiscard]] virtual bool ComposeInverse8(std::span<std::uint8_t> table,
                                             std::span<const std::uint16_t> curve,
                                             std::int32_t range);
  [[nodiscard]] virtual bool ComposeInverse16(std::span<std::uint16_t> table,
                                              std::span<const std::uint16_t> curve);
  // BuildGammaTable for gammaOut / gammaIn.
  [[nodiscard]] virtual bool GammaTable(std::span<std::uint16_t> table, std::int32_t range,
                                        double gammaIn, double gammaOut);
  [[nodiscard]] virtual bool GradationLut8(std::span<std::uint8_t> table, int channelIndex,
                                           const FrameSettingsAccess& frame, bool negative,
                                           double sourceGamma, double workingGamma);
  [[nodiscard]] virtual bool GradationCurve16(std::span<std::uint16_t> table,
                                              std::int32_t workingSize, int channelIndex,
                                              const FrameSettingsAccess& frame, bool negative,
                                              double sourceGamma, double workingGamma);
  [[nodiscard]] virtual bool IdentityLut8(std::span<std::uint8_t> table);
  [[nodiscard]] virtual bool IdentityCurve16(std::span<std::uint16_t> table, std::int32_t range);

 private:
  [[nodiscard]] ToneContext ContextFor(bool negative, double workingGamma) const;
  ToneContext context_;
};

inline constexpr std::int32_t kToneTransferSize = 65536;

class ToneTransfer {
 public:
  explicit ToneTransfer(ToneProvider* provider) : provider_(provider) {}
  // Frees and rebuilds the tables for the frame; `colour` (may be null) is kept only for a
  // colour frame that is not raw output. False when a table could not be built.
  [[nodiscard]] bool SetUp(const FrameSettingsAccess& frame, bool negative, double gammaIn,
                           double gammaOut, ToneColourTransform* colour);
  // Source lines of 16-bit samples through the tables into 16- or 8-bit destinations;
  // `order` sends plane k to destination plane order[k]. False, writing nothing, when the
  // tables are missing or the strides reach outside the buffers.
  [[nodiscard]] bool Apply16(std::span<const std::uint16_t> source,
                             std::span<std::uint16_t> destination, std::int32_t lines,
                             std::int32_t width, int planes, const SampleStrides& sourceStrides,
                             const SampleStrides& destinationStrides,
                             std::span<const int> order = {});
  [[nodiscard]] bool Apply8(std::span<const std::uint16_t> source,
                            std::span<std::uint8_t> destination, std::int32_t lines,
                            std::int32_t width, int planes, const SampleStrides& sourceStrides,
                            const SampleStrides& destinationStrides,
                            std::span<const int> order = {});

  [[nodiscard]] bool UsesColour() const { return useColour_; }
  [[nodiscard]] std::span<const std::uint16_t> Curve16(int plane) const {
    return curve16_[static_cast<std::size_t>(plane)];
  }
  [[nodiscard]] std::span<const std::uint8_t> Lut8(int plane) const {
    return lut8_[static_cast<std::size_t>(plane)];
  }
  [[nodiscard]] std::span<const std::uint16_t> Encode(int plane) const {
    return encode_[static_cast<std::size_t>(plane)];
  }

 private:
  template <typename T>
  bool Apply(std::span<const std::uint16_t> source, std::span<T> destination, std::int32_t lines,
             std::int32_t width, int planes, const SampleStrides& sourceStrides,
             const SampleStrides& destinationStrides, std::span<const int> order,
             const std::array<std::vector<T>, 3>& tables);

  ToneProvider* provider_;
  ToneColourTransform* colour_ = nullptr;
  bool useColour_ = false;
  bool curvesWithColour_ = true;
  int planes_ = 0;
  std::array<std::vector<std::uint16_t>, 3> encode_;
  std::array<std::vector<std::uint16_t>, 3> curve16_;
  std::array<std::vector<std::uint8_t>, 3> lut8_;
};

// A gamma table of 2^inBits entries with range 2^outBits, for reducing 16-bit samples.
struct GammaLut {
  int inBits = 0;
  int outBits = 0;
  std::vector<std::uint16_t> table;
};
[[nodiscard]] std::optional<GammaLut> CreateGammaLut(int inBits, int outBits, double gamma);

// sample -> table[sample >> (16 - a)] << (16 - b); with `swapRedGreen` and three planes,
// planes 0 and 1 change places.
[[nodiscard]] bool ApplyLutToLines16(const GammaLut& lut, std::span<const std::uint16_t> source,
                                     std::span<std::uint16_t> destination, std::int32_t lines,
                                     std::int32_t width, int planes,
                                     const SampleStrides& sourceStrides,
                                     const SampleStrides& destinationStrides, bool swapRedGreen);
// table[sample >> (16 - a)] / (2^b - 1).
[[nodiscard]] bool LookupLineToDouble(const GammaLut& lut, std::span<const std::uint16_t> source,
                                      std::span<double> destination);
// The interpolated table value at v x (2^a - 1), shifted to 16 bits, rounded and clamped.
[[nodiscard]] bool LookupDoubleToLine16(const GammaLut& lut, std::span<const double> source,
                                        std::span<std::uint16_t> destination);

}  // namespace vq
