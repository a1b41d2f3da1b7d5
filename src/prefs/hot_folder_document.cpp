/*
 * Maps hot folder records to XML and back through one table, kFields, that ties each element name
 * to a field's offset, size and form. WriteEntry walks the table in order and ReadEntry looks up
 * each element in it, so both directions follow the same rows. When reading, the count element
 * sizes the list before the entries fill it.
 */
#include "prefs/hot_folder_document.h"

#include <algorithm>
#include <cstring>

namespace vq {
namespace {

constexpr const char* kRoot = "TintdepotPreferences";
constexpr const char* kCount = "HotFolder_count";
constexpr const char* kEntry = "HotFolder_Entry";

enum class Form : std::uint8_t { Text, Byte, Int16, Int32 };
struct EntryField {
  const char* element;
  std::uint16_t offset;
  Form form;
  std::uint16_t bytes;  // texts: field size
};

// Taking offset and size from the member keeps a row right when the record's layout changes; the
// form must still match the member's type, because it decides how many bytes are copied.
#define VQ_HOT(element, member, form) \
  EntryField { element, offsetof(HotFolderRecord, member), form, sizeof(HotFolderRecord::member) }

constexpr EntryField kFields[] = {
    VQ_HOT("name", name, Form::Text),
    VQ_HOT("isActive", isActive, Form::Byte),
    VQ_HOT("input", inputFolder, Form::Text),
    VQ_HOT("output", outputFolder, Form::Text),
    VQ_HOT("archive", archiveFolder, Form::Text),
    VQ_HOT("error", errorFolder, Form::Text),
    VQ_HOT("SettingID", settingId, Form::Int32),
    VQ_HOT("OptionID", optionId, Form::Int32),
    VQ_HOT("applyImageAuto", applyImageAuto, Form::Byte),
    VQ_HOT("cropToScanFrame", cropToScanFrame, Form::Byte),
    VQ_HOT("imageSizeMode", imageSizeMode, Form::Int16),
    VQ_HOT("outputFormat", outputFormat, Form::Int16),
    VQ_HOT("jpegOptions_versionNo", jpegVersion, Form::Int16),
    VQ_HOT("jpegOptions_quality", jpegQuality, Form::Int16),
    VQ_HOT("jpegOptions_baseLine", jpegBaseline, Form::Byte),
    VQ_HOT("jpegOptions_optimizeCoding", jpegOptimizeCoding, Form::Byte),
    VQ_HOT("jpegOptions_progressive", jpegProgressive, Form::Byte),
    VQ_HOT("jpeg2000Options_versionNo", jpeg2000Version, Form::Int16),
    VQ_HOT("jpeg2000Options_lossless", jpeg2000Lossless, Form::Byte),
    VQ_HOT("jpeg2000Options_lcBase", jpeg2000Mode, Form::Int32),
    VQ_HOT("jpeg2000Options_quality", jpeg2000Quality, Form::Int16),
    VQ_HOT("jpeg2000Options_ratio", jpeg2000Ratio, Form::Int32),
    VQ_HOT("jpeg2000Options_fileSize", jpeg2000FileSizeKb, Form::Int32),
    VQ_HOT("preferOriginalAsOutputFormat", preferOriginalAsOutputFormat, Form::Byte),
};
#undef VQ_HOT

void WriteEntry(XmlElement& entry, const HotFolderRecord& record) {
  const auto* base = reinterpret_cast<const unsigned char*>(&record);
  for (const EntryField& f : kFields) {
    const unsigned char* at = base + f.offset;
    switch (f.form) {
      case Form::Text: {
        // strnlen stops at the field size, so a text that fills its field without a terminator is
        // not read past its end.
        const auto* text = reinterpret_cast<const char*>(at);
        (void)entry.AddTextChild(f.element, std::string_view(text, strnlen(text, f.bytes)));
        break;
      }
      case Form::Byte:
        (void)entry.AddByteChild(f.element, *at);
        break;
      case Form::Int16: {
        std::int16_t v;
        std::memcpy(&v, at, sizeof v);
        (void)entry.AddInt16Child(f.element, v);
        break;
      }
      case Form::Int32: {
        std::int32_t v;
        std::memcpy(&v, at, sizeof v);
        (void)entry.AddInt32Child(f.element, v);
        break;
      }
    }
  }
}

// Elements may come in any order and unknown ones are passed over; a field without an element
// keeps what the record held, which is zero for a list just sized by the count.
void ReadEntry(const XmlElement& entry, HotFolderRecord& record) {
  auto* base = reinterpret_cast<unsigned char*>(&record);
  entry.ForEachChild([&](const XmlElement& e) {
    for (const EntryField& f : kFields) {
      if (!e.NameIs(f.element)) continue;
      unsigned char* at = base + f.offset;
      switch (f.form) {
        case Form::Text:
          (void)e.GetTextField(reinterpret_cast<char*>(at), f.bytes, f.bytes - 1u);
          break;
        case Form::Byte:
          (void)e.GetU8(at);
          break;
        case Form::Int16: {
          // v starts with the field's present bytes, so if GetU16 stores nothing, the copy back
          // changes nothing. The signed field travels through an unsigned variable of the same two
          // bytes.
          std::uint16_t v;
          std::memcpy(&v, at, sizeof v);
          (void)e.GetU16(&v);
          std::memcpy(at, &v, sizeof v);
          break;
        }
        case Form::Int32: {
          std::int32_t v;
          std::memcpy(&v, at, sizeof v);
          (void)e.GetInt(&v);
          std::memcpy(at, &v, sizeof v);
          break;
        }
      }
      break;
    }
  });
}

}  // namespace

Status WriteHotFolderDocument(PrefXmlDocument& document, const HotFolderRecord* records,
                              std::int32_t count) {
  XmlElement& root = document.Root();
  (void)root.Init(kRoot, false);
  if (records == nullptr) return Status::Ok();
  (void)root.AddInt32Child(kCount, std::max(count, 0));
  // A negative count has been written as 0, and this loop then does not run.
  for (std::int32_t i = 0; i < count; ++i) {
    if (XmlElement* entry = root.AddChildElement(kEntry, true)) WriteEntry(*entry, records[i]);
  }
  return Status::Ok();
}

std::vector<HotFolderRecord> ReadHotFolderDocument(const PrefXmlDocument& document) {
  std::vector<HotFolderRecord> records;
  const XmlElement& root = document.Root();
  if (!root.NameIs(kRoot)) return records;
  std::size_t entryIndex = 0;
  root.ForEachChild([&](const XmlElement& e) {
    if (e.NameIs(kCount)) {
      std::int32_t count = 0;
      // The count must precede the entries, because entries beyond the present size are dropped.
      // Within the kMaxHotFolders cap, a count of 3 with five entries keeps the first three; with
      // one entry it gives one filled and two zeroed records.
      if (e.GetInt(&count).IsOk() && count > 0) {
        records.assign(static_cast<std::size_t>(std::min(count, kMaxHotFolders)),
                       HotFolderRecord{});
      }
    } else if (e.NameIs(kEntry)) {
      if (entryIndex < records.size()) ReadEntry(e, records[entryIndex]);
      // Dropped entries are counted too, so an entry ahead of the count uses up index 0 and the
      // next one fills record 1.
      ++entryIndex;
    }
  });
  return records;
}

}  // namespace vq
