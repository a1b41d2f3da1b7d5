/*
 * Writes and reads the current image as a small XML tree, one data element under the root with a
 * nested element for the colour-matching choice. The writer leaves out empty values and the reader
 * starts from a zeroed record, so a missing element reads back as empty or 0. Both sides share the
 * element names and the version number.
 */
#include "prefs/current_image_document.h"

#include <cstring>

namespace vq {
namespace {

constexpr const char* kRoot = "CurrentImage";
constexpr const char* kData = "CurrentImage_Data";
constexpr const char* kVersion = "CurrentImage_VersionId";
constexpr const char* kImagePath = "CurrentImage_imagePath";
constexpr const char* kColourMatch = "CurrentImage_inputColormatch";
constexpr const char* kKind = "CurrentImage_inputProfile_kind";
constexpr const char* kInputPath = "CurrentImage_inputProfile_path";
constexpr const char* kInternalPath = "CurrentImage_internalProfile_path";
constexpr std::int32_t kCurrentImageVersion = 1;

void AddTextIfSet(XmlElement& parent, const char* name, const char* text) {
  if (text[0] != '\0') (void)parent.AddTextChild(name, text);
}

}  // namespace

Status WriteCurrentImageDocument(PrefXmlDocument& document, const CurrentImageInfo* info) {
  if (info == nullptr) return Status::Ok();
  XmlElement& root = document.Root();
  (void)root.Init(kRoot, false);
  XmlElement* data = root.AddChildElement(kData);
  if (data == nullptr) return Status::Ok();
  (void)data->AddInt32Child(kVersion, kCurrentImageVersion);
  AddTextIfSet(*data, kImagePath, info->imagePath);
  if (XmlElement* match = data->AddChildElement(kColourMatch)) {
    if (info->inputProfileKind != 0) (void)match->AddInt32Child(kKind, info->inputProfileKind);
    AddTextIfSet(*match, kInputPath, info->inputProfilePath);
    AddTextIfSet(*match, kInternalPath, info->internalProfilePath);
  }
  return Status::Ok();
}

Status ReadCurrentImageDocument(const PrefXmlDocument& document, CurrentImageInfo& info) {
  const XmlElement& root = document.Root();
  // Only the first child is looked at; a document of another shape returns Ok with info untouched,
  // so the status does not tell whether anything was read.
  if (!root.NameIs(kRoot) || root.ChildCount() == 0 || !root.Child(0).NameIs(kData)) {
    return Status::Ok();
  }
  CurrentImageInfo read{};
  std::int32_t version = 0;
  // One limit of 259 characters serves all three paths, because each field has 260 bytes.
  constexpr std::size_t kChars = sizeof read.imagePath - 1;
  root.Child(0).ForEachChild([&](const XmlElement& e) {
    if (e.NameIs(kVersion)) {
      (void)e.GetInt(&version);
    } else if (e.NameIs(kImagePath)) {
      (void)e.GetTextField(read.imagePath, sizeof read.imagePath, kChars);
    } else if (e.NameIs(kColourMatch)) {
      e.ForEachChild([&](const XmlElement& m) {
        if (m.NameIs(kKind)) {
          (void)m.GetInt(&read.inputProfileKind);
        } else if (m.NameIs(kInputPath)) {
          (void)m.GetTextField(read.inputProfilePath, sizeof read.inputProfilePath, kChars);
        } else if (m.NameIs(kInternalPath)) {
          (void)m.GetTextField(read.internalProfilePath, sizeof read.internalProfilePath, kChars);
        }
      });
    }
  });
  // The version is judged after the whole tree is read, so its position does not matter; without
  // one it stays 0 and info is kept. An accepted record replaces info whole, clearing paths the
  // document leaves out.
  if (version == kCurrentImageVersion) info = read;
  return Status::Ok();
}

}  // namespace vq
