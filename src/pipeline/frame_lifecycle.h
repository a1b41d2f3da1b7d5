#pragma once
// Snapshots of the current frame for Cancel and undo, the undo of masks (their records in
// the preferences store and the dust-removal tool's bitmap in an undo file), and the resets
// of a frame to its defaults or to the user's default settings set.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "colorcorrect/mask_region.h"  // the stored masks' record type
#include "core/four_cc.h"
#include "core/resource_file.h"
#include "pipeline/frame_init.h"
#include "pipeline/frame_list.h"
#include "retouch/clone_strokes.h"  // the pixel-cloning strokes' record
#include "ui/frame_settings.h"
#include "tone/tone_curves.h"

namespace vq {

inline constexpr FourCC kMaskUndoRecordType = MakeFourCC("MSKU");

// Bit mask of the tone blocks the tone tools write.
inline constexpr std::uint8_t kMasterToneChannel = 1;
inline constexpr std::uint8_t kColourToneChannels = 14;

// The snapshot that a tool takes before a change; a second swap is the redo.
struct FrameSnapshot {
  FrameSettings frame{};
  ToneBlock editedToneBlock{};
  std::uint8_t selectedToneChannels = 0;
  std::uint8_t pointLocks[kToneBasePoints] = {};
  ToneBlock previousEditedToneBlock{};  // taken by a reset before it resets the block
};

void SaveFrameSettings(const FrameSettings& current, const ToneEditState& edit,
                       FrameSnapshot* saved);
void SwapFrameSettings(FrameSettings* current, ToneEditState* edit, FrameSnapshot* saved);
void SaveFrameSettingsWithPoints(const FrameSettings& current, const ToneEditState& edit,
                                 FrameSnapshot* saved);
void SwapFrameSettingsWithPoints(FrameSettings* current, ToneEditState* edit, FrameSnapshot* saved);

// Records addressed by name in the preferences store. Empty when the name is empty, no
// record has it, or it cannot be read.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadNamedStoreRecord(ResourceFile store,
                                                                            const char* name,
                                                                            FourCC type,
                                                                            std::int32_t* id);
// Stores `data` as (type, id, name), replacing the old record only by a complete new one;
// with an empty name or id 0 the record is removed.
bool ReplaceStoreRecord(ResourceFile store, const char* name,
                        const std::optional<std::vector<std::uint8_t>>& data, FourCC type,
                        std::int32_t id);

// The "MASK" record named `name` becomes (or replaces) its "MSKU" copy.
void CopyMaskToUndo(ResourceFile preferences, const std::string& name);
// The mask `current` goes to its undo copy and the undo copy of `restored` becomes that mask.
void ExchangeMasks(ResourceFile preferences, const std::string& current,
                   const std::string& restored);

// Frame snapshot plus the undo copy ("MSKU") of the frame's selective-correction mask.
void SaveSettingsUndo(ResourceFile preferences, const FrameSettings& current,
                      const ToneEditState& edit, FrameSnapshot* saved);
void SwapMaskUndo(ResourceFile preferences, FrameSettings* current, ToneEditState* edit,
                  FrameSnapshot* saved);

// Bytes of a bitmap's rows padded to 32 bits.
[[nodiscard]] std::uint64_t MaskBitsSize(std::int32_t width, std::int32_t height, int bitsPerPixel);
// Writes the rows to the undo file, aside first, then in place of the old one; on failure
// no undo file is left.
[[nodiscard]] bool WriteMaskUndoBits(const std::string& path, std::span<const std::uint8_t> bits);
// Exchanges the rows with the undo file's; refused unless the file has exactly their size.
[[nodiscard]] bool SwapMaskUndoBits(const std::string& path, std::span<std::uint8_t> bits);

// Contrast, brightness and the three corrections a reset gives the edited block.
struct ToneCorrectionDefaults {
  std::int16_t contrast = 0;
  std::int16_t brightness = 0;
  std::int16_t midtone = 0;
  std::int16_t highlight = 0;
  std::int16_t shadow = 0;
};

struct FrameResetContext {
  ResourceFile preferences;  // named settings sets and masks
  ResourceFile device;       // cloning strokes
  FrameInitContext init;     // defaults of a new record (options included)
  ToneCorrectionDefaults toneDefaults;
  std::int32_t defaultSettingsSetId = 0;  // from the options, 0 none
  bool familyHost = false;                // the host is one of the family's own
  // Applies the stored camera development settings of the current image; may be null.
  std::function<void(FrameSettings*)> applyDevelopSettings;
  // Fits a frame into the scan area; may be null.
  std::function<void(FrameSettings*)> clampFrameToScanArea;
};

// From the default settings set of the options, keeping the record's geometry (and with
// `wholeSource` taking the whole source as area), or from the built-in defaults.
void ResetFrameSettings(FrameSettings* record, bool wholeSource, const FrameResetContext& context);
void ResetFrameSettingsWholeSource(FrameSettings* record, const FrameResetContext& context);

// What a reset of the current frame leaves to the windows.
struct FrameResetOutcome {
  bool cloningStrokesRemoved = false;  // the display image must be rebuilt from the preview
  bool saveToFile = false;             // the new save-to-file flag (all frames only)
};

// Resets the corrections of the current frame, or with `allFrames` the whole list to one
// frame of defaults (`scanSettings` is initialised anew and copied into it).
FrameResetOutcome ResetCurrentFrame(bool allFrames, bool keepScanScale, FrameList* list,
                                    FrameSettings* scanSettings, ToneEditState* edit,
                                    FrameSnapshot* saved, const FrameResetContext& context);

}  // namespace vq
