// The frame's colour corrections as the preview shows them and as the final image gets them:
// one source, read once through the processing run and the band engine (the road of the host
// delivery and the file writers) and once as the preview's display image corrected in the
// frame's area, must come out alike.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "colorcorrect/correction_layers.h"
#include "colorcorrect/twelve_sector_set.h"
#include "memory_reader.h"
#include "pipeline/band_engine.h"
#include "pipeline/chain_services.h"
#include "pipeline/frame_colour_steps.h"
#include "pipeline/frame_display_correction.h"
#include "pipeline/processing_run.h"
#include "pipeline/processing_run_bands.h"
#include "pipeline/sample_correction_services.h"
#include "retouch/region_record.h"
#include "retouch/region_tool_host.h"
#include "retouch/stored_mask_environment.h"
#include "core/scratch_folder.h"
#include "tone/grey_settings.h"
#include "tone_fixture.h"

using namespace vq;
using vq::test::MemoryReader;

namespace {

constexpr std::int32_t kWidth = 48;
constexpr std::int32_t kHeight = 40;

// Interleaved R, G, B (or one grey sample) per pixel, 8 bits.
using Pixels = std::vector<int>;

// Every hue across, from full colour at the top to pale and dark towards the bottom.
MemoryReader ColourfulSource() {
  MemoryReader reader(kWidth, kHeight);
  reader.Fill([](int plane, std::int32_t x, std::int32_t y) {
    // With 48 columns the hue is x / 8, so each sixth of the colour circle is 8 columns wide. At x
    // = 16 the hue is 2: plane 0 gets a shifted value of 0 and is full, while planes 1 and 2 get 4
    // and 2 and are empty.
    const double hue = 6.0 * x / kWidth;
    const double shifted = std::fmod(hue + 2.0 * (2 - plane) + 6.0, 6.0);  // red 0, green 2, blue 4
    const double full = std::clamp(std::abs(shifted - 3.0) - 1.0, 0.0, 1.0);
    const double pale = 0.25 + 0.75 * full;
    const double mix = static_cast<double>(y % 20) / 20.0;
    // Rows 0 to 19 blend from full colour towards pale, rows 20 to 39 darken the full colour. In
    // row 10 mix is 0.5, so an empty sample rises to 0.125; in row 39 mix is 0.95, so a full
    // sample falls to 0.43.
    const double level = (y < 20 ? full + (pale - full) * mix : full * (1.0 - 0.6 * mix));
    return static_cast<std::uint16_t>(std::lround(level * 65535.0));
  });
  return reader;
}

// The conditions both roads share. The negative flag and the gamma of 2.2 go into the options
// record and into the tone context alike; a change to one without the other would make the output
// and the preview differ for a reason that has nothing to do with the corrections.
struct Scene {
  bool negative = false;
  ColourFilter colourFilter = ColourFilter::Red;  // a grey frame takes red unless it mixes

