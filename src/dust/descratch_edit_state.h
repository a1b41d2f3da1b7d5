#pragma once
// The set being edited in the dust dialog, unpacked into working form, and the rules by which
// the dialog's method switches and value fields change it. Its bytes go into the mask undo
// with the mask's name at 48, so the layout is fixed.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "dust/descratch_params.h"

namespace vq {

struct DescratchEditState {
  std::uint8_t dustOn = 0;                                               // 0
  std::uint8_t scratchOn = 0;                                            // 1
  std::uint8_t reserved2[2] = {};                                        // 2
  std::int32_t correctionExtension = 1;                                  // 4: 0..4
  std::int32_t detection = 25;                                           // 8: 1..100
  std::int32_t intensity = 100;                                          // 12: 1..100
  std::int32_t defectSize = 1;                                           // 16: 1..12
  DefectType defectType = DefectType::All;                               // 20
  std::int32_t scratchWidth = 5;                                         // 24: 1..10
  std::int32_t scratchContrast = 5;                                      // 28: 1..50
  std::int32_t scratchLength = 30;                                       // 32: 5..200
  std::int32_t scratchContinuity = 4;                                    // 36: 0..10
  ScratchType scratchType = ScratchType::Light;                          // 40
  std::uint8_t reserved41[3] = {};                                       // 41
  ScratchOrientation scratchOrientation = ScratchOrientation::Vertical;  // 44
  char maskName[kDescratchMaskNameBytes] = {};                           // 48: empty = no mask
  std::uint8_t infraredOn = 0;                                           // 112
  std::uint8_t reserved113[3] = {};                                      // 113
  std::int32_t infraredThreshold = 12;                                   // 116: 1..20
  std::int16_t infraredExtension = 5;                                    // 120: 1..10
  std::uint8_t reserved122[2] = {};                                      // 122
};
static_assert(sizeof(DescratchEditState) == 124);
static_assert(offsetof(DescratchEditState, correctionExtension) == 4);
static_assert(offsetof(DescratchEditState, defectType) == 20);
static_assert(offsetof(DescratchEditState, scratchType) == 40);
static_assert(offsetof(DescratchEditState, scratchOrientation) == 44);
static_assert(offsetof(DescratchEditState, maskName) == 48);
static_assert(offsetof(DescratchEditState, infraredOn) == 112);
static_assert(offsetof(DescratchEditState, infraredThreshold) == 116);
static_assert(offsetof(DescratchEditState, infraredExtension) == 120);

[[nodiscard]] DescratchEditState EditStateOf(const DescratchParams& set);
// Writes every field back into the set; its used flag and reserved bytes stay.
void StoreEditState(const DescratchEditState& state, DescratchParams* set);

// The method switches of the dialog. Software dust removal and the infrared method exclude
// each other; without infrared data some software method always stays on.
enum class DescratchMethod { Dust, Scratch, Infrared };
void SwitchDescratchMethod(DescratchEditState* state, DescratchMethod method, bool on,
                           bool infraredData, bool expert);
// The switches after expert mode was turned on or off: long scratches off, and the infrared
// method in place of dust removal where it can work.
void SwitchesForExpertToggle(DescratchEditState* state, bool infraredData);

// A value of the edit state with its edit field, slider and range.
struct DescratchValueField {
  int edit;
  int slider;
  int minimum;
  int maximum;
  int (*get)(const DescratchEditState&);
  void (*set)(DescratchEditState*, int);
};
[[nodiscard]] std::span<const DescratchValueField> DescratchValueFields();
[[nodiscard]] const DescratchValueField* DescratchFieldByEdit(int edit);
[[nodiscard]] const DescratchValueField* DescratchFieldBySlider(int slider);

// What a typed entry gives: the value within the range (the current one when the text is no
// number) and whether the entry must be flagged because it was clamped or unreadable.
struct DescratchEntry {
  int value = 0;
  bool flagged = false;
};
[[nodiscard]] DescratchEntry ReadDescratchEntry(std::string_view text, int current,
                                                const DescratchValueField& field);

}  // namespace vq
