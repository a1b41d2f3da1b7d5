#include "dust/temp_image_fill.h"

#include <algorithm>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <numeric>
#include <span>
#include <thread>
#include <utility>

#include "core/row_ranges.h"

namespace vq {
namespace {

// Rows are pulled from the chain in bands of about this many bytes.
constexpr std::size_t kBandBytes = 4 << 20;

std::int32_t BandRows(std::uint32_t rowBytes) {
  return static_cast<std::int32_t>(std::max<std::size_t>(1, kBandBytes / std::max(rowBytes, 1u)));
}

// Pairs of rectangles compared at most for two corrections; beyond, their boxes decide.
constexpr std::size_t kMostRectPairs = 1 << 16;

bool Meet(const MaskRect& a, const MaskRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool MeetAny(const std::vector<MaskRect>& a, const std::vector<MaskRect>& b) {
  for (const MaskRect& r : a) {
    for (const MaskRect& q : b) {
      if (Meet(r, q)) return true;
    }
  }
  return false;
}

// Whether one of the two may change what the other reads or paints.
bool Meet(const TouchedRows& a, const TouchedRows& b) {
  if (!(a.first < b.end && b.first < a.end && a.left < b.right && b.left < a.right)) return false;
  if (a.paints.empty() || b.paints.empty()) return true;
  const std::size_t pairs =
      a.paints.size() * (b.paints.size() + b.reads.size()) + b.paints.size() * a.reads.size();
  if (pairs > kMostRectPairs) return true;
  return MeetAny(a.paints, b.paints) || MeetAny(a.paints, b.reads) || MeetAny(b.paints, a.reads);
}

}  // namespace

// Which corrections wait for which, and which may run now. Corrections run on the caller's
// thread and, with workers, on theirs: the lock guards everything a running one changes.
struct CorrectionSchedule {
  explicit CorrectionSchedule(std::vector<TouchedRows> given, std::int32_t height, RowWorkers* w)
      : spans(std::move(given)), workers(w) {
    const std::size_t n = spans.size();
    for (TouchedRows& s : spans) {
      s.first = std::clamp(s.first, 0, height);
      s.end = std::clamp(s.end, s.first, height);
    }
    later.resize(n);
    waiting.assign(n, 0);
    arrived.assign(n, 0);
    done.assign(n, 0);
    byFirst.resize(n);
    std::iota(byFirst.begin(), byFirst.end(), std::size_t{0});
    std::stable_sort(byFirst.begin(), byFirst.end(),
                     [&](std::size_t a, std::size_t b) { return spans[a].first < spans[b].first; });
    byEnd = byFirst;
    std::stable_sort(byEnd.begin(), byEnd.end(),
                     [&](std::size_t a, std::size_t b) { return spans[a].end < spans[b].end; });
    // Sweep down the rows: only corrections whose rows are still open can meet the next.
    std::vector<std::size_t> open;
    for (const std::size_t k : byFirst) {
      std::erase_if(open, [&](std::size_t o) { return spans[o].end <= spans[k].first; });
      for (const std::size_t o : open) {
        if (!Meet(spans[o], spans[k])) continue;
        const auto [earlier, after] = std::minmax(o, k);
        later[earlier].push_back(after);
        ++waiting[after];
      }
      if (spans[k].end > spans[k].first) open.push_back(k);
    }
  }

  // The most rows that wait for corrections at one time, less the band that brings the
  // rows a waiting correction needs next.
  std::int32_t MostHeldRows() const {
    const std::size_t n = spans.size();
    // The rows that must be in before each correction can run: its own and those of the
    // earlier ones it waits for.
    std::vector<std::int32_t> needs(n);
    for (std::size_t k = 0; k < n; ++k) needs[k] = spans[k].end;
    for (std::size_t k = 0; k < n; ++k) {
      for (const std::size_t after : later[k]) needs[after] = std::max(needs[after], needs[k]);
    }
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return needs[a] > needs[b]; });
    // Before the rows a correction needs are in, every correction that needs as many or
    // more waits and holds the rows from its first on.
    std::int32_t most = 0;
    std::int32_t first = std::numeric_limits<std::int32_t>::max();
    for (std::size_t i = 0; i < n;) {
      const std::int32_t need = needs[order[i]];
      for (; i < n && needs[order[i]] == need; ++i) first = std::min(first, spans[order[i]].first);
      most = std::max(most, need - std::min(need, first));
    }
    return most;
  }

  // The first row that a correction still to run touches, or `written`.
  std::int32_t FinalRows(std::int32_t written) {
    while (nextFirst < byFirst.size() && done[byFirst[nextFirst]] != 0) ++nextFirst;
    if (nextFirst == byFirst.size()) return written;
    return std::min(written, spans[byFirst[nextFirst]].first);
  }