  [[nodiscard]] std::unique_ptr<OptionsRecord> Options() const {
    auto options = std::make_unique<OptionsRecord>();
    std::memset(options.get(), 0, sizeof *options);
    options->General_Interpolation = 1;
    options->General_Gamma_48Bit = 2.2;
    SetInputMode(*options, InputColourMode::None);
    options->Internal_Negative = negative ? 1 : 0;
    SetColourFilter(*options, colourFilter);
    return options;
  }
  [[nodiscard]] ToneContext Tone() const {
    ToneContext tone;
    tone.workingGamma = 2.2;
    tone.internalNegative = negative;
    return tone;
  }
};

// The final image as the band engine hands it over, 16-bit samples reduced to their high byte.
Pixels Output(const FrameSettings& base, const Scene& scene, bool sixteenBitSource,
              bool prescan = false, const ColourLut3D* calibration = nullptr,
              const SectorRecordSet* negativeSet = nullptr, MaskEnvironment* masks = nullptr) {
  MemoryReader reader = ColourfulSource();
  reader.applyToneTables = true;
  const auto options = scene.Options();
  ProcessingRunContext context;
  context.options = options.get();
  context.tone = scene.Tone();
  context.sixteenBitProcessing = sixteenBitSource;
  context.grey = ChainGreySettings();
  context.greyServices = ChainGreyServices();
  // Works on a copy whose output size equals the source's size, so that the picture is not scaled
  // and each output pixel can be compared with the preview pixel at the same place.
  FrameSettings frame = base;
  frame.outputWidth = kWidth;
  frame.outputHeight = kHeight;
  ProcessingRun run;
  REQUIRE(run.Prepare(frame, prescan, {&reader, {0, 0, kWidth, kHeight}, 3}, context) ==
          Status::Ok());
  // The bands draw on the prepared run, so Prepare has to succeed first. The colour steps are then
  // set up before the engine asks for its first band.
  ProcessingRunBands bands(run);
  REQUIRE(bands.PrepareColourSteps(frame, masks, calibration, nullptr, negativeSet));
  BandFormat format;
  format.rows = kHeight;
  format.columns = kWidth;
  format.depth = frame.bitsPerSample;
  // The plane count comes from the run rather than from the caller: a grey frame yields one plane,
  // and the comparison with a one-plane preview then works on vectors of equal size.
  format.planes = static_cast<std::int16_t>(run.OutputPlanes());
  format.colourChannels = format.planes;
  BandEngine engine(format, {}, HostSampleLayout::Planar);
  REQUIRE(engine.AllocateBuffers());
  const int planes = format.planes;
  const int sampleBytes = frame.bitsPerSample == 16 ? 2 : 1;
  Pixels out(static_cast<std::size_t>(kWidth) * kHeight * planes);
  HostBand band;
  BandStep step;
  while ((step = engine.Next(bands, &band)) == BandStep::Delivered) {
    for (std::int32_t y = band.rect.top; y < band.rect.bottom; ++y) {
      for (int p = 0; p < planes; ++p) {
        for (std::int32_t x = 0; x < kWidth; ++x) {
          // Within a band each row holds its planes one after the other, kWidth samples each, and
          // rows count from the band's top. For three planes, row 2 of the band, plane 1, x = 5 is
          // sample (2 * 3 + 1) * 48 + 5 = 341, at byte 682 when samples take two bytes.
          const std::size_t at =
              ((static_cast<std::size_t>(y - band.rect.top) * planes + p) * kWidth + x) *
              sampleBytes;
          int v = band.samples[at];
          if (sampleBytes == 2) {
            std::uint16_t word = 0;
            // Copies the two bytes into a word of the machine's own byte order, which also works
            // where the address is not aligned for 16 bits.
            std::memcpy(&word, band.samples + at, 2);
            v = word >> 8;
          }
          // Stores at the picture's row y, not the band's, and turns planar rows into interleaved
          // pixels, the order that Source() and Preview() use.
          out[(static_cast<std::size_t>(y) * kWidth + x) * planes + p] = v;
        }
      }
    }
  }
  // The loop also ends when a band fails. Only Finished tells a complete picture from one whose
  // remaining rows are still zero.
  CHECK(step == BandStep::Finished);
  return out;
}

// Declared ahead of its definition because the default argument of Preview() calls it.
Pixels Source(int planes);

// The preview: the rendered picture (by default the source's 8-bit colours) in a display
// image, the frame's area corrected.
Pixels Preview(const FrameSettings& frame, const Scene& scene, int planesWanted,
               const Pixels& rendered = Source(3), const ColourLut3D* calibration = nullptr,
               const SectorRecordSet* negativeSet = nullptr, MaskEnvironment* masks = nullptr) {
  std::vector<std::uint8_t> dib(static_cast<std::size_t>(kWidth) * kHeight * 4);
  for (std::size_t i = 0; i < static_cast<std::size_t>(kWidth) * kHeight; ++i) {
    // Display pixels are stored blue, green, red and a fourth byte that stays zero here, so the
    // interleaved R, G, B triple is reversed on the way in and again on the way out.
    dib[i * 4 + 0] = static_cast<std::uint8_t>(rendered[i * 3 + 2]);
    dib[i * 4 + 1] = static_cast<std::uint8_t>(rendered[i * 3 + 1]);
    dib[i * 4 + 2] = static_cast<std::uint8_t>(rendered[i * 3 + 0]);
  }
  // Carries the same tone context, calibration table, sector set and masks that Output() gives its
  // run. CorrectFrameArea then changes dib in place, over the whole picture.
  FrameAreaCorrection correction;
  correction.area = {0, 0, kWidth, kHeight};
  correction.tone = scene.Tone();
  correction.grey = ChainGreyFromRgb8;
  correction.calibrationTable = calibration;
  correction.negativeSet = negativeSet;
  correction.masks = masks;
  REQUIRE(
      CorrectFrameArea(ViewRows(dib.data(), kWidth, kHeight, kWidth * 4, 32), frame, correction));
  Pixels out;
  for (std::size_t i = 0; i < dib.size(); i += 4) {
    if (planesWanted == 1) {
      // A grey result is read from the green byte alone, giving one value per pixel as in the
      // single plane of Output().
      out.push_back(dib[i + 1]);
    } else {
      out.insert(out.end(), {dib[i + 2], dib[i + 1], dib[i]});
    }
  }
  return out;
}

Pixels Source(int planes) {
  const MemoryReader reader = ColourfulSource();
  Pixels out;
  for (std::int32_t y = 0; y < kHeight; ++y) {
    for (std::int32_t x = 0; x < kWidth; ++x) {
      // Takes the high byte of the 16-bit sample, the same reduction that Output() applies to
      // 16-bit bands, so an uncorrected picture can match it without rounding differences.
      for (int p = 0; p < planes; ++p) out.push_back(reader.At(p, x, y) >> 8);
    }
  }
  return out;
}

int LargestDifference(const Pixels& a, const Pixels& b) {
  // Pictures with different plane counts would otherwise be compared sample against the wrong
  // sample, or read past the end of the shorter one.
  REQUIRE(a.size() == b.size());
  int largest = 0;
  for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
  return largest;
}

void SetLayers(FrameSettings* frame, const CorrectionLayerList& list) {
  // The frame keeps its layers as plain storage, so the list is copied byte for byte; that storage
  // must be at least as large as CorrectionLayerList.
  std::memcpy(frame->correctionLayers, &list, sizeof list);
}

CorrectionLayerList NoLayers() {
  CorrectionLayerList list;
  std::memset(&list, 0, sizeof list);
  return list;
}

struct ColourCase {
  const char* name;
  std::function<void(FrameSettings*)> set;
};

// The settings that the agreement test and the picked-sample test both run through, so a case
// added here is checked on all three roads. The list is built on the first call and stays alive,
// which lets callers hold references into it.
const std::vector<ColourCase>& ColourCases() {
  static const std::vector<ColourCase> cases = {
      {"six-sector layer",
       [](FrameSettings* f) {
         CorrectionLayerList list = NoLayers();
         list.count = 1;
         list.layers[0] = MakeNewLayer();
         // Matrix entries lie in rows of six, one row per sector: sector 0 with column 3 is index
         // 3, and sector 2 with column 5 is index 17.
         list.layers[0].sixSectorMatrix[0 * 6 + 3] = 40;   // reds towards cyan
         list.layers[0].sixSectorMatrix[2 * 6 + 5] = -30;  // blues away from yellow
         SetLayers(f, list);
       }},
      {"twelve-sector layer after an inactive one",
       [](FrameSettings* f) {
         CorrectionLayerList list = NoLayers();
         list.count = 2;
         list.layers[0] = MakeNewLayer();
         list.layers[0].active = 0;
         // A strong value in a layer that is switched off. A road that overlooked the flag would
         // apply it and no longer agree with the other one.
         list.layers[0].sixSectorMatrix[0] = 90;
         list.layers[1] = MakeNewLayer();
         list.layers[1].kind = static_cast<std::int32_t>(LayerKind::TwelveSector);
         // The same rows of six, now for twelve sectors: 4 * 6 + 4 is index 28 and 8 * 6 + 0 is
         // index 48.
         list.layers[1].twelveSectorMatrix[4 * 6 + 4] = 35;  // greens towards magenta
         list.layers[1].twelveSectorMatrix[8 * 6 + 0] = -25;
         SetLayers(f, list);
       }},
      {"global colour values",
       [](FrameSettings* f) {
         const std::int16_t values[6] = {20, 0, -15, 0, 10, 30};
         std::memcpy(f->hueCorrection, values, sizeof values);
       }},
      {"camera-raw saturation", [](FrameSettings* f) { f->rawSaturation = 30; }},
  };
  return cases;
}

}  // namespace

