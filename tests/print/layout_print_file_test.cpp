// The layout's pages printed to a PDF file through the companion library beside the
// plug-in: the file read back by the machine's PDF tools has a page of the paper for each
// layout page, each picture at its millimetres; a cancelled or failed run leaves no file.
#include <doctest/doctest.h>

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "core/cancel_steps.h"
#include "formats/sample_images.h"
#include "print/pdf_render_back.h"
#include "print/printing/layout_print_run.h"
#include "print/resource_ids.h"

using namespace vq;
namespace fs = std::filesystem;

namespace {

using SaveEntry = std::uint8_t(__cdecl*)(const void*, const void*);

// The companion library's page saver, as the shell binds it.
PageSaver CompanionSaver() {
  // The test needs VQ_COMPANION in the environment; without it the REQUIRE ends the test case
  // before LoadLibraryA sees a null path.
  const char* path = std::getenv("VQ_COMPANION");
  REQUIRE_MESSAGE(path != nullptr, "VQ_COMPANION names the companion library");
  // Static, so the library is loaded on the first call and never freed: the entry held by each
  // returned saver stays valid for the whole run.
  static const HMODULE library = LoadLibraryA(path);
  REQUIRE(library != nullptr);
  const auto save = reinterpret_cast<SaveEntry>(
      reinterpret_cast<void*>(GetProcAddress(library, "VVXQSaveFileAsPSD")));
  const bool bound = save != nullptr;
  REQUIRE(bound);
  // The entry answers with a byte; anything but zero counts as saved.
  return [save](const void* pages, const char* target) { return save(pages, target) != 0; };
}

// A folder of the machine beneath, which its PDF tools can reach by name.
struct UnixFolder {
  // One folder under two names: `unix` goes to the PDF tools, `windows` to the file calls of this
  // process.
  std::string unix;
  fs::path windows;
  UnixFolder() {
    // The clock's count makes the name differ from run to run, so files of an earlier run are not
    // met here.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    unix = "/tmp/vq-print-file-" + std::to_string(stamp);
    windows = test::UnixToWindows(unix);
    fs::create_directories(windows / "pages");
  }
  ~UnixFolder() {
    // With an error code remove_all reports instead of throwing, which a destructor must not do.
    std::error_code ignored;
    fs::remove_all(windows, ignored);
  }
  [[nodiscard]] std::string Pages() const { return (windows / "pages").string() + "\\"; }
  // is_empty throws if the folder is gone, so this holds only when the run removed its page files
  // but left the folder itself.
  [[nodiscard]] bool NoPagesLeft() const { return fs::is_empty(windows / "pages"); }
};

PlacedImageState Picture(const fs::path& path, std::int16_t page, RectD mm) {
  PlacedImageState item;
  item.page = page;
  item.base.isPicture = 1;
  item.base.path = path.string();
  item.positionMm = mm;
  return item;
}

// Two A4 pages, a dark picture on each.
struct TwoPages {
  UnixFolder folder;
  LayoutPages pages;
  LayoutPrintJob job;

  TwoPages() {
    const fs::path photo = folder.windows / "grey.jpg";
    test::WriteJpeg8(photo, 60, 40, 1, false);
    pages.pageCount = 2;
    pages.items = {Picture(photo, 1, {20, 30, 60, 40}), Picture(photo, 2, {110, 200, 60, 40})};
    // The job points at this object's own `pages`, so a TwoPages must not be copied or moved: the
    // copy's job would still print the first object's pages.
    job.layout = &pages;
    job.paper = FallbackPaper();
    job.firstPage = 1;
    job.lastPage = 2;
  }
  [[nodiscard]] Status Print(const PageSaver& save) const {
    return PrintLayoutToFile(job, (folder.windows / "layout.pdf").string(), folder.Pages(), save);
  }
};

}  // namespace

