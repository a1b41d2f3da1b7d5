#pragma once
// A job entry: a self-contained snapshot of everything that produces one output picture
// later without the user (the frame's settings, the colour choices that were in force, the
// preview orientation, where the picture comes from, the names of its preview cache copies
// and a small thumbnail), and its stored record. Five kinds, by where the picture comes
// from at run time.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/status.h"
#include "formats/output_format.h"
#include "pipeline/orientation.h"
#include "pipeline/output_size.h"
#include "raw/raw_develop_settings.h"
#include "ui/frame_settings.h"

namespace vq {

struct OptionsRecord;

enum class JobEntryKind : std::int32_t {
  CurrentFrame = 1,  // the source that is current when the entry runs
  ImageFile = 2,     // the entry's image file
  BrowserImage = 3,  // an image file handed over by the light table
  Source = 4,        // a stored source selector
  PlainSource = 5,   // as Source, without cache copies
};

enum class JobRunState : std::int32_t { Waiting = 0, Running = 1, Done = 2, Failed = 3 };

// What reading an entry record decided.
enum class ReadEntryResult : std::int32_t {
  Ok = 0,
  Changed = 1,  // read, and the job has changed (a missing file was found elsewhere)
  Drop = 2,     // the user chose to delete the entry
  Fail = 3,     // the record is damaged or the user cancelled the reading
};

// The current job file version; versions 1 to 7 are read.
inline constexpr std::int32_t kJobFileVersion = 7;
inline constexpr std::int32_t kOldestJobFileVersion = 1;

// Stored sizes of an entry record.
inline constexpr std::size_t kEntrySettingsBlockBytes = 7432;
inline constexpr std::size_t kEntryOldSettingsBlockBytes = 6742;  // versions 1 and 2
inline constexpr std::size_t kEntryKindBlockBytes = 1024;
inline constexpr std::int32_t kThumbnailSide = 50;  // a thumbnail fits into 50 x 50 pixels
// Characters of the names of the preview and zoom cache copies.
inline constexpr std::size_t kPreviewCopyCapacity = 32;
inline constexpr std::size_t kZoomCopyCapacity = 34;

// The colour-management choices an entry carries.
struct JobColourState {
  std::int16_t inputToInternalMode = 0;
  std::string scannerProfile;   // of the entry's material
  std::string calibrationName;  // the IT8 calibration file
};

// The thumbnail as stored: 32-bit pixels (blue, green, red, a fourth byte), rows from the
// top; empty without one.
struct JobThumbnail {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> pixels;  // width x 4 x height bytes
  [[nodiscard]] bool Empty() const { return width == 0 || height == 0; }
};

// How an image file that is no longer there is found again, while a job file is read.
enum class MissingFileAnswer { Cancel, DeleteAll, Delete, ChangeAll, Change };
// Asks the user about the missing `path`; Change and ChangeAll give the new path.
using AskForMissingFile =
    std::function<MissingFileAnswer(const std::string& path, std::string& chosen)>;

class MissingFileResolver {
 public:
  explicit MissingFileResolver(AskForMissingFile ask) : ask_(std::move(ask)) {}
  // Ok when the file is there; Changed with `path` replaced; Drop or Fail as answered.
  [[nodiscard]] ReadEntryResult Resolve(std::string& path);
  // Forgets the folder substitutions and "Delete All".
  void Clear();
  // The user cancelled the reading.
  [[nodiscard]] bool Cancelled() const { return cancelled_; }

 private:
  struct Substitution {
    std::string oldFolder;  // with its trailing separator
    std::string newFolder;
  };
  AskForMissingFile ask_;
  std::vector<Substitution> substitutions_;
  bool deleteAll_ = false;
  bool cancelled_ = false;
};

// What reading an entry takes from the running application.
struct EntryReadContext {
  JobColourState currentColour;  // for files older than the colour fields
  RawDevelopSettings defaultDevelop = DefaultRawDevelopSettings();
  MissingFileResolver* resolver = nullptr;  // null: missing files are not looked for
};

// The application's state that an entry captures, compares with its own and takes over, as
// the shell holds it at the moment of the call.
struct JobCurrentState {
  FrameSettings* frame = nullptr;  // the current frame
  OptionsRecord* options = nullptr;
  PreviewOrientation* previewOrientation = nullptr;
  double* optionValue = nullptr;  // the option value the entry carries
  std::uint8_t tdemMode = 1;
  std::optional<RawDevelopSettings> develop;  // the raw engine's settings and flag
  std::optional<std::uint8_t> rawDevelopFlag;
  // The source device's two multiple-scan capabilities.
  bool firstMultiScan = false;
  bool secondMultiScan = false;
};

// The folders of an entry's preview caches.
struct EntryCacheFolders {
  std::string previews;   // the application's preview caches, with a trailing separator
  std::string job;        // the job's own folder, with a trailing separator
  std::string temporary;  // where caches are parked, with a trailing separator
};

// The groups of settings that can be copied from the current frame into entries.
inline constexpr int kSettingsGroupCount = 23;
// The internal-to-output mode that converts through the output tables.
inline constexpr std::int16_t kOutputModeLab = 4;

class JobItem {
 public:
  // An entry made for reading: zero settings, empty names, waiting.
  JobItem();
  virtual ~JobItem() = default;
  JobItem(const JobItem&) = default;
  JobItem& operator=(const JobItem&) = default;

