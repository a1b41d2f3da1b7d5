/*
 * Fills the machine's part of the options environment from Windows calls and the folder helpers,
 * and hands the caller FolderIsThere, the same folder test that this code uses when it looks for
 * albums.
 */
#include "prefs/options_environment.h"

#include <windows.h>

#include "core/app_folders.h"
#include "core/file_system.h"

namespace vq {
namespace {

constexpr DWORD kScratchCapacity = 256;

bool FolderIsThere(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string TemporaryFolder() {
  char buffer[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathA(sizeof buffer, buffer);
  // GetTempPathA returns 0 on failure and the needed size when the buffer is too small, so both
  // give an empty result; a path of 256 characters or more is refused as well.
  if (length == 0 || length >= kScratchCapacity) return {};
  return buffer;
}

// The plug-in's own folder when the product folder beside it has albums, else the user's
// pictures folder.
std::string DefaultAlbumFolder() {
  std::string product;
  if (GetProductDataFolder(product, FolderBase::Module) && FolderIsThere(product + "Albums\\")) {
    std::string module;
    if (GetModuleFolder(module)) return module;
  }
  std::string pictures;
  (void)GetPicturesFolder(pictures);
  if (!pictures.empty() && pictures.back() != '\\') pictures += '\\';
  return pictures;
}

}  // namespace

void FillMachineEnvironment(OptionsEnvironment& env) {
  (void)GetPrefsFolder(env.prefsFolder, FolderBase::ApplicationData);
  env.temporaryFolder = TemporaryFolder();
  env.defaultAlbumFolder = DefaultAlbumFolder();
  env.folderExists = FolderIsThere;
}

}  // namespace vq
