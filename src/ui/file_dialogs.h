#pragma once
// The open, save and folder dialogs: the platform's common dialogs with the module's child
// templates. One file dialog runs at a time. What these dialogs need from the light table,
// the file formats, the settings stores and the main window comes through FileDialogServices,
// which those subsystems install; a service that is not installed leaves its feature off.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vq {

struct FileDialogServices {
  // Light table: its album names (false when it has none), the current album, albums.
  std::function<bool(std::vector<std::string>*)> fetchAlbumNames;
  std::function<std::string()> currentAlbumName;
  std::function<bool(const char* path, std::string* album)> isFileInSelectedAlbum;
  std::function<std::string()> createNewAlbum;  // empty when none could be made
  std::function<bool()> albmFlag;
  std::function<std::string()> sourceFilePath;
  std::function<bool(std::string*)> albumsFolder;  // ends in a backslash
  std::function<bool(const char* path, const RECT& box, HBITMAP* bitmap, RECT* extent)>
      renderThumbnail;
  // Application folders.
  std::function<bool(std::string*)> prefsFolder;  // ends in a backslash
  // Asks for a name with the prompt string given (true and the name on OK).
  std::function<bool(char* name, HWND owner, int promptId)> promptForName;
  // File formats: the option dialogs of the output types.
  std::function<int(HWND)> openJpegOptions;
  std::function<int(HWND)> openDcsOptions;
  // The preferences store: the 321-byte album settings record ('SAtS' 128).
  std::function<bool(std::uint8_t* record, std::size_t size)> readAlbumSettings;
  std::function<bool(const std::uint8_t* record, std::size_t size)> writeAlbumSettings;
  // The source device hides "Ignore existing frame names" (kind 1 with its 'OPTI' flag).
  std::function<bool()> hidesFrameNameOption;
};
void SetFileDialogServices(FileDialogServices services);
[[nodiscard]] const FileDialogServices& GetFileDialogServices();

// The batch counter options that the save dialogs show and change; the options record
// keeps them (SaveFile_Batch, SaveFile_Reset_FileExt_ID, SaveFile_Save_FileExt_ID).
struct BatchCounterOptions {
  bool batch = false;
  bool resetEveryBatch = false;
  std::int16_t saveIndex = 0;  // the running number minus 1
};
void SetBatchCounterOptions(BatchCounterOptions* options);  // null: no counter options

// The stored album choice: 'SAtS' 128, "SaveToAlbumSettings", 321 bytes.
struct SaveToAlbumSettings {
  std::uint8_t saveToAlbum = 0;
  char albumName[64] = {};
  char folder[256] = {};
  std::vector<std::string> albums;  // the light table's album list, never stored
};
inline constexpr std::size_t kSaveToAlbumRecordSize = 321;
void EncodeSaveToAlbumSettings(const SaveToAlbumSettings& settings,
                               std::uint8_t (&record)[kSaveToAlbumRecordSize]);
// False (and nothing changed) for a record of another size.
bool DecodeSaveToAlbumSettings(const std::uint8_t* record, std::size_t size,
                               SaveToAlbumSettings* settings);
void LoadSaveToAlbumSettings(SaveToAlbumSettings* settings, const char* initialFolder);

// Runners. The file buffer receives the chosen path; nameOffset the offset of its file name.
bool RunOpenDialog(HWND owner, const char* title, const char* filters, const char* initialFolder,
                   char* file, DWORD fileSize, WORD* nameOffset, bool clear);
bool RunOpenDialogWithPreview(HWND owner, const char* title, const char* filters,
                              const char* initialFolder, char* file, DWORD fileSize,
                              WORD* nameOffset);
bool RunSaveDialog(HWND owner, const char* title, const char* filters, const char* initialFolder,
                   char* file, DWORD fileSize, WORD* nameOffset, const char* defaultExtension);
bool RunSaveDialogToAlbum(HWND owner, const char* title, const char* filters, DWORD* filterIndex,
                          char* initialFolder, char* file, DWORD fileSize, WORD* nameOffset);
// The chosen folder, with a trailing backslash. A panel template id (0 for none) adds a panel
// below the chooser, run by panelProc.
bool BrowseForFolder(HWND owner, const char* title, const char* initialPath, char* path,
                     std::size_t pathCapacity, int panelTemplate, DLGPROC panelProc);

// File-type helpers.
// The pattern of entry `index` (1-based) without its first character (".tif") and its description.
bool GetFilterEntry(const char* filters, int index, std::string* pattern, std::string* description);
// Enables the options button for entry `index` and keeps its description in
// `typeDescription`, which OpenTypeOptions reads when the button is pressed.
void UpdateTypeOptions(HWND dialog, const char* filters, int index, std::string& typeDescription);
void OpenTypeOptions(HWND dialog, const std::string& typeDescription);
// The file name with its extension replaced; an extension that is no output type stays part
// of the base name ("photo.nef" with ".tif" gives "photo.nef.tif").
[[nodiscard]] std::string ReplaceOutputExtension(const std::string& fileName,
                                                 const std::string& extension);
[[nodiscard]] bool IsOutputExtension(const std::string& extension);
// "1024K" below a megabyte, else megabytes with one decimal and "M".
[[nodiscard]] std::string FormatFileSize(std::uint64_t bytes);

// The start-field correction shown two seconds after an entry that was limited or no number.
inline constexpr int kNoPendingField = -32000;
struct PendingFieldCorrection {
  DWORD deadline = 0;
  int itemId = kNoPendingField;
};
void ArmFieldCorrection(PendingFieldCorrection& pending, bool arm, int itemId);
// Applies a due correction: the field shows `value` again, selected, with a beep.
void ApplyDueFieldCorrection(PendingFieldCorrection& pending, HWND dialog, int value);
// Fills an album combo; the 1-based selected position (0 when none).
int FillAlbumCombo(HWND dialog, int comboId, bool reread, SaveToAlbumSettings* settings);

// Draws an item of an owner-drawn album list (italics for the source image's album).
void DrawAlbumListItem(const DRAWITEMSTRUCT& item);

}  // namespace vq
