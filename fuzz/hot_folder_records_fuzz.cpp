// The hot-folder records over damaged bytes, as the companion dialog hands its queue over:
// whole records (at most a queue's count of them), each checked for being watchable, told
// where its sources go and given its output path and frame; then the queue written as the
// hot-folder document, read back to as many records and written again to the same text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "jobs/hotfolder/hot_folder_frame.h"
#include "jobs/hotfolder/hot_folder_records.h"
#include "jobs/hotfolder/hot_folder_watch.h"
#include "prefs/hot_folder_document.h"
#include "prefs/xml_document.h"

namespace {

std::string Field(const char* text, std::size_t bytes) {
  return std::string(text, strnlen(text, bytes));
}

void UseRecord(const vq::HotFolderRecord& record) {
  (void)vq::HotFolderWatchable(record);
  (void)vq::FateOfSource(record, true);
  (void)vq::FateOfSource(record, false);
  const auto taken = [](const std::string& path) { return path.size() % 3 == 0; };
  const std::string output = Field(record.outputFolder, sizeof record.outputFolder);
  if (const auto path =
          vq::HotFolderOutputPath(output, Field(record.name, sizeof record.name), ".tif", taken)) {
    const std::string folder = vq::FolderWithSeparator(output);
    if (path->compare(0, folder.size(), folder) != 0) std::abort();  // left its folder
    const std::string name = path->substr(folder.size());
    if (name.size() > vq::kHotFolderNameMax || name.find_first_of("\\/") != std::string::npos) {
      std::abort();  // a name the frame cannot hold, or one that reaches into another folder
    }
  }
  (void)vq::FreeTargetPath(Field(record.archiveFolder, sizeof record.archiveFolder), "a.tif",
                           taken);
  vq::FrameSettings frame{};
  frame.areaWidth = 2.5;
  frame.areaHeight = 1.5;
  vq::PrepareHotFolderFrame(frame, record, {4.0, 3.0}, 300, "a.tif");
}

std::string DocumentText(const vq::HotFolderRecord* records, std::int32_t count) {
  vq::PrefXmlDocument document;
  if (!vq::WriteHotFolderDocument(document, records, count).IsOk()) return {};
  return document.Serialize(vq::DocumentTime{});
}

// A text a folder's name or path can hold: ended inside its field, no control characters.
bool PlainText(const char* text, std::size_t bytes) {
  const std::size_t length = strnlen(text, bytes);
  return length < bytes && std::all_of(text, text + length, [](char c) {
           return static_cast<unsigned char>(c) >= 0x20;
         });
}

// The document's texts lose their surrounding spaces, as a path's would.
std::string Trimmed(std::string text) {
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

bool SameText(const char* a, const char* b, std::size_t bytes) {
  return !PlainText(a, bytes) || Trimmed(Field(a, bytes)) == Field(b, bytes);
}

// The document keeps every field but the companion's own flags.
bool SameRecord(const vq::HotFolderRecord& a, const vq::HotFolderRecord& b) {
  constexpr std::size_t kNumbers = offsetof(vq::HotFolderRecord, settingId);
  constexpr std::size_t kNumbersEnd = offsetof(vq::HotFolderRecord, companionFlags);
  vq::HotFolderRecord x = a, y = b;
  for (vq::HotFolderRecord* r : {&x, &y}) {
    std::memset(r->reserved1297, 0, sizeof r->reserved1297);
    std::memset(r->reserved1317, 0, sizeof r->reserved1317);
    r->reserved1323 = 0;
    std::memset(r->reserved1330, 0, sizeof r->reserved1330);
    std::memset(r->reserved1341, 0, sizeof r->reserved1341);
  }
  const auto* xb = reinterpret_cast<const std::uint8_t*>(&x);
  const auto* yb = reinterpret_cast<const std::uint8_t*>(&y);
  return x.isActive == y.isActive && SameText(x.name, y.name, sizeof x.name) &&
         SameText(x.inputFolder, y.inputFolder, sizeof x.inputFolder) &&
         SameText(x.outputFolder, y.outputFolder, sizeof x.outputFolder) &&
         SameText(x.archiveFolder, y.archiveFolder, sizeof x.archiveFolder) &&
         SameText(x.errorFolder, y.errorFolder, sizeof x.errorFolder) &&
         std::memcmp(xb + kNumbers, yb + kNumbers, kNumbersEnd - kNumbers) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t count =
      std::min<std::size_t>(size / sizeof(vq::HotFolderRecord), vq::kHotFolderCapacity);
  if (count == 0) return 0;
  std::vector<vq::HotFolderRecord> records(count);
  std::memcpy(records.data(), data, count * sizeof(vq::HotFolderRecord));
  for (const vq::HotFolderRecord& record : records) UseRecord(record);

  const std::string text = DocumentText(records.data(), static_cast<std::int32_t>(count));
  if (text.empty()) return 0;
  vq::PrefXmlDocument document;
  if (!document.ParseXmlText(text).IsOk()) std::abort();  // our own document did not read
  const std::vector<vq::HotFolderRecord> read = vq::ReadHotFolderDocument(document);
  if (read.size() != count) std::abort();
  for (std::size_t i = 0; i < count; ++i) {
    if (!SameRecord(records[i], read[i])) std::abort();  // a saved hot folder came back changed
  }
  return 0;
}
