// The selected frame of a real image file prepared for the host and delivered through the
// entry's continue calls: the host receives the file's pixels, oriented, with its profile.
#include <doctest/doctest.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <lcms2.h>

#include <algorithm>
#include <fstream>

#include "core/win32_handles.h"
#include "color/colour_service.h"
#include "color/colour_state.h"
#include "host/acquisition_run.h"
#include "host/automatic_descreen_services.h"
#include "host/colour_engines.h"
#include "host/final_image.h"
#include "host/temp_folder.h"
#include "host/whole_image_scan.h"
#include "host/main_window_preview.h"
#include "pipeline/prescan.h"
#include "pipeline/host_image_mode.h"
#include "host/frame_dib.h"
#include "host/plugin_entry.h"
#include "host/plugin_state_block.h"
#include "host/scan_type.h"
#include "host/settings_stores.h"
#include "core/app_folders.h"
#include "tone/default_negative_profile.h"
#include "tone/film_profile_sets.h"
#include "filters/screen_pictures.h"
#include "source_image_fixture.h"
#include "pipeline/band_source.h"
#include "pipeline/output_size.h"
#include "testhost/driver.h"
#include "ui/progress_window.h"
#include "formats/image_file_writing.h"
#include "host/output_location.h"
#include "ui/shell_services.h"
#include "../ui/run_objects_fixture.h"
#include "testhost/host_session.h"
#include "ui/small_records.h"

using namespace vq;
using vq::testhost::HostOptions;
using vq::testhost::HostSession;

namespace {

void LinkedEntry(std::int16_t selector, AcquireRecord* record, std::intptr_t* data,
                 std::int16_t* result) {
  RunPluginEntry(selector, record, data, result);
}

// A profile the reader passes on as it is: a header with its size and signature.
std::vector<std::uint8_t> SmallProfile() {
  std::vector<std::uint8_t> icc(132, 0);
  icc[3] = 132;
  std::memcpy(icc.data() + 36, "acsp", 4);
  std::memcpy(icc.data() + 12, "mntr", 4);
  std::memcpy(icc.data() + 16, "RGB ", 4);
  std::memcpy(icc.data() + 20, "XYZ ", 4);
  return icc;
}

struct Received {
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  std::int16_t planes = 0;
  std::int16_t mode = 0;
  std::vector<std::uint8_t> rgb;  // interleaved, every plane
  std::vector<std::uint8_t> profile;
  std::int16_t result = 0;
  bool matchingAfterStart = false;  // the input matching was on once the start call had ended
};

// Prepares the current frame, ends the start call (or not), runs the continue calls until the
// image is complete and then the finish call, as an '8BIM' host that takes every band on its
// return.
Received Acquire(bool endStartCall = false) {
  HostOptions options;
  options.signature = SignatureOf("8BIM");
  options.offerAdvanceState = false;
  HostSession session(LinkedEntry, options);
  AcquireRecord& record = session.Record();
  record.canUseICCProfiles = 1;
  PluginState().host = &record;
  Received got;
  REQUIRE(PrepareFinalImage());
  if (endStartCall) {
    EndStartCallColour();
    got.matchingAfterStart = IsInputMatchingActive(false);
  }
  got.rows = record.imageSize[0];
  got.columns = record.imageSize[1];
  got.planes = record.planes;
  got.mode = record.imageMode;
  REQUIRE((record.planes == 3 || record.planes == 4));
  const int planes = record.planes;
  got.rgb.assign(std::size_t(got.rows) * got.columns * planes, 0);
  for (int calls = 0; calls < 1000; ++calls) {
    got.result = session.Call(AcquireSelector::Continue);
    if (got.result != 0 || record.data == nullptr) break;
    const ShortRect& rect = record.theRect;
    for (int r = rect.top; r < rect.bottom; ++r)
      for (int p = 0; p < planes; ++p)
        for (int c = rect.left; c < rect.right; ++c)
          got.rgb[(std::size_t(r) * got.columns + c) * planes + p] =
              static_cast<const std::uint8_t*>(
                  record.data)[std::ptrdiff_t(r - rect.top) * record.rowBytes +
                               std::ptrdiff_t(p) * record.planeBytes +
                               std::ptrdiff_t(c - rect.left) * record.colBytes];
  }
  (void)session.Call(AcquireSelector::Finish);
  if (record.iCCprofileData != nullptr) {
    const UniqueGlobal profile(std::exchange(record.iCCprofileData, nullptr));
    const UniqueGlobalLock lock = LockGlobal(profile.Get());
    const auto* bytes = static_cast<const std::uint8_t*>(lock.Get().bytes);
    got.profile.assign(bytes, bytes + record.iCCprofileSize);
  }
  return got;
}

}  // namespace

TEST_CASE("the host receives the file's pixels and its profile") {
  testing::SourceImageFixture source(SmallProfile());
  PluginState().settings.options.CMS_Embed_Profile = 1;
  PluginState().settings.options.SaveFile_Batch = 0;
  const Received got = Acquire();
  CHECK(got.result == 0);
  CHECK(got.rows == static_cast<std::int32_t>(testing::kSourceHeight));
  CHECK(got.columns == static_cast<std::int32_t>(testing::kSourceWidth));
  CHECK(got.rgb == testing::SourcePixels());
  CHECK(got.profile == SmallProfile());
  CHECK(PluginState().batchFrameCount == 1);
}