TEST_CASE("neutral settings leave the colours alone in the preview and the output") {
  const Scene scene;
  const FrameSettings frame = test::NeutralFrame(8, FrameColorMode::Color);
  CHECK(LargestDifference(Output(frame, scene, false), Source(3)) == 0);
  CHECK(LargestDifference(Preview(frame, scene, 3), Source(3)) == 0);
  // Sixteen-bit output loses no more than the reduction to its high byte.
  CHECK(LargestDifference(Output(test::NeutralFrame(16, FrameColorMode::Color), scene, true),
                          Source(3)) <= 1);
}

TEST_CASE(
    "layers, the sector engines, the global values and saturation agree in preview and output") {
  const Scene scene;
  for (const ColourCase& c : ColourCases()) {
    const std::string name = c.name;
    CAPTURE(name);
    FrameSettings frame = test::NeutralFrame(8, FrameColorMode::Color);
    c.set(&frame);
    const Pixels preview = Preview(frame, scene, 3);
    // Without this lower bound the agreement below would also hold if both roads ignored the
    // setting.
    CHECK(LargestDifference(preview, Source(3)) > 10);  // the setting is seen at all
    CHECK(LargestDifference(Output(frame, scene, false), preview) == 0);
    // The 16-bit engines scale their amounts per sample, the 8-bit ones round them per level.
    FrameSettings deep = frame;
    deep.bitsPerSample = 16;
    CHECK(LargestDifference(Output(deep, scene, true), preview) <= 3);
  }
}

