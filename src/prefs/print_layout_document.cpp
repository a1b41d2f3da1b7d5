/*
 * Turns a print layout into a tree of named XML elements and builds a layout from such a tree.
 * Writing goes down from the root through pages and items to frames, texts and picture data, and
 * ends with the grid and guides. Reading mirrors this with one function per element, which matches
 * children by name, skips unknown names and starts from default or caller-supplied values. Element
 * names are therefore the contract between each write and read pair and must be changed on both
 * sides. In a picture export the document carries bare file names, and the reader joins them to
 * the export folder.
 */
#include "prefs/print_layout_document.h"

#include <algorithm>
#include <type_traits>

namespace vq {
namespace {

constexpr const char* kRoot = "PrintDialog";
// TextOf applies this cap to origin ids and picture names. Item texts, comments and save names are
// read at full length.
constexpr std::size_t kTextLimit = 255;
constexpr std::size_t kFaceNameLimit = 257;
constexpr std::int32_t kGuidesVersion = 3;
constexpr double kQuarterTurnDegrees = 90.0;
constexpr const char* kOverlayText = "Frame_Text_Overlay";
constexpr const char* kFrameDistance = "ImageFrame_Distance";

// Longer text is cut, not rejected: with a limit of 255, a value of 300 characters keeps its first
// 255.
std::string TextOf(const XmlElement& e, std::size_t limit) {
  std::string text = e.GetValueText();
  if (text.size() > limit) text.resize(limit);
  return text;
}

// The branch is chosen at compile time because the typed getters accept only a pointer to their
// own type. Integers of other widths, signed or not, go through a signed 32-bit value and a cast;
// if that read fails, `out` keeps what it held, so defaults survive.
template <typename T>
void GetNumber(const XmlElement& e, T& out) {
  if constexpr (std::is_same_v<T, double>) {
    (void)e.GetDouble(&out);
  } else if constexpr (std::is_same_v<T, float>) {
    (void)e.GetFloat(&out);
  } else {
    std::int32_t v = 0;
    if (e.GetInt(&v).IsOk()) out = static_cast<T>(v);
  }
}

// If the element cannot be added, the rectangle is left out and the reader keeps the item's
// default one.
void WriteRect(XmlElement& parent, const char* name, const IntRect& r) {
  XmlElement* e = parent.AddChildElement(name);
  if (e == nullptr) return;
  (void)e->AddInt32Child("Position_Left", r.left);
  (void)e->AddInt32Child("Position_Top", r.top);
  (void)e->AddInt32Child("Position_Right", r.right);
  (void)e->AddInt32Child("Position_Bottom", r.bottom);
}

// Starts from a fresh rectangle, so an element with only some edges does not mix with values the
// item held before.
IntRect ReadRect(const XmlElement& e) {
  IntRect r;  // missing values are 0
  e.ForEachChild([&](const XmlElement& c) {
    if (c.NameIs("Position_Left"))
      GetNumber(c, r.left);
    else if (c.NameIs("Position_Top"))
      GetNumber(c, r.top);
    else if (c.NameIs("Position_Right"))
      GetNumber(c, r.right);
    else if (c.NameIs("Position_Bottom"))
      GetNumber(c, r.bottom);
  });
  return r;
}

void WriteFont(XmlElement& parent, const TextFont& f) {
  XmlElement* e = parent.AddChildElement("Text_Font");
  if (e == nullptr) return;
  (void)e->AddInt16Child("FontVersion", static_cast<std::int16_t>(f.version));
  (void)e->AddInt16Child("FontSize", static_cast<std::int16_t>(f.size));
  (void)e->AddInt32Child("FontStyle", f.style);
  (void)e->AddByteChild("FontUnderline", f.underline);
  (void)e->AddByteChild("FontStrikeout", f.strikeout);
  (void)e->AddTextChild("FontName", f.faceName);
  (void)e->AddUInt32Child("FontColor", static_cast<std::uint32_t>(f.colour));
  // Zero is expressed by leaving the element out, and ReadFont then keeps the TextFont default.
  if (f.forcedHeight != 0) (void)e->AddInt16Child("Force_lfHeight", f.forcedHeight);
}

// Builds a whole new font that replaces the item's font. A child missing from the element gives
// the TextFont default, not the previous value of the item.
TextFont ReadFont(const XmlElement& e) {
  TextFont f;
  e.ForEachChild([&](const XmlElement& c) {
    if (c.NameIs("FontVersion"))
      GetNumber(c, f.version);
    else if (c.NameIs("FontSize"))
      GetNumber(c, f.size);
    else if (c.NameIs("FontStyle"))
      GetNumber(c, f.style);
    else if (c.NameIs("FontUnderline"))
      (void)c.GetU8(&f.underline);
    else if (c.NameIs("FontStrikeout"))
      (void)c.GetU8(&f.strikeout);
    else if (c.NameIs("FontName") && c.HasValue())
      f.faceName = TextOf(c, kFaceNameLimit);
    else if (c.NameIs("FontColor"))
      GetNumber(c, f.colour);
    else if (c.NameIs("Force_lfHeight"))
      GetNumber(c, f.forcedHeight);
  });
  return f;
}

// Shared by the item's own text and its overlay text. Both use the same child names, which lets
// ReadText serve both elements.
void WriteTextFields(XmlElement& t, const PlacedItemText& text) {
  // Empty text gets no element; the reader then leaves its string untouched.
  if (!text.text.empty()) (void)t.AddTextChild("Text_String", text.text);
  (void)t.AddInt32Child("Text_Placement", text.placement);
  (void)t.AddInt32Child("Text_Alignment", text.alignment);
  WriteFont(t, text.font);
  if (XmlElement* o = t.AddChildElement("Text_Orientierung")) {
    (void)o->AddByteChild("Flip_H", text.flipH);
    (void)o->AddByteChild("Flip_V", text.flipV);
    (void)o->AddInt16Child("Rotate", text.rotate);
  }
}

// The picture name and save name come as arguments because an export replaces them. The item's own
// pictureName and saveName must not be written here, or the export would carry the original path
// as its picture name.
void WriteItem(XmlElement& e, const PlacedItem& item, const std::string& name,
               const std::string& saveName) {
  (void)e.AddTextChild("PD_OriginID", item.originId);
  (void)e.AddByteChild("Is_Selectable", item.selectable);
  (void)e.AddByteChild("Is_Selected", item.selected);
  (void)e.AddByteChild("Is_Selected_Temp", item.selectedTemp);
  // Position_H carries the width and Position_V the height, and ReadItem maps them back the same
  // way.
  if (XmlElement* p = e.AddChildElement("Frame_Position")) {
    (void)p->AddDoubleChild("Position_X", item.x);
    (void)p->AddDoubleChild("Position_Y", item.y);
    (void)p->AddDoubleChild("Position_H", item.width);
    (void)p->AddDoubleChild("Position_V", item.height);
  }
  (void)e.AddByteChild("Frame_CropMode", item.cropMode);
  // The elements carry no index, so the reader assigns them to frames by order alone. Unused
  // frames are written too, otherwise the later ones would move up. The second argument true is
  // passed wherever siblings share one name.
  for (const ImageFrame& frame : item.frames) {
    XmlElement* f = e.AddChildElement("ImageFrame", true);
    if (f == nullptr) continue;
    (void)f->AddByteChild("ImageFrame_Used", frame.on);
    (void)f->AddUInt32Child("ImageFrame_Size", frame.size);
    (void)f->AddUInt16Child("ImageFrame_ColorR", frame.red);
    (void)f->AddUInt16Child("ImageFrame_ColorG", frame.green);
    (void)f->AddUInt16Child("ImageFrame_ColorB", frame.blue);
    if (frame.distance != 0) (void)f->AddInt32Child(kFrameDistance, frame.distance);
  }
  (void)e.AddByteChild("isFreeText", item.freeText);
  if (XmlElement* t = e.AddChildElement("Frame_Text")) {
    // PlacedItemText is filled by position, so the order here has to follow its members. ReadItem
    // relies on the same order when it builds the overlay text.
    WriteTextFields(*t, {item.text, item.textPlacement, item.textAlignment, item.font,
                         item.textFlipH, item.textFlipV, item.textRotate});
    (void)t->AddByteChild("Text_HeightWarning", item.textHeightWarning);
  }
  // The presence of the element is itself the information: an item without overlay text writes
  // none, and the reader sets overlayText only when it meets one.
  if (item.overlayText) {
    if (XmlElement* t = e.AddChildElement(kOverlayText)) WriteTextFields(*t, *item.overlayText);
  }
  (void)e.AddByteChild("isTemplateThumb", item.templateThumb);
  (void)e.AddUInt32Child("Unique_Id", item.uniqueId);
  (void)e.AddUInt32Child("Template_Partner_Id", item.templatePartnerId);
  // The picture part comes last, so leaving early here loses nothing else of the item.
  XmlElement* p = e.AddChildElement("Frame_Picture");
  if (p == nullptr) return;
  WriteRect(*p, "Picture_Thumb_Pos", item.thumbRect);
  WriteRect(*p, "Picture_Frame_Pos", item.frameRect);
  (void)p->AddInt32Child("Picture_PreferSaveSpec", item.preferSaveSpec);
  (void)p->AddInt32Child("Picture_DoubleFileFlag", item.doubleFileFlag);
  (void)p->AddInt32Child("Picture_LoadPrioity", item.loadPriority);
  (void)p->AddInt32Child("Picture_NeedLoadThumbnail", item.needLoadThumbnail);
  (void)p->AddInt32Child("Picture_Mark_Type", item.markType);
  (void)p->AddUInt8Child("Picture_isReadable", item.readable);
  (void)p->AddFloatChild("Picture_Scale_External", item.externalScale);
  (void)p->AddTextChild("Picture_Name", name);
  // Save name and comment appear only when they hold text, and the reader keeps its defaults for
  // them otherwise.
  if (!saveName.empty()) (void)p->AddTextChild("Picture_SaveName", saveName);
  if (!item.comment.empty()) (void)p->AddTextChild("Picture_Comment", item.comment);
  if (XmlElement* o = p->AddChildElement("Picture_Orientation")) {
    (void)o->AddByteChild("Flip_H", item.flipH);
    (void)o->AddByteChild("Flip_V", item.flipV);
    (void)o->AddByteChild("Rotate", item.rotate);
    (void)o->AddDoubleChild("Angle", item.angle);
  }
  // Fixed zeros; nothing of the item is stored here.
  if (XmlElement* o = p->AddChildElement("Picture_Clicked_Orientation")) {
    (void)o->AddByteChild("Flip_H", 0);
    (void)o->AddByteChild("Flip_V", 0);
    (void)o->AddInt16Child("Rotate", 0);
  }
}

// Changes only the fields whose elements are present. Text elements without a value are passed
// over, so they do not clear a string.
void ReadPicture(const XmlElement& e, PlacedItem& item) {
  e.ForEachChild([&](const XmlElement& c) {
    if (c.NameIs("Picture_Thumb_Pos"))
      item.thumbRect = ReadRect(c);
    else if (c.NameIs("Picture_Frame_Pos"))
      item.frameRect = ReadRect(c);
    else if (c.NameIs("Picture_PreferSaveSpec"))
      GetNumber(c, item.preferSaveSpec);
    else if (c.NameIs("Picture_DoubleFileFlag"))
      GetNumber(c, item.doubleFileFlag);
    else if (c.NameIs("Picture_LoadPrioity"))
      GetNumber(c, item.loadPriority);
    else if (c.NameIs("Picture_NeedLoadThumbnail"))
      GetNumber(c, item.needLoadThumbnail);
    else if (c.NameIs("Picture_Mark_Type"))
      GetNumber(c, item.markType);
    // Both set the external scale in document order: the scale, written later, wins.
    else if (c.NameIs("Picture_isReadable") || c.NameIs("Picture_Scale_External")) {
      // Seeded with the present scale and stored only after a successful read, so an unreadable
      // value changes nothing.
      float scale = item.externalScale;
      if (c.GetFloat(&scale).IsOk()) item.externalScale = scale;
    } else if (c.NameIs("Picture_Comment") && c.HasValue())
      item.comment = c.GetValueText();
    else if (c.NameIs("Picture_SaveName") && c.HasValue())
      item.saveName = c.GetValueText();
    else if (c.NameIs("Picture_Name") && c.HasValue())
      item.pictureName = TextOf(c, kTextLimit);
    else if (c.NameIs("Picture_Orientation")) {
      // Gathered first and stored after the loop, because the angle depends on the rotation and
      // the two children may come in either order.
      double angle = 0;
      std::uint8_t rotate = 0;
      c.ForEachChild([&](const XmlElement& o) {
        if (o.NameIs("Flip_H"))
          (void)o.GetU8(&item.flipH);
        else if (o.NameIs("Flip_V"))
          (void)o.GetU8(&item.flipV);
        else if (o.NameIs("Rotate"))
          (void)o.GetU8(&rotate);
        else if (o.NameIs("Angle"))
          (void)o.GetDouble(&angle);
      });
      item.rotate = rotate;
      item.angle = angle + (rotate == 1 ? kQuarterTurnDegrees : 0.0);
    }
    // "Picture_Clicked_Orientation" is not applied.
  });
}

// Touches only the text fields and the font of the item it is given, which is why ReadItem can
// pass a scratch item for the overlay text.
void ReadText(const XmlElement& e, PlacedItem& item) {
  e.ForEachChild([&](const XmlElement& c) {
    if (c.NameIs("Text_String") && c.HasValue())
      item.text = c.GetValueText();
    else if (c.NameIs("Text_Placement"))
      GetNumber(c, item.textPlacement);
    else if (c.NameIs("Text_Alignment"))
      GetNumber(c, item.textAlignment);
    else if (c.NameIs("Text_Font"))
      item.font = ReadFont(c);
    else if (c.NameIs("Text_Orientierung")) {
      c.ForEachChild([&](const XmlElement& o) {
        if (o.NameIs("Flip_H"))
          (void)o.GetU8(&item.textFlipH);
        else if (o.NameIs("Flip_V"))
          (void)o.GetU8(&item.textFlipV);
        else if (o.NameIs("Rotate"))
          GetNumber(o, item.textRotate);
      });
    } else if (c.NameIs("Text_HeightWarning"))
      (void)c.GetU8(&item.textHeightWarning);
  });
}

// Every field without an element keeps the PlacedItem default, except as noted for the position.
PlacedItem ReadItem(const XmlElement& e) {
  PlacedItem item;
  // Counts the ImageFrame elements met so far and is the index of the next frame to fill.
  int frame = 0;
  e.ForEachChild([&](const XmlElement& c) {
    if (c.NameIs("PD_OriginID") && c.HasValue())
      item.originId = TextOf(c, kTextLimit);
    else if (c.NameIs("Is_Selectable"))
      (void)c.GetU8(&item.selectable);
    else if (c.NameIs("Is_Selected"))
      (void)c.GetU8(&item.selected);
    else if (c.NameIs("Is_Selected_Temp"))
      (void)c.GetU8(&item.selectedTemp);
    else if (c.NameIs("Frame_Position")) {
      // Once a position element exists, a coordinate missing from it means 0 and not the item's
      // default.
      item.x = item.y = item.width = item.height = 0;
      c.ForEachChild([&](const XmlElement& p) {
        if (p.NameIs("Position_X"))
          (void)p.GetDouble(&item.x);
        else if (p.NameIs("Position_Y"))
          (void)p.GetDouble(&item.y);
        else if (p.NameIs("Position_H"))
          (void)p.GetDouble(&item.width);
        else if (p.NameIs("Position_V"))
          (void)p.GetDouble(&item.height);
      });
    } else if (c.NameIs("Frame_CropMode"))
      (void)c.GetU8(&item.cropMode);
    else if (c.NameIs("ImageFrame")) {
      if (frame >= kImageFramesPerItem) return;  // an item has five frames; more are ignored
      ImageFrame& f = item.frames[frame++];
      c.ForEachChild([&](const XmlElement& v) {
        if (v.NameIs("ImageFrame_Used"))
          (void)v.GetU8(&f.on);
        else if (v.NameIs("ImageFrame_Size"))
          GetNumber(v, f.size);
        else if (v.NameIs("ImageFrame_ColorR"))
          (void)v.GetU16(&f.red);
        else if (v.NameIs("ImageFrame_ColorG"))
          (void)v.GetU16(&f.green);
        else if (v.NameIs("ImageFrame_ColorB"))
          (void)v.GetU16(&f.blue);
        else if (v.NameIs(kFrameDistance))
          (void)v.GetInt(&f.distance);
      });
    } else if (c.NameIs("isFreeText"))
      (void)c.GetU8(&item.freeText);
    else if (c.NameIs("Frame_Text"))
      ReadText(c, item);
    else if (c.NameIs(kOverlayText)) {
      // ReadText fills a PlacedItem, so the overlay is read into a scratch one; reading into
      // `item` would overwrite its own text and font. Only the seven shared text fields are
      // carried over.
      PlacedItem read;
      ReadText(c, read);
      item.overlayText =
          PlacedItemText{read.text,      read.textPlacement, read.textAlignment, read.font,
                         read.textFlipH, read.textFlipV,     read.textRotate};
    } else if (c.NameIs("isTemplateThumb"))
      (void)c.GetU8(&item.templateThumb);
    else if (c.NameIs("Unique_Id"))
      GetNumber(c, item.uniqueId);
    else if (c.NameIs("Template_Partner_Id"))
      GetNumber(c, item.templatePartnerId);
    else if (c.NameIs("Frame_Picture"))
      ReadPicture(c, item);
  });
  return item;
}

// The grid settings and all guides go into one element. Guides_Count and Guides_VersionId are
// informative only as far as ReadGuides goes, since it reads neither.
void WriteGuides(XmlElement& root, const PrintLayout& layout) {
  XmlElement* g = root.AddChildElement("Guides");
  if (g == nullptr) return;
  const PrintGrid& grid = layout.grid;
  (void)g->AddInt32Child("Guides_VersionId", kGuidesVersion);
  (void)g->AddByteChild("Grids_Active", grid.active);
  (void)g->AddInt32Child("Grid_Type", grid.type);
  (void)g->AddInt32Child("Grid_Units", grid.units);
  (void)g->AddDoubleChild("Grid_OffsetX", grid.offsetX);
  (void)g->AddDoubleChild("Grid_OffsetY", grid.offsetY);
  (void)g->AddDoubleChild("Grid_ValueX", grid.valueX);
  (void)g->AddDoubleChild("Grid_ValueY", grid.valueY);
  (void)g->AddByteChild("Grid_Color_R", grid.red);
  (void)g->AddByteChild("Grid_Color_G", grid.green);
  (void)g->AddByteChild("Grid_Color_B", grid.blue);
  (void)g->AddByteChild("TextBoxes_Active", grid.textBoxesActive);
  (void)g->AddByteChild("Templates_Active", grid.templatesActive);
  (void)g->AddByteChild("Guides_Active", grid.guidesActive);
  (void)g->AddInt32Child("Guides_Count", static_cast<std::int32_t>(layout.guides.size()));
  // Guides are stored one element each, unused ones included, with the Used flag telling them
  // apart.
  for (const LayoutGuide& guide : layout.guides) {
    XmlElement* d = g->AddChildElement("Guide_Data", true);
    if (d == nullptr) break;
    (void)d->AddByteChild("Used", guide.used);
    (void)d->AddByteChild("IsHorizontal", guide.horizontal);
    (void)d->AddInt16Child("PageId", static_cast<std::int16_t>(guide.page));
    (void)d->AddDoubleChild("PosInMM", guide.positionMm);
  }
}

// Grid settings are overwritten one by one, so those missing from the element keep the values
// already in the layout, which are the caller's current grid.
void ReadGuides(const XmlElement& e, PrintLayout& layout) {
  PrintGrid& grid = layout.grid;
  e.ForEachChild([&](const XmlElement& c) {
    if (c.NameIs("Grids_Active"))
      (void)c.GetU8(&grid.active);
    else if (c.NameIs("Grid_Type"))
      GetNumber(c, grid.type);
    else if (c.NameIs("Grid_Units"))
      GetNumber(c, grid.units);
    else if (c.NameIs("Grid_OffsetX"))
      (void)c.GetDouble(&grid.offsetX);
    else if (c.NameIs("Grid_OffsetY"))
      (void)c.GetDouble(&grid.offsetY);
    else if (c.NameIs("Grid_ValueX"))
      (void)c.GetDouble(&grid.valueX);
    else if (c.NameIs("Grid_ValueY"))
      (void)c.GetDouble(&grid.valueY);
    else if (c.NameIs("Grid_Color_R"))
      (void)c.GetU8(&grid.red);
    else if (c.NameIs("Grid_Color_G"))
      (void)c.GetU8(&grid.green);
    else if (c.NameIs("Grid_Color_B"))
      (void)c.GetU8(&grid.blue);
    else if (c.NameIs("TextBoxes_Active"))
      (void)c.GetU8(&grid.textBoxesActive);
    else if (c.NameIs("Templates_Active"))
      (void)c.GetU8(&grid.templatesActive);
    else if (c.NameIs("Guides_Active"))
      (void)c.GetU8(&grid.guidesActive);
    else if (c.NameIs("Guide_Data")) {
      // A new guide for each element, so values from the previous one cannot carry over.
      LayoutGuide guide;
      c.ForEachChild([&](const XmlElement& d) {
        if (d.NameIs("Used"))
          (void)d.GetU8(&guide.used);
        else if (d.NameIs("IsHorizontal"))
          (void)d.GetU8(&guide.horizontal);
        else if (d.NameIs("PageId"))
          (void)d.GetU16(&guide.page);
        else if (d.NameIs("PosInMM"))
          (void)d.GetDouble(&guide.positionMm);
      });
      // The number of guides follows from the elements found, not from the stored count.
      layout.guides.push_back(guide);
    }
  });
}

}  // namespace

// Cuts after the last separator of either kind: "scans\a.tif" and "scans/a.tif" both give "a.tif",
// a bare name stays as it is, and a path that ends in a separator gives an empty name.
std::string FileNamePart(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/");
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  if (name == "." || name == "..") name.clear();  // names no file, only a folder
  return name;
}

// Fills the document from its root down. sourcePaths and exportNames are parallel lists, used only
// in a picture export: entry k of the second is the exported file for the picture at entry k of
// the first.
PrintLayoutWrite WritePrintLayoutDocument(PrefXmlDocument& document, const PrintLayout& layout,
                                          std::span<const std::string> sourcePaths,
                                          std::span<const std::string> exportNames,
                                          bool pictureExport) {
  XmlElement& root = document.Root();
  (void)root.Init(kRoot, false);
  (void)root.AddByteChild("PictureExport", pictureExport ? 1 : 0);
  (void)root.AddInt16Child("Active_Frame", layout.activeFrame);
  // Pages past the limit are not written; the reader applies the same limits to pages and items.
  const std::size_t pageCount = std::min(layout.pages.size(), kMaxPrintPages);
  for (std::size_t p = 0; p < pageCount; ++p) {
    XmlElement* page = root.AddChildElement("Print_Page", true);
    if (page == nullptr) break;
    // Pages are numbered from 1 in the element's own value, which the reader takes over as the
    // page number.
    page->SetValueText(std::to_string(p + 1));
    const auto& items = layout.pages[p].items;
    const std::size_t itemCount = std::min(items.size(), kMaxItemsPerPage);
    for (std::size_t i = 0; i < itemCount; ++i) {
      XmlElement* e = page->AddChildElement("Frame_on_Page", true);
      if (e == nullptr) break;
      e->SetValueText(std::to_string(i + 1));
      // An empty slot still has its numbered element, so the items after it keep their place on
      // the page.
      if (!items[i]) continue;
      const PlacedItem& item = *items[i];
      std::string name = item.pictureName, saveName = item.saveName;
      if (pictureExport && !item.pictureName.empty()) {  // text boxes have no picture
        // The shorter list sets the bound, so no index reaches past either one.
        const std::size_t n = std::min(sourcePaths.size(), exportNames.size());
        // An empty source path ends the list early. With the paths "a", "b" and an empty one,
        // picture "b" stops at k = 1 and takes exportNames[1], while picture "c" stops at k = 2
        // and counts as missing. Paths must match exactly, including case.
        std::size_t k = 0;
        while (k < n && !sourcePaths[k].empty() && sourcePaths[k] != item.pictureName) ++k;
        // Leaves in the middle of the work: the document then holds the pages and items up to here
        // but no guides, so a caller has to check the result before using it.
        if (k == n || sourcePaths[k].empty()) return PrintLayoutWrite::PathMissing;
        // Only the file name: the reader places it in the export folder.
        name = FileNamePart(exportNames[k]);
        // The original path moves into the save name, in place of the item's own one, so the
        // export still records where the picture came from.
        saveName = item.pictureName;
      }
      WriteItem(*e, item, name, saveName);
    }
  }
  WriteGuides(root, layout);
  return PrintLayoutWrite::Complete;
}

// Only a wrong root name gives no result. With the right root, missing or unreadable parts leave
// defaults and a layout is still returned.
std::optional<PrintLayout> ReadPrintLayoutDocument(const PrefXmlDocument& document,
                                                   const PrintGrid& currentGrid,
                                                   const std::string& exportFolder) {
  const XmlElement& root = document.Root();
  if (!root.NameIs(kRoot)) return std::nullopt;  // tested before anything of the layout goes
  PrintLayout layout;
  // Set before the children are read, so that ReadGuides only overrides what the document
  // contains; without a Guides element the current grid remains.
  layout.grid = currentGrid;
  root.ForEachChild([&](const XmlElement& c) {
    if (c.NameIs("PictureExport"))
      (void)c.GetU8(&layout.pictureExport);
    else if (c.NameIs("Active_Frame")) {
      std::uint16_t v = 0;
      // Read as unsigned and cast back, so 65535 becomes -1.
      if (c.GetU16(&v).IsOk()) layout.activeFrame = static_cast<std::int16_t>(v);
    } else if (c.NameIs("Print_Page")) {
      // Returns from this child only: surplus pages are skipped, but guides that follow them are
      // still read.
      if (layout.pages.size() >= kMaxPrintPages) return;
      PrintPage& page = layout.pages.emplace_back();
      std::int32_t number = 0;
      // A number that is missing, unreadable, zero or negative leaves the PrintPage default.
      if (c.GetInt(&number).IsOk() && number > 0) page.number = static_cast<std::uint32_t>(number);
      c.ForEachChild([&](const XmlElement& f) {
        // The limit is tested before ReadItem runs, so surplus items are not even parsed.
        if (f.NameIs("Frame_on_Page") && page.items.size() < kMaxItemsPerPage)
          page.items.emplace_back(ReadItem(f));
      });
    } else if (c.NameIs("Guides")) {
      ReadGuides(c, layout);
    }
  });
  // Done after the whole tree is read, since the PictureExport element need not come before the
  // pages. The folder is joined without adding a separator, so exportFolder must end in one:
  // "out/" and "a.tif" give "out/a.tif".
  if (layout.pictureExport == 1) {
    for (PrintPage& page : layout.pages)
      for (auto& item : page.items)
        // A name from the document stays inside the export folder.
        if (item) item->pictureName = exportFolder + FileNamePart(item->pictureName);
  }
  return layout;
}

}  // namespace vq
