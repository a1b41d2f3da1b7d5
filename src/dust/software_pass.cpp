#include "dust/software_pass.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

#include "core/callback_guard.h"
#include "core/row_ranges.h"
#include "core/write_fault.h"
#include "dust/band_defects.h"
#include "dust/defect_fill.h"
#include "dust/long_scratches.h"

namespace vq {
namespace {

int CorrectionWindowOf(const DescratchParams& set) {
  if (set.scratchOn == 0) return 7;
  if (set.scratchWidth <= 3) return 3;
  if (set.scratchWidth <= 8) return 5;
  return 7;
}

// The rows and columns a pass reads and corrects.
struct PassRows {
  int start = 0;  // the first row read
  int top = 0;    // the corrected rows and columns
  int end = 0;
  int firstColumn = 0;
  int endColumn = 0;
};

PassRows PassRowsOf(const SoftwarePassImage& image, const DescratchParams& set, int n,
                    const std::optional<MaskRect>& area) {
  PassRows rows{0, 0, image.height, 0, image.width};
  if (!area) return rows;
  rows.top = std::clamp(area->top, 0, image.height);
  rows.end = std::clamp(area->bottom, rows.top, image.height);
  rows.firstColumn = std::clamp(area->left, 0, image.width);
  rows.endColumn = std::clamp(area->right, rows.firstColumn, image.width);
  int above = n / 2 + 1;
  if (set.scratchOn != 0 && set.dustOn == 0 && set.scratchContinuity > n / 2 - 1)
    above = set.scratchContinuity;
  rows.start = std::max(0, rows.top - above);
  return rows;
}

constexpr std::int32_t kMinimumReadRows = 32;

// Finished rows go back to the file, for a pass shared out over workers on a thread of
// their own while the next window is read and examined; one write at a time, waited for
// before the next starts.
class PendingWrite {
 public:
  explicit PendingWrite(bool aside) : aside_(aside) {}
  ~PendingWrite() { (void)Wait(); }
  PendingWrite(const PendingWrite&) = delete;
  PendingWrite& operator=(const PendingWrite&) = delete;

  // Starts writing `bytes` from `data` at `offset`, once the write before has ended; false
  // when that one failed or this one failed to start.
  bool Start(FileHandle file, std::uint64_t offset, const void* data, std::size_t bytes) {
    if (!Wait()) return false;
    if (!aside_) return written_ = WriteFileAt(file, offset, data, bytes);
    // The write-fault seam of tests is armed per thread: this write's step is taken here.
    if (WriteFaultStrikesNow()) return written_ = false;
    try {
      thread_ = std::thread([this, file, offset, data, bytes] {
        written_ = GuardCallback("SoftwarePassWrite", false,
                                 [&] { return WriteFileAt(file, offset, data, bytes); });
      });
    } catch (const std::system_error&) {
      return written_ = WriteFileAt(file, offset, data, bytes);  // no thread to be had: here
    }
    return true;  // how it went is known once it is waited for
  }

  // Waits for the write in flight; false when a write failed.
  bool Wait() {
    if (thread_.joinable()) thread_.join();
    return written_;
  }

 private:
  bool aside_;
  std::thread thread_;
  bool written_ = true;  // set by the thread, read once it is joined
};

// One pass of one sample size: the window of image rows [top, top + rows) and its map.
template <class Sample>
class WindowPass {
 public:
  WindowPass(const SoftwarePassImage& image, const DescratchParams& set, const DustMask& mask,
             const PassRows& rows, const SoftwarePassGeometry& g, int capacity,
             const DescratchStepProgress& progress, const std::function<bool()>& cancelled,
             RowWorkers* workers)
      : image_(image),
        set_(set),
        mask_(mask),
        rows_(rows),
        g_(g),
        planes_(image.colourMode == FrameColorMode::Color ? 3 : 1),
        stride_(static_cast<std::ptrdiff_t>(image.width) * planes_),
        capacity_(capacity),
        progress_(progress),
        cancelled_(cancelled),
        workers_(workers),
        samples_{std::vector<Sample>(static_cast<std::size_t>(capacity) * stride_)},
        writing_(workers != nullptr),
        map_(static_cast<std::size_t>(capacity) * image.width, kClean),
        order_(map_.size()),
        variance_(image.width),
        dust_(BandDefectSettingsOf(set, g.correctionWindow)),
        scratch_(ScratchSettingsOf(set, image.width, image.height, planes_)),
        weights_(BuildScratchWeights(scratch_.continuity)) {}

