/*
 * Checks how correction sets travel between a frame and the working copy, and how out-of-range
 * values are brought back in range. A frame holds the sets as raw bytes, so the tests turn them
 * into DescratchParams, change them and write the bytes back. Loading corrects the count, the
 * current number and the infrared values; GetDescratchSet then derives what a pass sees, and
 * SanitizeDescratchParams limits the dialog's values.
 */
#include "dust/descratch_params.h"

#include <cstring>
#include <initializer_list>
#include <doctest/doctest.h>

namespace vq {
namespace {

// Fills each slot with the defaults of its own number; count and current are stored as given, out
// of range or not, since the loader is what has to correct them.
FrameSettings FrameWithSets(std::int16_t count, std::int16_t current) {
  FrameSettings frame{};
  frame.descratchSetCount = count;
  frame.descratchSetCurrent = current;
  for (int k = 0; k < kDescratchSets; ++k) {
    frame.descratch[k] = DescratchToBytes(DefaultDescratchParams(k + 1, false));
  }
  return frame;
}

TEST_CASE(
    "loading a frame's sets keeps the count, the current set and the infrared values in range") {
  struct Case {
    std::int16_t count, current, loadedCount, loadedCurrent;
  };
  // The count is held to 1..4 and the current set to 1..count: 3 sets with current 6 load as
  // current 3, and current 0 becomes 1.
  for (const Case c : {Case{0, 1, 1, 1}, Case{7, 2, 4, 2}, Case{3, 6, 3, 3}, Case{3, 0, 3, 1}}) {
    const DescratchWorkingSets w =
        LoadDescratchSets(FrameWithSets(c.count, c.current), false, false);
    CHECK(w.count == c.loadedCount);
    CHECK(w.current == c.loadedCurrent);
  }

  FrameSettings frame = FrameWithSets(3, 1);
  // Works on the frame's bytes: unpack, change, pack again. k counts from 1, the array from 0.
  const auto setInfrared = [&](int k, std::int32_t threshold, std::uint16_t extension, bool used) {
    DescratchParams s = DescratchFromBytes(frame.descratch[k - 1]);
    s.infraredThreshold = threshold;
    s.infraredExtension = extension;
    s.used = used ? 1 : 0;
    frame.descratch[k - 1] = DescratchToBytes(s);
  };
  setInfrared(1, 0, 0, true);
  setInfrared(2, 25, 11, true);
  setInfrared(3, 25, 11, false);  // unused sets are left alone
  const DescratchWorkingSets w = LoadDescratchSets(frame, false, false);
  CHECK(w.Set(1).infraredThreshold == 1);
  CHECK(w.Set(1).infraredExtension == 1);
  CHECK(w.Set(2).infraredThreshold == 20);
  CHECK(w.Set(2).infraredExtension == 10);
  CHECK(w.Set(3).infraredThreshold == 25);

  // Written back, the block lands where it came from.
  FrameSettings out{};
  WriteDescratchSetsToFrame(w, &out);
  CHECK(out.descratchSetCount == 3);
  CHECK(DescratchFromBytes(out.descratch[1]).infraredThreshold == 20);
}

TEST_CASE("infrared defaults, mixed sets and the sets a pass sees outside expert mode") {
  CHECK(InfraredApplies(true, false, false, false, DustRemovalMode::InfraredWithSets));
  // The other flags are all on and the answer is still no, so the first argument is a must.
  CHECK_FALSE(InfraredApplies(false, true, true, true, DustRemovalMode::InfraredWithSets));
  CHECK_FALSE(InfraredApplies(true, false, true, false, DustRemovalMode::InfraredAutomatic));
  const DescratchParams first = DefaultDescratchParams(1, true);
  CHECK(first.infraredOn == 1);
  CHECK(first.dustOn == 0);
  const DescratchParams second = DefaultDescratchParams(2, true);
  CHECK(second.infraredOn == 0);
  CHECK(second.dustOn == 1);

  // Defaults leave the reserved bytes alone.
  DescratchParams kept{};
  std::memset(kept.reserved122, 0x5A, sizeof kept.reserved122);
  ApplyDescratchDefaults(&kept, 1, false);
  CHECK(kept.reserved122[33] == 0x5A);

  FrameSettings frame = FrameWithSets(2, 1);
  DescratchParams mixed = DefaultDescratchParams(1, false);
  mixed.infraredOn = 1;
  mixed.scratchOn = 1;
  frame.descratch[0] = DescratchToBytes(mixed);
  // With both flags true the mixed set ends as infrared alone; with both false, below, it keeps
  // its mix until GetDescratchSet is asked for it.
  DescratchWorkingSets reset = LoadDescratchSets(frame, true, true);
  CHECK(reset.Set(1).dustOn == 0);
  CHECK(reset.Set(1).infraredOn == 1);
  CHECK(reset.Set(1).scratchOn == 0);

  DescratchWorkingSets w = LoadDescratchSets(frame, false, false);
  w.Set(1).scratchLength = 90;
  const DescratchParams plain = GetDescratchSet(&w, 1, false, false);
  CHECK(w.Set(1).infraredOn == 0);  // dust wins, in the working copy too
  CHECK(plain.scratchOn == 0);
  CHECK(plain.scratchLength == 30);
  // The plain copy hid scratches and showed the default length 30, but the working set kept its 90
  // for expert mode.
  const DescratchParams expert = GetDescratchSet(&w, 1, true, false);
  CHECK(expert.scratchOn == 1);
  CHECK(expert.scratchLength == 90);
}

TEST_CASE("comparing sets by the mode's fields and, when asked, by mask name") {
  const DescratchParams a = DefaultDescratchParams(2, false);
  DescratchParams b = a;
  std::strcpy(b.maskName, "Sky");
  CHECK(SameDescratchParams(a, b, false, false));
  CHECK_FALSE(SameDescratchParams(a, b, true, false));
  b = a;
  b.intensity = 40;
  // Infrared mode ignores the intensity and the plain mode does not; for the infrared threshold
  // below it is the other way round.
  CHECK(SameDescratchParams(a, b, false, true));
  CHECK_FALSE(SameDescratchParams(a, b, false, false));
  b = a;
  b.infraredThreshold = 3;
  CHECK_FALSE(SameDescratchParams(a, b, false, true));
  CHECK(SameDescratchParams(a, b, false, false));
}

TEST_CASE("a stored set is brought into the dialog's ranges and its mask name ends in its field") {
  DescratchParams s = DefaultDescratchParams(1, false);
  // Leaves the 64-byte field without a terminator; cutting it at byte 63 keeps strlen inside the
  // field.
  std::memset(s.maskName, 'x', sizeof s.maskName);
  s.defectSize = 15;  // no smoothing weights exist above 12
  s.scratchLength = -4;
  s.scratchContinuity = 99;
  s.correctionExtension = -1;
  s.defectType = static_cast<DefectType>(9);
  s.scratchOrientation = static_cast<ScratchOrientation>(-3);
  s.intensity = 0;
  CHECK(SanitizeDescratchParams(&s));
  CHECK(s.maskName[63] == '\0');
  CHECK(std::strlen(s.maskName) == 63);
  CHECK(s.defectSize == 12);
  CHECK(s.scratchLength == 5);
  CHECK(s.scratchContinuity == 10);
  CHECK(s.correctionExtension == 0);
  CHECK(s.defectType == DefectType::Light);
  CHECK(s.scratchOrientation == ScratchOrientation::Horizontal);
  CHECK(s.intensity == 1);
  // True means something was changed, so a second run on the repaired set reports false.
  CHECK_FALSE(SanitizeDescratchParams(&s));

  FrameSettings frame = FrameWithSets(1, 1);
  DescratchParams bad = DefaultDescratchParams(1, false);
  bad.detection = 500;
  frame.descratch[0] = DescratchToBytes(bad);
  DescratchParams unused{};  // the zeroed slots of a new frame stay as they are
  frame.descratch[1] = DescratchToBytes(unused);
  CHECK(SanitizeFrameDescratchSets(&frame));
  CHECK(DescratchFromBytes(frame.descratch[0]).detection == 100);
  CHECK(DescratchFromBytes(frame.descratch[1]).detection == 0);
}

}  // namespace
}  // namespace vq
