#pragma once
// A small TIFF file of known pixels as the current source, the preferences store in a
// folder of the test's own, and the current frame over the whole image with the built-in
// options: what the final image's road reads from the state block.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "color/colour_service.h"
#include "core/file_handle.h"
#include "core/resource_file.h"
#include "filters/band_sharpening.h"
#include "formats/image_info.h"
#include "formats/image_reader_factory.h"
#include "formats/image_writer.h"
#include "host/colour_engines.h"
#include "host/output_location.h"
#include "core/scratch_folder.h"
#include "host/plugin_state_block.h"
#include "pipeline/current_source.h"
#include "pipeline/frame_init.h"
#include "prefs/option_table.h"

namespace vq::testing {

inline constexpr std::uint32_t kSourceWidth = 37;
inline constexpr std::uint32_t kSourceHeight = 211;  // several bands

inline std::uint8_t SourceSample(std::uint32_t x, std::uint32_t y, int c) {
  return static_cast<std::uint8_t>(x * 5 + y * 3 + c * 70 + (x * y) % 17);
}

// Interleaved 8-bit RGB.
inline std::vector<std::uint8_t> SourcePixels() {
  std::vector<std::uint8_t> pixels(kSourceWidth * kSourceHeight * 3);
  for (std::uint32_t y = 0; y < kSourceHeight; ++y)
    for (std::uint32_t x = 0; x < kSourceWidth; ++x)
      for (int c = 0; c < 3; ++c) pixels[(y * kSourceWidth + x) * 3 + c] = SourceSample(x, y, c);
  return pixels;
}

// Every pixel of an image file as 8-bit RGB; empty when it cannot be read.
inline std::vector<std::uint8_t> ReadRgbPixels(const std::filesystem::path& path, ImageInfo* info) {
  std::unique_ptr<ImageReader> opened = OpenImageFile(path).ValueOr(nullptr);
  if (!opened || opened->ReadInfo(*info) != Status::Ok() ||
      opened->StartLineReading() != Status::Ok())
    return {};
  std::vector<std::uint8_t> pixels(std::size_t{info->width} * info->height * 3);
  std::vector<std::uint8_t> line(info->width);
  for (std::uint32_t y = 0; y < info->height; ++y) {
    for (int c = 0; c < 3; ++c) {
      std::uint32_t count = info->width;
      if (opened->ReadLine(y + 1, 0, c, line.data(), count) != Status::Ok()) return {};
      for (std::uint32_t x = 0; x < info->width; ++x)
        pixels[(std::size_t{y} * info->width + x) * 3 + c] = line[x];
    }
  }
  return pixels;
}

// A profile of the shared ICC folder, seen from Wine (the host's file system is drive Z:);
// empty when it is not installed.
inline std::string SharedProfile(const char* relative) {
  const std::string path = std::string("Z:/usr/share/color/icc/") + relative;
  std::error_code error;
  return std::filesystem::exists(path, error) ? path : std::string();
}

// The colour options of a test and the colour engines set up from them.
struct ColourChoice {
  std::string scanner;   // reflective input profile
  std::string internal;  // working space
  std::string printer;
  InputColourMode inputMode = InputColourMode::None;
  OutputColourMode outputMode = OutputColourMode::Rgb;
  bool rgbModel = true;
};
inline void UseColourOptions(const ColourChoice& choice) {
  OptionsRecord& options = PluginState().settings.options;
  const auto set = [](char(&field)[260], const std::string& path) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, path.data(), std::min(path.size(), sizeof field - 1));
  };
  set(options.CMS_Profile_Scan_R, choice.scanner);
  set(options.CMS_Profile_Internal, choice.internal);
  set(options.CMS_Profile_Printer, choice.printer);
  SetInputMode(options, choice.inputMode);
  SetOutputMode(options, choice.outputMode);
  options.General_Colour_Model_RGBModel = choice.rgbModel ? 1 : 0;
  LoadColorSystem();
  SetUpApplicationColour(options);
}