  // Runs every correction whose rows are in (rows [0, written)), in an order that keeps
  // each after the earlier ones it meets; false when one fails.
  bool RunArrived(std::int32_t written) {
    for (; nextEnd < byEnd.size() && spans[byEnd[nextEnd]].end <= written; ++nextEnd) {
      const std::size_t k = byEnd[nextEnd];
      arrived[k] = 1;
      if (waiting[k] == 0) ready.push_back(k);
    }
    if (ready.empty()) return !failed;
    const unsigned threads = workers == nullptr ? 1 : workers->Helpers() + 1;
    const auto ranges = static_cast<std::int32_t>(std::min<std::size_t>(threads, ready.size()));
    if (ranges <= 1) {
      RunReady();
    } else {
      (void)ForEachRowRange(workers, ranges, 1, [this](std::int32_t, std::int32_t) {
        RunReady();
        return true;
      });
    }
    return !failed;
  }

  // Takes ready corrections until none is left to take and none is running.
  void RunReady() {
    const bool caller = std::this_thread::get_id() == callerThread;
    std::unique_lock lock(mutex);
    while (!failed) {
      if (ready.empty()) {
        if (running == 0) return;
        changed.wait(lock);
        continue;
      }
      const std::size_t k = ready.front();
      ready.pop_front();
      ++running;
      lock.unlock();
      bool corrected = false;
      try {
        corrected = spans[k].correct();
      } catch (...) {
        corrected = false;
      }
      lock.lock();
      --running;
      done[k] = 1;
      if (!corrected) failed = true;
      for (const std::size_t after : later[k]) {
        if (--waiting[after] == 0 && arrived[after] != 0) ready.push_back(after);
      }
      ++finished;
      changed.notify_all();
      if (caller && progress) {
        const std::size_t count = finished;
        lock.unlock();
        progress(count, spans.size());
        lock.lock();
      }
    }
  }

  std::vector<TouchedRows> spans;
  RowWorkers* workers;
  CorrectionProgress progress;
  std::vector<std::vector<std::size_t>> later;  // the corrections that wait for each
  std::vector<std::int32_t> waiting;            // earlier corrections met and not yet done
  std::vector<char> arrived;                    // its rows are in
  std::vector<char> done;
  std::vector<std::size_t> byFirst;
  std::vector<std::size_t> byEnd;
  std::size_t nextFirst = 0;
  std::size_t nextEnd = 0;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::size_t> ready;
  std::size_t running = 0;
  std::size_t finished = 0;
  bool failed = false;
  std::thread::id callerThread = std::this_thread::get_id();
};

std::int32_t HeldCorrectionRows(const std::vector<TouchedRows>& spans, std::int32_t height,
                                std::uint32_t rowBytes) {
  std::vector<TouchedRows> shapes;
  shapes.reserve(spans.size());
  for (const TouchedRows& s : spans)
    shapes.push_back({s.first, s.end, {}, s.left, s.right, {}, s.paints, s.reads});
  const CorrectionSchedule schedule(std::move(shapes), height, nullptr);
  if (spans.empty()) return 0;
  const std::int64_t held = std::int64_t{schedule.MostHeldRows()} + BandRows(rowBytes);
  // Twice what waits, so that moving the rows to the store's start is rare.
  return static_cast<std::int32_t>(std::min<std::int64_t>(height, 2 * held));
}

bool RunCorrections(std::vector<TouchedRows> spans, std::int32_t height, RowWorkers* workers,
                    const CorrectionProgress& progress) {
  CorrectionSchedule schedule(std::move(spans), height, workers);
  schedule.progress = progress;
  return schedule.RunArrived(height);
}

TempImageFill::TempImageFill(std::unique_ptr<ImageRowSource> rows, FileHandle file,
                             std::int32_t height, std::uint32_t rowBytes,
                             std::vector<TouchedRows> spans, RowWorkers* workers)
    : rows_(std::move(rows)), file_(file), height_(height), rowBytes_(rowBytes) {
  paints_ = std::any_of(spans.begin(), spans.end(), [](const TouchedRows& s) { return !!s.paint; });
  if (paints_) {
    storeRows_ = HeldCorrectionRows(spans, height, rowBytes);
    for (TouchedRows& s : spans) {
      s.correct = [this, first = s.first, paint = std::move(s.paint)] {
        return paint != nullptr && paint(HeldRow(first));
      };
    }
  }
  schedule_ = std::make_unique<CorrectionSchedule>(std::move(spans), height, workers);
}

TempImageFill::~TempImageFill() = default;

std::int32_t TempImageFill::FinalRows() const { return schedule_->FinalRows(written_); }

