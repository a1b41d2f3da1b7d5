#include "ui/menu_button.h"

#include <cstring>
#include <memory>
#include <new>

#include "core/win32_handles.h"

namespace vq {
namespace {

// Owned by the button through its user data, from attaching to detaching.
struct MenuButtonRecord {
  UniqueMenu menu;
  char text[kMenuButtonTextCapacity] = {};
  std::int16_t choice = 0;
};

MenuButtonRecord* RecordOf(HWND window, int buttonId) {
  HWND button = GetDlgItem(window, buttonId);
  return button ? reinterpret_cast<MenuButtonRecord*>(GetWindowLongPtrA(button, GWLP_USERDATA))
                : nullptr;
}

}  // namespace

void GetMenuItemText(HMENU menu, int position, char* buffer, int capacity) {
  if (!menu || !buffer || capacity <= 0 || position < 1) return;
  char text[256];
  const int length = GetMenuStringA(menu, UINT(position - 1), text, sizeof text, MF_BYPOSITION);
  if (length <= 0) return;
  const int copied = length < capacity - 1 ? length : capacity - 1;
  std::memcpy(buffer, text, std::size_t(copied));
  buffer[copied] = '\0';
}

bool AttachMenuButton(HWND window, int buttonId) {
  HWND button = GetDlgItem(window, buttonId);
  if (!button || RecordOf(window, buttonId)) return false;
  std::unique_ptr<MenuButtonRecord> record(new (std::nothrow) MenuButtonRecord);
  if (!record) return false;
  record->menu.Reset(CreatePopupMenu());
  if (!record->menu) return false;
  SetWindowLongPtrA(button, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record.release()));
  return true;
}

void DetachMenuButton(HWND window, int buttonId) {
  const std::unique_ptr<MenuButtonRecord> record(RecordOf(window, buttonId));
  if (!record) return;
  SetWindowLongPtrA(GetDlgItem(window, buttonId), GWLP_USERDATA, 0);
}

HMENU GetButtonMenu(HWND window, int buttonId) {
  const MenuButtonRecord* record = RecordOf(window, buttonId);
  return record ? record->menu.Get() : nullptr;
}

void GetMenuButtonText(HWND window, int buttonId, char* buffer) {
  const MenuButtonRecord* record = RecordOf(window, buttonId);
  lstrcpynA(buffer, record ? record->text : "", kMenuButtonTextCapacity);
}

void SetMenuButtonText(HWND window, int buttonId, const char* text) {
  if (MenuButtonRecord* record = RecordOf(window, buttonId))
    lstrcpynA(record->text, text, kMenuButtonTextCapacity);
}

std::int16_t GetMenuButtonChoice(HWND window, int buttonId) {
  const MenuButtonRecord* record = RecordOf(window, buttonId);
  return record ? record->choice : 0;
}

void SetMenuButtonChoice(HWND window, int buttonId, std::int16_t choice) {
  if (MenuButtonRecord* record = RecordOf(window, buttonId)) record->choice = choice;
}

bool TrackMenuButton(HWND window, int buttonId) {
  MenuButtonRecord* record = RecordOf(window, buttonId);
  RECT place;
  if (!record || !GetWindowRect(GetDlgItem(window, buttonId), &place)) return false;
  const BOOL command = TrackPopupMenu(record->menu.Get(),
                                      TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY,
                                      place.right, place.top, 0, window, nullptr);
  if (command == 0) return false;
  record->choice = static_cast<std::int16_t>(command);
  return true;
}

}  // namespace vq