// The source's pixels through the band filter in one piece, interleaved as the host has them.
inline std::vector<std::uint8_t> SharpenedSource(const FrameSettings& frame) {
  const std::uint32_t w = kSourceWidth;
  const std::uint32_t h = kSourceHeight;
  const std::vector<std::uint8_t> pixels = SourcePixels();
  BandSharpening filter(SharpenParamsOf(frame, false), true, FrameModeClass(frame),
                        static_cast<std::int32_t>(w), 8);
  std::vector<std::uint8_t> planar((h + filter.ExtraRows()) * w * 3);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) planar[(y * 3 + c) * w + x] = pixels[(y * w + x) * 3 + c];
  std::int32_t ready = 0;
  REQUIRE(filter.SharpenBandPlanar(planar, static_cast<std::int32_t>(h), w * 3, true, &ready));
  REQUIRE(ready == static_cast<std::int32_t>(h));
  std::vector<std::uint8_t> out(pixels.size());
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) out[(y * w + x) * 3 + c] = planar[(y * 3 + c) * w + x];
  return out;
}

inline double MeanDistance(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i] - b[i]);
  return sum / static_cast<double>(a.size());
}

struct SourceImageFixture {
  std::filesystem::path folder;
  UniqueResourceFile store;

  explicit SourceImageFixture(std::vector<std::uint8_t> icc = {})
      : SourceImageFixture(SourcePixels(), kSourceWidth, kSourceHeight, 100, std::move(icc)) {}
  // Interleaved 8-bit RGB pixels of the given size at `ppi`.
  SourceImageFixture(const std::vector<std::uint8_t>& pixels, std::uint32_t width,
                     std::uint32_t height, std::uint32_t ppi, std::vector<std::uint8_t> icc = {}) {
    folder = std::filesystem::temp_directory_path() /
             ("vq_source_" + std::to_string(GetCurrentProcessId()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    OutputImage image;
    image.width = width;
    image.height = height;
    image.xResolution = image.yResolution = ppi;
    image.icc = std::move(icc);
    MemoryRowSource rows(pixels, width * 3);
    REQUIRE(MakeTiffWriter()->Write(folder / "source.tif", image, rows) == Status::Ok());
    REQUIRE(CurrentSourceImage().OpenSourceImageFile(folder / "source.tif") == Status::Ok());

    store = UniqueResourceFile(OpenOrCreateFile((folder / "prefs.prf").string().c_str()),
                               StoreKind::Own);
    PluginStateBlock& state = PluginState();
    state.preferencesStore = store.Get();
    ApplyBuiltInDefaults(state.settings.options);
    FrameOverSource();
  }
  // The current frame over the whole current source.
  void FrameOverSource() {
    PluginStateBlock& state = PluginState();
    FrameInitContext context;
    context.options = &state.settings.options;
    context.sourceWidth = CurrentSourceImage().ScanExtent().x;
    context.sourceHeight = CurrentSourceImage().ScanExtent().y;
    context.sourceResolution = CurrentSourceImage().Info().xResolution;
    InitFrameSettings(&state.settings.currentSettings, false, context);
    FrameSettings& frame = state.settings.currentSettings;
    frame.areaLeft = frame.areaTop = 0;
    frame.areaWidth = context.sourceWidth;
    frame.areaHeight = context.sourceHeight;
  }
  // Pictures are written to `target` by way of temporary images in `scratch`, without an
  // embedded profile.
  void WriteThroughScratch(const std::filesystem::path& target,
                           const std::filesystem::path& scratch) {
    OptionsRecord& options = PluginState().settings.options;
    options.CMS_Embed_Profile = 0;
    std::filesystem::create_directories(scratch);
    std::memset(options.General_Scratch_Disk, 0, sizeof options.General_Scratch_Disk);
    const std::string path = scratch.string() + "\\";
    std::memcpy(options.General_Scratch_Disk, path.data(), path.size());
    REQUIRE(WriteOutputLocation(store.Get(), target.string()));
  }
  ~SourceImageFixture() {
    PluginState().preferencesStore = {};
    CloseSourceImage();
    // VQ_KEEP_TEST_FILES keeps the files for a look with other programs.
    if (std::getenv("VQ_KEEP_TEST_FILES") != nullptr) return;
    vq::test::RemoveTree(folder);
  }
};

}  // namespace vq::testing
