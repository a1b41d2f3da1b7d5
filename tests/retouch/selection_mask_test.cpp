/*
 * Feeds image rows through SelectionMask's ring in pieces and checks which rows come out, when,
 * and from which window. WindowMask supplies the row computation that the base class calls,
 * copying the window's centre row or averaging its rows, so the output shows what the ring held.
 * SetUpRows comes first, then feeds with rows, then a feed without a source that lets out the rows
 * held back by the feather. The last test leaves one row in the ring and runs the threshold step
 * on it repeatedly.
 */
#include <doctest/doctest.h>

#include <cstring>
#include <vector>

#include "retouch/selection_mask.h"

namespace vq {

namespace {

// A mask whose output row is the window's centre row, or the mean of its rows.
class WindowMask : public SelectionMask {
 public:
  bool mean = false;

 protected:
  bool ComputeRow8(std::uint8_t* destination) override { return Compute(destination); }
  bool ComputeRow16(std::uint16_t* destination) override { return Compute(destination); }

 private:
  // One body serves both depths. The ring is addressed in bytes, so samples are copied out with
  // memcpy instead of being read through a cast pointer.
  template <typename T>
  bool Compute(T* destination) {
    // The window has 2 x feather + 1 rows, so half of it, rounded down, is the centre.
    const int f = WindowRows() / 2;
    std::vector<T> row(width);
    for (int x = 0; x < width; ++x) {
      int sum = 0;
      for (int k = 0; k < WindowRows(); ++k) {
        T v;
        std::memcpy(&v, RingRow(k) + x * sizeof(T), sizeof(T));
        sum += v;
      }
      T centre;
      std::memcpy(&centre, RingRow(f) + x * sizeof(T), sizeof(T));
      destination[x] = mean ? static_cast<T>(sum / WindowRows()) : centre;
    }
    return true;
  }

