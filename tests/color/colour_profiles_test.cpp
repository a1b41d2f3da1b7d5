/*
 * Runs the colour service end to end on profiles that the engine makes in memory, written to
 * temporary folders where a file is needed. The tests read gammas, build transforms, set up the
 * shared colour state, convert rows, export calibration profiles and choose the profile that
 * describes a frame. GlobalColourState and the default rendering intent are process-wide, so the
 * tests that change them put them back at their end. The two tests that need an installed CMYK
 * profile return early, with no checks made, when it is not there.
 */
#include <doctest/doctest.h>
#include <lcms2.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <filesystem>
#include <thread>
#include <vector>

#include "color/colour_matrix.h"
#include "color/colour_options.h"
#include "color/colour_service.h"
#include "color/colour_state.h"
#include "color/icc_profile_data.h"
#include "color/memory_profiles.h"
#include "color/profile_file.h"
#include "color/profile_refs.h"
#include "color/profile_source.h"
#include "color/colour_space_math.h"
#include "colour_fixture.h"
#include "prefs/options_record.h"

namespace vq {
namespace {

constexpr std::uint32_t kGreyTrc = 0x67545243;  // 'gTRC'

// Declared first in the tests that call the service, so that it is loaded before any profile is
// opened. Nothing is unloaded at the end of the scope.
struct ServiceLoaded {
  ServiceLoaded() { LoadColorSystem(); }
};

// An sRGB profile whose header or elements are changed before it is written to `path`.
std::vector<std::uint8_t> PatchedSrgb(std::uint32_t deviceClass) {
  // Parses the profile, changes only the class in the header and serialises it again, so the
  // elements stay those of sRGB. A class of 0 keeps the one it has.
  auto parsed = IccProfileData::Parse(test::SrgbProfileBytes());
  REQUIRE(parsed);
  if (deviceClass != 0) parsed->header().deviceClass = deviceClass;
  return parsed->Serialise();
}

// Builds a 'curv' element: signature, four reserved bytes, a 32-bit count, then big-endian 16-bit
// entries. The count is passed apart from the entries so that a test can declare more than the
// element holds: one entry with a count of 0x7FFFFFFF still makes only 14 bytes.
std::vector<std::uint8_t> CurveTag(const std::vector<std::uint16_t>& entries,
                                   std::uint32_t declared) {
  std::vector<std::uint8_t> tag(12 + 2 * entries.size(), 0);
  WriteBe32(tag.data(), 0x63757276);
  WriteBe32(tag.data() + 8, declared);
  for (std::size_t i = 0; i < entries.size(); ++i) WriteBe16(tag.data() + 12 + 2 * i, entries[i]);
  return tag;
}

TEST_CASE("the gamma of a grey curve, bounded by its element") {
  ServiceLoaded loaded;
  const auto grey = test::GreyProfileBytes(1.0);
  std::vector<std::uint16_t> power(256);
  for (int i = 0; i < 256; ++i)
    power[i] = static_cast<std::uint16_t>(std::pow(i / 255.0, 2.2) * 65535.0 + 0.5);
  struct Row {
    const char* what;
    std::vector<std::uint8_t> tag;
    double gamma;
  };
  // No entries means a straight line, gamma 1.0. A single entry is a gamma in 8.8 fixed point:
  // 0x01CD is 461 / 256 = 1.80 and 0x0233 is 563 / 256 = 2.20. In the last row the count must be
  // cut to the one entry that is really there, which then reads as 2.2.
  const std::vector<Row> rows = {
      {"no entries", CurveTag({}, 0), 1.0},
      {"one u8Fixed8 entry", CurveTag({0x01CD}, 1), 1.8},
      {"a power curve", CurveTag(power, 256), 2.2},
      {"a count far past the element", CurveTag({0x0233}, 0x7FFFFFFF), 2.2},
  };
  for (const Row& r : rows) {
    CAPTURE(r.what);
    // Each row starts from a new writable copy, so no curve is left over from the row before.
    const UniqueProfile profile = test::OpenBytes(grey, true);
    ProfileHandle p = profile.get();
    // The element is given its size first and its bytes afterwards. The grey profile itself was
    // built with gamma 1.0, so a result of 1.8 or 2.2 can only come from the curve planted here.
    REQUIRE(SetProfileElementSize(p, kGreyTrc, std::uint32_t(r.tag.size())).IsOk());
    REQUIRE(SetProfileElement(p, kGreyTrc, std::uint32_t(r.tag.size()), r.tag.data()).IsOk());
    double gamma = -1;
    REQUIRE(GetProfileGamma(&gamma, p).IsOk());
    CHECK(gamma == doctest::Approx(r.gamma).epsilon(0.006));
  }
  // "sRGB" descriptions give 2.2 without a curve.
  const auto srgb = test::SrgbProfileBytes();
  double gamma = 0;
  REQUIRE(GetMemoryProfileGamma(&gamma, srgb.data(), std::uint32_t(srgb.size())).IsOk());
  CHECK(gamma == doctest::Approx(2.2));
  CHECK(GetMemoryProfileGamma(&gamma, nullptr, 0) == kMissingInput);
}

TEST_CASE("an input profile of another class works and its file stays as it was") {
  ServiceLoaded loaded;
  test::TempFolder folder("nkpf");
  const std::string input = folder.File("camera.icc");
  const std::string internal = folder.File("internal.icc");
  const auto camera = PatchedSrgb(0x6E6B7066);  // 'nkpf'
  REQUIRE(WriteFileReplacing(input, camera));
  REQUIRE(WriteFileReplacing(internal, test::SrgbProfileBytes()));
  // The camera file is made read-only, so the transform must be made without writing to it; the
  // byte comparison further down confirms that its unusual class is still on disk.
  std::filesystem::permissions(input, std::filesystem::perms::owner_read,
                               std::filesystem::perm_options::replace);
  Result<UniqueTransform> made =
      CreateTransformFileToFile(input.c_str(), internal.c_str(), kIntentPerceptual);
  REQUIRE(made.IsOk());
  TransformHandle t = made->get();
  std::uint8_t pixel[3] = {10, 100, 200};
  // Source and destination are the same pixel, so this also covers translation in place. Both
  // profiles hold sRGB colours, so the values should hardly move.
  REQUIRE(TranslateBits(t, pixel, BitmapFormat::RgbTriplets, 1, 1, 3, pixel,
                        BitmapFormat::RgbTriplets, 3));
  CHECK(std::abs(pixel[1] - 100) <= 1);
  std::vector<std::uint8_t> after;
  REQUIRE(ReadWholeFile(input, after));
  CHECK(after == camera);
  CHECK(CreateTransformFileToFile("", internal.c_str(), 0).GetStatus() == kMissingInput);
}

TEST_CASE("references: validity, memory that is not owned, and sameness") {
  ServiceLoaded loaded;
  const auto bytes = test::SrgbProfileBytes();
  ColorProfileRef ref;
  CHECK_FALSE(ref.IsValid());
  // The reference points at the caller's bytes without owning them, so they must outlive its use.
  ref.SetMemory(bytes.data(), std::uint32_t(bytes.size()));
  CHECK(ref.IsValidMemory());
  CHECK_FALSE(ref.IsValidFile());
  std::string description;
  ref.GetDescription(description);
  CHECK(description.find("sRGB") != std::string::npos);
  std::uint32_t size = 0;
  // The handle that comes back belongs to the caller, who has to release it with FreeHandle.
  MemoryHandle copy = ref.CopyToMemory(&size);
  REQUIRE(copy != nullptr);
  CHECK(size == ref.GetProfileSize());
  FreeHandle(copy);
  ColorProfileRef other;
  other.CopyFrom(ref);
  CHECK(other.IsSameProfile(&ref));
  CHECK_FALSE(other.IsSameProfile(nullptr));
  // Two file references are the same when their paths match without regard to case; neither file
  // has to exist.
  ref.SetFile("C:\\Profiles\\A.icc");
  other.SetFile("c:\\profiles\\a.ICC");
  CHECK(ref.IsSameProfile(&other));
  ref.Reset();
  CHECK_FALSE(ref.IsValid());
}

TEST_CASE("a named transform keeps its own copy and reports a failed forward step") {
  ServiceLoaded loaded;
  test::TempFolder folder("transform");
  const std::string destination = folder.File("dest.icc");
  REQUIRE(WriteFileReplacing(destination, test::SrgbProfileBytes()));
  ColorTransform transform;
  {
    std::vector<std::uint8_t> source = test::SrgbProfileBytes();
    REQUIRE(transform.SetSourceMemory(source.data(), std::uint32_t(source.size())));
  }  // the caller's data is gone; the transform kept a copy
  REQUIRE(transform.SetDestinationFile(destination.c_str()));
  REQUIRE(transform.Create());
  std::vector<std::uint8_t> bits = {10, 20, 30, 0, 40, 50, 60, 0};
  // Two 32-bit pixels in a row of 8 bytes, with a rectangle that covers them all. Source and
  // destination are both sRGB, so the second pixel's 40 should come back within 2.
  REQUIRE(transform.TranslatePixels(bits.data(), 2, 1, 8, 32, 0, 0, 2, 1));
  CHECK(std::abs(bits[4] - 40) <= 2);
  // A layout the profiles cannot take is a failure, not a silent success.
  std::uint16_t grey = 0;
  // The destination profile is RGB and cannot deliver a single grey channel.
  CHECK_FALSE(transform.TranslateRows(bits.data(), &grey, 1, 1, 4, 2, BitmapFormat::XrgbQuads,
                                      BitmapFormat::Gray16));
  // An empty name is refused, and Create then fails too, although the transform had been made with
  // good profiles before.
  CHECK_FALSE(transform.SetSourceFile(""));
  CHECK_FALSE(transform.Create());
}

TEST_CASE("the colour state makes the transforms whose profiles are named") {
  ServiceLoaded loaded;
  test::TempFolder folder("state");
  const std::string srgb = folder.File("srgb.icc");
  const std::string monitor = folder.File("monitor.icc");
  const std::string damaged = folder.File("damaged.icc");
  // The same colours as sRGB under the monitor class, used below as an input profile to show that
  // the class does not stand in the way.
  const auto monitorBytes = PatchedSrgb(0x6D6E7472);  // 'mntr'
  REQUIRE(WriteFileReplacing(srgb, test::SrgbProfileBytes()));
  REQUIRE(WriteFileReplacing(monitor, monitorBytes));
  // Half a profile: the file is there but cannot be opened as a profile.
  auto cut = test::SrgbProfileBytes();
  cut.resize(cut.size() / 2);
  REQUIRE(WriteFileReplacing(damaged, cut));

  ColourStateSettings none;
  REQUIRE(SetupColourState(none).IsOk());
  for (bool a : GlobalColourState().active) CHECK_FALSE(a);

  ColourStateSettings internalOnly;
  internalOnly.internal = srgb;
  REQUIRE(SetupColourState(internalOnly).IsOk());
  const auto& active = GlobalColourState().active;
  // With only the internal profile named, just the last two transforms can be made; the other five
  // lack a partner.
  CHECK(active == std::array<bool, 7>{false, false, false, false, false, true, true});

  ColourStateSettings withInput = internalOnly;
  withInput.scannerReflective = monitor;
  bool refreshed = false;
  // A lambda without captures cannot see the local flag, so it reaches it through a static
  // pointer.
  static bool* flag = nullptr;
  flag = &refreshed;
  REQUIRE(SetupColourState(withInput, [] { *flag = true; }).IsOk());
  CHECK(refreshed);
  CHECK(IsInputMatchingActive(false));
  CHECK_FALSE(IsInputMatchingActive(true));  // a reflective profile alone: none for film
  std::vector<std::uint8_t> after;
  REQUIRE(ReadWholeFile(monitor, after));
  CHECK(after == monitorBytes);  // still 'mntr' on disk
  withInput.scannerTransparency = monitor;
  REQUIRE(SetupColourState(withInput).IsOk());
  CHECK(IsInputMatchingActive(true));
  // Taken out again because the input matching further down reuses these settings with the
  // reflective profile alone.
  withInput.scannerTransparency.clear();

  ColourStateSettings broken = internalOnly;
  broken.outputFile = damaged;
  broken.outputExtension = ".icc";
  // One bad profile fails the whole setup, and the transforms from the good internal profile are
  // switched off as well.
  CHECK(SetupColourState(broken) == kCmsProfileNotOpened);
  for (bool a : GlobalColourState().active) CHECK_FALSE(a);
  // No press.ast has been written, yet the setup succeeds: with this extension the name is not
  // opened as a profile.
  ColourStateSettings table = internalOnly;
  table.outputFile = folder.File("press.ast");
  table.outputExtension = ".ast";
  CHECK(SetupColourState(table).IsOk());

  // Rows through the state's transforms: grey to RGB puts the grey in all three planes,
  // and RGB to grey takes red from the first plane.
  REQUIRE(SetupColourState(internalOnly).IsOk());
  TransformHandle toLab =
      GlobalColourState().transforms[static_cast<int>(StateTransform::InternalToLab)].get();
  const std::uint16_t planar[3] = {65535, 0, 0};  // pure red, planes one sample apart
  std::uint16_t lab[3];
  REQUIRE(TransformRow16ToLab(toLab, planar, lab, 1, 1, 1, 3, 1));
  // Neutral lies near the middle, 0x8000, so a value this high shows that red was read from the
  // first plane.
  CHECK(lab[1] > 0xB000);  // red: a strongly positive
  std::uint8_t row[6] = {0, 0, 0, 0, 0, 0};
  // A null transform is refused with false.
  CHECK_FALSE(TransformImageRows(nullptr, row, row, 1, 1, false, 3, 3, 1));
  (void)ReleaseColourState();

  // Input matching: with three channels and no work buffer the row is copied unchanged.
  REQUIRE(SetupColourState(withInput).IsOk());
  const std::uint8_t source[6] = {1, 2, 3, 200, 100, 50};
  std::uint8_t copied[6] = {};
  TransformRowToInternal(source, copied, 2, 3, BitmapFormat::XbgrQuads, nullptr, nullptr, false);
  CHECK(std::equal(source, source + 6, copied));
  // The work buffer takes the row as four-byte quads, so two pixels need 8 bytes although the
  // source has only 6.
  std::uint8_t work[8] = {};
  std::uint8_t matched[6] = {};
  std::uint8_t untouched[6] = {};
  // With the last argument true nothing reaches the destination, even with a work buffer, and the
  // zeros stay.
  TransformRowToInternal(source, untouched, 2, 3, BitmapFormat::XbgrQuads, work, nullptr, true);
  CHECK(std::all_of(untouched, untouched + 6, [](std::uint8_t v) { return v == 0; }));
  TransformRowToInternal(source, matched, 2, 3, BitmapFormat::XbgrQuads, work, nullptr, false);
  CHECK(std::abs(matched[3] - 200) <= 1);               // the monitor copy of sRGB matches sRGB
  std::uint8_t planes[6] = {200, 10, 100, 20, 50, 30};  // two pixels, planes two apart
  // The layout is a row step of 6, a pixel step of 1 and a channel step of 2, so the pixels are
  // (200, 100, 50) and (10, 20, 30). planes[5] is the second pixel's blue.
  REQUIRE(TransformImageRows(GlobalColourState().transforms[0].get(), planes, planes, 2, 1, false,
                             6, 1, 2));
  CHECK(std::abs(planes[0] - 200) <= 1);
  CHECK(std::abs(planes[5] - 30) <= 1);
  (void)ReleaseColourState();
}

TEST_CASE("interleaved rows translated by several threads at once each keep their own pixels") {
  ServiceLoaded loaded;
  const auto srgb = test::SrgbProfileBytes();
  const UniqueProfile a = test::OpenBytes(srgb), b = test::OpenBytes(srgb);
  const UniqueTransform transform = test::Join(a.get(), b.get());
  // Rows of other lengths and colours in each thread: work shared between the calls would
  // hand one thread's pixels to another.
  constexpr int kThreads = 4;
  // The threads only count errors here and the check itself is made after they are joined. The
  // count is atomic because all of them add to it, and a first error also ends the passes of the
  // others.
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const int count = 500 + 300 * t;
      std::vector<std::uint8_t> row(3 * std::size_t(count)), out(row.size());
      // Thread t uses values from 50 * t to 50 * t + 6. The ranges lie at least 44 apart, so a
      // pixel from another thread cannot pass the tolerance of 1.
      for (std::size_t i = 0; i < row.size(); ++i) row[i] = std::uint8_t(50 * t + i % 7);
      for (int pass = 0; pass < 40 && wrong == 0; ++pass) {
        if (!TransformRowInternalOutput(row.data(), out.data(), count, true, false, false, false,
                                        false, transform.get())) {
          ++wrong;
        }
        for (std::size_t i = 0; i < row.size(); ++i)
          if (std::abs(out[i] - row[i]) > 1) ++wrong;
      }
    });
  }
  // The threads use the transform and the counter by reference, so they must end before either is
  // read or destroyed.
  for (std::thread& thread : threads) thread.join();
  CHECK(wrong == 0);
}