namespace {

// The colour engine's own conversion of the source's pixels between two profiles (the second
// empty for Lab), in floating point as its calculator makes it: RGB 0..1, CMYK in percent,
// Lab in its units.
std::vector<double> EngineConversion(const std::string& from, const std::string& to,
                                     cmsUInt32Number outputType) {
  cmsHPROFILE input = cmsOpenProfileFromFile(from.c_str(), "r");
  cmsHPROFILE output =
      to.empty() ? cmsCreateLab4Profile(nullptr) : cmsOpenProfileFromFile(to.c_str(), "r");
  REQUIRE(input != nullptr);
  REQUIRE(output != nullptr);
  cmsHTRANSFORM transform =
      cmsCreateTransform(input, TYPE_RGB_8, output, outputType, DefaultRenderingIntent(), 0);
  REQUIRE(transform != nullptr);
  const std::vector<std::uint8_t> source = testing::SourcePixels();
  const std::size_t pixels = source.size() / 3;
  std::vector<double> out(pixels * T_CHANNELS(outputType));
  cmsDoTransform(transform, source.data(), out.data(), static_cast<cmsUInt32Number>(pixels));
  cmsDeleteTransform(transform);
  cmsCloseProfile(input);
  cmsCloseProfile(output);
  return out;
}

}  // namespace

TEST_CASE(
    "the host receives CMYK and Lab bands as the colour engine converts them, with the output "
    "profile") {
  const std::string srgb = testing::SharedProfile("colord/sRGB.icc");
  const std::string wide = testing::SharedProfile("colord/ProPhotoRGB.icc");
  const std::string cmyk = testing::SharedProfile("ghostscript/default_cmyk.icc");
  if (srgb.empty() || wide.empty() || cmyk.empty()) {
    MESSAGE("shared profiles missing: skipped");
    return;
  }
  testing::SourceImageFixture source;
  OptionsRecord& options = PluginState().settings.options;
  options.CMS_Embed_Profile = 1;
  options.SaveFile_Batch = 0;

  SUBCASE("CMYK through the printer profile") {
    testing::UseColourOptions({.internal = srgb,
                               .printer = cmyk,
                               .outputMode = OutputColourMode::ColourMatching,
                               .rgbModel = false});
    const Received got = Acquire();
    CHECK(got.result == 0);
    REQUIRE(got.planes == 4);
    CHECK(got.mode == static_cast<std::int16_t>(HostImageMode::CMYK));
    const std::vector<double> ink = EngineConversion(srgb, cmyk, TYPE_CMYK_DBL);
    REQUIRE(got.rgb.size() == ink.size());
    double worst = 0;
    for (std::size_t i = 0; i < ink.size(); ++i)
      worst = std::max(worst, std::abs(255 - got.rgb[i] - ink[i] * 2.55));
    // The host counts ink from 255 down; the inks are the engine's exact values, rounded.
    CHECK(worst <= 0.51);
    // The printer profile describes what the host received.
    REQUIRE(got.profile.size() > 128);
    CHECK(std::memcmp(got.profile.data() + 16, "CMYK", 4) == 0);
  }
  SUBCASE("Lab from the working space") {
    testing::UseColourOptions({.internal = wide, .outputMode = OutputColourMode::Lab});
    const Received got = Acquire();
    CHECK(got.result == 0);
    REQUIRE(got.planes == 3);
    CHECK(got.mode == static_cast<std::int16_t>(HostImageMode::Lab));
    const std::vector<double> lab = EngineConversion(wide, "", TYPE_Lab_DBL);
    REQUIRE(got.rgb.size() == lab.size());
    double worst = 0;
    for (std::size_t i = 0; i < lab.size(); ++i) {
      const double expected = i % 3 == 0 ? lab[i] * 2.55 : std::clamp(lab[i], -128.0, 127.0) + 128;
      worst = std::max(worst, std::abs(got.rgb[i] - expected));
    }
    CHECK(worst <= 1.5);
    CHECK(got.profile.empty());  // Lab describes itself
  }
  SUBCASE("8-bit RGB matched from the input profile into the working space") {
    testing::UseColourOptions(
        {.scanner = wide, .internal = srgb, .inputMode = InputColourMode::InputProfile});
    // The input transform outlives the start call, which ends between preparing and
    // delivering the image, and goes at the finish.
    const Received got = Acquire(true);
    CHECK(got.matchingAfterStart);
    CHECK_FALSE(IsInputMatchingActive(false));
    CHECK(CurrentAcquisition() == nullptr);
    CHECK(got.result == 0);
    REQUIRE(got.planes == 3);
    const std::vector<double> matched = EngineConversion(wide, srgb, TYPE_RGB_DBL);
    const std::vector<std::uint8_t> source = testing::SourcePixels();
    REQUIRE(got.rgb.size() == matched.size());
    double worst = 0;
    for (std::size_t i = 0; i < matched.size(); ++i)
      worst = std::max(worst, std::abs(got.rgb[i] - std::clamp(matched[i], 0.0, 1.0) * 255.0));
    CHECK(worst <= 2.0);  // once through the engine's 8-bit table, not twice
    CHECK(got.rgb != source);
  }
  SUBCASE("the run takes the input profile named since the last set-up") {
    testing::UseColourOptions({.internal = srgb, .inputMode = InputColourMode::InputProfile});
    REQUIRE_FALSE(IsInputMatchingActive(false));
    std::memset(options.CMS_Profile_Scan_R, 0, sizeof options.CMS_Profile_Scan_R);
    std::memcpy(options.CMS_Profile_Scan_R, wide.data(), wide.size());
    const Received got = Acquire(true);
    CHECK(got.matchingAfterStart);
    CHECK(got.result == 0);
    CHECK(got.rgb != testing::SourcePixels());
  }
  SUBCASE("an 8-bit frame of a 16-bit file is matched once, by the run") {
    std::vector<std::uint16_t> deep(testing::SourcePixels().size());
    const std::vector<std::uint8_t> eight = testing::SourcePixels();
    for (std::size_t i = 0; i < deep.size(); ++i)
      deep[i] = static_cast<std::uint16_t>(eight[i] * 257);
    OutputImage image;
    image.width = testing::kSourceWidth;
    image.height = testing::kSourceHeight;
    image.bitsPerSample = 16;
    MemoryRowSource rows(
        std::span(reinterpret_cast<const std::uint8_t*>(deep.data()), deep.size() * 2),
        std::size_t{testing::kSourceWidth} * 6);
    REQUIRE(MakeTiffWriter()->Write(source.folder / "deep.tif", image, rows) == Status::Ok());
    REQUIRE(CurrentSourceImage().OpenSourceImageFile(source.folder / "deep.tif") == Status::Ok());
    source.FrameOverSource();
    testing::UseColourOptions(
        {.scanner = wide, .internal = srgb, .inputMode = InputColourMode::InputProfile});
    const Received got = Acquire();
    CHECK(got.result == 0);
    const std::vector<double> matched = EngineConversion(wide, srgb, TYPE_RGB_DBL);
    REQUIRE(got.rgb.size() == matched.size());
    double worst = 0;
    for (std::size_t i = 0; i < matched.size(); ++i)
      worst = std::max(worst, std::abs(got.rgb[i] - std::clamp(matched[i], 0.0, 1.0) * 255.0));
    CHECK(worst <= 3.0);
  }
  SUBCASE("a deep negative whose film has a default profile is matched through it") {
    std::vector<std::uint16_t> deep(testing::SourcePixels().size());
    const std::vector<std::uint8_t> eight = testing::SourcePixels();
    for (std::size_t i = 0; i < deep.size(); ++i)
      deep[i] = static_cast<std::uint16_t>(eight[i] * 257);
    OutputImage image;
    image.width = testing::kSourceWidth;
    image.height = testing::kSourceHeight;
    image.bitsPerSample = 16;
    MemoryRowSource rows(
        std::span(reinterpret_cast<const std::uint8_t*>(deep.data()), deep.size() * 2),
        std::size_t{testing::kSourceWidth} * 6);
    REQUIRE(MakeTiffWriter()->Write(source.folder / "deep.tif", image, rows) == Status::Ok());
    testing::UseColourOptions({.internal = srgb});
    options.Internal_Negative = 1;
    // Each acquisition's finish closes the source: the negative frame is opened for each.
    const auto negativeFrame = [&] {
      REQUIRE(CurrentSourceImage().OpenSourceImageFile(source.folder / "deep.tif") == Status::Ok());
      source.FrameOverSource();
      const std::uint32_t film = FilmSetCode("NgFe");
      std::memcpy(PluginState().settings.currentSettings.filmMakerCode, &film, sizeof film);
    };
    std::string folder;
    REQUIRE(GetProfilesFolder(folder));
    const std::filesystem::path profile = folder + kDefaultNegativeProfileName;
    // The prescan reads the negative through the profile as the final image does.
    PreviewContext preview;
    FrameSettings prescan{};
    preview.env.source = &CurrentSourceImage();
    preview.env.options = &options;
    preview.env.prescanSettings = &prescan;
    preview.env.currentFrame = &PluginState().settings.currentSettings;
    preview.env.defaultNegativeTransform = [](const FrameSettings& frame) {
      return DefaultNegativeTransform(frame, PluginState().settings.options,
                                      CurrentSourceImage().DeviceInfo().sixteenBitProcessing);
    };
    const auto shown = [&] {
      prescan = PluginState().settings.currentSettings;
      REQUIRE(RunPrescan(preview, static_cast<std::int32_t>(testing::kSourceWidth),
                         static_cast<std::int32_t>(testing::kSourceHeight), false) == Status::Ok());
      DibLock lock(preview.store.displayImage);
      REQUIRE(lock);
      const DibView& view = lock.View();
      std::vector<std::uint8_t> bytes;
      for (std::int32_t y = 0; y < view.height; ++y)
        bytes.insert(bytes.end(), view.Row(y), view.Row(y) + view.width * 4);
      return bytes;
    };
    std::filesystem::remove(profile);
    negativeFrame();
    const std::vector<std::uint8_t> shownPlain = shown();
    const Received plain = Acquire();
    // The wide-gamut profile stands in for the film's measured one.
    std::filesystem::copy_file(wide, profile);
    negativeFrame();
    const std::vector<std::uint8_t> shownMatched = shown();
    const Received matched = Acquire();
    std::filesystem::remove(profile);
    FreePreviewImages(preview);
    options.Internal_Negative = 0;
    REQUIRE(shownPlain.size() == shownMatched.size());
    int shownApart = 0;
    for (std::size_t i = 0; i < shownPlain.size(); ++i)
      shownApart = std::max(shownApart, std::abs(shownPlain[i] - shownMatched[i]));
    CHECK(shownApart > 10);
    CHECK(plain.result == 0);
    CHECK(matched.result == 0);
    REQUIRE(plain.rgb.size() == matched.rgb.size());
    double moved = 0;
    for (std::size_t i = 0; i < plain.rgb.size(); ++i)
      moved = std::max(moved, std::abs(double(plain.rgb[i]) - matched.rgb[i]));
    CHECK(moved > 10);  // wide-gamut colours read as sRGB move far
  }
  (void)ReleaseColourState();
}

