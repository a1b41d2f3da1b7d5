/*
 * Reads a file whole into a byte vector, and replaces a file's contents through
 * ReplaceFileContents unless its owner may not write it.
 */
#include "color/profile_file.h"

#include <filesystem>
#include <fstream>

#include "core/file_replacement.h"

namespace vq {

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // tellg gives -1 when the position cannot be had, which must not reach resize as a huge unsigned
  // count.
  if (size < 0) return false;
  in.seekg(0, std::ios::beg);
  bytes.resize(static_cast<std::size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    bytes.clear();
    return false;
  }
  return true;
}

bool WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  namespace fs = std::filesystem;
  // A read-only file stays as it is: replacing it would defeat the user's protection.
  std::error_code probe;
  const fs::file_status status = fs::status(path, probe);
  // A missing target, or one whose status cannot be read, goes on to the replacement.
  if (!probe && fs::exists(status) &&
      (status.permissions() & fs::perms::owner_write) == fs::perms::none) {
    return false;
  }
  return ReplaceFileContents(path.c_str(), bytes).IsOk();
}

}  // namespace vq
