// Presets and settings records read back from the preferences store: the grey-conversion
// record with its matrices, the twelve-colour correction presets and the option presets.
// The first byte picks the record; what is read is applied to a row of pixels, as the tools
// would apply it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "colorcorrect/selective_colour_presets.h"
#include "colorcorrect/twelve_sector_set.h"
#include "core/resource_file.h"
#include "prefs/application_defaults.h"
#include "prefs/option_presets.h"
#include "prefs/option_table.h"
#include "prefs/options_record.h"
#include "scratch_file.h"
#include "tone/grey_layer.h"

namespace {

// The order matters: the input's first byte modulo Count picks the case, so Count must stay last,
// and a new entry placed before others changes which record an existing input reaches.
enum class Preset : std::uint8_t { GreyRecord, ColourPreset, OptionPreset, Count };

// Every corner of the cube and the middle, in 8 and 16 bits.
constexpr std::uint8_t kRow8[] = {0, 0,   0, 255, 0, 0,   0,   255, 0,   0,   0,   255, 255, 255,
                                  0, 255, 0, 255, 0, 255, 255, 255, 255, 255, 128, 128, 128};
// Three bytes a pixel: 27 bytes make 9 pixels, the eight corners and the middle grey.
constexpr int kPixels = sizeof kRow8 / 3;

// Multiplying by 257 spreads 8 bits over the full 16-bit range: 0 stays 0, 128 becomes 32896 and
// 255 becomes 65535.
std::array<std::uint16_t, sizeof kRow8> Row16() {
  std::array<std::uint16_t, sizeof kRow8> row{};
  for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint16_t>(kRow8[i] * 257);
  return row;
}

void ApplyGreyRecord(std::span<const std::uint8_t> bytes) {
  vq::GreyConversionLayer layer;
  // The copy below takes its length from the input, so only a record of exactly this size may go
  // on to overwrite the settings.
  if (bytes.size() != sizeof(vq::GreyLightnessDefaults)) return;
  std::memcpy(&layer.Settings(), bytes.data(), bytes.size());
  // The raw settings are corrected before Build works from them, and the mode is read from them
  // only afterwards.
  vq::CorrectGreyLightness(layer.Settings());
  layer.Build();
  for (int i = 0; i < kPixels; ++i) {
    std::uint8_t pixel8[3];
    std::memcpy(pixel8, kRow8 + 3 * i, 3);
    std::uint16_t pixel16[3] = {static_cast<std::uint16_t>(pixel8[0] * 257),
                                static_cast<std::uint16_t>(pixel8[1] * 257),
                                static_cast<std::uint16_t>(pixel8[2] * 257)};
    // The version field selects the conversion; with any other value the layer is built but no
    // pixel goes through it.
    if (static_cast<vq::GreyConversionMode>(layer.Settings().version) ==
        vq::GreyConversionMode::SixColour) {
      // The 16-bit pixel was widened before this call, so it starts from the original colour
      // whatever happens to the 8-bit one.
      layer.ApplySixColour(pixel8);
      layer.ApplySixColour(pixel16);
    } else if (static_cast<vq::GreyConversionMode>(layer.Settings().version) ==
               vq::GreyConversionMode::TwelveSector) {
      layer.ApplyTwelveSector(pixel8);
      layer.ApplyTwelveSector(pixel16);
    }
  }
}

// The preset as a record of the store, read as the correction dialog reads it.
void ApplyColourPreset(std::span<const std::uint8_t> bytes) {
  const vq::UniqueResourceFile store = vq::fuzz::OpenScratchStore("presets.prf");
  const auto size = static_cast<std::uint32_t>(bytes.size());
  if (!vq::AddRecord(store.Get(), vq::kTwelveColourPresetType, vq::kFirstRecordId, bytes.data(),
                     size, "preset"))
    return;
  vq::ColourPresetRecord record;
  if (!vq::ReadColourPreset(store.Get(), vq::kTwelveColourPresetType, vq::kFirstRecordId, &record))
    return;
  vq::TwelveColourMatrix matrix{};
  vq::ApplyTwelveColourPreset(record, &matrix);
  // The single-sector form runs over the matrix the whole preset has already filled; steps of five
  // over twelve sectors visit 0, 5 and 10.
  for (int sector = 0; sector < vq::kTwelveSectors; sector += 5)
    vq::ApplyColourPreset(record, sector, &matrix);
  vq::TwelveSectorSet set;
  // Zero means the layer was built; only then are its entries applied to the rows, while the set
  // is freed on either path.
  if (vq::BuildMatrixLayer12(matrix, &set, nullptr, nullptr, false, false, nullptr) == 0) {
    std::uint8_t row8[sizeof kRow8];
    auto row16 = Row16();
    vq::ApplySelectiveColourRow8(kRow8, row8, set.entries, kPixels, 3, 1, 0, 0, nullptr);
    // The 16-bit row is source and destination at once, whereas the 8-bit row, being constant,
    // needs a separate output.
    vq::ApplySelectiveColourRow16(row16.data(), row16.data(), set.entries, kPixels, 3, 1, 0, 0,
                                  nullptr);
  }
  vq::FreeSelectiveLayer12(&set);
}

void LoadOptionPreset(std::span<const std::uint8_t> bytes) {
  const vq::UniqueResourceFile store = vq::fuzz::OpenScratchStore("options.prf");
  auto live = std::make_unique<vq::OptionsRecord>();
  vq::ApplyBuiltInDefaults(*live);
  // Saving valid defaults first yields an id under which a preset exists, so the load below can
  // look it up.
  const std::int32_t id =
      vq::SaveOptionPreset(store.Get(), "preset", *live, vq::MonitorColourMode::None, 0);
  if (id <= 0) return;
  // The stored preset's bytes replaced by the input, under its name and id.
  if (!vq::AddRecord(store.Get(), vq::kOptionPresetRecordType, id, bytes.data(),
                     static_cast<std::uint32_t>(bytes.size()), "preset")) {
    return;
  }
  vq::MonitorColourMode monitorMode = vq::MonitorColourMode::None;
  (void)vq::LoadOptionPreset(store.Get(), id, *live, monitorMode);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  // With three records, a first byte of 7 gives 1, the colour preset. A one-byte input passes an
  // empty record on.
  switch (static_cast<Preset>(data[0] % static_cast<std::uint8_t>(Preset::Count))) {
    case Preset::GreyRecord:
      ApplyGreyRecord(bytes);
      break;
    case Preset::ColourPreset:
      ApplyColourPreset(bytes);
      break;
    case Preset::OptionPreset:
      LoadOptionPreset(bytes);
      break;
    case Preset::Count:
      break;
  }
  return 0;
}
