#pragma once
// One dust-removal parameter set: the switches and strengths of the software removal of
// small defects, of long scratches and of the infrared-guided removal, limited to a mask.
// Up to four sets travel inside a frame's record and single sets are kept as named presets,
// so the record is stored byte for byte: fixed widths, asserted offsets, reserved bytes kept.
#include <cstddef>
#include <cstdint>

#include "ui/frame_settings.h"

namespace vq {

inline constexpr std::size_t kDescratchMaskNameBytes = 64;

// Which defects the detection looks for.
enum class DefectType : std::int32_t { All = 0, Dark = 1, Light = 2 };
// Which long scratches the scratch detector looks for.
enum class ScratchType : std::uint8_t { Dark = 0, Light = 1 };
enum class ScratchOrientation : std::int32_t { Horizontal = 0, Vertical = 1 };

struct DescratchParams {
  std::uint8_t used;                       // 0: the set exists
  std::uint8_t dustOn;                     // 1: software removal of dust and small scratches
  std::uint8_t scratchOn;                  // 2: software removal of long scratches
  char maskName[kDescratchMaskNameBytes];  // 3: region record name; empty = whole image
  std::uint8_t reserved67;                 // 67
  std::int32_t intensity;                  // 68: 1..100
  std::int32_t correctionExtension;        // 72: 0..4
  std::int32_t defectSize;                 // 76: 1..12
  std::int32_t detection;                  // 80: 1..100
  DefectType defectType;                   // 84
  std::int32_t scratchWidth;               // 88: 1..10
  std::int32_t scratchContrast;            // 92: 1..50
  std::int32_t scratchLength;              // 96: 5..200
  std::int32_t scratchContinuity;          // 100: 0..10
  ScratchType scratchType;                 // 104
  std::uint8_t reserved105[3];             // 105
  ScratchOrientation scratchOrientation;   // 108
  std::uint8_t infraredOn;                 // 112: infrared-guided removal
  std::uint8_t reserved113[3];             // 113
  std::int32_t infraredThreshold;          // 116: 1..20
  std::uint16_t infraredExtension;         // 120: 1..10
  std::uint8_t reserved122[34];            // 122: kept as stored
};
static_assert(sizeof(DescratchParams) == kDescratchParamsSize);
static_assert(offsetof(DescratchParams, maskName) == 3);
static_assert(offsetof(DescratchParams, intensity) == 68);
static_assert(offsetof(DescratchParams, correctionExtension) == 72);
static_assert(offsetof(DescratchParams, defectSize) == 76);
static_assert(offsetof(DescratchParams, detection) == 80);
static_assert(offsetof(DescratchParams, defectType) == 84);
static_assert(offsetof(DescratchParams, scratchWidth) == 88);
static_assert(offsetof(DescratchParams, scratchContrast) == 92);
static_assert(offsetof(DescratchParams, scratchLength) == 96);
static_assert(offsetof(DescratchParams, scratchContinuity) == 100);
static_assert(offsetof(DescratchParams, scratchType) == 104);
static_assert(offsetof(DescratchParams, scratchOrientation) == 108);
static_assert(offsetof(DescratchParams, infraredOn) == 112);
static_assert(offsetof(DescratchParams, infraredThreshold) == 116);
static_assert(offsetof(DescratchParams, infraredExtension) == 120);
static_assert(offsetof(DescratchParams, reserved122) == 122);
static_assert(std::is_trivially_copyable_v<DescratchParams>);

[[nodiscard]] DescratchParams DescratchFromBytes(const DescratchParamsBytes& bytes);
[[nodiscard]] DescratchParamsBytes DescratchToBytes(const DescratchParams& set);

// Whether the first set of a frame defaults to the infrared method: only with an infrared
// plane, and then when asked, when the open dust dialog is in infrared mode, or (without a
// dialog) when the frame's mode is an infrared one.
[[nodiscard]] bool InfraredApplies(bool hasInfraredPlane, bool forceInfrared, bool dialogOpen,
                                   bool dialogInfraredMode, DustRemovalMode frameMode);

// Gives `set` the defaults of set `index` (1-based); the reserved bytes are not touched.
void ApplyDescratchDefaults(DescratchParams* set, int index, bool infraredApplies);
[[nodiscard]] DescratchParams DefaultDescratchParams(int index, bool infraredApplies);

// Brings every field of a set that came from outside (a stored frame, a preset, a paste) into
// the range the dialog allows and ends its mask name inside its field. Returns whether
// anything changed.
bool SanitizeDescratchParams(DescratchParams* set);
// The same for the stored sets of a frame: the used ones are repaired.
bool SanitizeFrameDescratchSets(FrameSettings* frame);

// Whether two sets do the same work. In infrared mode only the infrared values count;
// otherwise the software switches and strengths. Mask names count when asked.
[[nodiscard]] bool SameDescratchParams(const DescratchParams& a, const DescratchParams& b,
                                       bool compareNames, bool infraredMode);

// The one working copy of a frame's sets that the dialog, the pass and the stage work on, in
// the layout of the frame's count, current index and four sets, so it is copied as one block.
struct DescratchWorkingSets {
  std::int16_t count = 1;    // 1..4
  std::int16_t current = 1;  // 1-based
  DescratchParams sets[kDescratchSets] = {};

  // Set `index` (1-based); the caller keeps index within 1..4.
  [[nodiscard]] DescratchParams& Set(int index) { return sets[index - 1]; }
  [[nodiscard]] const DescratchParams& Set(int index) const { return sets[index - 1]; }
};
static_assert(sizeof(DescratchWorkingSets) == 628);
static_assert(offsetof(DescratchWorkingSets, sets) == 4);
static_assert(offsetof(FrameSettings, descratch) - offsetof(FrameSettings, descratchSetCount) == 4);

// Loads the frame's sets: the count within 1..4, the current set within the count, the
// infrared values of used sets within their ranges. With `resetMixed` a used set with both
// infrared and dust on gets the default switches of its index.
[[nodiscard]] DescratchWorkingSets LoadDescratchSets(const FrameSettings& frame, bool resetMixed,
                                                     bool infraredApplies);
// Writes the working sets back into the frame.
void WriteDescratchSetsToFrame(const DescratchWorkingSets& sets, FrameSettings* frame);

// The set `index` as a pass uses it. Dust and infrared exclude each other: a set with both
// loses infrared in the working copy too. Outside expert mode the expert-only fields (the
// long scratches and the correction extension) take the defaults of the index, so long
// scratches are removed only in expert mode.
[[nodiscard]] DescratchParams GetDescratchSet(DescratchWorkingSets* sets, int index, bool expert,
                                              bool infraredApplies);

}  // namespace vq
