/*
 * Checks the life of one frame record: InitFrameSettings fills it from the options and the source,
 * SanitizeFrameSettings repairs its values, and AcceptStoredFrame turns stored bytes back into a
 * frame. FrameMaker supplies the options and the context, which a test changes before it makes a
 * frame. A record is stored as the raw bytes of FrameSettings, so fill patterns, byte offsets and
 * memcmp show what was written and what was left alone. A wrong length or version refuses a
 * record, while bad values inside a whole one are repaired and it is accepted.
 */
#include <doctest/doctest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "dust/descratch_params.h"
#include "frame_fixture.h"
#include "pipeline/frame_sanitizer.h"

using namespace vq;
using vq::test::BytesOf;
using vq::test::FrameMaker;

TEST_CASE("a new frame takes its resolution from the Q-factor and keeps the source's pixels") {
  FrameMaker maker;
  FrameSettings frame = maker.Make();
  CHECK(frame.version == 8);
  CHECK(frame.globalBlockLength == 88);
  CHECK(frame.screenRuling == 152);
  CHECK(frame.outputResolution == 152);
  CHECK(frame.lockPixelDimension == 1);
  CHECK(frame.scaleX == doctest::Approx(100.0));
  CHECK(frame.areaWidth == 5.0);
  CHECK(frame.unrotatedRect[2] == 5.0);
  CHECK(frame.areaCopy[3] == 4.0);
  CHECK(frame.tone[2].inputPoints[3] == 128);
  CHECK(frame.tone[2].highlight == 255);

  maker.options->General_Q_Factor = 1.5;
  maker.context.sourceResolution = 300.0;
  frame = maker.Make();
  // The screen ruling times the Q-factor gives the resolution: 152 * 1.5 = 228. The scale makes up
  // for the difference from the source, so the pixel count stays: 100 * 300 / 228 is about 131.6
  // percent.
  CHECK(frame.outputResolution == 228);
  CHECK(frame.screenRuling == 152);
  CHECK(frame.scaleX == doctest::Approx(100.0 * 300.0 / 228.0));

  // A device with its own steps: the screen follows the resolution it gives.
  maker.context.device.adjustsResolution = true;
  maker.context.roundResolution = [](std::int32_t) { return std::int32_t{300}; };
  frame = maker.Make();
  CHECK(frame.outputResolution == 300);
  // With a resolution given by the device the sum runs backwards: 300 / 1.5 = 200, so the ratio of
  // the two stays at the Q-factor.
  CHECK(frame.screenRuling == 200);
}

TEST_CASE("the options' signed bytes, the maker code and untouched bytes") {
  FrameMaker maker;
  // Index 7 of the flat option array lands in row 1, column 1, as a row has six entries. 0xFE read
  // as a signed byte is -2; an unsigned reading would give 254.
  maker.options->Internal_CM6Matrix[7] = static_cast<std::int8_t>(0xFE);
  maker.options->Internal_Saturation[2] = 5;
  maker.context.filmMakerName = "Agfachrome";
  FrameSettings frame;
  // A fill pattern instead of zeros tells a field that was set to zero from one that was not
  // written.
  std::memset(&frame, 0xAB, sizeof frame);
  InitFrameSettings(&frame, false, maker.context);
  CHECK(frame.sixColourMatrix[1][1] == -2);
  CHECK(frame.globalCorrection[2] == 5);
  // The first four letters are stored in reverse, so Agfa becomes afgA. Read as a little-endian
  // integer, the code has its first letter in the top byte, which the shift below picks out.
  CHECK(std::memcmp(frame.filmMakerCode, "afgA", 4) == 0);
  std::uint32_t code = 0;
  std::memcpy(&code, frame.filmMakerCode, 4);
  CHECK((code >> 24) == 'A');
  // Reserved bytes are carried along as they were.
  CHECK(frame.reserved92[0] == 0xAB);
  CHECK(frame.reserved4000[451] == 0xAB);
  // A short maker name leaves no stale bytes in the code.
  maker.context.filmMakerName = "Ko";
  // The frame still holds afgA from the call above, so leftover letters would show: Ko has to give
  // two zero bytes, then o and K.
  InitFrameSettings(&frame, false, maker.context);
  CHECK(std::memcmp(frame.filmMakerCode, "\0\0oK", 4) == 0);
}

