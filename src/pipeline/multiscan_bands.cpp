/*
 * Works out how many passes a frame needs, runs them through a merge, and hands out the merged
 * rows like any other band source. Read comes first: it gives the run a format and an adapter that
 * opens, reads and finishes one pass at a time. SetMergedTone may follow, after which ReadRows
 * pulls merged lines, through the tone step if there is one. These steps share the run's format
 * and the row length kept by Read, and a failed or finished delivery ends the run.
 */
#include "pipeline/multiscan_bands.h"

#include <algorithm>
#include <new>

namespace vq {

bool IsMultiscanEnabled(const FrameSettings& frame) {
  if (frame.bitsPerSample < 8) return false;
  return frame.multiExposure != 0 || frame.hdrMultiExposure != HdrMultiExposure::Off;
}

int MultiscanPassCount(const FrameSettings& frame, const MultiscanOffer& offer) {
  if (!IsMultiscanEnabled(frame)) return 0;
  // The exposure merge takes precedence: with both settings on, the sampling list is not
  // consulted, even when the source offers no exposures.
  if (frame.hdrMultiExposure != HdrMultiExposure::Off) {
    // Passes of one exposure would merge into a darker picture, not a wider range.
    if (!offer.exposures) return 0;
    return frame.hdrMultiExposure == HdrMultiExposure::Two ? 4 : 2;
  }
  // An index past the offered list means one plain reading, not an error.
  if (frame.multiExposure >= offer.samplingPasses.size()) return 0;
  return std::clamp(offer.samplingPasses[frame.multiExposure], 0, kMostMultiscanPasses);
}

namespace {

// Each pass's rows read and finished by its band source, as the pass files take them.
class PassLines final : public MultiscanPassSource {
 public:
  // Keeps a reference to the passes, so it must not outlive them. bands_ is non-null exactly while
  // a pass is open.
  PassLines(MultiscanPasses& passes, std::int64_t rowBytes, int planes, int depth)
      : passes_(passes), rowBytes_(rowBytes), planes_(planes), depth_(depth) {}
  // Closes a pass still open when the run stops part-way.
  ~PassLines() override { EndPass(); }
  PassLines(const PassLines&) = delete;
  PassLines& operator=(const PassLines&) = delete;

  Status BeginPass(int pass) override {
    // At most one pass is open at a time. A failed open leaves bands_ null, so no ClosePass
    // follows it.
    EndPass();
    bands_ = passes_.OpenPass(pass);
    return bands_ != nullptr ? Status::Ok() : Status(StatusCode::ReadFailed);
  }
  Result<std::int32_t> ReadLines(std::span<std::uint8_t> lines, std::int32_t first,
                                 std::int32_t count) override {
    const SourceRows read = bands_->ReadRows(lines, first, count, rowBytes_);
    // No rows counts as a failure too; fewer rows than asked is fine, as the count is returned.
    if (read.failed || read.produced <= 0) return Status(StatusCode::ReadFailed);
    BandView band;
    band.samples = lines.first(static_cast<std::size_t>(rowBytes_ * read.produced));
    // First row, column 0, end row, width. For 6000-byte rows of 3 planes at 16 bits the width is
    // 6000 / 3 / 2 = 1000.
    band.rect = {first, 0, first + read.produced,
                 static_cast<std::int32_t>(rowBytes_ / planes_ / (depth_ / 8))};
    band.rowBytes = rowBytes_;
    band.planeRowBytes = rowBytes_ / planes_;
    if (!bands_->FinishBand(band)) return Status(StatusCode::Failed);
    return read.produced;
  }
  std::span<const std::uint8_t> ClipMarks() const override { return passes_.ClipMarks(); }
  void EndPass() override {
    if (bands_ == nullptr) return;
    bands_ = nullptr;
    passes_.ClosePass();
  }
  bool Cancelled() override { return passes_.Cancelled(); }

