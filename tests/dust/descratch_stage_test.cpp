/*
 * Runs the dust stage over raw files in the temporary directory and compares the results with
 * pictures whose clean values follow from a formula. WriteBytes makes a file, OpenFile lends its
 * handle to a band, and ReadBack fetches the rows once the handle is closed, because the stage
 * repairs the visible file in place. StageImage builds a picture with dust and marks for
 * whole-image runs, while PreviewImages imitates the dialog's cache files with a detail in memory.
 * Other tests cover the chunking of bands, the estimate of the infrared offset, and how that
 * offset is stored and turned.
 */
#include "dust/descratch_stage.h"

#include <doctest/doctest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "core/row_ranges.h"
#include "dust/infrared_offset.h"
#include "identity_tone_table.h"

namespace vq {
namespace {

namespace fs = std::filesystem;

// Replaces a file of the same name, so a shorter picture leaves no old bytes behind it. The stream
// is a temporary that closes at the end of its statement, which lets the caller open the path
// right after.
fs::path WriteBytes(const std::string& name, const void* bytes, std::size_t count) {
  const fs::path path = fs::temp_directory_path() / ("stage_" + name);
  std::ofstream(path, std::ios::binary)
      .write(static_cast<const char*>(bytes), static_cast<std::streamsize>(count));
  return path;
}

template <typename T>
std::vector<T> ReadBack(const fs::path& path) {
  // Only whole values come back: five bytes read as 16-bit samples give two values, and the last
  // byte is dropped.
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  std::vector<T> values(bytes.size() / sizeof(T));
  std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
  return values;
}

// An open file that closes itself.
struct OpenFile {
  explicit OpenFile(const fs::path& path) { file.Reset(OpenExistingFile(path.string().c_str())); }
  UniqueFileHandle file;
};

TEST_CASE("band files read chunks framed by overlap rows and write each core back in place") {
  // Each byte holds its own position, so row r starts with the value 4 * r. That is how a chunk's
  // rows are recognised below.
  std::vector<std::uint8_t> rows(10 * 4);
  std::iota(rows.begin(), rows.end(), std::uint8_t{0});
  const fs::path path = WriteBytes("chunks.raw", rows.data(), rows.size());
  std::vector<std::int32_t> firstRows;
  {
    OpenFile open(path);
    // In order: the handle, the bytes ahead of the first row, the bits a sample, the rows, the
    // width, the bytes a row, the bytes from one pixel to the next, and the channel offsets.
    DescratchBandImage image{open.file.Get(), 0, 8, 10, 4, 4, 1, {}};
    DescratchBandFile file;
    file.Attach(image, 16);  // four rows a chunk
    CHECK(file.ChunkRows() == 4);
    // A refused overlap must leave the former one in force, here 0. With 2 rows on both sides of a
    // 4-row chunk no core would remain.
    CHECK_FALSE(file.SetOverlap(2));  // at least half the chunk
    CHECK(file.Overlap() == 0);
    REQUIRE(file.SetOverlap(1));
    // Each inner seam has one extra row read on both of its sides, so the total is 10 + 4 * 2 =
    // 18. The chunks hold 3, 4, 4, 4 and 3 rows, as the image's own edges have no overlap.
    CHECK(file.TotalRowsWithOverlap() == 18);  // cores of 2 rows: 5 chunks, 4 inner seams
    std::int32_t read = 0;
    while (std::uint8_t* chunk = file.ReadNextChunk(&read)) {
      firstRows.push_back(file.FirstRowRead());
      // The last row is not written yet.
      CHECK(chunk[(read - 1) * 4] == (file.FirstRowRead() + read - 1) * 4);
      // Mark the core: each of its bytes becomes 100 + its row.
      const std::int32_t offset = file.CoreFirstRow() - file.FirstRowRead();
      // The core starts at the chunk's first row in the first chunk and one row further down in
      // the later ones. Overlap rows keep what was read, so a write that took in more than the
      // core would show up in the file.
      for (std::int32_t r = 0; r < file.CoreRows(); ++r) {
        std::fill_n(chunk + (offset + r) * 4, 4,
                    static_cast<std::uint8_t>(100 + file.CoreFirstRow() + r));
      }
      REQUIRE(file.WriteCore());
    }
    CHECK(file.AtEnd());
    file.Detach();
  }
  // The cores start at rows 0, 2, 4, 6 and 8. After the first, each read begins one overlap row
  // earlier, at 1, 3, 5 and 7.
  CHECK(firstRows == std::vector<std::int32_t>{0, 1, 3, 5, 7});
  const std::vector<std::uint8_t> written = ReadBack<std::uint8_t>(path);
  REQUIRE(written.size() == 40);
  // Every row was a core once and went back to its own place.
  for (int row = 0; row < 10; ++row)
    CHECK(written[static_cast<std::size_t>(row) * 4 + 3] == 100 + row);

  // A file shorter than its rows: the chunk that needs the missing row is refused.
  const fs::path shortPath = WriteBytes("short.raw", rows.data(), 9 * 4);
  OpenFile open(shortPath);
  DescratchBandFile file;
  file.Attach({open.file.Get(), 0, 8, 10, 4, 4, 1, {}}, 16);
  std::int32_t read = 0;
  int chunks = 0;
  while (file.ReadNextChunk(&read) != nullptr) ++chunks;
  // Without overlap the chunks are rows 0 to 3, 4 to 7 and 8 to 9. Row 9 is missing, so the third
  // chunk is refused whole, although row 8 could be read.
  CHECK(chunks == 2);
  // A null chunk ends the loop both at the end of the image and on a failed read. AtEnd is what
  // tells the two apart.
  CHECK_FALSE(file.AtEnd());
}

TEST_CASE("chunks read side by side hold the rows read alone, and a short file is refused") {
  constexpr std::int32_t kRows = 1000;
  constexpr std::int32_t kRowBytes = 16;
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(kRows) * kRowBytes);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i * 7 / 5);
  RowWorkers workers(3);
  for (const std::int32_t stored : {kRows, kRows - 1}) {
    CAPTURE(stored);
    const fs::path path =
        WriteBytes("side_by_side.raw", rows.data(), static_cast<std::size_t>(stored) * kRowBytes);
    OpenFile open(path);
    DescratchBandFile file;
    // The limit gives chunks of 400, 400 and 200 rows. With one row missing the last chunk fails
    // as a whole, which leaves 800 rows read and not 999.
    file.Attach({open.file.Get(), 0, 8, kRows, kRowBytes, kRowBytes, 1, {}}, 400 * kRowBytes);
    std::int32_t read = 0;
    std::int32_t rowsRead = 0;
    while (std::uint8_t* chunk = file.ReadNextChunk(&read, &workers)) {
      const auto at = static_cast<std::ptrdiff_t>(file.FirstRowRead()) * kRowBytes;
      CHECK(std::equal(chunk, chunk + static_cast<std::ptrdiff_t>(read) * kRowBytes,
                       rows.begin() + at));
      rowsRead += read;
    }
    CHECK(rowsRead == (stored == kRows ? kRows : 800));
    CHECK(file.AtEnd() == (stored == kRows));
  }
}