TEST_CASE("the prescan variant leaves the device fields and takes the prescan draft flag") {
  FrameMaker maker;
  // The two draft flags get opposite values, so the result tells which of them was read.
  maker.options->Special_Fast_Scan = 0;
  maker.options->Special_Fast_Prescan = 1;
  maker.options->Internal_Saturation[0] = 9;
  maker.options->Internal_Target[0] = 12;
  FrameSettings frame;
  std::memset(&frame, 0x5C, sizeof frame);
  InitFrameSettings(&frame, true, maker.context);
  const std::uint8_t* bytes = BytesOf(frame);
  const struct {
    // Byte offsets into the record, with from included and to excluded: {1445, 1446} is a single
    // byte.
    std::size_t from, to;
  } kept[] = {{862, 868},   {1445, 1446}, {1448, 1480}, {1484, 1485},
              {1492, 1496}, {1506, 1508}, {1560, 1568}};
  for (const auto& range : kept) {
    for (std::size_t i = range.from; i < range.to; ++i) {
      CAPTURE(i);
      CHECK(bytes[i] == 0x5C);
    }
  }
  CHECK(frame.draftQuality == 1);
  // The options ask for 9 here and for a minimum of 12 in the tone block, but a prescan gets zeros
  // for both.
  CHECK(frame.globalCorrection[0] == 0);
  CHECK(frame.tone[0].outputMinimum == 0);
  // The same record is filled again without the prescan flag, which does write the device fields.
  InitFrameSettings(&frame, false, maker.context);
  CHECK(frame.draftQuality == 0);
  CHECK(frame.opticalResolutionX == 200);
  // 16.16 fixed point: 100 percent is 100 * 65536 = 6553600.
  CHECK(frame.hardwareScaleFixedX == 6553600);
  CHECK(frame.tone[0].outputMinimum == 12);
}