TEST_CASE("two layout pages become a two-page A4 PDF with each picture at its millimetres") {
  TwoPages layout;
  std::int32_t lastSent = 0, total = 0;
  layout.job.keepGoing = [&](std::int32_t sent, std::int32_t all) {
    lastSent = sent;
    total = all;
    return true;
  };
  REQUIRE(layout.Print(CompanionSaver()).IsOk());
  CHECK(total > 2);  // several bands a page
  CHECK(lastSent == total);
  CHECK(layout.folder.NoPagesLeft());

  const std::string info = test::ReadPdfInfo(layout.folder.unix + "/layout.pdf");
  CAPTURE(info);
  CHECK(info.find("Pages:           2") != std::string::npos);
  // A4 in points: 210 / 25.4 * 72 = 595.276 and 297 / 25.4 * 72 = 841.89. The text is compared
  // with its spaces, as the tool prints it.
  CHECK(info.find("Page size:       595.276 x 841.89 pts (A4)") != std::string::npos);
  // These are edges, not sizes: the first item, 60 x 40 mm at (20, 30), ends at 80 and 70; the
  // second, at (110, 200), ends at 170 and 240.
  const RECT expected[] = {{20, 30, 80, 70}, {110, 200, 170, 240}};
  test::CheckDarkBoxesOnA4(
      [&](int page) {
        return test::RenderBack(layout.folder.unix + "/layout.pdf", page,
                                layout.folder.unix + "/back" + std::to_string(page));
      },
      expected);
}

TEST_CASE("a cancelled or failed run writes no file and leaves no page file") {
  TwoPages layout;
  bool asked = false;
  // The assignment yields true and is negated, so one expression notes the call and refuses to
  // save.
  const PageSaver refusing = [&](const void*, const char*) { return !(asked = true); };

  SUBCASE("Cancel on the second page: the saver is never asked") {
    layout.job.keepGoing = [](std::int32_t sent, std::int32_t total) {
      // Both pages cut into equally many bands: with a total of 10, five belong to the first page,
      // and 6 < 6 fails once the second page's first band is reported.
      return sent < total / 2 + 1;
    };
    CHECK(layout.Print(refusing).Code() == StatusCode::Cancelled);
    CHECK_FALSE(asked);
  }
  SUBCASE("the saver fails: said, not passed as written") {
    const Status printed = layout.Print(refusing);
    CHECK(asked);
    CHECK(printed.Code() == StatusCode::WriteFailed);
    CHECK(printed.Message() == IDS_PRINT_PDF_FAILED);
  }
  // doctest runs the case anew for each subcase, so these two checks follow the cancelled run and
  // the failed one alike.
  CHECK(layout.folder.NoPagesLeft());
  CHECK_FALSE(fs::exists(layout.folder.windows / "layout.pdf"));
}

TEST_CASE(
    "a print to a file cancelled at any step stops at once, saving nothing, leaving nothing") {
  const int steps = test::CancelAtEveryStep([](test::CancelAtStep& cancel) {
    // Built anew for each run, so a page file found below was left by this run.
    TwoPages layout;
    layout.job.keepGoing = [&](std::int32_t, std::int32_t) { return !cancel.Cancelled(); };
    // The two hooks answer in opposite senses, true to go on above and true to stop here, but ask
    // the same `cancel`, so a cancel may arrive through either.
    layout.job.stopRequested = [&] { return cancel.Cancelled(); };
    bool saved = false;
    const Status printed = layout.Print([&](const void*, const char*) {
      saved = true;
      return true;
    });
    const bool cancelled = printed.Code() == StatusCode::Cancelled;
    CHECK((cancelled || printed.IsOk()));
    // Checked in both directions: a cancelled run must not have reached the saver, and a run that
    // reports success must have.
    CHECK(saved == !cancelled);
    CHECK(layout.folder.NoPagesLeft());
    return cancelled;
  });
  CHECK(steps > 4);  // several bands a page
}