TEST_CASE(
    "a correction layer limited to a stored mask corrects only inside it, in preview and output") {
  test::ScratchFolder folder;
  // The store refers to this open file through its raw handle, so the file has to stay open for as
  // long as the host can hand out the store.
  UniqueFileHandle file{OpenOrCreateFile(folder.File("prefs.prf").c_str())};
  REQUIRE(file);
  const ResourceFile store{file.Get(), StoreKind::Own};
  RegionToolHost host;
  host.preferencesStore = [store] { return store; };
  SetRegionToolHost(host);
  // Drawn on a picture twice the frame's size: the left half of the top half.
  REQUIRE(StoreRegionRecord(store, Region::FromRect({0, 0, kWidth, kHeight}), 1, "Sky",
                            {0, 0, 2 * kWidth, 2 * kHeight}, kMaskRecordType));
  FrameSettings frame = test::NeutralFrame(8, FrameColorMode::Color);
  CorrectionLayerList list = NoLayers();
  list.count = 1;
  list.layers[0] = MakeNewLayer();
  list.layers[0].sixSectorMatrix[0 * 6 + 3] = 40;
  list.layers[0].sixSectorMatrix[2 * 6 + 5] = -30;
  // The layer finds its mask by name, so this must be the name under which the region was stored
  // above.
  std::strcpy(list.layers[0].maskName, "Sky");
  SetLayers(&frame, list);
  StoredMaskEnvironment masks;
  const Scene scene;
  const Pixels source = Source(3);
  const Pixels preview = Preview(frame, scene, 3, source, nullptr, nullptr, &masks);
  const Pixels output = Output(frame, scene, false, false, nullptr, nullptr, &masks);
  CHECK(LargestDifference(output, preview) == 0);
  int inside = 0;
  for (std::int32_t y = 0; y < kHeight; ++y) {
    for (std::int32_t x = 0; x < kWidth; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * kWidth + x) * 3;
      // The region covers 48 by 40 of a 96 by 80 picture. Scaled to the 48 by 40 frame it is 24 by
      // 20, that is x below 24 and y below 20.
      const bool masked = x < kWidth / 2 && y < kHeight / 2;
      for (std::size_t p = at; p < at + 3; ++p) {
        // Outside the mask the source must come through unchanged, with no tolerance. Those pixels
        // therefore add nothing to the maximum taken on the next line.
        if (!masked) REQUIRE(preview[p] == source[p]);
        inside = std::max(inside, std::abs(preview[p] - source[p]));
      }
    }
  }
  CHECK(inside > 10);
  // The host is global and its callback keeps a copy of the store, whose file closes when this
  // case ends. Clearing it stops later cases from using a closed handle.
  SetRegionToolHost({});
}