TEST_CASE("the sanitiser repairs what would index, divide or slip through a range test") {
  FrameMaker maker;
  // The source measures 5 by 4; an area that cannot be used falls back to this size.
  const FrameSanitizeContext context{5.0, 4.0, {}};
  // NaN compares false with any number, so a test such as x < low || x > high lets it through. The
  // NaN cases make sure that it is caught all the same.
  const float nanF = std::numeric_limits<float>::quiet_NaN();
  const double nanD = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    // std::function and not a plain function pointer, because the NaN cases capture their value.
    std::function<void(FrameSettings&)> damage;
    std::function<bool(const FrameSettings&)> repaired;
  } cases[] = {
      {"turns", [](FrameSettings& f) { f.quarterTurns = 1482; },
       [](const FrameSettings& f) { return f.quarterTurns >= 0 && f.quarterTurns <= 3; }},
      {"negative turns", [](FrameSettings& f) { f.quarterTurns = -1; },
       [](const FrameSettings& f) { return f.quarterTurns == 3; }},
      {"bit depth", [](FrameSettings& f) { f.bitsPerSample = 12; },
       [](const FrameSettings& f) { return f.bitsPerSample == 8; }},
      {"colour mode", [](FrameSettings& f) { f.colorMode = static_cast<FrameColorMode>(7); },
       [](const FrameSettings& f) { return f.colorMode == FrameColorMode::Color; }},
      {"negative shadow", [](FrameSettings& f) { f.tone[1].shadow = -40; },
       [](const FrameSettings& f) { return f.tone[1].shadow == 0; }},
      {"crossed limits",
       [](FrameSettings& f) {
         // Crossed limits are exchanged, not clamped: 200 and 50 come back as 50 and 200.
         f.tone[2].shadow = 200;
         f.tone[2].highlight = 50;
       },
       [](const FrameSettings& f) { return f.tone[2].shadow == 50 && f.tone[2].highlight == 200; }},
      {"dust sets",
       [](FrameSettings& f) {
         // A count that cannot be used falls back to one set, and the current set, counted from 1,
         // has to follow it.
         f.descratchSetCount = 9;
         f.descratchSetCurrent = 3;
       },
       [](const FrameSettings& f) {
         return f.descratchSetCount == 1 && f.descratchSetCurrent == 1;
       }},
      {"dust index past count",
       [](FrameSettings& f) {
         // Here the count is fine on its own and the index 3 fails only against it, so the index
         // goes back to the first set.
         f.descratchSetCount = 2;
         f.descratchSetCurrent = 3;
       },
       [](const FrameSettings& f) { return f.descratchSetCurrent == 1; }},
      {"dust set out of range",
       [](FrameSettings& f) {
         DescratchParams set = DefaultDescratchParams(1, false);
         set.defectSize = 15;  // no smoothing weights above 12
         // Fills the name to its last byte, leaving no terminator. The repair has to unpack the
         // stored set, put a zero at index 63 and write the set back.
         std::memset(set.maskName, 'd', sizeof set.maskName);
         f.descratch[0] = DescratchToBytes(set);
       },
       [](const FrameSettings& f) {
         const DescratchParams set = DescratchFromBytes(f.descratch[0]);
         return set.defectSize == 12 && set.maskName[63] == '\0';
       }},
      {"layer count",
       [](FrameSettings& f) {
         // The layer block opens with a 16-bit count, and its layers begin at byte 4. Once 300 has
         // become 1, the first byte of the first layer has to read 1 as well.
         std::int16_t n = 300;
         std::memcpy(f.correctionLayers, &n, 2);
       },
       [](const FrameSettings& f) {
         std::int16_t n;
         std::memcpy(&n, f.correctionLayers, 2);
         return n == 1 && f.correctionLayers[4] == 1;
       }},
      {"block length", [](FrameSettings& f) { f.globalBlockLength = 4000; },
       [](const FrameSettings& f) { return f.globalBlockLength == 88; }},
      {"unterminated name",
       [](FrameSettings& f) {
         // Only the last byte is given up for the terminator, so 47 characters survive, which the
         // strlen check counts.
         std::memset(f.name, 'x', sizeof f.name);
         f.hasName = 1;
       },
       [](const FrameSettings& f) { return f.name[47] == '\0' && std::strlen(f.name) == 47; }},
      {"unterminated mask name",
       [](FrameSettings& f) { std::memset(f.maskName, 'm', sizeof f.maskName); },
       [](const FrameSettings& f) { return f.maskName[63] == '\0'; }},
      {"unterminated layer mask name",
       [](FrameSettings& f) {
         // The third layer's name: after the count, the current layer and two layers.
         std::memset(f.correctionLayers + 4 + 2 * 480 + 8, 'l', 256);
       },
       [](const FrameSettings& f) { return f.correctionLayers[4 + 2 * 480 + 8 + 255] == '\0'; }},
      {"unterminated region name",
       [](FrameSettings& f) { std::memset(f.regionName, 'r', sizeof f.regionName); },
       [](const FrameSettings& f) { return f.regionName[63] == '\0'; }},
      {"NaN area", [nanD](FrameSettings& f) { f.areaWidth = nanD; },
       [](const FrameSettings& f) {
         // The width falls back to the source's 5, and the unrotated rectangle has to follow it,
         // or the two would describe different areas.
         return f.areaWidth == 5.0 && f.areaHeight == 4.0 && f.unrotatedRect[2] == 5.0;
       }},
      {"NaN angle", [nanF](FrameSettings& f) { f.rotationAngle = nanF; },
       [](const FrameSettings& f) { return f.rotationAngle == 0.0f; }},
      {"angle out of range",
       [](FrameSettings& f) {
         f.rotationAngle = 7.0f;
         // With the angle back at zero, the area and the unrotated rectangle coincide, so the
         // stale 3.0 has to give way to the area's left edge.
         f.unrotatedRect[0] = 3.0;
       },
       [](const FrameSettings& f) {
         return f.rotationAngle == 0.0f && f.unrotatedRect[0] == f.areaLeft;
       }},
      {"NaN scale", [nanF](FrameSettings& f) { f.scaleY = nanF; },
       [](const FrameSettings& f) { return f.scaleY == 100.0f; }},
      {"old integer scale",
       [](FrameSettings& f) {
         // A zero scale takes over the integer scale kept beside it, here 150. The NaN scale in
         // the case above comes back as 100.
         f.scaleX = 0.0f;
         f.legacyScaleX = 150;
       },
       [](const FrameSettings& f) { return f.scaleX == 150.0f; }},
      {"zero resolution", [](FrameSettings& f) { f.outputResolution = 0; },
       [](const FrameSettings& f) { return f.outputResolution == 152; }},
      {"zero Q-factor", [](FrameSettings& f) { f.qFactor = 0.0; },
       [](const FrameSettings& f) { return f.qFactor == 1.0; }},
      {"NaN Q-factor", [nanD](FrameSettings& f) { f.qFactor = nanD; },
       [](const FrameSettings& f) { return f.qFactor == 1.0; }},
      {"NaN gamma", [nanD](FrameSettings& f) { f.tone[0].gamma = nanD; },
       [](const FrameSettings& f) { return f.tone[0].gamma == 1.0; }},
      {"zero channel balance", [](FrameSettings& f) { f.channelBalance[1] = 0.0f; },
       [](const FrameSettings& f) { return f.channelBalance[1] == 1.0f; }},
      {"unset grey point's pair", [](FrameSettings& f) { f.tone[1].greyBalance[2][0] = 90; },
       [](const FrameSettings& f) { return f.tone[1].greyBalance[2][0] == 0; }},
      {"set grey point's pair out of range",
       [](FrameSettings& f) {
         // A grey point that is set keeps its pair, limited to a byte's range: 400 becomes 255.
         // The pair of an unset point is cleared instead, as in the case before.
         f.greyPoints[1][0] = 0.5;
         f.tone[1].greyBalance[1][1] = 400;
       },
       [](const FrameSettings& f) { return f.tone[1].greyBalance[1][1] == 255; }},
      {"mask parameter", [](FrameSettings& f) { f.maskParameterA = 180; },
       [](const FrameSettings& f) { return f.maskParameterA == 100; }},
  };
  FrameSettings sound = maker.Make();
  SanitizeFrameSettings(&sound, context);  // a new frame gets its negative pairs here
  CHECK(sound.negativePairs[3][1] == 1.0f);
  FrameSettings again = sound;
  // The return value tells whether anything was changed. A second pass has to find nothing to do,
  // or a frame would count as changed after a mere load.
  CHECK_FALSE(SanitizeFrameSettings(&again, context));
  CHECK(std::memcmp(&again, &sound, sizeof sound) == 0);
  for (const auto& c : cases) {
    CAPTURE(c.what);
    // A fresh copy keeps one case's damage out of the next.
    FrameSettings frame = sound;
    c.damage(frame);
    std::vector<std::uint8_t> stored(BytesOf(frame), BytesOf(frame) + sizeof frame);
    FrameSettings loaded;
    // Damaged values are no ground for refusal: the record is accepted and repaired on the way in.
    REQUIRE(AcceptStoredFrame(stored, &loaded, context));
    CHECK(c.repaired(loaded));
    FrameSettings twice = loaded;
    // The repaired frame has to be stable too: a repair that broke another rule would show up as a
    // further change here.
    CHECK_FALSE(SanitizeFrameSettings(&twice, context));
  }
}

