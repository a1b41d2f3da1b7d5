#include "core/app_folders.h"

#include <windows.h>
#include <shlobj.h>

#include <mutex>

#include "core/file_copy.h"
#include "core/file_system.h"
#include "core/folder_decoration.h"
#include "core/paths.h"
#include "core/system_library.h"

namespace vq {
namespace {

constexpr char kMakerFolderName[] = "Morvellan Imaging\\";
constexpr char kFallbackProductName[] = "Vornaquill";
constexpr std::size_t kMaxFolderLength = 255;
constexpr unsigned long kShellVersion5 = 5ul << 16;

// String-table and icon ids of the folder names and decorations.
constexpr unsigned kProductNameString = 300;
constexpr unsigned kPrefsTipString = 525;
constexpr unsigned kPreviewsTipString = 526;
constexpr unsigned kPrefsIcon = 4;
constexpr unsigned kPreviewsIcon = 5;

using GetFolderPathFn = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPSTR);
using GetSpecialFolderPathFn = BOOL(WINAPI*)(HWND, LPSTR, int, BOOL);

// A shell32 function bound by name; null when the library or the entry is missing.
template <typename Fn>
Fn ShellFunction(const char* name) {
  HMODULE shell = GetModuleHandleA("shell32.dll");
  if (shell == nullptr) {
    static const SystemLibrary loaded("shell32.dll");  // stays loaded for the process
    shell = loaded.Module();
  }
  if (shell == nullptr) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(shell, name)));
}

bool IsNt5OrLater() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExA(&version)) return false;
  return version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion >= 5;
}

// Creates one folder; true when it exists afterwards. `created` tells whether it was new.
bool EnsureFolder(const std::string& folder, bool* created = nullptr) {
  if (created != nullptr) *created = false;
  if (CreateDirectoryA(folder.c_str(), nullptr)) {
    if (created != nullptr) *created = true;
    return true;
  }
  return GetLastError() == ERROR_ALREADY_EXISTS && IsFolder(folder);
}