TEST_CASE("the offsets of the sample bands combine into one") {
  struct Case {
    std::vector<std::int32_t> values;
    std::int32_t combined;
  };
  // No value gives 0 and a single one gives itself. Of two the one nearer zero is taken, so 4 and
  // -3 give -3. Three give the middle one, and four the mean of the middle two: (2 + 4) / 2 = 3.
  for (const Case& k : {Case{{}, 0}, Case{{7}, 7}, Case{{4, -3}, -3}, Case{{3, -3}, 3},
                        Case{{5, 1, 9}, 5}, Case{{1, 2, 4, 9}, 3}, Case{{-1, -2, -4, -9}, -3}}) {
    CAPTURE(k.values.size());
    CHECK(CombineOffsets(k.values.data(), static_cast<std::int32_t>(k.values.size())) ==
          k.combined);
  }
}

// A colour picture in planar rows with its infrared channel, both in raw files. Dust is dark
// in both; a mark of the picture itself is dark in the visible only.
template <typename Sample>
struct StageImage {
  // Lifts the 8-bit levels used below to 16 bits, so both sample types show the same picture:
  // infrared 210 becomes 53760, which still fits the type.
  static constexpr std::int32_t kScale = sizeof(Sample) == 2 ? 256 : 1;
  std::int32_t width = 120;
  std::int32_t rows = 240;
  // Set it before the first call of Dust, which places the infrared speck by it. Specks drawn
  // earlier would stay at the old rows, while RunBands passes the new shift to the stage.
  std::int32_t infraredShift = 0;  // dust shows this many rows lower in infrared
  std::vector<Sample> visible;
  std::vector<Sample> infrared;

