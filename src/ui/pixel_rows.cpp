/*
 * Rearranges rows of 8-bit, 16-bit and float samples: between planar and interleaved layouts,
 * between channel orders, and by shifting, mirroring, flipping or turning them. Templates in the
 * unnamed namespace do most of the work, and the public functions fix their sample type and
 * channel count. MirrorRows and RotateRowsIntoColumns choose the row function by bit depth and
 * layout. The caller supplies all buffers, scratch rows included, and must size them; steps on
 * typed pointers count samples, not bytes.
 */
#include "ui/pixel_rows.h"

#include <algorithm>
#include <cstring>

namespace vq {
namespace {

// Line-planar rows to interleaved pixels of C channels, channel order given by `order`.
template <class T, int C>
void Interleave(const T* source, T* target, int rows, int pixels, const int (&order)[C]) {
  // Within a row the source holds one run per channel. Two pixels stored as R0 R1 G0 G1 B0 B1
  // become R0 G0 B0 R1 G1 B1 with order {0, 1, 2}. The target is written while the source is still
  // being read, so the two must not overlap.
  for (int y = 0; y < rows; ++y) {
    const T* in = source + std::ptrdiff_t(y) * pixels * C;
    T* out = target + std::ptrdiff_t(y) * pixels * C;
    for (int c = 0; c < C; ++c) {
      const T* run = in + std::ptrdiff_t(order[c]) * pixels;
      for (int x = 0; x < pixels; ++x) out[x * C + c] = run[x];
    }
  }
}

// The inverse of Interleave with order {0, 1, 2}. The target comes first in the parameters here,
// the other way round from Interleave.
template <class T>
void Deinterleave(T* target, const T* source, int rows, int pixels) {
  for (int y = 0; y < rows; ++y) {
    const T* in = source + std::ptrdiff_t(y) * pixels * 3;
    T* out = target + std::ptrdiff_t(y) * pixels * 3;
    for (int c = 0; c < 3; ++c) {
      T* run = out + std::ptrdiff_t(c) * pixels;
      for (int x = 0; x < pixels; ++x) run[x] = in[x * 3 + c];
    }
  }
}

// Target channel positions (in channel steps) of source channels 0, 1, 2.
struct ChannelMap {
  int to[3];
};
// swapB exchanges positions 0 and 1, swapA exchanges 0 and 2. With both set, swapB acts first:
// channels a, b, c become b, a, c and then c, a, b, which is the map {1, 2, 0}.
ChannelMap SwapMap(bool swapA, bool swapB) {
  if (!swapA) return swapB ? ChannelMap{{1, 0, 2}} : ChannelMap{{0, 1, 2}};
  return swapB ? ChannelMap{{1, 2, 0}} : ChannelMap{{2, 1, 0}};
}

// Source and target each have their own steps, so this also converts between layouts: interleaved
// three-channel samples have pixel step 3 and channel step 1, planar ones have pixel step 1 and
// the run length as channel step. One channel is written before the next is read, so changing the
// order in place would lose samples.
template <class T, int C>
void CopyChannels(const T* source, T* target, int rows, int pixels, SampleSteps from,
                  SampleSteps to, const int (&map)[C]) {
  for (int y = 0; y < rows; ++y) {
    const T* in = source + y * from.row;
    T* out = target + y * to.row;
    for (int c = 0; c < C; ++c) {
      const T* s = in + c * from.channel;
      T* d = out + map[c] * to.channel;
      for (int x = 0; x < pixels; ++x) d[x * to.pixel] = s[x * from.pixel];
    }
  }
}

// A null pointer or a null callback means the work cannot be cancelled.
bool Cancelled(const CancelCheck* cancel) {
  return cancel && cancel->isSet && cancel->isSet(cancel->context);
}

template <class From, class To, class Convert>
bool ConvertThree(const From* source, To* target, int rows, int pixels, SampleSteps from,
                  SampleSteps to, bool swap, const CancelCheck* cancel, Convert convert) {
  if (!source || !target) return false;
  // The swap exchanges the first two channels; the third keeps its place.
  const int map[3] = {swap ? 1 : 0, swap ? 0 : 1, 2};
  for (int y = 0; y < rows; ++y) {
    const From* in = source + y * from.row;
    To* out = target + y * to.row;
    for (int c = 0; c < 3; ++c) {
      const From* s = in + c * from.channel;
      To* d = out + map[c] * to.channel;
      for (int x = 0; x < pixels; ++x) d[x * to.pixel] = convert(s[x * from.pixel]);
    }
    // Asked once per row, after the row is written. On false the target therefore holds the rows
    // done so far, and a cancel noticed after the last row still gives false.
    if (Cancelled(cancel)) return false;
  }
  return true;
}

// Moves each run of n samples by shift places and repeats the edge sample into the gap. For 1 2 3
// 4 5, shift 2 gives 1 1 1 2 3 and shift -2 gives 3 4 5 5 5. A shift of n or more either way is
// refused before anything changes.
template <class T>
bool ShiftRuns(T* data, int rows, int n, int runsPerRow, std::ptrdiff_t rowStep,
               std::ptrdiff_t runStep, int shift) {
  if (!data) return false;
  if (shift == 0) return true;
  if (std::abs(shift) >= n) return false;
  for (int y = 0; y < rows; ++y) {
    for (int r = 0; r < runsPerRow; ++r) {
      T* run = data + y * rowStep + r * runStep;
      if (shift > 0) {
        // The regions overlap, so memmove is needed. It leaves run[0] alone, and the fill can
        // still take the edge value from there.
        std::memmove(run + shift, run, sizeof(T) * (n - shift));
        std::fill(run, run + shift, run[0]);
      } else {
        const int s = -shift;
        std::memmove(run, run + s, sizeof(T) * (n - s));
        // After the move, the run's old last sample is at n - 1 - s, and that value fills the
        // tail.
        std::fill(run + n - s, run + n, run[n - 1 - s]);
      }
    }
  }
  return true;
}

// Writes pixels of P samples in reverse pixel order.
template <class T, int P>
void MirrorPixels(const T* source, T* target, int pixels) {
  for (int x = 0; x < pixels; ++x) {
    const T* s = source + std::ptrdiff_t(pixels - 1 - x) * P;
    for (int k = 0; k < P; ++k) target[std::ptrdiff_t(x) * P + k] = s[k];
  }
}

// Each channel run is mirrored by itself, so channels keep their places: the runs 1 2, 3 4 and 5 6
// become 2 1, 4 3 and 6 5.
template <class T, int C>
void MirrorPlanar(const T* source, T* target, int pixels) {
  for (int c = 0; c < C; ++c) {
    MirrorPixels<T, 1>(source + std::ptrdiff_t(c) * pixels, target + std::ptrdiff_t(c) * pixels,
                       pixels);
  }
}

// targetStep is the length of one target row in samples, so each source pixel lands one row
// further down.
template <class T, int P>
void PixelsToColumn(const T* source, T* target, int pixels, std::ptrdiff_t targetStep) {
  for (int x = 0; x < pixels; ++x) {
    for (int k = 0; k < P; ++k) target[x * targetStep + k] = source[x * P + k];
  }
}

// Line-planar: the channel runs of the source row go down the channel runs of the target.
template <class T, int C>
void PlanarToColumn(const T* source, T* target, int pixels, std::ptrdiff_t targetStep,
                    int targetPixels) {
  // Two run lengths are in play: pixels separates the channels in the source row, targetPixels
  // those in a target row. They differ unless the picture is square.
  for (int c = 0; c < C; ++c) {
    const T* run = source + std::ptrdiff_t(c) * pixels;
    T* column = target + std::ptrdiff_t(c) * targetPixels;
    for (int x = 0; x < pixels; ++x) column[x * targetStep] = run[x];
  }
}

// Swaps the nibbles, then the bit pairs, then neighbouring bits: 0x16 becomes 0x61, 0x94 and
// finally 0x68.
constexpr std::uint8_t ReverseBits(std::uint8_t b) {
  b = std::uint8_t((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = std::uint8_t((b & 0xCC) >> 2 | (b & 0x33) << 2);
  return std::uint8_t((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

}  // namespace

void InterleavePlanarRows8(const std::uint8_t* s, std::uint8_t* t, int rows, int pixels) {
  Interleave<std::uint8_t, 3>(s, t, rows, pixels, {0, 1, 2});
}
void InterleavePlanarRows16(const std::uint16_t* s, std::uint16_t* t, int rows, int pixels) {
  Interleave<std::uint16_t, 3>(s, t, rows, pixels, {0, 1, 2});
}
void InterleavePlanarRows16x4(const std::uint16_t* s, std::uint16_t* t, int rows, int pixels) {
  Interleave<std::uint16_t, 4>(s, t, rows, pixels, {0, 1, 2, 3});
}
void InterleavePlanarRowsReversed8(const std::uint8_t* s, std::uint8_t* t, int rows, int pixels) {
  // Position 0 of each pixel takes run 2, so the first and third channels trade places on the way.
  Interleave<std::uint8_t, 3>(s, t, rows, pixels, {2, 1, 0});
}
void DeinterleaveRows8(std::uint8_t* t, const std::uint8_t* s, int rows, int pixels) {
  Deinterleave(t, s, rows, pixels);
}
void DeinterleaveRows16(std::uint16_t* t, const std::uint16_t* s, int rows, int pixels) {
  Deinterleave(t, s, rows, pixels);
}

// The bytes 10 20 30 become 30 20 10 0. The target grows by four bytes for every three read, so it
// cannot share the source's start.
void RgbRowToBgr0(const std::uint8_t* source, std::uint8_t* target, int pixels) {
  for (int x = 0; x < pixels; ++x, source += 3, target += 4) {
    const std::uint8_t a = source[0], b = source[1], c = source[2];
    target[0] = c;
    target[1] = b;
    target[2] = a;
    target[3] = 0;
  }
}

void CopyChannels8(const std::uint8_t* source, std::uint8_t* target, int rows, int pixels,
                   SampleSteps from, SampleSteps to, bool swapA, bool swapB) {
  CopyChannels<std::uint8_t, 3>(source, target, rows, pixels, from, to, SwapMap(swapA, swapB).to);
}

void CopyChannels16(const std::uint16_t* source, std::uint16_t* target, int rows, int pixels,
                    SampleSteps from, SampleSteps to, bool swapA, bool swapB) {
  const ChannelMap map = SwapMap(swapA, swapB);
  // Runs can be moved whole only when neighbouring pixels are adjacent on both sides; otherwise
  // samples are copied one by one.
  if (from.pixel != 1 || to.pixel != 1) {
    CopyChannels<std::uint16_t, 3>(source, target, rows, pixels, from, to, map.to);
    return;
  }
  for (int y = 0; y < rows; ++y) {
    for (int c = 0; c < 3; ++c) {
      // memmove allows a run to overlap its own target, but not a later run that has yet to be
      // read.
      std::memmove(target + y * to.row + map.to[c] * to.channel,
                   source + y * from.row + c * from.channel, sizeof(std::uint16_t) * pixels);
    }
  }
}

// Values keep their scale: 65535 becomes 65535.0, not 1.0.
bool SamplesToFloat(const std::uint16_t* source, float* target, int rows, int pixels,
                    SampleSteps from, SampleSteps to, bool swap, const CancelCheck* cancel) {
  return ConvertThree(source, target, rows, pixels, from, to, swap, cancel,
                      [](std::uint16_t v) { return float(v); });
}

bool FloatToSamples(const float* source, std::uint16_t* target, int rows, int pixels,
                    SampleSteps from, SampleSteps to, bool swap, const CancelCheck* cancel) {
  return ConvertThree(source, target, rows, pixels, from, to, swap, cancel, [](float v) {
    // Limiting comes before the cast because converting an out-of-range float to an integer is
    // undefined. 70000 gives 65535, -3 gives 0, and NaN fails both comparisons and gives 0.
    // Fractions are cut off, so 12.9 gives 12.
    return std::uint16_t(v >= 65535.0f ? 65535.0f : v > 0.0f ? v : 0.0f);
  });
}

bool CopySampleBlock16(const std::uint16_t* source, std::uint16_t* target, int width, int height,
                       int channels, SampleSteps from, SampleSteps to) {
  if (!source || !target || width <= 0 || height <= 0 || channels <= 0) return false;
  // Both sides must share one layout, since this only moves whole runs or rows and never reorders
  // samples. A single channel with pixel step 1 meets both tests and is handled as planar.
  const bool planar = from.pixel == 1 && to.pixel == 1;
  const bool interleaved =
      from.channel == 1 && to.channel == 1 && from.pixel == channels && to.pixel == channels;
  if (!planar && !interleaved) return false;
  for (int y = 0; y < height; ++y) {
    const std::uint16_t* in = source + y * from.row;
    std::uint16_t* out = target + y * to.row;
    if (planar) {
      for (int c = 0; c < channels; ++c) {
        std::memmove(out + c * to.channel, in + c * from.channel, sizeof(std::uint16_t) * width);
      }
    } else {
      std::memmove(out, in, sizeof(std::uint16_t) * width * channels);
    }
  }
  return true;
}

// An index below 1 adds nothing, so negative values act as 0. With steps row 300, pixel 3 and
// channel 1, x 2, y 1 and channel 2 give 300 + 6 + 2 = 308.
std::ptrdiff_t SampleOffset(int x, int y, int channel, SampleSteps steps) {
  return (y >= 1 ? y * steps.row : 0) + (x >= 1 ? x * steps.pixel : 0) +
         (channel >= 1 ? channel * steps.channel : 0);
}

bool ShiftRuns8(std::uint8_t* data, int rows, int n, int runsPerRow, std::ptrdiff_t rowStep,
                std::ptrdiff_t runStep, int shift) {
  return ShiftRuns(data, rows, n, runsPerRow, rowStep, runStep, shift);
}
bool ShiftRuns16(std::uint16_t* data, int rows, int n, int runsPerRow, std::ptrdiff_t rowStep,
                 std::ptrdiff_t runStep, int shift) {
  return ShiftRuns(data, rows, n, runsPerRow, rowStep, runStep, shift);
}

// Reverses the byte order and the bits in each byte. It works on whole bytes, so unused bits at
// the end of a row move to its front: 12 pixels in 2 bytes start at bit 4 afterwards.
void MirrorRow1(const std::uint8_t* source, std::uint8_t* target, int bytes) {
  for (int i = 0; i < bytes; ++i) target[i] = ReverseBits(source[bytes - 1 - i]);
}
void MirrorRow8(const std::uint8_t* s, std::uint8_t* t, int n) {
  MirrorPixels<std::uint8_t, 1>(s, t, n);
}
void MirrorRow16(const std::uint16_t* s, std::uint16_t* t, int n) {
  MirrorPixels<std::uint16_t, 1>(s, t, n);
}
void MirrorRow24(const std::uint8_t* s, std::uint8_t* t, int n) {
  MirrorPixels<std::uint8_t, 3>(s, t, n);
}
void MirrorRow32(const std::uint8_t* s, std::uint8_t* t, int n) {
  MirrorPixels<std::uint8_t, 4>(s, t, n);
}
void MirrorRow16x3(const std::uint16_t* s, std::uint16_t* t, int n) {
  MirrorPixels<std::uint16_t, 3>(s, t, n);
}
void MirrorRow16x4(const std::uint16_t* s, std::uint16_t* t, int n) {
  MirrorPixels<std::uint16_t, 4>(s, t, n);
}
void MirrorPlanarRow8x3(const std::uint8_t* s, std::uint8_t* t, int n) {
  MirrorPlanar<std::uint8_t, 3>(s, t, n);
}
void MirrorPlanarRow8x4(const std::uint8_t* s, std::uint8_t* t, int n) {
  MirrorPlanar<std::uint8_t, 4>(s, t, n);
}
void MirrorPlanarRow16x3(const std::uint16_t* s, std::uint16_t* t, int n) {
  MirrorPlanar<std::uint16_t, 3>(s, t, n);
}
void MirrorPlanarRow16x4(const std::uint16_t* s, std::uint16_t* t, int n) {
  MirrorPlanar<std::uint16_t, 4>(s, t, n);
}

// The pixel count comes from bytesPerRow, 300 bytes at 24 bits being 100 pixels, so padding that
// amounts to a pixel would be mirrored in as one. `interleaved` matters only from 24 bits up.
void MirrorRows(std::uint8_t* rows, std::uint8_t* scratch, int rowCount, int bitsPerPixel,
                std::size_t bytesPerRow, bool interleaved) {
  const auto u16 = [](std::uint8_t* p) { return reinterpret_cast<std::uint16_t*>(p); };
  for (int y = 0; y < rowCount; ++y) {
    std::uint8_t* row = rows + y * bytesPerRow;
    // The row functions cannot work in place, so each row is read from its copy; scratch must hold
    // bytesPerRow bytes.
    std::memcpy(scratch, row, bytesPerRow);
    const int bytes = static_cast<int>(bytesPerRow);
    switch (bitsPerPixel) {
      case 1:
        MirrorRow1(scratch, row, bytes);
        break;
      case 8:
        MirrorRow8(scratch, row, bytes);
        break;
      case 16:
        MirrorRow16(u16(scratch), u16(row), bytes / 2);
        break;
      case 24:
        interleaved ? MirrorRow24(scratch, row, bytes / 3)
                    : MirrorPlanarRow8x3(scratch, row, bytes / 3);
        break;
      case 32:
        interleaved ? MirrorRow32(scratch, row, bytes / 4)
                    : MirrorPlanarRow8x4(scratch, row, bytes / 4);
        break;
      case 48:
        interleaved ? MirrorRow16x3(u16(scratch), u16(row), bytes / 6)
                    : MirrorPlanarRow16x3(u16(scratch), u16(row), bytes / 6);
        break;
      case 64:
        interleaved ? MirrorRow16x4(u16(scratch), u16(row), bytes / 8)
                    : MirrorPlanarRow16x4(u16(scratch), u16(row), bytes / 8);
        break;
      // An unknown depth ends the work at the first row, with the rows unchanged.
      default:
        return;
    }
  }
}

void FlipRows(std::uint8_t* rows, std::uint8_t* scratch, int rowCount, std::size_t bytesPerRow) {
  // Rows are exchanged in pairs from the outside in. With 5 rows, 0 and 4 then 1 and 3 are
  // swapped, and the middle row stays.
  for (int i = 0; i < rowCount / 2; ++i) {
    std::uint8_t* a = rows + i * bytesPerRow;
    std::uint8_t* b = rows + (rowCount - 1 - i) * bytesPerRow;
    std::memcpy(scratch, a, bytesPerRow);
    std::memcpy(a, b, bytesPerRow);
    std::memcpy(b, scratch, bytesPerRow);
  }
}

// Pixel 0 is the highest bit of a byte: x = 10 is read from byte 1 with 0x20. Only the mask's bit
// changes in the target, so eight source rows can share one column of bytes.
void RowToColumn1(const std::uint8_t* source, std::uint8_t* target, std::uint8_t mask, int pixels,
                  std::ptrdiff_t targetStep) {
  for (int x = 0; x < pixels; ++x, target += targetStep) {
    if (source[x >> 3] & (0x80 >> (x & 7))) {
      *target |= mask;
    } else {
      *target &= std::uint8_t(~mask);
    }
  }
}
void RowToColumn8(const std::uint8_t* s, std::uint8_t* t, int n, std::ptrdiff_t step) {
  PixelsToColumn<std::uint8_t, 1>(s, t, n, step);
}
void RowToColumn16(const std::uint16_t* s, std::uint16_t* t, int n, std::ptrdiff_t step) {
  PixelsToColumn<std::uint16_t, 1>(s, t, n, step);
}
void RowToColumn24(const std::uint8_t* s, std::uint8_t* t, int n, std::ptrdiff_t step) {
  PixelsToColumn<std::uint8_t, 3>(s, t, n, step);
}
void RowToColumn32(const std::uint8_t* s, std::uint8_t* t, int n, std::ptrdiff_t step) {
  PixelsToColumn<std::uint8_t, 4>(s, t, n, step);
}
void RowToColumn16x3(const std::uint16_t* s, std::uint16_t* t, int n, std::ptrdiff_t step) {
  PixelsToColumn<std::uint16_t, 3>(s, t, n, step);
}
void RowToColumn16x4(const std::uint16_t* s, std::uint16_t* t, int n, std::ptrdiff_t step) {
  PixelsToColumn<std::uint16_t, 4>(s, t, n, step);
}
void PlanarRowToColumn8x3(const std::uint8_t* s, std::uint8_t* t, int n, std::ptrdiff_t step,
                          int tp) {
  PlanarToColumn<std::uint8_t, 3>(s, t, n, step, tp);
}
void PlanarRowToColumn8x4(const std::uint8_t* s, std::uint8_t* t, int n, std::ptrdiff_t step,
                          int tp) {
  PlanarToColumn<std::uint8_t, 4>(s, t, n, step, tp);
}
void PlanarRowToColumn16x3(const std::uint16_t* s, std::uint16_t* t, int n, std::ptrdiff_t step,
                           int tp) {
  PlanarToColumn<std::uint16_t, 3>(s, t, n, step, tp);
}
void PlanarRowToColumn16x4(const std::uint16_t* s, std::uint16_t* t, int n, std::ptrdiff_t step,
                           int tp) {
  PlanarToColumn<std::uint16_t, 4>(s, t, n, step, tp);
}

// Row k becomes column rowCount - 1 - k, and pixel x goes to row x. The rows 1 2 3 and 4 5 6
// become 4 1, 5 2 and 6 3, a clockwise quarter turn when row 0 is the top. Source and target must
// be separate.
void RotateRowsIntoColumns(const std::uint8_t* source, std::uint8_t* target, int rowCount,
                           int bitsPerPixel, int pixelsPerRow, std::size_t sourceRowBytes,
                           bool interleaved) {
  const auto u16 = [](const std::uint8_t* p) { return reinterpret_cast<const std::uint16_t*>(p); };
  const auto w16 = [](std::uint8_t* p) { return reinterpret_cast<std::uint16_t*>(p); };
  const int pixelBytes = bitsPerPixel / 8;
  // pixelsPerRow counts only at 1 bit, where the bytes cannot tell how many bits are used. For
  // other depths the row's bytes decide, and the max avoids dividing by zero below 8 bits.
  const int pixels =
      bitsPerPixel == 1 ? pixelsPerRow : int(sourceRowBytes / std::max(pixelBytes, 1));
  // Target rows are packed without alignment; at 1 bit they round up to whole bytes, so 10 source
  // rows need 2.
  const std::ptrdiff_t targetRowBytes =
      bitsPerPixel == 1 ? (rowCount + 7) / 8 : std::ptrdiff_t(rowCount) * pixelBytes;
  for (int k = 0; k < rowCount; ++k) {
    const std::uint8_t* row = source + k * sourceRowBytes;
    const int column = rowCount - 1 - k;
    std::uint8_t* top = target + std::ptrdiff_t(column) * pixelBytes;
    switch (bitsPerPixel) {
      case 1:
        // With 10 rows, row 0 goes to column 9, which is byte 1 with mask 0x40.
        RowToColumn1(row, target + column / 8, std::uint8_t(0x80 >> (column % 8)), pixels,
                     targetRowBytes);
        break;
      case 8:
        RowToColumn8(row, top, pixels, targetRowBytes);
        break;
      case 16:
        // Steps for 16-bit samples are halved, because the row function counts samples.
        RowToColumn16(u16(row), w16(top), pixels, targetRowBytes / 2);
        break;
      case 24:
        interleaved ? RowToColumn24(row, top, pixels, targetRowBytes)
                    : PlanarRowToColumn8x3(row, target + column, pixels, targetRowBytes, rowCount);
        break;
      case 32:
        interleaved ? RowToColumn32(row, top, pixels, targetRowBytes)
                    : PlanarRowToColumn8x4(row, target + column, pixels, targetRowBytes, rowCount);
        break;
      case 48:
        interleaved ? RowToColumn16x3(u16(row), w16(top), pixels, targetRowBytes / 2)
                    : PlanarRowToColumn16x3(u16(row), w16(target) + column, pixels,
                                            targetRowBytes / 2, rowCount);
        break;
      case 64:
        interleaved ? RowToColumn16x4(u16(row), w16(top), pixels, targetRowBytes / 2)
                    : PlanarRowToColumn16x4(u16(row), w16(target) + column, pixels,
                                            targetRowBytes / 2, rowCount);
        break;
      default:
        return;
    }
  }
}

}  // namespace vq
