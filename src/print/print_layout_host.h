#pragma once
// What the print layout needs of the shell: the preferences store that keeps its layout
// and settings, the program's version text (a layout of another version is not restored)
// and the help. Installed by the shell at start; unset members count as absent.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "core/resource_file.h"
#include "print/documents/meta_elements.h"

namespace vq {

struct PrintLayoutHost {
  std::function<ResourceFile()> preferencesStore;
  std::function<std::string()> versionText;
  // The help menu of the print layout at the cursor, owned by `owner`.
  std::function<void(HWND owner)> helpMenu;
  // The welcome screen shown again.
  std::function<void()> showWelcome;
  // The EXIF and IPTC values of the pictures' caption elements, each file read once.
  CaptionMetadataLoader captionMetadata;
  // The path of the options' internal working profile; empty when none is chosen.
  std::function<std::string()> internalProfile;
  // The open dialog for one image file; nothing when cancelled.
  std::function<std::optional<std::string>(HWND owner)> askImageFile;
  // Printing to a PDF file: the save dialog for the file (false when cancelled), and the
  // companion library's page saver with whether the library offers it.
  std::function<bool(HWND owner, std::string* path)> askPdfPath;
  std::function<bool()> pageSaverBound;
  std::function<bool(const void* pages, const char* path)> savePages;
};

void SetPrintLayoutHost(PrintLayoutHost host);
[[nodiscard]] const PrintLayoutHost& PrintLayoutHostOf();

}  // namespace vq