TEST_CASE(
    "CMYK delivery rows agree with the engine's calculator within rounding at 8 and 16 bits") {
  ServiceLoaded loaded;
  const std::string srgb = test::SharedProfile("colord/sRGB.icc");
  const std::string cmyk = test::SharedProfile("ghostscript/default_cmyk.icc");
  // A trial run on black shows whether the calculator works here; without it there is nothing to
  // compare with, and the test ends.
  if (srgb.empty() || cmyk.empty() || !test::RunCalculator(srgb, cmyk, 0, {0, 0, 0})) return;
  ColourStateSettings settings;
  settings.internal = srgb;
  settings.printer = cmyk;
  REQUIRE(SetupColourState(settings).IsOk());
  REQUIRE(GlobalColourState().active[static_cast<int>(StateTransform::InternalToPrinter)]);
  // Dark, saturated colours, where the profile bends most and a precalculated grid strays
  // by several steps of ink; then middle tones and the ends. The row is long enough to be
  // shared among the cores.
  constexpr std::uint8_t kColours[][3] = {{27, 24, 96},   {45, 45, 75}, {20, 25, 100},
                                          {36, 12, 110},  {5, 5, 5},    {200, 100, 50},
                                          {20, 180, 240}, {0, 0, 0},    {255, 255, 255}};
  constexpr int kKinds = static_cast<int>(std::size(kColours));
  constexpr int kCount = 2400;
  std::vector<std::uint8_t> planes8(3 * kCount);
  std::vector<std::uint16_t> planes16(3 * kCount);
  for (int x = 0; x < kCount; ++x)
    for (int c = 0; c < 3; ++c) {
      planes8[std::size_t(c) * kCount + x] = kColours[x % kKinds][c];
      // Multiplying by 257 widens a byte exactly: 0 stays 0 and 255 becomes 65535. Plane c starts
      // at c * kCount.
      planes16[std::size_t(c) * kCount + x] =
          static_cast<std::uint16_t>(kColours[x % kKinds][c] * 257);
    }
  std::vector<std::uint8_t> ink8(4 * kCount);
  std::vector<std::uint16_t> ink16(4 * kCount);
  // No transform is handed in, so the row goes through the one the state holds for the printer.
  TransformRowInternalOutput(planes8.data(), ink8.data(), kCount, false, true, false, false, false,
                             nullptr);
  TransformRowToOutput(planes16.data(), ink16.data(), kCount, true);
  std::vector<std::vector<double>> expected;
  for (const auto& colour : kColours) {
    // The calculator takes RGB as 0 to 255 and answers with four ink percentages, one set for each
    // of the nine colours.
    const auto values = test::RunCalculator(
        srgb, cmyk, 0, {double(colour[0]), double(colour[1]), double(colour[2])});
    REQUIRE(values);
    REQUIRE(values->size() == 4);
    expected.push_back(*values);
  }
  // 97 and 9 share no factor, so the 25 samples reach every colour of the table, and they are
  // spread over the whole length of the row.
  for (int x = 0; x < kCount; x += 97) {
    for (int c = 0; c < 4; ++c) {
      CAPTURE(x);
      CAPTURE(c);
      const double percent = expected[std::size_t(x % kKinds)][std::size_t(c)];
      // 100 percent is 255 in bytes and 65535 in words. The margin of 0.51 is half a step for
      // rounding plus a little for the digits the calculator prints.
      CHECK(std::abs(ink8[std::size_t(c) * kCount + x] - percent * 2.55) <= 0.51);
      CHECK(std::abs(ink16[std::size_t(c) * kCount + x] - percent * 655.35) <= 1.0);
    }
  }
  (void)ReleaseColourState();
}

