#pragma once
// Brings source lines of a crop to the output size, one band at a time: a horizontal pass
// over every new source line, then a vertical pass that makes output lines from the lines
// held so far. Linear passes work in 16.16 fixed point; the weighted passes use a sinc
// (reducing) or Catmull-Rom (enlarging) weight table in doubles. Only the lines still
// needed are held, so memory grows with the width and the reduction ratio, never with the
// image's height. Lines are planar per line (plane 0, then 1, then 2).
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/row_ranges.h"

namespace vq {

enum class ResampleKernel : std::int32_t { Sinc = 4, Cubic = 5 };

// One row of taps per output position.
struct ResampleWeightTable {
  ResampleKernel kind = ResampleKernel::Cubic;
  std::int32_t stride = 1;
  std::int32_t sourceCount = 0;
  std::int32_t outputCount = 0;
  double step = 0.0;
  double support = 0.0;
  std::int32_t taps = 0;
  std::vector<std::int32_t> indices;  // outputCount x taps, clamped to 0..sourceCount - 1
  std::vector<double> weights;
};

// Sinc rows (normalised to a sum of 1) when reducing, cubic rows (not normalised) when
// enlarging or keeping the size. A single output position has a step of 0. Nullopt when the
// table cannot be allocated or the counts are not positive.
[[nodiscard]] std::optional<ResampleWeightTable> BuildResampleWeights(std::int32_t sourceCount,
                                                                      std::int32_t outputCount);
// The same table without its arrays: rows are computed when needed (`FillWeightRow`), so
// that a table over the lines of an image takes no memory per line.
[[nodiscard]] std::optional<ResampleWeightTable> MakeWeightGrid(std::int32_t sourceCount,
                                                                std::int32_t outputCount);
// Row j of a grid into `indices` and `weights` (taps entries each).
void FillWeightRow(const ResampleWeightTable& grid, std::int32_t j, std::span<std::int32_t> indices,
                   std::span<double> weights);

enum class SampleFormat { Rgb16, Grey16, Rgb8, Grey8, Bilevel };

[[nodiscard]] int PlanesOf(SampleFormat format);
[[nodiscard]] int SampleBytesOf(SampleFormat format);  // of the source samples

struct ResamplerSetup {
  SampleFormat format = SampleFormat::Grey8;
  std::int32_t sourceWidth = 0;
  std::int32_t outputWidth = 0;
  std::int32_t sourceLines = 0;  // crop height
  double ratio = 1.0;            // crop height / output height
  bool weighted = false;
  bool previewRun = false;
  std::int32_t maximumNewLines = 0;  // most source lines given to one band
};

// Bytes of one output line: planes x width samples, or for bilevel output one bit per pixel,
// most significant first, padded to whole bytes.
[[nodiscard]] std::size_t OutputLineBytes(SampleFormat format, std::int32_t outputWidth);

class LineResampler {
 public:
  // False when the sizes are not positive or the weight tables or buffers cannot be had.
  [[nodiscard]] bool Setup(const ResamplerSetup& setup);
  void Release();

  // Position of output line i of the band starting at output line `first` on the held
  // lines, `dropped` being the crop index of the first held line.
  [[nodiscard]] double SourceLinePosition(std::int32_t i, std::int32_t first,
                                          std::int32_t dropped) const;
  // New source lines to read so that held lines reach position u.
  [[nodiscard]] std::int32_t SourceLinesNeeded(std::int32_t u) const;
  // In the weighted mode: new source lines that the taps of output line `line` reach beyond
  // the held ones (the weight grid runs ahead of the ratio's near the end). 0 otherwise.
  [[nodiscard]] std::int32_t TapLinesNeeded(std::int32_t line, std::int32_t dropped) const;

  // Takes `newLines` source lines (planar, sourceWidth samples per plane, 8- or 16-bit in
  // machine order) and writes up to `maximumLines` output lines from output line `first`
  // into `destination`; returns the lines written, or nullopt when the band does not fit
  // the buffers or a line could not be made. With `workers` the new lines and the output
  // lines are shared among them; the lines are the same as in one thread.
  [[nodiscard]] std::optional<std::int32_t> ResampleBand(std::span<const std::uint8_t> newLines,
                                                         std::int32_t newLineCount,
                                                         std::int32_t dropped, std::int32_t first,
                                                         std::int32_t maximumLines,
                                                         std::span<std::uint8_t> destination,
                                                         RowWorkers* workers = nullptr);

  [[nodiscard]] std::int32_t LinesHeld() const { return linesHeld_; }
  // Bytes of the held lines and tables.
  [[nodiscard]] std::size_t BufferBytes() const;

 private:
  template <typename T>
  void HorizontalPass(std::span<const T> source, std::span<T> target) const;
  // Row of the vertical grid for an output line, cached for the last line asked (for the
  // calling thread's planning only; the workers fill rows of their own).
  void VerticalRow(std::int32_t line) const;
  // Output lines from `first` that the held lines can make now, at most `maximumLines`.
  [[nodiscard]] std::int32_t LinesReady(std::int32_t heldLines, std::int32_t dropped,
                                        std::int32_t first, std::int32_t maximumLines) const;
  // Output lines first+from .. first+from+count-1, all of which LinesReady allowed.
  template <typename T>
  void VerticalPass(std::span<const T> held, std::int32_t heldLines, std::int32_t dropped,
                    std::int32_t first, std::int32_t from, std::int32_t count,
                    std::span<std::uint8_t> destination) const;
  template <typename T>
  std::optional<std::int32_t> Band(std::span<const std::uint8_t> newLines, std::int32_t count,
                                   std::int32_t dropped, std::int32_t first, std::int32_t maximum,
                                   std::span<std::uint8_t> destination, std::vector<T>& buffer,
                                   RowWorkers* workers);

  SampleFormat format_ = SampleFormat::Grey8;
  std::int32_t sourceWidth_ = 0;
  std::int32_t outputWidth_ = 0;
  std::int32_t planes_ = 1;
  std::int32_t sourceLines_ = 0;
  double ratio_ = 1.0;
  bool weighted_ = false;
  std::int32_t cropTolerance_ = 0;
  std::int32_t linesHeld_ = 0;
  std::int32_t capacityLines_ = 0;
  std::optional<ResampleWeightTable> horizontal_;
  std::optional<ResampleWeightTable> vertical_;
  // Linear horizontal pass, per output column: the left source column and its 16.16 weight.
  std::vector<std::int32_t> columnIndex_;
  std::vector<std::uint32_t> columnWeight_;
  mutable std::int32_t rowLine_ = -1;
  mutable std::vector<std::int32_t> rowIndices_;
  mutable std::vector<double> rowWeights_;
  std::vector<std::uint8_t> held8_;
  std::vector<std::uint16_t> held16_;
};

}  // namespace vq