TEST_CASE("the host's monitor describes the working space while no internal profile does") {
  AcquireRecord record{};
  // Gamma 2.0 and sRGB's primaries and white, as 16.16 values.
  const double described[9] = {2.0, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.329};
  for (int i = 0; i < 9; ++i) record.monitor[i] = static_cast<std::int32_t>(described[i] * 65536);
  AcquireRecord* const before = std::exchange(PluginState().host, &record);
  OptionsRecord options = PluginState().settings.options;
  std::memset(options.CMS_Profile_Internal, 0, sizeof options.CMS_Profile_Internal);
  SetUpApplicationColour(options);
  CHECK(options.WorkingSpaceGamma == doctest::Approx(2.0));
  for (int i = 0; i < 8; ++i)
    CHECK(options.WorkingSpaceChromaticities[i] == doctest::Approx(described[i + 1]).epsilon(1e-3));
  // A host that describes no monitor leaves the starting description.
  record.monitor[0] = 0;
  SetUpApplicationColour(options);
  CHECK(options.WorkingSpaceGamma == doctest::Approx(1.8));
  PluginState().host = before;
}

TEST_CASE("a turned and mirrored frame reaches the host turned and mirrored") {
  testing::SourceImageFixture source;
  PluginState().settings.options.CMS_Embed_Profile = 0;
  PluginState().settings.currentSettings.quarterTurns = 1;
  PluginState().settings.currentSettings.flipHorizontal = 1;
  const Received got = Acquire();
  CHECK(got.result == 0);
  REQUIRE(got.rows == static_cast<std::int32_t>(testing::kSourceWidth));
  REQUIRE(got.columns == static_cast<std::int32_t>(testing::kSourceHeight));
  CHECK(got.profile.empty());
  // Some corner of the source lies at each corner of the host's image.
  const std::uint8_t corners[] = {
      testing::SourceSample(0, 0, 0), testing::SourceSample(testing::kSourceWidth - 1, 0, 0),
      testing::SourceSample(0, testing::kSourceHeight - 1, 0),
      testing::SourceSample(testing::kSourceWidth - 1, testing::kSourceHeight - 1, 0)};
  const std::size_t last = std::size_t(got.columns) - 1;
  const std::size_t bottom = std::size_t(got.rows) - 1;
  const std::uint8_t received[] = {got.rgb[0], got.rgb[last * 3], got.rgb[bottom * got.columns * 3],
                                   got.rgb[(bottom * got.columns + last) * 3]};
  for (const std::uint8_t corner : received) {
    CHECK(std::find(std::begin(corners), std::end(corners), corner) != std::end(corners));
  }
  CHECK(got.rgb != testing::SourcePixels());
}

