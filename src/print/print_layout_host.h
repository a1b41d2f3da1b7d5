#pragma once
// What the print layout needs of the shell: the preferences store that keeps its layout
// and settings, the program's version text (a layout of another version is not restored)
// and the help. Installed by the shell at start; unset members count as absent.
#include <windows.h>
#include <objidl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/resource_file.h"
#include "print/documents/meta_elements.h"
#include "print/printing/print_picture_source.h"

namespace vq {

struct PrintLayoutHost {
  std::function<ResourceFile()> preferencesStore;
  std::function<std::string()> versionText;
  // The help menu of the print layout at the cursor, owned by `owner`.
  std::function<void(HWND owner)> helpMenu;
  // The print layout's guide opened.
  std::function<void()> helpDocument;
  // The about box, modal, owned by `owner`.
  std::function<void(HWND owner)> aboutBox;
  // The welcome screen shown again.
  std::function<void()> showWelcome;
  // The page window's drop target, registered, with one reference; null when it cannot be
  // made.
  std::function<IDropTarget*(HWND window)> createDropTarget;
  // Runs an OLE drag of a "QZ_MultiImage" record with the effects allowed and the drag
  // image (taken; may be null, its hot spot given); whether it was dropped.
  std::function<bool(std::span<const std::uint8_t> record, DWORD allowed, HBITMAP image,
                     POINT hotSpot)>
      dragRecord;
  // The paths of files dropped from the shell, in order; empty when the data has none.
  std::function<std::vector<std::string>(IDataObject* data)> droppedFilePaths;
  // The EXIF and IPTC values of the pictures' caption elements, each file read once.
  CaptionMetadataLoader captionMetadata;
  // The pictures of one printing run, read through the processing chain.
  std::function<std::unique_ptr<PrintPictureSource>()> printPictures;
  // The path of the options' internal working profile; empty when none is chosen.
  std::function<std::string()> internalProfile;
  // The open dialog for one image file; nothing when cancelled.
  std::function<std::optional<std::string>(HWND owner)> askImageFile;
  // Printing to a PDF file: the save dialog for the file (false when cancelled), and the
  // companion library's page saver with whether the library offers it.
  std::function<bool(HWND owner, std::string* path)> askPdfPath;
  std::function<bool()> pageSaverBound;
  std::function<bool(const void* pages, const char* path)> savePages;
  // The input profile of the colour settings, which stands for a picture without its own.
  std::function<std::string()> inputProfilePath;
  // The application option "don't ask again" of the proof print's confirmation, which the
  // confirmation sets; null when there are no options.
  std::function<std::uint8_t*()> proofConfirmOption;
};

void SetPrintLayoutHost(PrintLayoutHost host);
[[nodiscard]] const PrintLayoutHost& PrintLayoutHostOf();

}  // namespace vq