  StageImage() {
    // The visible levels rise slowly from left to right and are alike in all rows, so the right
    // value under a speck is known and its neighbours lie close to it. The infrared is flat, which
    // leaves dust as its only dark spots.
    visible.resize(static_cast<std::size_t>(width) * rows * 3);
    infrared.assign(static_cast<std::size_t>(width) * rows, static_cast<Sample>(210 * kScale));
    for (std::int32_t y = 0; y < rows; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        for (int c = 0; c < 3; ++c)
          At(y, x, c) = static_cast<Sample>((90 + x / 4 + 12 * c) * kScale);
      }
    }
  }
  Sample& At(std::int32_t y, std::int32_t x, int c) {
    // Each row holds its three channels one after the other, each `width` samples long. Row 1,
    // column 5, channel 2 is therefore sample (3 + 2) * 120 + 5 = 605.
    return visible[(static_cast<std::size_t>(y) * 3 + c) * width + x];
  }
  // Draws a speck of two by two pixels. Nothing is clipped: the caller keeps x + 1 within the
  // width and y + 1 + infraredShift within the rows, or the write leaves the vector.
  void Dust(std::int32_t y, std::int32_t x) {
    for (std::int32_t dy = 0; dy < 2; ++dy) {
      for (std::int32_t dx = 0; dx < 2; ++dx) {
        infrared[static_cast<std::size_t>(y + dy + infraredShift) * width + x + dx] =
            static_cast<Sample>(5 * kScale);
        for (int c = 0; c < 3; ++c) At(y + dy, x + dx, c) = static_cast<Sample>(12 * kScale);
      }
    }
  }
  void Mark(std::int32_t y, std::int32_t x) {
    for (std::int32_t dy = 0; dy < 2; ++dy) {
      for (std::int32_t dx = 0; dx < 2; ++dx) {
        for (int c = 0; c < 3; ++c) At(y + dy, x + dx, c) = static_cast<Sample>(12 * kScale);
      }
    }
  }

  struct Run {
    DescratchStageResult result;
    std::vector<Sample> output;
  };
  // Runs the stage over files of this picture, chunks of `chunkRows` rows.
  Run RunBands(const std::string& name, unsigned workers, std::int32_t chunkRows,
               const DustMask* mask = nullptr, std::size_t visibleBytes = SIZE_MAX,
               bool cancel = false) {
    const auto rowBytes = static_cast<std::ptrdiff_t>(3 * width * sizeof(Sample));
    const auto infraredRowBytes = static_cast<std::ptrdiff_t>(width * sizeof(Sample));
    // A `visibleBytes` below the full size stores a file that ends early, while the job below
    // still claims all the rows. The default, SIZE_MAX, stores the whole picture.
    const fs::path vPath = WriteBytes(name + ".raw", visible.data(),
                                      std::min(visible.size() * sizeof(Sample), visibleBytes));
    const fs::path irPath =
        WriteBytes(name + "_ir.raw", infrared.data(), infrared.size() * sizeof(Sample));
    Run run{};
    {
      // The inner scope closes both handles before the output is read back from the same path.
      OpenFile v(vPath);
      OpenFile ir(irPath);
      DescratchJob job;
      const auto planes = static_cast<std::ptrdiff_t>(width * sizeof(Sample));
      // The data pointers stay null because the pixels come from the files. These views give only
      // the layout, which visibleBand and infraredBand below repeat for the rows on disk.
      job.visible = {nullptr, rowBytes, sizeof(Sample), planes, 8 * int{sizeof(Sample)}, true};
      job.infrared = {nullptr, infraredRowBytes, sizeof(Sample), 0, 8 * int{sizeof(Sample)}, false};
      job.channelOffsets = PlanarChannelOffsets(planes, true);
      job.width = width;
      job.rows = rows;
      job.resolution = 2400;
      job.infraredThreshold = 10;
      job.infraredExtension = 2;
      job.toneTables.fill(&test::IdentityToneTable());
      job.visibleBand = {v.file.Get(), 0,        job.visible.bits, rows,
                         width,        rowBytes, sizeof(Sample),   job.channelOffsets};
      job.infraredBand = {ir.file.Get(),  0, job.infrared.bits, rows, width, infraredRowBytes,
                          sizeof(Sample), {}};
      job.region.mask = mask;
      // The offset leads from an infrared row back to the visible one, hence the minus sign: dust
      // that shows 20 rows lower in infrared needs -20.
      job.infraredRowOffset = -infraredShift;
      // Returning true asks the stage to stop. The callback waits until progress passes 10
      // percent, so the cancel arrives during the run and not before it.
      if (cancel) job.progress = [](std::int32_t percent, std::int32_t) { return percent > 10; };
      // The chunk size is given in bytes of visible rows: 70 rows of 8-bit samples are 70 * 360 =
      // 25200 bytes.
      DescratchStage stage({workers, nullptr, static_cast<std::size_t>(chunkRows * rowBytes)});
      run.result = stage.RunBands(job);
      CHECK(job.rows == rows);  // the job is given back as it came
      // RunPreview, in contrast, leaves its model in the job for the next render.
      CHECK(job.crosstalkModel == nullptr);
    }
    run.output = ReadBack<Sample>(vPath);
    return run;
  }
};

