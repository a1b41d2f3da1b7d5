/*
 * Holds the frame tables of the ready-made templates and turns a list of frames into the record
 * form of a template. The image layouts are compile-time tables in millimetres on an A4 portrait
 * sheet, while the photo sizes are worked out from the portrait and landscape size lists at the
 * first call for the sets. ConvertLayoutElements knows nothing of the sets: it converts whatever
 * list it is handed, and the generated grid layout goes through it too. A frame whose box is all
 * zeros ends a list, so a real frame needs at least one nonzero box value.
 */
#include "print/templates/builtin_templates.h"

#include <algorithm>
#include <array>

#include "print/photo_size_templates.h"
#include "print/templates/print_template.h"

namespace vq {
namespace {

constexpr std::string_view kText = "Text";
// The record keeps its type as a 16-bit number, so the enum values are cast here once for the
// tables below.
constexpr std::int16_t kRelative = static_cast<std::int16_t>(TemplateKind::kRelativeToPaper);
constexpr std::int16_t kFixed = static_cast<std::int16_t>(TemplateKind::kFixedSize);
constexpr std::int32_t kA4Width = 210, kA4Height = 297;

// The arguments are left, top, width and height, since h is the width and v the height. I(45, 10,
// 120, 120) covers 45 to 165 mm across and 10 to 130 mm down; its centre, 45 + 60 = 105, is the
// middle of the 210 mm sheet.
constexpr LayoutElement I(double x, double y, double h, double v) {
  return {x, y, h, v, 0, kImageElement, kText};
}
constexpr LayoutElement T(double x, double y, double h, double v) {
  return {x, y, h, v, 0, kTextElement, kText};
}

// Image and text layouts: each picture with a caption frame below it.
constexpr LayoutElement kTwoCaptioned[] = {I(45, 10, 120, 120), T(45, 135, 120, 10),
                                           I(45, 155, 120, 120), T(45, 280, 120, 10)};
// The vertical ranges overlap, the first caption lying at 100 to 110 and the second image at 95 to
// 185. They do not collide because the columns are apart: 10 to 100 mm on the left, 110 to 200 mm
// on the right.
constexpr LayoutElement kZigZagCaptioned[] = {I(110, 5, 90, 90),   T(110, 100, 90, 10),
                                              I(10, 95, 90, 90),   T(10, 190, 90, 10),
                                              I(110, 185, 90, 90), T(110, 280, 90, 10)};
constexpr LayoutElement kCornersCaptioned[] = {
    I(10, 5, 80, 80),   T(10, 90, 80, 10),  I(120, 5, 80, 80),   T(120, 90, 80, 10),
    I(10, 195, 80, 80), T(10, 280, 80, 10), I(120, 195, 80, 80), T(120, 280, 80, 10)};
constexpr LayoutElement kTopCaptioned[] = {I(23, 30, 70, 70), T(23, 105, 70, 10),
                                           I(122, 30, 70, 70), T(122, 105, 70, 10)};
constexpr LayoutElement kBottomCaptioned[] = {I(23, 190, 70, 70), T(23, 265, 70, 10),
                                              I(122, 190, 70, 70), T(122, 265, 70, 10)};
constexpr LayoutElement kOneTopCaptioned[] = {I(45, 15, 120, 120), T(45, 140, 120, 10)};
constexpr LayoutElement kOneBottomCaptioned[] = {I(45, 155, 120, 120), T(45, 280, 120, 10)};

// The ids and names here occur again in kBasicLayouts, so a template is told apart by its folder
// as well as its name.
constexpr BuiltinTemplate kImageTextLayouts[] = {
    {"2 Images", 58, kRelative, kA4Width, kA4Height, kTwoCaptioned},
    {"3 Images Zig-Zag", 59, kRelative, kA4Width, kA4Height, kZigZagCaptioned},
    {"4 Images Corners", 64, kRelative, kA4Width, kA4Height, kCornersCaptioned},
    {"2 Images Top", 67, kRelative, kA4Width, kA4Height, kTopCaptioned},
    {"2 Images Bottom", 68, kRelative, kA4Width, kA4Height, kBottomCaptioned},
    {"1 Image Top", 69, kRelative, kA4Width, kA4Height, kOneTopCaptioned},
    {"1 Image Bottom", 74, kRelative, kA4Width, kA4Height, kOneBottomCaptioned},
};

constexpr LayoutElement kTwo[] = {I(45, 15, 120, 120), I(45, 155, 120, 120)};
constexpr LayoutElement kZigZag[] = {I(110, 10, 90, 90), I(10, 100, 90, 90), I(110, 190, 90, 90)};
constexpr LayoutElement kCorners[] = {I(10, 10, 80, 80), I(120, 10, 80, 80), I(10, 200, 80, 80),
                                      I(120, 200, 80, 80)};
// The middle image is centred at 65 + 40 = 105 mm and lies at 105 to 185 mm down, between the rows
// that end at 90 and begin at 200.
constexpr LayoutElement kStar[] = {I(10, 10, 80, 80), I(120, 10, 80, 80), I(65, 105, 80, 80),
                                   I(10, 200, 80, 80), I(120, 200, 80, 80)};
constexpr LayoutElement kSix[] = {I(10, 10, 80, 80),   I(120, 10, 80, 80), I(10, 105, 80, 80),
                                  I(120, 105, 80, 80), I(10, 200, 80, 80), I(120, 200, 80, 80)};
constexpr LayoutElement kTop[] = {I(23, 30, 70, 70), I(122, 30, 70, 70)};
constexpr LayoutElement kBottom[] = {I(23, 195, 70, 70), I(122, 195, 70, 70)};
constexpr LayoutElement kOneTop[] = {I(45, 15, 120, 120)};
constexpr LayoutElement kOneBottom[] = {I(45, 155, 120, 120)};

constexpr BuiltinTemplate kBasicLayouts[] = {
    {"2 Images", 58, kRelative, kA4Width, kA4Height, kTwo},
    {"3 Images Zig-Zag", 59, kRelative, kA4Width, kA4Height, kZigZag},
    {"4 Images Corners", 64, kRelative, kA4Width, kA4Height, kCorners},
    {"5 Images Star", 65, kRelative, kA4Width, kA4Height, kStar},
    {"6 Images", 66, kRelative, kA4Width, kA4Height, kSix},
    {"2 Images Top", 67, kRelative, kA4Width, kA4Height, kTop},
    {"2 Images Bottom", 68, kRelative, kA4Width, kA4Height, kBottom},
    {"1 Image Top", 69, kRelative, kA4Width, kA4Height, kOneTop},
    {"1 Image Bottom", 74, kRelative, kA4Width, kA4Height, kOneBottom},
};

// The photo sizes: one image frame at the origin, of the table's size.
constexpr std::size_t kPhotoSizes = 5;
struct PhotoSizeSet {
  std::array<std::array<LayoutElement, 1>, kPhotoSizes> frames;
  std::array<BuiltinTemplate, kPhotoSizes> templates;
};

PhotoSizeSet MakePhotoSizeSet(std::span<const PhotoSizeTemplate> sizes) {
  PhotoSizeSet set{};
  // Bounded by both counts: a longer size list is cut at kPhotoSizes, and a shorter one leaves the
  // remaining templates value-initialised, with an empty name and no elements.
  for (std::size_t i = 0; i < kPhotoSizes && i < sizes.size(); ++i) {
    const PhotoSizeTemplate& s = sizes[i];
    set.frames[i][0] = I(0, 0, s.widthMm, s.heightMm);
    // The paper size is 0 x 0 because a fixed-size frame is not scaled from a paper of its own.
    set.templates[i] = {s.name, s.nameId, kFixed, 0, 0, set.frames[i]};
  }
  return set;
}

}  // namespace

// The sets are local statics, built once at the first call and kept until the program ends, so the
// returned span stays valid. The two photo sets have to come before kSets, which holds spans into
// their templates.
std::span<const BuiltinTemplateSet> BuiltinTemplateSets() {
  static const PhotoSizeSet portrait = MakePhotoSizeSet(PortraitPhotoSizes());
  static const PhotoSizeSet landscape = MakePhotoSizeSet(LandscapePhotoSizes());
  static const BuiltinTemplateSet kSets[] = {
      {"Image-Text Layouts", kImageTextLayouts},
      {"Basic Layouts", kBasicLayouts},
      {kPortraitPhotoSizeFolder, portrait.templates},
      {kLandscapePhotoSizeFolder, landscape.templates},
  };
  return kSets;
}

TemplateRecord ConvertLayoutElements(std::string_view name, std::int32_t nameId, std::int16_t type,
                                     std::int32_t paperWidthMm, std::int32_t paperHeightMm,
                                     std::span<const LayoutElement> elements) {
  TemplateRecord record{};
  // Cut one byte short of the field so that the zero behind the name stays as its terminator.
  name.copy(record.nameStr, std::min(name.size(), sizeof record.nameStr - 1));
  record.nameId = nameId;
  record.type = type;
  record.paperWidth = paperWidthMm;
  record.paperHeight = paperHeightMm;
  for (const LayoutElement& e : elements) {
    // All four values must be zero to end the list. A photo frame at 0, 0 with a real size
    // therefore passes, and PrintTemplate::LoadFromRecord applies the same test when it reads the
    // record.
    if (e.x == 0 && e.y == 0 && e.h == 0 && e.v == 0) break;  // the end of the list
    TemplateItem& item = record.elements.emplace_back(TemplateItem{});
    item.boxX = e.x;
    item.boxY = e.y;
    item.boxH = e.h;
    item.boxV = e.v;
    item.angle = e.angle;
    item.eleType = e.eleType;
    // The caption text travels in eleFontStyle. The cut leaves three bytes of the field unwritten,
    // so the text keeps its terminator.
    e.text.copy(item.eleFontStyle, std::min(e.text.size(), kFontStyleBytes - 3));
    ResetTemplateItemFrames(item);
  }
  return record;
}

}  // namespace vq
