/*
 * Builds a popup menu from the metadata element table, tracks it at a screen point and turns the
 * returned command back into a table entry. The table is walked three times: to fill the submenus,
 * to build the main menu and to look up the choice. The walks share no stored command; they agree
 * because each counts the entries of a kind from zero in table order.
 */
#include "print/window/meta_element_menu.h"

#include <array>
#include <string>

#include "core/module_instance.h"
#include "core/win32_handles.h"
#include "print/resource_ids.h"

namespace vq {

namespace {

// Each kind's entries take commands from its own thousand, in table order.
constexpr UINT kCommandsPerKind = 1000;

// Kind value 2 with index 3 gives command 2003.
UINT CommandOf(MetaElementKind kind, UINT index) {
  return static_cast<UINT>(kind) * kCommandsPerKind + index;
}

// The headers of the submenus and the kind each one holds.
MetaElementKind SubmenuKind(std::uint16_t textId) {
  switch (textId) {
    case IDS_PRINT_META_EXIF_CAMERA:
      return MetaElementKind::kExifMain;
    case IDS_PRINT_META_EXIF_IMAGE:
      return MetaElementKind::kExif;
    case IDS_PRINT_META_GPS:
      return MetaElementKind::kGps;
    case IDS_PRINT_META_IPTC:
      return MetaElementKind::kIptc;
    default:
      return MetaElementKind::kGeneral;
  }
}

std::string LabelOf(std::uint16_t textId) {
  char text[256] = {};
  LoadStringA(ModuleInstance(), textId, text, sizeof text);
  return std::string(MetaElementMenuLabel(text));
}

}  // namespace

const MetaElement* ChooseMetaElement(HWND owner, POINT screen) {
  const auto table = MetaElementTable();
  const UniqueMenu menu(CreatePopupMenu());
  if (!menu) return nullptr;
  // Submenus belong to the menu once appended; the ones never appended are freed here.
  std::array<UniqueMenu, 6> submenus;
  std::array<UINT, 6> counts{};
  for (const MetaElement& element : table) {
    const auto kind = static_cast<std::size_t>(element.kind);
    // A kind outside the six counters gets no entry, and the last walk leaves it out in the same
    // way.
    if (kind >= submenus.size()) continue;
    const UINT command = CommandOf(element.kind, counts[kind]++);
    if (element.kind != MetaElementKind::kGeneral) {
      // Created at the first entry of its kind, so a kind without entries keeps a null submenu.
      if (!submenus[kind]) submenus[kind].Reset(CreatePopupMenu());
      AppendMenuA(submenus[kind].Get(), MF_STRING, command, LabelOf(element.textId).c_str());
    }
  }
  counts = {};
  for (const MetaElement& element : table) {
    if (element.kind != MetaElementKind::kGeneral) continue;
    // Counted before the entry is sorted out: separators and submenu headers use up a number too,
    // as they do in the last walk.
    const UINT command = CommandOf(element.kind, counts[1]++);
    const MetaElementKind sub = SubmenuKind(element.textId);
    const auto at = static_cast<std::size_t>(sub);
    if (element.textId == 0) {
      AppendMenuA(menu.Get(), MF_SEPARATOR, 0, nullptr);
    } else if (sub != MetaElementKind::kGeneral && submenus[at]) {
      AppendMenuA(menu.Get(), MF_POPUP, reinterpret_cast<UINT_PTR>(submenus[at].Get()),
                  LabelOf(element.textId).c_str());
      (void)submenus[at].Release();
    } else if (!element.token.empty()) {
      AppendMenuA(menu.Get(), MF_STRING, command, LabelOf(element.textId).c_str());
    }
  }
  const auto chosen =
      static_cast<UINT>(TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN,
                                       screen.x, screen.y, 0, owner, nullptr));
  // Zero means that nothing was chosen.
  if (chosen == 0) return nullptr;
  counts = {};
  for (const MetaElement& element : table) {
    const auto kind = static_cast<std::size_t>(element.kind);
    // The counter must advance on each entry passed over, or later commands would not match.
    if (kind < counts.size() && CommandOf(element.kind, counts[kind]++) == chosen)
      return element.token.empty() ? nullptr : &element;
  }
  return nullptr;
}

}  // namespace vq