  SoftwarePassResult Run() {
    const SoftwarePassResult result = RunWindows();
    // Whatever ended the pass, a write that failed fails it.
    return writing_.Wait() ? result : SoftwarePassResult::Failed;
  }

 private:
  SoftwarePassResult RunWindows() {
    if (set_.scratchOn != 0 && !scratches_.Allocate(ScratchPositions(), planes_))
      return SoftwarePassResult::Failed;
    top_ = rows_.start;
    detected_ = scratched_ = written_ = rows_.start;
    if (!ReadRows(std::min(capacity_, image_.height - top_))) return SoftwarePassResult::Failed;
    for (;;) {
      const bool atEnd = top_ + rows_in_ >= image_.height;
      const int finished = Examine(atEnd);
      if (finished < 0) return SoftwarePassResult::Failed;
      if (Cancelled()) return SoftwarePassResult::Cancelled;
      const int fillEnd = std::min(finished, rows_.end);
      if (fillEnd > written_) {
        if (!Fill(fillEnd)) return SoftwarePassResult::Failed;
        if (Cancelled()) return SoftwarePassResult::Cancelled;
        if (!WriteRows(fillEnd)) return SoftwarePassResult::Failed;
      }
      if (atEnd || written_ >= rows_.end) return SoftwarePassResult::Done;
      if (!Advance()) return SoftwarePassResult::TooTall;
    }
  }

  bool Vertical() const { return set_.scratchOrientation == ScratchOrientation::Vertical; }
  int ScratchPositions() const { return Vertical() ? image_.width : image_.height; }
  int End() const { return top_ + rows_in_; }
  bool Cancelled() const { return cancelled_ && cancelled_(); }

  DefectBuffer<Sample> Buffer() {
    DefectBuffer<Sample> b;
    b.image = Samples();
    b.rowStride = stride_;
    b.colourMode = image_.colourMode;
    b.firstRow = top_;
    b.rows = rows_in_;
    b.imageHeight = image_.height;
    b.imageWidth = image_.width;
    b.map = map_.data();
    return b;
  }

  // The rows whose marks the detectors of later windows can still change start here.
  int DustReach() const {
    return std::max({dust_.lines.smoothingRadius, dust_.extension, g_.varianceWindow / 2}) + 1;
  }

  // Detection and scratch marking over the window; returns the end of the rows that are
  // final (marks done and every pixel the fill reads present), or -1 on failure.
  int Examine(bool atEnd) {
    const DefectBuffer<Sample> b = Buffer();
    int finished = image_.height;
    if (set_.dustOn != 0) {
      DetectBandDefects(b, &detected_, atEnd ? image_.height : End(), dust_, &variance_, mask_,
                        progress_, workers_);
      if (!atEnd) finished = std::min(finished, detected_ - DustReach());
    }
    if (set_.scratchOn != 0) {
      TellProgress(progress_, DescratchStep::LongScratches, 0);
      if (Vertical()) {
        // A row's profile reads the continuity rows below it; its marks reach the length back.
        const int end = atEnd ? image_.height : End() - scratch_.continuity;
        if (end > scratched_ && !DetectLongScratches(b, scratched_, end, scratch_, &scratches_,
                                                     weights_, mask_, progress_)) {
          return -1;
        }
        scratched_ = std::max(scratched_, end);
        if (!atEnd) finished = std::min(finished, scratched_ - scratch_.length + 1);
      } else {
        // Positions across the scratches are rows: the unwritten rows are examined again
        // with the new ones, so a scratch cut by the window's end is seen whole.
        if (!DetectLongScratches(b, written_, End(), scratch_, &scratches_, weights_, mask_,
                                 progress_)) {
          return -1;
        }
        if (!atEnd) finished = std::min(finished, End() - 2 * scratch_.width);
      }
    }
    if (!atEnd) finished = std::min(finished, End()) - g_.correctionWindow / 2;
    return finished;
  }

