#pragma once
// Multi-exposure scanning: the frame read several times (passes), each pass kept line by
// line in a headerless, pre-sized temporary file, and the same lines of all passes merged
// into one when the picture is delivered. Exposure merging takes each sample from the most
// exposed pass that is not near saturation, blending between passes; multi-sampling
// averages the passes.
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/file_handle.h"
#include "core/status.h"

namespace vq {

inline constexpr int kMostMultiscanPasses = 4;
inline constexpr char kMultiscanPassName[] = "QZ_Multi_Temp_%d.tif";
// Messages of a run that could not make its pass files.
inline constexpr MessageId kMultiscanCreateFailed = 143;  // a pass file cannot be created
inline constexpr MessageId kMultiscanDiskFull = 152;      // no room for a pre-sized pass file

// The lines of every pass: planar or interleaved, as the source gives them, 8- or 16-bit.
struct MultiscanFormat {
  std::int32_t width = 0;
  std::int32_t lines = 0;
  int channels = 3;
  int bits = 8;  // 8 or 16
  bool exposureMerge = false;
  int passCount = 0;  // 0 to 4
  [[nodiscard]] std::int64_t LineBytes() const;
  // 10 lines of colour, 30 of grey.
  [[nodiscard]] std::int32_t BandLines() const;
};

// Where the passes come from: the frame read through the processing chain, once per pass.
class MultiscanPassSource {
 public:
  virtual ~MultiscanPassSource() = default;
  // Starts pass `pass` (0 first); in an exposure merge the chain divides by pass + 1.
  [[nodiscard]] virtual Status BeginPass(int pass) = 0;
  // Up to `count` lines from `first` into `lines` (LineBytes each); the lines written.
  [[nodiscard]] virtual Result<std::int32_t> ReadLines(std::span<std::uint8_t> lines,
                                                       std::int32_t first, std::int32_t count) = 0;
  // The chain's marks of the last lines read, one byte a sample (255: clipped before the
  // division); empty when it marks none.
  [[nodiscard]] virtual std::span<const std::uint8_t> ClipMarks() const = 0;
  virtual void EndPass() = 0;
  // The user asked to stop.
  [[nodiscard]] virtual bool Cancelled() = 0;
};

// The blend thresholds of exposure merging for passes 1 to 3 (index 0 unused).
struct ExposureThresholds {
  std::array<std::int32_t, kMostMultiscanPasses> top{};
  std::array<std::int32_t, kMostMultiscanPasses> low{};
  std::array<double, kMostMultiscanPasses> factor{};
};
[[nodiscard]] const ExposureThresholds& MergeThresholds();

// One merged sample of `passCount` passes (s[0] the least exposed).
[[nodiscard]] std::uint16_t MergeExposures(std::span<const std::uint16_t> s);

// One run: its pass files from Execute until End (or the object's end).
class MultiscanRun {
 public:
  explicit MultiscanRun(std::filesystem::path folder) : folder_(std::move(folder)) {}
  ~MultiscanRun() { End(); }
  MultiscanRun(const MultiscanRun&) = delete;
  MultiscanRun& operator=(const MultiscanRun&) = delete;

  // Reads every pass into its file. Cancelled when the source was stopped; a failure
  // leaves no pass file. Without passes nothing is made and the run is ready.
  [[nodiscard]] Status Execute(const MultiscanFormat& format, MultiscanPassSource& source);
  // Lines [first, first + count) merged into `out` (LineBytes each), cut at the frame's end;
  // `finished` once they reach it.
  [[nodiscard]] Status CombineScanLines(std::span<std::uint8_t> out, std::int32_t first,
                                        std::int32_t count, std::int32_t* delivered,
                                        bool* finished);
  // Closes and deletes every pass file.
  void End();

  [[nodiscard]] std::filesystem::path PassPath(int pass) const;
  [[nodiscard]] const MultiscanFormat& Format() const { return format_; }

 private:
  struct Pass {
    std::filesystem::path path;
    UniqueFileHandle file;
    std::vector<std::uint8_t> buffer;
    std::size_t pending = 0;
  };
  Status CreatePasses(std::size_t bufferSize);
  Status ReadPass(Pass& pass, MultiscanPassSource& source, int index);
  bool Flush(Pass& pass, std::uint64_t* offset);

  std::filesystem::path folder_;
  MultiscanFormat format_;
  std::vector<Pass> passes_;
};

}  // namespace vq
