/*
 * Turns a frame's area into a pixel crop, then reads that crop from a SourceLineReader in bands
 * and delivers it at the output size. Prepare fixes the sample format, the grey plane and the
 * buffers; ReadResampledLines then reads either straight into the destination or through
 * readBuffer_ and the resampler. Two counters carry the state between calls: linesRead_ is how far
 * into the crop reading has got, and linesDropped_, which never passes it, is where the source
 * lines still needed begin. Once a run completes or fails, Prepare must be called again.
 * SetReaderToneLuts stands apart and loads tone tables into the reader itself.
 */
#include "pipeline/source_line_reading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "core/fixed_point.h"
#include "pipeline/run_status.h"
#include "tone/tone_curves.h"
#include "tone/tone_tables.h"

namespace vq {
namespace {

constexpr std::int32_t kBandBytes = 300;  // source lines of one read, for one byte per pixel

bool Finite(double v) { return std::isfinite(v); }

}  // namespace

std::optional<SourceCrop> ComputeSourceCrop(const RectD& area, PointD extent, std::int32_t width,
                                            std::int32_t height) {
  // The extents are tested as !(x > 0.0) so that NaN is refused along with zero and negative
  // values.
  if (width < 1 || height < 1 || !(extent.x > 0.0) || !(extent.y > 0.0) || !Finite(area.x) ||
      !Finite(area.y) || !Finite(area.width) || !Finite(area.height) || !Finite(extent.x) ||
      !Finite(extent.y)) {
    return std::nullopt;
  }
  // Scales scan units to pixels and rounds: 25 of an extent of 100 on 1000 pixels gives 250. The
  // clamp to -1..n + 1 comes before the conversion, so a huge area cannot overflow the integer,
  // yet still lands outside the range and is cut by the clamps below.
  const auto pixels = [](double v, double e, std::int32_t n) {
    return AddHalfAndTruncate(std::clamp(v / e * n, -1.0, static_cast<double>(n) + 1.0));
  };
  SourceCrop c;
  // Left and top are settled first, at most at the last pixel, so that at least one pixel remains
  // for the width and height limits.
  c.left = std::clamp(pixels(area.x, extent.x, width), 0, width - 1);
  c.top = std::clamp(pixels(area.y, extent.y, height), 0, height - 1);
  // A thin frame still has one pixel.
  c.width = std::clamp(pixels(area.width, extent.x, width), 1, width - c.left);
  c.height = std::clamp(pixels(area.height, extent.y, height), 1, height - c.top);
  return c;
}

// Scales all four values down by truncation: a crop at 101, 50 wide, on a source reduced from 1000
// to 250 pixels becomes 25, 12 wide. The inner std::max calls keep the divisors above zero and
// each upper limit no lower than its lower one, which std::clamp requires.
SourceCrop ReduceCrop(const SourceCrop& crop, std::int32_t width, std::int32_t height,
                      std::int32_t reducedWidth, std::int32_t reducedHeight) {
  const double sx = static_cast<double>(reducedWidth) / std::max(width, 1);
  const double sy = static_cast<double>(reducedHeight) / std::max(height, 1);
  SourceCrop r;
  r.left = std::clamp(TruncateToInt32(crop.left * sx), 0, std::max(reducedWidth - 1, 0));
  r.top = std::clamp(TruncateToInt32(crop.top * sy), 0, std::max(reducedHeight - 1, 0));
  r.width = std::clamp(TruncateToInt32(crop.width * sx), 1, std::max(reducedWidth - r.left, 1));
  r.height = std::clamp(TruncateToInt32(crop.height * sy), 1, std::max(reducedHeight - r.top, 1));
  return r;
}

bool ReducedVersionSuffices(const SourceCrop& reduced, std::int32_t outputWidth,
                            std::int32_t outputHeight) {
  // With a reduced crop 400 wide, an output of 799 passes and one of 800 does not.
  return outputWidth < 2 * reduced.width && outputHeight < 2 * reduced.height;
}

std::optional<std::size_t> ChooseReducedSize(std::span<const ReducedSize> sizes,
                                             const SourceCrop& crop, std::int32_t width,
                                             std::int32_t height, std::int32_t outputWidth,
                                             std::int32_t outputHeight, SourceCrop* reducedCrop) {
  // The first match wins, so the result is the smallest fit only if the sizes are in ascending
  // order. `reducedCrop` is written on a match only and keeps its old value otherwise.
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    // Reduced sizes are below the source's, so they fit its type.
    const SourceCrop reduced =
        ReduceCrop(crop, width, height, static_cast<std::int32_t>(sizes[i].width),
                   static_cast<std::int32_t>(sizes[i].height));
    if (reduced.width >= outputWidth && reduced.height >= outputHeight) {
      *reducedCrop = reduced;
      return i;
    }
  }
  return std::nullopt;
}

