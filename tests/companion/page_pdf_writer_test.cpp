// The collected pages written as a PDF and read back by the machine's PDF tools: page count,
// paper sizes and where the dark box of each page lands, in millimetres.
#include "companion/page_pdf_writer.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "core/scratch_folder.h"
#include "core/write_fault.h"
#include "print/printing/page_collection.h"

using namespace vq;

namespace {

// Whole millimetres fall on whole pixels at this scale: a 210 mm side becomes 420 pixels.
constexpr int kPixelsPerMm = 2;

// Edges in millimetres from the top left corner, with right and bottom one past the box: {20, 30,
// 80, 70} is 60 wide and 40 high.
struct BoxMm {
  int left, top, right, bottom;
};

// A white page of the paper with a black box, written as page rows.
PageFileEntry WritePage(const std::string& path, int widthMm, int heightMm, BoxMm box) {
  const int width = widthMm * kPixelsPerMm, height = heightMm * kPixelsPerMm;
  // Rows are packed at three bytes a pixel without padding. The cast comes first so that the whole
  // product is computed as std::size_t.
  std::vector<char> rows(static_cast<std::size_t>(width) * height * 3, '\xff');
  for (int y = box.top * kPixelsPerMm; y < box.bottom * kPixelsPerMm; ++y)
    for (int x = box.left * kPixelsPerMm; x < box.right * kPixelsPerMm; ++x)
      std::fill_n(rows.begin() + (static_cast<std::ptrdiff_t>(y) * width + x) * 3, 3, '\0');
  // The temporary stream is closed at the end of this statement, so the file is complete before a
  // writer opens it.
  std::ofstream(path, std::ios::binary)
      .write(rows.data(), static_cast<std::streamsize>(rows.size()));
  const auto entry = MakePageFileEntry(path, width, height, widthMm, heightMm);
  REQUIRE(entry);
  return *entry;
}

// Gives what the command printed, or an empty text when it could not be started. Only standard
// output is caught, which is why callers add 2>&1 when they want error messages in the result too.
// The exit status is dropped, so a failed tool shows up as a missing text in the caller's checks.
std::string Run(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
  }
  return out;
}

struct Gray {
  int width = 0, height = 0;
  std::vector<unsigned char> levels;
};

// Page `page` rendered back at one pixel a millimetre.
std::optional<Gray> RenderBack(const std::string& pdf, int page, const std::string& prefix) {
  const std::string n = std::to_string(page);
  // 25.4 dots an inch is one pixel a millimetre, so pixel positions can be compared with BoxMm
  // directly. -singlefile keeps the page number out of the output name, which is then the prefix
  // plus ".pgm".
  Run("pdftoppm -gray -r 25.4 -f " + n + " -l " + n + " -singlefile '" + pdf + "' '" + prefix +
      "' 2>&1");
  std::ifstream in(prefix + ".pgm", std::ios::binary);
  std::string magic;
  int maxValue = 0;
  Gray gray;
  // A file that was never made fails here as well, so a tool that did not run ends in nullopt and
  // not in an empty picture.
  if (!(in >> magic >> gray.width >> gray.height >> maxValue) || magic != "P5") return std::nullopt;
  // Exactly one whitespace byte stands between the header and the levels. Skipping whitespace in
  // general could swallow levels that happen to have the value of a space or line break.
  in.get();
  gray.levels.assign(std::istreambuf_iterator<char>(in), {});
  if (gray.levels.size() != static_cast<std::size_t>(gray.width) * gray.height) return std::nullopt;
  return gray;
}

