#pragma once
// Path names as the platform writes them: drive ("C:"), folder (with its trailing
// backslash), name and extension (with its point). Paths are ANSI text; a folder that is
// to be joined with names ends in a backslash. Nothing here touches the file system: the
// unique-name search takes its existence test from the caller.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vq {

// Paths of the platform hold at most this many characters.
inline constexpr std::size_t kMaxPathLength = 259;

struct PathParts {
  std::string drive;
  std::string folder;
  std::string name;
  std::string extension;
};

// Splits like the runtime's path splitter: the drive is a letter and colon at the start,
// the folder runs to the last '\' or '/', the extension from the last point of the rest.
[[nodiscard]] PathParts SplitPath(std::string_view path);
[[nodiscard]] std::string JoinPath(const PathParts& parts);

// path = its own drive and folder + name + extension; a name that holds folders adds them.
void SetPathName(std::string& path, std::string_view name, std::string_view extension);

// The name of `path`. With `extension` given it receives the extension (with its point);
// otherwise the extension is appended to the name, a point first if it lacks one.
void GetFileNamePart(std::string_view path, std::string& name, std::string* extension = nullptr);

// path = drive + folder without trailing backslashes; empty when the folder part is empty.
void GetFolderPart(std::string& path);

// The extension of `path` (without its point) equals `extension` (given without a point),
// both upper-cased in a-z only.
[[nodiscard]] bool HasExtension(std::string_view path, std::string_view extension);

[[nodiscard]] bool EndsInBackslash(std::string_view path);
// Adds a backslash unless the path is empty or ends in one.
void AddTrailingBackslash(std::string& path);

// Appends `value` padded with zeros to `digits` characters, keeping the whole within
// `maxLength` (at most 255) by cutting the text first; a value too wide becomes 'x's.
void AppendPaddedNumber(std::string& text, std::int32_t value, int digits, int maxLength);

// Appends a, NUL, b, NUL: one pair of a file dialog's filter list (the caller adds the
// final NUL).
void AppendFilterPair(std::string& filter, std::string_view a, std::string_view b);

// The folders to create, shortest first, so that `path` exists afterwards: each prefix
// ending in a backslash after the root, then the whole path unless it ends in one. The
// root is C:\ for a drive path and \\server\share\ for a UNC path; a path with
// neither (or a UNC path without a share) gives no folders.
[[nodiscard]] std::vector<std::string> FolderPrefixesToCreate(std::string_view path);

using PathExistsTest = std::function<bool(const std::string& path)>;

// Finds a free name "base_N" next to `path` (photo.jpg -> photo_1.jpg, photo_7.jpg ->
// photo_8.jpg, photo_007.jpg -> photo_007_1.jpg). False, the path unchanged, when every
// candidate is taken: the caller must not write over an existing file.
[[nodiscard]] bool MakeUniqueFileName(std::string& path, const PathExistsTest& exists);

// True for a plain file name: not empty, no folder separators, no drive and not "." or "..".
// Names that come from options, jobs or records are joined to a folder only when they pass.
[[nodiscard]] bool IsBareFileName(std::string_view name);

// Byte size of a 16-bit RGB image buffer with its 28-byte header: width x height x 6 + 28.
// False when a side is negative or the size exceeds 32 bits.
[[nodiscard]] bool RawImageBufferSize(std::int32_t width, std::int32_t height, std::uint32_t& size);

// "%x%x_%s": the low 32 bits of a file's size and of its last-write time, then its name
// with extension; names a file's entry in the camera-raw cache.
[[nodiscard]] std::string FormatFileIdentity(std::uint32_t sizeLow, std::uint32_t writeTimeLow,
                                             std::string_view fileName);

}  // namespace vq
