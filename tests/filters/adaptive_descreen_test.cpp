/*
 * Runs the descreener on synthetic halftone screens and on text over such a screen, and measures
 * what is left of the dots, the mean level and the contrast of the strokes. A run loads the
 * picture into two tiles of equal size; the descreener takes both and leaves its result in the
 * first. Further tests compare plain, SSE and shared-out runs, examine the deviation map row by
 * row, and cancel at chosen progress reports to see how much of the picture has changed.
 */
#include <doctest/doctest.h>

#include <cstdlib>

#include "core/cancel_steps.h"
#include "core/row_ranges.h"
#include "filters/adaptive_descreen.h"
#include "filters/low_pass_fir.h"
#include "filters/screen_pictures.h"

namespace vq {

namespace {

constexpr int kBorder = 12;

template <typename T>
struct DescreenRun {
  PaddedTile<T> source;
  PaddedTile<T> work;

  explicit DescreenRun(const test::PlanarPicture<T>& picture) {
    source.Create(picture.width, picture.height, picture.planes, kBorder);
    work.Create(picture.width, picture.height, picture.planes, kBorder);
    REQUIRE(source.LoadRows(picture.height, false, picture.samples, {}));
    REQUIRE(work.CopyPixels(source));
  }

  // Reads source, not work, because the finished picture ends up there. After a cancelled run this
  // shows how far the writing back had got.
  test::PlanarPicture<T> Result() const {
    test::PlanarPicture<T> out{source.Width(), source.Height(), source.Planes(), {}};
    out.samples.resize(static_cast<std::size_t>(out.width) * out.height * out.planes);
    for (int y = 0; y < out.height; ++y) {
      for (int p = 0; p < out.planes; ++p) {
        // At takes the column before the row, SampleAt the row before the column.
        for (int x = 0; x < out.width; ++x) out.At(x, y, p) = source.SampleAt(y, x, p);
      }
    }
    return out;
  }
};

// Black text (rows of letter strokes, 6 pixels wide) on a light 150 lpi screen at 600 dpi, over the
// middle.
template <typename T>
test::PlanarPicture<T> TextOnScreen(int size, test::PlanarPicture<T>* strokes) {
  constexpr double kFull = sizeof(T) == 1 ? 255.0 : 65535.0;
  // 150 lines per inch at 600 dpi repeat every 600 / 150 = 4 pixels.
  auto picture = test::ScreenPicture<T>(size, size, 3, 4.0, 0.8, 0.12);
  *strokes = picture;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const bool inText =
          x >= size / 5 && x < size - size / 5 && y >= size / 5 && y < size - size / 5;
      // With size 400 the text fills 80 to 319 both ways: bars 6 columns wide in a pitch of 18, in
      // bands of 50 rows with gaps of 20.
      const bool stroke = inText && (y % 70) < 50 && (x % 18) < 6;
      for (int p = 0; p < 3; ++p) {
        // The mask was copied from the picture for its dimensions; here each sample is overwritten
        // with 1 on a stroke and 0 elsewhere.
        strokes->At(x, y, p) = stroke ? 1 : 0;
        if (stroke) picture.At(x, y, p) = static_cast<T>(0.05 * kFull);
      }
    }
  }
  return picture;
}

// Mean paper level minus mean ink level over the text area, in levels of the sample type; blurring
// brings the two together and lowers the result. Rows and columns share one size, so the picture
// has to be square.
template <typename T>
double StrokeContrast(const test::PlanarPicture<T>& picture,
                      const test::PlanarPicture<T>& strokes) {
  double ink = 0, inkCount = 0, paper = 0, paperCount = 0;
  const int size = picture.width;
  for (int y = size / 5; y < size - size / 5; ++y) {
    for (int x = size / 5; x < size - size / 5; ++x) {
      if (strokes.At(x, y, 0) != 0) {
        ink += picture.At(x, y, 0);
        // Strokes cover columns 0 to 5 of 18, so column 12 is in the middle of the gap, farthest
        // from the ink on both sides.
        inkCount += 1;
      } else if ((x % 18) == 12 && (y % 70) < 50) {  // between two strokes
        paper += picture.At(x, y, 0);
        paperCount += 1;
      }
    }
  }
  return paper / paperCount - ink / inkCount;
}

}  // namespace