void BuildGammaTable8(double gamma, std::span<std::uint8_t> table) {
  const std::size_t n = table.size();
  if (n == 0) {
    return;
  }
  // A gamma of zero, below zero or NaN falls back to exponent 1, a straight line.
  const double c = gamma > 0.0 ? 1.0 / gamma : 1.0;
  table[0] = 0;
  // Starting at 1 also keeps a one-entry table from dividing by n - 1 = 0. For gamma 2.2 and 256
  // entries, entry 128 is 255 x 0.502^(1 / 2.2), about 186.4, stored as 186.
  for (std::size_t i = 1; i < n; ++i) {
    const double v = 255.0 * std::pow(static_cast<double>(i) / static_cast<double>(n - 1), c) + 0.5;
    table[i] = static_cast<std::uint8_t>(std::clamp(TruncateToInt32(v), 0, 255));
  }
}

LineReadingSettings LineReadingSettingsFor(const FrameSettings& frame, const SourceCrop& crop,
                                           bool previewRun, bool prescan,
                                           bool interpolationWeighted, ColourFilter greySource) {
  LineReadingSettings s;
  s.crop = crop;
  s.outputWidth = frame.outputWidth;
  s.outputHeight = frame.outputHeight;
  // Any depth other than 16 or 1 is handled as 8. The colour flag below depends on this result:
  // 1-bit output is grey even when the frame's mode is colour.
  s.bitsPerSample = frame.bitsPerSample == 16 ? 16 : (frame.bitsPerSample == 1 ? 1 : 8);
  s.colour = frame.colorMode == FrameColorMode::Color && s.bitsPerSample != 1;
  s.previewRun = previewRun;
  s.weighted = interpolationWeighted && !prescan;
  s.greySource = greySource;
  return s;
}

// Sizes a read so that it yields roughly the same number of output lines at any reduction: grey at
// a ratio of 2.5 reads 750 source lines for about 300 output lines. Enlargements keep the base
// count. The cap at 1.0e9 keeps the conversion within 32 bits. It uses format_ and verticalRatio_,
// so both must be set before the call.
std::int32_t SourceLineReading::LinesPerRead() const {
  const int planes = PlanesOf(format_);
  const int sampleBytes = SampleBytesOf(format_);
  std::int32_t g = kBandBytes / (planes * sampleBytes) * sampleBytes;  // 300 grey, 100 RGB
  if (verticalRatio_ > 1.0) {
    g = TruncateToInt32(std::min(g * verticalRatio_, 1.0e9));
  }
  return std::max(g, 1);
}

std::size_t SourceLineReading::BufferBytes() const {
  return readBuffer_.capacity() * sizeof(std::uint16_t) + resampler_.BufferBytes();
}

