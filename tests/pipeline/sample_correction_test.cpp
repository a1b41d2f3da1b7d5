/*
 * Runs single samples through the colour, grey and line-art corrections and compares them with
 * values worked out by hand. RecordingServices stands in for the outside corrections: it logs each
 * call by name and changes the sample in a predictable way, so a test can check both the order of
 * calls and their effect on the sample. Calls that need no outside correction pass a null services
 * pointer.
 */
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "pipeline/sample_correction.h"
#include "tone_fixture.h"

using namespace vq;

namespace {

// Records which corrections ran; each adds one to green so that their effect is visible.
class RecordingServices final : public SampleCorrectionServices {
 public:
  std::vector<std::string> calls;
  // Keeps only the first channel, so the grey made from the result can be predicted: (90, 50, 50)
  // becomes (90, 0, 0), whose mean is 30.
  void ApplyGreyMatrix(RgbSample8* p) override {
    *p = {(*p)[0], 0, 0};
    calls.push_back("matrix");
  }
  // Copies the first channel into the second and clears the third, which tells this result apart
  // from that of the matrix.
  void ApplySelectiveGrey(RgbSample8* p) override {
    *p = {(*p)[0], (*p)[0], 0};
    calls.push_back("selective");
  }
  void ApplyGreyMatrix(RgbSample16*) override {}
  void ApplySelectiveGrey(RgbSample16*) override {}
  void ApplyInputTransform(RgbSample8* p, InputColourMode) override { Mark(p, "input"); }
  void ApplyCalibrationTable(RgbSample8* p) override { Mark(p, "calibration"); }
  void ApplySaturation(RgbSample8* p, std::int8_t) override { Mark(p, "saturation"); }
  void ApplyGlobalColourValues(RgbSample8* p, const std::int16_t (&)[6]) override {
    Mark(p, "global");
  }
  void ApplyColourLayers(RgbSample8* p, const FrameSettings&, PixelPoint at,
                         const IntRect* rect) override {
    // The special name needs both a null rectangle and the position (0, 0), so it also verifies
    // what is passed on when the caller gives no place.
    Mark(p, rect == nullptr && at == PixelPoint{0, 0} ? "layers-unplaced" : "layers");
  }
  void ApplyRedEye(RgbSample8* p, const FrameSettings&, PixelPoint, const IntRect&) override {
    Mark(p, "redeye");
  }

 private:
  // The green channel ends up counting the calls, while red and blue must stay untouched.
  void Mark(RgbSample8* p, const char* name) {
    (*p)[1] = static_cast<std::uint8_t>((*p)[1] + 1);
    calls.emplace_back(name);
  }
};

}  // namespace

TEST_CASE("colour samples: the corrections run in order and under their conditions") {
  FrameSettings frame = test::NeutralFrame(8, FrameColorMode::Color);
  // The saturation and the region name stay set for all the cases, so these do not show what
  // happens without them.
  frame.rawSaturation = 10;
  std::snprintf(frame.regionName, sizeof frame.regionName, "eyes");
  SampleCorrectionSettings settings;
  settings.tone.inputMode = InputColourMode::Calibration;
  struct Case {
    bool aboveEight;
    bool correctionsOn;
    bool placed;
    std::vector<std::string> calls;
  };
  // A source above eight bits skips the input and calibration steps, a sample without a place gets
  // no red-eye step, and switching corrections off leaves just the first two steps.
  const Case cases[] = {
      {false, true, true, {"input", "calibration", "saturation", "global", "layers", "redeye"}},
      {true, true, false, {"saturation", "global", "layers-unplaced"}},
      {false, false, true, {"input", "calibration"}},
  };
  for (const Case& c : cases) {
    RecordingServices services;
    settings.sourceAboveEightBits = c.aboveEight;
    settings.colourCorrectionsOn = c.correctionsOn;
    RgbSample8 sample{10, 20, 30};
    if (c.placed) {
      CorrectColourSample(&sample, frame, settings, &services, PixelPoint{4, 5},
                          IntRect{0, 0, 10, 10});
    } else {
      CorrectColourSample(&sample, frame, settings, &services);
    }
    CHECK(services.calls == c.calls);
    // Six calls turn green from 20 into 26, three into 23 and two into 22.
    CHECK(sample ==
          RgbSample8{10, static_cast<std::uint8_t>(20 + c.calls.size()), 30});  // neutral curves
  }
  // High-dynamic-range output is never touched.
  FrameSettings hdr = test::NeutralFrame(16, FrameColorMode::Color);
  hdr.highDynamicRange = 1;
  // A strong brightness and a services object are both supplied, so an unchanged sample shows that
  // neither was applied.
  hdr.tone[1].brightness = 100;
  RecordingServices services;
  RgbSample8 sample{10, 20, 30};
  CorrectColourSample(&sample, hdr, settings, &services);
  CHECK(sample == RgbSample8{10, 20, 30});
  CHECK(services.calls.empty());
  // The gradation applies per channel.
  FrameSettings bright = test::NeutralFrame(8, FrameColorMode::Color);
  // Tone entry 2 acts on sample channel 1, so the two indexes differ by one; entry 0 is the one
  // that line art uses below.
  bright.tone[2].brightness = 20;
  RgbSample8 lifted{100, 100, 100};
  CorrectColourSample(&lifted, bright, SampleCorrectionSettings{}, nullptr);
  CHECK(lifted[0] == 100);
  CHECK(lifted[1] > 110);
  CHECK(lifted[2] == 100);
}

