#pragma once
// Row routines that move samples between layouts: line-planar and interleaved, 8- and
// 16-bit and float samples, swapped channels, mirrored, flipped and quarter-turned rows.
// Line-planar: a row holds all samples of channel 0, then all of channel 1, and so on.
// Steps are counted in samples of the routine's type. Buffers are the caller's; nothing here
// allocates, and nothing checks buffers beyond what each routine says.
#include <cstddef>
#include <cstdint>

namespace vq {

// A cancel flag read between rows; its owner may set it from another thread (a LockedFlag
// gives it through GetLockedFlag).
struct CancelCheck {
  bool (*isSet)(const void* context) = nullptr;
  const void* context = nullptr;
};

// Line-planar rows to interleaved pixels; source and target rows are the same size.
void InterleavePlanarRows8(const std::uint8_t* source, std::uint8_t* target, int rows, int pixels);
void InterleavePlanarRows16(const std::uint16_t* source, std::uint16_t* target, int rows,
                            int pixels);
void InterleavePlanarRows16x4(const std::uint16_t* source, std::uint16_t* target, int rows,
                              int pixels);
// As InterleavePlanarRows8 with the channels written in reverse order (c2, c1, c0).
void InterleavePlanarRowsReversed8(const std::uint8_t* source, std::uint8_t* target, int rows,
                                   int pixels);
// Interleaved three-channel pixels to line-planar rows.
void DeinterleaveRows8(std::uint8_t* target, const std::uint8_t* source, int rows, int pixels);
void DeinterleaveRows16(std::uint16_t* target, const std::uint16_t* source, int rows, int pixels);
// 3-byte pixels to 4-byte pixels (byte 2, byte 1, byte 0, 0).
void RgbRowToBgr0(const std::uint8_t* source, std::uint8_t* target, int pixels);

// Where each side's samples lie: offset = y * row + x * pixel + channel * channelStep.
struct SampleSteps {
  std::ptrdiff_t row;
  std::ptrdiff_t pixel;
  std::ptrdiff_t channel;
};

// Copies three channels; the swap flags choose where source channels 0, 1, 2 land:
// (false, false) 0 1 2, (false, true) 1 0 2, (true, false) 2 1 0, (true, true) 1 2 0.
void CopyChannels8(const std::uint8_t* source, std::uint8_t* target, int rows, int pixels,
                   SampleSteps from, SampleSteps to, bool swapA, bool swapB);
void CopyChannels16(const std::uint16_t* source, std::uint16_t* target, int rows, int pixels,
                    SampleSteps from, SampleSteps to, bool swapA, bool swapB);

// Three channels between 16-bit samples and floats; `swap` exchanges the first two target
// channels. A set cancel flag, read after each row, stops the conversion with false.
[[nodiscard]] bool SamplesToFloat(const std::uint16_t* source, float* target, int rows, int pixels,
                                  SampleSteps from, SampleSteps to, bool swap,
                                  const CancelCheck* cancel);
// Floats are clamped to 0..65535 and truncated.
[[nodiscard]] bool FloatToSamples(const float* source, std::uint16_t* target, int rows, int pixels,
                                  SampleSteps from, SampleSteps to, bool swap,
                                  const CancelCheck* cancel);
// Block copies of 16-bit samples between two line-planar or two interleaved layouts; any
// other combination copies nothing and gives false.
[[nodiscard]] bool CopySampleBlock16(const std::uint16_t* source, std::uint16_t* target, int width,
                                     int height, int channels, SampleSteps from, SampleSteps to);
// The offset of a sample; coordinates below 1 contribute nothing.
[[nodiscard]] std::ptrdiff_t SampleOffset(int x, int y, int channel, SampleSteps steps);

// Moves every run of n samples by `shift` (right when positive), repeating the edge sample
// into the gap. False and unchanged when |shift| >= n or data is null.
[[nodiscard]] bool ShiftRuns8(std::uint8_t* data, int rows, int n, int runsPerRow,
                              std::ptrdiff_t rowStep, std::ptrdiff_t runStep, int shift);
[[nodiscard]] bool ShiftRuns16(std::uint16_t* data, int rows, int n, int runsPerRow,
                               std::ptrdiff_t rowStep, std::ptrdiff_t runStep, int shift);

// The target row is the source row read backwards (count in pixels; for 1 bit, in bytes).
void MirrorRow1(const std::uint8_t* source, std::uint8_t* target, int bytes);
void MirrorRow8(const std::uint8_t* source, std::uint8_t* target, int pixels);
void MirrorRow16(const std::uint16_t* source, std::uint16_t* target, int pixels);
void MirrorRow24(const std::uint8_t* source, std::uint8_t* target, int pixels);
void MirrorRow32(const std::uint8_t* source, std::uint8_t* target, int pixels);
void MirrorRow16x3(const std::uint16_t* source, std::uint16_t* target, int pixels);
void MirrorRow16x4(const std::uint16_t* source, std::uint16_t* target, int pixels);
void MirrorPlanarRow8x3(const std::uint8_t* source, std::uint8_t* target, int pixels);
void MirrorPlanarRow8x4(const std::uint8_t* source, std::uint8_t* target, int pixels);
void MirrorPlanarRow16x3(const std::uint16_t* source, std::uint16_t* target, int pixels);
void MirrorPlanarRow16x4(const std::uint16_t* source, std::uint16_t* target, int pixels);

// Mirrors each row in place through the scratch row (bytesPerRow long); depths 1, 8, 16,
// 24, 32, 48, 64; from 24 bits on `interleaved` picks the layout. Other depths: unchanged.
void MirrorRows(std::uint8_t* rows, std::uint8_t* scratch, int rowCount, int bitsPerPixel,
                std::size_t bytesPerRow, bool interleaved);
// Exchanges row i with row count - 1 - i.
void FlipRows(std::uint8_t* rows, std::uint8_t* scratch, int rowCount, std::size_t bytesPerRow);

// One source row down one target column; `target` is the column's top sample, targetStep
// the target's row length in samples of the routine's type (bytes for 1 bit).
void RowToColumn1(const std::uint8_t* source, std::uint8_t* target, std::uint8_t mask, int pixels,
                  std::ptrdiff_t targetStep);
void RowToColumn8(const std::uint8_t* source, std::uint8_t* target, int pixels,
                  std::ptrdiff_t targetStep);
void RowToColumn16(const std::uint16_t* source, std::uint16_t* target, int pixels,
                   std::ptrdiff_t targetStep);
void RowToColumn24(const std::uint8_t* source, std::uint8_t* target, int pixels,
                   std::ptrdiff_t targetStep);
void RowToColumn32(const std::uint8_t* source, std::uint8_t* target, int pixels,
                   std::ptrdiff_t targetStep);
void RowToColumn16x3(const std::uint16_t* source, std::uint16_t* target, int pixels,
                     std::ptrdiff_t targetStep);
void RowToColumn16x4(const std::uint16_t* source, std::uint16_t* target, int pixels,
                     std::ptrdiff_t targetStep);
// Line-planar: channel runs go to the same channel runs of the target rows, whose runs are
// `targetPixels` long.
void PlanarRowToColumn8x3(const std::uint8_t* source, std::uint8_t* target, int pixels,
                          std::ptrdiff_t targetStep, int targetPixels);
void PlanarRowToColumn8x4(const std::uint8_t* source, std::uint8_t* target, int pixels,
                          std::ptrdiff_t targetStep, int targetPixels);
void PlanarRowToColumn16x3(const std::uint16_t* source, std::uint16_t* target, int pixels,
                           std::ptrdiff_t targetStep, int targetPixels);
void PlanarRowToColumn16x4(const std::uint16_t* source, std::uint16_t* target, int pixels,
                           std::ptrdiff_t targetStep, int targetPixels);

// A quarter turn clockwise: source row k becomes target column rowCount - 1 - k. Target rows
// are rowCount pixels long without padding (1 bit: (rowCount + 7) / 8 bytes).
void RotateRowsIntoColumns(const std::uint8_t* source, std::uint8_t* target, int rowCount,
                           int bitsPerPixel, int pixelsPerRow, std::size_t sourceRowBytes,
                           bool interleaved);

}  // namespace vq
