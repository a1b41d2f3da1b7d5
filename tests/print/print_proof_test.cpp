/*
 * Checks what a proof print puts on the page and which CMYK copies it leaves on disk, by comparing
 * both with the profile manager's own conversion. `RampPictures` supplies computed pixels, and
 * `ProofRig` sets up profiles, folders and a ready manager. A `PrintProof` is built on that
 * manager; `PrepareCopies` runs before `WriteCopy`, and `ProofedPictureSource` passes the drawn
 * rows through the same proof. Counting renders shows when a copy was made without drawing the
 * picture again.
 */
#include "print/printing/print_proof.h"

#include <doctest/doctest.h>

#include <filesystem>
#include <fstream>

#include "color/colour_fixture.h"
#include "color/proof_fixture.h"
#include "color/proof_profile_manager.h"
#include "core/scratch_folder.h"
#include "core/write_fault.h"
#include "formats/byte_source.h"
#include "formats/image_writer.h"
#include "formats/tiff_reader.h"
#include "print/printing/picture_pieces.h"
#include "print/resource_ids.h"

namespace vq {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so the file is closed when the statement ends and can be read by the
// next; an earlier file is overwritten.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A picture of blue, green and red ramps with a saturated red corner, delivered in bands of
// seven rows as the chain delivers its bands; `stopAfter` bands, then it stops as a Cancel
// in the rows' receiver would.
class RampPictures final : public PrintPictureSource {
 public:
  // Blue lies in the low byte, then green, then red. Pixel (5, 2) is 185, 106 and 77, that is
  // 0x4D6AB9; the products wrap at 256.
  static std::uint32_t PixelAt(std::int32_t x, std::int32_t y) {
    if (x < 3 && y < 3) return 0xFF0000;
    return std::uint32_t(x * 37 % 256) | std::uint32_t(y * 53 % 256) << 8 |
           std::uint32_t((x + y) * 11 % 256) << 16;
  }
  Status Render(const PrintPictureRequest& request, const PrintPictureSize& size,
                const PrintPictureRows& rows) override {
    // Lets a test tell a copy that was skipped or made on the way from one that needed a render of
    // its own.
    ++renders;
    if (!size(request.columns, request.rows)) return Status(StatusCode::TooLarge);
    std::vector<std::uint32_t> band;
    // 17 rows come as 7, 7 and 3, so the receiver has to cope with a short last band.
    for (std::int32_t first = 0; first < request.rows; first += 7) {
      const std::int32_t count = std::min(7, request.rows - first);
      band.clear();
      for (std::int32_t y = first; y < first + count; ++y)
        for (std::int32_t x = 0; x < request.columns; ++x) band.push_back(PixelAt(x, y));
      if (!rows(first, count, band)) return Status(StatusCode::Cancelled);
    }
    return Status::Ok();
  }
  int PrintResolution() const override { return 360; }
  int ColourModeNameId() const override { return 0; }
  int renders = 0;
};

// A proof folder (wedge, press profile) with an sRGB working space and printer, proofing on
// and CMYK copies kept in an output folder of their own.
struct ProofRig {
  // Members are destroyed in reverse order, so the manager goes before the folders it works in.
  test::ScratchFolder folder;
  test::ScratchFolder output;
  std::vector<std::uint8_t> srgb = test::SrgbProfileBytes();
  std::unique_ptr<ProofProfileManager> manager;

