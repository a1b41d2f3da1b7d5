/*
 * Converts parameter sets between stored bytes and a struct, and gives them defaults, repair and
 * comparison. A pass takes a working copy with LoadDescratchSets, which limits the count, the
 * current index and the infrared values, then asks GetDescratchSet for each set in the form it is
 * to run. The defaults serve twice on that path: they settle a set with both methods on, and they
 * stand in for the expert-only fields.
 */
#include "dust/descratch_params.h"

#include <algorithm>
#include <cstring>

namespace vq {
namespace {

// Answers true only when the value had to move: in 1..100, 150 becomes 100 and answers true, while
// 100 stays and answers false.
template <class T>
bool ClampField(T* value, T low, T high) {
  const T clamped = std::clamp(*value, low, high);
  if (clamped == *value) return false;
  *value = clamped;
  return true;
}

// Clamps the underlying number, so a stored value without an enumerator lands on the nearest end:
// a defect type of 7 becomes 2, Light.
template <class E>
bool ClampEnum(E* value, E low, E high) {
  using U = std::underlying_type_t<E>;
  U raw = static_cast<U>(*value);
  if (!ClampField(&raw, static_cast<U>(low), static_cast<U>(high))) return false;
  *value = static_cast<E>(raw);
  return true;
}

// The fields only expert mode lets the user change.
void CopyExpertFields(const DescratchParams& from, DescratchParams* to) {
  to->correctionExtension = from.correctionExtension;
  to->scratchWidth = from.scratchWidth;
  to->scratchContrast = from.scratchContrast;
  to->scratchLength = from.scratchLength;
  to->scratchContinuity = from.scratchContinuity;
  to->scratchOrientation = from.scratchOrientation;
  to->scratchOn = from.scratchOn;
}

}  // namespace

DescratchParams DescratchFromBytes(const DescratchParamsBytes& bytes) {
  DescratchParams set;
  std::memcpy(&set, bytes.bytes, sizeof set);
  return set;
}

DescratchParamsBytes DescratchToBytes(const DescratchParams& set) {
  DescratchParamsBytes bytes;
  std::memcpy(bytes.bytes, &set, sizeof bytes.bytes);
  return bytes;
}

// Unless infrared is forced, an open dialog outranks the frame: in software mode it answers false
// even when the frame's own mode is an infrared one.
bool InfraredApplies(bool hasInfraredPlane, bool forceInfrared, bool dialogOpen,
                     bool dialogInfraredMode, DustRemovalMode frameMode) {
  if (!hasInfraredPlane) return false;
  if (forceInfrared) return true;
  if (dialogOpen) return dialogInfraredMode;
  return frameMode == DustRemovalMode::InfraredAutomatic ||
         frameMode == DustRemovalMode::InfraredWithSets;
}

void ApplyDescratchDefaults(DescratchParams* set, int index, bool infraredApplies) {
  // Only set 1 can start as infrared; later sets start with dust removal, and the two switches are
  // never both on.
  const bool infraredFirst = infraredApplies && index == 1;
  set->used = 1;
  set->dustOn = infraredFirst ? 0 : 1;
  set->scratchOn = 0;
  // The whole field is cleared because SameDescratchParams compares all its bytes, not just those
  // up to the terminator.
  std::memset(set->maskName, 0, sizeof set->maskName);
  set->intensity = 100;
  set->correctionExtension = 1;
  set->defectSize = 1;
  set->detection = 25;
  set->defectType = DefectType::All;
  set->scratchWidth = 5;
  set->scratchContrast = 5;
  set->scratchLength = 30;
  set->scratchContinuity = 4;
  set->scratchType = ScratchType::Light;
  set->scratchOrientation = ScratchOrientation::Vertical;
  set->infraredOn = infraredFirst ? 1 : 0;
  set->infraredThreshold = 12;
  set->infraredExtension = 5;
}

DescratchParams DefaultDescratchParams(int index, bool infraredApplies) {
  DescratchParams set{};
  ApplyDescratchDefaults(&set, index, infraredApplies);
  return set;
}

bool SanitizeDescratchParams(DescratchParams* set) {
  bool changed = false;
  if (set->maskName[kDescratchMaskNameBytes - 1] != '\0') {
    set->maskName[kDescratchMaskNameBytes - 1] = '\0';
    changed = true;
  }
  // The |= evaluates its right side each time, so one repaired field does not keep later ones from
  // being clamped.
  changed |= ClampField(&set->intensity, 1, 100);
  changed |= ClampField(&set->correctionExtension, 0, 4);
  changed |= ClampField(&set->defectSize, 1, 12);
  changed |= ClampField(&set->detection, 1, 100);
  changed |= ClampEnum(&set->defectType, DefectType::All, DefectType::Light);
  changed |= ClampField(&set->scratchWidth, 1, 10);
  changed |= ClampField(&set->scratchContrast, 1, 50);
  changed |= ClampField(&set->scratchLength, 5, 200);
  changed |= ClampField(&set->scratchContinuity, 0, 10);
  changed |= ClampEnum(&set->scratchType, ScratchType::Dark, ScratchType::Light);
  changed |= ClampEnum(&set->scratchOrientation, ScratchOrientation::Horizontal,
                       ScratchOrientation::Vertical);
  changed |= ClampField(&set->infraredThreshold, 1, 20);
  changed |= ClampField<std::uint16_t>(&set->infraredExtension, 1, 10);
  return changed;
}

bool SanitizeFrameDescratchSets(FrameSettings* frame) {
  bool changed = false;
  for (DescratchParamsBytes& bytes : frame->descratch) {
    DescratchParams set = DescratchFromBytes(bytes);
    // Slots past the frame's set count are checked too; unused or unchanged sets keep their stored
    // bytes.
    if (set.used == 0 || !SanitizeDescratchParams(&set)) continue;
    bytes = DescratchToBytes(set);
    changed = true;
  }
  return changed;
}

bool SameDescratchParams(const DescratchParams& a, const DescratchParams& b, bool compareNames,
                         bool infraredMode) {
  if (a.used != b.used) return false;
  if (infraredMode) {
    if (a.infraredOn != b.infraredOn) return false;
  } else if (a.dustOn != b.dustOn || a.scratchOn != b.scratchOn) {
    return false;
  }
  if (compareNames && std::memcmp(a.maskName, b.maskName, sizeof a.maskName) != 0) return false;
  if (infraredMode) {
    return a.infraredThreshold == b.infraredThreshold && a.infraredExtension == b.infraredExtension;
  }
  return a.intensity == b.intensity && a.correctionExtension == b.correctionExtension &&
         a.defectSize == b.defectSize && a.detection == b.detection &&
         a.defectType == b.defectType && a.scratchWidth == b.scratchWidth &&
         a.scratchContrast == b.scratchContrast && a.scratchLength == b.scratchLength &&
         a.scratchContinuity == b.scratchContinuity && a.scratchType == b.scratchType &&
         a.scratchOrientation == b.scratchOrientation;
}

DescratchWorkingSets LoadDescratchSets(const FrameSettings& frame, bool resetMixed,
                                       bool infraredApplies) {
  DescratchWorkingSets w;
  // One copy fills count, current and four sets, 4 + 4 * 156 = 628 bytes, relying on the frame
  // holding them in the same order.
  std::memcpy(static_cast<void*>(&w), &frame.descratchSetCount, sizeof w);
  // The count is settled first because it bounds the current index: a stored count of 9 with
  // current 7 gives 4 and 4.
  w.count = std::clamp<std::int16_t>(w.count, 1, kDescratchSets);
  if (w.count < w.current) {
    w.current = w.count;
  } else if (w.current <= 0) {
    w.current = 1;
  }
  for (int k = 1; k <= w.count; ++k) {
    DescratchParams& set = w.Set(k);
    if (set.used == 0) continue;
    set.infraredThreshold = std::clamp(set.infraredThreshold, 1, 20);
    if (set.infraredExtension > 10) set.infraredExtension = 10;
    if (set.infraredExtension == 0) set.infraredExtension = 1;
    // When infrared applies, set 1 keeps infrared and loses dust; otherwise dust stays and
    // infrared goes. Long scratches end up off either way.
    if (resetMixed && set.infraredOn != 0 && set.dustOn != 0) {
      const DescratchParams defaults = DefaultDescratchParams(k, infraredApplies);
      set.dustOn = defaults.dustOn;
      set.scratchOn = defaults.scratchOn;
      set.infraredOn = defaults.infraredOn;
    }
  }
  return w;
}

void WriteDescratchSetsToFrame(const DescratchWorkingSets& sets, FrameSettings* frame) {
  std::memcpy(&frame->descratchSetCount, &sets, sizeof sets);
}

DescratchParams GetDescratchSet(DescratchWorkingSets* sets, int index, bool expert,
                                bool infraredApplies) {
  DescratchParams& working = sets->Set(index);
  // Dust wins here, and since working is a reference, a later WriteDescratchSetsToFrame stores the
  // change.
  if (working.dustOn != 0 && working.infraredOn != 0) working.infraredOn = 0;
  DescratchParams out = working;
  // Replaced only in the returned copy, so the user's expert values survive in the working set.
  if (!expert) CopyExpertFields(DefaultDescratchParams(index, infraredApplies), &out);
  return out;
}

}  // namespace vq