Status SourceLineReading::Prepare(const LineReadingSettings& settings, SourceLineReader* reader,
                                  RowWorkers* workers) {
  // Ends an earlier run while reader_ still points to its reader, which gets its EndLineReading
  // before being replaced.
  Release();
  // Sizes of at least 1 are also what makes the division for verticalRatio_ valid.
  if (reader == nullptr || settings.crop.width < 1 || settings.crop.height < 1 ||
      settings.outputWidth < 1 || settings.outputHeight < 1) {
    return run_status::kBadFrame;
  }
  settings_ = settings;
  reader_ = reader;
  workers_ = workers;
  if (settings.bitsPerSample == 1) {
    format_ = SampleFormat::Bilevel;
  } else if (settings.bitsPerSample == 16) {
    format_ = settings.colour ? SampleFormat::Rgb16 : SampleFormat::Grey16;
  } else {
    format_ = settings.colour ? SampleFormat::Rgb8 : SampleFormat::Grey8;
  }
  linesDropped_ = 0;
  linesRead_ = 0;
  convertToGrey_ = false;
  greyChannel_ = 0;
  if (!settings.colour) {
    // A single-plane filter becomes a plane index by its distance from Red, so Red gives 0.
    // Without such a filter, 1-bit output takes plane 1 alone, and the other grey formats let the
    // reader mix; greyChannel_ then stays 0, the plane on which the mix arrives.
    if (ReadsOnePlane(settings.greySource)) {
      greyChannel_ = static_cast<int>(settings.greySource) - static_cast<int>(ColourFilter::Red);
    } else if (format_ == SampleFormat::Bilevel) {
      greyChannel_ = 1;
    } else {
      convertToGrey_ = true;
    }
    reader->DeliverGreyFromRgb(convertToGrey_);
  }
  verticalRatio_ = static_cast<double>(settings.crop.height) / settings.outputHeight;
  // Equal sizes make each output line a plain copy of a source line. Bilevel is excluded because
  // its lines are read as 8-bit grey and still have to be thresholded.
  copiesSource_ = settings.crop.width == settings.outputWidth &&
                  settings.crop.height == settings.outputHeight && format_ != SampleFormat::Bilevel;

  const std::int32_t g = LinesPerRead();
  // Widened to 64 bits before multiplying, as width x lines x sample bytes can exceed 32 bits.
  const std::uint64_t bytes =
      static_cast<std::uint64_t>(settings.crop.width) * static_cast<std::uint64_t>(g) *
      static_cast<std::uint64_t>(PlanesOf(format_) * SampleBytesOf(format_));
  ResamplerSetup setup;
  setup.format = format_;
  setup.sourceWidth = settings.crop.width;
  setup.outputWidth = settings.outputWidth;
  setup.sourceLines = settings.crop.height;
  setup.ratio = verticalRatio_;
  setup.weighted = settings.weighted;
  setup.previewRun = settings.previewRun;
  // The resampler is set up for the same g lines that the read buffer holds; ReadResampledLines
  // never reads more than that at once.
  setup.maximumNewLines = g;
  try {
    // Rounded up to whole words: 7 bytes take 4 words.
    readBuffer_.assign(static_cast<std::size_t>((bytes + 1) / 2), 0);
  } catch (const std::bad_alloc&) {
    Release();
    return run_status::kOutOfMemory;
  }
  if (!resampler_.Setup(setup)) {
    Release();
    return run_status::kOutOfMemory;
  }
  // Set last, so the Release calls on the failure paths above do not send EndLineReading for a run
  // that never started.
  prepared_ = true;
  return Status::Ok();
}

std::span<std::uint8_t> SourceLineReading::ReadBytes() {
  return {reinterpret_cast<std::uint8_t*>(readBuffer_.data()),
          readBuffer_.size() * sizeof(std::uint16_t)};
}

// Fallback that fetches one plane of one line at a time in the calling thread and ignores
// `workers`. `lines` must have room for count x planes x width samples, as its size is not checked
// here. A failed line stops the loop with the earlier lines already written.
bool SourceLineReader::ReadLines(std::int32_t line, std::int32_t count, std::int32_t firstColumn,
                                 std::span<const int> planes, std::size_t width, bool deep,
                                 std::span<std::uint8_t> lines, RowWorkers* /*workers*/) {
  // Deep samples go in as words: `lines` is aligned for them.
  auto* words = reinterpret_cast<std::uint16_t*>(lines.data());
  std::uint8_t* bytes = lines.data();
  // Counts samples, not bytes, so the same offset serves both pointers. With three planes of width
  // 100, the second plane of the second line starts at sample 400.
  std::size_t at = 0;  // samples written
  for (std::int32_t k = 0; k < count; ++k) {
    for (const int plane : planes) {
      const bool ok = deep ? ReadLine(line + k, firstColumn, plane, std::span(words + at, width))
                           : ReadLine(line + k, firstColumn, plane, std::span(bytes + at, width));
      if (!ok) return false;
      at += width;
    }
  }
  return true;
}

