/*
 * Passes an edit field's text to the number parser; a missing control or failed read gives length
 * 0 and so is parsed like an empty field.
 */
#include "ui/dialog_number_field.h"

#include "ui/number_field.h"

namespace vq {

double ReadNumberField(HWND dialog, int itemId, double fallback, bool* invalid, bool* empty) {
  char text[256] = {};
  const int length = GetDlgItemTextA(dialog, itemId, text, sizeof text);
  const NumberFieldResult r = ParseNumberField({text, static_cast<size_t>(length > 0 ? length : 0)},
                                               fallback, invalid != nullptr);
  if (invalid != nullptr) *invalid = r.invalid;
  if (empty != nullptr) *empty = r.empty;
  return r.value;
}

}  // namespace vq
