/*
 * Answers questions about paths and makes small changes to the file system through the Windows
 * ANSI calls, with results given as a bool and an output string. Paths under Program Files start
 * from a registry value that is checked against the disk before a product folder is appended. Path
 * splitting, name numbering and identity formatting come from the path helpers; the functions here
 * feed them with what the system reports.
 */
#include "core/file_system.h"

#include <windows.h>
#include <shellapi.h>

#include "core/module_instance.h"
#include "core/paths.h"
#include "core/registry_key.h"
#include "core/win32_handles.h"

namespace vq {
namespace {

constexpr char kCurrentVersionKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
constexpr char kProgramFilesValue[] = "ProgramFilesDir";
constexpr char kShellFoldersKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr char kDesktopValue[] = "Desktop";
constexpr char kProductFolderName[] = "Vornaquill Application\\";
constexpr char kProbekitTail[] = "Vornaquill Application\\Tools\\Probekit.exe";

// The Program Files folder when it exists. A folder counts as existing when creating it
// fails because it is there; one created by the test is removed again.
bool FindProgramFilesFolder(std::string& folder) {
  std::string value;
  if (!ReadProgramFilesFolder(value)) return false;
  if (CreateDirectoryA(value.c_str(), nullptr)) {
    RemoveDirectoryA(value.c_str());
    return false;
  }
  // Any other error, such as denied access or a missing parent, counts as no folder, and `folder`
  // keeps its value.
  if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
  folder = value;
  return true;
}

bool IsUncPath(std::string_view path) {
  return path.size() >= 2 && (path[0] == '\\' || path[0] == '/') &&
         (path[1] == '\\' || path[1] == '/');
}

}  // namespace

bool ReadProgramFilesFolder(std::string& folder) {
  const RegistryKey key(HKEY_LOCAL_MACHINE, kCurrentVersionKey);
  std::string value;
  if (!key.IsOpen() || !key.ReadText(kProgramFilesValue, value) || value.empty()) return false;
  folder = value;
  return true;
}

bool PathExists(const std::string& path) {
  // FindFirstFileA does not accept a trailing backslash, so "C:\data\" is searched as
  // "C:\data\*.*".
  const std::string pattern = EndsInBackslash(path) ? path + "*.*" : path;
  WIN32_FIND_DATAA data;
  const UniqueFind find(FindFirstFileA(pattern.c_str(), &data));
  return static_cast<bool>(find);
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit among them, so it must be ruled
  // out before the bit is tested.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Differs from IsFolder at the edges: a drive root such as "C:\" has attributes but no search
// entry, and a wildcard is accepted here and judged by its first match.
bool IsFolderEntry(const std::string& path) {
  WIN32_FIND_DATAA data;
  const UniqueFind find(FindFirstFileA(path.c_str(), &data));
  if (!find) return false;
  return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsNotCdRomDrive(const std::string& path) {
  const std::string root = SplitPath(path).drive + "\\";
  // GetDriveTypeA expects a root with its trailing backslash. An unknown or missing drive also
  // gives true, so the result does not show that the drive exists.
  return GetDriveTypeA(root.c_str()) != DRIVE_CDROM;
}

bool CreateFolderPath(const std::string& path) {
  if (path.empty()) return true;
  for (const std::string& folder : FolderPrefixesToCreate(path)) {
    // Prefixes that are there already are passed over. The first other error stops the walk, and
    // folders made before it remain.
    if (!CreateDirectoryA(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      return false;
    }
  }
  // A network path is only good when its share exists and the folder is there now.
  return !IsUncPath(path) || IsFolder(path);
}

bool MakeUniqueFileName(std::string& path) {
  // The overload with a predicate picks the name; PathExists decides what is taken, so folders
  // block a name as files do.
  return MakeUniqueFileName(path,
                            [](const std::string& candidate) { return PathExists(candidate); });
}

bool UniqueFileNameIfExists(std::string& path) {
  return PathExists(path) && MakeUniqueFileName(path);
}

bool FileIdentityString(const std::string& filePath, std::string& identity) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(filePath.c_str(), GetFileExInfoStandard, &data)) return false;
  std::string name;
  GetFileNamePart(filePath, name);
  // Only the low 32 bits of the size and of the write time go into the identity.
  identity = FormatFileIdentity(data.nFileSizeLow, data.ftLastWriteTime.dwLowDateTime, name);
  return true;
}

bool ReadBytesExact(void* fileHandle, std::uint32_t count, void* buffer) {
  DWORD read = 0;
  // ReadFile also succeeds at the end of the file with fewer bytes: asking for 10 with 6 left
  // reads 6, and the comparison turns that into false.
  return ReadFile(static_cast<HANDLE>(fileHandle), buffer, count, &read, nullptr) && read == count;
}

std::string ModuleString(unsigned stringId) {
  char buffer[256] = {};
  const int length = LoadStringA(ModuleInstance(), stringId, buffer, sizeof buffer);
  return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

bool GetModulePath(std::string& path) {
  char buffer[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(ModuleInstance(), buffer, sizeof buffer);
  // When the path does not fit, GetModuleFileNameA cuts it and returns the buffer size, so a
  // length that reaches the size is refused rather than passed on as a path.
  if (length == 0 || length >= sizeof buffer) return false;
  path.assign(buffer, length);
  return true;
}

bool GetModuleFolder(std::string& folder) {
  std::string path;
  if (!GetModulePath(path)) return false;
  const PathParts parts = SplitPath(path);
  folder = parts.drive + parts.folder;
  return true;
}

bool GetProgramFilesProductFolder(std::string& folder) {
  std::string programFiles;
  if (!FindProgramFilesFolder(programFiles)) return false;
  AddTrailingBackslash(programFiles);
  // The product folder is only named, not looked for; its constant ends in a backslash, so file
  // names can be appended directly.
  folder = programFiles + kProductFolderName;
  return true;
}

bool GetProbekitPath(std::string& path) {
  const bool found = FindProgramFilesFolder(path);
  if (!path.empty()) {
    AddTrailingBackslash(path);
    path += kProbekitTail;
  }
  return found;
}

bool GetDesktopFolderPath(std::string& folder) {
  const RegistryKey key(HKEY_CURRENT_USER, kShellFoldersKey);
  if (!key.IsOpen()) return false;
  const bool read = key.ReadText(kDesktopValue, folder);
  folder += '\\';
  return read;
}

void MoveFileToFolder(std::string_view fileName, const std::string& sourceFolder,
                      const std::string& targetFolder) {
  std::string source = sourceFolder;
  std::string target = targetFolder;
  AddTrailingBackslash(source);
  AddTrailingBackslash(target);
  SetPathName(source, fileName, "");
  SetPathName(target, fileName, "");
  // MoveFileA does not replace an existing file: if the name is taken in the target folder, the
  // source stays where it is.
  MoveFileA(source.c_str(), target.c_str());
}

void OpenWithShell(const std::string& filePath, void* owner) {
  ShellExecuteA(static_cast<HWND>(owner), nullptr, filePath.c_str(), nullptr, nullptr,
                SW_SHOWNORMAL);
}

}  // namespace vq
