/*
 * Moves the dust and scratch settings between the stored DescratchParams and the edit state, and
 * applies the dialog's rules to that state. EditStateOf unpacks a set, the switch functions and
 * the table's setters change the copy, and StoreEditState writes it back. A constant table links
 * edit field and slider ids to a range and accessors; typed text passes through
 * ReadDescratchEntry, which uses that range but stores nothing, so the caller applies the result.
 * Neither copy direction checks ranges.
 */
#include "dust/descratch_edit_state.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "dust/resource_ids.h"

namespace vq {

DescratchEditState EditStateOf(const DescratchParams& set) {
  DescratchEditState s;
  s.dustOn = set.dustOn;
  s.scratchOn = set.scratchOn;
  s.correctionExtension = set.correctionExtension;
  s.detection = set.detection;
  s.intensity = set.intensity;
  s.defectSize = set.defectSize;
  s.defectType = set.defectType;
  s.scratchWidth = set.scratchWidth;
  s.scratchContrast = set.scratchContrast;
  s.scratchLength = set.scratchLength;
  s.scratchContinuity = set.scratchContinuity;
  s.scratchType = set.scratchType;
  s.scratchOrientation = set.scratchOrientation;
  std::memcpy(s.maskName, set.maskName, sizeof s.maskName);
  // The copy takes the whole buffer, so the last byte is forced to zero in case the source has no
  // terminator. With 64 bytes, a name keeps at most 63 characters.
  s.maskName[sizeof s.maskName - 1] = '\0';
  s.infraredOn = set.infraredOn;
  s.infraredThreshold = set.infraredThreshold;
  s.infraredExtension = static_cast<std::int16_t>(set.infraredExtension);
  return s;
}

void StoreEditState(const DescratchEditState& s, DescratchParams* set) {
  set->dustOn = s.dustOn;
  set->scratchOn = s.scratchOn;
  set->correctionExtension = s.correctionExtension;
  set->detection = s.detection;
  set->intensity = s.intensity;
  set->defectSize = s.defectSize;
  set->defectType = s.defectType;
  set->scratchWidth = s.scratchWidth;
  set->scratchContrast = s.scratchContrast;
  set->scratchLength = s.scratchLength;
  set->scratchContinuity = s.scratchContinuity;
  set->scratchType = s.scratchType;
  set->scratchOrientation = s.scratchOrientation;
  std::memcpy(set->maskName, s.maskName, sizeof set->maskName);
  set->maskName[sizeof set->maskName - 1] = '\0';
  set->infraredOn = s.infraredOn;
  set->infraredThreshold = s.infraredThreshold;
  // Reverses the signed cast in EditStateOf: 65535 is loaded as -1 and goes back as 65535.
  set->infraredExtension = static_cast<std::uint16_t>(s.infraredExtension);
}

void SwitchDescratchMethod(DescratchEditState* s, DescratchMethod method, bool on,
                           bool infraredData, bool expert) {
  const std::uint8_t flag = on ? 1 : 0;
  switch (method) {
    case DescratchMethod::Dust:
      s->dustOn = flag;
      // Infrared takes over only when both software methods are off; with scratch still on,
      // switching dust off leaves infrared off.
      s->infraredOn = s->dustOn == 0 && s->scratchOn == 0 ? 1 : 0;
      if (!infraredData) {
        s->infraredOn = 0;
        // Outside expert mode dust is set straight back to 1, so it cannot be switched off without
        // infrared data. In expert mode scratch removal takes its place.
        if (s->dustOn == 0) (expert ? s->scratchOn : s->dustOn) = 1;
      }
      break;
    case DescratchMethod::Scratch:
      s->scratchOn = flag;
      s->infraredOn = s->dustOn == 0 && s->scratchOn == 0 ? 1 : 0;
      if (!infraredData) {
        s->infraredOn = 0;
        if (s->scratchOn == 0) s->dustOn = 1;
      }
      break;
    case DescratchMethod::Infrared:
      s->infraredOn = flag;
      // Switching infrared off brings dust removal back, so a method stays on. Scratch is cleared
      // only when infrared goes on.
      s->dustOn = on ? 0 : 1;
      if (on) s->scratchOn = 0;
      break;
  }
}

void SwitchesForExpertToggle(DescratchEditState* s, bool infraredData) {
  // Looks at dust alone, as scratch is cleared next: a state with only scratch on ends up with
  // infrared on.
  s->infraredOn = s->dustOn == 0 ? 1 : 0;
  s->scratchOn = 0;
  if (!infraredData) {
    s->infraredOn = 0;
    s->dustOn = 1;
  }
}

namespace {

template <auto Member>
int Get(const DescratchEditState& s) {
  return static_cast<int>(s.*Member);
}
// Narrows to the member's own type, so v must already be within the field's range. The member
// expression yields a reference type, which has to be stripped before the cast.
template <auto Member>
void Put(DescratchEditState* s, int v) {
  using T = std::remove_reference_t<decltype(s->*Member)>;
  s->*Member = static_cast<T>(v);
}
template <auto Member>
constexpr DescratchValueField Field(int edit, int slider, int minimum, int maximum) {
  return {edit, slider, minimum, maximum, &Get<Member>, &Put<Member>};
}

// Each row's range is the one applied to typed entries, and should agree with the range noted
// beside the member in the header.
constexpr DescratchValueField kFields[] = {
    Field<&DescratchEditState::intensity>(IDC_DUST_INTENSITY, IDC_DUST_INTENSITY_SLIDER, 1, 100),
    Field<&DescratchEditState::correctionExtension>(IDC_DUST_EXTENSION, IDC_DUST_EXTENSION_SLIDER,
                                                    0, 4),
    Field<&DescratchEditState::defectSize>(IDC_DUST_DEFECT_SIZE, IDC_DUST_DEFECT_SIZE_SLIDER, 1,
                                           12),
    Field<&DescratchEditState::detection>(IDC_DUST_DETECTION, IDC_DUST_DETECTION_SLIDER, 1, 100),
    Field<&DescratchEditState::scratchWidth>(IDC_DUST_SCRATCH_WIDTH, IDC_DUST_SCRATCH_WIDTH_SLIDER,
                                             1, 10),
    Field<&DescratchEditState::scratchLength>(IDC_DUST_SCRATCH_LENGTH,
                                              IDC_DUST_SCRATCH_LENGTH_SLIDER, 5, 200),
    Field<&DescratchEditState::scratchContrast>(IDC_DUST_SCRATCH_CONTRAST,
                                                IDC_DUST_SCRATCH_CONTRAST_SLIDER, 1, 50),
    Field<&DescratchEditState::scratchContinuity>(IDC_DUST_CONTINUITY, IDC_DUST_CONTINUITY_SLIDER,
                                                  0, 10),
    Field<&DescratchEditState::infraredThreshold>(IDC_DUST_IR_THRESHOLD,
                                                  IDC_DUST_IR_THRESHOLD_SLIDER, 1, 20),
    Field<&DescratchEditState::infraredExtension>(IDC_DUST_IR_EXTENSION,
                                                  IDC_DUST_IR_EXTENSION_SLIDER, 1, 10),
};

}  // namespace

std::span<const DescratchValueField> DescratchValueFields() { return kFields; }

// The result points into the constant table, so it stays valid and must not be freed; an id
// without a row gives null.
const DescratchValueField* DescratchFieldByEdit(int edit) {
  for (const DescratchValueField& f : kFields)
    if (f.edit == edit) return &f;
  return nullptr;
}

const DescratchValueField* DescratchFieldBySlider(int slider) {
  for (const DescratchValueField& f : kFields)
    if (f.slider == slider) return &f;
  return nullptr;
}

DescratchEntry ReadDescratchEntry(std::string_view text, int current,
                                  const DescratchValueField& field) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  long typed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), typed);
  // The whole trimmed text must be a number: "12a" stops early and fails, as do empty text and a
  // value too large for long.
  const bool number = !text.empty() && error == std::errc{} && end == text.data() + text.size();
  const long read = number ? typed : current;
  const long clamped = std::clamp(read, long{field.minimum}, long{field.maximum});
  // Unreadable text needs its own test because typed is then still 0: with current 0 and minimum 0
  // the comparison alone would not flag it. For a range of 1 to 100, "150" gives 100 flagged and "
  // 42 " gives 42 unflagged.
  return {static_cast<int>(clamped), !number || clamped != typed};
}

}  // namespace vq
