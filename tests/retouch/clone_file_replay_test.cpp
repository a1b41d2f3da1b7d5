// Strokes painted on the whole-image scan's temporary image while its rows stream in, or on
// the whole file, each stroke once the earlier ones it meets are done: the picture is the
// plain replay's, whatever the order and the number of threads.
#include <doctest/doctest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "core/row_ranges.h"
#include "dust/temp_image_fill.h"
#include "retouch/clone_file_replay.h"

using namespace vq;

namespace {

constexpr std::int32_t kWidth = 160, kHeight = 300;

// Planar rows of three planes, every sample different.
template <class Sample>
std::vector<Sample> Picture() {
  std::vector<Sample> samples(std::size_t{kWidth} * kHeight * 3);
  // Takes the top 8 or 16 of the product's low 32 bits, which change strongly from one index to
  // the next. A row or plane put in the wrong place therefore shows up in the comparison.
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<Sample>(i * 2654435761u >> (sizeof(Sample) == 1 ? 24 : 16));
  return samples;
}

// Strokes at random places, small and large brushes, sources near and far, some dabs over
// their own source and some past the image's edge.
std::vector<PlacedCloneStroke> RandomStrokes(unsigned seed) {
  std::mt19937 random(seed);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  std::vector<PlacedCloneStroke> strokes;
  for (int s = 0; s < 60; ++s) {
    PlacedCloneStroke stroke;
    const auto size = static_cast<std::uint16_t>(pick(3, 24));
    stroke.brush = {size,
                    static_cast<std::uint16_t>(pick(3, 24)),
                    false,
                    false,
                    static_cast<std::uint8_t>(pick(30, 100)),
                    24,
                    static_cast<std::uint8_t>(pick(1, 15))};
    // The first pair is where the stroke paints; dx and dy lead from there to its source and stay
    // the same for the whole stroke. Starting at up to -10 lets dabs hang over the left and top
    // edges.
    const int x = pick(-10, kWidth), y = pick(-10, kHeight), dx = pick(-40, 40), dy = pick(-60, 60);
    // The bound is drawn anew at each check. It is at least 1, so every stroke has a dab, and at
    // most 12, so none has more than twelve.
    for (int d = 0; d < pick(1, 12); ++d) {
      const int px = x + d * 3, py = y + d * pick(0, 4);
      stroke.points.push_back(
          {px, py, px + dx, py + dy, static_cast<std::int16_t>(pick(-9, 9)), 0, 0, 0});
    }
    strokes.push_back(std::move(stroke));
  }
  return strokes;
}

template <class Sample>
CloneImageView<Sample> View(std::vector<Sample>& samples) {
  // The same planar layout as the file rows: 160 samples for each plane, 480 for a whole row.
  return {samples.data(), 0, 0, 1, kWidth, std::ptrdiff_t{kWidth} * 3, 3};
}

constexpr std::uint32_t RowBytes(int sampleBytes) {
  return static_cast<std::uint32_t>(kWidth * 3 * sampleBytes);
}

// The picture's rows as the chain hands them over, a few at a time; counts the rows read.
class PictureRows final : public ImageRowSource {
 public:
  PictureRows(const std::uint8_t* bytes, std::uint32_t rowBytes, std::int32_t* read)
      : bytes_(bytes), rowBytes_(rowBytes), read_(read) {}
  Status ReadBand(std::uint32_t firstRow, std::uint32_t rowCount, std::span<std::uint8_t> rows,
                  std::uint32_t& delivered) override {
    // Hands over at most seven rows however many are asked for, so the reader must cope with short
    // bands that do not line up with its own requests.
    delivered = std::min({rowCount, 7u, static_cast<std::uint32_t>(kHeight) - firstRow});
    std::memcpy(rows.data(), bytes_ + std::size_t{firstRow} * rowBytes_,
                std::size_t{delivered} * rowBytes_);
    *read_ = static_cast<std::int32_t>(firstRow + delivered);
    return Status::Ok();
  }

 private:
  const std::uint8_t* bytes_;
  std::uint32_t rowBytes_;
  std::int32_t* read_;
};

std::filesystem::path TempPath(const char* name) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
  // A file left by an earlier run would otherwise be opened with its old contents.
  std::filesystem::remove(path);
  return path;
}

