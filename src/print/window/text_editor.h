#pragma once
// An item's text edited in place: a rich-edit control over the text on the page, at the
// page's scale and breaking its lines at the text's width on paper, and the text-format
// bar above it (font, colour, alignment, bold, italic, underline, caption placement).
// Ending the edit writes the rich text back into the item, after an undo snapshot.
#include <windows.h>

#include <cstdint>

#include "core/system_library.h"
#include "core/win32_handles.h"
#include "print/layout_services.h"

namespace vq {

class TextEditor {
 public:
  explicit TextEditor(LayoutServices& layout);
  ~TextEditor();
  TextEditor(const TextEditor&) = delete;
  TextEditor& operator=(const TextEditor&) = delete;

  // Starts editing block 0 of `item` over `rect` (screen pixels, the text's place) shown at
  // `pixelsPerMm` screen pixels per millimetre; false when the control cannot be made.
  bool Begin(PlacedImageState& item, const RECT& rect, double pixelsPerMm, HWND owner);
  // Writes the text into its item and closes the editor; nothing when not editing.
  void End();
  [[nodiscard]] bool Editing() const { return static_cast<bool>(editor_); }
  [[nodiscard]] HWND Editor() const { return editor_.Get(); }

  // A command of the format bar, applied to the editor's selection.
  void OnBarCommand(int id);
  // The bar's buttons from the selection's format.
  void RefreshBar();
  // What the font and colour dialogs show, applied to the selection while they are open.
  void ApplyFontToSelection(const LOGFONTW& font);
  void ApplyColourToSelection(COLORREF colour);
  // The editor lost the focus to `to`: editing ends unless it went to the bar or a
  // dialog of the bar.
  void OnFocusLeft(HWND to);

 private:
  PlacedImageState* EditedItem();
  void ToggleEffect(DWORD mask, DWORD effect);
  void SetAlignment(WORD alignment);
  void ChooseFontForSelection();
  void ChooseColourForSelection();
  // The metadata elements' menu at the pointer: the token chosen replaces the selection.
  void InsertMetaElement();

  LayoutServices& layout_;
  SystemLibrary library_;
  UniqueWindow editor_;
  UniqueWindow bar_;
  std::uint32_t itemId_ = 0;
  bool choosing_ = false;  // a font or colour dialog of the bar is open
  COLORREF customColours_[16] = {};
};

}  // namespace vq
