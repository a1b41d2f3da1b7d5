// The album export's copying for scripts/bench: "make FOLDER MIB COUNT" writes COUNT files
// of MIB mebibytes in all; "export SOURCE TARGET" exports every file of SOURCE into TARGET
// as the album export does and prints its seconds.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "lighttable/album_export.h"
#include "lighttable/light_table_records.h"

namespace vq {
namespace {

namespace fs = std::filesystem;

int Make(const fs::path& folder, std::size_t mebibytes, std::size_t count) {
  fs::create_directories(folder);
  std::mt19937 random(7);
  std::vector<char> bytes(mebibytes * (std::size_t{1} << 20) / count);
  for (char& b : bytes) b = static_cast<char>(random());
  for (std::size_t i = 0; i < count; ++i) {
    std::ofstream out(folder / ("IMG_" + std::to_string(1000 + i) + ".JPG"), std::ios::binary);
    bytes[0] = static_cast<char>(i);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  return 0;
}

int Export(const fs::path& source, const fs::path& target) {
  std::vector<LightTableEntry> entries;
  for (const auto& file : fs::directory_iterator(source)) {
    LightTableEntry entry{};
    if (!SetTextField(entry.path, file.path().string())) return 1;
    entries.push_back(entry);
  }
  fs::create_directories(target);
  const auto start = std::chrono::steady_clock::now();
  SetExportTargets(entries, target.string());
  const ExportResult result = ExportEntries(entries);
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  std::printf("%.3f\n", seconds.count());
  return result.failed.empty() && result.copied == static_cast<int>(entries.size()) ? 0 : 1;
}

}  // namespace
}  // namespace vq

int main(int argc, char** argv) {
  const std::string command = argc >= 2 ? argv[1] : "";
  if (command == "make" && argc >= 5)
    return vq::Make(argv[2], std::strtoul(argv[3], nullptr, 10),
                    std::strtoul(argv[4], nullptr, 10));
  if (command == "export" && argc >= 4) return vq::Export(argv[2], argv[3]);
  std::fprintf(stderr, "album_export_bench make FOLDER MIB COUNT | export SOURCE TARGET\n");
  return 2;
}
