// The page window's layout-file menu: the whole layout saved as a layout document, loaded
// back, or exported with copies of its pictures into the document's folder.
#include <windows.h>

#include <algorithm>
#include <string>

#include "core/app_folders.h"
#include "core/file_copy.h"
#include "core/file_system.h"
#include "core/module_instance.h"
#include "core/win32_handles.h"
#include "formats/resource_ids.h"
#include "print/documents/layout_document.h"
#include "print/documents/picture_export.h"
#include "print/layout_undo_store.h"
#include "print/print_layout_dialog.h"
#include "print/print_layout_host.h"
#include "print/resource_ids.h"
#include "print/window/page_view.h"
#include "ui/file_dialog_ids.h"
#include "ui/file_dialogs.h"
#include "ui/message_dialogs.h"
#include "ui/module_resources.h"

namespace vq {
namespace {

// These are the menu's command ids. 0 must stay unused, as TrackPopupMenu returns it when nothing
// is chosen, and 4 is given to the separator.
enum LayoutFileChoice : UINT { kSave = 1, kSaveAs = 2, kExport = 3, kLoad = 5 };

// Tries the maker's data folder, then the module's folder, and settles for the drive root when
// neither can be had.
std::string InitialFolder() {
  std::string folder;
  if (GetMakerDataFolder(folder) || GetModuleFolder(folder)) return folder;
  return "C:\\";
}

// The resource separates its parts with '|', while the Windows file dialogs expect NUL between
// them and a double NUL at the end. The string carries these NULs inside its length, so it must
// not be rebuilt from a plain C string.
std::string Filters() {
  std::string filters = LoadModuleString(IDS_PRINT_LAYOUT_FILTER);
  std::replace(filters.begin(), filters.end(), '|', '\0');
  filters.append(2, '\0');
  return filters;
}

// Attributes are found for folders as well, so a folder of that name also counts as existing.
bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A name typed without an extension takes ".xml"; one with another extension stays.
std::string WithXmlExtension(std::string path) {
  // Searching for either character finds whichever comes last, so a dot in a folder name is not
  // taken for an extension: "C:\v1.2\plan" becomes "C:\v1.2\plan.xml", while "plan.txt" stays.
  const std::size_t dot = path.find_last_of(".\\");
  if (dot == std::string::npos || path[dot] != '.') path += ".xml";
  return path;
}

}  // namespace

// Gives the chosen path, or nothing when the dialog is cancelled or replacing an existing file is
// declined. Only saving completes the name; a file to load is returned just as chosen.
std::optional<std::string> PrintLayoutDialog::AskLayoutFile(bool save) const {
  const std::string title =
      LoadModuleString(save ? IDS_PRINT_LAYOUT_SAVE_TITLE : IDS_PRINT_LAYOUT_LOAD_TITLE);
  const std::string filters = Filters();
  const std::string folder = InitialFolder();
  char file[MAX_PATH] = {};
  // std::string::copy writes no terminator; the zeroed buffer and the byte held back provide it.
  LoadModuleString(IDS_PRINT_LAYOUT_PROPOSED_NAME).copy(file, sizeof file - 1);
  const bool chosen = save ? RunSaveDialog(page_, title.c_str(), filters.c_str(), folder.c_str(),
                                           file, sizeof file, nullptr, "xml")
                           : RunOpenDialog(page_, title.c_str(), filters.c_str(), folder.c_str(),
                                           file, sizeof file, nullptr, false);
  if (!chosen) return std::nullopt;
  std::string path = file;
  if (!save) return path;
  const std::string typed = path;
  path = WithXmlExtension(path);
  // The dialog asked about the name as typed; a name it completed is asked about here.
  if (path != typed && Exists(path)) {
    char question[MAX_PATH + 256] = {};
    wsprintfA(question, LoadModuleString(IDS_SAVE_REPLACE_ONE).c_str(), path.c_str());
    // Every answer other than Right gives up the whole save, without going back to the file
    // dialog.
    if (RunMessageDialog(page_, MessageIcon::Caution, question, "", MessageButtons::YesNo) !=
        MessageAnswer::Right) {
      return std::nullopt;
    }
  }
  return path;
}

void PrintLayoutDialog::ShowLayoutFileFailure(int textId, const Status& status) const {
  const std::string text = LoadModuleString(textId);
  // A status without a message id leaves the second text of the alert empty.
  const std::string detail = status.Message() != 0 ? LoadModuleString(status.Message()) : "";
  (void)RunMessageDialog(page_, MessageIcon::Stop, text.c_str(), detail.c_str(),
                         MessageButtons::Ok);
}

// The file becomes the current one only after a successful save, so a failure leaves the menu's
// save command pointing at the earlier file.
void PrintLayoutDialog::SaveLayoutFile(const std::string& path) {
  if (const Status saved = SaveLayoutDocumentFile(path, pages_); !saved.IsOk()) {
    ShowLayoutFileFailure(IDS_PRINT_LAYOUT_SAVE_FAILED, saved);
    return;
  }
  if (panelContents_ != nullptr) panelContents_->SetCurrentLayoutFile(path);
}

// Copies the pictures first, then writes the document with the plan's sources and copies. The
// current layout file is left as it was, so a later save does not go to the exported document.
void PrintLayoutDialog::ExportLayoutFile(const std::string& path) {
  // Keeps the closing backslash: "D:\Out\a.xml" gives "D:\Out\".
  const std::string folder = path.substr(0, path.find_last_of('\\') + 1);
  const PictureExportPlan plan = PlanPictureExport(pages_, folder);
  // The result is only held here: the document is written even when copying failed, and the copy
  // failure is shown after a successful save.
  const Status copied = RunPictureExport(plan, [](const std::string& from, const std::string& to) {
    return CopyFileWithProgress(from, to, nullptr, nullptr);
  });
  if (const Status saved = SaveLayoutDocumentFile(path, pages_, plan.sources, plan.copies, true);
      !saved.IsOk()) {
    ShowLayoutFileFailure(IDS_PRINT_LAYOUT_SAVE_FAILED, saved);
    return;
  }
  if (!copied.IsOk()) ShowLayoutFileFailure(IDS_PRINT_LAYOUT_COPY_FAILED, copied);
}

void PrintLayoutDialog::LoadLayoutFile(const std::string& path) {
  // Loaded into a separate value, so a failed load leaves the pages, the undo store and the
  // current file untouched.
  Result<LayoutPages> loaded = LoadLayoutDocumentFile(path, pages_.grid);
  if (!loaded.IsOk()) {
    ShowLayoutFileFailure(IDS_PRINT_LAYOUT_LOAD_FAILED, loaded.GetStatus());
    return;
  }
  pages_ = std::move(loaded).Value();
  // Nothing is undone across a load.
  if (const ResourceFile store = Store(); !store.IsNull()) ClearLayoutUndo(store);
  // The panel and the views are refreshed only now, when pages_ already holds the new layout.
  if (panelContents_ != nullptr) {
    panelContents_->SetCurrentLayoutFile(path);
    panelContents_->Refresh();
  }
  RefreshPageControls();
  RefreshPageView();
}

// Shows the layout-file menu and carries out the chosen command.
void PrintLayoutDialog::ExportPictures() {
  const UniqueMenu menu(CreatePopupMenu());
  if (!menu) return;
  const auto add = [&](UINT id, int textId) {
    AppendMenuA(menu.Get(), MF_STRING, id, LoadModuleString(textId).c_str());
  };
  add(kSave, IDS_FILE_SAVE);
  add(kSaveAs, IDS_PRINT_LAYOUT_SAVE_AS);
  add(kExport, IDS_PRINT_LAYOUT_EXPORT);
  AppendMenuA(menu.Get(), MF_SEPARATOR, 4, nullptr);
  add(kLoad, IDS_PRINT_LAYOUT_LOAD);
  RECT button{};
  GetWindowRect(GetDlgItem(page_, IDC_PRINT_PAGE_LAYOUT_FILE), &button);
  // TPM_RETURNCMD makes the call return the chosen id instead of posting a command, so the choice
  // is handled right here. The menu opens from the button's lower right corner.
  const UINT choice = static_cast<UINT>(TrackPopupMenu(
      menu.Get(), TPM_RETURNCMD | TPM_NONOTIFY, button.right, button.bottom, 0, page_, nullptr));
  // Without panel contents there is no remembered file, and saving then asks for a name.
  const std::string current =
      panelContents_ != nullptr ? panelContents_->CurrentLayoutFile() : std::string();
  switch (choice) {
    case kSave:
      if (!current.empty()) {
        SaveLayoutFile(current);
        return;
      }
      // With no current file yet, a plain save behaves like "save as".
      [[fallthrough]];
    case kSaveAs:
      if (const auto path = AskLayoutFile(true)) SaveLayoutFile(*path);
      return;
    // Export asks for a target each time, even when a current file is known.
    case kExport:
      if (const auto path = AskLayoutFile(true)) ExportLayoutFile(*path);
      return;
    case kLoad:
      if (const auto path = AskLayoutFile(false)) LoadLayoutFile(*path);
      return;
    // Also reached with 0, when the menu is closed without a choice.
    default:
      return;
  }
}

}  // namespace vq