// The box starts inside out, so the first dark pixel sets all four edges. Right and bottom are one
// past the last dark pixel, as in the boxes that were drawn. A page with no dark pixel keeps its
// right and bottom at -1, which matches none of the wanted boxes.
BoxMm DarkBounds(const Gray& page) {
  BoxMm box{page.width, page.height, -1, -1};
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (page.levels[static_cast<std::size_t>(y) * page.width + x] < 128) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  return box;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST_CASE("pages become PDF pages of their paper, each picture where it was drawn") {
  test::ScratchFolder folder;
  // Neither box is centred, so a picture that was mirrored, turned or moved to the middle would
  // miss its place. The first, for instance, is 20 mm from the left edge but 130 mm from the
  // right.
  const BoxMm boxes[] = {{20, 30, 80, 70}, {150, 100, 250, 180}};
  const std::vector<PageFileEntry> pages = {
      WritePage(folder.File("page1.rgb"), 210, 297, boxes[0]),
      WritePage(folder.File("page2.rgb"), 297, 210, boxes[1]),  // landscape
  };
  const std::string pdf = folder.File("layout.pdf");
  REQUIRE(WritePagesAsPdf(pages, pdf).IsOk());

  const std::string info = Run("pdfinfo -f 1 -l 2 '" + pdf + "' 2>&1");
  CAPTURE(info);
  CHECK(info.find("Pages:           2") != std::string::npos);
  // Points are millimetres * 72 / 25.4: 210 mm gives 595.276 and 297 mm gives 841.89. The second
  // page must have them swapped, not be a turned portrait page.
  CHECK(info.find("Page    1 size:  595.276 x 841.89 pts (A4)") != std::string::npos);
  CHECK(info.find("Page    2 size:  841.89 x 595.276 pts (A4)") != std::string::npos);
  for (int page = 1; page <= 2; ++page) {
    CAPTURE(page);
    const auto back = RenderBack(pdf, page, folder.File("back" + std::to_string(page)));
    REQUIRE(back);
    // One pixel of slack, since a page side or box edge may round to the neighbouring millimetre
    // when rendered.
    CHECK(std::abs(back->width - (page == 1 ? 210 : 297)) <= 1);
    const BoxMm box = DarkBounds(*back), want = boxes[page - 1];
    CHECK(std::abs(box.left - want.left) <= 1);
    CHECK(std::abs(box.top - want.top) <= 1);
    CHECK(std::abs(box.right - want.right) <= 1);
    CHECK(std::abs(box.bottom - want.bottom) <= 1);
  }
  // Only the PDF is left beside the pages: no scratch image, no file written aside.
  CHECK_FALSE(std::filesystem::exists(folder.File("page1.rgb.png")));
  CHECK_FALSE(std::filesystem::exists(pdf + ".~new"));
}

#if defined(__SANITIZE_ADDRESS__)
// Freed memory is given back at once, so that the peak below counts what is held, not what
// the address checker keeps aside.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=0"; }
#endif

// The peak memory of this process so far, in bytes.
long long PeakBytes() {
  rusage usage{};
  // Linux reports ru_maxrss in units of 1,024 bytes. It is a high-water mark and never falls, so
  // only the growth between two calls tells anything.
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<long long>(usage.ru_maxrss) * 1024;
}

TEST_CASE("the pages are taken one at a time: a long layout never sits whole in memory") {
  test::ScratchFolder folder;
  // A4 at the printing resolution, 27 MB of rows a page, written a row at a time.
  constexpr int kWidth = 2520, kHeight = 3564, kPages = 6;
  // One row is reused for the whole file, so that making the pages does not itself raise the peak
  // by a page.
  const std::vector<char> row(kWidth * 3, '\x80');
  std::vector<PageFileEntry> pages;
  for (int n = 0; n < kPages; ++n) {
    const std::string path = folder.File("page" + std::to_string(n) + ".rgb");
    std::ofstream out(path, std::ios::binary);
    for (int y = 0; y < kHeight; ++y)
      out.write(row.data(), static_cast<std::streamsize>(row.size()));
    // The stream is still open here; it closes at the end of each turn, so every file is complete
    // before the save below reads it.
    pages.push_back(*MakePageFileEntry(path, kWidth, kHeight, 210, 297));
  }
  // Taken after the page files are written, so that the difference below counts the growth during
  // the save alone.
  const long long before = PeakBytes();
  REQUIRE(WritePagesAsPdf(pages, folder.File("long.pdf")).IsOk());
  // 2520 * 3564 * 3 is 26,943,840 bytes. The limit of two pages is about 54 MB, while six pages
  // held together would need about 162 MB.
  const long long pageBytes = static_cast<long long>(kWidth) * kHeight * 3;
  // All pages held would take six pages' bytes; one at a time takes about one.
  CHECK(PeakBytes() - before < 2 * pageBytes);
  CHECK(Run("pdfinfo '" + folder.File("long.pdf") + "'").find("Pages:           6") !=
        std::string::npos);
}

// The body runs again from the top for each subcase, so every failure starts with a fresh folder
// and a fresh old.pdf, and the last check follows each of them.
TEST_CASE("a failed save leaves the old file as it was") {
  test::ScratchFolder folder;
  const std::string pdf = folder.File("old.pdf");
  std::ofstream(pdf) << "kept";
  PageFileEntry page = WritePage(folder.File("page.rgb"), 20, 20, {1, 1, 5, 5});

  SUBCASE("a page file shorter than its entry says") {
    // The file holds 40 rows of 40 pixels, 4,800 bytes; the entry now claims 41 rows, 4,920 bytes.
    // The file can be opened, so the answer is BadData and not ReadFailed.
    page.heightPixels += 1;
    CHECK(WritePagesAsPdf({&page, 1}, pdf).Code() == StatusCode::BadData);
  }
  SUBCASE("a page file that is gone") {
    std::filesystem::remove(page.path);
    CHECK(WritePagesAsPdf({&page, 1}, pdf).Code() == StatusCode::ReadFailed);
  }
  SUBCASE("a folder that cannot be written") {
    CHECK(WritePagesAsPdf({&page, 1}, folder.File("missing/new.pdf")).Code() ==
          StatusCode::WriteFailed);
  }
  CHECK(Contents(pdf) == "kept");
}

TEST_CASE("a save struck at its flush or rename keeps the old file and leaves nothing beside") {
  // Each turn makes the fault strike one step later in a fresh folder. The first save that gets
  // through without being struck must succeed, and it ends the loop.
  for (int step = 0;; ++step) {
    CAPTURE(step);
    // Stops the test if the save is struck on every turn, which would otherwise loop without end.
    REQUIRE(step < 100);
    test::ScratchFolder folder;
    const std::string pdf = folder.File("old.pdf");
    std::ofstream(pdf) << "kept";
    const PageFileEntry page = WritePage(folder.File("page.rgb"), 20, 20, {1, 1, 5, 5});
    // Armed only after the old file and the page are written, so that the steps counted are those
    // of the save.
    ArmWriteFault(step);
    const Status saved = WritePagesAsPdf({&page, 1}, pdf);
    // Read before disarming, while the state still belongs to this save.
    const bool struck = WriteFaultStruck();
    DisarmWriteFault();
    if (step == 0) REQUIRE(struck);  // the save asks the write-fault seam
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Folder()))
      files.insert(entry.path().filename().string());
    // The whole folder is compared, so a leftover of any name fails, after a good save as well as
    // after a struck one.
    CHECK(files == std::set<std::string>{"old.pdf", "page.rgb"});
    if (!struck) {
      CHECK(saved.IsOk());
      CHECK(Contents(pdf).starts_with("%PDF"));
      break;
    }
    CHECK(saved.Code() == StatusCode::WriteFailed);
    CHECK(Contents(pdf) == "kept");
  }
}

