// Album and light-table files over damaged bytes: the album file (as a record and as a whole
// file), the light table's window record and saved selection, the drag record and the IPTC
// caption. What decodes must encode again to the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "lighttable/album_file.h"
#include "lighttable/drag_record.h"
#include "lighttable/light_table_records.h"
#include "scratch_file.h"

namespace {

void CheckAlbumEntries(std::span<const std::uint8_t> bytes) {
  const auto entries = vq::DecodeLightTableEntries(bytes);
  if (entries) {
    for (const vq::LightTableEntry& entry : *entries) (void)vq::TerminatedText(entry.path);
  }
  const std::string path = vq::fuzz::WriteScratchFile("info.alb", bytes).string();
  const auto read = vq::ReadLightTableFile(path);
  if (!read) return;
  const std::vector<std::uint8_t> file = vq::EncodeLightTableFile(*read);
  const std::string again = vq::fuzz::WriteScratchFile("again.alb", file).string();
  const auto reread = vq::ReadLightTableFile(again);
  if (!reread || reread->size() != read->size() ||
      (!read->empty() && std::memcmp(reread->data(), read->data(),
                                     read->size() * sizeof(vq::LightTableEntry)) != 0)) {
    std::abort();
  }
}

void CheckWindowRecords(std::span<const std::uint8_t> bytes) {
  if (const auto record = vq::DecodeLayoutRecord(bytes)) {
    (void)vq::StoredFolder(*record);
    (void)vq::StoredAlbumName(*record);
    (void)vq::ClampedFullScreenSize(record->fullScreenSize);
    (void)vq::ClampedInfoKind(record->infoKind);
  }
  for (const std::string& name : vq::DecodeSelection(bytes)) {
    if (!vq::IsSafeLeafName(name)) std::abort();
  }
  (void)vq::IptcCaption(bytes);
}

void CheckDragRecord(std::span<const std::uint8_t> bytes) {
  const auto entries = vq::DecodeDragRecord(bytes);
  if (!entries) return;
  const auto block = vq::EncodeDragRecord(*entries);
  if (!block) return;
  const auto again = vq::DecodeDragRecord(*block);
  if (!again || again->size() != entries->size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  CheckAlbumEntries(bytes);
  CheckWindowRecords(bytes);
  CheckDragRecord(bytes);
  return 0;
}
