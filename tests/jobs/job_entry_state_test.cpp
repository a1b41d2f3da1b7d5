#include <doctest/doctest.h>

#include <cstring>

#include "core/scratch_folder.h"
#include "formats/image_writer.h"
#include "jobs/job_entry.h"
#include "jobs/job_entry_output.h"
#include "prefs/options_record.h"

namespace vq {
namespace {

// The application's state as the shell would hand it over.
struct Application {
  FrameSettings frame{};
  OptionsRecord options{};
  PreviewOrientation orientation{0, true, false, 2};
  double optionValue = 1.25;
  RawDevelopSettings develop = DefaultRawDevelopSettings();
  std::uint8_t rawFlag = 1;

  Application() {
    std::strcpy(options.CMS_Profile_Scan_T, "film profile");
    std::strcpy(options.CMS_Profile_Scan_R, "print profile");
    std::strcpy(options.CMS_Profile_Internal, "working");
    options.CMS_Input_to_Internal = 3;
    frame.bitsPerSample = 8;
    frame.colorMode = FrameColorMode::Color;
  }
  JobCurrentState State() {
    JobCurrentState state;
    state.frame = &frame;
    state.options = &options;
    state.previewOrientation = &orientation;
    state.optionValue = &optionValue;
    state.develop = develop;
    state.rawDevelopFlag = rawFlag;
    return state;
  }
};

std::uint8_t* FrameByte(FrameSettings& frame, std::size_t at) {
  return reinterpret_cast<std::uint8_t*>(&frame) + at;
}

TEST_CASE("an entry differs from the current state only where the comparison looks") {
  Application app;
  ImageFileJobItem entry;
  entry.transparency = 1;
  entry.UpdateFromCurrent(app.State());
  CHECK(entry.colour.scannerProfile == "film profile");
  CHECK(entry.colour.inputToInternalMode == 3);
  CHECK(entry.previewOrientation.quarterTurns == 2);
  CHECK(entry.optionValue == 1.25);
  CHECK_FALSE(entry.DiffersFromCurrent(app.State()));

  // The flags from 1,442 and the record's last eight bytes are not compared.
  for (std::size_t at : {1442u, 1443u, 1444u, 5528u, 5535u}) *FrameByte(app.frame, at) ^= 1;
  CHECK_FALSE(entry.DiffersFromCurrent(app.State()));

  struct Change {
    const char* what;
    void (*apply)(Application&);
  };
  const Change changes[] = {
      {"a frame byte", [](Application& a) { *FrameByte(a.frame, 1441) ^= 1; }},
      {"the negative option", [](Application& a) { a.options.Internal_Negative ^= 1; }},
      {"the scanner profile", [](Application& a) { a.options.CMS_Profile_Scan_T[0] = 'x'; }},
      {"the preview's turns", [](Application& a) { a.orientation.quarterTurns = 1; }},
      {"the option value", [](Application& a) { a.optionValue = 0; }},
      {"the develop settings", [](Application& a) { a.develop.exposure += 1; }},
      {"the develop flag", [](Application& a) { a.rawFlag = 0; }},
  };
  for (const Change& change : changes) {
    CAPTURE(change.what);
    Application changed = app;
    change.apply(changed);
    CHECK(entry.DiffersFromCurrent(changed.State()));
  }
  // The reflective material's profile is not the film entry's.
  Application other = app;
  other.options.CMS_Profile_Scan_R[0] = 'x';
  CHECK_FALSE(entry.DiffersFromCurrent(other.State()));
}

TEST_CASE("settings groups copy what they name and no more") {
  Application app;
  app.frame.scaleX = 50;
  app.frame.scaleY = 40;
  app.frame.areaWidth = 4;
  app.frame.areaHeight = 2;
  app.frame.filterType = FilterType::Descreen;
  app.frame.usmIntensity = 77;
  app.frame.rawFilterSecondStage = 5;
  app.frame.rawExposure = 6;
  app.frame.selectiveCorrectionKind = SelectiveCorrection{9};

  auto fresh = [] {
    ImageFileJobItem entry;
    entry.settings.scaleX = 100;
    entry.settings.scaleY = 50;
    entry.settings.areaWidth = 8;
    entry.settings.areaHeight = 1;
    return entry;
  };
  // The output width stays the current frame's; the height keeps its ratio.
  ImageFileJobItem width = fresh();
  width.CopySettingsGroup(3, app.State());
  CHECK(width.settings.scaleX == doctest::Approx(25));
  CHECK(width.settings.scaleY == doctest::Approx(12.5));
  ImageFileJobItem both = fresh();
  both.CopySettingsGroup(5, app.State());
  CHECK(both.settings.scaleX == doctest::Approx(25));
  CHECK(both.settings.scaleY == doctest::Approx(80));
  // An entry without an area, or a frame without one, keeps its scale.
  ImageFileJobItem flat = fresh();
  flat.settings.areaWidth = 0;
  flat.CopySettingsGroup(3, app.State());
  app.frame.areaHeight = 0;
  flat.CopySettingsGroup(4, app.State());
  CHECK(flat.settings.scaleX == 100);
  CHECK(flat.settings.scaleY == 50);

  // Sharpening values come along only with the filter types that use them.
  ImageFileJobItem filter = fresh();
  filter.CopySettingsGroup(1, app.State());
  CHECK(filter.settings.filterType == FilterType::Descreen);
  CHECK(filter.settings.usmIntensity == 0);
  app.frame.filterType = FilterType::UnsharpMask;
  filter.CopySettingsGroup(1, app.State());
  CHECK(filter.settings.usmIntensity == 77);

  // The raw group takes the two bytes at 1,610 and leaves the selective correction's kind.
  ImageFileJobItem raw = fresh();
  app.develop.exposure = 2;
  raw.CopySettingsGroup(19, app.State());
  CHECK(raw.settings.rawFilterSecondStage == 5);
  CHECK(raw.settings.rawExposure == 6);
  CHECK(raw.settings.selectiveCorrectionKind == SelectiveCorrection{0});
  CHECK(raw.develop.exposure == 2);
  JobItem plain;
  plain.CopySettingsGroup(19, app.State());
  CHECK(plain.settings.rawExposure == 0);
  plain.CopySettingsGroup(99, app.State());
}

TEST_CASE("after a copy an image file's entry takes its output size and resolutions anew") {
  test::ScratchFolder folder;
  OutputImage image;
  image.width = 200;
  image.height = 100;
  image.xResolution = image.yResolution = 100;
  const std::vector<std::uint8_t> pixels(image.RowBytes() * image.height, 60);
  MemoryRowSource rows(pixels, image.RowBytes());
  const std::string path = folder.File("picture.tif");
  REQUIRE(MakeTiffWriter()->Write(path, image, rows) == Status::Ok());

  ImageFileJobItem entry;
  entry.imagePath = path;
  entry.settings.colorMode = FrameColorMode::Color;
  entry.settings.bitsPerSample = 8;
  entry.settings.areaWidth = 2;  // the whole picture, in inches
  entry.settings.areaHeight = 1;
  entry.settings.outputResolution = 100;
  entry.settings.qFactor = 1.5;
  entry.settings.filterType = FilterType::UnsharpMask;
  for (const float scale : {100.0f, 50.0f}) {
    CAPTURE(scale);
    entry.settings.scaleX = entry.settings.scaleY = scale;
    REQUIRE(entry.RecomputeAfterCopy({}));
    CHECK(entry.settings.outputWidth == doctest::Approx(2 * scale).epsilon(0.02));
    CHECK(entry.settings.outputHeight == doctest::Approx(scale).epsilon(0.02));
  }
  CHECK(entry.settings.screenRuling == 67);
  CHECK(entry.settings.filterType == FilterType::UnsharpMask);

  // Line art keeps no filter and no scale factor; a resolution beyond the device's is
  // brought back within it.
  entry.settings.colorMode = FrameColorMode::Grey;
  entry.settings.bitsPerSample = 1;
  entry.settings.outputResolution = 30000;
  REQUIRE(entry.RecomputeAfterCopy({}));
  CHECK(entry.settings.filterType == FilterType::None);
  CHECK(entry.settings.qFactor == 1);
  CHECK(entry.settings.outputResolution <= 5000);

  entry.imagePath = folder.File("gone.tif");
  CHECK_FALSE(entry.RecomputeAfterCopy({}));
  CHECK_FALSE(JobItem().RecomputeAfterCopy({}));
}

TEST_CASE("an entry's data is checked against the job's output format") {
  JobItem entry;
  entry.settings.bitsPerSample = 16;
  entry.settings.colorMode = FrameColorMode::Color;
  CHECK(entry.CheckOutputFormat(OutputFormat::Dcs, false) == kDcsNeedsCmyk);
  CHECK(entry.CheckOutputFormat(OutputFormat::Tiff, false) == Status::Ok());
  entry.settings.bitsPerSample = 1;
  CHECK(entry.CheckOutputFormat(OutputFormat::Jpeg, false) == kJpegRefusesLineArt);
  entry.settings.bitsPerSample = 8;
  entry.rgbColourModel = 1;
  CHECK(entry.CheckOutputFormat(OutputFormat::Jpeg, false) == Status::Ok());
  CHECK(entry.CheckOutputFormat(OutputFormat::Pdf, false) == kPdfNeedsRgb);
}

TEST_CASE("a job's format chooses the writer, falling back to TIFF, and the unwritable ones fail") {
  const Status refused = kDcsNeedsCmyk;
  struct Case {
    OutputFormat format;
    Status check;
    std::optional<WriterType> writer;
  };
  const Case cases[] = {
      {OutputFormat::Tiff, Status::Ok(), WriterType::Tiff},
      {OutputFormat::Dcs, Status::Ok(), WriterType::EpsOrDcs},
      {OutputFormat::Dcs, refused, WriterType::Tiff},
      {OutputFormat::Eps, Status::Ok(), WriterType::EpsOrDcs},
      {OutputFormat::Jpeg, Status::Ok(), WriterType::Jpeg},
      {OutputFormat::Jpeg, kJpegRefusesLineArt, WriterType::Tiff},
      {OutputFormat::Jpeg2000, Status::Ok(), std::nullopt},
      {OutputFormat::Pdf, Status::Ok(), std::nullopt},
  };
  for (const Case& c : cases) {
    CAPTURE(static_cast<int>(c.format));
    CHECK(JobWriterType(c.format, c.check) == c.writer);
  }
}

TEST_CASE("cache copies are named by their time and the cache name without its device") {
  const LocalTime written{2024, 3, 5, 8, 9, 10, 11, 12};
  CHECK(CacheCopyName(written, "Preview T (Scanner 1)", kPreviewCopyCapacity) ==
        "2024030508091011012 Preview T");
  CHECK(CacheCopyName(written, "Zoom R 2(Scanner)", kZoomCopyCapacity) ==
        "2024030508091011012 Zoom R 2");
  CHECK(CacheCopyName(written, "Preview T", kPreviewCopyCapacity).empty());
  CHECK(CacheCopyName(written, "A very long preview cache name (x)", kPreviewCopyCapacity).size() ==
        kPreviewCopyCapacity);
  CHECK(CacheCopyName(written, "..\\up (x)", kPreviewCopyCapacity).empty());
}

}  // namespace
}  // namespace vq