TEST_CASE_TEMPLATE("descreening removes a 150 lpi screen at 600 dpi and keeps the mean", T,
                   std::uint8_t, std::uint16_t) {
  const auto picture = test::ScreenPicture<T>(240, 200, 3, 4.0, 0.45, 0.2);
  DescreenRun<T> run(picture);
  const AdaptiveDescreenSettings settings{false, 0.2, 75, 50.0f, 50.0f};
  REQUIRE(DescreenAdap(run.source, run.work, settings, {}, SimdPath::Plain) ==
          DescreenOutcome::Done);
  const auto result = run.Result();
  const double before = test::ScreenAmplitude(picture, 4.0, 20);
  const double after = test::ScreenAmplitude(result, 4.0, 20);
  // Deviations are not scaled to 16 bits, so 16-bit pictures take the narrower kernels.
  CHECK(after < before / (sizeof(T) == 1 ? 20.0 : 2.0));
  // 257 = 65535 / 255 is one 8-bit level in 16 bits, so the mean may drift by the same share of
  // the range at both depths.
  constexpr double kLevel = sizeof(T) == 1 ? 1.0 : 257.0;
  for (int p = 0; p < 3; ++p) {
    CHECK(std::abs(test::PlaneMean(result, p) - test::PlaneMean(picture, p)) < 3.0 * kLevel);
  }
}

TEST_CASE("retaining text keeps black text sharper than plain descreening") {
  test::PlanarPicture<std::uint8_t> strokes;
  const auto picture = TextOnScreen<std::uint8_t>(400, &strokes);
  AdaptiveDescreenSettings settings{false, 0.2, 75, 50.0f, 50.0f};
  DescreenRun<std::uint8_t> plain(picture);
  REQUIRE(DescreenAdap(plain.source, plain.work, settings, {}, SimdPath::Plain) ==
          DescreenOutcome::Done);
  settings.retainText = true;
  // A new run is needed, since the first one has overwritten its source tile with the descreened
  // picture.
  DescreenRun<std::uint8_t> text(picture);
  REQUIRE(DescreenAdap(text.source, text.work, settings, {}, SimdPath::Plain) ==
          DescreenOutcome::Done);
  const double original = StrokeContrast(picture, strokes);
  const double plainContrast = StrokeContrast(plain.Result(), strokes);
  const double textContrast = StrokeContrast(text.Result(), strokes);
  CAPTURE(original);
  CAPTURE(plainContrast);
  CAPTURE(textContrast);
  CHECK(textContrast > plainContrast * 1.2);
  // The screen around the text is still removed.
  const auto kept = text.Result();
  test::PlanarPicture<std::uint8_t> margin = kept;
  margin.width = 70;
  CHECK(test::ScreenAmplitude(margin, 4.0, 15) < test::ScreenAmplitude(picture, 4.0, 15) / 5.0);
}

TEST_CASE_TEMPLATE("the plain and SSE twins of the descreener agree within a level", T,
                   std::uint8_t, std::uint16_t) {
  for (const int planes : {1, 3}) {
    // None of the widths is a multiple of 4, which leaves columns over for code that works on four
    // samples at a time, and 9 is narrower than the border.
    for (const int width : {9, 61, 130}) {
      CAPTURE(planes);
      CAPTURE(width);
      const auto picture = test::ScreenPicture<T>(width, 37, planes, 4.0, 0.5, 0.3, width);
      DescreenRun<T> plain(picture), sse(picture);
      const AdaptiveDescreenSettings settings{true, 0.2, 75, 50.0f, 80.0f};
      REQUIRE(DescreenAdap(plain.source, plain.work, settings, {}, SimdPath::Plain) ==
              DescreenOutcome::Done);
      REQUIRE(DescreenAdap(sse.source, sse.work, settings, {}, ChooseSimdPath(true)) ==
              DescreenOutcome::Done);
      int worst = 0;
      for (int y = 0; y < 37; ++y) {
        for (int p = 0; p < planes; ++p) {
          for (int x = 0; x < width; ++x) {
            worst = std::max(worst, std::abs(int{plain.source.SampleAt(y, x, p)} -
                                             int{sse.source.SampleAt(y, x, p)}));
          }
        }
      }
      CHECK(worst <= 1);
    }
  }
}