template <typename Sample>
void CheckDustRemovedMarksKept() {
  StageImage<Sample> image;
  const StageImage<Sample> clean;
  image.Dust(30, 20);
  image.Dust(150, 80);  // in a later chunk
  image.Mark(100, 50);
  // Taken after the dust and the mark are drawn, so it holds the mark's dark samples that the
  // output must still have.
  const StageImage<Sample> marked = image;
  const auto run = image.RunBands("dust" + std::to_string(sizeof(Sample)), 3, 70);
  REQUIRE(run.result == DescratchStageResult::kDone);
  StageImage<Sample> out;
  out.visible = run.output;
  // Six 8-bit levels, or 1536 in 16 bits. A speck left alone misses by far more: at column 20 the
  // first channel should be 95 and dust makes it 12.
  const std::int32_t tolerance = 6 * StageImage<Sample>::kScale;
  for (std::int32_t y = 0; y < image.rows; ++y) {
    for (std::int32_t x = 0; x < image.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        const std::int32_t want = const_cast<StageImage<Sample>&>(clean).At(y, x, c);
        const std::int32_t got = out.At(y, x, c);
        const bool mark = y >= 100 && y < 102 && x >= 50 && x < 52;
        if (mark) {
          if (got != const_cast<StageImage<Sample>&>(marked).At(y, x, c))
            FAIL_CHECK("the picture's own mark changed at " << y << ", " << x);
        } else if (std::abs(got - want) > tolerance) {
          FAIL_CHECK("dust left or a pixel spoilt at " << y << ", " << x << ": " << got);
        }
      }
    }
  }
}

TEST_CASE("dust dark in infrared goes in every chunk; marks of the picture itself stay") {
  CheckDustRemovedMarksKept<std::uint8_t>();
  CheckDustRemovedMarksKept<std::uint16_t>();
}