TEST_CASE("the grey conversion in force makes the same grey in preview and output") {
  GreyConversionLayer layer;
  // Registers a pointer to the local layer in the global services. Both roads fetch the grey
  // conversion from there, and the registration has to be taken back before the layer goes out of
  // scope.
  SetChainServices({nullptr, &layer, nullptr, nullptr});
  struct GreyCase {
    const char* name;
    GreyConversionMode mode;
  };
  // White makes the grey frame mix its channels. With the default red filter the grey would be
  // taken from red alone and the conversion would not be tested.
  const Scene mixed{false, ColourFilter::White};
  for (const GreyCase& g : {GreyCase{"weights", GreyConversionMode::Factors},
                            GreyCase{"six-colour matrix", GreyConversionMode::SixColour},
                            GreyCase{"twelve-sector matrix", GreyConversionMode::TwelveSector}}) {
    const std::string name = g.name;
    CAPTURE(name);
    // The conversion mode is kept in the settings' version field. Both matrices are written in
    // every round, so this value alone selects which one counts, and Build() comes after the
    // writes so that it sees them.
    layer.Settings().version = static_cast<std::int32_t>(g.mode);
    SixColourMatrix six{};
    six[0 * 6 + 0] = 60;
    WriteSixColourMatrix(layer.Settings(), six);
    TwelveSectorMatrix twelve{};
    twelve[6 * 6 + 3] = -50;
    WriteTwelveSectorMatrix(layer.Settings(), twelve);
    layer.Build();
    REQUIRE(layer.IsActive());
    const FrameSettings frame = test::NeutralFrame(8, FrameColorMode::Grey);
    const Pixels preview = Preview(frame, mixed, 1);
    CHECK(LargestDifference(Output(frame, mixed, false), preview) == 0);
  }
  SetChainServices({});
}

TEST_CASE("a negative is converted alike in preview and output") {
  const Scene scene{true, ColourFilter::Red};
  FrameSettings frame = test::NeutralFrame(8, FrameColorMode::Color);
  frame.tone[1].brightness = 10;
  // The prescan converts the negative with the prescan's neutral record; the frame's area
  // then shows the frame's own curves.
  const Pixels prescan = Output(test::NeutralFrame(8, FrameColorMode::Color), scene, false, true);
  // The picture the preview starts from is the prescan's output, not the source: already converted
  // from the negative, but with neutral curves. The brightness of 10 is then added by the frame's
  // area, whereas the final image gets conversion and brightness in one run.
  const Pixels preview = Preview(frame, scene, 3, prescan);
  CHECK(LargestDifference(preview, Source(3)) > 100);  // negatives come out inverted
  CHECK(LargestDifference(Output(frame, scene, false), preview) <= 1);
}

TEST_CASE(
    "the calibration's colour table corrects 8- and 16-bit frames alike in preview and output") {
  const Scene scene;
  auto table = std::make_unique<ColourLut3D>();
  FillIdentityGrid8(table.get());
  for (std::size_t i = 0; i < kLutValueCount; i += 3) {
    // Table values lie in threes, one per colour, so exchanging the first and third of each turns
    // the identity into a table that maps (200, 100, 50) to (50, 100, 200).
    std::swap(table->values[i], table->values[i + 2]);  // red and blue change places
  }
  FrameSettings frame = test::NeutralFrame(8, FrameColorMode::Color);
  const std::int16_t values[6] = {15, 0, 0, 0, 0, 0};  // and a colour step after it
  std::memcpy(frame.hueCorrection, values, sizeof values);
  const Pixels preview = Preview(frame, scene, 3, Source(3), table.get());
  // The preview without the table has the same colour step, so the large difference is owed to the
  // table and not to that step.
  CHECK(LargestDifference(preview, Preview(frame, scene, 3)) > 100);
  CHECK(LargestDifference(Output(frame, scene, false, false, table.get()), preview) == 0);

  // A 16-bit frame of a deeper source gets the same table in its 16-bit bands.
  FrameSettings deep = frame;
  deep.bitsPerSample = 16;
  const Pixels deepPreview = Preview(deep, scene, 3, Source(3), table.get());
  CHECK(LargestDifference(deepPreview, Preview(deep, scene, 3)) > 100);
  CHECK(LargestDifference(Output(deep, scene, true, false, table.get()), deepPreview) <= 3);

  // Unprocessed 16-bit data keeps the source's colours in both.
  deep.highDynamicRange = 1;
  // The table and the colour value are still set and still handed over; with highDynamicRange on,
  // neither may show. The preview must match exactly, the 16-bit output within one level.
  CHECK(LargestDifference(Output(deep, scene, true, false, table.get()), Source(3)) <= 1);
  CHECK(LargestDifference(Preview(deep, scene, 3, Source(3), table.get()), Source(3)) == 0);
}