// Does not advance linesRead_; the callers do so after success. The reader counts lines from 1 and
// the crop from 0, hence the + 1: with top 40 and 300 lines read, the next line is 341.
bool SourceLineReading::ReadSourceLines(std::int32_t count, std::span<std::uint8_t> lines) {
  const int planes = PlanesOf(format_);
  const int colour[] = {0, 1, 2};
  const int grey[] = {greyChannel_};
  // The read buffer is aligned for words, and the callers' lines are checked.
  return reader_->ReadLines(settings_.crop.top + linesRead_ + 1, count, settings_.crop.left,
                            planes == 3 ? std::span<const int>(colour) : std::span<const int>(grey),
                            static_cast<std::size_t>(settings_.crop.width),
                            SampleBytesOf(format_) == 2, lines, workers_);
}

// May produce fewer lines than asked for, so the caller has to advance `first` by `*produced`, not
// by `maximumLines`.
LineReadingState SourceLineReading::ReadResampledLines(bool finish,
                                                       std::span<std::uint8_t> destination,
                                                       std::int32_t first,
                                                       std::int32_t maximumLines,
                                                       std::int32_t* produced) {
  *produced = 0;
  if (finish || !prepared_) {
    Release();
    return finish ? LineReadingState::Complete : LineReadingState::Failed;
  }
  const std::int32_t cropHeight = settings_.crop.height;
  const std::int32_t g = LinesPerRead();
  const std::int32_t wanted = std::min({g, settings_.outputHeight - first, maximumLines});
  // Asking beyond the last output line counts as complete, but a `maximumLines` of zero before
  // that point ends the run as failed.
  if (wanted <= 0) {
    Release();
    return first >= settings_.outputHeight ? LineReadingState::Complete : LineReadingState::Failed;
  }
  const bool aligned =
      reinterpret_cast<std::uintptr_t>(destination.data()) % alignof(std::uint16_t) == 0;
  // Reading in place is valid only while the next output line is the next unread source line and
  // the resampler holds none back. A destination not aligned for 16-bit words takes the buffered
  // path instead.
  if (copiesSource_ && first == linesRead_ && resampler_.LinesHeld() == 0 && aligned) {
    return ReadLinesInPlace(destination, first, wanted, maximumLines, produced);
  }
  // Source lines, counted from linesDropped_, needed to reach the last wanted output line: a
  // position of 12.7 needs 13. The crop's remaining lines are the limit.
  const std::int32_t u =
      std::min(TruncateToInt32(resampler_.SourceLinePosition(wanted - 1, first, linesDropped_)) + 1,
               cropHeight - linesDropped_);
  // Enough lines for the taps of the first wanted line too, so that every call makes
  // progress.
  const std::int32_t w = std::clamp(
      std::max(resampler_.SourceLinesNeeded(u), resampler_.TapLinesNeeded(first, linesDropped_)), 0,
      std::min(g, cropHeight - linesRead_));
  if (u <= 0) {
    Release();
    return LineReadingState::Failed;
  }
  // Zero new lines is a normal case: the band is then made from lines the resampler already holds.
  if (w > 0) {
    if (!ReadSourceLines(w, ReadBytes())) {
      Release();
      return LineReadingState::Failed;
    }
    linesRead_ += w;
  }
  const std::optional<std::int32_t> made =
      resampler_.ResampleBand(ReadBytes(), w, linesDropped_, first, wanted, destination, workers_);
  if (!made || (*made == 0 && w == 0)) {
    Release();  // a band that does not fit, or no progress at all
    return LineReadingState::Failed;
  }
  *produced = *made;
  // Moves the start to the source line where the next output line begins. The limit is linesRead_,
  // so that no line counts as dropped before it was read.
  linesDropped_ = std::min(
      linesDropped_ + TruncateToInt32(resampler_.SourceLinePosition(*made, first, linesDropped_)),
      linesRead_);
  // Tested before the source runs out, because the last band may well use up the whole crop and is
  // still a success.
  if (first + *made >= settings_.outputHeight) {
    Release();
    return LineReadingState::Complete;
  }
  if (linesDropped_ >= cropHeight) {
    Release();  // the source ran out before the output: never a short image
    return LineReadingState::Failed;
  }
  return LineReadingState::MoreLines;
}