TEST_CASE("dust goes next to every chunk's seam when the infrared channel lies rows off") {
  StageImage<std::uint8_t> image;
  image.infraredShift = 20;
  const StageImage<std::uint8_t> clean;
  // Two-row specks every five rows put dust on or near a seam wherever the chunks meet. The bound
  // keeps the infrared speck, 20 rows lower, inside the image: the last y is 214, whose speck ends
  // at row 235.
  for (std::int32_t y = 4; y + 2 + 20 < image.rows; y += 5) image.Dust(y, 10 + (y * 7) % 100);
  const auto run = image.RunBands("shifted", 2, 70);
  REQUIRE(run.result == DescratchStageResult::kDone);
  StageImage<std::uint8_t> out;
  out.visible = run.output;
  int left = 0;
  for (std::int32_t y = 0; y < image.rows; ++y) {
    for (std::int32_t x = 0; x < image.width; ++x) {
      const int want = const_cast<StageImage<std::uint8_t>&>(clean).At(y, x, 1);
      // The count goes up only for pixels that are off, and for all of them, but just the first
      // five are printed.
      if (std::abs(out.At(y, x, 1) - want) > 6 && left++ < 5) MESSAGE("dust at " << y << ", " << x);
    }
  }
  CHECK(left == 0);
}

TEST_CASE_TEMPLATE("the whole image comes out the same with one worker and with several", Sample,
                   std::uint8_t, std::uint16_t) {
  // In the 240-row chunk the five workers meet at rows 48, 96, 144 and 192. A spot set at row 47
  // covers 47 and 48, so it lies across two workers' shares.
  StageImage<Sample> image;
  for (std::int32_t k = 0; k < 20; ++k) image.Dust(4 + (k * 37) % 230, 3 + (k * 53) % 110);
  // Spots across the rows where five workers split the image.
  for (const std::int32_t seam : {47, 95, 143, 191}) image.Dust(seam, 20 + seam % 80);
  // Small chunks, and one chunk tall enough for the fill's rows to be shared out.
  for (const std::int32_t chunkRows : {50, image.rows}) {
    CAPTURE(chunkRows);
    const auto one = image.RunBands("workers1", 1, chunkRows);
    const auto five = image.RunBands("workers5", 5, chunkRows);
    REQUIRE(one.result == DescratchStageResult::kDone);
    REQUIRE(five.result == DescratchStageResult::kDone);
    // Without this, two runs that changed nothing would agree and pass.
    CHECK(one.output != image.visible);
    CHECK(five.output == one.output);
  }
}

TEST_CASE("a mask holds in every chunk, at the chunk's own rows") {
  StageImage<std::uint8_t> image;
  image.Dust(40, 30);   // outside: the first chunk
  image.Dust(200, 30);  // inside: a later chunk
  const std::vector<std::uint8_t> before = image.visible;
  // The rectangle reads top, left, bottom, right in rows and columns of the whole image. The stage
  // has to move it to the rows of each chunk, or the speck at row 200 would be missed.
  const DustMask mask = DustMask::FromRegion({MaskRect{180, 0, 240, 120}});
  const auto run = image.RunBands("mask", 2, 60, &mask);
  REQUIRE(run.result == DescratchStageResult::kDone);
  StageImage<std::uint8_t> out;
  out.visible = run.output;
  // Dust is 12 here and the clean value is 90 + 30 / 4 + 12 = 109, so anything above 60 shows a
  // repair.
  CHECK(out.At(200, 30, 1) > 60);  // repaired inside
  for (std::int32_t y = 0; y < 180; ++y) {
    for (std::int32_t x = 0; x < image.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        if (out.At(y, x, c) != before[(static_cast<std::size_t>(y) * 3 + c) * image.width + x])
          FAIL_CHECK("changed outside the mask at " << y << ", " << x);
      }
    }
  }
}

