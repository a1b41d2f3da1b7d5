// The light table's thumbnail reader over a folder of photos, for timing against another
// thumbnailer: the first visit (every thumbnail made and stored in the folder's cache), the
// time until the visible items are shown, and the second visit (all from the cache).
//
//   lighttable_bench photo OUT.jpg [WIDTH HEIGHT]
//       a 6000 x 4000 photo-like picture with fine detail
//   lighttable_bench folder SOURCE.jpg FOLDER COUNT [link]
//       FOLDER gets COUNT copies of the photo (hard links with "link"), p0000.jpg ...
//   lighttable_bench first|second FOLDER [VISIBLE]
//   lighttable_bench step FOLDER STEPS PACE_MS
//       the full-screen view stepping through the folder on a 1600 x 1200 screen, the user
//       looking PACE_MS at each picture; prints milliseconds until the first picture, and
//       the median and the longest wait for the next one
//
// Prints: seconds until the VISIBLE (default 48) first items were shown (by their embedded
// previews or their thumbnails), until they had their thumbnails, until the run ended, and
// the number of images decoded.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "lighttable/folder_file_list.h"
#include "lighttable/thumbnail_reader.h"
#include "lighttable/thumbnail_scaling.h"
#include "lighttable/zoom_preview.h"

namespace vq {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Sensor-like grain, so that the picture compresses as a photo does.
double Grain(int x, int y, int channel) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^
                    static_cast<std::uint32_t>(y) * 19349663u ^
                    static_cast<std::uint32_t>(channel) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<double>(h % 41) - 20.0;
}

void Append32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The APP1 marker with a main directory of no entries and a next one that names the preview.
std::vector<std::uint8_t> ExifSegmentWithPreview(const std::vector<std::uint8_t>& preview) {
  constexpr std::uint32_t kPreviewOffset = 8 + 6 + 30;                // after both directories
  std::vector<std::uint8_t> tiff{'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0};  // no main entries
  Append32(tiff, 14);                                                 // the next directory
  tiff.insert(tiff.end(), {2, 0, 0x01, 0x02, 4, 0, 1, 0, 0, 0});
  Append32(tiff, kPreviewOffset);
  tiff.insert(tiff.end(), {0x02, 0x02, 4, 0, 1, 0, 0, 0});
  Append32(tiff, static_cast<std::uint32_t>(preview.size()));
  Append32(tiff, 0);
  tiff.insert(tiff.end(), preview.begin(), preview.end());
  const std::size_t length = 2 + 6 + tiff.size();
  std::vector<std::uint8_t> segment{0xFF,
                                    0xE1,
                                    static_cast<std::uint8_t>(length >> 8),
                                    static_cast<std::uint8_t>(length),
                                    'E',
                                    'x',
                                    'i',
                                    'f',
                                    0,
                                    0};
  segment.insert(segment.end(), tiff.begin(), tiff.end());
  return segment;
}

int MakePhoto(const std::string& path, int width, int height) {
  ThumbnailPixels picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto wave = [&](int channel) {
        const double v = 128 + 90 * std::sin(x * (0.0011 + channel * 0.0003) + y * 0.0017) +
                         30 * std::sin((x ^ y) * 0.05 + channel) + Grain(x, y, channel);
        return static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0));
      };
      picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x] =
          wave(0) << 16 | wave(1) << 8 | wave(2);
    }
  }
  std::vector<std::uint8_t> data;
  if (!EncodeThumbnailJpeg(picture, data)) return 1;
  // As cameras do, an EXIF segment with a preview of 160 x 120 follows the start of the image.
  std::vector<std::uint8_t> preview;
  if (!EncodeThumbnailJpeg(ResizeThumbnail(picture, {160, 120}), preview)) return 1;
  const std::vector<std::uint8_t> segment = ExifSegmentWithPreview(preview);
  data.insert(data.begin() + 2, segment.begin(), segment.end());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 1;
  const bool written = std::fwrite(data.data(), 1, data.size(), file) == data.size();
  return std::fclose(file) == 0 && written ? 0 : 1;
}

int MakeFolder(const fs::path& source, const fs::path& folder, int count, bool link) {
  fs::create_directories(folder);
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "p%04d.jpg", i);
    const fs::path target = folder / name;
    if (fs::exists(target)) continue;
    if (link) {
      fs::create_hard_link(source, target);
    } else {
      fs::copy_file(source, target);
    }
  }
  return 0;
}

