/*
 * Converts a print template to and from an element tree: a root with one data child that holds the
 * plain fields and a repeated child per placed element, which in turn holds its repeated frames.
 * Both directions share the names below, so changing one changes what is written and what is
 * recognised. The writer only fills the tree and leaves saving to the caller. The reader goes
 * through the children by name, collects into a fresh record and checks it as a whole at the end,
 * so the caller gets a complete template or nothing.
 */
#include "prefs/template_document.h"

#include <algorithm>
#include <cstring>

namespace vq {
namespace {

constexpr const char* kRoot = "Template";
constexpr const char* kData = "Template_Data";
constexpr const char* kVersion = "Template_VersionId";
constexpr const char* kName = "Template_nameStr";
constexpr const char* kNameId = "Template_nameId";
constexpr const char* kType = "Template_type";
constexpr const char* kElementCount = "Element_count";
constexpr const char* kPaperWidth = "Template_PaperWidth";
constexpr const char* kPaperHeight = "Template_PaperHeight";
constexpr const char* kElement = "Template_Element";
constexpr const char* kElementId = "Element_Id";
constexpr const char* kBoxX = "Element_box_x";
constexpr const char* kBoxY = "Element_box_y";
constexpr const char* kBoxH = "Element_box_h";
constexpr const char* kBoxV = "Element_box_v";
constexpr const char* kAngle = "Element_angle";
constexpr const char* kEleType = "Element_eleType";
constexpr const char* kFontStyle = "Element_eleFontStyle";
constexpr const char* kFrame = "Element_frame";
constexpr const char* kFrameOn = "Element_frame_on";
constexpr const char* kFrameSize = "Element_frame_size";
constexpr const char* kFrameDistance = "Element_frame_distance";
constexpr const char* kFrameRed = "Element_frame_red";
constexpr const char* kFrameGreen = "Element_frame_green";
constexpr const char* kFrameBlue = "Element_frame_blue";
constexpr std::int32_t kWrittenVersion = 2;
constexpr std::int32_t kFirstVersion = 1;
// Marks a paper size before reading; a document that lacks the size, or gives -1 itself, is
// refused.
constexpr std::int32_t kNotGiven = -1;

// No index is written with a frame: its place among the siblings of the same name is its index
// when read back, which is why duplicates are allowed here.
void WriteFrame(XmlElement& parent, const ImageFrame& frame) {
  XmlElement* e = parent.AddChildElement(kFrame, true);
  if (e == nullptr) return;
  (void)e->AddByteChild(kFrameOn, frame.on);
  (void)e->AddUInt32Child(kFrameSize, frame.size);
  (void)e->AddInt32Child(kFrameDistance, frame.distance);
  (void)e->AddUInt16Child(kFrameRed, frame.red);
  (void)e->AddUInt16Child(kFrameGreen, frame.green);
  (void)e->AddUInt16Child(kFrameBlue, frame.blue);
}

// A child that is missing or has no value leaves its field as it was.
void ReadFrame(const XmlElement& e, ImageFrame& frame) {
  e.ForEachChild([&](const XmlElement& c) {
    if (c.NameIs(kFrameOn))
      (void)c.GetU8(&frame.on);
    else if (c.NameIs(kFrameSize)) {
      // The unsigned size goes through a signed read without losing bits: 4294967295 arrives as -1
      // and the cast turns it back into 4294967295.
      std::int32_t v = 0;
      if (c.GetInt(&v).IsOk()) frame.size = static_cast<std::uint32_t>(v);
    } else if (c.NameIs(kFrameDistance))
      (void)c.GetInt(&frame.distance);
    else if (c.NameIs(kFrameRed))
      (void)c.GetU16(&frame.red);
    else if (c.NameIs(kFrameGreen))
      (void)c.GetU16(&frame.green);
    else if (c.NameIs(kFrameBlue))
      (void)c.GetU16(&frame.blue);
  });
}

// Reads the low 16 bits and reinterprets them as signed, so -1 arrives as 65535 and becomes -1
// again. Without a value the target is left alone.
void GetI16(const XmlElement& e, std::int16_t* out) {
  std::uint16_t v = 0;
  if (e.GetU16(&v).IsOk()) *out = static_cast<std::int16_t>(v);
}

// Appends at most one item. The id child has to come first, because fields met before it have no
// item to go to and are dropped. The pointer into the vector stays valid since nothing else is
// appended during the walk.
void ReadElement(const XmlElement& e, std::vector<TemplateItem>& elements) {
  TemplateItem* current = nullptr;
  int frameIndex = 0;
  e.ForEachChild([&](const XmlElement& c) {
    if (c.NameIs(kElementId)) {
      if (current != nullptr) return;  // only the first id starts the element
      // Past the limit the pointer stays null, so the rest of this element is ignored while the
      // document itself is still read.
      if (elements.size() >= kMaxTemplateElements) return;
      // All fields start at zero, so an element without a width or height fails the size check at
      // the end of the read.
      current = &elements.emplace_back(TemplateItem{});
      return;
    }
    if (current == nullptr) return;
    if (c.NameIs(kBoxX))
      (void)c.GetDouble(&current->boxX);
    else if (c.NameIs(kBoxY))
      (void)c.GetDouble(&current->boxY);
    else if (c.NameIs(kBoxH))
      (void)c.GetDouble(&current->boxH);
    else if (c.NameIs(kBoxV))
      (void)c.GetDouble(&current->boxV);
    else if (c.NameIs(kAngle))
      (void)c.GetDouble(&current->angle);
    else if (c.NameIs(kEleType))
      GetI16(c, &current->eleType);
    else if (c.NameIs(kFontStyle)) {
      // A text of up to 1023 characters is taken; a longer one is left out entirely, not cut, and
      // the field stays empty.
      const std::string text = c.GetValueText();
      if (!text.empty() && text.size() < kFontStyleBytes - 2) {
        (void)c.GetTextField(current->eleFontStyle, kFontStyleBytes, kFontStyleBytes - 3);
      }
    } else if (c.NameIs(kFrame)) {
      // The index stops at the last slot: a sixth frame is read over the fifth instead of past the
      // array.
      ReadFrame(c, current->frames[frameIndex]);
      frameIndex = std::min(frameIndex + 1, kImageFramesPerItem - 1);
    }
  });
}

}  // namespace

Status WriteTemplateDocument(PrefXmlDocument& document, const TemplateRecord& t) {
  // Init empties the root, so whatever the document held before is gone.
  XmlElement& root = document.Root();
  (void)root.Init(kRoot, false);
  XmlElement* data = root.AddChildElement(kData);
  if (data == nullptr) return Status::Ok();
  (void)data->AddInt32Child(kVersion, kWrittenVersion);
  (void)data->AddTextChild(kName,
                           std::string_view(t.nameStr, strnlen(t.nameStr, sizeof t.nameStr)));
  (void)data->AddInt32Child(kNameId, t.nameId);
  (void)data->AddInt16Child(kType, t.type);
  (void)data->AddInt32Child(kElementCount, static_cast<std::int32_t>(t.elements.size()));
  (void)data->AddInt32Child(kPaperWidth, t.paperWidth);
  (void)data->AddInt32Child(kPaperHeight, t.paperHeight);
  // Ids count from 1 in list order. The reader uses neither their numbers nor the element count,
  // only the presence of an id and the order of the elements.
  std::int32_t id = 1;
  for (const TemplateItem& element : t.elements) {
    XmlElement* e = data->AddChildElement(kElement, true);
    if (e == nullptr) break;
    (void)e->AddInt32Child(kElementId, id++);
    (void)e->AddDoubleChild(kBoxX, element.boxX);
    (void)e->AddDoubleChild(kBoxY, element.boxY);
    (void)e->AddDoubleChild(kBoxH, element.boxH);
    (void)e->AddDoubleChild(kBoxV, element.boxV);
    (void)e->AddDoubleChild(kAngle, element.angle);
    (void)e->AddInt16Child(kEleType, element.eleType);
    (void)e->AddTextChild(
        kFontStyle,
        std::string_view(element.eleFontStyle, strnlen(element.eleFontStyle, kFontStyleBytes)));
    for (const ImageFrame& frame : element.frames) WriteFrame(*e, frame);
  }
  return Status::Ok();
}

std::optional<TemplateRecord> ReadTemplateDocument(const PrefXmlDocument& document) {
  TemplateRecord t{};
  t.paperWidth = kNotGiven;
  t.paperHeight = kNotGiven;
  std::int32_t version = 0;
  const XmlElement& root = document.Root();
  // The order of the tests matters: the child count guards the access to the first child. The data
  // element must be that first child.
  if (!root.NameIs(kRoot) || root.ChildCount() == 0 || !root.Child(0).NameIs(kData)) {
    return std::nullopt;
  }
  root.Child(0).ForEachChild([&](const XmlElement& c) {
    if (c.NameIs(kVersion))
      (void)c.GetInt(&version);
    else if (c.NameIs(kName))
      (void)c.GetTextField(t.nameStr, sizeof t.nameStr, sizeof t.nameStr - 1);
    else if (c.NameIs(kNameId))
      (void)c.GetInt(&t.nameId);
    else if (c.NameIs(kType))
      GetI16(c, &t.type);
    else if (c.NameIs(kPaperWidth))
      (void)c.GetInt(&t.paperWidth);
    else if (c.NameIs(kPaperHeight))
      (void)c.GetInt(&t.paperHeight);
    else if (c.NameIs(kElement))
      ReadElement(c, t.elements);
  });
  // Done after the walk, since the version may stand after the elements. Version 1 gets type 1 and
  // an empty font style, whatever its elements say.
  if (version == kFirstVersion) {
    for (TemplateItem& e : t.elements) {
      e.eleType = 1;
      std::memset(e.eleFontStyle, 0, sizeof e.eleFontStyle);
    }
  }
  // A missing version stays 0 and is refused. Either a name or a name id is enough, and a template
  // with no elements passes.
  const bool valid = (version == kFirstVersion || version == kWrittenVersion) &&
                     (t.nameStr[0] != '\0' || t.nameId != 0) && t.paperWidth != kNotGiven &&
                     t.paperHeight != kNotGiven && t.type != 0 &&
                     std::all_of(t.elements.begin(), t.elements.end(),
                                 [](const TemplateItem& e) { return e.boxH > 0 && e.boxV > 0; });
  if (!valid) return std::nullopt;
  return t;
}

}  // namespace vq