TEST_CASE("grey from RGB") {
  GreyConversionSettings off;
  // The mean is rounded to nearest: 31 / 3 = 10.33 gives 10, and 32 / 3 = 10.67 on the next line
  // gives 11.
  CHECK(GreyFromRgb8(10, 10, 11, off, nullptr) == 10);
  CHECK(GreyFromRgb8(10, 11, 11, off, nullptr) == 11);
  // The three samples add up to 196605, so the sum needs more than 16 bits.
  CHECK(GreyFromRgb16(65535, 65535, 65535, off, nullptr) == 65535);
  GreyConversionSettings weighted{true, GreyConversionKind::WeightedSum, 0.5, 0.5, 0.5};
  CHECK(GreyFromRgb8(255, 255, 255, weighted, nullptr) == 255);  // clipped, not wrapped to 126
  // The weights add up to 1.5, and 1.5 x 40000 = 60000 still fits. The 8-bit case above reaches
  // 382.5 and is held at 255.
  CHECK(GreyFromRgb16(40000, 40000, 40000, weighted, nullptr) == 60000);
  weighted.weightRed = 1.0;
  weighted.weightGreen = weighted.weightBlue = 0.0;
  CHECK(GreyFromRgb8(200, 0, 0, weighted, nullptr) == 200);
  RecordingServices services;
  const GreyConversionSettings matrix{true, GreyConversionKind::GreyMatrix};
  CHECK(GreyFromRgb8(90, 50, 50, matrix, &services) == 30);  // mean of (90, 0, 0), rounded
  const GreyConversionSettings selective{true, GreyConversionKind::SelectiveGrey};
  CHECK(GreyFromRgb8(100, 1, 1, selective, &services) == 67);  // (100 + 100 + 0 + 1) / 3
}

TEST_CASE("grey frames take the master curve and the colour filter") {
  FrameSettings frame = test::NeutralFrame(8, FrameColorMode::Grey);
  SampleCorrectionSettings settings;
  RgbSample8 sample{30, 60, 90};
  CorrectColourSample(&sample, frame, settings, nullptr);
  // The mean is (30 + 60 + 90) / 3 = 60, written to all three channels. With a filter, the chosen
  // channel takes the place of the mean.
  CHECK(sample == RgbSample8{60, 60, 60});
  settings.colourFilter = ColourFilter::Blue;
  sample = {30, 60, 90};
  CorrectColourSample(&sample, frame, settings, nullptr);
  CHECK(sample == RgbSample8{90, 90, 90});
}

TEST_CASE("line art thresholds, with the level kept inside the offset tables") {
  FrameSettings frame = test::NeutralFrame(1, FrameColorMode::Grey);
  SampleCorrectionSettings settings;
  settings.tone.workingGamma = 1.0;
  struct Case {
    RgbSample8 in;
    std::int16_t brightness;
    bool invert;
    double gamma;
    std::uint8_t out;
  };
  // A mean equal to the threshold gives 255. The mean is cut off here, not rounded: 383 / 3 counts
  // as 127, whereas GreyFromRgb8 rounds. Brightness lowers the threshold, 128 - 30 = 98, but
  // raises it when inverted, 128 + 300 = 428 before the limit.
  const Case cases[] = {
      {{128, 128, 128}, 0, false, 1.0, 255},
      {{127, 128, 128}, 0, false, 1.0, 0},  // mean 127
      {{127, 128, 128}, 0, true, 1.0, 255},
      {{100, 100, 100}, 30, false, 1.0, 255},  // threshold 98
      {{0, 0, 0}, 300, false, 2.2, 0},         // level 128 - 300 is held at 0, + 1.2 x 10
      {{255, 255, 255}, 300, true, 0.5, 0},    // level 428 is held at 255, inverted
      {{120, 120, 120}, 0, false, 2.0, 0},     // 128 + (2 - 1) x A[128] = 138
  };
  // With the same offset at each index, the shift depends on the gamma alone: 1.2 x 10 = 12 at
  // 2.2, and nothing at 1.0.
  settings.brightenOffsets.fill(10);
  for (const Case& c : cases) {
    CAPTURE(c.brightness);
    frame.tone[0].brightness = c.brightness;
    frame.invert = c.invert ? 1 : 0;
    settings.tone.workingGamma = c.gamma;
    RgbSample8 sample = c.in;
    CorrectColourSample(&sample, frame, settings, nullptr);
    CHECK(sample == RgbSample8{c.out, c.out, c.out});
  }
}
