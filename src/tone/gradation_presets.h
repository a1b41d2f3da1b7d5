#pragma once
// Gradation presets: 'Grad' records of the preferences store, shared by all devices, each
// the frame's four tone blocks (master, red, green, blue) as held in memory, 480 bytes.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/resource_file.h"
#include "ui/frame_settings.h"

namespace vq {

inline constexpr FourCC kGradationPresetType = MakeFourCC("Grad");
inline constexpr std::uint32_t kGradationPresetSize = sizeof(ToneBlock) * kToneChannels;
static_assert(kGradationPresetSize == 480);

using GradationBlocks = std::array<ToneBlock, kToneChannels>;

// The preset's blocks when the record has exactly the preset's size and its first block
// is of the current version; none otherwise.
[[nodiscard]] std::optional<GradationBlocks> GradationPresetFromRecord(
    std::span<const std::uint8_t> record);
[[nodiscard]] std::optional<GradationBlocks> ReadGradationPreset(ResourceFile store,
                                                                 const std::string& name);

// Whether the preset's curves equal the frame's in every selected channel (bit 0 master,
// bits 1..3 red, green, blue): points, the five shaping values and the grey balance.
[[nodiscard]] bool GradationPresetMatches(const GradationBlocks& preset, const FrameSettings& frame,
                                          std::uint8_t channels);
// The position in `names` of the first matching preset, or -1.
[[nodiscard]] int FindMatchingGradationPreset(ResourceFile store, const FrameSettings& frame,
                                              std::uint8_t channels,
                                              std::span<const std::string> names);

// Copies the preset over the frame's blocks, keeping each channel's shadow and highlight
// points, output range, gamma and limits; the grey balance is held to 0..255.
void ApplyGradationPreset(const GradationBlocks& preset, FrameSettings* frame);

// The names of the store's presets in record order.
[[nodiscard]] std::vector<std::string> ListGradationPresetNames(ResourceFile store);

using ConfirmPresetReplace = bool (*)(void* context, const std::string& name);
enum class GradationSaveResult { Saved, Declined, Failed };
// Stores the frame's blocks under `name` and `id`; a preset of the same name (compared
// exactly) is replaced when the confirmation agrees.
[[nodiscard]] GradationSaveResult SaveGradationPreset(ResourceFile store,
                                                      const FrameSettings& frame, std::int32_t id,
                                                      const std::string& name,
                                                      ConfirmPresetReplace confirm, void* context);

// Copies the presets of another store: each record of the current version fills a working
// copy of the frame's blocks quarter by quarter (a short record fills only as far as its
// quarters reach) and is added under a new id; a name that `taken` knows (the combo's own
// test) gets the new id appended. Returns the number added.
using PresetNameTaken = bool (*)(void* context, const std::string& name);
std::int32_t ImportGradationPresets(ResourceFile source, ResourceFile store,
                                    const FrameSettings& frame, PresetNameTaken taken,
                                    void* context);

}  // namespace vq
