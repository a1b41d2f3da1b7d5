#pragma once
// The row ring of a selection mask: source rows stream in, and as soon as the window of
// 2f + 1 rows around the next output row is full the mask computes that row (f = the
// feather radius). The first row is repeated above the image and the last one below it.
// Also the colour-threshold rows, 0 or 1 per pixel, that a mask builds from its window.
#include <cstdint>
#include <vector>

namespace vq {

struct SelectionMaskGeometry {
  std::int32_t rowBytes = 0;     // one source row, all planes
  std::int32_t pixelCount = 0;   // pixels per row
  std::int32_t pixelStride = 1;  // samples from one pixel to the next
  std::int32_t planeStride = 0;  // samples from one plane to the next
  std::int32_t feather = 0;      // f
  std::int32_t capacity = 0;     // ring slots; at least 2f + 1
};

class SelectionMask {
 public:
  virtual ~SelectionMask() = default;

  // Starts a run: an empty ring whose first f slots wait for the first row.
  void SetUpRows(const SelectionMaskGeometry& geometry);

  // Stores up to `count` source rows and writes the output rows whose window is complete,
  // at most `limit` (which must cover `count`); a call with no rows ends the input and lets
  // the remaining rows out. False when an argument is missing, the ring is full or nothing
  // more is owed.
  bool FeedRows8(const std::uint8_t* source, std::uint8_t* destination, std::int32_t count,
                 std::int32_t limit, std::int32_t* produced);
  bool FeedRows16(const std::uint16_t* source, std::uint16_t* destination, std::int32_t count,
                  std::int32_t limit, std::int32_t* produced);

  // The threshold rows of the window: 1 where P / maximum exceeds the level threshold and
  // (P + 1) / (Q + 1) reaches the ratio threshold; only the newest row after the first call.
  bool ThresholdRows8() { return ThresholdRows<std::uint8_t>(255); }
  bool ThresholdRows16() { return ThresholdRows<std::uint16_t>(65535); }
  // An output row that needs no threshold rows: the next call builds the whole window.
  void SkipThresholdRows() { thresholdsStale_ = true; }

  void DropOldestRow();
  void PadRingTop();
  void PadRingBottom();

  void SetThresholds(double level, double ratio) {
    levelThreshold_ = level;
    ratioThreshold_ = ratio;
  }
  // Which two planes the threshold compares: first set: 1 over 0; else second set: 2 over
  // 1; else 0 over 1.
  void SetPlaneOrder(bool first, bool second) {
    firstPlaneOrder_ = first;
    secondPlaneOrder_ = second;
  }

  [[nodiscard]] const std::uint8_t* RingRow(std::int32_t slot) const {
    return ring_[static_cast<std::size_t>(slot)].data();
  }
  [[nodiscard]] const std::vector<double>& ThresholdRow(std::int32_t k) const {
    return thresholdRows_[static_cast<std::size_t>(k)];
  }
  [[nodiscard]] std::int32_t WindowRows() const { return 2 * geometry_.feather + 1; }

 protected:
  // One output row from the ring's window (slots 0..2f, the centre at slot f).
  virtual bool ComputeRow8(std::uint8_t* destination) = 0;
  virtual bool ComputeRow16(std::uint16_t* destination) = 0;

 private:
  template <typename T>
  bool FeedRows(const T* source, T* destination, std::int32_t count, std::int32_t limit,
                std::int32_t* produced);
  template <typename T>
  bool ThresholdRows(std::int32_t maximum);

  SelectionMaskGeometry geometry_;
  std::vector<std::vector<std::uint8_t>> ring_;
  std::vector<std::vector<double>> thresholdRows_;
  std::int32_t held_ = 0;
  std::int32_t topPadding_ = 0;
  std::int32_t currentRow_ = 0;
  bool inputPending_ = false;
  bool firstRow_ = false;
  bool firstCall_ = false;
  bool thresholdsStale_ = false;
  bool firstPlaneOrder_ = false;
  bool secondPlaneOrder_ = false;
  double levelThreshold_ = 0.0;
  double ratioThreshold_ = 0.0;
};

}  // namespace vq