  [[nodiscard]] virtual JobEntryKind Kind() const { return JobEntryKind::CurrentFrame; }
  // The image file kinds: whether the image path equals `path`, without regard to case.
  [[nodiscard]] virtual bool PathEquals(const std::string& path) const;

  // Fills the entry from a record (the bytes after its size field) of a job file of
  // `version`. After Drop or Fail the entry holds part of the record and is discarded.
  [[nodiscard]] ReadEntryResult ReadEntry(std::span<const std::uint8_t> record,
                                          std::int32_t version, const EntryReadContext& context);
  // The whole record: its size field, the kind, the settings, kind and thumbnail blocks.
  [[nodiscard]] std::vector<std::uint8_t> WriteEntry() const;
  // Whether every text fits its field of the record, so that the record says what the entry
  // holds (a path cut short would name another file).
  [[nodiscard]] virtual bool FitsRecord() const;

  [[nodiscard]] JobRunState GetRunState() const { return runState; }
  void SetRunState(JobRunState state) { runState = state; }
  [[nodiscard]] bool HasThumbnail() const { return !thumbnail.Empty(); }
  // The frame's name; empty when the frame has none.
  [[nodiscard]] std::string GetFrameName() const;
  // Each name is set only while it is empty.
  void SetCacheCopyNames(const std::string& preview, const std::string& zoom);

  // The input mode, the scanner profile of the entry's material and the calibration.
  void CaptureColourState(const JobCurrentState& current);
  // Everything the entry carries besides the frame and its own flags, as the add takes it.
  void CaptureState(const JobCurrentState& current);
  // Whether the current frame or state differs from the entry's.
  [[nodiscard]] virtual bool DiffersFromCurrent(const JobCurrentState& current) const;
  // The entry takes the current frame and state.
  virtual void UpdateFromCurrent(const JobCurrentState& current);
  // The entry takes one group of settings (0 to kSettingsGroupCount - 1) from the current
  // frame and state; other numbers change nothing. After group 13 the preview orientation
  // may differ from the thumbnail's.
  virtual void CopySettingsGroup(int group, const JobCurrentState& current);
  // Makes the entry's colour choices current in the options; says which of them changed, so
  // that the caller rebuilds only what depends on them.
  struct ColourChanges {
    bool profiles = false;
    bool calibration = false;
    bool outputTables = false;
  };
  ColourChanges ApplyColourState(OptionsRecord& options) const;
  // Re-derives the scale factor, the resolutions and the output size after settings groups
  // were copied, for the device the picture comes from (the image file kinds use their
  // file's own). False when the device offers no resolutions.
  [[nodiscard]] virtual bool RecomputeAfterCopy(const ScanDevice& device);
  // Whether the entry's picture can be written in the format; else the refusal.
  [[nodiscard]] Status CheckOutputFormat(OutputFormat format, bool pageSaverAvailable) const;

  // Produces the entry's output picture in the job's format, the application's frame,
  // options and source put back afterwards. True when the picture was not written (it
  // failed, was cancelled or the format is one jobs cannot write), false when it was.
  // `automaticTaken` tells that the automatic path ran (the main window refreshes).
  struct RunRequest {
    OutputFormat format = OutputFormat::Tiff;
    std::int32_t number = 1;  // of the entry within the run
    std::int32_t count = 1;
    bool* cancelled = nullptr;
    bool* automaticTaken = nullptr;
  };
  [[nodiscard]] virtual bool Run(const RunRequest& request);

  // Opening the entry for editing: its caches, material, orientation and (for the file
  // kinds) development and image file take the place of the application's, which
  // FinishRun gives back. False when the entry's picture cannot be had.
  [[nodiscard]] virtual bool PrepareRun(const std::array<std::string, 4>& cacheNames,
                                        const EntryCacheFolders& folders);
  virtual void FinishRun(const std::array<std::string, 4>& cacheNames,
                         const EntryCacheFolders& folders);
  // Makes the entry's frame the single current frame, with its options and colour choices.
  void MakeCurrent();
  // Kinds 4 and 5: whether the entry's source can be opened; the others have theirs.
  [[nodiscard]] virtual bool SelectOwnSource() { return true; }