TEST_CASE("shared among workers, the descreener gives the same picture") {
  test::PlanarPicture<std::uint8_t> strokes;
  const auto picture = TextOnScreen<std::uint8_t>(300, &strokes);
  const AdaptiveDescreenSettings settings{true, 0.2, 75, 50.0f, 50.0f};
  DescreenRun<std::uint8_t> alone(picture), shared(picture);
  RowWorkers workers(3);
  // Both runs use the same SIMD path, so the samples must match exactly; between paths a
  // difference of one level is allowed.
  REQUIRE(DescreenAdap(alone.source, alone.work, settings, {}, SimdPath::Sse) ==
          DescreenOutcome::Done);
  REQUIRE(DescreenAdap(shared.source, shared.work, settings, {}, SimdPath::Sse, &workers) ==
          DescreenOutcome::Done);
  CHECK(alone.Result().samples == shared.Result().samples);
}

TEST_CASE("the deviation map is seamless across its strips, down to a last strip of one row") {
  // Vertical stripes: every row alike, so every row of the map must be alike too.
  test::PlanarPicture<std::uint8_t> picture{90, 100, 3, {}};
  picture.samples.resize(90 * 100 * 3);
  for (int y = 0; y < 100; ++y) {
    for (int p = 0; p < 3; ++p) {
      for (int x = 0; x < 90; ++x) picture.At(x, y, p) = (x / 15) % 2 == 0 ? 40 : 220;
    }
  }
  DescreenRun<std::uint8_t> run(picture);
  PaddedTile8 map;
  map.Create(90, 100, 1, kBorder);
  LowPassFir fir;
  (void)fir.Design(0.24 / 5.0, 5, 6);
  REQUIRE(DeviationMap(run.source, map, fir, {}, SimdPath::Plain));
  // Strips of 33, 33, 33 and 1 rows. A strip's top margin is carried from the last one as
  // smoothed there, which shifts the map slightly next to each strip's start.
  int worst = 0;
  bool alikeInside = true;
  for (int y = 0; y < 100; ++y) {
    // Marks the first 8 rows of each strip after the first: 33 to 40, 66 to 73, and row 99, which
    // is the whole last strip. Row 0, the reference, has no strip before it to carry a margin
    // from.
    const bool nearStart = y >= 33 && (y - 33) % 33 < 8;
    for (int x = 0; x < 90; ++x) {
      const int difference = std::abs(map.SampleAt(y, x, 0) - map.SampleAt(0, x, 0));
      worst = std::max(worst, difference);
      if (!nearStart) alikeInside = alikeInside && difference == 0;
    }
  }
  CHECK(alikeInside);
  CHECK(worst <= 20);
  // Column 15 is where the first stripe (columns 0 to 14, level 40) meets the second (level 220);
  // column 7 lies in the middle of the first.
  CHECK(map.SampleAt(99, 15, 0) > 60);  // the last row, at an edge
  CHECK(map.SampleAt(50, 7, 0) == 0);   // in the middle of a stripe
}