  ProofRig() {
    LoadColorSystem();
    WriteBytes(folder.File("printer.icc"), srgb);
    WriteBytes(folder.File("working.icc"), srgb);
    WriteBytes(folder.File("MKtest.tif"), EncodeWedgeTiff(test::TestWedge(), false));
    WriteBytes(folder.File("ISOpress.icc"), test::PressProfileBytes());
    manager = std::make_unique<ProofProfileManager>(folder.Folder(), output.Folder());
    manager->SetSourceProfilePath(folder.File("working.icc"));
    manager->SetPrinterProfilePath(folder.File("printer.icc"));
    manager->SetProofActive(true);
    manager->SetSaveCmykImages(true);
    // Comes after the paths and switches are set, so that the transforms are built from them.
    manager->RebuildProofTransforms();
    REQUIRE(manager->HasProofTransforms());
  }
  [[nodiscard]] fs::path ProofFolder() const {
    return fs::path(output.Folder()) / "Glossmarke CMYK";
  }
  [[nodiscard]] std::vector<std::string> ProofFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(ProofFolder()))
      names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting makes the list comparable. Subfolders are listed
    // too.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The ramp picture's row `y` through the manager itself: the printed pixels (blue, green,
  // red) and the press's inks.
  void Expected(std::int32_t y, std::int32_t width, std::vector<std::uint8_t>& rgb,
                std::vector<std::uint8_t>& inks) const {
    rgb.resize(std::size_t(width) * 3);
    inks.resize(std::size_t(width) * 4);
    for (std::int32_t x = 0; x < width; ++x) {
      const std::uint32_t p = RampPictures::PixelAt(x, y);
      for (int c = 0; c < 3; ++c) rgb[x * 3 + c] = std::uint8_t(p >> (8 * c));
    }
    // The pixels are converted in place, one row at a time, so the reference does not depend on
    // how the picture is cut into bands.
    REQUIRE(manager->TranslateProofRows(rgb.data(), rgb.data(), width, 1, width * 3, width * 3,
                                        inks.data(), width * 4));
  }
};

// The CMYK copy read back as one 32-bit value a pixel (cyan in the low byte).
ThumbnailPixels ReadCopy(const fs::path& path) {
  TiffReader reader(ByteSource::OpenFile(path.string()));
  ImageInfo info;
  REQUIRE(reader.ReadInfo(info).IsOk());
  REQUIRE(info.model == PixelModel::Cmyk);
  REQUIRE(info.planes == 4);
  reader.SetDeliveredBits(8);
  REQUIRE(reader.StartLineReading().IsOk());
  ThumbnailPixels pixels;
  pixels.width = std::int32_t(info.width);
  pixels.height = std::int32_t(info.height);
  // The planes are or-ed in one after another, so the pixels must start at zero.
  pixels.pixels.assign(std::size_t(info.width) * info.height, 0);
  std::vector<std::uint8_t> plane(info.width);
  for (std::uint32_t y = 0; y < info.height; ++y) {
    for (int p = 0; p < 4; ++p) {
      std::uint32_t count = info.width;
      // Lines count from 1 here, and `count` goes in as the room in `plane` and comes back as the
      // samples read.
      REQUIRE(reader.ReadLine(y + 1, 0, p, plane.data(), count).IsOk());
      REQUIRE(count == info.width);
      for (std::uint32_t x = 0; x < info.width; ++x)
        pixels.pixels[y * info.width + x] |= std::uint32_t(plane[x]) << (8 * p);
    }
  }
  return pixels;
}

