#include "scratch_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include "core/file_handle.h"

namespace vq::fuzz {
namespace {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::error_code error;
    const std::filesystem::path memory = "/dev/shm";
    const std::filesystem::path base = std::filesystem::is_directory(memory, error)
                                           ? memory
                                           : std::filesystem::temp_directory_path();
    path_ = base / ("vq-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path_, error);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

std::filesystem::path WriteScratchFile(const std::string& name,
                                       std::span<const std::uint8_t> bytes) {
  static const ScratchFolder folder;
  const std::filesystem::path path = folder.Path() / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return path;
}

UniqueResourceFile OpenScratchStore(const std::string& name, std::span<const std::uint8_t> bytes,
                                    StoreKind kind) {
  return UniqueResourceFile(OpenExistingFile(WriteScratchFile(name, bytes).c_str()), kind);
}

std::vector<std::uint8_t> StoreFileOfInput(std::span<const std::uint8_t> input) {
  std::vector<std::uint8_t> file(kStoreDirectoryBytes, 0);
  if (input.empty()) return file;
  const std::size_t entryBytes =
      std::min<std::size_t>(std::size_t{input[0]} * sizeof(StoreDirEntry), input.size() - 1);
  std::memcpy(file.data(), input.data() + 1, entryBytes);
  file.insert(file.end(), input.begin() + 1 + static_cast<std::ptrdiff_t>(entryBytes), input.end());
  return file;
}

}  // namespace vq::fuzz
