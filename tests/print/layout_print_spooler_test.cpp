// Runs under scripts/with-print-spooler: a two-page layout printed on the private printer,
// whose PDF is rendered back by the PDF tools; each page's picture must lie at its
// millimetres on its own page.
#include <doctest/doctest.h>
#include <lcms2.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "color/colour_fixture.h"
#include "color/proof_fixture.h"
#include "color/proof_profile_manager.h"
#include "formats/byte_source.h"
#include "formats/sample_images.h"
#include "formats/tiff_reader.h"
#include "print/spooler_pdf.h"
#include "print/printing/layout_print_run.h"
#include "print/resource_ids.h"

using namespace vq;
using namespace vq::test;
namespace fs = std::filesystem;

namespace {

PlacedImageState Picture(const fs::path& path, std::int16_t page, RectD mm) {
  PlacedImageState item;
  item.page = page;
  item.base.isPicture = 1;
  item.base.path = path.string();
  // The rectangle is x, y, width and height in millimetres from the page's corner, unlike the
  // RECTs of the checks, which hold edges.
  item.positionMm = mm;
  return item;
}

// The mean level of the page inside `box` (millimetres).
double MeanLevel(const test::GrayPage& page, const RECT& box) {
  // The right and bottom edges are left out, so {25, 35, 75, 65} averages 50 x 30 samples, one a
  // millimetre. An empty box gives 0, which would read as black.
  double sum = 0;
  int count = 0;
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x, ++count) sum += page.At(x, y);
  return count > 0 ? sum / count : 0;
}

// An RGB profile of the sRGB primaries with the given tone curve, written as a file.
void WriteRgbProfile(const fs::path& path, double gamma) {
  cmsCIExyY white;
  cmsWhitePointFromTemp(&white, 6504);
  const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
  cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
  // The three channels share one curve, which keeps the greys neutral; it is therefore freed once
  // below, not three times.
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  // The class is set before saving, so both files the test makes, the working space as well as the
  // printer's, are output profiles.
  cmsSetDeviceClass(profile, cmsSigOutputClass);
  REQUIRE(cmsSaveProfileToFile(profile, path.string().c_str()));
  cmsCloseProfile(profile);
  cmsFreeToneCurve(curve);
}

// Two pages, a picture on each.
struct TwoPages {
  test::ScratchFolder folder;
  LayoutPages pages;
  LayoutPrintJob job;

  TwoPages() {
    const fs::path photo = folder.File("grey.jpg");
    test::WriteJpeg8(photo, 60, 40, 1, false);  // levels 0 to about 160: dark everywhere
    pages.pageCount = 2;
    pages.items = {Picture(photo, 1, {20, 30, 60, 40}), Picture(photo, 2, {110, 200, 60, 40})};
    // A pointer to this object's own member: copying or moving a TwoPages would leave the new job
    // on the old pages.
    job.layout = &pages;
    job.paper = FallbackPaper();
    job.firstPage = 1;
    job.lastPage = 2;
  }
};

}  // namespace

TEST_CASE("two layout pages print as two pages with each picture at its millimetres") {
  // The output folder is emptied first, so that the PDF found afterwards can only come from this
  // print.
  for (const fs::path& old : Pdfs()) fs::remove(old);
  const UniqueCreatedDc printer = DefaultQueue();
  REQUIRE(printer);
  TwoPages layout;
  std::int32_t lastSent = 0, total = 0;
  layout.job.keepGoing = [&](std::int32_t sent, std::int32_t all) {
    lastSent = sent;
    total = all;
    return true;
  };
  REQUIRE(PrintLayoutPages(printer.Get(), layout.job).IsOk());
  CHECK(total > 2);  // several bands a page
  CHECK(lastSent == total);

  const std::optional<fs::path> pdf = PrintedPdf();
  REQUIRE(pdf);
  // Left, top, right and bottom in millimetres: 20 + 60 = 80 and 30 + 40 = 70 for the first page,
  // 110 + 60 = 170 and 200 + 40 = 240 for the second.
  const RECT expected[] = {{20, 30, 80, 70}, {110, 200, 170, 240}};
  CheckDarkBoxesOnA4([&](int page) { return RenderBack(*pdf, page); }, expected);
  // There is no third page.
  CHECK_FALSE(RenderBack(*pdf, 3, 5).has_value());
}

