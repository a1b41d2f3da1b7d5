#pragma once
// The IPTC fields on the editor's section pages: each field of a section shows its values
// in its control, and the edit and combo controls are read back. List boxes are kept by the
// editor's own buttons.
#include <windows.h>

#include <cstdint>

#include "jobs/iptc/iptc_text_field.h"

namespace vq {

void LoadSection(HWND page, IptcTextField& fields, IptcSection section);
// Reads the section's controls in table order, stopping at a wrong date: its text is then
// selected, the message shown and the result false.
[[nodiscard]] bool ReadSection(HWND page, IptcTextField& fields, IptcSection section);

// The text's length in the control and its selection.
struct FieldTextState {
  std::int32_t length = 0;
  std::int32_t selectionStart = 0;
  std::int32_t selectionEnd = 0;
};
[[nodiscard]] FieldTextState GetFieldTextState(HWND page, std::int32_t controlId);
// Whether `added` more characters fit the control's field, the selection being replaced;
// true for a control that shows no field of the section.
[[nodiscard]] bool FitsInField(HWND page, IptcTextField& fields, IptcSection section,
                               std::int32_t controlId, std::int32_t added);

}  // namespace vq