TEST_CASE("cancelling: before the column pass the picture is untouched, during it partly done") {
  const auto picture = test::ScreenPicture<std::uint8_t>(1400, 30, 3, 4.0, 0.45, 0.2);
  const AdaptiveDescreenSettings settings{false, 0.2, 75, 50.0f, 50.0f};
  struct Case {
    int cancelAt;  // the progress report (counted from 1) that answers "cancelled"
    bool untouched;
  };
  // Step 1 reports 9 times (3 strips x 3 planes), the row pass at rows 0, 20 and 40, the
  // column pass before columns 0 and 1280.
  for (const Case c : {Case{1, true}, Case{11, true}, Case{14, false}}) {
    CAPTURE(c.cancelAt);
    DescreenRun<std::uint8_t> run(picture);
    int reports = 0;
    ImageOpProgress progress;
    // Reports 1 to 9 fall in step 1, 10 to 12 in the row pass, 13 and 14 in the column pass.
    // Cancelling at 11 therefore stops before anything is written back, and at 14 after columns 0
    // to 1279. The >= keeps the answer at "cancelled" if it is asked again.
    progress.update = [&](std::int32_t, std::int32_t) { return ++reports >= c.cancelAt; };
    CHECK(DescreenAdap(run.source, run.work, settings, progress, SimdPath::Plain) ==
          DescreenOutcome::Cancelled);
    const auto result = run.Result();
    // Compares both ways: the late cancel must also have changed something.
    CHECK((result.samples == picture.samples) == c.untouched);
    bool lastUntouched = true;
    for (int y = 0; y < 30; ++y) {
      for (int x = 1280; x < 1400; ++x)
        lastUntouched = lastUntouched && result.At(x, y, 0) == picture.At(x, y, 0);
    }
    CHECK(lastUntouched);
  }
}

TEST_CASE("a cancel at any progress step ends the descreening at once, alone or shared out") {
  const auto picture = test::ScreenPicture<std::uint8_t>(300, 30, 3, 4.0, 0.45, 0.2);
  const AdaptiveDescreenSettings settings{false, 0.2, 75, 50.0f, 50.0f};
  RowWorkers workers(3);
  // The cast gives both list entries the type RowWorkers*; with a bare nullptr the element type
  // could not be deduced.
  for (RowWorkers* shared : {static_cast<RowWorkers*>(nullptr), &workers}) {
    const int steps = test::CancelAtEveryStep([&](test::CancelAtStep& cancel) {
      // Made anew for each cancel step, because a cancelled run may leave its source partly
      // descreened.
      DescreenRun<std::uint8_t> run(picture);
      ImageOpProgress progress;
      progress.update = [&](std::int32_t, std::int32_t) { return cancel.Cancelled(); };
      const DescreenOutcome outcome =
          DescreenAdap(run.source, run.work, settings, progress, SimdPath::Plain, shared);
      CHECK(outcome != DescreenOutcome::Failed);
      return outcome == DescreenOutcome::Cancelled;
    });
    // As counted in the test above, 30 rows give 9 reports in step 1, so more than 10 steps means
    // that later passes were cancelled too.
    CHECK(steps > 10);
  }
}

TEST_CASE("unusable tiles fail, with the picture left as it was") {
  const auto picture = test::ScreenPicture<std::uint8_t>(50, 40, 3, 4.0, 0.45, 0.2);
  DescreenRun<std::uint8_t> run(picture);
  PaddedTile8 narrow;
  narrow.Create(49, 40, 3, kBorder);
  CHECK(DescreenAdap(run.source, narrow, {}, {}, SimdPath::Plain) == DescreenOutcome::Failed);
  CHECK(run.Result().samples == picture.samples);
}

TEST_CASE("a flat picture stays flat") {
  // Amplitude 0 leaves a uniform picture. The tolerance of 4 below is in 16-bit levels, far less
  // than one 8-bit level.
  const auto picture = test::ScreenPicture<std::uint16_t>(80, 80, 1, 4.0, 0.5, 0.0);
  DescreenRun<std::uint16_t> run(picture);
  REQUIRE(DescreenAdap(run.source, run.work, {true, 0.2, 75, 50.0f, 50.0f}, {}, SimdPath::Plain) ==
          DescreenOutcome::Done);
  CHECK(std::abs(test::PlaneMean(run.Result(), 0) - test::PlaneMean(picture, 0)) < 4.0);
}

}  // namespace vq
