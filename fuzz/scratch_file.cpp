/*
 * Turns fuzz input into files for code that takes a path. A folder named after the process id is
 * made on the first write, after leftovers of dead processes are swept, and is deleted at normal
 * exit. Each write replaces the file of the same name, so callers that need two files at once must
 * give two names. StoreFileOfInput touches no disk: it only unfolds a compact input into the full
 * store layout.
 */
#include "scratch_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include "core/file_handle.h"

namespace vq::fuzz {
namespace {

constexpr const char* kFolderPrefix = "vq-fuzz-";

// A worker that crashed, ran out of memory or was stopped left its folder behind; folders of
// processes that no longer run go.
void RemoveAbandonedFolders(const std::filesystem::path& base) {
  std::error_code error;
  std::vector<std::filesystem::path> folders;
  for (std::filesystem::directory_iterator it(base, error), end; !error && it != end;
       it.increment(error)) {
    folders.push_back(it->path());
  }
  // Removal waits until the listing is complete, so the folder is not changed while it is being
  // walked.
  for (const std::filesystem::path& folder : folders) {
    const std::string name = folder.filename().string();
    if (name.rfind(kFolderPrefix, 0) != 0) continue;
    const std::string digits = name.substr(std::strlen(kFolderPrefix));
    // Nine digits at most keep the number within a 32-bit pid_t and std::stol from throwing;
    // "vq-fuzz-1234" gives 1234, "vq-fuzz-12a" is passed over.
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    const auto pid = static_cast<pid_t>(std::stol(digits));
    // Signal 0 only asks whether the process exists. A refusal for lack of rights also fails, but
    // with another errno, and that folder stays.
    if (::kill(pid, 0) != 0 && errno == ESRCH) std::filesystem::remove_all(folder, error);
  }
}

class ScratchFolder {
 public:
  ScratchFolder() {
    std::error_code error;
    const std::filesystem::path memory = "/dev/shm";
    const std::filesystem::path base = std::filesystem::is_directory(memory, error)
                                           ? memory
                                           : std::filesystem::temp_directory_path();
    RemoveAbandonedFolders(base);
    path_ = base / (kFolderPrefix + std::to_string(::getpid()));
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
  // Truncating matters when a short input follows a longer one: no old tail is left behind.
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
  // A count that asks for more than the input holds is cut to what is there; the record area is
  // then empty.
  const std::size_t entryBytes =
      std::min<std::size_t>(std::size_t{input[0]} * sizeof(StoreDirEntry), input.size() - 1);
  std::memcpy(file.data(), input.data() + 1, entryBytes);
  file.insert(file.end(), input.begin() + 1 + static_cast<std::ptrdiff_t>(entryBytes), input.end());
  return file;
}

}  // namespace vq::fuzz
