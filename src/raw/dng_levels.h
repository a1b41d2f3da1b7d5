#pragma once
// The levels of a raw directory: linearisation, black (repeated over the pattern, with
// per-column and per-row deltas) and white, which turn stored values into 0..65535.
#include <array>
#include <cstdint>
#include <vector>

#include "raw/dng_result.h"
#include "raw/dng_sample_reader.h"
#include "raw/tiff_directory.h"

namespace vq {

class DngLevels {
 public:
  // Reads the fields for an active area of `activeWidth` x `activeHeight`; Damaged when
  // they contradict each other or the area.
  [[nodiscard]] DngError Read(const TiffDirectory& raw, const DngSampleLayout& layout,
                              std::uint32_t activeWidth, std::uint32_t activeHeight);

  // Sample `s` at row and column of the active area.
  [[nodiscard]] std::uint16_t Map(std::uint16_t value, std::uint32_t row, std::uint32_t column,
                                  std::uint32_t s) const;
  [[nodiscard]] std::uint16_t Map(float value, std::uint32_t row, std::uint32_t column,
                                  std::uint32_t s) const;

  // The same for `columns` pixels of a row from its first column: through tables of every
  // stored value when the black level does not vary along rows and columns and the image
  // is large enough to repay them.
  void MapRow(const std::uint16_t* in, std::uint32_t row, std::uint32_t columns,
              std::uint16_t* out) const;
  void MapRow(const float* in, std::uint32_t row, std::uint32_t columns, std::uint16_t* out) const;

  [[nodiscard]] double MeanBlack() const;
  [[nodiscard]] double White() const;

 private:
  [[nodiscard]] std::uint16_t MapLinear(double value, std::uint32_t row, std::uint32_t column,
                                        std::uint32_t s) const;
  void BuildTables();

  std::uint32_t spp_ = 1;
  std::vector<std::uint32_t> linearization_;
  std::uint32_t repeatRows_ = 1;
  std::uint32_t repeatColumns_ = 1;
  std::vector<double> black_;
  std::vector<double> deltaH_;
  std::vector<double> deltaV_;
  std::vector<double> white_;
  // One table of every stored value for each black of the repeat pattern and sample, in
  // the order of `black_`; empty when the levels are mapped sample by sample.
  std::vector<std::uint16_t> tables_;
};

}  // namespace vq