int Visit(const std::string& folder, bool first, std::size_t visible) {
  InitThumbnailCacheLock();
  if (first) fs::remove(fs::path(folder) / kThumbnailCacheFileName);
  FolderFileList list;
  list.Build(folder, ScanFolder(folder), PlatformFolderFileChecks());
  std::vector<ThumbnailJob> jobs;
  for (std::size_t i = 0; i < list.Count(); ++i) jobs.push_back({i, *list.Path(i), i < visible});

  const std::size_t total = jobs.size();
  std::atomic<bool> finished{false};
  std::atomic<int> decoded{0};
  std::set<std::size_t> shownVisible;
  std::set<std::size_t> finalVisible;
  Clock::time_point visibleDone{};
  Clock::time_point visibleFinal{};
  const Clock::time_point start = Clock::now();
  ThumbnailReader reader([&](ThumbnailReaderEvent&& e) {
    if (e.kind == ThumbnailReaderEvent::Kind::Thumbnail) {
      if (e.thumbnail.decoded) ++decoded;
      if (e.item < visible) shownVisible.insert(e.item);
      if (e.item < visible && !e.quick) finalVisible.insert(e.item);
      if (finalVisible.size() == std::min(visible, total) && visibleFinal == Clock::time_point{}) {
        visibleFinal = Clock::now();
      }
      if (shownVisible.size() == std::min(visible, total) && visibleDone == Clock::time_point{}) {
        visibleDone = Clock::now();
      }
    }
    if (e.kind == ThumbnailReaderEvent::Kind::Finished) finished = true;
  });
  reader.Start(std::move(jobs), ThumbnailReaderSettings{});
  while (!finished) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const Clock::time_point end = Clock::now();
  reader.Stop();
  DeleteThumbnailCacheLock();
  const auto seconds = [&](Clock::time_point t) {
    return std::chrono::duration<double>(t - start).count();
  };
  const auto at = [&](Clock::time_point t) { return seconds(t == Clock::time_point{} ? end : t); };
  std::printf("%.3f %.3f %.3f %d\n", at(visibleDone), at(visibleFinal), seconds(end),
              decoded.load());
  return 0;
}

int Step(const std::string& folder, int steps, int paceMilliseconds) {
  FolderFileList list;
  list.Build(folder, ScanFolder(folder), PlatformFolderFileChecks());
  std::vector<ZoomImage> images;
  for (std::size_t i = 0; i < list.Count(); ++i) images.push_back({*list.Path(i), {}});
  if (images.empty()) return 1;
  constexpr PixelSize kScreen{1600, 1200};
  ZoomPreviewCache cache;
  std::size_t current = 0;
  const auto show = [&] {
    const Clock::time_point start = Clock::now();
    const ZoomRequest request{images[current].path, {}, kScreen, false};
    const bool shown = cache.Get(request, true) != nullptr;
    const double waited = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    cache.Want(NeighbourRequests(images, current, kScreen, false));
    return shown ? waited : -1.0;
  };
  const double first = show();
  std::vector<double> waits;
  for (int i = 0; i < steps; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(paceMilliseconds));
    current = NeighbourIndex(current, images.size(), true);
    waits.push_back(show());
  }
  if (first < 0 || std::any_of(waits.begin(), waits.end(), [](double w) { return w < 0; })) {
    return 1;
  }
  std::sort(waits.begin(), waits.end());
  std::printf("%.1f %.1f %.1f\n", first, waits[waits.size() / 2], waits.back());
  return 0;
}

}  // namespace
}  // namespace vq

int main(int argc, char** argv) {
  const std::string command = argc >= 2 ? argv[1] : "";
  if (command == "photo" && argc >= 3) {
    return vq::MakePhoto(argv[2], argc >= 5 ? std::atoi(argv[3]) : 6000,
                         argc >= 5 ? std::atoi(argv[4]) : 4000);
  }
  if (command == "folder" && argc >= 5) {
    return vq::MakeFolder(argv[2], argv[3], std::atoi(argv[4]),
                          argc >= 6 && std::string(argv[5]) == "link");
  }
  if ((command == "first" || command == "second") && argc >= 3) {
    return vq::Visit(argv[2], command == "first",
                     argc >= 4 ? static_cast<std::size_t>(std::atoi(argv[3])) : 48);
  }
  if (command == "step" && argc >= 5) {
    return vq::Step(argv[2], std::max(1, std::atoi(argv[3])), std::max(0, std::atoi(argv[4])));
  }
  std::fprintf(stderr,
               "usage: lighttable_bench folder SOURCE FOLDER COUNT [link] | first|second FOLDER "
               "[VISIBLE] | step FOLDER STEPS PACE_MS\n");
  return 2;
}