TEST_CASE("a picked sample is corrected as the preview's frame area shows it") {
  const Scene scene;
  auto table = std::make_unique<ColourLut3D>();
  FillIdentityGrid8(table.get());
  for (std::size_t i = 0; i < kLutValueCount; i += 3)
    std::swap(table->values[i], table->values[i + 2]);
  struct Case {
    std::string name;
    std::function<void(FrameSettings*)> set;
    const ColourLut3D* calibration;
  };
  std::vector<Case> cases = {{"calibration table", [](FrameSettings*) {}, table.get()}};
  for (const ColourCase& c : ColourCases()) cases.push_back({c.name, c.set, nullptr});
  const Pixels source = Source(3);
  for (const Case& c : cases) {
    CAPTURE(c.name);
    FrameSettings frame = test::NeutralFrame(8, FrameColorMode::Color);
    c.set(&frame);
    const Pixels preview = Preview(frame, scene, 3, source, c.calibration);
    SampleCorrectionEngines engines;
    engines.calibration = c.calibration;
    EngineSampleCorrection services(engines);
    SampleCorrectionSettings settings;
    settings.tone = scene.Tone();
    // Only the case with a table switches the input mode to calibration; the others keep the mode
    // of the scene's tone.
    if (c.calibration != nullptr) settings.tone.inputMode = InputColourMode::Calibration;
    int apart = 0;
    // Steps of 3 rows and 5 columns give 14 * 10 = 140 samples. As a sixth of the colour circle is
    // 8 columns wide, a step of 5 still lands in each of them.
    for (std::int32_t y = 0; y < kHeight; y += 3) {
      for (std::int32_t x = 0; x < kWidth; x += 5) {
        const std::size_t at = (static_cast<std::size_t>(y) * kWidth + x) * 3;
        RgbSample8 picked{static_cast<std::uint8_t>(source[at]),
                          static_cast<std::uint8_t>(source[at + 1]),
                          static_cast<std::uint8_t>(source[at + 2])};
        // Corrects the sample in place. It gets its position and the full frame rectangle along
        // with the colour, and the result must equal the preview pixel at that position exactly.
        CorrectColourSample(&picked, frame, settings, &services, PixelPoint{x, y},
                            IntRect{0, 0, kWidth, kHeight});
        for (int p = 0; p < 3; ++p)
          apart = std::max(apart, std::abs(picked[static_cast<std::size_t>(p)] - preview[at + p]));
      }
    }
    CHECK(apart == 0);
  }
}

TEST_CASE(
    "a film negative's colours start with the default sector set, alike in preview and output") {
  ColourCorrectionState state;
  ResetColourCorrection(&state);
  ChainServices services;
  services.correction = &state;
  // The global services now point at the local state, and the set returned below lies inside that
  // state. The pointer is good only until the state is freed at the end of this case.
  SetChainServices(services);
  CHECK(NegativeSectorSet(false) == nullptr);
  const SectorRecordSet* set = NegativeSectorSet(true);
  REQUIRE(set == &state.defaultSectorSet);

  const Scene scene;
  const FrameSettings frame = test::NeutralFrame(8, FrameColorMode::Color);
  const Pixels preview = Preview(frame, scene, 3, Source(3), nullptr, set);
  // Every sector moves towards grey: pure red becomes (189, 47, 47).
  const Pixels source = Source(3);
  // Looks for the first pixel of pure red, stepping by whole pixels. The bound comes first in the
  // condition, so a picture without such a pixel ends the search and fails the check below instead
  // of being read past its end.
  std::size_t red = 0;
  while (red + 2 < source.size() &&
         !(source[red] == 255 && source[red + 1] == 0 && source[red + 2] == 0))
    red += 3;
  REQUIRE(red + 2 < source.size());
  CHECK(preview[red] == 189);
  CHECK(preview[red + 1] == 47);
  CHECK(preview[red + 2] == 47);
  CHECK(LargestDifference(Output(frame, scene, false, false, nullptr, set), preview) == 0);
  FrameSettings deep = frame;
  deep.bitsPerSample = 16;
  CHECK(LargestDifference(Output(deep, scene, true, false, nullptr, set), preview) <= 3);
  // Grey frames have no colour steps.
  const FrameSettings grey = test::NeutralFrame(8, FrameColorMode::Grey);
  CHECK(LargestDifference(
            Preview(grey, Scene{false, ColourFilter::White}, 1, Source(3), nullptr, set),
            Preview(grey, Scene{false, ColourFilter::White}, 1)) == 0);
  // The services are cleared before the state is freed, so that they never point at released data.
  SetChainServices({});
  FreeColourCorrectionState(&state);
}
