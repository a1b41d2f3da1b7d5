#include "print/text/caption_painter.h"

#include <cmath>
#include <numbers>

#include "print/text/plain_rich_text.h"

namespace vq {

namespace {

// Laid-out texts kept before the caches start again (a page holds far fewer).
constexpr std::size_t kCachedTexts = 512;

constexpr COLORREF kCaptionOutline = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF kSlotCaptionOutline = RGB(0xC0, 0x00, 0xC0);
constexpr COLORREF kOverflowMark = RGB(0xFF, 0x00, 0x00);

IntRect ToPixels(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// The caption's outline 1 pixel outside it, turned with its picture about `centre`.
void Outline(HDC dc, const IntRect& r, COLORREF colour, double angle, PointD centre) {
  const GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, colour));
  const UniqueSelection penSelection = SelectInto(dc, pen.Get());
  const double a = angle * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
  const auto turned = [&](double x, double y) {
    const double dx = x - centre.x, dy = y - centre.y;
    return POINT{static_cast<LONG>(std::lround(centre.x + c * dx - s * dy)),
                 static_cast<LONG>(std::lround(centre.y + s * dx + c * dy))};
  };
  // The last pixel of each edge: Rectangle's right and bottom edges lie inside its bounds.
  const double left = r.left - 1, top = r.top - 1, right = r.right, bottom = r.bottom;
  const POINT corners[] = {turned(left, top), turned(right, top), turned(right, bottom),
                           turned(left, bottom), turned(left, top)};
  Polyline(dc, corners, 5);
}

// A small downward triangle under an arch at the middle of the box's bottom edge: the
// text does not fit the box.
void DrawOverflowMark(HDC dc, const IntRect& box) {
  const GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, kOverflowMark));
  const UniqueSelection penSelection = SelectInto(dc, pen.Get());
  const int x = (box.left + box.right) / 2;
  const int bottom = box.bottom;
  for (int i = 0; i < 5; ++i) {
    MoveToEx(dc, x - i, bottom - i, nullptr);
    LineTo(dc, x + i, bottom - i);
  }
  Arc(dc, x - 7, bottom - 8, x + 7, bottom, x + 7, bottom - 4, x - 7, bottom - 4);
  MoveToEx(dc, x - 7, bottom - 4, nullptr);
  LineTo(dc, x - 7, bottom);
  MoveToEx(dc, x + 7, bottom - 4, nullptr);
  LineTo(dc, x + 7, bottom);
}

}  // namespace

CaptionPainter::CaptionPainter(CaptionMetadataLoader metadata) : metadata_(std::move(metadata)) {}

void CaptionPainter::Forget() {
  documents_.clear();
  layouts_.clear();
}

std::string CaptionPainter::ShownRichText(const PlacedImageState& item, int blockIndex) {
  const TextBlock& block = item.blocks[blockIndex == 1 ? 1 : 0];
  std::string rich;
  if (!RichTextIsEmpty(block.richText)) {
    rich = block.richText;
  } else if (!block.plainText.empty()) {
    rich = PlainTextAsRichText(block.plainText, block.font, block.alignment);
  } else {
    return {};
  }
  CaptionValues values(item.base.path, TodaysDate(), metadata_);
  return ExpandPlaceholders(rich, values, kTextBlockBytes - 1);
}

const RichDocument* CaptionPainter::DocumentOf(const std::string& richText) {
  const auto found = documents_.find(richText);
  if (found != documents_.end()) return &found->second;
  if (!servicesTried_) {
    servicesTried_ = true;
    services_ = RichTextServices::Create();
  }
  if (!services_ || !services_->Load(richText)) return nullptr;
  if (documents_.size() >= kCachedTexts) documents_.clear();
  return &documents_.emplace(richText, services_->Document()).first->second;
}

const TextLayout* CaptionPainter::LayoutOf(const std::string& richText, int widthTwips) {
  const auto key = std::make_pair(richText, widthTwips);
  const auto found = layouts_.find(key);
  if (found != layouts_.end()) return &found->second;
  const RichDocument* document = DocumentOf(richText);
  if (document == nullptr) return nullptr;
  if (layouts_.size() >= kCachedTexts) layouts_.clear();
  return &layouts_.emplace(key, measurer_.LayOut(*document, widthTwips)).first->second;
}

void CaptionPainter::Draw(HDC dc, const PlacedImageState& item, const RECT& itemRect,
                          const CaptionDevice& device) {
  const double twipsPerPixel = kLayoutUnitsPerInch / (device.pixelsPerMm * 25.4);
  const auto toTwips = [&](int pixels) {
    return std::max(1, static_cast<int>(std::lround(pixels * twipsPerPixel)));
  };
  const auto toPixels = [&](int twips) {
    return static_cast<int>(std::ceil(twips / twipsPerPixel));
  };
  const CaptionFrame frame{ToPixels(itemRect), ToPixels(device.sheet),
                           device.onScreen ? 0 : device.pixelsPerMm * 25.4 / 96};
  const bool boxed = item.freeText != 0 || item.IsTemplateSlot();
  for (int index = 0; index < 2; ++index) {
    if (index == 1 && boxed) break;
    const std::string rich = ShownRichText(item, index);
    if (rich.empty() && !boxed) continue;
    const TextLayout* natural = nullptr;
    const CaptionBox box = LayOutCaption(item, index, frame, [&](int width) {
      natural = rich.empty() ? nullptr : LayoutOf(rich, toTwips(width));
      return natural == nullptr ? TextSize{}
                                : TextSize{toPixels(natural->width), toPixels(natural->height)};
    });
    const TextBlock& block = item.blocks[index];
    const int turns = ((block.quarterTurns % 4) + 4) % 4;
    const IntRect& r = box.rect;
    const PointD itemCentre{(itemRect.left + itemRect.right) / 2.0,
                            (itemRect.top + itemRect.bottom) / 2.0};
    if (device.onScreen && !boxed)
      Outline(dc, r, item.templateSlot != 0 ? kSlotCaptionOutline : kCaptionOutline,
              item.base.angle, itemCentre);
    if (device.onScreen && item.freeText != 0 && item.heightWarning != 0 &&
        box.measured.height > (turns % 2 != 0 ? r.right - r.left : r.bottom - r.top))
      DrawOverflowMark(dc, r);
    if (natural == nullptr) continue;
    // A caption's lines are laid out again in its own width, so that they align in it.
    const TextLayout* lines = boxed ? natural : LayoutOf(rich, std::max(1, natural->width));
    if (lines == nullptr) continue;
    // The text unturned, centred on its box, turned by its quarter turns, then with the item.
    const double width = boxed ? box.lineWidth : toPixels(lines->width);
    const double height =
        boxed ? (turns % 2 != 0 ? r.right - r.left : r.bottom - r.top) : toPixels(lines->height);
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    XFORM toDevice = ScaleAndMove(1 / twipsPerPixel, cx - width / 2, cy - height / 2);
    if (block.mirrorH != 0 || block.mirrorV != 0)
      toDevice = Then(toDevice, MirrorAbout(block.mirrorH != 0, block.mirrorV != 0, cx, cy));
    toDevice = Then(toDevice, TurnAbout(turns * 90.0, cx, cy));
    if (item.base.angle != 0)
      toDevice = Then(toDevice, TurnAbout(item.base.angle, itemCentre.x, itemCentre.y));
    DrawTextLayout(dc, *lines, toDevice, measurer_);
  }
}

}  // namespace vq