template <class Sample>
void CheckStreamedEqualsPlain(RowWorkers* workers) {
  const CloneReplayTarget target{kWidth, kHeight};
  for (const unsigned seed : {1u, 2u, 3u}) {
    CAPTURE(seed);
    const std::vector<PlacedCloneStroke> strokes = RandomStrokes(seed);
    // The reference: every stroke painted in order, on one thread, over the full image in memory.
    // Both passes below must match it sample for sample.
    std::vector<Sample> plain = Picture<Sample>();
    BrushMaskCache masks;
    std::vector<Sample> scratch;
    for (const PlacedCloneStroke& s : strokes)
      PaintPlacedCloneStroke(s, target, {0, 0, kWidth, kHeight}, View(plain), masks, scratch);

    const std::vector<Sample> picture = Picture<Sample>();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(picture.data());
    const std::uint32_t rowBytes = RowBytes(sizeof(Sample));
    const std::filesystem::path path = TempPath("clone_streamed.raw");
    UniqueFileHandle file(OpenOrCreateFile(path.string().c_str()));
    REQUIRE(file);
    // Takes the raw handle while `file` remains its owner, so the file has to stay open until both
    // passes are done.
    const PlanarCloneFile geometry{file.Get(), kWidth, kHeight, rowBytes, 8 * int{sizeof(Sample)},
                                   3};
    std::optional<std::vector<TouchedRows>> paints = CloneStrokePaints(strokes, target, geometry);
    REQUIRE(paints);
    std::int32_t read = 0;
    TempImageFill fill(std::make_unique<PictureRows>(bytes, rowBytes, &read), file.Get(), kHeight,
                       rowBytes, std::move(*paints), workers);
    std::vector<Sample> streamed(picture.size());
    auto* out = reinterpret_cast<std::uint8_t*>(streamed.data());
    // Rows are asked for in order, ten at a time; 300 is a multiple of ten, so the last request
    // ends exactly at the picture's end.
    for (std::int32_t row = 0; row < kHeight; row += 10) {
      REQUIRE(fill.ReadFinal(row, 10, out + std::size_t{rowBytes} * row));
      CHECK(read <= kHeight);
    }
    CHECK(streamed == plain);

    // On the whole file, each stroke through a mapping.
    REQUIRE(WriteFileAt(file.Get(), 0, bytes, std::size_t{rowBytes} * kHeight));
    std::optional<std::vector<TouchedRows>> corrections =
        CloneStrokeCorrections(strokes, target, geometry);
    REQUIRE(corrections);
    REQUIRE(RunCorrections(std::move(*corrections), kHeight, workers));
    std::vector<Sample> painted(picture.size());
    REQUIRE(ReadFileAt(file.Get(), 0, painted.data(), std::size_t{rowBytes} * kHeight));
    CHECK(painted == plain);
    // Closed before the removal, because Windows generally refuses to delete a file that is still
    // open.
    file.Reset();
    std::filesystem::remove(path);
  }
}

}  // namespace

TEST_CASE("strokes painted as the rows stream in, or on the whole file, end as the plain replay") {
  // Each subcase runs the test body afresh, with its own three workers. The first one passes null
  // instead, for the run on the calling thread alone.
  RowWorkers workers(3);
  SUBCASE("8 bits, one thread") { CheckStreamedEqualsPlain<std::uint8_t>(nullptr); }
  SUBCASE("8 bits, workers") { CheckStreamedEqualsPlain<std::uint8_t>(&workers); }
  SUBCASE("16 bits, workers") { CheckStreamedEqualsPlain<std::uint16_t>(&workers); }
}

TEST_CASE("rows beside the strokes are handed on before the picture is read to its end") {
  // Two strokes in the picture's lower half, their sources just above them.
  std::vector<PlacedCloneStroke> strokes(2);
  for (int s = 0; s < 2; ++s) {
    // Brushes of 10 by 10 around row 200 with sources around row 180, so only rows from roughly
    // 175 to 205 concern the strokes.
    strokes[s].brush = {10, 10, false, false, 100, 24, 9};
    strokes[s].points = {{20 + 60 * s, 200, 20 + 60 * s, 180, 0, 0, 0, 0}};
  }
  const std::vector<std::uint8_t> picture = Picture<std::uint8_t>();
  const std::filesystem::path path = TempPath("clone_early.raw");
  UniqueFileHandle file(OpenOrCreateFile(path.string().c_str()));
  REQUIRE(file);
  const std::uint32_t rowBytes = RowBytes(1);
  std::optional<std::vector<TouchedRows>> paints = CloneStrokePaints(
      strokes, CloneReplayTarget{kWidth, kHeight}, {file.Get(), kWidth, kHeight, rowBytes, 8, 3});
  REQUIRE(paints);
  std::int32_t read = 0;
  TempImageFill fill(std::make_unique<PictureRows>(picture.data(), rowBytes, &read), file.Get(),
                     kHeight, rowBytes, std::move(*paints));
  std::vector<std::uint8_t> rows(std::size_t{rowBytes} * 20);
  REQUIRE(fill.ReadFinal(0, 20, rows.data()));
  // Reading must stop before the rows of the sources: the first twenty rows wait for no stroke, so
  // handing them on cannot require the picture down to row 180.
  CHECK(read < 180);
  REQUIRE(fill.ReadFinal(20, 20, rows.data()));
  // No stroke reaches rows 20 to 39, so they must come out exactly as in the picture.
  CHECK(std::equal(rows.begin(), rows.end(), picture.begin() + std::ptrdiff_t{rowBytes} * 20));
  file.Reset();
  std::filesystem::remove(path);
}
