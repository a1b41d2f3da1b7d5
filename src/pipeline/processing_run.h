#pragma once
// One processing run: the frame's area of the source read through the line resampler and,
// for sources deeper than 8 bits, through the frame's gradation tables, handed out band by
// band. Every producer of corrected pixels (prescan, delivery to the host, file writers)
// prepares a run once and then asks for bands with increasing first lines until the run
// reports the image finished. A run that cannot complete its image says so: it never ends
// early as finished. Lines are planar; 8-bit colour comes out as G, R, B, 16-bit as R, G, B.
// A run owns its reading, tables and buffers: any number of runs may be prepared side by side.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/row_ranges.h"
#include "core/status.h"
#include "filters/noise_reduction.h"
#include "pipeline/chain_parameters.h"
#include "pipeline/chain_tables.h"
#include "ui/frame_settings.h"
#include "pipeline/sample_correction.h"
#include "pipeline/source_line_reading.h"
#include "tone/tone_context.h"
#include "prefs/options_record.h"

namespace vq {

// Lines the callers ask for in one band; a band takes at most 1,000,000 bytes.
inline constexpr std::int32_t kBandLinesGrey = 300;
inline constexpr std::int32_t kBandLinesColour = 100;

// The noise-reduction pass of camera raw pictures, by the frame's colour-noise and
// luminance strengths: what the run reads of the development and the working space.
struct RunNoiseReduction {
  bool cameraRaw = false;  // the pass applies to the source's pictures
  double exposureFactor = 1.0;
  std::string workingProfile;
};

// What the run reads besides the frame's record: the options and the state of the source.
struct ProcessingRunContext {
  const OptionsRecord* options = nullptr;  // required
  ToneContext tone;                        // working gamma, negative and input mode
  GreyConversionSettings grey;             // how colour lines become grey
  GreyMatrixServices* greyServices = nullptr;
  bool sixteenBitProcessing = false;  // the source has more than 8 bits per sample
  double sourceGamma = 0.0;           // recorded with the source; 0 when none
  bool prescan = false;               // a prescan is running (linear interpolation)
  // Multiple exposures: the index of the exposure being read (0: none) and its parameters.
  int multiExposureIndex = 0;
  const ChainParameters* chainParameters = nullptr;
  // The camera colour step of a matched camera raw file (tone.matchedCameraRaw), or none.
  const RawColourStep* rawColour = nullptr;
  // The input colour transform of the current image (modes 2 and 4): planar 16-bit R, G, B
  // lines in working encoding, transformed in place; false when it failed. None: the run
  // goes on without colour management. After the first band it is called from several
  // threads at once, each on lines of its own.
  std::function<bool(std::span<std::uint16_t> lines, std::int32_t lineCount, std::int32_t width)>
      inputTransform;
  // The input transform is the default profile of the frame's film into the working space:
  // negatives are then matched through it (the whole run, 16-bit output without processing
  // too), where otherwise they are read without input matching.
  bool defaultNegativeProfile = false;
  RunNoiseReduction noiseReduction;
};

// The reader must stay alive until the run is released (finished, failed or aborted).
struct ProcessingSource {
  SourceLineReader* reader = nullptr;
  SourceCrop crop;  // the frame's area on the source, in pixels
  int planes = 3;   // planes of the source: 1 or 3
};

// What a band of the run gave: the lines written and whether the image is complete with them.
struct RunBand {
  std::int32_t lines = 0;
  bool finished = false;
};

class ProcessingRun {
 public:
  ProcessingRun() = default;
  ~ProcessingRun();
  ProcessingRun(const ProcessingRun&) = delete;
  ProcessingRun& operator=(const ProcessingRun&) = delete;

  // Sets up the run for the frame; the record itself is not changed. Any earlier run of this
  // object is released first. The failures are those of run_status.h.
  [[nodiscard]] Status Prepare(const FrameSettings& frame, bool preview,
                               const ProcessingSource& source, const ProcessingRunContext& context);
  // Writes up to `lineCount` lines from `firstLine` into `buffer` (OutputLineBytes each). A
  // finished band completes the image; a failure means the image cannot be completed and
  // nothing more is delivered. Both release the run.
  [[nodiscard]] Result<RunBand> ProcessBand(std::span<std::uint8_t> buffer, std::int32_t firstLine,
                                            std::int32_t lineCount);
  // The same for a band gatherer whose rows lie `rowBytes` apart (at least OutputLineBytes).
  [[nodiscard]] Result<RunBand> ReadRows(std::span<std::uint8_t> rows, std::int32_t firstRow,
                                         std::int32_t rowCount, std::int64_t rowBytes);
  // Ends the run where it is: nothing more is read from its source.
  void Release();