TEST_CASE("an image that cannot be read whole, or a cancel, is never a success") {
  StageImage<std::uint8_t> image;
  image.Dust(30, 20);
  const std::size_t rowBytes = 3 * 120;
  // The file holds 200 of the 240 rows, so the failure comes only after earlier chunks could be
  // read.
  const auto cut = image.RunBands("cut", 2, 60, nullptr, 200 * rowBytes);
  CHECK(cut.result == DescratchStageResult::kDriverFailed);
  const auto cancelled = image.RunBands("cancel", 2, 60, nullptr, SIZE_MAX, true);
  CHECK(cancelled.result == DescratchStageResult::kCancelled);
}

// The registration's textured picture, grey, with its infrared moved by (dx, dy).
int Texture(int r, int c) {
  // Mixes row and column into a level from 120 to 239 that is the same at each call but unlike its
  // neighbours, so only the true shift makes the two pictures match. Adding 1000 keeps the product
  // positive for the rows below zero that a shifted picture asks for.
  std::uint32_t h = static_cast<std::uint32_t>((r + 1000) * 65'599 + c);
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  return 120 + static_cast<int>(h % 120);
}

TEST_CASE("the offset estimate finds a shifted infrared channel over its sample bands") {
  constexpr int kWidth = 300;
  constexpr int kRows = 600;
  std::vector<std::uint8_t> visible(kWidth * kRows);
  std::vector<std::uint8_t> infrared(kWidth * kRows);
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kWidth; ++c) {
      visible[r * kWidth + c] = static_cast<std::uint8_t>(Texture(r, c));
      // Infrared pixel (10, 20) shows what the visible has at (6, 23). The offset expected below
      // is what must be added to the infrared position: 3 in x and -4 in y.
      infrared[r * kWidth + c] = static_cast<std::uint8_t>(Texture(r - 4, c + 3));
    }
  }
  const fs::path vPath = WriteBytes("offset.raw", visible.data(), visible.size());
  const fs::path irPath = WriteBytes("offset_ir.raw", infrared.data(), infrared.size());
  OpenFile v(vPath);
  OpenFile ir(irPath);
  auto estimate = [&](InfraredSearchWindow window) {
    DescratchOffsetJob job;
    job.flags = 3;
    job.visible = {v.file.Get(), 0, 8, kRows, kWidth, kWidth, 1, {}};
    job.infrared = {ir.file.Get(), 0, 8, kRows, kWidth, kWidth, 1, {}};
    job.width = kWidth;
    job.rows = kRows;
    job.window = window;
    job.resolution = 2400;
    DescratchStage stage;
    // Finding no match also counts as kDone. The caller has to compare the result with
    // kInfraredOffsetNotFound before it stores it.
    REQUIRE(stage.EstimateInfraredOffset(job) == DescratchStageResult::kDone);
    return job.found;
  };
  const InfraredOffset found = estimate({-10, 10, -20, 20});
  CHECK(found.x == 3);
  CHECK(found.y == -4);
  // A device that searches nowhere never finds one: the stored offset is to be kept.
  const InfraredOffset none = estimate({0, 0, 0, 0});
  CHECK(none.x == kInfraredOffsetNotFound);
  CHECK(none.y == kInfraredOffsetNotFound);
}

// The dust dialog's two cache files (a 96-byte header, then blue, green, red bytes a pixel)
// of a dusty picture, and a detail of it in memory as the dialog's preview holds it.
struct PreviewImages {
  static constexpr int kWidth = 120;
  static constexpr int kRows = 90;
  static constexpr int kHeader = 96;
  std::vector<std::uint8_t> visible = std::vector<std::uint8_t>(kHeader + kWidth * kRows * 3);
  std::vector<std::uint8_t> infrared = std::vector<std::uint8_t>(kHeader + kWidth * kRows * 3);

