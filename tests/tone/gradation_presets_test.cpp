/*
 * Saves tone curves from frames as named preset records, then lists, matches, applies and imports
 * them between scratch stores. A preset holds four tone blocks, where block 0 is the master and 1
 * to 3 are the colour channels. Saving calls back when the name exists, and import calls back to
 * learn whether a name is taken; the context pointers carry the test's state into both. Matching
 * returns an index into the list of names, so that list must be read after the saves.
 */
#include "tone/gradation_presets.h"

#include <doctest/doctest.h>

#include <cstring>

#include "core/file_handle.h"
#include "core/scratch_folder.h"
#include "gradation_fixture.h"

namespace vq {
namespace {

// Holds the scripted reply and counts the questions, so a test can also prove that none was asked.
struct Answer {
  bool replace;
  int asked = 0;
};

bool Reply(void* context, const std::string&) {
  auto* a = static_cast<Answer*>(context);
  ++a->asked;
  return a->replace;
}

bool TakenIgnoringCase(void* context, const std::string& name) {
  for (const std::string& n : *static_cast<std::vector<std::string>*>(context)) {
    // The size test must come first, because std::equal takes its length from n alone and would
    // read past a shorter name.
    if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
          return std::tolower(a) == std::tolower(b);
        })) {
      return true;
    }
  }
  return false;
}

struct Store {
  test::ScratchFolder folder;
  UniqueResourceFile file{OpenOrCreateFile(folder.File("prefs.prf").c_str()), StoreKind::Own};
  [[nodiscard]] ResourceFile Get() const { return file.Get(); }
};

TEST_CASE("gradation presets: save, replace, match by the edited channels, apply") {
  Store s;
  REQUIRE(s.file);
  FrameSettings frame = test::CurveFrame(FrameColorMode::Color);
  // Only block 1 departs from the default curve, so this frame and the default one differ in that
  // channel alone.
  frame.tone[1].outputPoints[3] = 150;
  frame.tone[1].contrast = 10;
  Answer answer{false};
  REQUIRE(SaveGradationPreset(s.Get(), frame, 128, "Warm", Reply, &answer) ==
          GradationSaveResult::Saved);
  CHECK(answer.asked == 0);
  // The same name asks; No keeps the old preset, Yes replaces it.
  FrameSettings other = test::CurveFrame(FrameColorMode::Color);
  CHECK(SaveGradationPreset(s.Get(), other, 129, "Warm", Reply, &answer) ==
        GradationSaveResult::Declined);
  // "warm" counts as a new name, so nothing is asked and the counter stays at 1.
  CHECK(SaveGradationPreset(s.Get(), other, 129, "warm", Reply, &answer) ==
        GradationSaveResult::Saved);  // the comparison is exact
  CHECK(answer.asked == 1);
  const std::vector<std::string> names = ListGradationPresetNames(s.Get());
  REQUIRE(names == std::vector<std::string>{"Warm", "warm"});

  // Bit n of the mask selects block n: 0xE takes blocks 1 to 3, 0x4 only block 2 and 0x2 only
  // block 1.
  CHECK(FindMatchingGradationPreset(s.Get(), frame, 0xE, names) == 0);
  // Only the selected channels count: green alone matches both presets, so the first.
  CHECK(FindMatchingGradationPreset(s.Get(), other, 0x4, names) == 0);
  // Block 1 of "Warm" has the output 150 where this frame has 128, so the search goes on to index
  // 1.
  CHECK(FindMatchingGradationPreset(s.Get(), other, 0x2, names) == 1);
  // Fields outside the curves are not compared.
  FrameSettings shifted = frame;
  shifted.tone[1].shadow = 30;
  shifted.tone[1].gamma = 1.8;
  CHECK(FindMatchingGradationPreset(s.Get(), shifted, 0xE, names) == 0);
  // Grey balance does belong to the comparison, so a single changed value leaves no match.
  shifted.tone[2].greyBalance[1][0] = 7;
  CHECK(FindMatchingGradationPreset(s.Get(), shifted, 0xE, names) == -1);

  // Applying keeps the frame's end points, ranges, gamma and limits.
  auto preset = ReadGradationPreset(s.Get(), "Warm");
  REQUIRE(preset);
  (*preset)[2].greyBalance[0][1] = 400;
  FrameSettings target = test::CurveFrame(FrameColorMode::Color);
  target.tone[1].shadow = 12;
  target.tone[1].outputMaximum = 240;
  target.tone[1].gamma = 1.5;
  target.tone[1].compressionHigh = 250;
  ApplyGradationPreset(*preset, &target);
  CHECK(target.tone[1].outputPoints[3] == 150);
  CHECK(target.tone[1].contrast == 10);
  CHECK(target.tone[1].shadow == 12);
  CHECK(target.tone[1].outputMaximum == 240);
  CHECK(target.tone[1].gamma == 1.5);
  CHECK(target.tone[1].compressionHigh == 250);
  // The 400 put into the preset is limited to 255 on applying.
  CHECK(target.tone[2].greyBalance[0][1] == 255);
}