  bool Fill(int fillEnd) {
    TellProgress(progress_, DescratchStep::Correction, 0);
    FillBuffer<Sample> f;
    f.image = Samples();
    f.colourMode = image_.colourMode;
    f.planeOffset = image_.width;
    f.rowStride = stride_;
    f.map = map_.data();
    f.order = order_.data();
    f.rows = rows_in_;
    f.width = image_.width;
    FillArea area;
    area.firstRow = std::max(written_, rows_.top) - top_;
    area.endRow = fillEnd - top_;
    area.firstColumn = rows_.firstColumn;
    area.endColumn = rows_.endColumn;
    area.progressRow = std::max(written_, rows_.top);
    area.imageHeight = image_.height;
    return area.endRow <= area.firstRow ||
           FillMarkedPixels(g_.correctionWindow, f, area, progress_, workers_);
  }

  Sample* Samples() { return samples_[current_].data(); }

  // Starts writing rows [written, fillEnd) back; their marks are done with, so later fills
  // take them as clean neighbours.
  bool WriteRows(int fillEnd) {
    const std::ptrdiff_t first = written_ - top_;
    const std::size_t bytes = static_cast<std::size_t>(fillEnd - written_) * image_.rowBytes;
    if (!writing_.Start(image_.file, static_cast<std::uint64_t>(written_) * image_.rowBytes,
                        Samples() + first * stride_, bytes)) {
      return false;
    }
    writingBuffer_ = current_;
    std::fill(map_.begin() + first * image_.width, map_.begin() + (fillEnd - top_) * image_.width,
              kClean);
    written_ = fillEnd;
    return true;
  }

  // Reads `count` rows after the window's; the workers read parts of them side by side.
  bool ReadRows(int count) {
    if (count <= 0) return true;
    const int end = End();
    Sample* const into = Samples() + rows_in_ * stride_;
    const bool read =
        ForEachRowRange(workers_, count, kMinimumReadRows, [&](std::int32_t first, std::int32_t n) {
          return ReadFileAt(image_.file, static_cast<std::uint64_t>(end + first) * image_.rowBytes,
                            into + first * stride_, static_cast<std::size_t>(n) * image_.rowBytes);
        });
    if (!read) return false;
    rows_in_ += count;
    return true;
  }

  // Keeps the rows the next window needs at the top of the map and of the other image
  // buffer (the rows just written may still be going out of this one), and reads new rows
  // after them; false when no new row fits.
  bool Advance() {
    int keep = written_ - g_.correctionWindow / 2;
    if (set_.dustOn != 0) keep = std::min(keep, detected_ - DustReach() - g_.varianceWindow / 2);
    if (set_.scratchOn != 0 && Vertical())
      keep = std::min(keep, scratched_ - scratch_.length - scratch_.continuity);
    keep = std::clamp(keep, top_, End());
    const int kept = End() - keep;
    if (kept >= capacity_) return false;
    const int shift = keep - top_;
    if (shift > 0 && !ShiftRows(shift, rows_in_, FrameColorMode::Grey, image_.width, map_.data())) {
      return false;
    }
    const int next = 1 - current_;
    if (writingBuffer_ == next && !writing_.Wait()) return false;
    samples_[next].resize(samples_[current_].size());  // a one-window image needs no second
    std::copy_n(Samples() + shift * stride_, static_cast<std::ptrdiff_t>(kept) * stride_,
                samples_[next].data());
    current_ = next;
    std::fill(map_.begin() + static_cast<std::ptrdiff_t>(kept) * image_.width, map_.end(), kClean);
    top_ = keep;
    rows_in_ = kept;
    return ReadRows(std::min(capacity_ - kept, image_.height - End()));
  }