TEST_CASE("grey rows keep one channel order both ways") {
  ServiceLoaded loaded;
  const auto srgbBytes = test::SrgbProfileBytes();
  const auto greyBytes = test::GreyProfileBytes(2.2);
  const UniqueProfile rgb = test::OpenBytes(srgbBytes), grey = test::OpenBytes(greyBytes);
  const UniqueTransform t1 = test::Join(rgb.get(), grey.get());
  const UniqueTransform t2 = test::Join(grey.get(), rgb.get());
  TransformHandle toGrey = t1.get(), toRgb = t2.get();
  // No profiles are set up in the state here. The flag alone is raised for the row calls, which
  // get their transforms as arguments, and it is lowered at the end so that later tests do not
  // find a state without transforms.
  GlobalColourState().available = true;
  // Red and blue planes of one pixel: red (the first plane) is much lighter in grey than blue.
  const std::uint16_t redPixel[3] = {65535, 0, 0}, bluePixel[3] = {0, 0, 65535};
  std::uint16_t redGrey = 0, blueGrey = 0;
  REQUIRE(TransformRgb16RowsToGrey(toGrey, redPixel, &redGrey, 1, 1, 3, 3, 1, 1, 1));
  REQUIRE(TransformRgb16RowsToGrey(toGrey, bluePixel, &blueGrey, 1, 1, 3, 3, 1, 1, 1));
  // Gamma 2.2 turns 0.22 into about 0.50 and 0.06 into about 0.28, a ratio of 1.8. The limit of
  // 1.5 leaves room for rounding but fails if red and blue are swapped.
  CHECK(redGrey > blueGrey * 3 / 2);  // luminance 0.22 against 0.06, gamma-encoded
  const std::uint16_t mid = 30000;
  std::uint16_t planes[3] = {};
  REQUIRE(TransformGrey16RowsToRgb(toRgb, &mid, planes, 1, 1, 1, 1, 3, 3, 1));
  // A grey must give nearly equal planes; 400 is about 0.6 percent of the 16-bit range.
  CHECK(std::abs(int(planes[0]) - int(planes[2])) < 400);
  std::uint8_t display[3] = {};
  const std::uint8_t grey8 = 128;
  REQUIRE(TransformGreyRowsToDisplay(toRgb, &grey8, display, 1, 1, 1, 1, 3, 3, 1));
  CHECK(display[0] == display[2]);
  CHECK(std::abs(display[0] - 128) <= 2);
  GlobalColourState().available = false;
}