TEST_CASE("a received page collection is taken only when every size in it agrees") {
  const auto entry = MakePageFileEntry("page.rgb", 2520, 3564, 210, 297);
  REQUIRE(entry);
  const std::vector<PageFileEntry> two = {*entry, *entry};
  // The block is a temporary that lives until the end of the full expression, long enough for the
  // read and the size check.
  CHECK(ReadPageCollection(BuildPageCollection(two).data())->size() == 2);

  struct Case {
    const char* what;
    void (*spoil)(std::vector<std::uint8_t>&);
  };
  // Each case damages one field of a block of two pages: the entry size at byte 4, the page count
  // at byte 8, and the first entry from byte 16, with a path of 260 bytes followed by a four-byte
  // width. Filling all 260 path bytes leaves no room for a terminator.
  const Case cases[] = {
      {"no pages", [](auto& b) { b[8] = 0; }},
      {"more pages than the block holds", [](auto& b) { b[8] = 3; }},
      {"another entry size", [](auto& b) { b[4] += 1; }},
      {"an unterminated path", [](auto& b) { std::fill_n(b.begin() + 16, 260, 'a'); }},
      {"a page without width", [](auto& b) { std::fill_n(b.begin() + 16 + 260, 4, 0); }},
  };
  for (const Case& c : cases) {
    CAPTURE(c.what);
    // A new block for each case, so that a refusal can only come from the damage of that case.
    std::vector<std::uint8_t> block = BuildPageCollection(two);
    c.spoil(block);
    CHECK_FALSE(ReadPageCollection(block.data()));
  }
  CHECK_FALSE(ReadPageCollection(nullptr));
  // 300 characters do not fit the 260 bytes an entry has for its path.
  CHECK_FALSE(MakePageFileEntry(std::string(300, 'a'), 10, 10, 10, 10));
  CHECK_FALSE(MakePageFileEntry("page.rgb", 10, 10, kMaxPageSideMm + 1, 10));
}
