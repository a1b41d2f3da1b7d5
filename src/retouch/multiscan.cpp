/*
 * Reads a frame several times into temporary files and later merges the same lines of all passes
 * into one picture. Execute creates the files and fills them pass by pass through each pass's
 * buffer; CombineScanLines then reads a band back from every file, reusing those buffers, and
 * averages or blends it. It therefore needs a successful Execute with at least one pass before it,
 * and End, which also runs on failure and on destruction, takes the files away.
 */
#include "retouch/multiscan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <system_error>

#include "core/error_log.h"

namespace vq {
namespace {

// Lines go to the pass files through a buffer of at least this many bytes.
constexpr std::size_t kLeastPassBuffer = 500000;
constexpr std::int32_t kClipThreshold = 62000;
constexpr std::uint16_t kClippedSample = 65535;
constexpr std::uint8_t kClipMark = 255;

// For passes 1 to 3 the tops come out as 48268, 43101 and 40518. Pass 1, for example, starts from
// 62000 / 2 = 31000 and moves halfway up to 65535.
ExposureThresholds BuildThresholds() {
  ExposureThresholds t;
  constexpr double kFactors[kMostMultiscanPasses] = {1.0, 2.0, 3.0, 4.0};
  for (int k = 1; k < kMostMultiscanPasses; ++k) {
    const auto v = static_cast<std::int32_t>(kClipThreshold / kFactors[k]);
    t.top[k] = 65535 - (65535 - v) / 2;
    t.low[k] = static_cast<std::int32_t>(t.top[k] * 0.5);
  }
  // Raises each low to the top of the next more exposed pass, giving 43101 and 40518, so the
  // blending ranges do not overlap. The last pass has no successor and keeps 20259. All tops must
  // be known by now, and the factors must wait for the final lows.
  for (int k = 1; k + 1 < kMostMultiscanPasses; ++k) t.low[k] = std::max(t.low[k], t.top[k + 1]);
  for (int k = 1; k < kMostMultiscanPasses; ++k)
    t.factor[k] = t.top[k] == t.low[k] ? 1.0 : 1.0 / (t.top[k] - t.low[k]);
  return t;
}

// Needs at least one pass, as it divides by their number. Four samples of 65535 fit the 32-bit sum
// easily, and the mean is cut, not rounded: 10 and 11 give 10.
template <class Sample>
void Mean(std::span<const std::uint8_t* const> passes, std::span<std::uint8_t> out,
          std::size_t samples) {
  const std::size_t count = passes.size();
  for (std::size_t i = 0; i < samples; ++i) {
    std::uint32_t sum = 0;
    for (const std::uint8_t* pass : passes) {
      Sample s;
      std::memcpy(&s, pass + i * sizeof s, sizeof s);
      sum += s;
    }
    const auto mean = static_cast<Sample>(sum / count);
    std::memcpy(out.data() + i * sizeof mean, &mean, sizeof mean);
  }
}

// Gathers the sample at one position from every pass, least exposed first, as MergeExposures
// expects.
void Merge(std::span<const std::uint8_t* const> passes, std::span<std::uint8_t> out,
           std::size_t samples) {
  std::array<std::uint16_t, kMostMultiscanPasses> s{};
  for (std::size_t i = 0; i < samples; ++i) {
    for (std::size_t p = 0; p < passes.size(); ++p) std::memcpy(&s[p], passes[p] + i * 2, 2);
    const std::uint16_t merged = MergeExposures(std::span(s).first(passes.size()));
    std::memcpy(out.data() + i * 2, &merged, 2);
  }
}

}  // namespace

std::int64_t MultiscanFormat::LineBytes() const {
  // The 64-bit first factor makes the whole product 64-bit, so wide lines cannot overflow an int.
  return std::int64_t{width} * channels * (bits == 16 ? 2 : 1);
}

std::int32_t MultiscanFormat::BandLines() const { return 30 / std::max(1, channels); }

const ExposureThresholds& MergeThresholds() {
  static const ExposureThresholds thresholds = BuildThresholds();
  return thresholds;
}

std::uint16_t MergeExposures(std::span<const std::uint16_t> s) {
  if (s.empty()) return 0;
  const ExposureThresholds& t = MergeThresholds();
  // Starts at the most exposed pass and falls back one pass whenever the sample reaches its top.
  // Pass 0 has no threshold and is the last resort.
  for (std::size_t k = s.size() - 1; k > 0; --k) {
    const std::int32_t sample = s[k];
    if (sample < t.low[k]) return s[k];
    if (sample < t.top[k]) {
      // The weight falls from 1 at low to 0 at top, so there is no jump at either end. With two
      // passes of 44000 and 45000, w is 3268 / 5167, about 0.632, and the result 44632.
      const double w = (t.top[k] - sample) * t.factor[k];
      return static_cast<std::uint16_t>(w * sample + (1.0 - w) * s[k - 1]);
    }
  }
  return s[0];
}

std::filesystem::path MultiscanRun::PassPath(int pass) const {
  // The spare room holds any int, whose longest form has 11 characters.
  char name[sizeof kMultiscanPassName + 12];
  std::snprintf(name, sizeof name, kMultiscanPassName, pass);
  return folder_ / name;
}

Status MultiscanRun::Execute(const MultiscanFormat& format, MultiscanPassSource& source) {
  // A repeated run first drops the files of the one before.
  End();
  format_ = format;
  if (format.passCount < 0 || format.passCount > kMostMultiscanPasses || format.width <= 0 ||
      format.lines <= 0 || (format.bits != 8 && format.bits != 16) ||
      (format.exposureMerge && format.bits != 16))
    return Status(StatusCode::Unsupported);
  // The run counts as ready, but CombineScanLines has nothing to read and returns Failed.
  if (format.passCount == 0) return Status::Ok();
  try {
    const std::size_t band =
        static_cast<std::size_t>(format.LineBytes()) * static_cast<std::size_t>(format.BandLines());
    // The buffer must hold at least one whole band, because ReadPass hands out that much space at
    // a time.
    if (Status made = CreatePasses(std::max(band, kLeastPassBuffer)); !made) {
      End();
      return made;
    }
    for (int i = 0; i < format.passCount; ++i) {
      if (Status read = ReadPass(passes_[i], source, i); !read) {
        End();
        return read;
      }
    }
  } catch (const std::bad_alloc&) {
    WriteErrorLog(ErrorLogInstance(), "Multiscan Execute failed");
    End();
    return Status(StatusCode::OutOfMemory);
  }
  return Status::Ok();
}

Status MultiscanRun::CreatePasses(std::size_t bufferSize) {
  std::error_code ignored;
  // An error here is not lost: without the folder, opening the pass file fails below.
  std::filesystem::create_directories(folder_, ignored);
  const auto size =
      static_cast<std::uint64_t>(format_.LineBytes()) * static_cast<std::uint64_t>(format_.lines);
  passes_.resize(static_cast<std::size_t>(format_.passCount));
  for (int i = 0; i < format_.passCount; ++i) {
    Pass& pass = passes_[i];
    // The path is stored before the file is opened, so that End can delete it whatever fails next.
    pass.path = PassPath(i);
    std::filesystem::remove(pass.path, ignored);
    pass.file.Reset(OpenOrCreateFile(pass.path.string().c_str()));
    if (!pass.file) return Status(StatusCode::WriteFailed, kMultiscanCreateFailed);
    // Pre-sized, so that a full disk shows before the first pass is read.
    if (!SetFileLength(pass.file.Get(), size)) return Status(StatusCode::Full, kMultiscanDiskFull);
    pass.buffer.assign(bufferSize, 0);
    pass.pending = 0;
  }
  return Status::Ok();
}

bool MultiscanRun::Flush(Pass& pass, std::uint64_t* offset) {
  if (pass.pending == 0) return true;
  const bool written = WriteFileAt(pass.file.Get(), *offset, pass.buffer.data(), pass.pending);
  *offset += pass.pending;
  // The buffer counts as empty even after a failed write; the callers then end the pass with an
  // error.
  pass.pending = 0;
  return written;
}

Status MultiscanRun::ReadPass(Pass& pass, MultiscanPassSource& source, int index) {
  if (Status begun = source.BeginPass(index); !begun) return begun;
  const auto lineBytes = static_cast<std::size_t>(format_.LineBytes());
  const std::int32_t bandLines = format_.BandLines();
  std::uint64_t offset = 0;
  Status outcome = Status::Ok();
  for (std::int32_t line = 0; line < format_.lines && outcome.IsOk();) {
    // Writes out when a full band no longer fits. With lines of 30000 bytes and bands of 10, the
    // 500000-byte buffer has 200000 left after the first band and is flushed before the second.
    if (pass.buffer.size() - pass.pending < lineBytes * bandLines && !Flush(pass, &offset)) {
      outcome = Status(StatusCode::WriteFailed);
      break;
    }
    const std::int32_t wanted = std::min(bandLines, format_.lines - line);
    const std::span<std::uint8_t> free =
        std::span(pass.buffer).subspan(pass.pending, lineBytes * wanted);
    const Result<std::int32_t> read = source.ReadLines(free, line, wanted);
    // Fewer lines than wanted are fine, but none, or more than there was room for, ends the pass.
    // Each round therefore moves forward and the loop cannot hang.
    if (!read.IsOk() || read.Value() <= 0 || read.Value() > wanted) {
      outcome = read.IsOk() ? Status(StatusCode::ReadFailed) : read.GetStatus();
      break;
    }
    const std::size_t bytes = lineBytes * static_cast<std::size_t>(read.Value());
    // Samples the chain found clipped before dividing them say so at full scale, so that
    // the merge takes them from a less exposed pass.
    const std::span<const std::uint8_t> marks = source.ClipMarks();
    // There is one mark for each 16-bit sample, hence the factor 2. Pass 0 is left alone, since
    // the merge has no less exposed pass to turn to. Full scale lies above every top, so
    // MergeExposures skips the sample.
    if (format_.exposureMerge && index > 0 && marks.size() * 2 >= bytes) {
      for (std::size_t i = 0; i < bytes / 2; ++i)
        if (marks[i] == kClipMark) std::memcpy(free.data() + 2 * i, &kClippedSample, 2);
    }
    pass.pending += bytes;
    line += read.Value();
    if (source.Cancelled()) outcome = Status(StatusCode::Cancelled);
  }
  // Writes the rest that did not fill the buffer. Failures inside the loop break instead of
  // returning, so EndPass below still follows.
  if (outcome.IsOk() && !Flush(pass, &offset)) outcome = Status(StatusCode::WriteFailed);
  source.EndPass();
  return outcome;
}

Status MultiscanRun::CombineScanLines(std::span<std::uint8_t> out, std::int32_t first,
                                      std::int32_t count, std::int32_t* delivered, bool* finished) {
  *delivered = 0;
  *finished = false;
  if (passes_.empty() || first < 0 || first >= format_.lines || count <= 0)
    return Status(StatusCode::Failed);
  count = std::min(count, format_.lines - first);
  const auto lineBytes = static_cast<std::size_t>(format_.LineBytes());
  const std::size_t bytes = lineBytes * static_cast<std::size_t>(count);
  if (out.size() < bytes) return Status(StatusCode::TooLarge);
  try {
    std::array<const std::uint8_t*, kMostMultiscanPasses> lines{};
    for (std::size_t p = 0; p < passes_.size(); ++p) {
      Pass& pass = passes_[p];
      // The buffer takes however many lines are asked for.
      if (pass.buffer.size() < bytes) pass.buffer.resize(bytes);
      const std::uint64_t offset = static_cast<std::uint64_t>(first) * lineBytes;
      if (!ReadFileAt(pass.file.Get(), offset, pass.buffer.data(), bytes))
        return Status(StatusCode::ReadFailed);
      // Every pass reads into its own buffer, so the pointers gathered here stay valid until the
      // merge.
      lines[p] = pass.buffer.data();
    }
    const std::span<const std::uint8_t* const> from = std::span(lines).first(passes_.size());
    if (format_.bits == 8) {
      // At 8 bits a byte is a sample; the 16-bit branches halve the count.
      Mean<std::uint8_t>(from, out, bytes);
    } else if (!format_.exposureMerge) {
      Mean<std::uint16_t>(from, out, bytes / 2);
    } else {
      Merge(from, out, bytes / 2);
    }
  } catch (const std::bad_alloc&) {
    WriteErrorLog(ErrorLogInstance(), "Multiscan CombineScanLines failed");
    return Status(StatusCode::OutOfMemory);
  }
  *delivered = count;
  *finished = first + count >= format_.lines;
  return Status::Ok();
}

void MultiscanRun::End() {
  std::error_code ignored;
  for (Pass& pass : passes_) {
    // Closed before it is deleted, since Windows by default refuses to delete an open file.
    pass.file.Reset();
    std::filesystem::remove(pass.path, ignored);
  }
  passes_.clear();
}

}  // namespace vq