  PreviewImages() {
    for (int y = 0; y < kRows; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const bool dust = (x >= 50 && x < 52 && y >= 40 && y < 42);
        for (int c = 0; c < 3; ++c) {
          visible[Index(y, x) + c] = static_cast<std::uint8_t>(dust ? 12 : 80 + x / 3 + 20 * c);
          infrared[Index(y, x) + c] = dust ? 5 : 210;
        }
      }
    }
  }
  // The position of a pixel's blue byte, header included: row 40, column 50 is 96 + (40 * 120 +
  // 50) * 3 = 14646.
  static std::size_t Index(int y, int x) { return kHeader + (y * kWidth + x) * 3; }
  // Rows 30..59, columns 40..79 of an image.
  static std::vector<std::uint8_t> Detail(const std::vector<std::uint8_t>& image) {
    // The detail has no header and its rows follow each other without a gap, 40 pixels or 120
    // bytes each. Column 80 is the end and is not copied.
    std::vector<std::uint8_t> detail;
    for (int y = 30; y < 60; ++y) {
      detail.insert(detail.end(), image.begin() + static_cast<std::ptrdiff_t>(Index(y, 40)),
                    image.begin() + static_cast<std::ptrdiff_t>(Index(y, 80)));
    }
    return detail;
  }
};

TEST_CASE("the preview band is repaired in the corrected views and only analysed otherwise") {
  const PreviewImages images;
  const fs::path vPath = WriteBytes("cache.raw", images.visible.data(), images.visible.size());
  const fs::path irPath =
      WriteBytes("cache_ir.raw", images.infrared.data(), images.infrared.size());
  OpenFile v(vPath);
  OpenFile ir(irPath);
  for (const std::int32_t displayMode : {0, 2}) {
    CAPTURE(displayMode);
    std::vector<std::uint8_t> detail = PreviewImages::Detail(images.visible);
    std::vector<std::uint8_t> detailInfrared = PreviewImages::Detail(images.infrared);
    const std::vector<std::uint8_t> before = detail;
    constexpr std::ptrdiff_t kRowBytes = 40 * 3;
    DescratchJob job;
    // The red byte of each pixel, green and blue before it.
    job.visible = {detail.data() + 2, kRowBytes, 3, -1, 8, true};
    job.infrared = {detailInfrared.data() + 2, kRowBytes, 3, -1, 8, false};
    // Counted from the red byte the view points at: red, green, blue. The bands below name the
    // same order as {2, 1, 0}, since their rows are counted from each pixel's first byte, the blue
    // one.
    job.channelOffsets = {0, -1, -2};
    job.width = 40;
    job.rows = 30;
    job.resolution = 2400;
    job.infraredThreshold = 10;
    job.infraredExtension = 2;
    job.toneTables.fill(&test::IdentityToneTable());
    constexpr std::ptrdiff_t kFileRowBytes = PreviewImages::kWidth * 3;
    // The band describes the whole cache image, with rows of 360 bytes, while the view above
    // covers just the detail, with rows of 120.
    job.visibleBand = {v.file.Get(),          PreviewImages::kHeader, 8, PreviewImages::kRows,
                       PreviewImages::kWidth, kFileRowBytes,          3, {2, 1, 0}};
    job.infraredBand = {ir.file.Get(),         PreviewImages::kHeader, 8, PreviewImages::kRows,
                        PreviewImages::kWidth, kFileRowBytes,          3, {2, 1, 0}};
    DescratchStage stage({2});
    REQUIRE(stage.RunPreview(job, displayMode) == DescratchStageResult::kDone);
    CHECK(job.crosstalkModel != nullptr);  // kept for the next render
    if (displayMode == 0) {
      CHECK(detail == before);
    } else {
      // The speck at image (40, 50) is detail (10, 10): repaired, the rest as it was.
      for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
          const bool speck = y >= 10 && y < 12 && x >= 10 && x < 12;
          for (int c = 0; c < 3; ++c) {
            const int got = detail[static_cast<std::size_t>(y * 40 + x) * 3 + c];
            const int clean = 80 + (x + 40) / 3 + 20 * c;
            // The clean level adds 40 to x because the detail starts at column 40 of the image. A
            // repaired pixel may be six levels off, but the others must match exactly.
            if (speck ? std::abs(got - clean) > 6 : got != before[(y * 40 + x) * 3 + c])
              FAIL_CHECK("pixel " << y << ", " << x << " is " << got);
          }
        }
      }
    }
  }
}

