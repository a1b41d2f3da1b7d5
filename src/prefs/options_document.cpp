/*
 * Converts an options record to an XML document and back, driven in both directions by the option
 * table. The tree is a root, a body, one element per option group and one child per value, with
 * array options repeating their key once per entry. Values pass through a double in between, which
 * holds every integer of up to 32 bits exactly. Writing stops at the first failure, while reading
 * ignores unknown names and changes only fields whose keys occur.
 */
#include "prefs/options_document.h"

#include <array>
#include <vector>

#include "prefs/option_table.h"

namespace vq {
namespace {

// Writes one value in the form the descriptor asks for, which is chosen separately from the
// field's storage type that ReadEntry goes by. Entries of an array share one key, so duplicates is
// true for them. An option of form None adds nothing and still counts as success.
Status AddEntry(XmlElement& group, const OptionsRecord& record, const OptionDescriptor& option,
                int entry) {
  const char* key = option.field.key;
  const bool duplicates = option.IsArray();
  const double v = ReadOptionEntry(record, option, entry);
  switch (option.form) {
    case ValueForm::Byte:
      return group.AddByteChild(key, static_cast<std::uint8_t>(v), duplicates);
    case ValueForm::Int8:
      return group.AddInt8Child(key, static_cast<std::int8_t>(v), duplicates);
    case ValueForm::Int16:
      return group.AddInt16Child(key, static_cast<std::int16_t>(v), duplicates);
    case ValueForm::UInt16:
      return group.AddUInt16Child(key, static_cast<std::uint16_t>(v), duplicates);
    case ValueForm::Int32:
      return group.AddInt32Child(key, static_cast<std::int32_t>(v), duplicates);
    case ValueForm::UInt32:
      return group.AddUInt32Child(key, static_cast<std::uint32_t>(v), duplicates);
    case ValueForm::Float:
      return group.AddFloatChild(key, static_cast<float>(v), duplicates);
    case ValueForm::Double:
      return group.AddDoubleChild(key, v, duplicates);
    case ValueForm::Text:
      return group.AddTextChild(key, OptionText(record, option), duplicates);
    case ValueForm::None:
      break;
  }
  return Status::Ok();
}

// Reads one occurrence of a key into the field's entry, with the getter of the field's width.
void ReadEntry(const XmlElement& element, OptionsRecord& record, const OptionDescriptor& option,
               int entry) {
  // An element without a value leaves the field as it was.
  if (!element.HasValue()) return;
  if (option.IsText()) {
    char* field = reinterpret_cast<char*>(&record) + option.field.offset;
    (void)element.GetTextField(field, option.field.entries, option.readLength);
    return;
  }
  double value = 0;
  switch (option.field.type) {
    case FieldType::U8:
    case FieldType::I8: {
      std::uint8_t v = 0;
      (void)element.GetU8(&v);
      // The getter delivers the raw unsigned byte, so signed fields need their sign restored: 255
      // becomes -1 for I8 and stays 255 for U8. The 16-bit case works the same way.
      value = option.field.type == FieldType::I8 ? static_cast<std::int8_t>(v) : v;
      break;
    }
    case FieldType::U16:
    case FieldType::I16: {
      std::uint16_t v = 0;
      (void)element.GetU16(&v);
      value = option.field.type == FieldType::I16 ? static_cast<std::int16_t>(v) : v;
      break;
    }
    case FieldType::U32:
    case FieldType::I32: {
      std::int32_t v = 0;
      (void)element.GetInt(&v);
      // Here the getter is signed, so the correction runs the other way: -1 read for a U32 field
      // becomes 4294967295.
      value = option.field.type == FieldType::U32
                  ? static_cast<double>(static_cast<std::uint32_t>(v))
                  : static_cast<double>(v);
      break;
    }
    case FieldType::F32: {
      float v = 0;
      (void)element.GetFloat(&v);
      value = v;
      break;
    }
    case FieldType::F64:
      (void)element.GetDouble(&value);
      break;
    case FieldType::Text:
      break;
  }
  WriteOptionEntry(record, option, entry, value);
}

}  // namespace

// A null record is refused before the document is touched. A later failure returns at once and
// leaves the elements added so far in place. Groups follow the enum's order and options the
// table's, and a group without options still gets its element.
Status WritePreferencesDocument(PrefXmlDocument& document, const OptionsRecord* record) {
  if (record == nullptr) return Status(StatusCode::NotFound);
  XmlElement& root = document.Root();
  (void)root.Init(kOptionsDocumentRoot, false);
  XmlElement* body = nullptr;
  if (const Status added = root.AddChild(kOptionsDocumentBody, false, &body); !added) return added;
  for (int g = 0; g < kOptionGroupCount; ++g) {
    const auto group = static_cast<OptionGroup>(g);
    XmlElement* element = nullptr;
    if (const Status added = body->AddChild(OptionGroupName(group), false, &element); !added) {
      return added;
    }
    for (const OptionDescriptor& option : OptionTable()) {
      if (option.group != group) continue;
      const int entries = option.IsArray() ? option.field.entries : 1;
      for (int i = 0; i < entries; ++i) {
        if (const Status added = AddEntry(*element, *record, option, i); !added) return added;
      }
    }
  }
  return Status::Ok();
}

// A foreign root name is no error: the record stays unchanged and the result is Ok. A scalar key
// that occurs twice is read twice, so the later value wins.
Status ReadPreferencesDocument(const PrefXmlDocument& document, OptionsRecord& record) {
  const XmlElement& root = document.Root();
  if (!root.NameIs(kOptionsDocumentRoot)) return Status::Ok();
  const auto table = OptionTable();
  // Array keys fill their next entry at each occurrence, across the whole document.
  std::vector<int> nextEntry(table.size(), 0);
  root.ForEachChild([&](const XmlElement& body) {
    if (!body.NameIs(kOptionsDocumentBody)) return;
    body.ForEachChild([&](const XmlElement& groupElement) {
      for (int g = 0; g < kOptionGroupCount; ++g) {
        const auto group = static_cast<OptionGroup>(g);
        if (!groupElement.NameIs(OptionGroupName(group))) continue;
        groupElement.ForEachChild([&](const XmlElement& key) {
          for (std::size_t i = 0; i < table.size(); ++i) {
            const OptionDescriptor& option = table[i];
            if (option.group != group || !key.NameIs(option.field.key)) continue;
            if (!option.IsArray()) {
              ReadEntry(key, record, option, 0);
            } else if (nextEntry[i] < option.field.entries) {
              // The index advances even when the element has no value, so an empty element keeps
              // later entries in their places. For an array of three, occurrences one to three
              // fill entries 0, 1 and 2, and a fourth is dropped by the check above.
              ReadEntry(key, record, option, nextEntry[i]++);
            }
            break;
          }
        });
      }
    });
  });
  return Status::Ok();
}

}  // namespace vq
