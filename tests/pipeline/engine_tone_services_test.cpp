#include "pipeline/engine_tone_services.h"

#include <doctest/doctest.h>

#include <cstdlib>
#include <cstring>

#include "core/scratch_folder.h"
#include "tone/tone_curves.h"
#include "pipeline/tone_fixture.h"

namespace vq {
namespace {

// A store of films in the preferences: the list has no stores of its own.
struct Films {
  test::ScratchFolder folder;
  UniqueResourceFile preferences{OpenOrCreateFile(folder.File("Prefs").c_str()), StoreKind::Own};
  FilmProfileList list{[](std::string&) { return false; }};
  FilmProfileSets sets{list, preferences.Get()};
  FilmCurves curves{sets};

  Films() {
    // A film that darkens the middle: input 16448 of 32767 gives output 8256.
    FilmCurve curve;
    for (auto [x, y] : {std::pair{0, 0}, {16448, 8256}, {32767, 32767}}) {
      FilmPoint p;
      for (auto& pair : p.pairs)
        pair = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
      curve.points.push_back(p);
    }
    const auto blob = SerializeFilmProfile(FilmProfile{{curve}});
    REQUIRE(AddRecord(preferences.Get(), kFilmProfileRecordType, 1, blob.data(),
                      static_cast<std::uint32_t>(blob.size()), "<Linear>"));
    sets.SelectFilmProfileStore();
    curves.SetEnvironment({1.0, false});
  }
};

FrameSettings NegativeFrame() {
  FrameSettings frame = test::NeutralFrame(8, FrameColorMode::Color);
  frame.filmProfile = 1;
  frame.filmProfileParameter = 0.5f;
  const std::uint32_t code = FilmSetCode("NgFz");
  std::memcpy(frame.filmMakerCode, &code, sizeof code);
  return frame;
}

TEST_CASE("the gradation of a negative passes through the frame's film") {
  Films films;
  EngineToneServices services(&films.curves, nullptr, false);
  const FrameSettings frame = NegativeFrame();
  CHECK(FilmSetText(FilmChoiceOf(frame).setCode) == "NgFz");

  ToneContext plain;
  plain.workingGamma = 1.0;
  ToneContext negative = plain;
  negative.internalNegative = true;
  negative.services = &services;
  std::vector<std::uint8_t> without(256), with(256);
  BuildGradationLut8(without, frame.tone[1], 1, 0, frame, 1.0, plain);
  BuildGradationLut8(with, frame.tone[1], 1, 0, frame, 1.0, negative);
  CHECK(with[255] == without[255]);
  CHECK(with[128] + 30 < without[128]);  // the film's middle lies lower

  // Without the film conversion in effect the film is not applied.
  negative.negativeNikon = true;
  BuildGradationLut8(with, frame.tone[1], 1, 0, frame, 1.0, negative);
  CHECK(with == without);
}

TEST_CASE("a negative whose film cannot be loaded is still turned into a positive") {
  test::ScratchFolder folder;
  UniqueResourceFile preferences{OpenOrCreateFile(folder.File("Prefs").c_str()), StoreKind::Own};
  FilmProfileList list{[](std::string&) { return false; }};
  FilmProfileSets sets{list, preferences.Get()};
  sets.SelectFilmProfileStore();
  FilmCurves curves{sets};  // an empty store: no film at all
  EngineToneServices services(&curves, nullptr, false);
  ToneContext context;
  context.internalNegative = true;
  context.sixteenBitPreview = true;
  context.services = &services;
  FrameSettings frame = NegativeFrame();
  for (auto& pair : frame.negativePairs) pair[0] = 0.0, pair[1] = 1.0;
  std::vector<std::uint16_t> table(4096);
  BuildNegativeTransferCurve(table, 1.0, 1, frame, context);
  // Dense film gives a bright positive, clear film a dark one, in steps down the whole way.
  CHECK(table.front() == 4095);
  CHECK(table[1024] == doctest::Approx(3071).epsilon(0.01));
  CHECK(table[3072] == doctest::Approx(1023).epsilon(0.01));
  for (std::size_t i = 1; i < table.size(); ++i) REQUIRE(table[i] <= table[i - 1]);
}

TEST_CASE("calibration points come from the calibration's grey table") {
  It8CalibrationData calibration;
  ResetCalibration(&calibration);
  EngineToneServices services(nullptr, &calibration, false);
  const auto points = services.CalibrationPoints(1, 65536, 65535);
  REQUIRE(points.size() > 2);
  CHECK(points.front().x == 0);
  CHECK(points.back().x == 65536);
  CHECK(points.back().y == 65536);
  EngineToneServices none(nullptr, nullptr, false);
  CHECK(none.CalibrationPoints(1, 256, 255).empty());
}

}  // namespace
}  // namespace vq
