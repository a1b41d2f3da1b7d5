#include "jobs/iptc/iptc_field_dialog.h"

#include <string>
#include <vector>

#include "core/module_instance.h"
#include "core/resource_ids.h"
#include "ui/alerts.h"
#include "ui/dialog_items.h"

namespace vq {

namespace {

// An edit's text as typed, up to this many bytes.
constexpr int kLongestTypedText = 2048;

std::string ItemText(HWND page, int id) {
  std::vector<char> text(kLongestTypedText + 1, '\0');
  const int length = GetDlgItemTextA(page, id, text.data(), static_cast<int>(text.size()));
  return {text.data(), static_cast<std::size_t>(length > 0 ? length : 0)};
}

void SetTextIfChanged(HWND page, int id, const std::string& text) {
  if (ItemText(page, id) != text) SetDlgItemTextA(page, id, text.c_str());
}

void LoadField(HWND page, const IptcField& field) {
  const IptcDatasetDef& def = field.Definition();
  switch (def.controlKind) {
    case IptcControlKind::Edit:
      // A stored date of another length leaves the control as it is.
      if (def.type == IptcValueType::Date && field.ValueCount() > 0 && field.EditText().empty()) {
        break;
      }
      SetTextIfChanged(page, def.controlId, field.EditText());
      break;
    case IptcControlKind::ListBox: {
      SendDlgItemMessageA(page, def.controlId, LB_RESETCONTENT, 0, 0);
      for (std::size_t n = 1; n <= field.ValueCount(); ++n) {
        const auto value = field.Value(n);
        const std::string text(value.begin(), value.end());
        SendDlgItemMessageA(page, def.controlId, LB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(text.c_str()));
      }
      break;
    }
    case IptcControlKind::ComboBox:
      ComboSetSelection(page, def.controlId, field.ComboPosition());
      break;
    case IptcControlKind::None:
      break;
  }
}

}  // namespace

void LoadSection(HWND page, IptcTextField& fields, IptcSection section) {
  for (const IptcField& field : fields.Fields()) {
    if (field.Definition().section == section) LoadField(page, field);
  }
}

bool ReadSection(HWND page, IptcTextField& fields, IptcSection section) {
  for (IptcField& field : fields.Fields()) {
    const IptcDatasetDef& def = field.Definition();
    if (def.section != section) continue;
    if (def.controlKind == IptcControlKind::ComboBox) {
      field.SetComboPosition(ComboGetSelection(page, def.controlId));
    } else if (def.controlKind == IptcControlKind::Edit) {
      if (const MessageId error = field.SetEditText(ItemText(page, def.controlId)); error != 0) {
        FocusAndSelectItem(page, def.controlId, 0, -1);
        ShowComposedAlert(ModuleInstance(), IDS_ERROR_CAPTION, error);
        return false;
      }
    }
  }
  return true;
}

FieldTextState GetFieldTextState(HWND page, std::int32_t controlId) {
  FieldTextState state;
  const HWND item = GetDlgItem(page, controlId);
  if (item == nullptr) return state;
  state.length = GetWindowTextLengthA(item);
  DWORD start = 0;
  DWORD end = 0;
  SendMessageA(item, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  state.selectionStart = static_cast<std::int32_t>(start);
  state.selectionEnd = static_cast<std::int32_t>(end);
  return state;
}

bool FitsInField(HWND page, IptcTextField& fields, IptcSection section, std::int32_t controlId,
                 std::int32_t added) {
  if (!fields.HasField(section, controlId)) return true;
  const FieldTextState state = GetFieldTextState(page, controlId);
  const std::int32_t selected = state.selectionEnd - state.selectionStart;
  return state.length - selected + added <= fields.FieldMaxLength(section, controlId);
}

}  // namespace vq