LineReadingState SourceLineReading::ReadLinesInPlace(std::span<std::uint8_t> destination,
                                                     std::int32_t first, std::int32_t wanted,
                                                     std::int32_t maximumLines,
                                                     std::int32_t* produced) {
  const std::size_t lineBytes = OutputLineBytes(format_, settings_.outputWidth);
  // The room is checked for `maximumLines`, not just for `wanted`, and before reading, so a
  // destination that is too small is left untouched.
  if (destination.size() < static_cast<std::size_t>(maximumLines) * lineBytes ||
      !ReadSourceLines(wanted, destination)) {
    Release();  // a band that does not fit, or a line that cannot be read
    return LineReadingState::Failed;
  }
  linesRead_ += wanted;
  // Keeps both counters together, so that a later call that takes the resampling path starts at
  // the right source line.
  linesDropped_ = linesRead_;
  *produced = wanted;
  if (first + wanted >= settings_.outputHeight) {
    Release();
    return LineReadingState::Complete;
  }
  return LineReadingState::MoreLines;
}

void SourceLineReading::Release() {
  // Calling this repeatedly is harmless: prepared_ lets EndLineReading through once per successful
  // Prepare. The format and grey channel stay readable afterwards.
  if (prepared_ && reader_ != nullptr) {
    reader_->EndLineReading();
  }
  prepared_ = false;
  readBuffer_ = {};
  resampler_.Release();
}

bool SetReaderToneLuts(SourceLineReader* reader, const FrameSettings& frame, bool sixteenBitSource,
                       int sourcePlanes, int greyChannel, double gamma48,
                       const ToneContext& context) {
  if (frame.bitsPerSample == 16) {
    bool ok = true;
    for (int c = 0; c < 3; ++c) {
      // The call stands left of && so that the remaining channels are still handled after one
      // fails.
      ok = reader->SetToneTable(c, std::nullopt) && ok;
    }
    return ok;
  }
  const bool colour = frame.colorMode == FrameColorMode::Color;
  struct Use {
    int toneChannel;
    int plane;
  };
  std::vector<Use> uses;
  if (colour) {
    // Tone channel 0 serves grey and 1 to 3 serve the colours, while the reader's planes count
    // from 0.
    uses = {{1, 0}, {2, 1}, {3, 2}};
  } else {
    uses = {{0, greyChannel}};
  }
  bool ok = true;
  if (!sixteenBitSource) {
    std::vector<std::uint8_t> gamma(256);
    BuildGammaTable8(2.2, gamma);
    for (const Use& use : uses) {
      std::vector<std::uint8_t> gradation(256);
      BuildGradationLut8(gradation, frame.tone[use.toneChannel], use.toneChannel, 1, frame, 0.0,
                         context);
      std::vector<std::uint8_t> composed(256);
      MapLutThroughInverse(composed, gradation, gamma);
      // The entries are widened to 16 bits for storage, but the index stays 8 bits wide, hence 256
      // of them.
      ReaderToneTable table{8, std::vector<std::uint16_t>(composed.begin(), composed.end())};
      ok = reader->SetToneTable(use.plane, std::move(table)) && ok;
    }
    return ok;
  }
  // A source with fewer than three planes has its one table in channel 0, whichever plane is asked
  // for.
  const auto existingChannel = [&](int plane) { return sourcePlanes < 3 ? 0 : plane; };
  // All channels are checked before any is changed, so a missing or differently sized table leaves
  // the reader as it was, and that counts as success.
  for (const Use& use : uses) {
    const ReaderToneTable* existing = reader->ToneTable(existingChannel(use.plane));
    if (existing == nullptr || existing->bits != 16 || existing->entries.size() != 65536) {
      return true;  // the reader has no tables of its own to compose with
    }
  }
  for (const Use& use : uses) {
    const ReaderToneTable* existing = reader->ToneTable(existingChannel(use.plane));
    std::vector<std::uint16_t> curve(65536);
    BuildGradationCurve16(curve, frame.tone[use.toneChannel], 65536, use.toneChannel, 1, frame,
                          gamma48, context);
    // Composed into a vector of its own, since `existing` still points at the reader's table while
    // it is being read.
    ReaderToneTable table{16, std::vector<std::uint16_t>(65536)};
    ComposeTables16(table.entries, 65536, curve, 65536, existing->entries, 65536);
    ok = reader->SetToneTable(use.plane, std::move(table)) && ok;
  }
  return ok;
}

}  // namespace vq
