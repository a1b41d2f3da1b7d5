/*
 * Delivers an image as a sequence of bands, one per call of Next. Gather reads sub-bands from the
 * source into band_, has the source finish them and optionally sharpens them; Next then inverts
 * four-plane samples and turns or interleaves the rows into output_, or hands out band_ itself.
 * Two counters drive this: readRow_ counts rows taken from the source, nextRow_ rows handed over,
 * and a filter that holds rows back lets the second lag behind the first. AllocateBuffers has to
 * succeed before the first Next. No method resets the counters, so an engine serves one pass over
 * one image.
 */
#include "pipeline/band_engine.h"

#include <algorithm>
#include <new>

namespace vq {
namespace {

// Rows of a band that one worker takes at the least.
constexpr std::int64_t kBytesPerRange = 32768;

// reverseBands is left out on purpose of the test: it changes only the band's rectangle, not its
// samples, and so needs no output buffer.
bool Reorients(const BandOrientation& orientation) {
  return orientation.mirrorX || orientation.mirrorY || orientation.exchangeAxes;
}

// The layouts a host that asks for interleaved samples gets them in; others stay planar.
bool Interleaves(const BandFormat& format, HostSampleLayout layout) {
  return layout == HostSampleLayout::Interleaved &&
         ((format.planes == 3 && format.depth != 1) || (format.planes == 4 && format.depth == 8));
}

}  // namespace

BandEngine::BandEngine(const BandFormat& format, const BandOrientation& orientation,
                       HostSampleLayout layout)
    : format_(format), orientation_(orientation), layout_(layout) {}

std::int32_t BandEngine::HostRows() const {
  return orientation_.exchangeAxes ? format_.columns : format_.rows;
}
std::int32_t BandEngine::HostColumns() const {
  return orientation_.exchangeAxes ? format_.rows : format_.columns;
}

std::span<const std::uint8_t> BandEngine::LastBandSamples() const {
  // lastBand_ starts with height 0 and band_ may have been freed since, so the size is capped and
  // the span is then empty.
  const auto bytes = static_cast<std::size_t>(lastBand_.Height() * BandRowBytes(format_));
  return std::span<const std::uint8_t>(band_).first(std::min(bytes, band_.size()));
}

bool BandEngine::AllocateBuffers() {
  const std::int64_t rows = RowsPerBand(format_);
  const std::int64_t bandBytes = rows * BandRowBytes(format_);
  // An exchanged 1-bit band packs its rows anew, which may take a byte more per row.
  const std::int64_t turnedBytes = std::int64_t{format_.columns} * format_.planes *
                                   PlaneRowBytes(static_cast<std::int32_t>(rows), format_.depth);
  try {
    band_.assign(static_cast<std::size_t>(bandBytes), 0);
    if (Reorients(orientation_) || Interleaves(format_, layout_)) {
      output_.assign(static_cast<std::size_t>(std::max(bandBytes, turnedBytes)), 0);
    }
  } catch (const std::bad_alloc&) {
    // Empties band_ as well when only the second buffer failed, since an empty band_ is how Next
    // recognises missing buffers.
    FreeBuffers();
    return false;
  }
  return true;
}

void BandEngine::FreeBuffers() {
  band_ = {};
  output_ = {};
}

// Makes room for the rows a filter carries over on top of a full band. Growing may move the
// buffers, so pointers from the previous band end here; output_ grows only if the layout uses it.
bool BandEngine::ReserveFilterRows(const BandSharpening& sharpening) {
  const std::int64_t rowBytes = BandRowBytes(format_);
  const auto bandBytes =
      static_cast<std::size_t>((RowsPerBand(format_) + sharpening.ExtraRows()) * rowBytes);
  try {
    if (band_.size() < bandBytes) band_.resize(bandBytes);
    if (!output_.empty() && output_.size() < bandBytes) output_.resize(bandBytes);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Gathers rows from the source into the band buffer, finishes them and, with a band filter,
// filters them; a filter that holds back every row of a band has the next one gathered.
BandStep BandEngine::Gather(BandSource& source, std::int32_t* ready) {
  const std::int64_t rowBytes = BandRowBytes(format_);
  const std::int64_t planeRowBytes = PlaneRowBytes(format_.columns, format_.depth);
  const std::int32_t subBandRows = RowsPerSubBand(format_);
  const std::int64_t subBandBytes = subBandRows * rowBytes;
  BandSharpening* const sharpening = source.Sharpening();
  if (sharpening != nullptr && !ReserveFilterRows(*sharpening)) return BandStep::Failed;
  *ready = 0;
  do {
    std::int32_t gathered = 0;
    // Another sub-band is read while it still fits within the band limit.
    do {
      // A source may produce fewer rows than wanted; the next read continues right behind them.
      const std::int32_t first = readRow_ + gathered;
      const std::int32_t wanted = std::min(subBandRows, format_.rows - first);
      const SourceRows read =
          source.ReadRows(std::span(band_).subspan(static_cast<std::size_t>(gathered * rowBytes),
                                                   static_cast<std::size_t>(wanted * rowBytes)),
                          first, wanted, rowBytes);
      // Zero rows without an end of image count as a failure, as the loop would otherwise never
      // advance.
      if (read.failed || read.produced < 0 || read.produced > wanted ||
          (read.produced == 0 && !read.endOfImage)) {
        return BandStep::Failed;
      }
      gathered += read.produced;
      if (read.endOfImage && readRow_ + gathered < format_.rows) {
        return BandStep::Failed;  // a short image is no image
      }
      // Reaching the last row ends the image even if the source did not say so. With 1000 columns
      // of 8-bit RGB a sub-band is 100 rows or 300000 bytes: three fit, a fourth would make
      // 1200000, so the band stops at 300 rows.
      endOfImage_ = read.endOfImage || readRow_ + gathered >= format_.rows;
    } while (!endOfImage_ && (std::int64_t{gathered} * rowBytes) + subBandBytes <= kBandByteLimit);

    // Placed by readRow_, not nextRow_: the source finishes the rows just read, while a filter may
    // still hold earlier ones.
    const BandRect rect{readRow_, 0, readRow_ + gathered, format_.columns};
    const std::span<std::uint8_t> samples =
        std::span(band_).first(static_cast<std::size_t>(gathered * rowBytes));
    // Swapping planes runs at the speed of memory: sharing it out costs more.
    if (format_.depth == 8 && format_.colourChannels == 3) {
      // Comes before FinishBand, which therefore sees the planes in the host's order.
      SwapFirstTwoPlanes(samples, gathered, planeRowBytes, rowBytes);
    }
    if (!source.FinishBand({samples, rect, rowBytes, planeRowBytes})) {
      return BandStep::Failed;
    }
    readRow_ += gathered;
    if (sharpening == nullptr) {
      *ready = gathered;
    } else {
      // The filter sets *ready itself. That count can differ from the rows gathered, because rows
      // held back earlier come out with later ones.
      const bool filtered =
          format_.colourChannels == 3
              ? sharpening->SharpenBandPlanar(band_, gathered, rowBytes, endOfImage_, ready,
                                              source.Workers())
              : sharpening->SharpenBand(band_, gathered, rowBytes, endOfImage_, ready,
                                        source.Workers());
      if (!filtered) return BandStep::Failed;
    }
  } while (*ready == 0 && !endOfImage_);
  // At the end of the image nothing may remain in the filter: the rows delivered so far plus this
  // band must make up the whole image.
  if (endOfImage_ && nextRow_ + *ready < format_.rows) return BandStep::Failed;
  return BandStep::Delivered;
}

BandStep BandEngine::Next(BandSource& source, HostBand* band) {
  // Tested before the buffers, so a completed image still reports Finished after FreeBuffers.
  if (nextRow_ >= format_.rows || (endOfImage_ && nextRow_ >= readRow_)) {
    endOfImage_ = true;
    return BandStep::Finished;
  }
  if (band_.empty()) {
    return BandStep::Failed;
  }
  std::int32_t gathered = 0;
  if (const BandStep step = Gather(source, &gathered); step != BandStep::Delivered) return step;
  const std::int64_t rowBytes = BandRowBytes(format_);
  const BandRect rect{nextRow_, 0, nextRow_ + gathered, format_.columns};
  // Taken only after Gather, which may have reallocated band_.
  const std::span<std::uint8_t> samples =
      std::span(band_).first(static_cast<std::size_t>(gathered * rowBytes));
  // The interleave shares the band's rows among the source's workers.
  RowWorkers* workers = source.Workers();
  // A range covers about 32768 bytes but at least one row: rows of 9000 bytes give 3 rows, rows of
  // 40000 bytes give 1.
  const auto minimumRows = static_cast<std::int32_t>(
      std::max<std::int64_t>(kBytesPerRange / std::max<std::int64_t>(rowBytes, 1), 1));
  const auto rowsOf = [&](std::int32_t first, std::int32_t count) {
    return samples.subspan(static_cast<std::size_t>(first * rowBytes),
                           static_cast<std::size_t>(count * rowBytes));
  };
  // Inverting runs at the speed of memory: sharing it out costs more.
  if (format_.planes == 4) {
    // Done in place, ahead of turning and interleaving, so both copies and LastBandSamples carry
    // inverted samples.
    InvertSamples(samples);
  }
  nextRow_ += gathered;
  lastBand_ = rect;

  band->rect = OrientedBandRect(rect, format_.rows, orientation_);
  // Turning takes precedence: a turned band goes out planar even if the host asked for interleaved
  // samples, and the strides tell it so.
  if (Reorients(orientation_)) {
    if (!OrientBandSamples(samples, gathered, format_.columns, format_.depth, format_.planes,
                           orientation_, output_)) {
      return BandStep::Failed;
    }
    band->strides = PlanarStrides(band->rect.Width(), format_.depth, format_.planes);
    band->samples = output_.data();
  } else if (Interleaves(format_, layout_)) {
    const BandStrides strides = InterleavedStrides(format_.columns, format_.depth, format_.planes);
    // Interleaving keeps the byte length of a row, so each range reads and writes only its own
    // rows and the workers need no locking.
    const bool interleaved = ForEachRowRange(
        workers, gathered, minimumRows, [&](std::int32_t first, std::int32_t count) {
          return InterleaveBandPlanes(
              rowsOf(first, count), count, format_.columns, format_.depth, format_.planes,
              std::span(output_).subspan(static_cast<std::size_t>(first * strides.rowBytes)));
        });
    if (!interleaved) return BandStep::Failed;
    band->strides = strides;
    band->samples = output_.data();
  } else {
    band->strides = PlanarStrides(format_.columns, format_.depth, format_.planes);
    band->samples = samples.data();
  }
  return BandStep::Delivered;
}

}  // namespace vq