// The platform's application-data folder, or its stand-in under the test root.
bool ApplicationDataFolder(DataScope scope, std::string& folder) {
  char root[MAX_PATH] = {};
  const DWORD rootLength = GetEnvironmentVariableA(kSettingsRootVariable, root, sizeof root);
  if (rootLength > 0 && rootLength < sizeof root) {
    folder = root;
    AddTrailingBackslash(folder);
    folder += scope == DataScope::Common ? "Common\\" : "User\\";
    return CreateFolderPath(folder);
  }
  if (!IsNt5OrLater()) return false;
  const auto getFolderPath = ShellFunction<GetFolderPathFn>("SHGetFolderPathA");
  if (getFolderPath == nullptr) return false;
  char buffer[MAX_PATH] = {};
  const int csidl =
      (scope == DataScope::Common ? CSIDL_COMMON_APPDATA : CSIDL_APPDATA) | CSIDL_FLAG_CREATE;
  if (FAILED(getFolderPath(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) return false;
  folder = buffer;
  AddTrailingBackslash(folder);
  return true;
}

// base + name + "\"; decorated with the icon and tip when it is created now.
struct Decoration {
  unsigned iconId;
  const char* iconName;
  unsigned tipStringId;
};
bool SubFolder(std::string& folder, bool baseFound, const char* name,
               const Decoration* decoration = nullptr) {
  folder += name;
  if (!baseFound) return false;
  bool created = false;
  if (!EnsureFolder(folder, &created)) return false;
  if (created && decoration != nullptr) {
    (void)DecorateFolder(folder, decoration->iconId, decoration->iconName, decoration->tipStringId);
  }
  return true;
}

std::mutex albumBaseMutex;
std::string albumBaseFolder;

}  // namespace

std::string ProductName() {
  std::string name = ModuleString(kProductNameString);
  return name.empty() ? std::string(kFallbackProductName) : name;
}

bool GetMakerDataFolder(std::string& folder, DataScope scope) {
  std::string appData;
  if (ApplicationDataFolder(scope, appData)) {
    const std::string maker = appData + kMakerFolderName;
    if (maker.size() <= kMaxFolderLength && EnsureFolder(maker)) {
      folder = maker;
      return true;
    }
  }
  // Old platforms and any failure keep the files beside the module.
  folder.clear();
  (void)GetModuleFolder(folder);
  return true;
}

bool GetProductDataFolder(std::string& folder, FolderBase base, DataScope scope) {
  bool found = true;
  if (base == FolderBase::ApplicationData) {
    found = GetMakerDataFolder(folder, scope);
  } else {
    folder.clear();
    found = GetModuleFolder(folder);
  }
  return SubFolder(folder, found, (ProductName() + "\\").c_str());
}

bool GetPrefsFolder(std::string& folder, FolderBase base) {
  static constexpr Decoration kPrefs{kPrefsIcon, "PrefsFolder", kPrefsTipString};
  const bool found = GetProductDataFolder(folder, base);
  return SubFolder(folder, found, "Prefs\\", &kPrefs);
}

bool GetPreviewsFolder(std::string& folder, FolderBase base) {
  static constexpr Decoration kPreviews{kPreviewsIcon, "PreviewFolder", kPreviewsTipString};
  const bool found = GetProductDataFolder(folder, base);
  return SubFolder(folder, found, "Previews\\", &kPreviews);
}

bool GetIptcFolder(std::string& folder, FolderBase base) {
  const bool found = GetProductDataFolder(folder, base);
  return SubFolder(folder, found, "Iptc\\");
}

bool FramePreviewCacheExists(const std::string& previewCacheFileName) {
  std::string folder;
  return !previewCacheFileName.empty() && GetPreviewsFolder(folder, FolderBase::ApplicationData) &&
         PathExists(folder + previewCacheFileName);
}

bool GetLightTableFolder(std::string& folder) {
  const bool found = GetProductDataFolder(folder);
  return SubFolder(folder, found, "LightTable\\");
}

bool GetTemplatesFolder(std::string& folder) {
  const bool found = GetProductDataFolder(folder);
  return SubFolder(folder, found, "Templates\\");
}

bool GetProfilesFolder(std::string& folder) {
  const bool found = GetProductDataFolder(folder, FolderBase::Module);
  return SubFolder(folder, found, "Profiles\\");
}

bool GetFilmProfileFolder(std::string& folder) {
  const bool found = GetProductDataFolder(folder);
  return SubFolder(folder, found, "Vexafil\\");
}

void SetAlbumBaseFolder(const std::string& baseFolder) {
  const std::lock_guard lock(albumBaseMutex);
  albumBaseFolder = baseFolder;
}

bool GetLightTableRootFolder(std::string& folder) {
  {
    const std::lock_guard lock(albumBaseMutex);
    folder = albumBaseFolder;
  }
  if (folder.empty()) return false;  // the options have not named it yet
  AddTrailingBackslash(folder);
  folder += ProductName() + "\\";
  return CreateFolderPath(folder);
}

bool MakeAlbumsFolder(std::string& folder) {
  const bool found = GetLightTableRootFolder(folder);
  return SubFolder(folder, found, "Albums\\");
}

bool GetCacheFolder(std::string& folder) {
  const bool found = GetLightTableRootFolder(folder);
  return SubFolder(folder, found, "Cache\\");
}

bool GetProofFolder(std::string& folder) {
  folder.clear();
  const bool found = ReadProgramFilesFolder(folder);
  AddTrailingBackslash(folder);
  return SubFolder(folder, found, "Glossmarke\\");
}

bool GetPicturesFolder(std::string& folder) {
  const auto specialFolder = ShellFunction<GetSpecialFolderPathFn>("SHGetSpecialFolderPathA");
  if (specialFolder != nullptr) {
    char buffer[MAX_PATH] = {};
    const int csidl =
        GetDllVersion("shell32.dll") >= kShellVersion5 ? CSIDL_MYPICTURES : CSIDL_PERSONAL;
    if (specialFolder(nullptr, buffer, csidl, TRUE) && buffer[0] != '\0') {
      folder = buffer;
      AddTrailingBackslash(folder);
      return true;
    }
  }
  folder.clear();
  return GetModuleFolder(folder);
}

bool GetDesktopDirectory(bool defaultResult, std::string& folder) {
  const auto specialFolder = ShellFunction<GetSpecialFolderPathFn>("SHGetSpecialFolderPathA");
  if (specialFolder == nullptr) return defaultResult;
  char buffer[MAX_PATH] = {};
  if (!specialFolder(nullptr, buffer, CSIDL_DESKTOPDIRECTORY, FALSE)) return false;
  folder = buffer;
  AddTrailingBackslash(folder);
  return true;
}

}  // namespace vq