TEST_CASE("the Lab profile and the profile builders keep their layouts") {
  ServiceLoaded loaded;
  Lut16Tag tag;
  // Two channels are refused and the tag stays empty; the same sizes with three channels are
  // accepted.
  CHECK(InitLut16Tag(256, tag, 2, 2, 256) == kLutChannelError);
  CHECK(tag.inputTables.empty());
  REQUIRE(InitLut16Tag(256, tag, 3, 2, 256).IsOk());
  // 52 bytes of header, 256 * 3 words of input tables (1536 bytes), 2 * 2 * 2 * 3 words of grid
  // (48 bytes) and 1536 bytes of output tables add up to 3172.
  CHECK(SerialiseLut16Tag(tag).size() == 3172);
  CHECK(BuildDescTag("abc").size() == 3 + 25);
  CHECK(BuildTextTag("abc").size() == 3 + 8);
  // The middle entry is 127.5 and is rounded up.
  CHECK(BuildRamp8(3) == std::vector<std::uint8_t>{0, 128, 255});
  CHECK(BuildLabGrid10(256).empty());
  // A grid of 256 points is refused with an empty result. In a grid of two points the last channel
  // moves first, so entry 1 is full in the lowest ten bits and 0 elsewhere.
  CHECK(BuildLabGrid10(2)[1] == 1023u);
  // The three fields are ten bits wide with the first channel on top. In bytes 1023 becomes 255,
  // 512 / 4 is 128 and 4 / 4 is 1.
  const std::uint32_t packed[1] = {1023u << 20 | 512u << 10 | 4u};
  std::uint8_t bytes[3];
  UnpackLab10ToBytes(packed, bytes);
  CHECK(bytes[0] == 255);
  CHECK(bytes[1] == 128);
  CHECK(bytes[2] == 1);

  const UniqueProfile owner = BuildLabProfile();
  REQUIRE(owner != nullptr);
  ProfileHandle lab = owner.get();
  ProfileHeader header;
  REQUIRE(GetProfileHeader(lab, header).IsOk());
  CHECK(header.deviceClass == 0x73706163);  // 'spac'
  // The illuminant is 16.16 fixed point: 0xF6D4 / 65536 is 0.9642 and 0xD32B / 65536 is 0.8249,
  // the X and Z of D50.
  CHECK(header.illuminant[0] == 0xF6D4);
  CHECK(header.illuminant[2] == 0xD32B);
  std::uint32_t size = 0;
  // A null buffer asks for the element's size only.
  REQUIRE(GetProfileElement(lab, 0x64657363, &size, nullptr).IsOk());
  CHECK(size == 14);  // the short description
  REQUIRE(GetProfileElement(lab, 0x63707274, &size, nullptr).IsOk());
  CHECK(size == 10);
}

