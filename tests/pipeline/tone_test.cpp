/*
 * Tests the tone code from single tables up to whole gradation curves. Most cases start from a
 * neutral frame or block, change a few fields, build a table into a vector whose size sets the
 * number of entries, and compare entries with values worked out by hand or by a plain formula.
 * Others cover the editing copy, where blocks are loaded, edited and stored back as differences,
 * and the grey-balance points that bend a curve.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tone/curve_points.h"
#include "tone/tone_curves.h"
#include "tone/tone_tables.h"
#include "tone_fixture.h"

using namespace vq;
using vq::test::NeutralFrame;
using vq::test::NeutralToneBlock;

namespace {

// Equal neighbours pass, which rounded tables need: at the bright end a gamma of 2.2 gives runs of
// the same value.
bool IsNonDecreasing(const std::vector<std::uint16_t>& t) {
  return std::is_sorted(t.begin(), t.end());
}

}  // namespace

TEST_CASE("gamma tables and their toe") {
  std::vector<std::uint16_t> plain(65536);
  std::vector<std::uint16_t> toe(65536);
  BuildGammaTable(plain, 65536, 2.2, false);
  BuildGammaTable(toe, 65536, 2.2, true);
  // The toe ends at x = 10^-1.8333 where both parts give 0.1468.
  const double e = std::pow(10.0, -1.0 / (1.0 - 1.0 / 2.2));
  CHECK(e == doctest::Approx(0.01468).epsilon(0.001));
  // This is entry 961, just below the end of the toe, so the toe formula and the plain power must
  // almost agree here.
  const auto at = static_cast<std::size_t>(e * 65535.0);
  CHECK(std::abs(toe[at] - plain[at]) <= 2);
  CHECK(toe[at] == doctest::Approx(0.1468 * 65535).epsilon(0.002));
  // The plain power jumps to about 424 at entry 1, while the toe reaches only about 13.
  CHECK(toe[1] < plain[1] / 4);  // finite slope at black
  CHECK(toe[40000] == plain[40000]);
  CHECK(IsNonDecreasing(toe));
  std::vector<std::uint16_t> low(256);
  std::vector<std::uint16_t> lowToe(256);
  // With gamma 1.05 the toe would end at 10^-21, far below the first step of 1/255, so no entry
  // falls inside it and both tables are equal.
  BuildGammaTable(low, 256, 1.05, false);
  BuildGammaTable(lowToe, 256, 1.05, true);
  CHECK(low == lowToe);
  // A gamma of 0 must not produce garbage: it counts as 1.
  std::vector<std::uint16_t> zero(256);
  BuildGammaTable(zero, 256, 0.0, false);
  CHECK(zero[200] == 200);
}

TEST_CASE("gamma tables equal rounded pow at every entry") {
  struct Case {
    double gamma;
    std::int32_t size;
    std::int32_t range;
    bool toe;
  };
  const Case cases[] = {
      {2.2, 65536, 65536, false},       {2.2, 65536, 65536, true},
      {1.8, 65536, 65536, false},       {1.0, 65536, 65536, false},
      {1.0 / 2.2, 65536, 65536, false}, {0.3, 4096, 65536, false},
      {0.05, 1000, 256, false},         {3.7, 256, 256, true},
      {2.2, 2, 65536, false},
  };
  // The expected table is worked out entry by entry with pow, and the built one must match it
  // exactly, whatever its size, output range or gamma. Entry 0 keeps its 0, so the loop starts at
  // 1.
  for (const Case& k : cases) {
    CAPTURE(k.gamma);
    CAPTURE(k.size);
    const auto n = static_cast<std::size_t>(k.size);
    const double top = k.range - 1.0;
    const double c = 1.0 / k.gamma;
    // Without a toe e is 0, and x < e is then never true. With one, e^c equals 10e, so both
    // formulas give the same value at x = e. Their slopes are both 10c there, so the curve has no
    // kink.
    const double e = k.toe ? std::pow(10.0, 1.0 / (c - 1.0)) : 0.0;
    std::vector<std::uint16_t> plain(n, 0);
    for (std::size_t i = 1; i < n; ++i) {
      // Dividing by n - 1 makes the last entry exactly 1, so even the table of two entries runs
      // from 0 to 65535.
      const double x = static_cast<double>(i) / static_cast<double>(n - 1);
      const double v =
          x < e ? (10.0 * e - 10.0 * c * e) * (1.0 - std::pow(1.0 - x / e, 1.5)) + 10.0 * c * x
                : std::pow(x, c);
      plain[i] = static_cast<std::uint16_t>(std::clamp(std::floor(top * v + 0.5), 0.0, top));
    }
    std::vector<std::uint16_t> built(n);
    BuildGammaTable(built, k.range, k.gamma, k.toe);
    CHECK(std::mismatch(built.begin(), built.end(), plain.begin()).first == built.end());
  }
}

TEST_CASE("tone points: corrections of the base points") {
  const ToneBlock neutral = NeutralToneBlock();
  for (int i = 0; i < kToneBasePoints; ++i) {
    // The output comes before the input in the arguments. Mixing them up would go unnoticed with
    // neutral points, where both are equal.
    const TonePointValue v =
        EvaluateTonePoint(i, neutral.outputPoints[i], neutral.inputPoints[i], neutral);
    CHECK(v.output == neutral.outputPoints[i]);
    CHECK(v.level == neutral.inputPoints[i]);
  }
  ToneBlock contrast = neutral;
  contrast.contrast = 20;
  // A contrast of 20 takes 10 off the output of this dark point: 32 becomes 22.
  CHECK(EvaluateTonePoint(1, 32, 32, contrast).output == 22);
  ToneBlock midtone = neutral;
  midtone.midtoneCorrection = 20;
  midtone.logarithmicMidtone = 1;
  const TonePointValue p3 = EvaluateTonePoint(3, 128, 128, midtone);
  CHECK(p3.level == 128 - 15);
  CHECK(p3.output == 128 - 55);
  // The fit inverts the evaluation.
  const FittedTonePoint fit = FitTonePoint(3, p3.output, p3.level, midtone);
  CHECK(fit.storedOutput == 128);
  CHECK(fit.storedInput == 128);
  // A contrast that would overflow the signed byte saturates instead of turning negative.
  ToneBlock strong = neutral;
  strong.contrast = 100;
  strong.shadowCorrection = 100;
  CHECK(EvaluateTonePoint(2, 64, 64, strong).output < 64);
}

TEST_CASE("neutral settings give identity curves at 8 and 16 bits") {
  const FrameSettings frame = NeutralFrame(16, FrameColorMode::Color);
  const ToneContext context;
  std::vector<std::uint8_t> lut(256);
  BuildToneLutFromPoints(lut, frame.tone[0]);
  std::vector<std::uint8_t> curve(256);
  BuildGradationCurve(curve, frame.tone[1], 1, frame, context);
  std::vector<std::uint8_t> gradation8(256);
  BuildGradationLut8(gradation8, frame.tone[2], 2, 1, frame, context.workingGamma, context);
  std::vector<std::uint16_t> gradation16(65536);
  BuildGradationCurve16(gradation16, frame.tone[3], 65536, 3, 1, frame, context.workingGamma,
                        context);
  for (int i = 0; i < 256; ++i) {
    CAPTURE(i);
    CHECK(lut[i] == i);
    CHECK(curve[i] == i);
    CHECK(gradation8[i] == i);
  }
  // Mismatches are counted so that 65536 entries make one check instead of flooding the log.
  int wrong = 0;
  for (int i = 0; i < 65536; ++i) {
    wrong += gradation16[static_cast<std::size_t>(i)] != i ? 1 : 0;
  }
  CHECK(wrong == 0);
  // A finer 8-bit table (for dithering) holds the byte value at level i / 64.
  std::vector<std::uint8_t> fine(16384);
  BuildGradationCurve(fine, frame.tone[0], 0, frame, context);
  // 16384 entries give 64 per byte value, so 6400 to 6463 all hold 100. The last of them is 100.98
  // before the fraction is dropped, so rounding to nearest would fail here.
  CHECK(fine[64 * 100] == 100);
  CHECK(fine[64 * 100 + 63] == 100);
  CHECK(fine.back() == 255);
}

TEST_CASE("damaged shadow and highlight stay inside the tables") {
  const ToneContext context;
  struct Case {
    std::int16_t shadow;
    std::int16_t highlight;
  };
  // The pairs are a shadow below 0, a highlight above 255, a shadow above its highlight, both
  // below 0 and both above 255. None may lead to an index outside the table being built.
  for (const Case c :
       {Case{-50, 255}, Case{0, 300}, Case{200, 100}, Case{-300, -200}, Case{400, 500}}) {
    CAPTURE(c.shadow);
    CAPTURE(c.highlight);
    FrameSettings frame = NeutralFrame(16, FrameColorMode::Grey);
    frame.tone[0].shadow = c.shadow;
    frame.tone[0].highlight = c.highlight;
    frame.tone[0].compressionLow = -40;
    std::vector<std::uint16_t> wide(65536);
    BuildGradationCurve16(wide, frame.tone[0], 65536, 0, 1, frame, 2.2, context);
    std::vector<std::uint8_t> narrow(256);
    BuildGradationCurve(narrow, frame.tone[0], 0, frame, context);
    CHECK(narrow[255] <= 255);
  }
}

TEST_CASE("an identity source gamma against another working gamma follows the gamma ratio") {
  const FrameSettings frame = NeutralFrame(16, FrameColorMode::Grey);
  ToneContext context;
  context.workingGamma = 2.2;
  std::vector<std::uint16_t> curve(65536);
  // The source gamma is 1.0 and the working gamma 2.2, so neutral settings leave just the ratio of
  // 2.2, and the curve must equal that gamma table in every entry.
  BuildGradationCurve16(curve, frame.tone[0], 65536, 0, 1, frame, 1.0, context);
  std::vector<std::uint16_t> gamma(65536);
  BuildGammaTable(gamma, 65536, 2.2, false);
  CHECK(curve == gamma);
}

TEST_CASE("editing copy: averaging and keeping limits apart") {
  FrameSettings frame = NeutralFrame(8, FrameColorMode::Color);
  frame.tone[1].shadow = 10;
  frame.tone[2].shadow = 30;
  frame.tone[3].highlight = 130;
  ToneEditState state;
  // Bit c of the mask selects tone[c], so bits 1 and 2 are set. The loaded block holds the average
  // of the selected ones: (10 + 30) / 2 = 20.
  state.channelMask = 0b0110;  // red and green
  LoadEditedToneBlock(&state, frame);
  CHECK(state.edited.shadow == 20);
  // Storing works with the difference between the edited block and this copy, so it must be taken
  // before the edit. Here 240 - 20 = 220 is added to each channel, which keeps their differences.
  // Green would get 30 + 220 = 250, only 5 below its highlight, so the minimum gap of 20 has to
  // step in.
  const ToneBlock old = state.edited;
  state.edited.shadow = 240;  // pushes every selected shadow up by 220
  StoreEditedToneBlock(state, old, &frame);
  for (int c = 1; c <= 2; ++c) {
    CHECK(frame.tone[c].highlight - frame.tone[c].shadow >= 20);
  }
  CHECK(frame.tone[3].shadow == 0);  // not selected

  // An edited output or compression limit stays 10 inside both limits across from it.
  FrameSettings ranges = NeutralFrame(8, FrameColorMode::Color);
  ranges.tone[1].compressionHigh = 150;
  ranges.tone[2].outputMaximum = 100;
  LoadEditedToneBlock(&state, ranges);
  const ToneBlock before = state.edited;
  // Raising by 230 is cut back per channel to 10 below the lower of its two upper limits: red to
  // 150 - 10 = 140, green to 100 - 10 = 90.
  state.edited.outputMinimum = static_cast<std::int16_t>(before.outputMinimum + 230);
  StoreEditedToneBlock(state, before, &ranges);
  // The store changed the frame, so it is loaded again; the next difference must start from the
  // limits now in force.
  LoadEditedToneBlock(&state, ranges);
  const ToneBlock raised = state.edited;
  // Lowering by 200 stops 10 above the raised minimum: red would fall to -50 and is held at 150,
  // green would fall to 55 and is held at 100.
  state.edited.compressionHigh = static_cast<std::int16_t>(raised.compressionHigh - 200);
  StoreEditedToneBlock(state, raised, &ranges);
  CHECK(ranges.tone[1].outputMinimum == 140);
  CHECK(ranges.tone[1].compressionHigh == 150);
  CHECK(ranges.tone[2].outputMinimum == 90);
  CHECK(ranges.tone[2].compressionHigh == 100);
  CHECK(ranges.tone[3].outputMinimum == 0);

  ToneEditState points;
  points.edited = NeutralToneBlock();
  points.edited.inputPoints[2] = 32;  // the same level as point 1
  // Two points on one level would make the curve vertical, so the later one is pushed 6 levels up
  // and the earlier one stays.
  EvaluateEditedTonePoints(&points);
  CHECK(points.edited.inputPoints[2] == 38);
  CHECK(points.edited.inputPoints[1] == 32);

  std::uint8_t pairs[8] = {252, 100, 40, 42, 0, 255, 10, 200};
  // Each pair is a low and a high level at least 5 apart. The low one is capped at 250 so that
  // there is room: 252, 100 becomes 250, 255. In 40, 42 only the high level moves, to 45.
  ClampLevelPairs(pairs);
  CHECK(pairs[0] == 250);
  CHECK(pairs[1] == 255);
  CHECK(pairs[2] == 40);
  CHECK(pairs[3] == 45);
  CHECK(pairs[7] == 200);
}

TEST_CASE("refitting unlocked points onto the spline of the locked ones") {
  ToneEditState state;
  state.edited = NeutralToneBlock();
  // The six locked points lie on the diagonal, so their spline passes close to 128 at input 128,
  // and the refit must pull the 200 back there.
  state.edited.outputPoints[3] = 200;  // an outlier, unlocked
  for (int i : {0, 1, 2, 4, 5, 6}) {
    state.pointLocks[i] = 1;
  }
  RefitToneCurvePoints(&state);
  CHECK(std::abs(state.edited.outputPoints[3] - 128) <= 2);
}

TEST_CASE("grey-balance points") {
  CurvePointSet set(4);
  CurvePoint a;
  a.source[1] = 0.3;
  a.source[2] = 0.4;
  a.target[1] = 0.5;
  CurvePoint crossing;  // higher in red, lower in green
  crossing.source[1] = 0.6;
  crossing.source[2] = 0.2;
  CHECK(set.AddPoint(a));
  // The two points are ordered one way in red (0.3, 0.6) and the other way in green (0.4, 0.2),
  // which no pair of rising curves can follow. The refused point must not use up a slot.
  CHECK_FALSE(set.AddPoint(crossing));
  CHECK(set.FirstFree() == 1);

  // Without points only the body is rescaled into the output limits.
  CurvePointSet empty(4);
  std::vector<std::uint16_t> table(256);
  IdentityTable16(table, 256);
  CurveApplication how;
  how.lo = 10;
  how.hi = 250;
  how.outputMinimum = 20;
  how.outputMaximum = 120;
  REQUIRE(empty.ApplyToCurve(std::span<std::uint16_t>(table), 256, how));
  CHECK(table[5] == 5);    // outside the body
  CHECK(table[10] == 24);  // 20 + 100 x 10 / 255
  // The upper end belongs to the body too: 20 + 100 x 250 / 255 = 118.04.
  CHECK(table[250] == 118);
  CHECK(table[255] == 255);

  // A point moves the curve's value at its source level to that at its target level.
  CurvePointSet one(4);
  CurvePoint p;
  p.source[0] = 100 / 255.0;
  p.target[0] = 150 / 255.0;
  REQUIRE(one.AddPoint(p));
  IdentityTable16(table, 256);
  // Reset so that the output limits 20 and 120 from above do not carry over.
  how = {};
  how.lo = 0;
  how.hi = 255;
  how.outputMaximum = 255;
  REQUIRE(one.ApplyToCurve(std::span<std::uint16_t>(table), 256, how));
  CHECK(table[100] == 150);
  CHECK(IsNonDecreasing(table));

  // Stored form round-trips; damaged levels outside 0..255 stay inside the table.
  FrameSettings frame = NeutralFrame(8, FrameColorMode::Color);
  frame.greyPoints[0][0] = 12.5;
  frame.tone[1].greyBalance[0][0] = 90;
  frame.tone[1].greyBalance[0][1] = 110;
  frame.greyPoints[2][1] = 3;
  frame.tone[1].greyBalance[2][0] = 150;
  frame.tone[2].greyBalance[2][0] = 200;
  frame.tone[2].greyBalance[2][1] = 900;
  CurvePointSet loaded(4);
  LoadCurvePoints(frame, &loaded);
  // Starts as a copy with slots 0 and 2 filled. Storing moves the second point to slot 1 and must
  // also clear slot 2, or the count below would be 3.
  FrameSettings stored = frame;
  StoreCurvePoints(&loaded, &stored);
  CHECK(stored.tone[1].greyBalance[0][1] == 110);
  CHECK(stored.tone[2].greyBalance[1][1] == 900);  // compacted into slot 1
  CHECK(CountGreyPoints(stored) == 2);
  std::vector<std::uint8_t> curve(256);
  BuildGradationCurve(curve, frame.tone[2], 2, frame, ToneContext{});

  // FindNear keeps to the rectangle of the limits.
  CurvePointSet near(4);
  CurvePoint q;
  q.x = 10;
  q.y = 10;
  q.source[0] = 0.5;
  REQUIRE(near.AddPoint(q));
  CHECK(near.FindNear(12, 10, 3, 3) == 0);
  // The limits are separate for x and y: 14 is 4 away from 10, more than the 3 allowed in y,
  // however wide x is. -1 means no point was found.
  CHECK(near.FindNear(10, 14, 30, 3) == -1);
}

TEST_CASE("table operations") {
  std::vector<std::uint16_t> gamma(4096);
  BuildGammaTable(gamma, 4096, 2.2, false);
  std::vector<std::uint16_t> inverse(4096);
  InverseTable16(inverse, 4096, gamma);
  std::vector<std::uint16_t> round(4096);
  ComposeTables16(round, 4096, inverse, 4096, gamma, 4096);
  for (std::size_t i = 200; i < 4096; i += 97) {
    // One level of error is allowed because near white the gamma table rises by less than half a
    // level per entry, so neighbours share a value and the inverse cannot tell them apart.
    CHECK(std::abs(round[i] - static_cast<int>(i)) <= 1);
  }
  std::vector<std::uint16_t> small(256);
  ResampleTable16(small, 256, gamma, 4096);
  CHECK(small[255] == 255);
  // Both the length and the values shrink from 4096 to 256 levels, hence the division by 16.
  CHECK(std::abs(small[128] - gamma[2048] / 16) <= 1);
  const std::uint8_t rising[] = {0, 10, 20, 40};
  // 30 lies halfway between 20 at index 2 and 40 at index 3. A value above the table gives the
  // last index.
  CHECK(FindLevelInByteTable(rising, 30) == doctest::Approx(2.5));
  CHECK(FindLevelInByteTable(rising, 50) == 3.0);
  CHECK(FindLevelInByteTable(rising, 0) == 0.0);
  std::vector<std::uint8_t> ramp(256);
  IdentityByteTable(ramp);
  StretchTable8(ramp, 2.0);
  CHECK(ramp[100] == 200);
  // 200 x 2 = 400 saturates at 255 instead of wrapping.
  CHECK(ramp[200] == 255);
  std::vector<std::uint16_t> inv = {0, 1, 255};
  InvertTable16(inv, 256);
  CHECK(inv == std::vector<std::uint16_t>{255, 254, 0});
  const double d[] = {0.0, 1.0, 4.0};
  // The position runs from 0 to 1 over the whole table: 0.75 x 2 intervals = 1.5, halfway between
  // 1 and 4.
  CHECK(InterpolateDoubleTable(d, 0.75) == doctest::Approx(2.5));
}

TEST_CASE("negative transfer curve falls from white to black") {
  const FrameSettings frame = NeutralFrame(16, FrameColorMode::Color);
  ToneContext context;
  context.internalNegative = true;
  context.negativeLevels[1][0] = 20;
  context.negativeLevels[1][1] = 230;
  std::vector<std::uint16_t> t(65536);
  BuildTransferCurve(t, 1.0, 1, 1, frame, context);
  CHECK(t[0] == 65535);
  CHECK(t[65535] == 0);
  CHECK(std::is_sorted(t.rbegin(), t.rend()));
  // Factor 257 turns a byte level into a 16-bit one, so this entry is the lower negative level,
  // 20; the curve has fallen to 95 percent there.
  CHECK(t[20 * 257] == doctest::Approx(0.95 * 65536).epsilon(0.001));
}

TEST_CASE("old gradation presets become tone blocks") {
  std::vector<std::uint8_t> record(4 * kGradChannelBlockSize, 0);
  record[4] = 7;      // first input point, low byte
  record[60] = 0x12;  // compression low
  record[59] = 0xEE;  // not carried
  std::array<ToneBlock, kToneChannels> blocks{};
  // All the bytes set above lie in the first block, so they show up in blocks[0].
  REQUIRE(ConvertGradRecord(record, &blocks));
  CHECK(blocks[0].inputPoints[0] == 7);
  CHECK(blocks[0].compressionLow == 0x12);
  CHECK(blocks[0].reserved59 == 0);
  CHECK(blocks[0].curveVersion == 1);
  // 100 bytes cannot hold four channel blocks, so the record is refused.
  CHECK_FALSE(ConvertGradRecord(std::span(record).first(100), &blocks));
}
