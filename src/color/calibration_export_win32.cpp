/*
 * Builds an RGB input profile from a calibration: it first settles the working space matrix, then
 * asks for a file, and only then writes. Every check that needs no user input comes before the
 * dialog, and the caller's path is emptied at the start, so it holds text only after a successful
 * write.
 */
#include "color/calibration_export.h"

#include <cstring>
#include <memory>

#include "color/colour_matrix.h"
#include "color/profile_refs.h"
#include "color/resource_ids.h"
#include "core/module_instance.h"
#include "ui/file_dialogs.h"

namespace vq {

namespace {

std::string LoadText(UINT id, const char* fallback) {
  char buffer[256] = {};
  return LoadStringA(ModuleInstance(), id, buffer, sizeof buffer) > 0 ? std::string(buffer)
                                                                      : std::string(fallback);
}

// The folder is cut off first, so a dot in a folder name is not taken for the extension:
// "C:\a.b\scan.v2.icm" gives "scan.v2".
std::string StemOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

bool ExportCalibrationProfile(HWND owner, CalibrationExport request, std::string* writtenPath) {
  if (writtenPath) writtenPath->clear();
  if (request.profile.gridPoints < 2 || !IsColorSystemLoaded()) return false;
  std::unique_ptr<ColourMatrix3x3> workingSpace(
      request.internalProfile.empty()
          ? nullptr
          : MatrixFromProfileFile(request.internalProfile.c_str(), 1.0f, 1.0f, nullptr));
  if (!workingSpace) workingSpace.reset(MatrixFromAdobeRgb(1.0f, 1.0f, nullptr));
  if (!workingSpace) return false;
  // The profile only borrows this pointer; the matrix must stay alive until
  // WriteCalibrationProfile has returned.
  request.profile.workingSpace = workingSpace.get();

  std::string folder;
  (void)CallGetColorDirectory(folder);
  char file[MAX_PATH] = {};
  const std::string proposed = request.defaultFileName + ".icm";
  // A length of MAX_PATH is refused too, because the copy below also needs room for the
  // terminator.
  if (proposed.size() >= MAX_PATH) return false;
  std::memcpy(file, proposed.c_str(), proposed.size() + 1);
  // The dialog expects pairs of label and pattern, each ended by a NUL. The NULs are pushed singly
  // because appending a literal stops at its first one; the terminator from c_str() then closes
  // the list.
  std::string filters = LoadText(IDS_ALL_PROFILES_FILTER, "All Profiles (*.icc;*.icm)");
  filters.push_back('\0');
  filters += "*.icc;*.icm";
  filters.push_back('\0');
  filters += "*.icc";
  filters.push_back('\0');
  filters += "*.icc";
  filters.push_back('\0');
  filters += "*.icm";
  filters.push_back('\0');
  filters += "*.icm";
  filters.push_back('\0');
  const std::string title = LoadText(IDS_SAVE_CALIBRATION_TITLE, "Save Calibration as:");
  WORD nameOffset = 0;
  if (!RunSaveDialog(owner, title.c_str(), filters.c_str(),
                     folder.empty() ? nullptr : folder.c_str(), file, MAX_PATH, &nameOffset,
                     "icc")) {
    return false;
  }
  request.profile.description = StemOf(file);
  if (!WriteCalibrationProfile(request.profile, file)) return false;
  if (writtenPath) *writtenPath = file;
  return true;
}

}  // namespace vq