TEST_CASE("calibration profiles are written aside and never over a read-only file") {
  ServiceLoaded loaded;
  test::TempFolder folder("export");
  // A 2 x 2 x 2 XYZ cube: black to white.
  std::vector<double> cube;
  // Blue runs fastest and red slowest, the order in which the cube is handed over. Eight nodes of
  // three values make 24 numbers, from all zeros to a white of (0.95, 1.0, 0.82).
  for (int r = 0; r < 2; ++r)
    for (int g = 0; g < 2; ++g)
      for (int b = 0; b < 2; ++b)
        cube.insert(cube.end(), {0.4 * r + 0.35 * g + 0.2 * b, 0.2 * r + 0.7 * g + 0.1 * b,
                                 0.02 * r + 0.1 * g + 0.7 * b});
  CalibrationProfileContent content;
  content.cube = cube;
  content.gridPoints = 2;
  content.description = "QZ_Test";
  const std::string path = folder.File("calibration.icm");
  REQUIRE(WriteCalibrationProfile(content, path));
  const UniqueProfile written = test::OpenRecord(FileProfileRecord(path));
  ProfileHandle p = written.get();
  bool valid = false;
  REQUIRE(IsProfileValid(p, &valid).IsOk());
  CHECK(valid);
  std::string description;
  REQUIRE(ReadProfileDescription(p, description));
  CHECK(description == "QZ_Test");
  double gamma = 0;
  std::uint32_t size = 0;
  REQUIRE(GetProfileElement(p, 0x72545243 /* 'rTRC' */, &size, nullptr).IsOk());
  std::vector<std::uint8_t> trc(size);
  REQUIRE(GetProfileElement(p, 0x72545243, &size, trc.data()).IsOk());
  // The single curve entry follows the 12 bytes of signature, reserved field and count.
  CHECK(ReadBe16(trc.data() + 12) == kDefaultTrcValue);  // no gamma given
  (void)gamma;
  CHECK(IsMakerProfile(path));

  const std::string locked = folder.File("locked.icm");
  REQUIRE(WriteFileReplacing(locked, {1, 2, 3}));
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read,
                               std::filesystem::perm_options::replace);
  // The export must fail on the read-only file and leave its three bytes as they are.
  CHECK_FALSE(WriteCalibrationProfile(content, locked));
  std::vector<std::uint8_t> still;
  REQUIRE(ReadWholeFile(locked, still));
  CHECK(still == std::vector<std::uint8_t>{1, 2, 3});
  // One grid point spans no interval to interpolate over, so the export is refused, and no file
  // may be left behind.
  content.gridPoints = 1;
  CHECK_FALSE(WriteCalibrationProfile(content, folder.File("tiny.icm")));
  CHECK_FALSE(std::filesystem::exists(folder.File("tiny.icm")));
}