TEST_CASE("a picture that cannot be read is said, though the pages print") {
  for (const fs::path& old : Pdfs()) fs::remove(old);
  const UniqueCreatedDc printer = DefaultQueue();
  REQUIRE(printer);
  TwoPages layout;
  // This file is never written, and only the second page asks for it; the first page's picture can
  // still be read.
  layout.pages.items[1].base.path = layout.folder.File("gone.jpg").string();
  const Status printed = PrintLayoutPages(printer.Get(), layout.job);
  // A status that is not Ok does not mean that nothing was printed: the document was completed, as
  // the PDF checked below shows.
  CHECK(printed.Code() == StatusCode::ReadFailed);
  CHECK(printed.Message() == IDS_PRINT_RUN_UNREAD);
  CHECK(PrintedPdf());
}

TEST_CASE("Cancel on the second page abandons the document: the printer gets nothing") {
  for (const fs::path& old : Pdfs()) fs::remove(old);
  const UniqueCreatedDc printer = DefaultQueue();
  REQUIRE(printer);
  TwoPages layout;
  // The pages have equally many bands, so half the total is the first page: of 10 bands, the
  // report of the sixth is the first to be refused.
  layout.job.keepGoing = [](std::int32_t sent, std::int32_t total) { return sent < total / 2 + 1; };
  CHECK(PrintLayoutPages(printer.Get(), layout.job).Code() == StatusCode::Cancelled);
  Sleep(3000);  // the spooler would have written by now
  CHECK(Pdfs().empty());
}

TEST_CASE(
    "a printer profile matches the pictures' colours; one that cannot be used prints nothing") {
  TwoPages layout;
  // The level is measured on the first page only, so the second is not printed.
  layout.job.lastPage = 1;
  const fs::path working = layout.folder.File("working.icc");
  const fs::path printerProfile = layout.folder.File("printer.icc");
  WriteRgbProfile(working, 2.2);
  WriteRgbProfile(printerProfile, 1.0);
  // Five millimetres in from each edge (20 + 5 to 80 - 5, 30 + 5 to 70 - 5), so that blurred edges
  // and paper do not enter the mean.
  const RECT picture{25, 35, 75, 65};  // inside the picture at {20, 30, 60, 40}
  // The job is captured by reference and printed as it stands at the call: setting the profiles
  // between two calls is the only difference between their levels.
  const auto printedLevel = [&] {
    for (const fs::path& old : Pdfs()) fs::remove(old);
    // The page rendered back before is not taken for this one.
    fs::remove(UnixToWindows(Env("VQ_PRINT_OUT") + "/back1.pgm"));
    const UniqueCreatedDc printer = DefaultQueue();
    REQUIRE(printer);
    REQUIRE(PrintLayoutPages(printer.Get(), layout.job).IsOk());
    const std::optional<fs::path> pdf = PrintedPdf();
    REQUIRE(pdf);
    const std::optional<test::GrayPage> back = RenderBack(*pdf, 1);
    REQUIRE(back);
    return MeanLevel(*back, picture);
  };
  const double plain = printedLevel();
  // Into a linear printer space the mid-tones go darker.
  layout.job.colours = PrintColourMatch{working.string(), printerProfile.string(), 0};
  const double matched = printedLevel();
  // With the same primaries only the tone curve differs: a level of 128 is 0.502, to the power 2.2
  // about 0.22, so about 56 in the linear space. A margin of 10 is well above rounding.
  CHECK(matched < plain - 10);

  for (const fs::path& old : Pdfs()) fs::remove(old);
  // The working profile stays valid; only the printer's now names a file that does not exist.
  layout.job.colours->printerProfile = layout.folder.File("gone.icc").string();
  const UniqueCreatedDc printer = DefaultQueue();
  REQUIRE(printer);
  const Status printed = PrintLayoutPages(printer.Get(), layout.job);
  CHECK(printed.Code() == StatusCode::Failed);
  CHECK(printed.Message() == IDS_PRINT_RUN_PROFILE_FAILED);
  // The spooler writes on its own time, so an empty folder proves something only after a wait.
  Sleep(2000);
  CHECK(Pdfs().empty());
}

