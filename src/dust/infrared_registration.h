#pragma once
// The offset of an infrared channel against the visible image: its orientation, the window
// the measurement searches by device, and the measurement itself, a normalised
// cross-correlation of image blocks that are bright in the visible image and structured in
// the infrared one.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vq {

inline constexpr std::int16_t kInfraredOffsetNotFound = 32767;

// The offset as a vector in the image's orientation: a mirrored axis negates its
// component, an axis exchange swaps the two. `ToSourceOrientation` undoes it.
struct InfraredOffset {
  std::int16_t x = 0;
  std::int16_t y = 0;
};
struct OffsetOrientation {
  bool mirrorX = false;
  bool mirrorY = false;
  bool exchangeAxes = false;
};
[[nodiscard]] InfraredOffset ToImageOrientation(InfraredOffset stored, OffsetOrientation o);
[[nodiscard]] InfraredOffset ToSourceOrientation(InfraredOffset oriented, OffsetOrientation o);

// Pixels of search in each direction.
struct InfraredSearchWindow {
  std::int16_t xMin = 0;
  std::int16_t xMax = 0;
  std::int16_t yMin = 0;
  std::int16_t yMax = 0;
};
// The window of a device (code and model from the source's maker data); `swapped` when the
// preview's axis exchange differs from the source's stored one.
[[nodiscard]] InfraredSearchWindow InfraredSearchRange(int deviceCode, int model, bool swapped);

// One image band: sample (row, column, plane) at data + row * rowBytes + column *
// pixelStride + plane * planeOffset, 8 or 16 bits; a stride of 0 is the sample's size.
struct RegistrationBand {
  const std::uint8_t* data = nullptr;
  std::ptrdiff_t rowBytes = 0;
  int bytesPerSample = 1;
  std::ptrdiff_t planeOffset = 0;
  bool threePlanes = false;
  std::ptrdiff_t pixelStride = 0;
};

// A translation search of a moving block against a reference block.
class BlockCorrelator {
 public:
  // The value range: 256 for 8-bit and 65,536 for 16-bit samples.
  explicit BlockCorrelator(int range) : range_(range) {}

  // Search positions start, start + step, ... up to end along x and along y.
  void SetSearch(double xStart, double xEnd, double xStep, double yStart, double yEnd,
                 double yStep);
  // Makes the accumulators for the search; false (error -800) when the overlap of every
  // translation is empty.
  [[nodiscard]] bool Begin();
  // Loads the reference block from `reference` and the moving block from `moving`, both at
  // (row, column); three planes are averaged, a negative reference inverted.
  void LoadBlocks(const RegistrationBand& reference, const RegistrationBand& moving, int row,
                  int column, int rows, int columns, bool negative);
  // How bright the reference and how structured the moving block are, inside the margins.
  void BlockScore(int xMargin, int yMargin, double* p, double* q) const;
  // Adds the loaded blocks to every search position.
  [[nodiscard]] bool Accumulate();
  // The best position, the one of least 2 - r²; false when no position had data.
  [[nodiscard]] bool Finish();

  [[nodiscard]] int BestX() const { return bestX_; }
  [[nodiscard]] int BestY() const { return bestY_; }
  [[nodiscard]] int Error() const { return error_; }

 private:
  struct Axis {
    double start = 0, end = 0, step = 1;
    int positions = 1;
  };
  int range_;
  int rows_ = 0;
  int columns_ = 0;
  std::vector<std::uint16_t> reference_;
  std::vector<std::uint16_t> moving_;
  Axis x_, y_;
  int firstRow_ = 0, endRow_ = 0, firstColumn_ = 0, endColumn_ = 0;
  std::vector<double> products_, referenceSquares_, movingSquares_;
  int bestX_ = 0;
  int bestY_ = 0;
  int error_ = 0;
};

// The measurement's inputs for one band of both images.
struct RegistrationJob {
  RegistrationBand visible;
  RegistrationBand infrared;
  int width = 0;
  int rows = 0;
  InfraredSearchWindow window;
  bool negative = false;
  std::uint16_t outputResolution = 0;
};

// The block size of a band: at most 150 by 150.
[[nodiscard]] int RegistrationBlockRows(int rows);
[[nodiscard]] int RegistrationBlockColumns(int width);

// The offset of the infrared band against the visible one, or kInfraredOffsetNotFound in
// both components when the sample sizes differ, the best lies on the window's border or
// the correlation fails.
[[nodiscard]] InfraredOffset RegisterInfraredBlocks(const RegistrationJob& job);

}  // namespace vq