// The exported profile is read by another colour engine as we meant it: a device model's cube
// gives back the model's XYZ at grid points and in between.
TEST_CASE("an exported calibration profile converts device values to the cube's XYZ") {
  ServiceLoaded loaded;
  test::TempFolder folder("export-read");
  constexpr int kGrid = 9;
  const auto model = [](double r, double g, double b) {
    // Squaring stands for the device's gamma of 2: a grey of 0.5 becomes 0.25, and since the Y
    // weights sum to 1 its Y is 0.25.
    r *= r, g *= g, b *= b;  // a device of gamma 2 with fixed primaries
    return std::array<double, 3>{0.43 * r + 0.38 * g + 0.15 * b, 0.22 * r + 0.72 * g + 0.06 * b,
                                 0.01 * r + 0.1 * g + 0.71 * b};
  };
  std::vector<double> cube;
  for (int r = 0; r < kGrid; ++r)
    for (int g = 0; g < kGrid; ++g)
      for (int b = 0; b < kGrid; ++b) {
        // Nine points divide the range into eight steps, so node 8 is exactly 1.0.
        const auto xyz = model(r / 8.0, g / 8.0, b / 8.0);
        cube.insert(cube.end(), xyz.begin(), xyz.end());
      }
  CalibrationProfileContent content;
  content.cube = cube;
  content.gridPoints = kGrid;
  content.description = "Model";
  const std::string path = folder.File("model.icm");
  REQUIRE(WriteCalibrationProfile(content, path));

  cmsHPROFILE device = cmsOpenProfileFromFile(path.c_str(), "r");
  REQUIRE(device != nullptr);
  cmsHPROFILE xyzSpace = cmsCreateXYZProfile();
  // Relative colorimetric asks for the stored XYZ without a shift to another white, so the numbers
  // can be compared with the model directly.
  cmsHTRANSFORM toXyz = cmsCreateTransform(device, TYPE_RGB_DBL, xyzSpace, TYPE_XYZ_DBL,
                                           INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
  REQUIRE(toXyz != nullptr);
  // The first three and the last colour fall on grid nodes. 0.3, 0.6 and 0.9 fall between them, at
  // 2.4, 4.8 and 7.2, and test the interpolation.
  for (const auto& rgb : {std::array<double, 3>{1, 1, 1},
                          {0.5, 0.5, 0.5},
                          {0.25, 0.75, 0.5},
                          {0.3, 0.6, 0.9},
                          {0.0, 0.0, 0.0}}) {
    const double in[3] = {rgb[0], rgb[1], rgb[2]};
    cmsCIEXYZ out{};
    cmsDoTransform(toXyz, in, &out, 1);
    const auto expected = model(rgb[0], rgb[1], rgb[2]);
    // Approx scales its margin by 1 plus the larger value, so black still has a margin of 0.02.
    CHECK(out.X == doctest::Approx(expected[0]).epsilon(0.02));
    CHECK(out.Y == doctest::Approx(expected[1]).epsilon(0.02));
    CHECK(out.Z == doctest::Approx(expected[2]).epsilon(0.02));
  }
  cmsDeleteTransform(toXyz);
  cmsCloseProfile(xyzSpace);
  cmsCloseProfile(device);
}

TEST_CASE("matrices from colorants, with the fixed fallback") {
  ServiceLoaded loaded;
  // An empty path selects the fixed matrix. The pointer returned is owned by the caller, so it
  // goes straight into a unique_ptr.
  std::unique_ptr<ColourMatrix3x3> fallback(MatrixForProfile("", 1.0f, 1.0f, nullptr));
  REQUIRE(fallback);
  CHECK(fallback->white()[1] == doctest::Approx(1.0f));
  test::TempFolder folder("matrix");
  const std::string path = folder.File("srgb.icc");
  REQUIRE(WriteFileReplacing(path, test::SrgbProfileBytes()));
  std::unique_ptr<ColourMatrix3x3> fromFile(
      MatrixFromProfileFile(path.c_str(), 1.0f, 1.0f, nullptr));
  REQUIRE(fromFile);
  // The first entry is the X of sRGB's red colorant as adapted to D50.
  CHECK(fromFile->forward()[0] == doctest::Approx(0.4361f).epsilon(0.01));
  double gamma = 0;
  const UniqueTransform toLab = CreateTransformToLab(path.c_str(), &gamma);
  REQUIRE(toLab);
  CHECK(gamma == doctest::Approx(2.2));
}

TEST_CASE("the profile that describes a frame follows the frame and the colour options") {
  // The facts each row starts from: a scanner and an internal profile are named, the modes keep
  // their defaults, and there is no embedded, grey or image profile.
  ProfileSourceFacts base;
  base.scannerProfile = "scan.icc";
  base.internalProfile = "work.icc";
  struct Row {
    const char* what;
    void (*change)(ProfileSourceFacts&);
    ProfileSourceKind kind;
  };
  const std::vector<Row> rows = {
      {"grey frame without a grey profile", [](ProfileSourceFacts& f) { f.greyFrame = true; },
       ProfileSourceKind::None},
      {"grey frame with one",
       [](ProfileSourceFacts& f) {
         f.greyFrame = true;
         f.greyProfile = "g.icc";
       },
       ProfileSourceKind::Internal},
      {"raw frame, embedded asked for but absent",
       [](ProfileSourceFacts& f) {
         // Without an embedded profile the choice falls back to the internal one.
         f.rawDataFrame = true;
         f.inputToInternal = InputColourMode::EmbeddedProfile;
       },
       ProfileSourceKind::Internal},
      {"raw frame, embedded present",
       [](ProfileSourceFacts& f) {
         f.rawDataFrame = true;
         f.inputToInternal = InputColourMode::EmbeddedProfile;
         f.embeddedProfile = true;
       },
       ProfileSourceKind::Embedded},
      {"raw frame, image object consulted but invalid",
       [](ProfileSourceFacts& f) {
         // An image object that is consulted but not valid gives None; there is no fallback to the
         // scanner or internal profile.
         f.rawDataFrame = true;
         f.consultImageProfile = f.imageProfileExists = true;
       },
       ProfileSourceKind::None},
      {"raw frame, matching with a scanner profile",
       [](ProfileSourceFacts& f) {
         f.rawDataFrame = true;
         f.inputToInternal = InputColourMode::Calibration;
       },
       ProfileSourceKind::Scanner},
      {"output matching",
       [](ProfileSourceFacts& f) { f.internalToOutput = OutputColourMode::ColourMatching; },
       ProfileSourceKind::Printer},
      {"table-driven output",
       [](ProfileSourceFacts& f) { f.internalToOutput = OutputColourMode::TableCmyk; },
       ProfileSourceKind::TableCmyk},
      {"Lab output", [](ProfileSourceFacts& f) { f.internalToOutput = OutputColourMode::Lab; },
       ProfileSourceKind::None},
      {"RGB output of a negative", [](ProfileSourceFacts& f) { f.negativeOriginal = true; },
       ProfileSourceKind::Internal},
      {"RGB output without matching", [](ProfileSourceFacts&) {}, ProfileSourceKind::Scanner},
      {"RGB output with matching",
       [](ProfileSourceFacts& f) { f.inputToInternal = InputColourMode::InputProfile; },
       ProfileSourceKind::Internal},
      {"RGB output with a valid image object",
       [](ProfileSourceFacts& f) {
         // The same two flags as in the raw frame above, now with a valid profile, so the image
         // object wins over the scanner profile.
         f.consultImageProfile = f.imageProfileExists = f.imageProfileValid = true;
       },
       ProfileSourceKind::ImageObject},
  };
  for (const Row& r : rows) {
    CAPTURE(r.what);
    // Each row changes its own copy of the facts, so no change carries over to the next.
    ProfileSourceFacts f = base;
    r.change(f);
    CHECK(GetProfileSourceKind(f) == r.kind);
  }
  ProfileSourceFacts table = base;
  table.internalToOutput = OutputColourMode::TableCmyk;
  table.tableOutputPath = "T/press.ast";
  table.tableOutputFound = true;
  table.tableOutputExtension = ".ast";
  std::string path = "x";
  // True with an empty path means that the question is settled and there is no profile to name.
  // False, as further down when the table file is not found, means that the path could not be
  // given.
  CHECK(GetProfilePathByKind(table, path));
  CHECK(path.empty());  // a separation file is no profile
  table.tableOutputFound = false;
  CHECK_FALSE(GetProfilePathByKind(table, path));
  ProfileSourceFacts grey = base;
  grey.greyFrame = true;
  // A kind of None also succeeds with an empty path.
  CHECK(GetProfilePathByKind(grey, path));
  CHECK(path.empty());

  ColorProfileRef ref;
  SetRefFromKind(ProfileSourceKind::Scanner, base, nullptr, ref);
  ref.GetFileName(path);
  CHECK(path == "scan.icc");
  // The reference still held the scanner file; choosing the embedded profile must clear it and not
  // leave the old name behind.
  SetRefFromKind(ProfileSourceKind::Embedded, base, nullptr, ref);
  CHECK_FALSE(ref.IsValid());
  ColorProfileRef image;
  // Four zero bytes are no real profile. They serve here only to show that the reference takes
  // over the image's memory.
  const std::uint8_t fake[4] = {};
  image.SetMemory(fake, 4);
  SetRefFromKind(ProfileSourceKind::ImageObject, base, &image, ref);
  CHECK(ref.IsSameProfile(&image));
}

TEST_CASE("the working space is read from the internal profile, and profiles copy to memory") {
  ServiceLoaded loaded;
  test::TempFolder folder("space");
  const std::string path = folder.File("camera.icc");
  REQUIRE(WriteFileReplacing(path, PatchedSrgb(0x6E6B7066)));
  ProfileWorkingSpace read;
  ReadProfileWorkingSpace(path.c_str(), read);
  REQUIRE(read.available);
  WorkingSpaceDescription space{};
  // True this time, because the profile supplies its white and all its colorants, unlike the
  // partial one in the arithmetic tests.
  REQUIRE(SetupColourSpaces(space, nullptr, read));
  CHECK(space.gamma == doctest::Approx(2.2));
  // A red colorant adapted to D50 gives x = 0.4361 / 0.6725 = 0.648. The margin, 0.01 times 1 plus
  // the value, takes that in as well as 0.64.
  CHECK(space.chromaticities[0] == doctest::Approx(0.64).epsilon(0.01));  // sRGB red x
  CHECK(space.chromaticities[6] ==
        doctest::Approx(0.3457).epsilon(0.01));  // its media white is D50

  ColorProfileRef ref;
  ref.SetFile(path.c_str());
  MemoryHandle block = nullptr;
  ProfileHandle opened = nullptr;
  std::uint32_t size = 0;
  // Hands back a memory block and a profile opened on it. The caller gives up both together
  // through CloseProfileAndFree.
  REQUIRE(CopyProfileToMemory(ref, &block, &opened, &size));
  ProfileHeader header;
  REQUIRE(GetProfileHeader(opened, header).IsOk());
  // Only the copy in memory changes its class to scanner; the file was written with 'nkpf'.
  CHECK(header.deviceClass == 0x73636E72);  // 'scnr' in the copy
  CloseProfileAndFree(&block, &opened);
  ColorProfileRef none;
  CHECK_FALSE(CopyProfileToMemory(none, &block, &opened, &size));
  // After a failure there is no block for the caller to free.
  CHECK(block == nullptr);
}

}  // namespace
}  // namespace vq