namespace {

// Pictures of one saturated red, a colour the test press cannot print.
class RedPictures final : public PrintPictureSource {
 public:
  Status Render(const PrintPictureRequest& request, const PrintPictureSize& size,
                const PrintPictureRows& rows) override {
    // Counted before the path is looked at, so an attempt at an unreadable picture counts as well.
    ++renders;
    if (request.path.find("gone") != std::string::npos) return Status(StatusCode::ReadFailed);
    // The receiver is told the size before any row and may refuse it; rows follow only when it
    // agrees.
    if (!size(request.columns, request.rows)) return Status(StatusCode::TooLarge);
    // Ten rows of one colour, 0xE0 in the red byte and nothing in green and blue. As all rows are
    // alike, the same buffer serves for each band.
    const std::vector<std::uint32_t> band(static_cast<std::size_t>(request.columns) * 10, 0xE00000);
    for (std::int32_t first = 0; first < request.rows; first += 10) {
      // The last band may be shorter: 25 rows go out as 10, 10 and 5, and the span is cut to
      // match, so its length is always count times columns.
      const std::int32_t count = std::min(10, request.rows - first);
      if (!rows(first, count,
                std::span(band).first(static_cast<std::size_t>(count) * request.columns))) {
        return Status(StatusCode::Cancelled);
      }
    }
    return Status::Ok();
  }
  int PrintResolution() const override { return 360; }
  int ColourModeNameId() const override { return 0; }
  int renders = 0;
};

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = _wfopen(path.c_str(), L"wb");
  REQUIRE(file != nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

}  // namespace

// doctest repeats everything above the subcases for each of them, so each starts with an empty
// output folder and a new manager.
TEST_CASE("a proof print leaves each picture's CMYK copy in the proof folder; Cancel none") {
  TwoPages layout;
  const std::vector<std::uint8_t> srgb = test::SrgbProfileBytes();
  WriteBytes(layout.folder.File("printer.icc"), srgb);
  // Printer and working space are the same sRGB profile, so a change of colour in the copies comes
  // from the press and not from a difference between these two.
  WriteBytes(layout.folder.File("working.icc"), srgb);
  WriteBytes(layout.folder.File("MKtest.tif"), EncodeWedgeTiff(test::TestWedge(), false));
  WriteBytes(layout.folder.File("ISOpress.icc"), test::PressProfileBytes());
  test::ScratchFolder output;
  LoadColorSystem();
  const std::string proofFolder = (layout.folder.File("") / "").string();
  const std::string outputFolder = (output.File("") / "").string();
  ProofProfileManager manager(proofFolder, outputFolder);
  manager.SetSourceProfilePath(layout.folder.File("working.icc").string());
  manager.SetPrinterProfilePath(layout.folder.File("printer.icc").string());
  manager.SetProofActive(true);
  manager.SetSaveCmykImages(true);
  // The transforms are rebuilt after the paths and switches are set. The REQUIRE below stops the
  // test here if none came of it, as the subcases all print through them.
  manager.RebuildProofTransforms();
  REQUIRE(manager.HasProofTransforms());
  // The second page shows another file, turned a quarter.
  layout.pages.items[1].base.path = layout.folder.File("other.jpg").string();
  // Turned on the page only: the copy is still expected at 60 x 40 mm, not 40 x 60.
  layout.pages.items[1].base.quarterTurns = 1;
  RedPictures pictures;
  // Pictures now come from this source, which looks at nothing but the path, so other.jpg needs no
  // file. The job holds a bare pointer; `pictures` must outlive the prints.
  layout.job.pictures = &pictures;
  const fs::path copies = output.File("Glossmarke CMYK");

  SUBCASE("printed") {
    for (const fs::path& old : Pdfs()) fs::remove(old);
    PrintProof proof(manager);
    REQUIRE(proof.PrepareCopies().IsOk());
    layout.job.proof = &proof;
    const UniqueCreatedDc printer = DefaultQueue();
    REQUIRE(printer);
    // Pictures are rendered at the lower of the source's 360 dpi and the device's own. At 360 a
    // copy is 60 * 360 / 25.4 = 850 pixels wide and 567 high; two pixels are allowed for rounding.
    const int dpi = std::min(360, GetDeviceCaps(printer.Get(), LOGPIXELSY));
    REQUIRE(PrintLayoutPages(printer.Get(), layout.job).IsOk());
    CHECK(proof.CopiesWritten() == 2);
    // Each picture, held whole for its page, was rendered once for its page and its copy.
    CHECK(pictures.renders == 2);
    CHECK_FALSE(proof.CopyFailed());
    CHECK_FALSE(proof.Unproofed());
    // Each copy is the picture at its printed size (60 x 40 mm, the second turned) in the
    // press's inks: the red it cannot print takes much magenta and yellow, little cyan.
    const struct {
      const char* name;
      double widthMm, heightMm;
    } expected[] = {{"grey.jpg CMYK.tif", 60, 40}, {"other.jpg CMYK.tif", 60, 40}};
    for (const auto& copy : expected) {
      CAPTURE(copy.name);
      TiffReader reader(ByteSource::OpenFile((copies / copy.name).string()));
      ImageInfo info;
      REQUIRE(reader.ReadInfo(info).IsOk());
      CHECK(info.model == PixelModel::Cmyk);
      CHECK(std::abs(double(info.width) - copy.widthMm * dpi / 25.4) <= 2);
      CHECK(std::abs(double(info.height) - copy.heightMm * dpi / 25.4) <= 2);
      // Eight bits a sample, to fit the byte buffer the lines are read into.
      reader.SetDeliveredBits(8);
      REQUIRE(reader.StartLineReading().IsOk());
      std::vector<std::uint8_t> plane(info.width);
      int inks[4] = {};
      for (int p = 0; p < 4; ++p) {
        std::uint32_t count = info.width;
        // The inks lie in separate planes for this call: one line from the middle of the picture
        // is read four times, once for each ink.
        REQUIRE(reader.ReadLine(info.height / 2, 0, p, plane.data(), count).IsOk());
        inks[p] = plane[info.width / 2];
      }
      // In order cyan, magenta and yellow, 0 to 255. The fourth ink, black, is read but left
      // unchecked.
      CHECK(inks[0] < 60);
      CHECK(inks[1] > 150);
      CHECK(inks[2] > 150);
    }
    REQUIRE(PrintedPdf());
  }
  SUBCASE("a picture that cannot be read is said as such, with no copy of it") {
    // Replaces the path set above by one that RedPictures refuses for the "gone" in its name.
    layout.pages.items[1].base.path = layout.folder.File("gone.jpg").string();
    PrintProof proof(manager);
    REQUIRE(proof.PrepareCopies().IsOk());
    layout.job.proof = &proof;
    const UniqueCreatedDc printer = DefaultQueue();
    REQUIRE(printer);
    CHECK(PrintLayoutPages(printer.Get(), layout.job).Message() == IDS_PRINT_RUN_UNREAD);
    // The first page's copy is still written. A picture that could not be read is not counted as a
    // failed copy, so the two causes can be told apart.
    CHECK(proof.CopiesWritten() == 1);
    CHECK_FALSE(proof.CopyFailed());
  }
  SUBCASE("cancelled on the second page") {
    PrintProof proof(manager);
    REQUIRE(proof.PrepareCopies().IsOk());
    layout.job.proof = &proof;
    layout.job.keepGoing = [](std::int32_t sent, std::int32_t total) {
      // The refusal comes once the first page's bands have all been reported, so the empty folder
      // below shows that even that page's copy does not remain.
      return sent < total / 2 + 1;
    };
    const UniqueCreatedDc printer = DefaultQueue();
    REQUIRE(printer);
    CHECK(PrintLayoutPages(printer.Get(), layout.job).Code() == StatusCode::Cancelled);
    // The folder itself stays after a cancel. It is checked first because is_empty would throw on
    // a missing one.
    CHECK(fs::is_directory(copies));
    CHECK(fs::is_empty(copies));
  }
}
