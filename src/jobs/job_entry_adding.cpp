/*
 * Builds job entries from a picture file or from a frame of the main window, and lists the files
 * of a folder that can become entries. Both builders first settle the frame settings, then store
 * the picture's path, then let TakeOptions add the processing flags and the state captured through
 * the entry host. What must differ from that captured state is set after TakeOptions, so the order
 * of these steps matters. Nothing is added to a job here; the caller receives the finished entry
 * and owns it.
 */
#include "jobs/job_entry_adding.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "formats/image_file_types.h"
#include "formats/image_reader_factory.h"
#include "jobs/job_entry_host.h"

namespace vq {
namespace {

// One byte less than the field, so that a name cut to fit still ends in a zero.
constexpr std::size_t kFrameNameCharacters = sizeof(FrameSettings::name) - 1;

// Clearing the whole field first leaves no rest of a longer earlier name behind the new one. An
// empty name also resets the flag that says the frame has a name.
void TakeName(FrameSettings& settings, const std::string& name) {
  std::memset(settings.name, 0, sizeof settings.name);
  std::memcpy(settings.name, name.data(), std::min(name.size(), kFrameNameCharacters));
  settings.hasName = name.empty() ? 0 : 1;
}

// The area is held three times, in the single fields, the unrotated rectangle and the copy. They
// are set together, with the angle at zero, so that they agree.
void TakeArea(FrameSettings& settings, double width, double height) {
  settings.areaLeft = settings.areaTop = 0.0;
  settings.areaWidth = width;
  settings.areaHeight = height;
  const double area[4] = {0.0, 0.0, width, height};
  std::memcpy(settings.unrotatedRect, area, sizeof area);
  std::memcpy(settings.areaCopy, area, sizeof area);
  settings.rotationAngle = 0.0f;
}

// The processing the options ask for, and the colour choices in force now.
void TakeOptions(JobItem& entry, const BatchOptions& options) {
  entry.automatic = options.adjust ? 1 : 0;
  entry.automaticFrame = options.findFrames ? 1 : 0;
  entry.negative = options.negative ? 1 : 0;
  const JobEntryHost& host = JobEntryHostOf();
  if (host.currentState) {
    const JobCurrentState current = host.currentState();
    if (current.options != nullptr) entry.CaptureState(current);
  }
  // Set after the capture so that the batch option decides, whatever CaptureState left here.
  entry.negative = options.negative ? 1 : 0;
}

}  // namespace

FrameSettings ImageFileEntrySettings(const BatchOptions& options, const ImageInfo& info,
                                     const std::string& fileName) {
  FrameSettings settings = options.settings;
  settings.imageType = static_cast<ImageType>(options.imageType);
  TakeName(settings, fileName);
  // Each axis falls back on its own when the file gives no resolution, which also keeps the
  // divisions below from dividing by zero.
  const double xResolution = info.xResolution > 0 ? info.xResolution : kDefaultResolution;
  const double yResolution = info.yResolution > 0 ? info.yResolution : kDefaultResolution;
  // Pixels divided by resolution: 3000 pixels at 300 give a width of 10.
  TakeArea(settings, info.width / xResolution, info.height / yResolution);
  // The scale is a percentage, so dividing by it keeps the file's pixels: 300 at a scale of 200
  // gives an output resolution of 150. Only the horizontal values count.
  if (options.keepResolution && settings.scaleX > 0) {
    settings.outputResolution =
        static_cast<std::int16_t>(std::lround(xResolution * 100.0 / settings.scaleX));
  }
  // The depth is only ever lowered: 16 chosen bits become 8 for an 8-bit file, while 8 chosen bits
  // stay 8 for a 16-bit one. An unknown depth of 0 changes nothing.
  if (info.bitsPerSample > 0 && info.bitsPerSample < settings.bitsPerSample) {
    settings.bitsPerSample = static_cast<std::uint8_t>(info.bitsPerSample);
  }
  if (info.planes == 1 && settings.colorMode == FrameColorMode::Color) {
    settings.colorMode = FrameColorMode::Grey;
  }
  return settings;
}

// Reads only the picture's information to size the entry. A file that cannot be opened, or one
// with a zero side, gives null, which the caller must check.
std::unique_ptr<JobItem> MakeImageFileEntry(const BatchOptions& options, const std::string& path) {
  Result<std::unique_ptr<ImageReader>> reader = OpenImageFile(std::filesystem::path(path));
  if (!reader) return nullptr;
  ImageInfo info;
  if (!(*reader)->ReadInfo(info) || info.width == 0 || info.height == 0) return nullptr;
  auto entry = std::make_unique<BrowserImageJobItem>();
  entry->settings =
      ImageFileEntrySettings(options, info, std::filesystem::path(path).filename().string());
  entry->imagePath = path;
  TakeOptions(*entry, options);
  // Has to follow TakeOptions, whose capture would otherwise decide the orientation.
  entry->previewOrientation = PreviewOrientation{};  // the file's own, not the main window's
  return entry;
}

std::unique_ptr<JobItem> MakeFrameEntry(const BatchOptions& options, const FrameSettings& frame,
                                        const std::string& source) {
  auto entry = std::make_unique<ImageFileJobItem>();
  FrameSettings settings = frame;
  // With the batch settings chosen, the frame still supplies what identifies it: its area in all
  // three forms, its angle and its name. The rest comes from the options.
  if (!options.useCurrent) {
    settings = options.settings;
    settings.areaLeft = frame.areaLeft;
    settings.areaTop = frame.areaTop;
    settings.areaWidth = frame.areaWidth;
    settings.areaHeight = frame.areaHeight;
    std::memcpy(settings.unrotatedRect, frame.unrotatedRect, sizeof settings.unrotatedRect);
    std::memcpy(settings.areaCopy, frame.areaCopy, sizeof settings.areaCopy);
    settings.rotationAngle = frame.rotationAngle;
    settings.hasName = frame.hasName;
    std::memcpy(settings.name, frame.name, sizeof settings.name);
  }
  settings.imageType = static_cast<ImageType>(options.imageType);
  entry->settings = settings;
  entry->imagePath = source;
  TakeOptions(*entry, options);
  const JobEntryHost& host = JobEntryHostOf();
  // The development belongs to the image file kinds, so it is taken here and not in TakeOptions.
  // Without a host or a stored development the entry keeps the defaults.
  if (host.currentState) {
    const JobCurrentState current = host.currentState();
    if (current.develop) entry->develop = *current.develop;
  }
  return entry;
}

std::vector<std::string> ImageFilesInFolder(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code error;
  // The error code versions do not throw: a folder that cannot be opened gives an empty list, and
  // a failure on the way ends it with the files found so far.
  for (auto it = std::filesystem::directory_iterator(folder, error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (it->is_regular_file(error) && IsSupportedImageFile(it->path().filename().string())) {
      files.push_back(it->path().string());
    }
  }
  // Directory order is unspecified. The sort compares characters, so "10.tif" comes before
  // "2.tif".
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace vq
