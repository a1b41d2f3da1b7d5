// Imports from a store file the user chose (the input in the form of StoreFileOfInput): its
// frame sets and colour-correction presets copied into the preferences. Whatever the file
// held, everything imported must load back from the preferences and apply.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "colorcorrect/selective_colour_presets.h"
#include "core/resource_file.h"
#include "pipeline/frame_list.h"
#include "pipeline/settings_sets.h"
#include "scratch_file.h"

namespace {

constexpr vq::FourCC kFrameSetType = vq::MakeFourCC("FRsA");

void CheckFrameSets(vq::ResourceFile preferences, std::int32_t imported) {
  std::vector<vq::RecordSummary> sets;
  if (!vq::ListRecords(preferences, kFrameSetType, &sets) ||
      sets.size() != static_cast<std::size_t>(imported)) {
    std::abort();  // an import counted that the preferences do not hold
  }
  for (const vq::RecordSummary& set : sets) {
    vq::FrameList frames;
    if (!vq::LoadFrameSetRecord(preferences, kFrameSetType, set.id, &frames, {})) {
      std::abort();  // an imported set, stored as checked, does not load
    }
  }
}

void CheckColourPresets(vq::ResourceFile preferences) {
  std::vector<vq::RecordSummary> presets;
  if (!vq::ListRecords(preferences, vq::kTwelveColourPresetType, &presets)) std::abort();
  for (const vq::RecordSummary& preset : presets) {
    vq::ColourPresetRecord record;
    if (!vq::ReadColourPreset(preferences, vq::kTwelveColourPresetType, preset.id, &record))
      std::abort();  // imported but unreadable
    vq::TwelveColourMatrix matrix{};
    vq::ApplyTwelveColourPreset(record, &matrix);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const vq::UniqueResourceFile source = vq::fuzz::OpenScratchStore(
      "chosen.prf", vq::fuzz::StoreFileOfInput({data, size}), vq::StoreKind::UserChosen);
  if (!source) return 0;
  const vq::UniqueResourceFile preferences = vq::fuzz::OpenScratchStore("preferences.prf");
  if (!preferences) return 0;
  const std::int32_t sets =
      vq::ImportFrameSets(source.Get(), preferences.Get(), kFrameSetType, {"Portraits"});
  CheckFrameSets(preferences.Get(), sets);
  (void)vq::ImportColourPresetRecords(source.Get(), preferences.Get(), {"Skin"});
  CheckColourPresets(preferences.Get());
  return 0;
}