  const SoftwarePassImage& image_;
  const DescratchParams& set_;
  const DustMask& mask_;
  PassRows rows_;
  SoftwarePassGeometry g_;
  int planes_;
  std::ptrdiff_t stride_;
  int capacity_;
  const DescratchStepProgress& progress_;
  const std::function<bool()>& cancelled_;
  RowWorkers* workers_;
  std::array<std::vector<Sample>, 2> samples_;  // the window, and where the next one goes
  int current_ = 0;
  int writingBuffer_ = -1;  // the buffer the write in flight reads
  // Declared after the buffers: the write in flight ends before they go.
  PendingWrite writing_;
  std::vector<std::uint8_t> map_;
  std::vector<std::uint8_t> order_;
  VarianceRows variance_;
  BandDefectSettings dust_;
  ScratchSettings scratch_;
  std::vector<float> weights_;
  ScratchArrays scratches_;
  int top_ = 0;
  int rows_in_ = 0;
  int detected_ = 0;
  int scratched_ = 0;
  int written_ = 0;
};

}  // namespace

SoftwarePassGeometry SoftwarePassGeometryOf(const DescratchParams& set) {
  SoftwarePassGeometry g;
  g.correctionWindow = CorrectionWindowOf(set);
  g.varianceWindow = VarianceWindow(set.defectSize);
  const int n = g.varianceWindow;
  int d = n;
  if (set.scratchOn != 0) {
    d = set.scratchOrientation == ScratchOrientation::Vertical
            ? set.scratchLength + 2 * set.scratchContinuity + 1
            : 2 * set.scratchWidth;
    if (set.dustOn != 0 && d < n) d = n;
  }
  g.halo = d;
  g.newRows = std::max(kSoftwarePassWindowRows - d, 0);
  return g;
}

SoftwarePassResult RunSoftwarePass(const SoftwarePassImage& image, const DescratchParams& given,
                                   const DustMask& mask, std::optional<MaskRect> area,
                                   const DescratchStepProgress& progress,
                                   const std::function<bool()>& cancelled, RowWorkers* workers) {
  const DescratchParams& set = given;
  const int planes = image.colourMode == FrameColorMode::Color ? 3 : 1;
  const int sampleBytes = image.bits == 16 ? 2 : 1;
  if (!image.file || image.width <= 0 || image.height <= 0 ||
      (image.bits != 8 && image.bits != 16) ||
      image.rowBytes != static_cast<std::uint32_t>(image.width) * planes * sampleBytes) {
    return SoftwarePassResult::Failed;
  }
  if (set.dustOn == 0 && set.scratchOn == 0) return SoftwarePassResult::Done;
  const SoftwarePassGeometry g = SoftwarePassGeometryOf(set);
  // Without room for new rows the whole image has to fit in one window.
  if (g.newRows <= 0 && image.height > kSoftwarePassWindowRows) return SoftwarePassResult::TooTall;
  const PassRows rows = PassRowsOf(image, set, g.varianceWindow, area);
  if (rows.end <= rows.top || rows.endColumn <= rows.firstColumn) return SoftwarePassResult::Done;
  const int windowRows = g.newRows > 0 ? kSoftwarePassWindowRows : image.height;
  const int capacity = std::min(windowRows + g.correctionWindow - 1, image.height);
  try {
    if (image.bits == 16) {
      return WindowPass<std::uint16_t>(image, set, mask, rows, g, capacity, progress, cancelled,
                                       workers)
          .Run();
    }
    return WindowPass<std::uint8_t>(image, set, mask, rows, g, capacity, progress, cancelled,
                                    workers)
        .Run();
  } catch (const std::bad_alloc&) {
    return SoftwarePassResult::Failed;
  }
}

}  // namespace vq
