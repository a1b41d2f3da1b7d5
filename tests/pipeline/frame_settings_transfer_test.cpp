#include <doctest/doctest.h>

#include <cstring>
#include <string>

#include "frame_fixture.h"
#include "pipeline/frame_settings_transfer.h"

using namespace vq;
using vq::test::FrameMaker;
using vq::test::FrameStore;

namespace {

const FourCC kIptc = MakeFourCC("IPTF");
const FourCC kCloning = MakeFourCC("PCLF");

// A frame whose every byte is `fill`, with a sensible block header.
FrameSettings Filled(std::uint8_t fill) {
  FrameSettings frame;
  std::memset(&frame, fill, sizeof frame);
  frame.globalBlockLength = 88;
  frame.iptcRecordId = 0;
  frame.pixelCloningRecordId = 0;
  return frame;
}

}  // namespace

TEST_CASE("a settings transfer takes the corrections and keeps the target's place and name") {
  const FrameSettings from = Filled(0x11);
  FrameSettings to = Filled(0x22);
  TransferFrameSettings(from, &to);
  // Taken over: tone, filters, colour mode, layers, dust sets, balance, output settings.
  CHECK(std::memcmp(to.tone, from.tone, sizeof to.tone) == 0);
  CHECK(to.filterType == from.filterType);
  CHECK(to.colorMode == from.colorMode);
  CHECK(to.qFactor == from.qFactor);
  CHECK(to.outputResolution == from.outputResolution);
  CHECK(std::memcmp(to.correctionLayers, from.correctionLayers, sizeof to.correctionLayers) == 0);
  CHECK(std::memcmp(to.descratch, from.descratch, sizeof to.descratch) == 0);
  CHECK(to.autoChannelBalance == from.autoChannelBalance);
  CHECK(to.quarterTurns == from.quarterTurns);
  CHECK(std::memcmp(to.globalCorrection, from.globalCorrection, sizeof to.globalCorrection) == 0);
  // Kept: where the frame lies, its angle, its name and its own output size.
  const FrameSettings target = Filled(0x22);
  CHECK(to.areaLeft == target.areaLeft);
  CHECK(std::memcmp(to.unrotatedRect, target.unrotatedRect, sizeof to.unrotatedRect) == 0);
  CHECK(std::memcmp(to.areaCopy, target.areaCopy, sizeof to.areaCopy) == 0);
  CHECK(std::memcmp(&to.rotationAngle, &target.rotationAngle, sizeof to.rotationAngle) == 0);
  CHECK(std::memcmp(to.name, target.name, sizeof to.name) == 0);
  CHECK(to.hasName == target.hasName);
  CHECK(to.outputWidth == target.outputWidth);

  // A block length from a damaged record never reaches the fields behind the block.
  FrameSettings hostile = Filled(0x33);
  hostile.globalBlockLength = 100000;
  FrameSettings guarded = Filled(0x44);
  TransferFrameSettings(hostile, &guarded);
  CHECK(guarded.opticalResolutionX == Filled(0x44).opticalResolutionX);
  hostile.globalBlockLength = -5;
  TransferFrameSettings(hostile, &guarded);
  CHECK(guarded.opticalResolutionX == Filled(0x44).opticalResolutionX);
}

TEST_CASE("the target gets copies of the current frame's records and its unshared ones go") {
  FrameStore s;
  FrameMaker maker;
  FrameList frames;
  FrameSettings current = maker.Make();
  current.iptcRecordId = 200;
  FrameSettings target = maker.Make();
  target.iptcRecordId = 300;          // only the target's
  target.pixelCloningRecordId = 150;  // shared with the third frame
  FrameSettings third = maker.Make();
  third.pixelCloningRecordId = 150;
  frames.AppendFrameCopy(current);
  frames.AppendFrameCopy(target);
  frames.AppendFrameCopy(third);
  const char caption[] = "harbour";
  REQUIRE(AddRecord(s.store, kIptc, 200, caption, sizeof caption, "IPTC_200").IsOk());
  REQUIRE(AddRecord(s.store, kIptc, 300, "old", 4, "IPTC_300").IsOk());
  REQUIRE(AddRecord(s.store, kCloning, 150, "pc", 3, "PixelCloning_150").IsOk());

  TransferSettingsToFrame(frames, 2, s.store);
  const FrameSettings& into = frames.At(2);
  const std::int32_t fresh = into.iptcRecordId;
  CHECK(fresh >= 128);
  CHECK(fresh != 200);
  char data[sizeof caption] = {};
  REQUIRE(ReadRecord(s.store, kIptc, fresh, data, sizeof data));
  CHECK(std::string(data) == "harbour");
  char name[64] = {};
  REQUIRE(GetRecordName(s.store, kIptc, fresh, name));
  CHECK(std::string(name) == "IPTC_" + std::to_string(fresh));
  CHECK(ReadRecord(s.store, kIptc, 200, nullptr, 64));  // the current frame keeps its own
  CHECK_FALSE(ReadRecord(s.store, kIptc, 300, nullptr, 64));
  // The current frame has no cloning record: the target's goes, the third frame's stays.
  CHECK(into.pixelCloningRecordId == 0);
  CHECK(ReadRecord(s.store, kCloning, 150, nullptr, 64));

  // Nothing happens for the current frame itself or a position beyond the list.
  TransferSettingsToFrame(frames, 1, s.store);
  TransferSettingsToFrame(frames, 4, s.store);
  CHECK(frames.Head().iptcRecordId == 200);
}
