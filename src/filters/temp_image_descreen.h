#pragma once
// Descreening of a whole-image temporary file: a headerless file of rows, each row's planes
// one after another, 8- or 16-bit little-endian samples, taken at the descreen resolution.
// The file is loaded, its screen ruling optionally measured, the screen removed by the
// adaptive descreener or the classic convolution, and the image brought to the output size
// and written back in place.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "filters/image_op_progress.h"
#include "filters/numeric_containers.h"
#include "filters/simd_path.h"

namespace vq {

class RowWorkers;

// What the frame asks of the descreening, read from its settings.
struct TempImageDescreenSettings {
  std::int32_t inputResolution = 600;    // the descreen resolution of the file
  std::int32_t referenceResolution = 0;  // the resolution the screen ratio was set at
  double screenRatio = 0.0;              // at the reference resolution
  std::int32_t inputScreen = 0;          // the frame's screen ruling in lines per inch
  bool detectScreen = false;
  bool retainEdges = false;  // the adaptive descreener, else the classic filter
  bool retainText = false;
  float sensitivity = 50.0f;
  float adaptation = 50.0f;
  std::int32_t filterWindow = 17;  // the classic kernel's size
  // The geometry saved before the descreen run.
  std::int32_t targetWidth = 0;  // already exchanged for a quarter turn
  std::int32_t targetHeight = 0;
  std::int32_t savedInputResolution = 0;
  double savedHorizontalScale = 100.0;  // percent
  std::int32_t lastScreenRuling = 0;
};

// An image of whole rows in the file's layout, for the classic filter.
struct PlanarRowImage {
  std::span<std::uint8_t> bytes;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t planes = 0;
  std::int32_t bits = 8;
};

struct TempImageDescreenServices {
  // Sets the frame's screen ratio from a ruling in lines per inch and answers the new ratio.
  std::function<double(double ruling)> setScreenRatio;
  // The classic descreen filter: convolves the image in place with the kernel of `size`;
  // false when it could not run to its end (a cancel or a failure).
  std::function<bool(const PlanarRowImage& image, const DoubleMatrix& kernel, std::int32_t size)>
      classicFilter;
  ImageOpProgress progress;
  SimdPath path = SimdPath::Plain;
  RowWorkers* workers = nullptr;  // shares the descreener's lines when given
};

enum class TempImageDescreenStatus : std::uint8_t {
  Done,
  Cancelled,
  CannotOpen,   // the file is missing or does not hold the rows described
  OutOfMemory,  // a working buffer could not be had
  Failed,       // a stage failed; the error log says which
};

struct TempImageSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t rowBytes = 0;
};

// Descreens the file in place and resizes it to the target size. On anything but Done the
// file keeps the undescreened image at its size, and `size` is unchanged.
[[nodiscard]] TempImageDescreenStatus DescreenTempImage(const std::string& path,
                                                        TempImageSize& size, std::int32_t bits,
                                                        const TempImageDescreenSettings& settings,
                                                        const TempImageDescreenServices& services);

// The detection's resolution class of a descreen resolution: 600, 800 or 1200 dpi.
[[nodiscard]] std::int32_t DetectionResolutionClass(std::int32_t resolution);

// Brings planar rows to the target size: nearest samples for a reduction of 2 or more in
// both directions, else 2 x 2 means.
template <typename T>
void ResizePlanarRows(std::span<const T> source, std::int32_t width, std::int32_t height,
                      std::int32_t planes, std::span<T> target, std::int32_t targetWidth,
                      std::int32_t targetHeight);

}  // namespace vq
