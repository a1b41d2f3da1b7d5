// Infrared-guided dust removal in the whole-image scan: a scan file with an infrared plane,
// the automatic infrared mode, and the written picture.
#include <doctest/doctest.h>
#include <windows.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/file_handle.h"
#include "formats/raw_image_writer.h"
#include "ui/shell_services.h"
#include "dust/descratch_curves.h"
#include "dust/descratch_params.h"
#include "dust/descratch_pass.h"
#include "dust/infrared_offset.h"
#include "dust/preview_cache.h"
#include "dust/temp_image.h"
#include "answered_alerts.h"
#include "formats/image_file_writing.h"
#include "formats/infrared_tiff_fixture.h"
#include "host/frame_contexts.h"
#include "host/whole_image_scan.h"
#include "host/output_location.h"
#include "host/plugin_state_block.h"
#include "pipeline/current_source.h"
#include "source_image_fixture.h"
#include "tone/tone_context.h"
#include "ui/progress_window.h"
#include "../ui/run_objects_fixture.h"

namespace fs = std::filesystem;
using namespace vq;

namespace {

// Side in pixels of the square test pictures. The patches below reach column 151 and row 162, so
// they and the 8 pixels around them stay inside 0 to 199.
constexpr std::uint32_t kSide = 200;

// A smooth ramp with integer steps: one level per 6 columns, 20 per colour and one per 60 rows. At
// (41, 51) the first colour is 90 + 6 + 0 + 0 = 96; the highest value, at (199, 199) in the third,
// is 90 + 33 + 40 + 3 = 166, so the cast to a byte loses nothing and no background pixel comes
// near the dark value 10.
std::uint8_t Background(std::uint32_t x, std::uint32_t y, int c) {
  return static_cast<std::uint8_t>(90 + x / 6 + c * 20 + y / 60);
}
// Dust: dark in the picture and in infrared. Marks: as dark, but of the picture itself.
bool InDust(std::uint32_t x, std::uint32_t y) {
  // One patch of 3 by 3 pixels and one of 2 by 3. Upper bounds are exclusive.
  return (x >= 40 && x < 43 && y >= 50 && y < 53) || (x >= 150 && x < 152 && y >= 160 && y < 163);
}
// The same two sizes as the dust, on the same rows but in other columns, so size and darkness
// can't tell a mark from dust.
bool InMark(std::uint32_t x, std::uint32_t y) {
  return (x >= 100 && x < 103 && y >= 50 && y < 53) || (x >= 60 && x < 62 && y >= 160 && y < 163);
}
// True within 8 pixels of dust in either direction, the corners of the square included. Around the
// first patch that is columns 32 to 50 and rows 42 to 60, which reaches neither mark.
bool NearDust(std::uint32_t x, std::uint32_t y) {
  // Near the left or top edge the sum wraps: x = 0 with dx = -8 becomes a huge unsigned number.
  // InDust answers false for it, so no clamp is needed.
  for (int dy = -8; dy <= 8; ++dy)
    for (int dx = -8; dx <= 8; ++dx)
      if (InDust(x + dx, y + dy)) return true;
  return false;
}

// A textured picture whose infrared plane is the texture moved by (dx, dy).
int Texture(int r, int c) {
  // Adding 1000 keeps the product positive for the rows above the picture that a shifted plane
  // asks for. The largest row used here, 201, gives 1201 * 65,599, which still fits an int.
  std::uint32_t h = static_cast<std::uint32_t>((r + 1000) * 65'599 + c);
  // The mixing makes neighbouring pixels unrelated, so the texture matches itself at one shift and
  // not at others nearby.
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  // Values run from 120 to 239, so no pixel is as dark as the dust and the result fits a byte.
  return 120 + static_cast<int>(h % 120);
}

// The ramp with both kinds of dark patch, over an infrared plane that is bright except under the
// dust.
testing::InfraredTiff DustyScan() {
  testing::InfraredTiff t;
  t.width = t.height = kSide;
  t.rgb.resize(kSide * kSide * 3);
  t.infrared.assign(kSide * kSide, 60000);
  for (std::uint32_t y = 0; y < kSide; ++y) {
    for (std::uint32_t x = 0; x < kSide; ++x) {
      const bool dark = InDust(x, y) || InMark(x, y);
      for (int c = 0; c < 3; ++c) t.rgb[(y * kSide + x) * 3 + c] = dark ? 10 : Background(x, y, c);
      // The marks keep 60000 here. This plane is the one thing in the scan that tells them from
      // dust.
      if (InDust(x, y)) t.infrared[y * kSide + x] = 0;
    }
  }
  return t;
}

// Infrared pixel (x, y) shows the picture's (x - dx, y - dy). With (3, -2), the picture's detail
// at (10, 10) lies at (13, 8) in infrared.
testing::InfraredTiff ShiftedScan(int dx, int dy) {
  testing::InfraredTiff t;
  t.width = t.height = kSide;
  t.rgb.resize(kSide * kSide * 3);
  t.infrared.resize(kSide * kSide);
  t.scannerKind = 8;  // a film scanner that searches 10 columns and 20 rows each way
  t.scannerModel = 1;
  for (int y = 0; y < static_cast<int>(kSide); ++y) {
    for (int x = 0; x < static_cast<int>(kSide); ++x) {
      for (int c = 0; c < 3; ++c)
        t.rgb[(y * kSide + x) * 3 + c] = static_cast<std::uint8_t>(Texture(y, x));
      // Times 257 spreads a byte over 16 bits: 120 becomes 30840 and 239 becomes 61423. Texture is
      // computed, not read from an array, so coordinates outside the picture are valid and the
      // edges need no filler.
      t.infrared[y * kSide + x] = static_cast<std::uint16_t>(Texture(y - dy, x - dx) * 257);
    }
  }
  return t;
}

// Puts a scan file in place as the current source and sets the global plug-in state for an
// infrared run. The base class is constructed first, so its folder is ready when the two paths are
// initialised from it.
struct Fixture : testing::SourceImageFixture {
  fs::path target = folder / "out.tif";
  fs::path scratchFolder = folder / "scratch";

  explicit Fixture(const testing::InfraredTiff& scan) {
    CloseSourceImage();
    testing::WriteInfraredTiff(folder / "scan.tif", scan);
    REQUIRE(CurrentSourceImage().OpenSourceImageFile(folder / "scan.tif") == Status::Ok());
    // Without a plane the tests would run without infrared guidance and could pass or fail for the
    // wrong reason.
    REQUIRE(CurrentSourceImage().InfraredPlaneOfSource().has_value());
    FrameOverSource();
    // The default record gives the infrared channel its plain gradation.
    PluginState().settings.defaultSettings = PluginState().settings.currentSettings;
    // A reference into the global state: the offsets that a write stores are read back from the
    // same record.
    OptionsRecord& options = PluginState().settings.options;
    options.CMS_Embed_Profile = 0;
    options.Internal_iWPX_OffsetX = 0;
    options.Internal_iWPX_OffsetY = 0;
    fs::create_directories(scratchFolder);
    // The copy below brings no terminating null, so the cleared field has to supply it.
    std::memset(options.General_Scratch_Disk, 0, sizeof options.General_Scratch_Disk);
    const std::string path = scratchFolder.string() + "\\";
    std::memcpy(options.General_Scratch_Disk, path.data(), path.size());
    REQUIRE(WriteOutputLocation(store.Get(), target.string()));
    // The automatic infrared mode with the first set's infrared default.
    FrameSettings& frame = PluginState().settings.currentSettings;
    frame.descratchMode = DustRemovalMode::InfraredAutomatic;
    DescratchWorkingSets sets;
    sets.Set(1) = DefaultDescratchParams(1, true);
    WriteDescratchSetsToFrame(sets, &frame);
  }
  // The stop flag is dropped; the tests judge a write by its status and by the files it leaves.
  Status Write() {
    bool stopped = false;
    return WriteImageFile(WriterType::Tiff, 1, 1, &stopped, kImageSizeHint, kDisplaySizeHint,
                          false);
  }
  // Nothing but the infrared channel's note is left in the scratch folder.
  [[nodiscard]] bool OnlyNoteLeft() const {
    // An empty folder passes too. The first other entry ends the loop, so the message names one
    // leftover at most.
    for (const auto& entry : fs::directory_iterator(scratchFolder)) {
      if (entry.path().filename() != kInfraredInfoName) {
        MESSAGE("left behind: " << entry.path().filename().string());
        return false;
      }
    }
    return true;
  }
};

}  // namespace

TEST_CASE("the infrared mode takes out dust dark in infrared and keeps the picture's own marks") {
  Fixture f(DustyScan());
  REQUIRE(f.Write() == Status::Ok());
  ImageInfo info;
  const std::vector<std::uint8_t> written = testing::ReadRgbPixels(f.target, &info);
  // Guards the indexing below: a picture of another size would be read out of bounds.
  REQUIRE(written.size() == kSide * kSide * 3);
  int wrong = 0;
  for (std::uint32_t y = 0; y < kSide; ++y) {
    for (std::uint32_t x = 0; x < kSide; ++x) {
      for (int c = 0; c < 3; ++c) {
        const int got = written[(y * kSide + x) * 3 + c];
        const int background = Background(x, y, c);
        // Marks must stay exactly 10. Near dust a repaired pixel may miss the ramp by 6, which is
        // far less than the gap left by untouched dust: 96 against 10 at (41, 51). Elsewhere the
        // byte must equal the background, so the pass may not smooth the rest of the picture.
        const bool ok = InMark(x, y)     ? got == 10
                        : NearDust(x, y) ? std::abs(got - background) <= 6
                                         : got == background;
        // The count rises for each wrong pixel, while the message stops after five.
        if (!ok && wrong++ < 5) MESSAGE("column " << x << " row " << y << ": " << got);
      }
    }
  }
  CHECK(wrong == 0);
  CHECK(f.OnlyNoteLeft());  // neither the infrared copy nor either temporary image stays
}

TEST_CASE("a shifted infrared plane is measured and its offset stored") {
  // The shift lies within the 10 columns and 20 rows that this scanner searches. The stored offset
  // is the way back from infrared to picture, hence the opposite signs: 3 and -2 give -3 and 2.
  Fixture f(ShiftedScan(3, -2));
  REQUIRE(f.Write() == Status::Ok());
  CHECK(PluginState().settings.options.Internal_iWPX_OffsetX == -3);
  CHECK(PluginState().settings.options.Internal_iWPX_OffsetY == 2);
  CHECK(f.OnlyNoteLeft());
}

TEST_CASE("a bad infrared offset fails with a message and writes nothing") {
  Fixture f(DustyScan());
  // Twice the picture's width, so the two planes would not overlap at all.
  PluginState().settings.options.Internal_iWPX_OffsetX = 400;
  const testing::AnsweredAlerts alerts;
  CHECK_FALSE(f.Write().IsOk());
  REQUIRE(testing::AnsweredAlerts::texts.size() == 1);
  CHECK(testing::AnsweredAlerts::texts[0].find("offset") != std::string::npos);
  CHECK_FALSE(fs::exists(f.target));
  CHECK(f.OnlyNoteLeft());
  // A device that searches no column never finds an offset: the stored one is kept, not
  // taken for 0, 0.
  CHECK(PluginState().settings.options.Internal_iWPX_OffsetX == 400);
}

TEST_CASE("a new frame's first set takes the infrared method only from a source with the plane") {
  Fixture f(DustyScan());
  // A reference, not a copy: CurrentDescratchDefaults takes no argument and must find the mode in
  // the global settings.
  FrameSettings& frame = PluginState().settings.currentSettings;
  struct Case {
    DustRemovalMode mode;
    bool infrared;
  };
  for (const Case k :
       {Case{DustRemovalMode::InfraredAutomatic, true},
        Case{DustRemovalMode::InfraredWithSets, true}, Case{DustRemovalMode::Software, false}}) {
    frame.descratchMode = k.mode;
    const DescratchParams set = DescratchFromBytes(CurrentDescratchDefaults());
    // The set is in use in all three cases; the mode only decides which of the two methods is
    // switched on, and never both.
    CHECK(set.used == 1);
    CHECK(set.infraredOn == (k.infrared ? 1 : 0));
    CHECK(set.dustOn == (k.infrared ? 0 : 1));
  }
  // The same mode over a picture without the plane keeps software removal.
  testing::InfraredTiff plain = DustyScan();
  // Pixels and samples in the struct stay as they were, so a different answer comes from the
  // plane's tags alone.
  plain.planeTags = false;
  testing::WriteInfraredTiff(f.folder / "plain.tif", plain);
  REQUIRE(CurrentSourceImage().OpenSourceImageFile(f.folder / "plain.tif") == Status::Ok());
  frame.descratchMode = DustRemovalMode::InfraredAutomatic;
  CHECK(DescratchFromBytes(CurrentDescratchDefaults()).infraredOn == 0);
}

// Calls the pass directly on hand-made temporary images, with the progress already cancelled, and
// then compares the picture file with what was put in.
TEST_CASE("a cancel in the infrared stage fails the pass without an alert") {
  Fixture f(DustyScan());
  const testing::InfraredTiff scan = DustyScan();
  // The two temporary images as the scan leaves them: planar rows, the channel one plane.
  std::vector<std::uint8_t> visible(kSide * kSide * 3);
  std::vector<std::uint8_t> channel(kSide * kSide);
  for (std::uint32_t y = 0; y < kSide; ++y) {
    for (std::uint32_t x = 0; x < kSide; ++x) {
      for (int c = 0; c < 3; ++c)
        visible[(y * 3 + c) * kSide + x] = scan.rgb[(y * kSide + x) * 3 + c];
      // Same layout as the infrared plane of the scan, in 8 bits: 0 under dust and a bright value
      // elsewhere, the marks included.
      channel[y * kSide + x] = InDust(x, y) ? 0 : 250;
    }
  }
  const fs::path picturePath = f.scratchFolder / std::string(kTempImageName);
  const fs::path channelPath = f.scratchFolder / std::string(kInfraredTempImageName);
  for (const auto& [path, bytes] : {std::pair{picturePath, &visible}, {channelPath, &channel}}) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the pass opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()),
               static_cast<std::streamsize>(bytes->size()));
  }
  // A copy this time: the bit depth and colour mode set here do not touch the global settings.
  FrameSettings frame = PluginState().settings.currentSettings;
  frame.bitsPerSample = 8;
  frame.colorMode = FrameColorMode::Color;
  TempImageInfo image;
  SetTempImageInfo(image, frame, kSide, kSide);
  image.path = picturePath;
  const std::unique_ptr<DescratchCurveTables> curves =
      BuildDescratchCurveTables(frame, ToneContext{}, false, false);
  REQUIRE(curves != nullptr);
  DescratchPassInputs inputs;
  inputs.infrared.sourceHasPlane = true;
  inputs.infrared.image = channelPath;
  inputs.infrared.options = &PluginState().settings.options;
  // The inputs hold raw pointers, so the curves and the options have to outlive the pass.
  inputs.infrared.curves = curves.get();

  test::RunObjectsFixture objects;
  const testing::AnsweredAlerts alerts;
  (void)OpenProgress(true, 0, 0, nullptr, true);
  // Set before the pass starts, so the outcome does not depend on timing.
  SetProgressCancelled(true);
  const bool removed = RunDescratchPass(frame, image, false, frame.descratchMode, inputs);
  CloseProgress();
  // Lets go of the image file before it is read again below.
  image.file.Reset();
  CHECK_FALSE(removed);
  CHECK(testing::AnsweredAlerts::texts.empty());
  std::ifstream in(picturePath, std::ios::binary);
  // A cancelled pass must leave the picture byte for byte as it was.
  CHECK(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}) == visible);
}