 public:
  // Must match the samples per row given to SetUpRows wherever rows come out; the streaming tests
  // use 4.
  int width = 4;
};

template <typename T>
std::vector<T> Rows(int count, int width) {
  std::vector<T> rows(static_cast<std::size_t>(count) * width);
  for (int r = 0; r < count; ++r) {
    // Values differ by 10 per row and 1 per column, so a lost, repeated or swapped row changes the
    // output; the largest, 63, fits in 8 bits.
    for (int x = 0; x < width; ++x) rows[r * width + x] = static_cast<T>(10 * r + x);
  }
  return rows;
}

}  // namespace

TEST_CASE_TEMPLATE("rows stream through the ring and come out in order, the last with the end", T,
                   std::uint8_t, std::uint16_t) {
  for (const int feather : {0, 1, 2}) {
    // Pieces of 1, 3 and 7 rows cover feeds smaller than the window, an uneven last piece (3, 3,
    // 1) and the whole image at once.
    for (const int chunk : {1, 3, 7}) {
      CAPTURE(feather);
      CAPTURE(chunk);
      WindowMask mask;
      mask.SetUpRows({4 * static_cast<int>(sizeof(T)), 4, 1, 0, feather, 2 * feather + 1});
      const std::vector<T> source = Rows<T>(7, 4);
      std::vector<T> out(7 * 4);
      int written = 0;
      for (int first = 0; first < 7; first += chunk) {
        const int count = std::min(chunk, 7 - first);
        std::int32_t produced = -1;
        // Both branches are compiled for both sample types, hence the casts; the if constexpr
        // further down drops the unused branch and needs none.
        const bool fed =
            sizeof(T) == 1
                ? mask.FeedRows8(reinterpret_cast<const std::uint8_t*>(source.data() + first * 4),
                                 reinterpret_cast<std::uint8_t*>(out.data() + written * 4), count,
                                 count, &produced)
                : mask.FeedRows16(reinterpret_cast<const std::uint16_t*>(source.data() + first * 4),
                                  reinterpret_cast<std::uint16_t*>(out.data() + written * 4), count,
                                  count, &produced);
        CHECK(fed);
        // Row r can come out only after row r + feather is in. With a feather of 2, five of the
        // seven rows come out while feeding and two at the end.
        written += produced;
      }
      // The end lets out the f rows still owed; with none owed the call says so.
      std::int32_t produced = 0;
      T* rest = out.data() + written * 4;
      if constexpr (sizeof(T) == 1) {
        CHECK(mask.FeedRows8(nullptr, rest, 0, 7 - written, &produced) == (feather > 0));
      } else {
        CHECK(mask.FeedRows16(nullptr, rest, 0, 7 - written, &produced) == (feather > 0));
      }
      // With no feather the end call returns false, so its row count is not used.
      if (feather > 0) written += produced;
      CHECK(written == 7);
      CHECK(out == source);
      // Nothing more is owed.
      if constexpr (sizeof(T) == 1) CHECK_FALSE(mask.FeedRows8(nullptr, rest, 0, 7, &produced));
    }
  }
}

TEST_CASE("the first and last rows stand in for the rows beyond the image") {
  WindowMask mask;
  mask.mean = true;
  mask.SetUpRows({4, 4, 1, 0, 1, 3});
  const std::vector<std::uint8_t> source = Rows<std::uint8_t>(3, 4);  // rows 0, 10, 20 (+x)
  std::vector<std::uint8_t> out(12);
  std::int32_t produced = 0;
  REQUIRE(mask.FeedRows8(source.data(), out.data(), 3, 3, &produced));
  // The third row still waits for a row below it, which the end call replaces with the last row.
  REQUIRE(produced == 2);
  REQUIRE(mask.FeedRows8(nullptr, out.data() + 8, 0, 1, &produced));
  REQUIRE(produced == 1);
  // Column 0 gives 10 / 3 = 3, 30 / 3 = 10 and 50 / 3 = 16: row 0 counts twice at the top and row
  // 20 twice at the bottom.
  CHECK(out[0] == (0 + 0 + 10) / 3);
  CHECK(out[4] == (0 + 10 + 20) / 3);
  CHECK(out[8] == (10 + 20 + 20) / 3);
  // A limit below the row count, missing arguments: refused.
  WindowMask other;
  other.SetUpRows({4, 4, 1, 0, 1, 3});
  // The limit is held against the rows fed, not the rows due: only two would come out here, yet a
  // limit of 2 is refused.
  CHECK_FALSE(other.FeedRows8(source.data(), out.data(), 3, 2, &produced));
  CHECK_FALSE(other.FeedRows8(source.data(), nullptr, 3, 3, &produced));
}

TEST_CASE("threshold rows mark the pixels dominated by one plane") {
  WindowMask mask;
  // Two pixels of three planes, planes 2 samples apart; feather 1, so one row fed stays in
  // the ring (in the padding slot above it too).
  mask.SetUpRows({6, 2, 1, 2, 1, 3});
  mask.SetThresholds(0.5, 2.0);
  // Pixel 0: planes 200, 99, 0; pixel 1: 100, 100, 0.
  const std::vector<std::uint8_t> row = {200, 100, 99, 100, 0, 0};
  std::vector<std::uint8_t> out(6);
  std::int32_t produced = -1;
  REQUIRE(mask.FeedRows8(row.data(), out.data(), 1, 1, &produced));
  // Nothing comes out yet, but the row stays in the ring, so the threshold calls below can reuse
  // it without another feed.
  REQUIRE(produced == 0);
  struct Case {
    bool first, second;
    double pixel0, pixel1;
  };
  // 200 / 255 > 0.5 and 201 / 100 >= 2; a plane of 0 gives the ratio P + 1.
  for (const Case c :
       {Case{false, false, 1.0, 0.0}, Case{true, false, 0.0, 0.0}, Case{false, true, 0.0, 0.0}}) {
    // The flags choose the plane P that must dominate: none set takes plane 0, the first plane 1,
    // the second plane 2. Pixel 1 fails in every order, as 100 / 255 is below 0.5.
    mask.SetPlaneOrder(c.first, c.second);
    REQUIRE(mask.ThresholdRows8());
    CHECK(mask.ThresholdRow(0)[0] == c.pixel0);
    // Slot 0 is the padding above the image and repeats the first row, so it must agree with slot
    // 1.
    CHECK(mask.ThresholdRow(1)[0] == c.pixel0);
    CHECK(mask.ThresholdRow(1)[1] == c.pixel1);
  }
  mask.SetThresholds(0.3, 2.0);
  mask.SetPlaneOrder(false, true);  // P = plane 2 = 0 for both: 0 / 255 is below any level
  REQUIRE(mask.ThresholdRows8());
  CHECK(mask.ThresholdRow(1)[0] == 0.0);
  mask.SetPlaneOrder(true, false);  // P = plane 1 (99, 0), Q = plane 0 (200, 100)
  mask.SetThresholds(0.3, 0.4);
  REQUIRE(mask.ThresholdRows8());
  CHECK(mask.ThresholdRow(1)[0] == 1.0);  // 99 / 255 > 0.3, 100 / 201 >= 0.4
  CHECK(mask.ThresholdRow(1)[1] == 1.0);  // 100 / 255 > 0.3, 101 / 101 >= 0.4
  mask.SetThresholds(0.3, 1.01);
  REQUIRE(mask.ThresholdRows8());
  // Equal planes give a ratio of exactly 1, which passes 0.4 but not 1.01.
  CHECK(mask.ThresholdRow(1)[1] == 0.0);
}

}  // namespace vq