namespace vq {
namespace {

TEST_CASE("colour options become the state's profiles and the facts of a frame's profile") {
  // make_unique value-initialises the record, so the options not set below start from a known
  // state.
  auto options = std::make_unique<OptionsRecord>();
  std::strcpy(options->CMS_Profile_Scan_R, "reflective.icc");
  std::strcpy(options->CMS_Profile_Scan_T, "transparency.icc");
  std::strcpy(options->CMS_Profile_Kodachrome, "film.icc");
  std::strcpy(options->CMS_Profile_Internal, "work.icc");
  options->CMS_Rendering_Intent = kIntentRelative;
  SetInputMode(*options, InputColourMode::InputProfile);
  SetOutputMode(*options, OutputColourMode::Rgb);
  CHECK(ScannerProfileFor(*options, false) == "reflective.icc");
  CHECK(ScannerProfileFor(*options, true) == "transparency.icc");
  // This flag puts the film profile in place of the transparency one, both in the direct lookup
  // and in the settings made from the options.
  options->Internal_Kodachrome = 1;
  CHECK(ScannerProfileFor(*options, true) == "film.icc");
  const ColourStateSettings settings = ColourStateSettingsFromOptions(*options, "");
  CHECK(settings.scannerTransparency == "film.icc");
  CHECK(settings.internal == "work.icc");
  CHECK(settings.outputFile.empty());
  // By now the intent from the options has become the process-wide default. The next line sets
  // perceptual again so that later tests do not inherit it.
  CHECK(DefaultRenderingIntent() == kIntentRelative);
  SetDefaultRenderingIntent(kIntentPerceptual);
  ProfileSourceFacts facts;
  FillProfileSourceOptions(*options, false, "", facts);
  // RGB output with an input profile in use means that the frame is already in the internal space,
  // as in the table of cases above.
  CHECK(GetProfileSourceKind(facts) == ProfileSourceKind::Internal);
}

}  // namespace
}  // namespace vq