TEST_CASE(
    "a frame rendered as a bitmap holds its pixels bottom-up and leaves the state as it was") {
  testing::SourceImageFixture source;
  HostOptions options;
  options.signature = SignatureOf("8BIM");
  HostSession session(LinkedEntry, options);
  PluginState().host = &session.Record();
  PluginState().settings.options.General_Colour_Model_RGBModel = 1;
  const FrameSettings current = PluginState().settings.currentSettings;
  FrameSettings frame = current;

  UniqueGlobal dib;
  REQUIRE(RenderFrameAsDib(&frame, dib.Out()));
  REQUIRE(dib);
  {
    const UniqueGlobalLock lock = LockGlobal(dib.Get());
    const auto* header = static_cast<const BITMAPINFOHEADER*>(lock.Get().bytes);
    CHECK(header->biWidth == static_cast<LONG>(testing::kSourceWidth));
    CHECK(header->biHeight == static_cast<LONG>(testing::kSourceHeight));
    CHECK(header->biBitCount == 24);
    CHECK(header->biClrUsed == 0);
    // The frame's output resolution in pixels per metre.
    CHECK(header->biXPelsPerMeter == static_cast<LONG>(current.outputResolution * 100 / 2.54));
    const auto* pixels = reinterpret_cast<const std::uint8_t*>(header + 1);
    const std::size_t stride = (testing::kSourceWidth * 3 + 3) / 4 * 4;
    const std::uint32_t x = 30, y = 17;
    const std::uint8_t* pixel = pixels + (testing::kSourceHeight - 1 - y) * stride + x * 3;
    CHECK(pixel[0] == testing::SourceSample(x, y, 2));
    CHECK(pixel[1] == testing::SourceSample(x, y, 1));
    CHECK(pixel[2] == testing::SourceSample(x, y, 0));
  }
  CHECK(std::memcmp(&PluginState().settings.currentSettings, &current, sizeof current) == 0);
  CHECK(PluginState().host->acquireAgain == 0);

  // Grey becomes an 8-bit bitmap with a grey table; 16-bit frames are refused.
  frame.colorMode = FrameColorMode::Grey;
  REQUIRE(RenderFrameAsDib(&frame, dib.Out()));
  {
    const UniqueGlobalLock lock = LockGlobal(dib.Get());
    const auto* header = static_cast<const BITMAPINFOHEADER*>(lock.Get().bytes);
    CHECK(header->biBitCount == 8);
    CHECK(header->biClrUsed == 256);
    const auto* table = reinterpret_cast<const RGBQUAD*>(header + 1);
    CHECK(table[200].rgbRed == 200);
    CHECK(table[200].rgbBlue == 200);
  }
  dib.Reset();
  frame.bitsPerSample = 16;
  CHECK_FALSE(RenderFrameAsDib(&frame, dib.Out()));
  CHECK_FALSE(dib);
}

namespace {

std::vector<std::string> shownTexts;
void CALLBACK AnswerBoxes(HWND, UINT, UINT_PTR, DWORD) {
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM) CALLBACK -> BOOL {
        if (testhost::IsMessageBox(window) && IsWindowVisible(window)) {
          shownTexts.push_back(testhost::MessageBoxText(window));
          PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
          ShowWindow(window, SW_HIDE);
        }
        return TRUE;
      },
      0);
}

}  // namespace

TEST_CASE("a frame that cannot be prepared is shown and nothing is delivered") {
  testing::SourceImageFixture source;
  HostOptions options;
  HostSession session(LinkedEntry, options);
  PluginState().host = &session.Record();
  PluginState().moduleInstance = GetModuleHandleA(nullptr);
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, AnswerBoxes);
  struct Case {
    const char* name;
    void (*spoil)(const std::filesystem::path& folder);
    const char* text;
  };
  const Case cases[] = {
      {"CMYK output without an output profile",
       [](const std::filesystem::path&) {
         PluginState().settings.options.General_Colour_Model_RGBModel = 0;
       },
       "output colours cannot be made"},
      {"source deleted",
       [](const std::filesystem::path& folder) {
         PluginState().settings.options.General_Colour_Model_RGBModel = 1;
         std::filesystem::remove(folder / "source.tif");
       },
       "must have been deleted"},
  };
  for (const Case& c : cases) {
    CAPTURE(c.name);
    shownTexts.clear();
    c.spoil(source.folder);
    CHECK_FALSE(PrepareFinalImage());
    REQUIRE(shownTexts.size() == 1);
    CHECK(shownTexts[0].find("start of the image processing") != std::string::npos);
    CHECK(shownTexts[0].find(c.text) != std::string::npos);
    CHECK(CurrentFinalImageSource().bands == nullptr);
  }
  KillTimer(nullptr, timer);
}