TEST_CASE(
    "a proof print's pictures are seen through the proof, and their CMYK copies are "
    "the press's inks turned as placed") {
  ProofRig rig;
  // Unequal sides show a missing swap of width and height after a quarter turn; 17 is no multiple
  // of the band's seven rows.
  constexpr std::int32_t kWidth = 23, kHeight = 17;
  // The inks of the upright picture, as the manager gives them.
  ThumbnailPixels upright;
  upright.width = kWidth;
  upright.height = kHeight;
  std::vector<std::uint8_t> rgb, inks;
  for (std::int32_t y = 0; y < kHeight; ++y) {
    rig.Expected(y, kWidth, rgb, inks);
    for (std::int32_t x = 0; x < kWidth; ++x) {
      std::uint32_t v = 0;
      for (int c = 0; c < 4; ++c) v |= std::uint32_t(inks[x * 4 + c]) << (8 * c);
      upright.pixels.push_back(v);
    }
  }

  RampPictures pictures;
  PrintProof proof(*rig.manager);
  WriteBytes((rig.ProofFolder() / "earlier print.tif").string(), {1, 2, 3});
  fs::create_directories(rig.ProofFolder() / "kept");
  REQUIRE(proof.PrepareCopies().IsOk());
  REQUIRE(proof.MakesCopies());
  CHECK(rig.ProofFiles() == std::vector<std::string>{"kept"});  // files go, folders stay

  struct Case {
    const char* name;
    PictureOrientation orientation;
  };
  // The four turns, with each mirroring alone and both together.
  const Case cases[] = {{"upright.jpg", {0, false, false}},
                        {"turned.jpg", {1, false, false}},
                        {"half.jpg", {2, true, false}},
                        {"three.jpg", {3, false, true}},
                        {"both.jpg", {1, true, true}}};
  for (const Case& c : cases) {
    CAPTURE(c.name);
    // No file of this name exists; the path gives the copy its name, as in `turned.jpg CMYK.tif`,
    // while the pixels come from `pictures`. Width and height are those before turning: after one
    // quarter turn, 23 x 17 becomes 17 x 23.
    REQUIRE(proof
                .WriteCopy(pictures, (fs::path(rig.folder.Folder()) / c.name).string(), kWidth,
                           kHeight, 360, c.orientation, {})
                .IsOk());
    const ThumbnailPixels copy = ReadCopy(rig.ProofFolder() / (std::string(c.name) + " CMYK.tif"));
    const ThumbnailPixels placed =
        OrientPixels(upright, c.orientation.turns, c.orientation.flipH, c.orientation.flipV);
    CHECK(copy.width == placed.width);
    CHECK(copy.height == placed.height);
    CHECK(copy.pixels == placed.pixels);
  }
  // The press cannot print the saturated red: the copy holds real inks, not a stand-in.
  CHECK((upright.pixels[0] & 0xFF) < 40);          // little cyan
  CHECK(((upright.pixels[0] >> 8) & 0xFF) > 150);  // much magenta
  // A picture placed twice is copied once.
  const int renders = pictures.renders;
  REQUIRE(proof
              .WriteCopy(pictures, (fs::path(rig.folder.Folder()) / "upright.jpg").string(), kWidth,
                         kHeight, 360, {}, {})
              .IsOk());
  CHECK(pictures.renders == renders);
  CHECK(proof.CopiesWritten() == std::size(cases));

  // What the page draws goes through the proof, row for row as the manager converts it.
  ProofedPictureSource proofed(pictures, proof);
  PrintPictureRequest request;
  request.path = "upright.jpg";
  request.columns = kWidth;
  request.rows = kHeight;
  std::vector<std::uint32_t> drawn;
  REQUIRE(proofed
              .Render(
                  request, [](std::int32_t, std::int32_t) { return true; },
                  [&](std::int32_t, std::int32_t, std::span<const std::uint32_t> band) {
                    drawn.insert(drawn.end(), band.begin(), band.end());
                    return true;
                  })
              .IsOk());
  REQUIRE(drawn.size() == std::size_t(kWidth) * kHeight);
  for (std::int32_t y = 0; y < kHeight; ++y) {
    rig.Expected(y, kWidth, rgb, inks);
    for (std::int32_t x = 0; x < kWidth; ++x) {
      const std::uint32_t p = drawn[std::size_t(y) * kWidth + x];
      CHECK(p == (std::uint32_t(rgb[x * 3]) | std::uint32_t(rgb[x * 3 + 1]) << 8 |
                  std::uint32_t(rgb[x * 3 + 2]) << 16));
    }
  }
  CHECK(drawn[0] != RampPictures::PixelAt(0, 0));
  CHECK_FALSE(proof.Unproofed());

  // A copy expected for a picture drawn whole at its size is made on the way: one render.
  const std::string onWay = (fs::path(rig.folder.Folder()) / "on way.jpg").string();
  const int before = pictures.renders;
  // Has to come before the drawing: `Render` then feeds the copy as well as the page, and
  // `WriteCopy` below finds it done. Without it `WriteCopy` would render again and the count would
  // rise by two.
  proof.ExpectCopy(onWay, kWidth, kHeight, 360, {1, false, false});
  request.path = onWay;
  REQUIRE(proofed
              .Render(
                  request, [](std::int32_t, std::int32_t) { return true; },
                  [](std::int32_t, std::int32_t, std::span<const std::uint32_t>) { return true; })
              .IsOk());
  proof.ExpectNoCopy();
  REQUIRE(proof.WriteCopy(pictures, onWay, kWidth, kHeight, 360, {1, false, false}, {}).IsOk());
  CHECK(pictures.renders == before + 1);
  CHECK(ReadCopy(rig.ProofFolder() / "on way.jpg CMYK.tif").pixels ==
        OrientPixels(upright, 1, false, false).pixels);

  // A cancelled print takes its copies back; the folder the user keeps stays.
  proof.RemoveCopies();
  CHECK(rig.ProofFiles() == std::vector<std::string>{"kept"});
}

