#pragma once
// Queries and small changes of the file system through the platform's ANSI calls: existence
// and kind of paths, folder creation along a path, free file names, exact reads, and the
// folders of the module, of the product under Program Files and of the user's desktop.
#include <cstdint>
#include <string>
#include <string_view>

namespace vq {

// True when the platform's file search finds the path; a path ending in a backslash is
// searched as that folder + "*.*", so an existing folder counts.
[[nodiscard]] bool PathExists(const std::string& path);
// The path's attributes exist and have the directory bit.
[[nodiscard]] bool IsFolder(const std::string& path);
// The file search finds the path and its entry has the directory bit.
[[nodiscard]] bool IsFolderEntry(const std::string& path);
// The drive of the path is not a CD-ROM drive.
[[nodiscard]] bool IsNotCdRomDrive(const std::string& path);

// Creates every missing folder along a drive or UNC path; true when all exist afterwards.
// An empty path, or one with neither drive nor UNC root, creates nothing and succeeds.
[[nodiscard]] bool CreateFolderPath(const std::string& path);

// MakeUniqueFileName over the real file system; false (path unchanged) when all are taken.
[[nodiscard]] bool MakeUniqueFileName(std::string& path);
// When the path exists, MakeUniqueFileName; otherwise nothing and false. The caller can
// tell "all names taken" with PathExists afterwards.
bool UniqueFileNameIfExists(std::string& path);

// "%x%x_%s" of the file's size, last-write time and name (see FormatFileIdentity); false
// when its attributes cannot be read.
[[nodiscard]] bool FileIdentityString(const std::string& filePath, std::string& identity);

// Reads exactly `count` bytes; false on a failed or short read.
[[nodiscard]] bool ReadBytesExact(void* fileHandle, std::uint32_t count, void* buffer);

// A text of the module's string table (at most 255 characters); empty when missing.
[[nodiscard]] std::string ModuleString(unsigned stringId);
[[nodiscard]] bool GetModulePath(std::string& path);
// Drive and folder of the module's file, with trailing backslash.
[[nodiscard]] bool GetModuleFolder(std::string& folder);

// The Program Files folder as the registry names it (ProgramFilesDir), without a test.
[[nodiscard]] bool ReadProgramFilesFolder(std::string& folder);
// The Program Files folder of the registry (ProgramFilesDir) + "Vornaquill Application\";
// false, `folder` untouched, when the value or the folder is missing.
[[nodiscard]] bool GetProgramFilesProductFolder(std::string& folder);
// The probe tool's path in the product's tools folder under Program Files; true when the
// Program Files folder was found (the tool itself may still be missing).
[[nodiscard]] bool GetProbekitPath(std::string& path);
// The user's desktop folder from the shell folders of the registry, with a backslash.
[[nodiscard]] bool GetDesktopFolderPath(std::string& folder);

// Moves the named file from one folder to another; the result is not reported.
void MoveFileToFolder(std::string_view fileName, const std::string& sourceFolder,
                      const std::string& targetFolder);
// Opens the file with its default verb through the shell; `owner` is the window that owns
// any message (the caller passes MainWindowHandle).
void OpenWithShell(const std::string& filePath, void* owner);

}  // namespace vq