TEST_CASE("with batch saving the first of several stored frames starts a run of them") {
  testing::SourceImageFixture source;
  UniqueResourceFile device(OpenOrCreateFile((source.folder / "device.prf").string().c_str()),
                            StoreKind::Own);
  PluginStateBlock& state = PluginState();
  state.deviceStore = device.Get();
  state.moduleInstance = GetModuleHandleA(nullptr);
  state.transparencyMode = 0;
  state.settings.options.SaveFile_Batch = 1;
  const FourCC type = FrameRecordType(FrameRecordFamily::EditedFrame, FrameSource::Reflective, 0);
  for (int i = 0; i < 3; ++i) {
    REQUIRE(AddRecord(device.Get(), type, 16000 + i, &state.settings.currentSettings,
                      sizeof(FrameSettings), "Frame"));
  }
  HostSession session(LinkedEntry, HostOptions{});
  state.host = &session.Record();

  state.settings.options.General_Colour_Model_RGBModel = 1;
  REQUIRE(PrepareFinalImage());
  CHECK(state.batchFrameNumber == 1);
  CHECK(state.batchFrameCount == 3);
  CHECK(session.Record().acquireAgain == 1);
  const std::optional<FrameCount> count = ReadFrameCount(device.Get());
  REQUIRE(count);
  CHECK(count->nextFrameId == 16001);
  FreeTransforms();
  DeleteFirstFrameCount(device.Get());
  session.Record().acquireAgain = 0;

  // A first frame that cannot be prepared leaves no run behind.
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, AnswerBoxes);
  state.settings.options.General_Colour_Model_RGBModel = 0;
  CHECK_FALSE(PrepareFinalImage());
  KillTimer(nullptr, timer);
  CHECK_FALSE(ReadFrameCount(device.Get()));
  CHECK(session.Record().acquireAgain == 0);
  state.deviceStore = {};
}