  FrameSettings settings{};
  std::uint8_t transparency = 0;
  std::uint8_t multiPosition = 0;
  std::int16_t positionNumber = 0;
  std::uint8_t negative = 0;
  std::uint8_t rgbColourModel = 0;
  std::int16_t internalToOutputMode = 0;
  std::uint8_t automatic = 0;
  std::string internalProfile;
  std::string printerProfile;
  std::string cmykTable;
  JobColourState colour;
  std::string previewCacheCopy;  // names in the job's folder, plain file names
  std::string zoomCacheCopy;
  JobRunState runState = JobRunState::Waiting;
  PreviewOrientation previewOrientation;
  double optionValue = 0;
  std::uint8_t tdemMode = 1;
  std::uint8_t automaticFrame = 0;
  JobThumbnail thumbnail;
  // Where the application's preview caches are parked while the entry is open; empty for
  // a cache that was not there.
  std::array<std::string, 4> parkedCaches;

 protected:
  // The kind's own block, 1,024 bytes, zero-filled on entry.
  virtual void WriteKindBlock(std::span<std::uint8_t, kEntryKindBlockBytes> block) const;
  [[nodiscard]] virtual ReadEntryResult ReadKindBlock(std::span<const std::uint8_t> block,
                                                      const EntryReadContext& context);
};

// Kinds 2 and 3: the picture comes from the entry's image file.
class ImageFileJobItem : public JobItem {
 public:
  ImageFileJobItem() = default;
  [[nodiscard]] JobEntryKind Kind() const override { return JobEntryKind::ImageFile; }
  [[nodiscard]] bool PathEquals(const std::string& path) const override;
  [[nodiscard]] bool FitsRecord() const override;
  [[nodiscard]] bool DiffersFromCurrent(const JobCurrentState& current) const override;
  void UpdateFromCurrent(const JobCurrentState& current) override;
  void CopySettingsGroup(int group, const JobCurrentState& current) override;
  [[nodiscard]] bool RecomputeAfterCopy(const ScanDevice& device) override;
  [[nodiscard]] bool Run(const RunRequest& request) override;
  [[nodiscard]] bool PrepareRun(const std::array<std::string, 4>& cacheNames,
                                const EntryCacheFolders& folders) override;
  void FinishRun(const std::array<std::string, 4>& cacheNames,
                 const EntryCacheFolders& folders) override;

  std::string imagePath;
  RawDevelopSettings develop = DefaultRawDevelopSettings();
  std::uint8_t rawDevelopFlag = 1;

 protected:
  // The development and source the entry's opening replaced.
  std::optional<RawDevelopSettings> savedDevelop_;
  std::uint8_t savedDevelopFlag_ = 1;
  std::string savedSource_;

  void WriteKindBlock(std::span<std::uint8_t, kEntryKindBlockBytes> block) const override;
  [[nodiscard]] ReadEntryResult ReadKindBlock(std::span<const std::uint8_t> block,
                                              const EntryReadContext& context) override;
};

class BrowserImageJobItem : public ImageFileJobItem {
 public:
  [[nodiscard]] JobEntryKind Kind() const override { return JobEntryKind::BrowserImage; }
};

// Kinds 4 and 5: the source named by a selector.
class SourceJobItem : public JobItem {
 public:
  [[nodiscard]] JobEntryKind Kind() const override { return JobEntryKind::Source; }
  // The stored sources of scanning devices are not available here: the entry fails.
  [[nodiscard]] bool Run(const RunRequest& request) override;
  [[nodiscard]] bool SelectOwnSource() override { return false; }
  std::int32_t sourceSelector = 0;

 protected:
  void WriteKindBlock(std::span<std::uint8_t, kEntryKindBlockBytes> block) const override;
  [[nodiscard]] ReadEntryResult ReadKindBlock(std::span<const std::uint8_t> block,
                                              const EntryReadContext& context) override;
};

class PlainSourceJobItem : public SourceJobItem {
 public:
  [[nodiscard]] JobEntryKind Kind() const override { return JobEntryKind::PlainSource; }
  // The frame's settings, when the entry has no cache copies yet to make from them.
  [[nodiscard]] bool TakeFrameSettings(FrameSettings& out) const;
};

// An empty entry of the record's kind (its first int32); null for an unknown kind.
[[nodiscard]] std::unique_ptr<JobItem> MakeJobItemForRecord(std::span<const std::uint8_t> record);

// A name that may stand inside a folder: not empty, no "." or "..", no separators, drive
// letters, wildcards or control characters.
[[nodiscard]] bool IsPlainFileName(const std::string& name);

}  // namespace vq
