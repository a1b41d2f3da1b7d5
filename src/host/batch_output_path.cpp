// The save dialog of save-to-file and the output location it leaves.
#include "formats/batch_output_path.h"

#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "core/app_folders.h"
#include "formats/output_format.h"
#include "formats/output_format_filters.h"
#include "formats/output_naming.h"
#include "host/output_location.h"
#include "host/plugin_state_block.h"
#include "ui/file_dialogs.h"
#include "ui/naming_dialog.h"

namespace vq {
namespace {

constexpr std::size_t kPathCapacity = 256;  // the output location record's size

struct SplitPath {
  std::string folder;  // with its trailing backslash, or empty
  std::string name;
};

SplitPath Split(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return {{}, path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

template <std::size_t N>
void CopyInto(std::array<char, N>& buffer, const std::string& text) {
  buffer.fill('\0');
  std::memcpy(buffer.data(), text.data(), std::min(text.size(), N - 1));
}

// The naming editor: the pattern and the numbering options of the options record.
bool AskWithNaming(HWND owner, const std::string& filters, const SplitPath& stored,
                   OptionsRecord& options, std::array<char, kPathCapacity>& file,
                   OutputFormat* format) {
  CopyInto(file, stored.name);
  FileNamingRecord record;
  record.name = file.data();
  record.capacity = static_cast<std::uint16_t>(file.size());
  record.filterIndex = OutputFilterIndex(*format);
  record.resetEveryBatch = options.SaveFile_Reset_FileExt_ID;
  record.startIndex = options.SaveFile_Save_FileExt_ID;
  record.zeroPadding = options.SaveFile_Do_Padding;
  record.useImageNumber = options.General_Append_ImageNo_Batch;
  record.ignoreFrameNames = options.SaveFile_Ignore_Frame_Names;
  if (!RunSaveDialogWithNaming(owner, filters.c_str(), stored.folder.c_str(), &record))
    return false;
  options.SaveFile_Reset_FileExt_ID = record.resetEveryBatch;
  options.SaveFile_Save_FileExt_ID = record.startIndex;
  options.SaveFile_Do_Padding = record.zeroPadding;
  options.General_Append_ImageNo_Batch = record.useImageNumber;
  options.SaveFile_Ignore_Frame_Names = record.ignoreFrameNames;
  *format = OutputFormatAtFilter(record.filterIndex);
  return true;
}

// The name the single file would get now: the current frame's own name, else the stored
// name with a naming pattern expanded. What the user types there is the file's name.
std::string ProposedFileName(const SplitPath& stored, OutputFormat format) {
  const PluginStateBlock& state = PluginState();
  const FrameSettings& frame = state.settings.currentSettings;
  const std::string frameName =
      frame.hasName != 0 ? std::string(frame.name, strnlen(frame.name, sizeof frame.name))
                         : std::string();
  if (frameName.empty() && stored.name.empty()) return {};
  std::string name = stored.name;
  BuildOutputFileName(format, name, kCompositePlate, frameName, 1, 1,
                      NamingOptionsOf(state.settings.options));
  return name;
}

// The printed pages go to one PDF file, whatever output format save-to-file uses.
constexpr char kPdfFilter[] = "PDF (*.pdf)\0*.pdf\0";

bool AskForFile(HWND owner, const std::string& filters, const SplitPath& stored,
                std::array<char, kPathCapacity>& file, OutputFormat* format) {
  CopyInto(file, ProposedFileName(stored, *format));
  std::array<char, kPathCapacity> folder{};
  CopyInto(folder, stored.folder);
  DWORD index = static_cast<DWORD>(OutputFilterIndex(*format));
  WORD nameOffset = 0;
  if (!RunSaveDialogToAlbum(owner, nullptr, filters.c_str(), &index, folder.data(), file.data(),
                            static_cast<DWORD>(file.size()), &nameOffset)) {
    return false;
  }
  if (*format != OutputFormat::Pdf) *format = OutputFormatAtFilter(static_cast<int>(index));
  return true;
}

}  // namespace

bool GetBatchOutputPath(HWND owner, std::string* path, BatchOutputKind kind) {
  PluginStateBlock& state = PluginState();
  OptionsRecord options = state.settings.options;
  SplitPath stored = Split(ReadOutputLocation(state.preferencesStore).value_or(std::string()));
  // Before any file was saved the dialogs start in the user's pictures.
  if (std::string pictures; stored.folder.empty() && GetPicturesFolder(pictures)) {
    stored.folder = pictures;
  }
  const bool pages = kind == BatchOutputKind::PrintToFile;
  const std::string filters =
      pages ? std::string(kPdfFilter, sizeof kPdfFilter) : OutputFilterText();
  OutputFormat format = pages ? OutputFormat::Pdf : OutputFormatOfCode(options.SaveFile_FileFormat);
  std::array<char, kPathCapacity> file{};
  const bool naming = kind == BatchOutputKind::Scan && options.SaveFile_Batch != 0;
  const bool chosen = naming ? AskWithNaming(owner, filters, stored, options, file, &format)
                             : AskForFile(owner, filters, stored, file, &format);
  if (!chosen) return false;
  // The extension follows the chosen file type; an unknown one stays part of the name.
  const SplitPath picked = Split(std::string(file.data(), strnlen(file.data(), file.size())));
  const std::string location =
      picked.folder + ReplaceOutputExtension(picked.name, std::string(OutputExtension(format)));
  if (!WriteOutputLocation(state.preferencesStore, location)) return false;
  if (!pages) options.SaveFile_FileFormat = static_cast<std::int32_t>(format);
  state.settings.options = options;
  if (path != nullptr) *path = location;
  return true;
}

}  // namespace vq