bool TempImageFill::FillTo(std::int32_t end) {
  end = std::min(end, height_);
  while (!failed_ && FinalRows() < end) {
    if (!schedule_->RunArrived(written_)) {
      failed_ = true;
    } else if (FinalRows() < end) {
      // Once every row is in, every correction has run.
      failed_ = written_ >= height_ || !WriteBand();
    }
  }
  return !failed_;
}

std::size_t TempImageFill::RowOffset(std::int32_t row) const {
  return std::size_t{rowBytes_} * static_cast<std::size_t>(row);
}

std::uint8_t* TempImageFill::HeldRow(std::int32_t row) const {
  return store_.get() + RowOffset(row - storeFirst_);
}

bool TempImageFill::WriteRows(std::int32_t first, std::int32_t count, const std::uint8_t* rows) {
  return count <= 0 ||
         WriteFileAt(file_, std::uint64_t{rowBytes_} * static_cast<std::uint64_t>(first), rows,
                     std::size_t{rowBytes_} * static_cast<std::size_t>(count));
}

std::uint8_t* TempImageFill::StoreRows(std::int32_t first, std::int32_t count) {
  if (heldFirst_ == first) storeFirst_ = first;
  const std::int32_t kept = first - heldFirst_;
  if (store_ == nullptr || first + count - storeFirst_ > storeRows_) {
    // The rows still held move to the store's start, into a larger store when they must.
    const std::int32_t need = kept + count;
    std::unique_ptr<std::uint8_t[]> store = std::move(store_);
    std::uint8_t* from =
        store == nullptr ? nullptr : store.get() + RowOffset(heldFirst_ - storeFirst_);
    if (store == nullptr || need > storeRows_) {
      storeRows_ = std::max(storeRows_, static_cast<std::int32_t>(std::min<std::int64_t>(
                                            height_, 2 * std::int64_t{need})));
      store_.reset(new std::uint8_t[RowOffset(storeRows_)]);
    } else {
      store_ = std::move(store);
    }
    if (kept > 0) std::memmove(store_.get(), from, RowOffset(kept));
    storeFirst_ = heldFirst_;
  }
  return HeldRow(first);
}

bool TempImageFill::WriteHeldRows(std::int32_t end) {
  end = std::min(end, written_);
  if (end <= heldFirst_) return true;
  if (!WriteRows(heldFirst_, end - heldFirst_, HeldRow(heldFirst_))) return false;
  heldFirst_ = end;
  return true;
}

bool TempImageFill::ReadFinal(std::int32_t first, std::int32_t count, std::uint8_t* rows) {
  if (first < 0 || count < 0 || !FillTo(first + count)) return false;
  const std::int32_t end = std::min(first + count, height_);
  // Held rows passed over go into the file, where a later read finds them.
  if (!WriteHeldRows(first)) return false;
  const std::int32_t inFile = std::clamp(heldFirst_ - first, 0, end - first);
  if (inFile > 0 && !ReadFileAt(file_, std::uint64_t{rowBytes_} * static_cast<std::uint64_t>(first),
                                rows, std::size_t{rowBytes_} * static_cast<std::size_t>(inFile))) {
    return false;
  }
  if (end > first + inFile) {
    std::memcpy(rows + RowOffset(first + inFile) - RowOffset(first), HeldRow(first + inFile),
                std::size_t{rowBytes_} * static_cast<std::size_t>(end - first - inFile));
    heldFirst_ = end;
  }
  return true;
}

bool TempImageFill::WriteBand() {
  if (rowBytes_ == 0) return false;
  const std::int32_t ask = std::min(BandRows(rowBytes_), height_ - written_);
  // With rows held, the band joins them where it is read; otherwise rows no correction still
  // to run touches (those before the first such correction) go straight into the file.
  const bool held = paints_ && heldFirst_ < written_;
  std::span<std::uint8_t> band;
  if (held) {
    band = {StoreRows(written_, ask), RowOffset(ask)};
  } else {
    band_.resize(RowOffset(ask));
    band = band_;
  }
  std::uint32_t delivered = 0;
  if (!rows_
           ->ReadBand(static_cast<std::uint32_t>(written_), static_cast<std::uint32_t>(ask), band,
                      delivered)
           .IsOk() ||
      delivered == 0 || delivered > static_cast<std::uint32_t>(ask)) {
    return false;
  }
  const auto count = static_cast<std::int32_t>(delivered);
  if (!held) {
    const std::int32_t direct =
        paints_ ? std::clamp(schedule_->FinalRows(height_) - written_, 0, count) : count;
    if (!WriteRows(written_, direct, band_.data())) return false;
    heldFirst_ += direct;
    if (direct < count) {
      std::memcpy(StoreRows(written_ + direct, count - direct), band_.data() + RowOffset(direct),
                  RowOffset(count - direct));
    }
  }
  written_ += count;
  return true;
}

}  // namespace vq