TEST_CASE("the dialog's alignment stores the offset it measured between the cache images") {
  constexpr int kWidth = 300;
  constexpr int kRows = 300;
  std::vector<std::uint8_t> visible(96 + kWidth * kRows * 3);
  std::vector<std::uint8_t> infrared(visible.size());
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kWidth; ++c) {
      for (int k = 0; k < 3; ++k) {
        visible[96 + (r * kWidth + c) * 3 + k] = static_cast<std::uint8_t>(Texture(r, c));
        // By the same rule as in the estimate test, this shift is an offset of -2 in x and 5 in y.
        infrared[96 + (r * kWidth + c) * 3 + k] = static_cast<std::uint8_t>(Texture(r + 5, c - 2));
      }
    }
  }
  const fs::path vPath = WriteBytes("align.raw", visible.data(), visible.size());
  const fs::path irPath = WriteBytes("align_ir.raw", infrared.data(), infrared.size());
  OpenFile v(vPath);
  OpenFile ir(irPath);
  InfraredPreviewAlignment alignment;
  alignment.visible = v.file.Get();
  alignment.infrared = ir.file.Get();
  alignment.width = kWidth;
  alignment.rows = kRows;
  alignment.rowBytes = kWidth * 3;
  alignment.window = {-10, 10, -20, 20};
  alignment.resolution = 2400;
  OptionsRecord options{};
  REQUIRE(AlignInfraredPreview(alignment, {}, options));
  CHECK(options.Internal_iWPX_OffsetX == -2);
  CHECK(options.Internal_iWPX_OffsetY == 5);
  // A window that leaves no room to search finds nothing: the stored offset stays.
  alignment.window = {};
  // Values other than 0 are stored first, so that an overwritten offset would show. The call still
  // returns true, so its result does not tell whether an offset was found.
  options.Internal_iWPX_OffsetX = 7;
  options.Internal_iWPX_OffsetY = -4;
  REQUIRE(AlignInfraredPreview(alignment, {}, options));
  CHECK(options.Internal_iWPX_OffsetX == 7);
  CHECK(options.Internal_iWPX_OffsetY == -4);
}

TEST_CASE("the stored infrared offset reads back in any orientation") {
  OptionsRecord options{};
  options.Internal_iWPX_OffsetX = 7;
  options.Internal_iWPX_OffsetY = -3;
  std::int16_t x = 0;
  std::int16_t y = 0;
  GetInfraredOffset(options, true, {}, &x, &y);
  CHECK((x == 7 && y == -3));
  const OffsetOrientation turned{true, false, true};
  GetInfraredOffset(options, true, turned, &x, &y);
  // This orientation exchanges the axes and turns one sign: x is the stored y, -3, and y is the
  // stored x negated, -7.
  CHECK((x == -3 && y == -7));
  const std::int16_t nx = 4;
  const std::int16_t ny = 9;
  SetInfraredOffset(options, true, turned, &nx, &ny);
  // Setting has to undo exactly what getting does. Here 4 goes to the stored y and 9 to the stored
  // x as -9, and both come back as given.
  GetInfraredOffset(options, true, turned, &x, &y);
  CHECK((x == 4 && y == 9));
  // One component given with the axes exchanged lands in the option it maps to.
  const std::int16_t only = 2;
  // The null pointer leaves the other component alone, so the stored x keeps the -9 from the call
  // before.
  SetInfraredOffset(options, true, turned, &only, nullptr);
  CHECK(options.Internal_iWPX_OffsetY == 2);
  CHECK(options.Internal_iWPX_OffsetX == -9);
}

}  // namespace
}  // namespace vq