// An sRGB picture file whose embedded profile has the sRGB primaries on a linear curve.
std::string WriteLinearPicture(const test::ScratchFolder& folder, const char* name, bool spoiled) {
  cmsCIExyY white;
  cmsWhitePointFromTemp(&white, 6504);
  const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
  cmsToneCurve* curve = cmsBuildGamma(nullptr, 1.0);
  cmsToneCurve* curves[3] = {curve, curve, curve};
  OutputImage image;
  image.width = image.height = 4;
  image.icc = test::SaveEngineProfile(cmsCreateRGBProfile(&white, &primaries, curves));
  // Freed once though it stands three times in the array, and after the profile has been saved to
  // bytes.
  cmsFreeToneCurve(curve);
  // A profile that cannot be used: its tag table cut off.
  if (spoiled) image.icc.resize(140);
  // The pixel values do not matter, since `RampPictures` draws its own whatever the path; the file
  // is there for its profile.
  const std::vector<std::uint8_t> pixels(4 * 4 * 3, 128);
  MemoryRowSource rows(pixels, 12);
  const std::string path = folder.File(name);
  REQUIRE(MakeTiffWriter()->Write(path, image, rows).IsOk());
  return path;
}

TEST_CASE(
    "a picture's own profile is the proof's source; one that cannot be used gives way to "
    "the working space") {
  ProofRig rig;
  RampPictures pictures;
  PrintProof proof(*rig.manager);
  ProofedPictureSource proofed(pictures, proof);
  // Draws 8 x 4 pixels through the proof. The source pixels are the same for each path, so a
  // difference in the result comes from the profile found there.
  const auto drawn = [&](const std::string& path) {
    PrintPictureRequest request;
    request.path = path;
    request.columns = 8;
    request.rows = 4;
    std::vector<std::uint32_t> out;
    REQUIRE(proofed
                .Render(
                    request, [](std::int32_t, std::int32_t) { return true; },
                    [&](std::int32_t, std::int32_t, std::span<const std::uint32_t> band) {
                      out.insert(out.end(), band.begin(), band.end());
                      return true;
                    })
                .IsOk());
    return out;
  };
  // No file is written under this name, so there is no embedded profile and the working space is
  // the source.
  const std::vector<std::uint32_t> working = drawn(rig.folder.File("plain.jpg"));
  const std::vector<std::uint32_t> linear =
      drawn(WriteLinearPicture(rig.folder, "linear.tif", false));
  const std::vector<std::uint32_t> spoiled =
      drawn(WriteLinearPicture(rig.folder, "spoiled.tif", true));
  // Linear values read as sRGB come out lighter in the mid-tones: the same row differs.
  CHECK(linear != working);
  // Row 2, column 5, green: the source value is 106. On a linear curve that is about 173 in sRGB,
  // and the gap must still exceed 10 after the proof.
  CHECK(((linear[8 * 2 + 5] >> 8) & 0xFF) > ((working[8 * 2 + 5] >> 8) & 0xFF) + 10);
  CHECK(spoiled == working);
  CHECK_FALSE(proof.Unproofed());
}