TEST_CASE(
    "a wide-gamut image profile changes the colours the preview and the picked samples take") {
  const std::string srgb = testing::SharedProfile("colord/sRGB.icc");
  const std::string wide = testing::SharedProfile("colord/ProPhotoRGB.icc");
  if (srgb.empty() || wide.empty()) return;
  std::ifstream file(wide.substr(2),
                     std::ios::binary);  // the profile's bytes, as a file embeds them
  const std::vector<std::uint8_t> embedded((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
  REQUIRE_FALSE(embedded.empty());
  testing::SourceImageFixture source(embedded);
  testing::UseColourOptions({"", srgb, "", InputColourMode::EmbeddedProfile});
  const OptionsRecord& options = PluginState().settings.options;
  CHECK(CurrentImageInputTransform(options, false) == nullptr);  // no image decision yet

  CreateImageColourSettings(CurrentSourceImage().SourcePath().string(), embedded);
  (void)ApplyColourSettingsToImage();
  const TransformHandle transform = CurrentImageInputTransform(options, false);
  REQUIRE(transform != nullptr);
  CHECK_FALSE(CurrentImageOutputIsGrey());
  // A moderate red of the wide space is a strongly saturated one in the working space.
  std::uint8_t quad[4] = {60, 60, 160, 0};  // B, G, R
  REQUIRE(TranslateBits(transform, quad, BitmapFormat::XrgbQuads, 1, 1, 4, quad,
                        BitmapFormat::XrgbQuads, 4));
  CHECK(quad[2] > 180);
  CHECK(quad[1] < 40);
  // A picked sample takes the same transform as the preview's pixels.
  EngineSampleCorrection services(ApplicationSampleCorrection(false));
  RgbSample8 picked{160, 60, 60};
  services.ApplyInputTransform(&picked, InputColourMode::EmbeddedProfile);
  CHECK(picked == RgbSample8{quad[2], quad[1], quad[0]});

  // The preview renders through it: the same prescan shows other colours with it than without.
  PreviewContext preview;
  PreviewEnvironment& env = preview.env;
  FrameSettings prescan = PluginState().settings.currentSettings;
  env.source = &CurrentSourceImage();
  env.options = &PluginState().settings.options;
  env.prescanSettings = &prescan;
  env.currentFrame = &PluginState().settings.currentSettings;
  const auto shown = [&preview] {
    REQUIRE(RunPrescan(preview, static_cast<std::int32_t>(testing::kSourceWidth),
                       static_cast<std::int32_t>(testing::kSourceHeight), false) == Status::Ok());
    DibLock lock(preview.store.displayImage);
    REQUIRE(lock);
    const DibView& view = lock.View();
    std::vector<std::uint8_t> bytes;
    for (std::int32_t y = 0; y < view.height; ++y)
      bytes.insert(bytes.end(), view.Row(y), view.Row(y) + view.width * 4);
    return bytes;
  };
  const std::vector<std::uint8_t> plain = shown();
  env.displayTransform = CurrentImageDisplayChoice;
  const std::vector<std::uint8_t> managed = shown();
  REQUIRE(plain.size() == managed.size());
  int largest = 0;
  for (std::size_t i = 0; i < plain.size(); ++i)
    largest = std::max(largest, std::abs(plain[i] - managed[i]));
  CHECK(largest > 40);
  FreePreviewImages(preview);
  // The final image gets the colours the preview showed.
  PluginState().settings.options.SaveFile_Batch = 0;
  const Received got = Acquire();
  REQUIRE(got.rgb.size() / 3 == managed.size() / 4);
  int apart = 0;
  for (std::size_t i = 0; i < got.rgb.size() / 3; ++i)
    for (int c = 0; c < 3; ++c)
      apart = std::max(apart, std::abs(got.rgb[i * 3 + c] - managed[i * 4 + 2 - c]));
  CHECK(apart <= 2);

  // Without colour management the image keeps its numbers.
  testing::UseColourOptions({"", srgb, "", InputColourMode::None});
  (void)ApplyColourSettingsToImage();
  CHECK(CurrentImageInputTransform(options, false) == nullptr);
  DeleteImageColourSettings();
}

TEST_CASE("a frame with adaptive contrast reaches the host from its corrected temporary image") {
  testing::SourceImageFixture source;
  OptionsRecord& options = PluginState().settings.options;
  options.CMS_Embed_Profile = 0;
  options.SaveFile_Batch = 0;
  FrameSettings& frame = PluginState().settings.currentSettings;
  frame.quarterTurns = 1;
  const Received plain = Acquire();
  // The finish let the source go; the next image opens it again.
  REQUIRE(CurrentSourceImage().OpenSourceImageFile(source.folder / "source.tif") == Status::Ok());
  frame.quarterTurns = 1;
  frame.adaptiveContrastOn = 1;
  frame.adaptiveContrastStrength = 100;
  const Received lifted = Acquire();
  CHECK(lifted.result == 0);
  REQUIRE(lifted.rows == plain.rows);
  REQUIRE(lifted.columns == plain.columns);
  REQUIRE(lifted.rgb.size() == plain.rgb.size());
  std::size_t shadows = 0;
  std::size_t raised = 0;
  for (std::size_t p = 0; p < plain.rgb.size() / 3; ++p) {
    const float luma =
        0.114f * plain.rgb[p * 3] + 0.587f * plain.rgb[p * 3 + 1] + 0.299f * plain.rgb[p * 3 + 2];
    if (luma > 0.26f * 255) {
      for (int c = 0; c < 3; ++c) REQUIRE(lifted.rgb[p * 3 + c] == plain.rgb[p * 3 + c]);
    } else if (luma < 55) {
      ++shadows;
      raised += lifted.rgb[p * 3 + 1] > plain.rgb[p * 3 + 1] ? 1 : 0;
    }
  }
  REQUIRE(shadows > 20);
  CHECK(raised > shadows / 2);
}

// No pass file of a multi-pass reading is left in the scratch folder.
bool PassFilesLeft() {
  for (const auto& entry : std::filesystem::directory_iterator(TempFolder())) {
    if (entry.path().filename().string().starts_with("QZ_Multi_Temp")) return true;
  }
  return false;
}

TEST_CASE("passes are merged before the whole-image filters; the output colours are made once") {
  testing::SourceImageFixture source;
  OptionsRecord& options = PluginState().settings.options;
  options.CMS_Embed_Profile = 0;
  options.SaveFile_Batch = 0;
  // Lab output: made twice, it would be Lab of Lab.
  const std::string wide = testing::SharedProfile("colord/ProPhotoRGB.icc");
  if (!wide.empty())
    testing::UseColourOptions({.internal = wide, .outputMode = OutputColourMode::Lab});
  // A source that reads the picture again: exposures, and two readings for the first
  // multi-sampling setting.
  SourceDeviceInfo device = CurrentSourceImage().DeviceInfo();
  device.exposuresOffered = true;
  device.samplingPasses = {0, 2};
  for (const std::uint8_t bits : {std::uint8_t{8}, std::uint8_t{16}}) {
    CAPTURE(int{bits});
    // The frame with adaptive contrast, read once or in passes.
    const auto acquire = [&](std::uint8_t sampling, HdrMultiExposure exposures) {
      REQUIRE(CurrentSourceImage().OpenSourceImageFile(source.folder / "source.tif") ==
              Status::Ok());
      CurrentSourceImage().OverrideDeviceInfo(device);
      FrameSettings& frame = PluginState().settings.currentSettings;
      frame.bitsPerSample = bits;
      frame.adaptiveContrastOn = 1;
      frame.adaptiveContrastStrength = 100;
      frame.multiExposure = sampling;
      frame.hdrMultiExposure = exposures;
      Received got = Acquire();
      CHECK(got.result == 0);
      CHECK_FALSE(PassFilesLeft());
      return got;
    };
    const Received once = acquire(0, HdrMultiExposure::Off);
    // Two equal readings average to the one; their output colours are made once.
    const Received sampled = acquire(1, HdrMultiExposure::Off);
    CHECK(sampled.rgb == once.rgb);
    // Merged exposures reach the filter, not the single reading.
    const Received merged = acquire(0, HdrMultiExposure::One);
    REQUIRE(merged.rgb.size() == once.rgb.size());
    CHECK(merged.rgb != once.rgb);
  }
}

TEST_CASE("a stop during the whole-image scan prepares nothing for the host") {
  testing::SourceImageFixture source;
  vq::test::RunObjectsFixture objects;
  HostOptions hostOptions;
  hostOptions.signature = SignatureOf("8BIM");
  HostSession session(LinkedEntry, hostOptions);
  PluginState().host = &session.Record();
  PluginState().settings.options.SaveFile_Batch = 0;
  PluginState().settings.currentSettings.adaptiveContrastOn = 1;
  // The preparation sizes the frame's output; nothing else of it may change.
  FrameSettings before = PluginState().settings.currentSettings;
  (void)ComputeScanResolution(&before, CurrentSourceImage().ScanDeviceValues());
  (void)OpenProgress(true, 0, 0, nullptr, true);
  SetProgressCancelled(true);
  CHECK_FALSE(PrepareFinalImage());
  CloseProgress();
  CHECK(CurrentFinalImageSource().bands == nullptr);
  CHECK(std::memcmp(&before, &PluginState().settings.currentSettings, sizeof before) == 0);
  (void)session.Call(AcquireSelector::Finish);
}

TEST_CASE("a sharpened frame reaches the host sharpened") {
  struct Case {
    FilterType type;
    std::int16_t intensity;  // asked
    std::int16_t applied;    // after the automatic level's table
    UsmMatrixSize matrix;
    UsmMatrixSize appliedMatrix;
  };
  // The automatic level takes the default table's intensity on the 3 x 3 matrix.
  const Case cases[] = {
      {FilterType::UnsharpMask, 200, 200, UsmMatrixSize::FiveByFive, UsmMatrixSize::FiveByFive},
      {FilterType::AutoSharpen, 1, 40, UsmMatrixSize::SevenBySeven, UsmMatrixSize::ThreeByThree},
      {FilterType::None, 200, 0, UsmMatrixSize::FiveByFive, UsmMatrixSize::FiveByFive}};
  for (const Case& c : cases) {
    CAPTURE(static_cast<int>(c.type));
    testing::SourceImageFixture source;
    PluginState().settings.options.SaveFile_Batch = 0;
    FrameSettings& frame = PluginState().settings.currentSettings;
    frame.filterType = c.type;
    frame.usmMatrixSize = c.matrix;
    frame.usmIntensity = c.intensity;
    frame.usmThreshold = 0;
    FrameSettings applied = frame;
    applied.usmIntensity = c.applied;
    applied.usmMatrixSize = c.appliedMatrix;
    const std::vector<std::uint8_t> expected =
        c.type == FilterType::None ? testing::SourcePixels() : testing::SharpenedSource(applied);
    if (c.type != FilterType::None) {
      REQUIRE(testing::MeanDistance(expected, testing::SourcePixels()) > 1.0);
    }
    const Received got = Acquire();
    CHECK(got.result == 0);
    CHECK(got.rgb == expected);
  }
}

namespace {

// A 600 dpi scan of a light 150 lpi screen; with `text`, black strokes 6 pixels wide over
// its middle, marked in `strokes`.
struct ScreenScan {
  static constexpr int kSize = 240;
  test::PlanarPicture<std::uint8_t> picture;
  std::vector<bool> strokes;

  explicit ScreenScan(bool text)
      : picture(test::ScreenPicture<std::uint8_t>(kSize, kSize, 3, 4.0, 0.8, 0.12)),
        strokes(std::size_t{kSize} * kSize, false) {
    if (!text) return;
    for (int y = kSize / 5; y < kSize - kSize / 5; ++y) {
      for (int x = kSize / 5; x < kSize - kSize / 5; ++x) {
        if ((y % 70) >= 50 || (x % 18) >= 6) continue;
        strokes[std::size_t(y) * kSize + x] = true;
        for (int p = 0; p < 3; ++p) picture.At(x, y, p) = 13;
      }
    }
  }
  [[nodiscard]] std::vector<std::uint8_t> Interleaved() const {
    std::vector<std::uint8_t> rgb(std::size_t{kSize} * kSize * 3);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        for (int p = 0; p < 3; ++p) rgb[(std::size_t(y) * kSize + x) * 3 + p] = picture.At(x, y, p);
    return rgb;
  }
  // Ink between the strokes minus ink on them: how sharp the text stays.
  [[nodiscard]] double StrokeContrast(const test::PlanarPicture<std::uint8_t>& got) const {
    double ink = 0, inkCount = 0, paper = 0, paperCount = 0;
    for (int y = kSize / 5; y < kSize - kSize / 5; ++y) {
      for (int x = kSize / 5; x < kSize - kSize / 5; ++x) {
        if (strokes[std::size_t(y) * kSize + x]) {
          ink += got.At(x, y, 0);
          inkCount += 1;
        } else if ((x % 18) == 12 && (y % 70) < 50) {
          paper += got.At(x, y, 0);
          paperCount += 1;
        }
      }
    }
    return paper / paperCount - ink / inkCount;
  }
};

test::PlanarPicture<std::uint8_t> PlanarOf(const Received& got) {
  test::PlanarPicture<std::uint8_t> picture{got.columns, got.rows, 3, {}};
  picture.samples.resize(got.rgb.size());
  for (int y = 0; y < got.rows; ++y)
    for (int x = 0; x < got.columns; ++x)
      for (int p = 0; p < 3; ++p)
        picture.At(x, y, p) = got.rgb[(std::size_t(y) * got.columns + x) * 3 + p];
  return picture;
}

// The scan's frame at 600 dpi and 100 percent with the filter list's choice.
void ChooseDescreening(FilterType filter) {
  PluginStateBlock& state = PluginState();
  state.settings.options.CMS_Embed_Profile = 0;
  state.settings.options.SaveFile_Batch = 0;
  FrameSettings& frame = state.settings.currentSettings;
  frame.outputResolution = frame.screenRuling = 600;
  frame.scaleX = frame.scaleY = 100.0f;
  frame.qFactor = 1.0;
  ApplyFilterChoice(&frame, filter, CurrentSourceImage().ScanDeviceValues());
}

// The descreening chosen, then Scan.
Received AcquireDescreened(const ScreenScan& scan, FilterType filter) {
  testing::SourceImageFixture source(scan.Interleaved(), ScreenScan::kSize, ScreenScan::kSize, 600);
  ChooseDescreening(filter);
  PluginStateBlock& state = PluginState();
  FrameSettings& frame = state.settings.currentSettings;
  // The preparation sizes the frame's output; nothing else of the user's frame may change.
  FrameSettings chosen = frame;
  (void)ComputeScanResolution(&chosen, CurrentSourceImage().ScanDeviceValues());
  // Each start call installs the services; the finish takes them away.
  InstallAutomaticDescreenServices();
  Received got = Acquire();
  CHECK(std::memcmp(&chosen, &state.settings.currentSettings, sizeof chosen) == 0);
  return got;
}

// While it lives, an alert is a failure of the scan, not a box left open.
struct AlertsFail {
  ShellServices kept = Shell();
  AlertsFail() {
    ShellServices shell = kept;
    shell.answerAlert = [](const char*, const char* text, bool) {
      FAIL_CHECK(std::string(text));
      return IDOK;
    };
    SetShellServices(shell);
  }
  ~AlertsFail() { SetShellServices(kept); }
  AlertsFail(const AlertsFail&) = delete;
  AlertsFail& operator=(const AlertsFail&) = delete;
};

}  // namespace

TEST_CASE("the descreening types reach the host descreened, the size and the mean kept") {
  const AlertsFail alerts;
  const ScreenScan screen(false);
  const double before = test::ScreenAmplitude(screen.picture, 4.0, 20);
  REQUIRE(before > 15.0);
  for (const FilterType filter :
       {FilterType::AutoDescreenSharpen, FilterType::AutoDescreenStrong, FilterType::Descreen}) {
    CAPTURE(static_cast<int>(filter));
    const Received got = AcquireDescreened(screen, filter);
    CHECK(got.result == 0);
    REQUIRE(got.rows == ScreenScan::kSize);
    REQUIRE(got.columns == ScreenScan::kSize);
    const test::PlanarPicture<std::uint8_t> result = PlanarOf(got);
    CHECK(test::ScreenAmplitude(result, 4.0, 20) < before / 5.0);
    for (int p = 0; p < 3; ++p) {
      CHECK(std::abs(test::PlaneMean(result, p) - test::PlaneMean(screen.picture, p)) < 3.0);
    }
  }

  // Retaining text keeps the black strokes sharper than the plain automatic type.
  const ScreenScan text(true);
  const double plain =
      text.StrokeContrast(PlanarOf(AcquireDescreened(text, FilterType::AutoDescreenSharpen)));
  const double retained =
      text.StrokeContrast(PlanarOf(AcquireDescreened(text, FilterType::AutoDescreenStrong)));
  CAPTURE(plain);
  CAPTURE(retained);
  CHECK(retained > plain * 1.2);

  // Sharpening follows the descreening band by band, from the temporary image.
  const double descreened =
      text.StrokeContrast(PlanarOf(AcquireDescreened(text, FilterType::Descreen)));
  const double sharpened =
      text.StrokeContrast(PlanarOf(AcquireDescreened(text, FilterType::DescreenAndSharpen)));
  CAPTURE(descreened);
  CAPTURE(sharpened);
  CHECK(sharpened > descreened + 0.5);
}

namespace {
// The user stops the scan as soon as the descreening shows its text.
void StopAtDescreening(const char* text) {
  if (text != nullptr && std::string(text) == "Descreening") SetProgressCancelled(true);
}
int alertsShown = 0;
int CountAlert(const char*, const char*, bool) {
  ++alertsShown;
  return IDOK;
}
}  // namespace

TEST_CASE("a stop during the descreening ends the scan as a stop: no alert, no picture") {
  vq::test::RunObjectsFixture objects;  // the progress window, whose Cancel is pressed
  const ShellServices kept = Shell();
  ShellServices shell = kept;
  alertsShown = 0;
  shell.answerAlert = CountAlert;
  SetShellServices(shell);
  const ScreenScan screen(false);
  testing::SourceImageFixture source(screen.Interleaved(), ScreenScan::kSize, ScreenScan::kSize,
                                     600);
  ChooseDescreening(FilterType::AutoDescreenSharpen);
  const FrameSettings chosen = PluginState().settings.currentSettings;
  InstallAutomaticDescreenServices();
  HostOptions options;
  options.signature = SignatureOf("8BIM");
  HostSession session(LinkedEntry, options);
  PluginState().host = &session.Record();
  SetProgressTextCallback(StopAtDescreening);
  CHECK_FALSE(PrepareFinalImage());
  SetProgressTextCallback(nullptr);
  CHECK(alertsShown == 0);
  CHECK(session.Record().data == nullptr);
  FrameSettings now = PluginState().settings.currentSettings;
  // The run sized the frame's output; the user's geometry is back.
  CHECK(now.outputResolution == chosen.outputResolution);
  CHECK(now.scaleX == chosen.scaleX);
  CHECK(now.filterType == chosen.filterType);
  SetProgressCancelled(false);
  SetShellServices(kept);
}

TEST_CASE("a descreening type without whole-image descreening is read at double size") {
  const AlertsFail alerts;
  const ScreenScan screen(false);
  testing::SourceImageFixture source(screen.Interleaved(), ScreenScan::kSize, ScreenScan::kSize,
                                     600);
  ChooseDescreening(FilterType::None);
  // A frame stored with the type but without its whole-image descreening.
  PluginState().settings.currentSettings.filterType = FilterType::Descreen;
  PluginState().settings.currentSettings.descreenSetting = 0;
  const std::filesystem::path written = source.folder / "descreened.tif";
  REQUIRE(WriteOutputLocation(source.store.Get(), written.string()));
  bool cancelled = false;
  const Status code =
      WriteImageFile(WriterType::Tiff, 1, 1, &cancelled, kImageSizeHint, kDisplaySizeHint, false);
  REQUIRE(code == Status::Ok());
  InstallAutomaticDescreenServices();
  const Received got = Acquire();
  CHECK(got.result == 0);
  REQUIRE(got.rows == ScreenScan::kSize);
  REQUIRE(got.columns == ScreenScan::kSize);
  const test::PlanarPicture<std::uint8_t> result = PlanarOf(got);
  const double before = test::ScreenAmplitude(screen.picture, 4.0, 20);
  const double after = test::ScreenAmplitude(result, 4.0, 20);
  MESSAGE("screen amplitude ", before, " -> ", after);
  CHECK(after < before * 0.8);
  for (int p = 0; p < 3; ++p)
    CHECK(std::abs(test::PlaneMean(result, p) - test::PlaneMean(screen.picture, p)) < 3.0);
  // The file writer reads the same rows as the host.
  ImageInfo info;
  CHECK(testing::ReadRgbPixels(written, &info) == got.rgb);
}

TEST_CASE("a descreened frame of one quarter turn reaches the host turned, at its own size") {
  const AlertsFail alerts;
  const ScreenScan screen(false);
  testing::SourceImageFixture source(screen.Interleaved(), ScreenScan::kSize, ScreenScan::kSize,
                                     600);
  ChooseDescreening(FilterType::AutoDescreenSharpen);
  FrameSettings& frame = PluginState().settings.currentSettings;
  // The upper half of the scan, turned once: the host gets it standing.
  frame.areaHeight /= 2;
  frame.quarterTurns = 1;
  InstallAutomaticDescreenServices();
  const Received got = Acquire();
  CHECK(got.result == 0);
  CHECK(got.rows == ScreenScan::kSize);
  CHECK(got.columns == ScreenScan::kSize / 2);
}