TEST_CASE("records that are not one whole current record are refused") {
  FrameMaker maker;
  FrameSettings frame = maker.Make();
  std::vector<std::uint8_t> bytes(BytesOf(frame), BytesOf(frame) + sizeof frame);
  FrameSettings out;
  std::memset(&out, 0x11, sizeof out);
  const FrameSanitizeContext context{5.0, 4.0, {}};
  // Too short here, one byte too long below: the length has to match the record size exactly.
  CHECK_FALSE(AcceptStoredFrame(std::span(bytes).first(5000), &out, context));
  std::vector<std::uint8_t> longer = bytes;
  longer.push_back(0);
  CHECK_FALSE(AcceptStoredFrame(longer, &out, context));
  // The version stands at the start of the record, low byte first, so this turns 8 into 7.
  bytes[0] = 7;
  CHECK_FALSE(AcceptStoredFrame(bytes, &out, context));
  // The fill pattern has outlived three refusals, so a caller keeps its frame when a record is
  // refused.
  CHECK(out.version == 0x11111111);
}

TEST_CASE("modes that no enumerator names come back from a stored record as they were") {
  FrameMaker maker;
  const FrameSanitizeContext context{5.0, 4.0, {}};
  FrameSettings frame = maker.Make();
  // Sanitised first, so that the comparison at the end can fail only over the modes set below.
  SanitizeFrameSettings(&frame, context);
  frame.focusMode = static_cast<FocusMode>(9);
  frame.descratchMode = static_cast<DustRemovalMode>(200);
  frame.savedDescratchMode = static_cast<DustRemovalMode>(7);
  frame.selectiveCorrectionKind = static_cast<SelectiveCorrection>(3);
  frame.usmMatrixSize = static_cast<UsmMatrixSize>(5);
  frame.filterType = static_cast<FilterType>(99);
  const std::vector<std::uint8_t> stored(BytesOf(frame), BytesOf(frame) + sizeof frame);
  FrameSettings loaded;
  REQUIRE(AcceptStoredFrame(stored, &loaded, context));
  // An unknown colour mode is replaced by Color, but these modes pass unchanged, so loading a
  // record loses none of them.
  CHECK(std::memcmp(&loaded, &frame, sizeof frame) == 0);
}
