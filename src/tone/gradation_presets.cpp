/*
 * Converts between a frame's tone blocks and fixed-size preset records in a resource file, and
 * finds which stored preset a frame matches. Loading goes in stages: a record is found by name,
 * its size and version are checked, and only then are its bytes taken as blocks. Matching and
 * applying work on blocks already loaded, and matching leaves out the values that applying keeps
 * from the frame. Saving replaces by name, while importing adds under new ids. No state is held
 * between calls.
 */
#include "tone/gradation_presets.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace vq {
namespace {

constexpr std::int32_t kCurrentToneVersion = 1;

// A failed listing gives an empty list, so callers handle it like a store without presets.
std::vector<RecordSummary> PresetRecords(ResourceFile store) {
  std::vector<RecordSummary> records;
  if (!ListRecords(store, kGradationPresetType, &records)) records.clear();
  return records;
}

std::int32_t FirstWord(std::span<const std::uint8_t> record) {
  std::int32_t version = 0;
  // Copied because the bytes need not be aligned for a 32-bit read. A record under four bytes
  // keeps 0, which fails the version checks.
  if (record.size() >= sizeof version) std::memcpy(&version, record.data(), sizeof version);
  return version;
}

bool SameCurves(const ToneBlock& a, const ToneBlock& b) {
  return std::equal(std::begin(a.inputPoints), std::end(a.inputPoints),
                    std::begin(b.inputPoints)) &&
         std::equal(std::begin(a.outputPoints), std::end(a.outputPoints),
                    std::begin(b.outputPoints)) &&
         a.contrast == b.contrast && a.brightness == b.brightness &&
         a.midtoneCorrection == b.midtoneCorrection &&
         a.highlightCorrection == b.highlightCorrection &&
         a.shadowCorrection == b.shadowCorrection &&
         std::memcmp(a.greyBalance, b.greyBalance, sizeof a.greyBalance) == 0;
}

}  // namespace

std::optional<GradationBlocks> GradationPresetFromRecord(std::span<const std::uint8_t> record) {
  if (record.size() != kGradationPresetSize || FirstWord(record) != kCurrentToneVersion) {
    return std::nullopt;
  }
  GradationBlocks blocks{};
  std::memcpy(blocks.data(), record.data(), kGradationPresetSize);
  return blocks;
}

std::optional<GradationBlocks> ReadGradationPreset(ResourceFile store, const std::string& name) {
  std::int32_t id = 0;
  std::uint32_t size = 0;
  // The size must be exact before the read, because the buffer below is fixed at that size.
  if (!FindRecordByName(store, kGradationPresetType, name.c_str(), &id) ||
      !GetRecordSize(store, kGradationPresetType, id, &size) || size != kGradationPresetSize) {
    return std::nullopt;
  }
  std::array<std::uint8_t, kGradationPresetSize> bytes{};
  if (!ReadRecord(store, kGradationPresetType, id, bytes.data(), kGradationPresetSize)) {
    return std::nullopt;
  }
  return GradationPresetFromRecord(bytes);
}

bool GradationPresetMatches(const GradationBlocks& preset, const FrameSettings& frame,
                            std::uint8_t channels) {
  if (preset[0].curveVersion != kCurrentToneVersion) return false;
  for (int c = 0; c < kToneChannels; ++c) {
    // With channels 5 (binary 101) blocks 0 and 2 are compared, master and green. With no bit set
    // the version alone decides.
    if ((channels & (1u << c)) != 0 && !SameCurves(preset[c], frame.tone[c])) return false;
  }
  return true;
}

int FindMatchingGradationPreset(ResourceFile store, const FrameSettings& frame,
                                std::uint8_t channels, std::span<const std::string> names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto preset = ReadGradationPreset(store, names[i]);
    // A name that cannot be loaded is passed over and does not end the search.
    if (preset && GradationPresetMatches(*preset, frame, channels)) return static_cast<int>(i);
  }
  return -1;
}

void ApplyGradationPreset(const GradationBlocks& preset, FrameSettings* frame) {
  for (int c = 0; c < kToneChannels; ++c) {
    // The whole block is overwritten next, so the values to keep are copied out first.
    const ToneBlock kept = frame->tone[c];
    ToneBlock& b = frame->tone[c];
    b = preset[c];
    b.shadow = kept.shadow;
    b.highlight = kept.highlight;
    b.outputMinimum = kept.outputMinimum;
    b.outputMaximum = kept.outputMaximum;
    b.gamma = kept.gamma;
    b.compressionLow = kept.compressionLow;
    b.compressionHigh = kept.compressionHigh;
    for (auto& pair : b.greyBalance) {
      for (std::int16_t& v : pair) v = static_cast<std::int16_t>(std::clamp<int>(v, 0, 255));
    }
  }
}

std::vector<std::string> ListGradationPresetNames(ResourceFile store) {
  std::vector<std::string> names;
  for (const RecordSummary& r : PresetRecords(store)) names.emplace_back(r.name);
  return names;
}

GradationSaveResult SaveGradationPreset(ResourceFile store, const FrameSettings& frame,
                                        std::int32_t id, const std::string& name,
                                        ConfirmPresetReplace confirm, void* context) {
  for (const RecordSummary& r : PresetRecords(store)) {
    if (name != r.name) continue;
    // Without a callback the replacement goes ahead unasked. A refusal returns before the store is
    // changed.
    if (confirm != nullptr && !confirm(context, name)) return GradationSaveResult::Declined;
    if (!DeleteRecord(store, kGradationPresetType, r.id)) return GradationSaveResult::Failed;
    // Only the first record of that name is replaced.
    break;
  }
  return AddRecord(store, kGradationPresetType, id, frame.tone, kGradationPresetSize, name.c_str())
                 .IsOk()
             ? GradationSaveResult::Saved
             : GradationSaveResult::Failed;
}

std::int32_t ImportGradationPresets(ResourceFile source, ResourceFile store,
                                    const FrameSettings& frame, PresetNameTaken taken,
                                    void* context) {
  GradationBlocks working{};
  std::memcpy(working.data(), frame.tone, kGradationPresetSize);
  std::int32_t added = 0;
  for (const RecordSummary& r : PresetRecords(source)) {
    std::vector<std::uint8_t> data(r.dataSize);
    if (!ReadRecord(source, kGradationPresetType, r.id, data.data(), r.dataSize) ||
        FirstWord(data) != kCurrentToneVersion) {
      continue;
    }
    const std::size_t quarter = data.size() / kToneChannels;
    // Blocks are 120 bytes. A 400-byte record has quarters of 100, so the last 20 bytes of each
    // working block stay as they were. A 600-byte record has quarters of 150, of which the first
    // 120 are taken.
    const std::size_t copied = std::min<std::size_t>(quarter, sizeof(ToneBlock));
    for (int c = 0; c < kToneChannels; ++c) {
      std::memcpy(&working[c], data.data() + c * quarter, copied);
    }
    const std::int32_t id = UniqueRecordId(store, kGradationPresetType);
    std::string name = r.name;
    if (taken != nullptr && taken(context, name)) name += std::to_string(id);
    // Cut after the id is appended, so the longer name keeps to the capacity too.
    if (name.size() > static_cast<std::size_t>(kRecordNameCapacity))
      name.resize(kRecordNameCapacity);
    if (AddRecord(store, kGradationPresetType, id, working.data(), kGradationPresetSize,
                  name.c_str())) {
      ++added;
    }
  }
  return added;
}

}  // namespace vq