TEST_CASE(
    "the dust dialog's preview scan writes the picture and, for the infrared method, its "
    "channel") {
  Fixture f(DustyScan());
  FrameSettings frame = PluginState().settings.currentSettings;
  frame.descratchMode = DustRemovalMode::InfraredWithSets;
  const fs::path cache = f.folder / "QZ_WPX (Test)";
  const fs::path channel = f.folder / "QZ_WPX_IR (Test)";
  REQUIRE(BuildDustPreviewFiles(frame, cache, channel) == Status::Ok());
  const auto read = [&frame](const fs::path& path, PreviewCacheLayout* layout) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    // The header is checked against the frame, so a cache built for other settings would end the
    // test here.
    const auto found = ReadPreviewCacheHeader(bytes, bytes.size(), frame);
    REQUIRE(found.has_value());
    *layout = *found;
    return bytes;
  };
  PreviewCacheLayout picture;
  PreviewCacheLayout infrared;
  const std::vector<std::uint8_t> pictureBytes = read(cache, &picture);
  const std::vector<std::uint8_t> infraredBytes = read(channel, &infrared);
  REQUIRE(picture.width == kSide);
  REQUIRE(picture.height == kSide);
  CHECK(infrared.width == picture.width);
  CHECK(infrared.height == picture.height);
  // Blue, green and red of pixel (x, y).
  const auto at = [](const std::vector<std::uint8_t>& bytes, const PreviewCacheLayout& layout,
                     std::uint32_t x, std::uint32_t y) {
    // Rows are rowBytes apart, which may be more than 3 * width. Pixel (41, 51) starts 51 *
    // rowBytes + 123 bytes after the header.
    const std::size_t p = kPreviewCacheHeaderBytes + std::size_t{y} * layout.rowBytes + x * 3;
    return std::array<int, 3>{bytes[p], bytes[p + 1], bytes[p + 2]};
  };
  // The dust is dark in both; the marks only in the picture; the channel is grey.
  for (const auto& [x, y] : {std::pair{41u, 51u}, std::pair{151u, 161u}}) {
    CHECK(at(pictureBytes, picture, x, y)[2] < 40);
    CHECK(at(infraredBytes, infrared, x, y)[2] < 40);
  }
  for (const auto& [x, y] : {std::pair{101u, 51u}, std::pair{61u, 161u}}) {
    CHECK(at(pictureBytes, picture, x, y)[2] < 40);
    const std::array<int, 3> bgr = at(infraredBytes, infrared, x, y);
    CHECK(bgr[2] > 200);
    // Blue equal to red shows that one channel was spread over the three colours.
    CHECK(bgr[0] == bgr[2]);
  }
  CHECK(f.OnlyNoteLeft());

  SUBCASE("the software mode writes the picture alone") {
    // The channel file of the infrared build above still exists at this point, so the check below
    // also shows that a software build removes a stale one.
    frame.descratchMode = DustRemovalMode::Software;
    REQUIRE(BuildDustPreviewFiles(frame, cache, channel) == Status::Ok());
    CHECK(fs::exists(cache));
    CHECK_FALSE(fs::exists(channel));
  }
}