 private:
  MultiscanPasses& passes_;
  BandSource* bands_ = nullptr;
  std::int64_t rowBytes_;
  int planes_;
  int depth_;
};

}  // namespace

Status MultiscanBands::Read(std::int32_t rows, std::int64_t rowBytes, int planes, int depth,
                            bool exposureMerge, int passCount, MultiscanPasses& passes) {
  // The previous run and tone go before the checks, so a refused format leaves neither behind.
  run_.End();
  tone_.reset();
  const int sampleBytes = depth == 16 ? 2 : 1;
  // Each plane must hold whole samples: 6001 bytes for 3 planes of 16 bits is refused.
  if (planes <= 0 || rowBytes <= 0 || rowBytes % (std::int64_t{planes} * sampleBytes) != 0)
    return Status(StatusCode::Unsupported);
  MultiscanFormat format;
  format.width = static_cast<std::int32_t>(rowBytes / planes / sampleBytes);
  format.lines = rows;
  format.channels = planes;
  format.bits = depth;
  format.exposureMerge = exposureMerge;
  format.passCount = passCount;
  rowBytes_ = rowBytes;
  PassLines lines(passes, rowBytes, planes, depth);
  return run_.Execute(format, lines);
}

bool MultiscanBands::SetMergedTone(const FrameSettings& frame, const ToneContext& context,
                                   bool negative, double workingGamma, int depth) {
  // Dropped first, so that after any false return ReadRows delivers the merged rows untoned.
  tone_.reset();
  const MultiscanFormat& format = run_.Format();
  if (!format.exposureMerge || (depth != 8 && depth != 16)) return false;
  try {
    // Held on the heap because the transfer keeps a pointer to the provider beside it. It reaches
    // tone_ only once its tables are built.
    auto tone = std::make_unique<MergedTone>(context);
    // Linear in, the working gamma out.
    if (!tone->transfer.SetUp(FrameSettingsAccess(frame), negative, 1.0, workingGamma, nullptr))
      return false;
    tone->depth = depth;
    tone_ = std::move(tone);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Needs tone_ set and at least `count` merged rows in its buffer.
bool MultiscanBands::ApplyTone(std::span<std::uint8_t> rows, std::int32_t count) {
  const MultiscanFormat& format = run_.Format();
  // Rows of planes one after the other, in samples of either depth.
  const SampleStrides planar{std::ptrdiff_t{format.width} * format.channels, 1, format.width};
  const std::span<const std::uint16_t> merged =
      std::span(tone_->merged).first(static_cast<std::size_t>(rowBytes_ / 2) * count);
  if (tone_->depth == 8)
    return tone_->transfer.Apply8(merged, rows, count, format.width, format.channels, planar,
                                  planar);
  const std::span<std::uint16_t> out(reinterpret_cast<std::uint16_t*>(rows.data()),
                                     rows.size() / 2);
  return tone_->transfer.Apply16(merged, out, count, format.width, format.channels, planar, planar);
}

SourceRows MultiscanBands::ReadRows(std::span<std::uint8_t> rows, std::int32_t firstRow,
                                    std::int32_t rowCount, std::int64_t rowBytes) {
  SourceRows result;
  std::int32_t delivered = 0;
  bool finished = false;
  // Merged samples are 16-bit here, so a 6000-byte pass row is 3000 samples: 3000 bytes delivered
  // with an 8-bit tone, 6000 with a 16-bit one.
  const std::int64_t deliveredBytes = tone_ ? rowBytes_ / 2 * (tone_->depth / 8) : rowBytes_;
  // A caller with another row length gets a failure, which also ends the run.
  bool read = rowBytes == deliveredBytes && rowCount > 0;
  if (read && tone_) {
    try {
      // Sized before `into` is taken, since growing the vector may move its data.
      tone_->merged.resize(static_cast<std::size_t>(rowBytes_ / 2) * rowCount);
    } catch (const std::bad_alloc&) {
      read = false;
    }
  }
  const std::span<std::uint8_t> into =
      tone_ ? std::span(reinterpret_cast<std::uint8_t*>(tone_->merged.data()),
                        tone_->merged.size() * 2)
            : rows;
  // The order matters: the tone step needs the row count that the merge has just set.
  read = read && run_.CombineScanLines(into, firstRow, rowCount, &delivered, &finished) &&
         (!tone_ || ApplyTone(rows, delivered));
  if (!read) {
    result.failed = true;
    run_.End();
    return result;
  }
  result.produced = delivered;
  result.endOfImage = finished;
  // The last rows are out: the pass files have served.
  if (finished) run_.End();
  return result;
}

}  // namespace vq