TEST_CASE("gradation presets: records of another size or version are not presets") {
  Store s;
  REQUIRE(s.file);
  FrameSettings frame = test::CurveFrame(FrameColorMode::Color);
  // The first bytes are a valid preset, so only the 40 extra bytes can cause the refusal.
  std::vector<std::uint8_t> longer(kGradationPresetSize + 40);
  std::memcpy(longer.data(), frame.tone, kGradationPresetSize);
  REQUIRE(AddRecord(s.Get(), kGradationPresetType, 130, longer.data(),
                    static_cast<std::uint32_t>(longer.size()), "Long"));
  frame.tone[0].curveVersion = 2;
  REQUIRE(AddRecord(s.Get(), kGradationPresetType, 131, frame.tone, kGradationPresetSize, "Old"));
  CHECK_FALSE(ReadGradationPreset(s.Get(), "Long"));
  CHECK_FALSE(ReadGradationPreset(s.Get(), "Old"));
  // Too few bytes are refused as well, here 100 of the record.
  CHECK_FALSE(GradationPresetFromRecord(std::span(longer).first(100)));
}

TEST_CASE("gradation presets: import fills quarters, renames taken names, skips versions") {
  Store from;
  Store to;
  REQUIRE(from.file);
  REQUIRE(to.file);
  FrameSettings frame = test::CurveFrame(FrameColorMode::Color);
  frame.tone[0].outputPoints[3] = 140;
  REQUIRE(
      AddRecord(from.Get(), kGradationPresetType, 128, frame.tone, kGradationPresetSize, "Soft"));
  // A short record of 4 x 20 bytes: each block takes its version and the first inputs only.
  std::vector<std::uint8_t> shortRecord(80);
  for (int c = 0; c < 4; ++c) {
    const std::int32_t version = 1;
    std::memcpy(shortRecord.data() + 20 * c, &version, sizeof version);
    const std::int16_t input1 = static_cast<std::int16_t>(10 + c);
    // Offset 6 skips the four-byte version and the first two-byte input, so this sets
    // inputPoints[1] to 10 up to 13.
    std::memcpy(shortRecord.data() + 20 * c + 6, &input1, sizeof input1);
  }
  REQUIRE(AddRecord(from.Get(), kGradationPresetType, 129, shortRecord.data(), 80, "Short"));
  frame.tone[0].curveVersion = 7;
  REQUIRE(
      AddRecord(from.Get(), kGradationPresetType, 130, frame.tone, kGradationPresetSize, "Future"));

  // Differs from "Soft" only in case, so the import must treat that name as taken.
  std::vector<std::string> listed{"SOFT"};
  const FrameSettings working = test::CurveFrame(FrameColorMode::Color);
  // Two of three records arrive; the one with version 7 is left out.
  CHECK(ImportGradationPresets(from.Get(), to.Get(), working, TakenIgnoringCase, &listed) == 2);
  const std::vector<std::string> names = ListGradationPresetNames(to.Get());
  REQUIRE(names.size() == 2);
  // The taken name gets 128 appended, the number of its source record.
  CHECK(names[0] == "Soft128");
  CHECK(names[1] == "Short");
  const auto soft = ReadGradationPreset(to.Get(), names[0]);
  const auto shortened = ReadGradationPreset(to.Get(), names[1]);
  REQUIRE(soft);
  REQUIRE(shortened);
  CHECK((*soft)[0].outputPoints[3] == 140);
  for (int c = 0; c < 4; ++c) {
    CHECK((*shortened)[c].inputPoints[1] == 10 + c);
    // This input lies at offset 10, inside the 20 bytes, so the record's zero replaces the default
    // 128.
    CHECK((*shortened)[c].inputPoints[3] == 0);
  }
  // Beyond the quarter: the working copy, which the first import had filled.
  CHECK((*shortened)[0].outputPoints[3] == 140);
}

}  // namespace
}  // namespace vq