  [[nodiscard]] bool Prepared() const { return prepared_; }
  // Why the last preparation or band failed (Ok when none did): for a caller that learns of
  // the failure only through the band road.
  [[nodiscard]] Status Failure() const { return failure_; }
  [[nodiscard]] bool ChainActive() const { return tables_.active; }
  [[nodiscard]] bool ForcedGrey() const { return forcedGrey_; }
  // The output of the run as the caller's record describes it.
  [[nodiscard]] std::int32_t OutputWidth() const { return outputWidth_; }
  [[nodiscard]] std::int32_t OutputLines() const { return outputLines_; }
  [[nodiscard]] int OutputPlanes() const { return outputPlanes_; }
  [[nodiscard]] int OutputBits() const { return outputBits_; }
  [[nodiscard]] std::size_t OutputLineBytes() const;
  // The most lines one band should ask for: 300 grey or 100 colour lines within the limit.
  [[nodiscard]] std::int32_t BandLines() const;
  // Bytes the run holds: line buffers, resampler, tables and band work buffers.
  [[nodiscard]] std::size_t BufferBytes() const;
  // The threads that share the rows of a band, kept from the first preparation until the
  // run goes; null when none could be had. The band steps that follow the run use them too.
  [[nodiscard]] RowWorkers* Workers() const { return workers_.get(); }
  // The run's lines take per-sample work that its workers share (tables, colours, grey).
  [[nodiscard]] bool SharesRows() const {
    return tables_.active || rawColour_ != nullptr || forcedGrey_;
  }

 private:
  // Releases the run and gives `why`, the reason it cannot go on.
  [[nodiscard]] Status Refuse(Status why);
  // The steps after reading on lines first..first+count-1 of a band: `read` as the resampler
  // gave them, `corrected` the colour result, `buffer` the caller's. Any range of lines may
  // run beside any other.
  [[nodiscard]] Status CorrectLines(std::span<std::uint8_t> read, std::span<std::uint8_t> corrected,
                                    std::span<std::uint8_t> buffer, std::int32_t first,
                                    std::int32_t count) const;
  // The noise-reduction pass: reads the source up to `margin` lines past the band into the
  // held lines (with the steps that come before the filters), then filters the band's lines
  // into `read`. Gives the band's lines and whether the image is complete with them.
  [[nodiscard]] Result<RunBand> ReadFilteredBand(std::span<std::uint8_t> read,
                                                 std::int32_t firstLine, std::int32_t lineCount);
  // Runs CorrectLines over the band's lines, shared among the workers where that is safe.
  [[nodiscard]] Status CorrectBand(std::span<std::uint8_t> read, std::span<std::uint8_t> corrected,
                                   std::span<std::uint8_t> buffer, std::int32_t lines);

  bool prepared_ = false;
  bool bandMade_ = false;  // a band of this run has been corrected
  Status failure_;         // why the last preparation or band failed
  bool forcedGrey_ = false;
  bool eightBitSwap_ = false;  // 8-bit colour read without the chain: swap to G, R, B here
  ColourFilter greyPlane_ = ColourFilter::White;  // forced grey: the plane, or White to mix
  GreyConversionSettings grey_;
  GreyMatrixServices* greyServices_ = nullptr;
  int exposureIndex_ = 0;
  const ChainParameters* chainParameters_ = nullptr;
  const RawColourStep* rawColour_ = nullptr;
  std::function<bool(std::span<std::uint16_t>, std::int32_t, std::int32_t)> inputTransform_;
  std::int32_t outputWidth_ = 0;
  std::int32_t outputLines_ = 0;
  int outputPlanes_ = 1;
  int outputBits_ = 8;
  int runPlanes_ = 1;  // planes the run works in (3 for forced grey)
  SampleFormat readFormat_ = SampleFormat::Grey8;
  SourceLineReading reading_;
  ChainTables tables_;
  std::vector<std::uint8_t> readLines_;    // lines as the resampler gives them
  std::vector<std::uint8_t> colourLines_;  // forced grey: the corrected colour lines
  std::vector<std::uint8_t> packedRows_;   // a band for rows with room for further planes
  std::unique_ptr<RowWorkers> workers_;
  // The noise-reduction pass, when the frame asks for it: the settings, and the colour lines
  // heldFirst_..heldEnd_-1 read so far (camera colours applied) that the next bands need.
  bool noiseReduction_ = false;
  NoiseReductionSettings noise_;
  std::vector<std::uint16_t> heldLines_;
  std::int32_t heldFirst_ = 0;
  std::int32_t heldEnd_ = 0;
  bool readingComplete_ = false;
};

}  // namespace vq

namespace vq {

class SourceImageState;

// The run's context for the current source and the options: its depth, its recorded gamma,
// the working gamma of the original type and the colour and negative settings.
[[nodiscard]] ProcessingRunContext ContextForSource(const SourceImageState& source,
                                                    const OptionsRecord& options, bool transparency,
                                                    bool prescan);
// The frame's area on the current source in pixels; nullopt without a usable source.
[[nodiscard]] std::optional<SourceCrop> FrameCropOnSource(const SourceImageState& source,
                                                          const FrameSettings& frame);

}  // namespace vq