TEST_CASE("a stopped or failing CMYK copy leaves no file, and keeps an earlier one whole") {
  // doctest runs the case anew for each subcase, so both start with a fresh rig.
  ProofRig rig;
  RampPictures pictures;
  const std::string picture = (fs::path(rig.folder.Folder()) / "pic.tif").string();
  const fs::path target = rig.ProofFolder() / "pic.tif CMYK.tif";

  SUBCASE("stopped between the rows") {
    PrintProof proof(*rig.manager);
    REQUIRE(proof.PrepareCopies().IsOk());
    int asked = 0;
    // The callback answers true the second time it is asked, so the copy is stopped after it has
    // begun.
    const Status stopped =
        proof.WriteCopy(pictures, picture, 40, 30, 360, {}, [&] { return ++asked == 2; });
    CHECK(stopped.Code() == StatusCode::Cancelled);
    CHECK(rig.ProofFiles().empty());
  }
  SUBCASE("every write, length change, flush and rename failing in turn") {
    const std::vector<std::uint8_t> earlier{9, 8, 7, 6};
    int struck = 0;
    // Counted from 0, the step picks which file operation of the copy fails. The loop ends with
    // the first step beyond the last operation, where the fault does not strike and the copy must
    // succeed.
    for (int step = 0;; ++step) {
      CAPTURE(step);
      // A new proof for each step, as a proof remembers the copies made and a failure.
      PrintProof proof(*rig.manager);
      REQUIRE(proof.PrepareCopies().IsOk());
      // Written after `PrepareCopies`, which would clear it away.
      WriteBytes(target.string(), earlier);
      ArmWriteFault(step);
      const Status written = proof.WriteCopy(pictures, picture, 40, 30, 360, {1, true, false}, {});
      // Asked before disarming, and disarmed before the copy is read back, so that the fault is
      // confined to `WriteCopy`.
      const bool hit = WriteFaultStruck();
      DisarmWriteFault();
      if (!hit) {
        CHECK(written.IsOk());
        // One quarter turn makes the 40 x 30 picture 30 wide.
        CHECK(ReadCopy(target).width == 30);
        break;
      }
      ++struck;
      CHECK(written.Code() == StatusCode::WriteFailed);
      CHECK(written.Message() == IDS_PRINT_PROOF_COPY_FAILED);
      CHECK(proof.CopyFailed());
      // The earlier file is as it was, and nothing written aside is left.
      std::ifstream in(target, std::ios::binary);
      const std::vector<std::uint8_t> kept{std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
      CHECK(kept == earlier);
      CHECK(rig.ProofFiles() == std::vector<std::string>{"pic.tif CMYK.tif"});
      // Keeps the loop from running on should the fault strike at each step.
      REQUIRE(step < 200);
    }
    // At least three operations must have failed, or the loop has shown little.
    CHECK(struck > 2);
  }
}

TEST_CASE(
    "without a readable printer profile or a proof folder no copies are made, and that "
    "is said") {
  ProofRig rig;
  SUBCASE("copies not wanted") {
    // Copies switched off are no failure: `PrepareCopies` succeeds and `MakesCopies` says no.
    rig.manager->SetSaveCmykImages(false);
    PrintProof proof(*rig.manager);
    CHECK(proof.PrepareCopies().IsOk());
    CHECK_FALSE(proof.MakesCopies());
  }
  SUBCASE("the printer profile is gone") {
    // The rig was set up while the profile existed, so it is `PrepareCopies` that has to report
    // the loss.
    rig.manager->SetPrinterProfilePath(rig.folder.File("missing.icc"));
    PrintProof proof(*rig.manager);
    CHECK(proof.PrepareCopies().Message() == IDS_PRINT_PROOF_FOLDER_FAILED);
    CHECK_FALSE(proof.MakesCopies());
  }
  SUBCASE("the output folder is a file") {
    // A file stands where the folder should be, and no folder can be made beneath a file.
    WriteBytes(rig.output.File("blocked"), {1});
    rig.manager->SetOutputFolder(rig.output.File("blocked"));
    PrintProof proof(*rig.manager);
    CHECK(proof.PrepareCopies().Message() == IDS_PRINT_PROOF_FOLDER_FAILED);
    CHECK_FALSE(proof.MakesCopies());
  }
}

}  // namespace
}  // namespace vq