TEST_CASE("the preview scan's two cache images give the infrared channel's offset") {
  Fixture f(ShiftedScan(3, -2));
  FrameSettings frame = PluginState().settings.currentSettings;
  frame.descratchMode = DustRemovalMode::InfraredAutomatic;
  const fs::path cache = f.folder / "QZ_WPX (Test)";
  const fs::path channel = f.folder / "QZ_WPX_IR (Test)";
  REQUIRE(BuildDustPreviewFiles(frame, cache, channel) == Status::Ok());
  // The alignment takes plain handles, so both owners must live until it returns.
  UniqueFileHandle visible(OpenExistingFile(cache.string().c_str()));
  UniqueFileHandle infrared(OpenExistingFile(channel.string().c_str()));
  REQUIRE(visible);
  REQUIRE(infrared);
  InfraredPreviewAlignment alignment;
  alignment.visible = visible.Get();
  alignment.infrared = infrared.Get();
  alignment.width = alignment.rows = kSide;
  alignment.rowBytes = static_cast<std::ptrdiff_t>(PaddedBgrRowBytes(kSide));
  alignment.window = FrameInfraredSearchWindow(frame);
  alignment.resolution = 2400;
  OptionsRecord& options = PluginState().settings.options;
  // The result must agree with the offset that the whole-image scan stores for the same shift.
  REQUIRE(AlignInfraredPreview(alignment, {}, options));
  CHECK(options.Internal_iWPX_OffsetX == -3);
  CHECK(options.Internal_iWPX_OffsetY == 2);
}