namespace vq {

TEST_CASE("a profile written out again keeps its shared tables shared and its tags whole") {
  const std::string cmyk = test::SharedProfile("ghostscript/default_cmyk.icc");
  if (cmyk.empty()) return;
  std::ifstream file(cmyk, std::ios::binary);
  // Reads the whole file as bytes; the empty braces stand for the end-of-stream iterator.
  const std::vector<std::uint8_t> original((std::istreambuf_iterator<char>(file)), {});
  const auto parsed = IccProfileData::Parse(original);
  REQUIRE(parsed);
  const std::vector<std::uint8_t> written = parsed->Serialise();
  // The intents of this profile share their tables: written once each, the file is no larger.
  CHECK(written.size() <= original.size());
  const auto again = IccProfileData::Parse(written);
  REQUIRE(again);
  // Looks at two tables for one direction, one for the other and the description, so both shared
  // and single elements are compared byte for byte after the round trip.
  for (const std::uint32_t tag :
       {0x41324230u /* A2B0 */, 0x41324231u, 0x42324130u /* B2A0 */, 0x64657363u /* desc */}) {
    CAPTURE(tag);
    const IccTag* before = parsed->FindTag(tag);
    const IccTag* after = again->FindTag(tag);
    REQUIRE(before != nullptr);
    REQUIRE(after != nullptr);
    CHECK(before->data == after->data);
  }
}

}  // namespace vq
