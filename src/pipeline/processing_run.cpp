/*
 * Turns the resampled lines of a source into finished output bands for one frame. Prepare decides
 * the path once (grey made from colour, the 16-bit chain, colour management, the noise pass) and
 * stores it in members; ProcessBand then reads a band, has CorrectBand share it out over
 * CorrectLines, and releases the buffers after the last line. ReadRows wraps ProcessBand for rows
 * with padding. A failure goes through Refuse, which releases the run and keeps the reason for
 * later calls. ContextForSource and FrameCropOnSource gather what Prepare needs from the source
 * and the options.
 */
#include "pipeline/processing_run.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <utility>

#include "pipeline/chain_services.h"
#include "pipeline/run_status.h"
#include "pipeline/source_image.h"
#include "raw/develop_session.h"

namespace vq {
namespace {

constexpr std::int64_t kBandBytes = 1'000'000;

// Grey frames are processed as colour and reduced afterwards when no single channel stands
// for grey, when negatives are converted, or for a matched camera raw file outside a prescan.
bool ForcesGrey(const FrameSettings& frame, const OptionsRecord& options,
                const ProcessingRunContext& context) {
  // Bilevel frames are excluded by the depth test, so a 1-bit frame keeps its single plane
  // whatever the filter.
  return frame.bitsPerSample >= 8 && frame.colorMode == FrameColorMode::Grey &&
         (ColourFilterOf(options) == ColourFilter::White || options.Internal_Negative != 0 ||
          (context.tone.matchedCameraRaw && !context.prescan));
}

// The colour test relies on the order of the enumerators from None to EmbeddedProfile. A grey run
// gets the chain for 16-bit output without the high dynamic range switch, outside a preview. A
// forced grey frame counts as colour here, because Prepare passes the planes it is processed in.
bool ChainActivates(const FrameSettings& frame, bool colour, bool preview, InputColourMode mode) {
  if (colour) {
    return mode >= InputColourMode::None && mode <= InputColourMode::EmbeddedProfile;
  }
  return frame.bitsPerSample == 16 && frame.highDynamicRange == 0 && !preview;
}

template <typename T>
T* Samples(std::span<std::uint8_t> bytes) {
  return reinterpret_cast<T*>(bytes.data());
}

void SwapFirstPlanes8(std::span<std::uint8_t> lines, std::int32_t lineCount, std::int32_t width) {
  const auto w = static_cast<std::size_t>(width);
  for (std::int32_t line = 0; line < lineCount; ++line) {
    std::uint8_t* red = lines.data() + static_cast<std::size_t>(line) * 3 * w;
    std::swap_ranges(red, red + w, red + w);
  }
}

// Colour lines (8-bit in G, R, B; 16-bit in R, G, B) to one grey plane per line.
template <typename T>
void ReduceToGrey(const T* colour, T* grey, std::int32_t lineCount, std::int32_t width,
                  ColourFilter plane, const GreyConversionSettings& conversion,
                  GreyMatrixServices* services) {
  // The sample type alone decides the plane order, so 8-bit lines must have been brought to G, R,
  // B before they come here.
  constexpr bool kEightBit = sizeof(T) == 1;
  const auto w = static_cast<std::size_t>(width);
  const std::size_t redPlane = kEightBit ? 1 : 0;
  const std::size_t greenPlane = kEightBit ? 0 : 1;
  for (std::int32_t line = 0; line < lineCount; ++line) {
    const T* in = colour + static_cast<std::size_t>(line) * 3 * w;
    const T* r = in + redPlane * w;
    const T* g = in + greenPlane * w;
    const T* b = in + 2 * w;
    T* out = grey + static_cast<std::size_t>(line) * w;
    // A single plane is copied when the filter names one and the conversion is off; with the
    // conversion on, all three planes are mixed even if the filter names one.
    if (plane != ColourFilter::White && !conversion.on) {
      const T* chosen = plane == ColourFilter::Red ? r : (plane == ColourFilter::Green ? g : b);
      std::copy(chosen, chosen + w, out);
      continue;
    }
    for (std::size_t i = 0; i < w; ++i) {
      if constexpr (kEightBit) {
        out[i] = GreyFromRgb8(r[i], g[i], b[i], conversion, services);
      } else {
        out[i] = GreyFromRgb16(r[i], g[i], b[i], conversion, services);
      }
    }
  }
}

// The buffer grows and does not shrink, so a span over it can be longer than the band in hand. The
// line counts, not the span's size, say how much is valid.
bool Reserve(std::vector<std::uint8_t>* buffer, std::size_t bytes) {
  try {
    if (buffer->size() < bytes) {
      buffer->resize(bytes);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

ProcessingRun::~ProcessingRun() { Release(); }

// Release leaves failure_ alone, so the reason set here is what later ProcessBand calls return
// until the next Prepare.
Status ProcessingRun::Refuse(Status why) {
  Release();
  failure_ = why;
  return why;
}

// The spans cover the whole band and each offset is derived from first, so ranges handled by
// different threads touch separate lines. The order matters: raw colours, then colour management,
// then gradation, then grey. The first two work in place on the lines read.
Status ProcessingRun::CorrectLines(std::span<std::uint8_t> read, std::span<std::uint8_t> corrected,
                                   std::span<std::uint8_t> buffer, std::int32_t first,
                                   std::int32_t count) const {
  const auto w = static_cast<std::size_t>(outputWidth_);
  const auto lines = static_cast<std::size_t>(count);
  const auto from = static_cast<std::size_t>(first);
  const bool chain = tables_.active;
  // Samples of the resampler's lines, and of the run's colour lines.
  const std::size_t readPlanes = static_cast<std::size_t>(PlanesOf(readFormat_));
  const std::size_t runPlanes = static_cast<std::size_t>(runPlanes_);
  // These lines are viewed as 16-bit samples. That holds because the callers depend on the chain,
  // for which Prepare asks the reader for 16 bits.
  const auto readLines = [&](std::size_t planes) {
    return std::span<std::uint16_t>(Samples<std::uint16_t>(read) + from * w * planes,
                                    lines * w * planes);
  };
  // The noise-reduction pass took the camera colours before its filters.
  if (rawColour_ != nullptr && !noiseReduction_) {
    const std::span<std::uint16_t> colour = readLines(readPlanes);
    if (!ApplyRawColourLines16(*rawColour_, colour, colour, count, outputWidth_)) {
      return run_status::kOutOfMemory;
    }
  }
  if (chain && tables_.colourManaged) {
    const std::span<std::uint16_t> colour = readLines(readPlanes);
    // The input transform is applied to encoded samples, so the encoding has to run before it.
    EncodeChainLines(tables_, colour, count, outputWidth_);
    if (!inputTransform_(colour, count, outputWidth_)) {
      return run_status::kColourTransformFailed;
    }
  }
  // Gradation is left out just for 16-bit colour runs, so source and result have the same sample
  // size and a plain copy is enough.
  if (chain && !tables_.gradationApplies) {
    const std::span<std::uint16_t> colour = readLines(readPlanes);
    std::memcpy(Samples<std::uint16_t>(corrected) + from * w * readPlanes, colour.data(),
                colour.size_bytes());
  } else if (chain) {
    const std::span<const std::uint16_t> source = readLines(runPlanes);
    // The offset counts samples and serves both depths: with first 10, width 200 and 3 planes it
    // is 6000, which is byte 6000 of an 8-bit result and byte 12,000 of a 16-bit one.
    const std::size_t at = from * w * runPlanes;
    const bool ok =
        tables_.sixteenBit
            ? ApplyChainLutLines16(tables_, source,
                                   {Samples<std::uint16_t>(corrected) + at, source.size()}, count,
                                   outputWidth_)
            : ApplyChainLutLines8(tables_, source, corrected.subspan(at, source.size()), count,
                                  outputWidth_, true);
    if (!ok) {
      return run_status::kOutOfMemory;
    }
  } else if (eightBitSwap_) {
    // Without the chain, corrected is the very buffer the lines were read into, so the exchange
    // happens in place, ahead of the grey step that expects this order.
    SwapFirstPlanes8(corrected.subspan(from * 3 * w, lines * 3 * w), count, outputWidth_);
  }
  // Three planes shrink to one, so the same line lies at from * 3 * w in the colour lines and at
  // from * w in the output.
  if (forcedGrey_) {
    const ColourFilter plane = greyPlane_;
    if (outputBits_ == 16) {
      ReduceToGrey(Samples<const std::uint16_t>(corrected) + from * 3 * w,
                   Samples<std::uint16_t>(buffer) + from * w, count, outputWidth_, plane, grey_,
                   greyServices_);
    } else {
      ReduceToGrey(corrected.data() + from * 3 * w, buffer.data() + from * w, count, outputWidth_,
                   plane, grey_, greyServices_);
    }
  }
  return Status::Ok();
}

Status ProcessingRun::CorrectBand(std::span<std::uint8_t> read, std::span<std::uint8_t> corrected,
                                  std::span<std::uint8_t> buffer, std::int32_t lines) {
  if (lines < 1) return Status::Ok();
  // Grey made through the tone tools' grey matrices, whose state is theirs, stays in one
  // thread.
  const bool greyThroughServices = forcedGrey_ && grey_.on && greyServices_ != nullptr &&
                                   grey_.kind != GreyConversionKind::WeightedSum;
  // The first range to fail gives the reason; the others only stop.
  std::atomic<bool> failed{false};
  Status failure;
  const auto correct = [&](std::int32_t first, std::int32_t count) {
    const Status why = CorrectLines(read, corrected, buffer, first, count);
    if (why) return true;
    // exchange returns the old value, so one range at most writes failure and no lock is needed
    // around it.
    if (!failed.exchange(true)) failure = why;
    return false;
  };
  // The run's first line is made alone: engines that make their tables on first use (the
  // colour transforms) make them there, before several threads meet them.
  const std::int32_t alone = bandMade_ ? 0 : 1;
  bandMade_ = true;
  bool done = alone == 0 || correct(0, alone);
  // Ranges of at least some sixteen thousand samples, so that narrow bands stay together.
  constexpr std::int64_t kSamplesPerRange = 16384;
  const std::int64_t lineSamples =
      std::max<std::int64_t>(std::int64_t{outputWidth_} * std::max(runPlanes_, 1), 1);
  // This is 0 when the run's first band has a single line; the max with 1 below keeps the upper
  // bound of clamp from falling under its lower one.
  const std::int32_t rest = lines - alone;
  // Lines that are only reordered cost less than sharing them out.
  const auto minimumLines = greyThroughServices || !SharesRows()
                                ? std::max(rest, 1)
                                : static_cast<std::int32_t>(std::clamp<std::int64_t>(
                                      kSamplesPerRange / lineSamples, 1, std::max(rest, 1)));
  // The ranges count from 0 after the line made alone, so alone is added back to reach the right
  // line of the band.
  done = done && ForEachRowRange(workers_.get(), rest, minimumLines,
                                 [&](std::int32_t first, std::int32_t count) {
                                   return correct(alone + first, count);
                                 });
  if (done) return Status::Ok();
  // A range that threw has no reason of its own: memory is the likely one.
  return failed.load() ? failure : run_status::kOutOfMemory;
}

// Describes the finished output, not the work lines: 1000 pixels of 16-bit colour give 6000 bytes.
// The free function of the same name needs its vq:: here, since the member hides it.
std::size_t ProcessingRun::OutputLineBytes() const {
  if (outputBits_ == 1) {
    return vq::OutputLineBytes(SampleFormat::Bilevel, outputWidth_);
  }
  return static_cast<std::size_t>(outputWidth_) * static_cast<std::size_t>(outputPlanes_) *
         (outputBits_ == 16 ? 2u : 1u);
}

std::int32_t ProcessingRun::BandLines() const {
  const std::int32_t lines = outputPlanes_ == 3 ? kBandLinesColour : kBandLinesGrey;
  // The run's own work lines may be wider than the output lines (forced grey, the chain).
  const std::size_t lineBytes =
      std::max<std::size_t>({OutputLineBytes(), static_cast<std::size_t>(outputWidth_) * 6u, 1u});
  // Caps the work memory of a band: lines of 30,000 bytes (5000 pixels at 6 bytes) allow 33 lines,
  // and a line longer than the whole budget still gets a band of one.
  const auto fit = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(kBandBytes / static_cast<std::int64_t>(lineBytes), 1, lines));
  return std::min(lines, fit);
}

std::size_t ProcessingRun::BufferBytes() const {
  // heldLines_ stores 16-bit samples and is scaled to bytes, while the other vectors already count
  // bytes.
  return reading_.BufferBytes() + tables_.Bytes() + readLines_.capacity() +
         colourLines_.capacity() + packedRows_.capacity() +
         heldLines_.capacity() * sizeof(std::uint16_t);
}

// May be called repeatedly, as the reader gets its closing call just while prepared_ is set. The
// worker threads, the output geometry and failure_ survive, so the object can be prepared again
// for another frame.
void ProcessingRun::Release() {
  std::int32_t none = 0;
  if (prepared_) {
    (void)reading_.ReadResampledLines(true, {}, 0, 0, &none);
  }
  reading_.Release();
  FreeChainTables(&tables_);
  readLines_ = {};
  colourLines_ = {};
  packedRows_ = {};
  inputTransform_ = nullptr;
  noiseReduction_ = false;
  heldLines_ = {};
  heldFirst_ = heldEnd_ = 0;
  readingComplete_ = false;
  prepared_ = false;
}

Status ProcessingRun::Prepare(const FrameSettings& frame, bool preview,
                              const ProcessingSource& source, const ProcessingRunContext& context) {
  Release();
  failure_ = Status::Ok();
  forcedGrey_ = false;
  bandMade_ = false;
  // The prescan's bands are a few lines of a small image: they are made in one thread.
  if (!workers_ && !preview) {
    try {
      workers_ = std::make_unique<RowWorkers>();
    } catch (const std::exception&) {
      // Without workers every band is made in the caller's thread.
    }
  }
  if (context.options == nullptr || source.reader == nullptr || frame.outputWidth < 1 ||
      frame.outputHeight < 1 ||
      (frame.bitsPerSample != 1 && frame.bitsPerSample != 8 && frame.bitsPerSample != 16)) {
    return Refuse(run_status::kBadFrame);
  }
  const OptionsRecord& options = *context.options;
  const bool colourFrame = frame.colorMode == FrameColorMode::Color;

  // The run works on its own copy; the caller's record stays as it is.
  FrameSettings working = frame;
  forcedGrey_ = ForcesGrey(frame, options, context);
  if (forcedGrey_) {
    // The three planes of a forced grey run must get the same correction, so the first channel's
    // tone settings are copied to the others.
    for (int c = 1; c < kToneChannels; ++c) {
      working.tone[c] = working.tone[0];
    }
    working.colorMode = FrameColorMode::Color;
  }
  const bool colourRun = working.colorMode == FrameColorMode::Color && working.bitsPerSample != 1;
  // The output values come from frame and not from working, whose colour mode may just have been
  // changed. A forced grey frame therefore has 3 run planes but 1 output plane.
  outputWidth_ = frame.outputWidth;
  outputLines_ = frame.outputHeight;
  outputBits_ = frame.bitsPerSample;
  outputPlanes_ = colourFrame && frame.bitsPerSample != 1 ? 3 : 1;
  runPlanes_ = colourRun ? 3 : 1;
  greyPlane_ =
      ReadsOnePlane(ColourFilterOf(options)) ? ColourFilterOf(options) : ColourFilter::White;
  grey_ = context.grey;
  greyServices_ = context.greyServices;

  InputColourMode mode = InputModeOf(options);
  const bool defaultProfile =
      options.Internal_Negative != 0 && context.defaultNegativeProfile && context.inputTransform;
  // An internal negative overrides the input mode of the options: it goes through its default
  // profile when there is one with a transform, and otherwise without any profile.
  if (options.Internal_Negative != 0) {
    mode = defaultProfile ? InputColourMode::InputProfile : InputColourMode::None;
  }
  const bool chain =
      context.sixteenBitProcessing && ChainActivates(working, colourRun, preview, mode);
  // A second copy, because the raised depth is meant for the reader alone; BuildChainTables below
  // still gets working with the depth of the output.
  FrameSettings reading = working;
  if (chain) {
    reading.bitsPerSample = 16;  // the chain works on 16-bit source samples
  }

  // A colour run reads all planes even if the filter names one; ReduceToGrey picks that plane
  // later.
  const LineReadingSettings settings = LineReadingSettingsFor(
      reading, source.crop, preview, context.prescan, options.General_Interpolation != 0,
      colourRun ? ColourFilter::White : greyPlane_);
  if (const Status read = reading_.Prepare(settings, source.reader, workers_.get()); !read) {
    return Refuse(read);
  }
  // Set as soon as the reader is ready, so that a Refuse further down also gives it the closing
  // call in Release.
  prepared_ = true;
  readFormat_ = reading_.Format();
  const double gamma48 = options.General_Gamma_48Bit > 0.0 ? options.General_Gamma_48Bit : 2.2;
  if (!SetReaderToneLuts(source.reader, reading, context.sixteenBitProcessing, source.planes,
                         reading_.GreyChannel(), gamma48, context.tone)) {
    return Refuse(run_status::kToneTablesFailed);
  }
  if (chain) {
    // The prescan applies colour management when it renders; the run works without it.
    const double sourceGamma = context.tone.matchedCameraRaw
                                   ? 1.0
                                   : (context.sourceGamma > 0.0 ? context.sourceGamma : gamma48);
    // A prescan works without colour management (the preview applies it when it renders),
    // and raw 16-bit output keeps the source's data unless the transform is forced on.
    const bool transformMode =
        mode == InputColourMode::InputProfile || mode == InputColourMode::EmbeddedProfile;
    const bool rawSixteen = frame.bitsPerSample == 16 && frame.highDynamicRange != 0;
    // A preview is managed only for an internal negative, and 16-bit output with the high dynamic
    // range switch only through the default negative profile. An ordinary preview of a positive
    // with an input profile thus ends up unmanaged.
    const bool managed = transformMode && colourRun && context.inputTransform &&
                         !(preview && options.Internal_Negative == 0) &&
                         (!rawSixteen || defaultProfile);
    ToneContext tone = context.tone;
    tone.inputTransformNotice = managed;
    if (!BuildChainTables(&tables_, working, runPlanes_, frame.bitsPerSample == 16, sourceGamma,
                          tone, managed)) {
      return Refuse(run_status::kOutOfMemory);
    }
    // 16-bit colour of a preview run, or raw output, is delivered without gradation.
    tables_.gradationApplies =
        !(runPlanes_ == 3 && frame.bitsPerSample == 16 && (preview || rawSixteen));
    if (managed) {
      inputTransform_ = context.inputTransform;
    }
  }
  // The chain makes its own output lines, so the exchange of planes is left to 8-bit colour that
  // goes straight from the reader to the output.
  eightBitSwap_ = !chain && readFormat_ == SampleFormat::Rgb8;
  if (!chain) {
    inputTransform_ = nullptr;
  }
  exposureIndex_ = context.multiExposureIndex;
  chainParameters_ = context.chainParameters;
  rawColour_ = chain && context.tone.matchedCameraRaw && !context.prescan && runPlanes_ == 3
                   ? context.rawColour
                   : nullptr;
  // The preview filters its own image; a camera raw frame's output takes the pass here, on
  // its 16-bit colour lines before the gradation.
  noise_ = NoiseReductionSettings{};
  // The strengths belong to the frame, while the exposure factor and working profile come from the
  // context.
  noise_.colourStrength = frame.rawFilterFirstStage;
  noise_.luminanceStrength = frame.rawFilterSecondStage;
  noise_.exposureFactor = context.noiseReduction.exposureFactor;
  noise_.workingProfile = context.noiseReduction.workingProfile;
  // With both strengths at 0 the pass is off, and ProcessBand reads lines directly without holding
  // any back.
  noiseReduction_ = context.noiseReduction.cameraRaw && chain && !preview && !context.prescan &&
                    readFormat_ == SampleFormat::Rgb16 &&
                    (noise_.colourStrength > 0 || noise_.luminanceStrength > 0);
  return Status::Ok();
}

Result<RunBand> ProcessingRun::ReadFilteredBand(std::span<std::uint8_t> read,
                                                std::int32_t firstLine, std::int32_t lineCount) {
  constexpr std::int32_t kMargin = kNoiseReductionMargin;
  const auto lineSamples = static_cast<std::size_t>(outputWidth_) * 3;
  // Lines behind the held ones are gone: the bands must come in order.
  if (firstLine < heldFirst_) return run_status::kBadFrame;
  const auto dropBefore = [&](std::int32_t line) {
    // The clamp keeps the erase inside the window; on the first band the line is negative and
    // nothing is dropped.
    const std::int32_t keep = std::clamp(line, heldFirst_, heldEnd_);
    heldLines_.erase(
        heldLines_.begin(),
        heldLines_.begin() +
            static_cast<std::ptrdiff_t>(static_cast<std::size_t>(keep - heldFirst_) * lineSamples));
    heldFirst_ = keep;
  };
  dropBefore(firstLine - kMargin);
  const std::int32_t wanted = std::min(firstLine + lineCount + kMargin, outputLines_);
  // The reader may deliver fewer lines than asked for, so it is called until the margin below the
  // band is filled or the source is complete.
  while (!readingComplete_ && heldEnd_ < wanted) {
    const std::int32_t count = wanted - heldEnd_;
    const auto held = static_cast<std::size_t>(heldEnd_ - heldFirst_) * lineSamples;
    try {
      heldLines_.resize(held + static_cast<std::size_t>(count) * lineSamples);
    } catch (const std::bad_alloc&) {
      return run_status::kOutOfMemory;
    }
    const std::span<std::uint16_t> fresh(heldLines_.data() + held,
                                         static_cast<std::size_t>(count) * lineSamples);
    std::int32_t got = 0;
    const LineReadingState state = reading_.ReadResampledLines(
        false, {reinterpret_cast<std::uint8_t*>(fresh.data()), fresh.size_bytes()}, heldEnd_, count,
        &got);
    if (state == LineReadingState::Failed || got < 0 || got > count) {
      return run_status::kReadFailed;
    }
    readingComplete_ = state == LineReadingState::Complete;
    // No lines and no end of the source would keep this loop turning forever, so it counts as a
    // failed read.
    if (got == 0 && !readingComplete_) return run_status::kReadFailed;
    const std::span<std::uint16_t> lines = fresh.first(static_cast<std::size_t>(got) * lineSamples);
    // Exposure and raw colours are applied once, as lines enter the window. Lines that serve two
    // bands are therefore not converted twice, and CorrectLines skips the raw colours when this
    // pass is on.
    if (exposureIndex_ != 0 && chainParameters_ != nullptr) {
      ScaleExposureLines(*chainParameters_, exposureIndex_, lines);
    }
    if (rawColour_ != nullptr &&
        !ForEachRowRange(workers_.get(), got, 16, [&](std::int32_t first, std::int32_t n) {
          const std::span<std::uint16_t> part =
              lines.subspan(static_cast<std::size_t>(first) * lineSamples,
                            static_cast<std::size_t>(n) * lineSamples);
          return ApplyRawColourLines16(*rawColour_, part, part, n, outputWidth_);
        })) {
      return run_status::kOutOfMemory;
    }
    heldEnd_ += got;
    // The buffer was sized for the lines asked for; it is cut back to those delivered, so that the
    // next read continues without a gap.
    heldLines_.resize(static_cast<std::size_t>(heldEnd_ - heldFirst_) * lineSamples);
  }
  // A band that starts beyond heldEnd_ had its skipped lines read in the loop, and they can be
  // dropped only now.
  dropBefore(firstLine - kMargin);
  const std::int32_t produced = std::clamp(heldEnd_ - firstLine, std::int32_t{0}, lineCount);
  // Each range of the band's lines is filtered with the real lines around it, so the ranges
  // (and the bands) give the pixels of one piece.
  const auto filter = [&](std::int32_t first, std::int32_t count) {
    const std::int32_t line = firstLine + first;
    NoiseReductionRows rows;
    rows.topMargin = std::min(kMargin, line - heldFirst_);
    rows.bandRows = count;
    rows.totalRows = rows.topMargin + count + std::min(kMargin, heldEnd_ - (line + count));
    // The source points at the first line to filter, with the top margin lying before it. The
    // result goes to a separate buffer, because neighbouring ranges still need these lines
    // unfiltered.
    rows.source = heldLines_.data() + static_cast<std::size_t>(line - heldFirst_) * lineSamples;
    rows.destination = Samples<std::uint16_t>(read) + static_cast<std::size_t>(first) * lineSamples;
    rows.width = rows.columns = outputWidth_;
    rows.layout = {static_cast<std::int32_t>(lineSamples), 1, outputWidth_};
    rows.planes = 3;
    return ApplyNoiseReduction(rows, noise_, nullptr, nullptr);
  };
  if (!ForEachRowRange(workers_.get(), produced, 16, filter)) {
    return run_status::kOutOfMemory;
  }
  // Reading runs ahead by the margin, so a complete source is not yet a finished run; the band
  // must also have reached the last held line.
  return RunBand{produced, readingComplete_ && firstLine + produced >= heldEnd_};
}

Result<RunBand> ProcessingRun::ProcessBand(std::span<std::uint8_t> buffer, std::int32_t firstLine,
                                           std::int32_t lineCount) {
  // A Status tests true when it is Ok, so a run that ended normally or was never prepared answers
  // kBadFrame, and a failed one repeats its own reason.
  if (!prepared_) {
    // A run that failed keeps its reason; one never prepared has nothing to deliver.
    return failure_ ? run_status::kBadFrame : failure_;
  }
  if (lineCount < 1 || firstLine < 0) {
    return Refuse(run_status::kBadFrame);
  }
  const std::size_t outputBytes = static_cast<std::uint64_t>(lineCount) * OutputLineBytes();
  if (buffer.size() < outputBytes) {
    return Refuse(run_status::kBufferTooSmall);
  }
  const std::int32_t width = outputWidth_;
  const bool chain = tables_.active;
  // Where the resampler writes: straight into the caller's buffer unless a step follows
  // that changes the depth or the plane count.
  const std::size_t readLineBytes = vq::OutputLineBytes(readFormat_, width);
  std::span<std::uint8_t> read = buffer;
  if (chain || forcedGrey_) {
    if (!Reserve(&readLines_, static_cast<std::uint64_t>(lineCount) * readLineBytes)) {
      return Refuse(run_status::kOutOfMemory);
    }
    // Taken after Reserve, since growing the vector can move its storage.
    read = readLines_;
  }
  std::int32_t produced = 0;
  bool finished = false;
  if (noiseReduction_) {
    const Result<RunBand> filtered = ReadFilteredBand(read, firstLine, lineCount);
    if (!filtered) return Refuse(filtered.GetStatus());
    produced = filtered->lines;
    finished = filtered->finished;
  } else {
    const LineReadingState state =
        reading_.ReadResampledLines(false, read, firstLine, lineCount, &produced);
    if (state == LineReadingState::Failed) {
      return Refuse(run_status::kReadFailed);
    }
    finished = state == LineReadingState::Complete;
    // Only 16-bit lines are scaled here; the noise pass has scaled its lines already while filling
    // the window.
    const bool wideRead = readFormat_ == SampleFormat::Rgb16 || readFormat_ == SampleFormat::Grey16;
    const auto readSamples = static_cast<std::size_t>(produced) * static_cast<std::size_t>(width) *
                             static_cast<std::size_t>(PlanesOf(readFormat_));
    // The exposure's clip mask counts the band's samples as one run: it is made in one pass.
    if (exposureIndex_ != 0 && chainParameters_ != nullptr && wideRead) {
      ScaleExposureLines(*chainParameters_, exposureIndex_,
                         {Samples<std::uint16_t>(read), readSamples});
    }
  }

  // The corrected colour lines go to the caller, or aside when they are reduced to grey.
  std::span<std::uint8_t> corrected = buffer;
  const std::size_t colourLineBytes =
      static_cast<std::size_t>(width) * 3u * (outputBits_ == 16 ? 2u : 1u);
  if (forcedGrey_) {
    if (chain) {
      if (!Reserve(&colourLines_, static_cast<std::uint64_t>(lineCount) * colourLineBytes)) {
        return Refuse(run_status::kOutOfMemory);
      }
      corrected = colourLines_;
    } else {
      corrected = read;  // already at the output depth
    }
  }
  // The lines produced are corrected, not the lines asked for; the last band may be shorter, and
  // with 0 lines CorrectBand returns at once.
  if (const Status why = CorrectBand(read, corrected, buffer, produced); !why) {
    return Refuse(why);
  }
  // The result lies in the caller's buffer, so the run's own buffers can go; a further call then
  // gets kBadFrame.
  if (finished) {
    Release();
  }
  return RunBand{produced, finished};
}

Result<RunBand> ProcessingRun::ReadRows(std::span<std::uint8_t> rows, std::int32_t firstRow,
                                        std::int32_t rowCount, std::int64_t rowBytes) {
  const auto lineBytes = static_cast<std::int64_t>(OutputLineBytes());
  // The last row needs no padding: 10 rows at a distance of 4000 bytes with 3000 bytes of pixels
  // need 9 * 4000 + 3000 = 39,000 bytes.
  if (rowCount < 1 || rowBytes < lineBytes ||
      static_cast<std::int64_t>(rows.size()) < (rowCount - 1) * rowBytes + lineBytes) {
    return Refuse(run_status::kBufferTooSmall);
  }
  if (rowBytes == lineBytes) {
    return ProcessBand(rows, firstRow, rowCount);
  }
  // Rows with room for further planes: the band is made packed, then spread out.
  // Its buffer is kept for the next band while the run goes on.
  std::vector<std::uint8_t> packed = std::move(packedRows_);
  if (!Reserve(&packed, static_cast<std::size_t>(rowCount * lineBytes))) {
    return Refuse(run_status::kOutOfMemory);
  }
  // The band is made in a local vector because ProcessBand may call Release, which empties
  // packedRows_ while these lines still have to be copied.
  Result<RunBand> band = ProcessBand(packed, firstRow, rowCount);
  if (!band) return band;
  for (std::int32_t r = band->lines - 1; r >= 0; --r) {
    // Just the pixel bytes of each row are written; what the caller has in the padding stays.
    std::memcpy(rows.data() + r * rowBytes, packed.data() + r * lineBytes,
                static_cast<std::size_t>(lineBytes));
  }
  if (!band->finished) packedRows_ = std::move(packed);
  return band;
}

// Keeps a pointer to options, which must outlive the context. The input transform, the raw
// colours, the chain parameters and the exposure index are not set here, so a caller that wants
// them adds them before Prepare.
ProcessingRunContext ContextForSource(const SourceImageState& source, const OptionsRecord& options,
                                      bool transparency, bool prescan) {
  ProcessingRunContext c;
  c.options = &options;
  c.prescan = prescan;
  c.sixteenBitProcessing = source.DeviceInfo().sixteenBitProcessing;
  double gamma = 0.0;
  // 0 stands for no recorded gamma; Prepare and PrepareDisplayForPrescan then fall back on the
  // 48-bit gamma of the options.
  c.sourceGamma = source.GetSourceGamma(&gamma) ? gamma : 0.0;
  WorkingGammaOptions gammas{options.General_Gamma_R, options.General_Gamma_T,
                             options.General_Gamma_DC};
  const double working = SelectWorkingGamma(gammas, transparency, source.IsCameraRaw());
  c.tone.workingGamma = working > 0.0 ? working : 2.2;
  c.tone.internalNegative = options.Internal_Negative != 0;
  c.tone.negativeNikon = options.Internal_Negative_Nikon != 0;
  c.tone.inputMode = InputModeOf(options);
  c.tone.previewRun = prescan;
  c.tone.matchedCameraRaw = source.IsCameraRaw() && source.RawProfileMatched();
  c.tone.sixteenBitPreview = source.DeviceInfo().sixteenBitPreview;
  // Derived from the device and not from the field above, so it keeps its value when
  // PrepareDisplayForPrescan switches sixteenBitPreview on.
  c.tone.deviceNegativeLevels = !source.DeviceInfo().sixteenBitPreview;
  for (int k = 0; k < kToneChannels; ++k) {
    // The pairs lie flat, one after the other: channel 1 takes entries 2 and 3.
    c.tone.negativeLevels[k][0] = options.LevelPairs[2 * k];
    c.tone.negativeLevels[k][1] = options.LevelPairs[2 * k + 1];
  }
  c.tone.services = CurrentChainServices().tone;
  c.grey = ChainGreySettings();
  c.greyServices = ChainGreyServices();
  c.noiseReduction.cameraRaw = source.IsCameraRaw();
  c.noiseReduction.exposureFactor = GetExposureFactor();
  // The reference keeps the array type, so sizeof gives the size of the field; strnlen then stops
  // there even if the text fills it without a terminator.
  const auto& profile = options.CMS_Profile_Internal;
  c.noiseReduction.workingProfile.assign(profile, strnlen(profile, sizeof profile));
  return c;
}

std::optional<SourceCrop> FrameCropOnSource(const SourceImageState& source,
                                            const FrameSettings& frame) {
  // Without a source there is neither an extent nor a pixel size to convert the frame's area with,
  // so the caller gets no crop.
  if (!source.HasSource()) {
    return std::nullopt;
  }
  const RectD area{frame.areaLeft, frame.areaTop, frame.areaWidth, frame.areaHeight};
  return ComputeSourceCrop(area, source.ScanExtent(),
                           static_cast<std::int32_t>(source.Info().width),
                           static_cast<std::int32_t>(source.Info().height));
}

}  // namespace vq
