// What the Frame page shows for a frame, and what typing into it does to the frame.
#include <doctest/doctest.h>

#include <string>

#include "host/frame_page_edits.h"
#include "host/frame_page_fields.h"
#include "host/resource_ids.h"
#include "scan_fixture.h"

namespace vq {
namespace {

using test::MakeContext;
using test::MakeFrame;

TEST_CASE("typed values reach the frame and read back the same in every unit") {
  struct Row {
    int unit;
    const char* output;    // a width inside the image at the scale that results
    const char* unscaled;  // a height inside the image
  };
  // The rows describe about the same lengths in each unit: 2.5 inches is 6.35 centimetres, or 750
  // pixels at 300 per inch. The strings must come back exactly, so they also pin down the rounding
  // of the display.
  const Row rows[] = {{0, "2.5", "2.2"},
                      {1, "6.3", "5.5"},
                      {2, "15.2", "13.1"},
                      {3, "181.5", "157.0"},
                      {4, "750", "660"}};
  for (const Row& row : rows) {
    CAPTURE(row.unit);
    const FramePageContext context = MakeContext(row.unit);
    // Both orientations run from a fresh frame, so no edit carries over from one to the other.
    for (bool swap : {false, true}) {
      FrameSettings frame = MakeFrame();
      FramePageContext oriented = context;
      oriented.swapAxes = swap;

      EditResult result = ApplyOutputSizeField(&frame, oriented, FrameAxis::Horizontal, row.output);
      CHECK_FALSE(result.needsCorrection);
      CHECK(ComputeFramePageTexts(frame, oriented).width.output == row.output);
      CHECK(frame.scaleY == frame.scaleX);  // linked

      // Read again after the width edit, because the linked scale has changed the height's output
      // as well. The next call takes this current text along with the new unscaled height.
      const std::string output = ComputeFramePageTexts(frame, oriented).height.output;
      result = ApplyUnscaledSizeField(&frame, oriented, FrameAxis::Vertical, row.unscaled, output);
      CHECK_FALSE(result.needsCorrection);
      CHECK(ComputeFramePageTexts(frame, oriented).height.unscaled == row.unscaled);
      CHECK(frame.areaHeight == frame.unrotatedRect[3]);

      result = ApplyScaleField(&frame, oriented, FrameAxis::Vertical, "87.5");
      CHECK_FALSE(result.needsCorrection);
      CHECK(ComputeFramePageTexts(frame, oriented).height.scale == "87.5");
    }
  }
}

TEST_CASE("sizes in the page's units") {
  FrameSettings frame = MakeFrame();
  frame.outputResolution = 200;
  SUBCASE("centimetres with one decimal") {
    const FramePageTexts texts = ComputeFramePageTexts(frame, MakeContext(1));
    // 2.0 inches * 2.54 = 5.08 and 1.5 * 2.54 = 3.81, each shown with one decimal.
    CHECK(texts.width.unscaled == "5.1");
    CHECK(texts.height.output == "3.8");
  }
  SUBCASE("pixels: the unscaled size at the source resolution, the output at the output's") {
    const FramePageTexts texts = ComputeFramePageTexts(frame, MakeContext(4));
    // The frame is 2.0 inches wide: 600 pixels at the source's 300 per inch, 400 at the output's
    // 200. The scale shown in this unit is the ratio of the two, 400 / 600 = 66.7 %.
    CHECK(texts.width.unscaled == "600");
    CHECK(texts.width.output == "400");
    CHECK(texts.width.scale == "66.7");
    CHECK(texts.outputEnabled);
    frame.lockPixelDimension = 1;
    CHECK_FALSE(ComputeFramePageTexts(frame, MakeContext(4)).outputEnabled);
  }
  SUBCASE("an output larger than the source at that scale shows the limit") {
    // 6.0 inches is wider than the 4.0 inch image, so at 100 % the text stops at 4.0.
    frame.unrotatedRect[2] = 6.0;
    CHECK(ComputeFramePageTexts(frame, MakeContext(0)).width.output == "4.0");
  }
}

TEST_CASE("locks decide which scale fields can be edited") {
  FramePageContext context = MakeContext();
  // The flags are, in order, linked scales, fixed width and fixed height. A fixed height blocks
  // the width's scale only through the link, which is why clearing the link frees it below.
  context.locks = {true, false, true};
  const FramePageTexts texts = ComputeFramePageTexts(MakeFrame(), context);
  CHECK_FALSE(texts.width.scaleEnabled);  // height fixed and scales linked
  CHECK_FALSE(texts.height.scaleEnabled);
  context.locks.scalesLinked = false;
  CHECK(ComputeFramePageTexts(MakeFrame(), context).width.scaleEnabled);
  const FramePageLabels labels = ComputeFramePageLabels(nullptr, context);
  CHECK(labels.linkBitmap == IDB_SCALES_FREE);
  CHECK(labels.heightLockBitmap == IDB_SIZE_FIXED);
  CHECK(labels.nativeResolutionBitmap == IDB_NATIVE_RESOLUTION_OFF);
}

TEST_CASE("file size estimate") {
  const FramePageContext context = MakeContext();
  FrameSettings frame = MakeFrame();
  frame.areaLeft = frame.areaTop = 0.0;
  // At 300 per inch this makes 1024 by 512 pixels. Three samples of one byte each come to
  // 1,572,864 bytes, or 1.5 megabytes of 1024 * 1024.
  frame.unrotatedRect[2] = frame.areaWidth = 1024.0 / 300.0;
  frame.unrotatedRect[3] = frame.areaHeight = 512.0 / 300.0;
  CHECK(EstimateFileSizeMegabytes(frame, context) == doctest::Approx(1.5));
  frame.bitsPerSample = 16;
  frame.infraredWithHdr = 1;
  // Infrared adds a fourth channel and 16 bits double each sample: 524,288 * 4 * 2 bytes = 4
  // megabytes.
  CHECK(EstimateFileSizeMegabytes(frame, context) == doctest::Approx(4.0));
  frame.colorMode = FrameColorMode::Grey;
  frame.bitsPerSample = 1;
  // One bit per pixel gives 65,536 bytes. The infrared flag is still set but adds nothing to this
  // estimate.
  CHECK(EstimateFileSizeMegabytes(frame, context) == doctest::Approx(0.0625));
  CHECK(FormatFileSize(999.994) == "999.99");
  // From 1000 upwards one decimal is dropped.
  CHECK(FormatFileSize(1000.04) == "1000.0");
}

TEST_CASE("resolution slider and device scale limits") {
  const ScanDevice device = MakeContext().device;
  // Positions count from 1. A resolution below the range stays at the first position and one above
  // it at the maximum, so the slider never leaves its track.
  CHECK(ResolutionSliderFor(75, device).position == 1);
  CHECK(ResolutionSliderFor(40, device).position == 1);
  CHECK(ResolutionSliderFor(301, device).position == 4);
  CHECK(ResolutionSliderFor(2000, device).position == 6);
  CHECK(ResolutionSliderFor(2000, device).maximum == 6);

  float scale = 0.5f;
  CHECK(ClampScaleToResolutionRange(&scale, 3000.0, device));
  CHECK(scale == 1.0f);  // never below 1 %
  scale = 6000.0f;
  CHECK(ClampScaleToResolutionRange(&scale, 300.0, device));
  // The ceiling depends on the resolution passed in: 5000 % of 300 is 15,000 per inch.
  CHECK(scale == doctest::Approx(5000.0));

  // The larger scale already sits at the limit: doubling the smaller keeps their ratio.
  FrameSettings frame = MakeFrame();
  frame.scaleX = 5000.0f;
  frame.scaleY = 1000.0f;
  CHECK(LimitLinkedScale(2000.0, FrameAxis::Vertical, frame, device) == doctest::Approx(1000.0));
  // Here the typed axis is itself the larger one, so the value is simply cut to the ceiling.
  CHECK(LimitLinkedScale(20000.0, FrameAxis::Horizontal, frame, device) == doctest::Approx(5000.0));
  // The lower bound works the same way: 2.5 % of 300 is 7.5 per inch, and a smaller scale is
  // raised to it.
  CHECK(LimitUnlinkedScale(1.0, frame, device) == doctest::Approx(2.5));
}

TEST_CASE("Q-factor edits") {
  const FramePageContext context = MakeContext();
  FrameSettings frame = MakeFrame();
  EditResult result = ApplyQFactorField(&frame, context, "12");
  // The factor is held at 2.5 and the resolution follows from the screen ruling: 150 * 2.5 = 375.
  CHECK(frame.qFactor == doctest::Approx(2.5));
  CHECK(frame.outputResolution == 375);
  CHECK(result.needsCorrection);
  // The field being typed in is not rewritten at once; needsCorrection reports that its text
  // differs from the stored value.
  CHECK_FALSE(Contains(result.rewrite, PageField::QFactor));

  (void)ApplyQFactorField(&frame, context, "1.27");
  // Further decimals are cut off, not rounded: 1.27 becomes 1.2 and not 1.3.
  CHECK(frame.qFactor == doctest::Approx(1.2));

  result = ApplyQFactorField(&frame, context, "1a");
  // Text that is not a number leaves the last good value in place.
  CHECK(frame.qFactor == doctest::Approx(1.2));
  CHECK(result.needsCorrection);

  frame.bitsPerSample = 1;
  (void)ApplyQFactorField(&frame, context, "2");
  // At one bit per sample the factor stays at 1.0 whatever is typed.
  CHECK(frame.qFactor == 1.0);
}

TEST_CASE("resolution and screen edits stay in the device range and in the record's field") {
  FramePageContext context = MakeContext();
  FrameSettings frame = MakeFrame();
  EditResult result = ApplyResolutionField(&frame, context, "400");
  CHECK_FALSE(result.needsCorrection);
  CHECK(frame.outputResolution == 400);
  // The ruling follows the resolution at an unchanged Q-factor of 2: 400 / 2 = 200. The last edit
  // of this test goes the other way, 100 * 2 = 200.
  CHECK(frame.screenRuling == 200);

  result = ApplyResolutionField(&frame, context, "");
  CHECK(result.needsCorrection);
  CHECK(frame.outputResolution == 400);

  // 60,000 steps times 1000 % would reach past the 16-bit field.
  const std::array<std::uint16_t, 2> steps{300, 60000};
  context.device.resolutionSteps = steps;
  result = ApplyResolutionField(&frame, context, "40000");
  CHECK(result.needsCorrection);
  // 32767 is the largest signed 16-bit value; 40000 stored unchecked would turn negative.
  CHECK(frame.outputResolution == 32767);
  result = ApplyScreenRulingField(&frame, context, "30000");
  CHECK(result.needsCorrection);
  CHECK(frame.outputResolution <= 32767);
  // Catches a product that wrapped round, which could pass the upper bound as a negative number.
  CHECK(frame.outputResolution > 0);

  context = MakeContext();
  frame = MakeFrame();
  result = ApplyScreenRulingField(&frame, context, "100");
  CHECK_FALSE(result.needsCorrection);
  CHECK(frame.outputResolution == 200);
}

TEST_CASE("fixed output sizes hold while the unscaled size changes") {
  FramePageContext context = MakeContext();
  context.locks = {true, true, false};
  FrameSettings frame = MakeFrame();
  const std::string output = ComputeFramePageTexts(frame, context).width.output;  // "2.0"
  (void)ApplyUnscaledSizeField(&frame, context, FrameAxis::Horizontal, "2.5", output);
  CHECK(frame.unrotatedRect[2] == doctest::Approx(2.5));
  // The output width is held at 2.0, so the scale gives way: 2.0 / 2.5 = 80 %.
  CHECK(frame.scaleX == doctest::Approx(80.0));
  CHECK(frame.scaleY == doctest::Approx(80.0));  // linked
  CHECK(ComputeFramePageTexts(frame, context).width.output == "2.0");

  context.locks = {false, true, true};
  frame = MakeFrame();
  (void)ApplyUnscaledSizeField(&frame, context, FrameAxis::Horizontal, "2.4", "2.0");
  // With both output sizes fixed their ratio is fixed too, so the height follows the width even
  // though the scales are not linked: 1.5 * 2.4 / 2.0 = 1.8.
  CHECK(frame.unrotatedRect[3] == doctest::Approx(1.8));
  CHECK(frame.areaHeight == doctest::Approx(1.8));
}

TEST_CASE("unscaled size is bounded by the image and by the smallest side") {
  const FramePageContext context = MakeContext();
  FrameSettings frame = MakeFrame();
  EditResult result = ApplyUnscaledSizeField(&frame, context, FrameAxis::Horizontal, "0", "");
  // Zero is raised to the smallest side, so a frame never loses its width.
  CHECK(frame.unrotatedRect[2] == doctest::Approx(kSmallestFrameSide));
  CHECK(result.needsCorrection);

  frame = MakeFrame();
  // For a turned frame the upright box around it must fit the 4 by 3 inch image, not the rectangle
  // alone. At 0.3 radians and a height of 1.5, the width can reach at most about (4 - 1.5 * 0.296)
  // / 0.955 = 3.7.
  frame.rotationAngle = 0.3f;
  result = ApplyUnscaledSizeField(&frame, context, FrameAxis::Horizontal, "10", "");
  CHECK(result.needsCorrection);
  CHECK(frame.unrotatedRect[2] < 4.0);
  CHECK(frame.unrotatedRect[2] > 2.0);
  CHECK(frame.areaLeft >= -1e-6);
  CHECK(frame.areaTop >= -1e-6);
  CHECK(frame.areaLeft + frame.areaWidth <= 4.0 + 1e-6);
  CHECK(frame.areaTop + frame.areaHeight <= 3.0 + 1e-6);
  // The copy of the area has to follow each change of the area itself.
  CHECK(frame.areaCopy[2] == frame.areaWidth);
}

TEST_CASE("native resolution: a typed scale changes the resolution of both axes") {
  const FramePageContext context = MakeContext();
  FrameSettings frame = MakeFrame();
  frame.lockPixelDimension = 1;
  const EditResult result = ApplyScaleField(&frame, context, FrameAxis::Horizontal, "50");
  CHECK_FALSE(result.needsCorrection);
  CHECK(frame.scaleX == 50.0f);
  CHECK(frame.scaleY == 50.0f);
  // The pixel count is locked, so half the size needs twice the resolution: 2.0 inches at 300 and
  // 1.0 inch at 600 both make 600 pixels. The ruling doubles with it.
  CHECK(frame.outputResolution == 600);
  CHECK(frame.screenRuling == 300);
  // The resolution changed through another field, so its own text must be refreshed.
  CHECK(Contains(result.rewrite, PageField::Resolution));
}

TEST_CASE("frame names") {
  FrameSettings frame = MakeFrame();
  const auto taken = [](std::string_view name) { return name == "Sky"; };
  EditResult result = ApplyFrameNameField(&frame, "Garden", taken);
  CHECK_FALSE(result.needsCorrection);
  CHECK(std::string(frame.name) == "Garden");
  CHECK(frame.hasName == 1);

  result = ApplyFrameNameField(&frame, "Sky", taken);
  CHECK(result.needsCorrection);
  // A name already taken is refused and the frame keeps its earlier one.
  CHECK(std::string(frame.name) == "Garden");

  result = ApplyFrameNameField(&frame, "", taken);
  CHECK(result.showUntitled);
  // An empty name is no error: it clears the flag and asks for the untitled text.
  CHECK(frame.hasName == 0);

  (void)ApplyFrameNameField(&frame, std::string(80, 'n'), taken);
  // A name that is too long is cut to the limit, not refused.
  CHECK(std::string(frame.name).size() == kFrameNameLength);
}

TEST_CASE("pending correction") {
  PendingCorrection pending;
  pending.Note(true, 1054, 0, 0xFFFFF000u);
  CHECK(pending.Pending());
  CHECK_FALSE(pending.Due(0xFFFFF100u));
  // The clock is 32 bits wide: from 0xFFFFF000 to 0x00000100 is 0x1100, or 4352 ticks. Comparing
  // the raw numbers would place the later time before the earlier one.
  CHECK(pending.Due(0x00000100u));  // past the deadline across the wrap-around
  pending.Note(false, 1043, 0, 0);
  CHECK(pending.item == 1054);  // another field's good edit leaves it
  pending.Note(true, 1043, 0, 5);
  CHECK(pending.item == 1043);  // another field's correction replaces it
  pending.Note(false, 1043, 0, 6);
  // Only a good edit of the field that is waiting clears the correction.
  CHECK_FALSE(pending.Pending());
}

TEST_CASE("without the source's data nothing collapses") {
  FramePageContext context;  // no resolution steps, no extent
  FrameSettings frame = MakeFrame();
  // Empty limits must mean no limit. Taken as a range of zero, they would force each value below
  // to nothing.
  CHECK(ComputeFramePageTexts(frame, context).width.unscaled == "2.0");
  CHECK_FALSE(ApplyResolutionField(&frame, context, "300").needsCorrection);
  CHECK(frame.outputResolution == 300);
  CHECK_FALSE(ApplyScreenRulingField(&frame, context, "100").needsCorrection);
  CHECK(frame.screenRuling == 100);
  CHECK_FALSE(ApplyScaleField(&frame, context, FrameAxis::Horizontal, "120").needsCorrection);
  CHECK(frame.scaleX == 120.0f);
  CHECK_FALSE(
      ApplyUnscaledSizeField(&frame, context, FrameAxis::Horizontal, "3.5", "").needsCorrection);
  CHECK(frame.unrotatedRect[2] == doctest::Approx(3.5));
  (void)ApplyQFactorField(&frame, context, "1.7");
  CHECK(frame.qFactor == doctest::Approx(1.7));
}

TEST_CASE("rows follow the preview orientation") {
  CHECK(FramePageControlFor(IDC_FRAME_OUTPUT_FIRST, false).axis == FrameAxis::Horizontal);
  CHECK(FramePageControlFor(IDC_FRAME_OUTPUT_FIRST, true).axis == FrameAxis::Vertical);
  CHECK(FramePageControlFor(IDC_FRAME_SCALE_SECOND, true).axis == FrameAxis::Horizontal);
  // The reverse lookup must agree with the one above: with swapped axes the width sits in the
  // second row.
  CHECK(FramePageControlId(PageField::UnscaledWidth, true) == IDC_FRAME_UNSCALED_SECOND);
  CHECK(FramePageControlFor(1050, false).kind == FramePageFieldKind::None);
}

TEST_CASE("prescan record takes the smallest step that reaches the preview") {
  FrameSettings record = MakeFrame();
  const PreviewRequest request{400, 300, 2, 3.0, false};
  SelectDeviceResolutionStep(&record, request, MakeContext().device);
  CHECK(record.opticalResolutionX == 300);  // 300 x 2 / 3 = 200 per inch
  // The wanted 200 per inch is 66.7 % of the 300 step, rounded to 67.
  CHECK(record.deviceScaleX == 67);
  CHECK(record.outputWidth == 400);
  // Offsets count in preview pixels: 100 at 200 per inch is a left edge of 0.5 inch.
  CHECK(record.pixelOffsetLeft == 100);
}

}  // namespace
}  // namespace vq
