#pragma once
// Adaptive contrast: lifts the shadows and stretches the local contrast of a whole image.
// Output rewrites the whole-image scan's temporary file in place; the preview applies the
// same row steps to a 32-bit bitmap inside the current frame. The row steps work on
// pixel-interleaved rows of one or three samples a pixel, in 8 or 16 bits.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

namespace vq {

// The frame's three parameters, in percent.
struct BrimSettings {
  int strength = 50;     // 50: the shadow curve at full weight at black, 100 at double
  int shadowWidth = 25;  // of the tonal range, from black
  int saturation = 25;   // of the colour kept in the affected range
};

// The curve and the weights of one run: 256 entries for 8 bits, 65,536 for 16.
struct BrimTables {
  std::vector<std::uint16_t> curve;  // the shadow lift
  std::vector<float> shadowWeight;   // of the final blend
  std::vector<float> liftWeight;     // of the shadow step (8-bit only)
};
// `blendMargin` widens the blend's range a little (1.01 for files, 1 for the preview).
[[nodiscard]] BrimTables BuildBrimTables(int bits, const BrimSettings& settings,
                                         double blendMargin);

// The local contrast stretch: each sample moves by `strength` percent towards the range
// between its pixel's minimum and maximum, widened by a margin of 10 (2,560 at 16 bits).
template <typename T>
void BrimStretchRow(std::span<const T> source, std::span<T> destination,
                    std::span<const std::int32_t> minimum, std::span<const std::int32_t> maximum,
                    int samplesPerPixel, int strengthPercent);

// The shadow lift and the desaturation of the lifted shadows.
template <typename T>
void BrimShadowRow(std::span<const T> source, std::span<T> destination, int samplesPerPixel,
                   const BrimTables& tables, const BrimSettings& settings);

// The processed row mixed back into the unprocessed one, weighted towards the shadows.
template <typename T>
void BrimBlendRow(std::span<const T> unprocessed, std::span<T> processed, int samplesPerPixel,
                  const BrimTables& tables, const BrimSettings& settings);

// The temporary image: `height` rows of `rowBytes`, each the rows of its planes one after
// another. With `greenFirst` the first two planes hold green, then red (the processing
// run's order of 8-bit colour); the luma weights follow the red, green, blue positions.
struct BrimImageFile {
  std::filesystem::path path;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int64_t rowBytes = 0;
  int bits = 8;
  bool greenFirst = false;
};

// Told the position and total of the pass; true asks to stop.
using BrimProgress = std::function<bool(std::int64_t position, std::int64_t total)>;

enum class BrimOutcome { Applied, NotApplicable, Cancelled, Failed };

// Rewrites the file in place. More than three samples a pixel is NotApplicable (the file is
// left as it is); a file that cannot be read or written whole, or a stop, leaves it part
// done and answers Failed or Cancelled.
[[nodiscard]] BrimOutcome ApplyBrimToFile(const BrimImageFile& file, const BrimSettings& settings,
                                          const BrimProgress& progress = {});

// A 32-bit top-down bitmap's pixels (blue, green, red, unused).
struct BrimPixels {
  std::uint8_t* bits = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t rowBytes = 0;
};

// The stretched picture of the preview, kept while the dialog lasts so that the parameters
// redo only the shadow step and the blend.
class BrimPreviewCache {
 public:
  // Stretches the whole picture; false when memory is short.
  [[nodiscard]] bool Build(const BrimPixels& picture);
  [[nodiscard]] bool Ready() const { return !stretched_.empty(); }
  void Clear();
  // The shadow step and the blend of the cached picture into `picture` (the unprocessed
  // render of the same size) inside [left, right) x [top, bottom).
  void Apply(const BrimPixels& picture, const BrimSettings& settings, std::int32_t left,
             std::int32_t top, std::int32_t right, std::int32_t bottom) const;

 private:
  std::vector<std::uint8_t> stretched_;  // three samples a pixel
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
};

}  // namespace vq
