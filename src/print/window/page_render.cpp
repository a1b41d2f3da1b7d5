// Drawing a layout page into a device context.
#include "print/window/page_render.h"

#include "print/items/frame_lines.h"
#include "print/text/caption_painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "color/profile_file.h"
#include "color/profile_refs.h"
#include "formats/image_reader_factory.h"
#include "lighttable/light_table_shell.h"
#include "lighttable/thumbnail_bitmap.h"
#include "lighttable/thumbnail_render.h"
#include "print/items/placed_image_measures.h"
#include "print/printing/picture_pieces.h"

namespace vq {

namespace {

constexpr COLORREF kPrintableOutline = RGB(204, 0, 255);
constexpr COLORREF kSelection = RGB(0, 84, 227);
constexpr COLORREF kSlot = RGB(150, 150, 150);

// The null brush leaves the inside as it was. The width is 1 because the dashed and dotted styles
// work only at that width. The selections are declared after the pen and so end before it: a pen
// that is still selected cannot be deleted.
void Outline(HDC dc, const RECT& r, COLORREF colour, int style) {
  const GdiObject<HPEN> pen(CreatePen(style, 1, colour));
  const UniqueSelection penSelection = SelectInto(dc, pen.Get());
  const UniqueSelection brushSelection = SelectInto(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
}

// Draws the border and eight square handles, at the corners and the middles of the sides. FillRect
// leaves out the right and bottom edges, so a handle at x 100 covers pixels 97 to 102.
void DrawSelectionMarks(HDC dc, const RECT& r) {
  Outline(dc, r, kSelection, PS_SOLID);
  const GdiObject<HBRUSH> brush(CreateSolidBrush(kSelection));
  const int s = 3;
  const POINT corners[] = {{r.left, r.top},     {(r.left + r.right) / 2, r.top},
                           {r.right, r.top},    {r.right, (r.top + r.bottom) / 2},
                           {r.right, r.bottom}, {(r.left + r.right) / 2, r.bottom},
                           {r.left, r.bottom},  {r.left, (r.top + r.bottom) / 2}};
  for (const POINT& c : corners) {
    const RECT handle{c.x - s, c.y - s, c.x + s, c.y + s};
    FillRect(dc, &handle, brush.Get());
  }
}

// Draws the dotted border on screen and, when there is no caption painter, the plain text of the
// first block. The rectangle is used as it lies, without the item's angle.
void DrawTextBox(HDC dc, const PlacedImageState& item, const RECT& r,
                 const PageRenderOptions& options) {
  if (options.onScreen) Outline(dc, r, kSlot, PS_DOT);
  if (options.captions != nullptr) return;  // drawn with the other texts
  const std::string& text = item.blocks[0].plainText;
  if (text.empty()) return;
  RECT inner = r;
  const int mode = SetBkMode(dc, TRANSPARENT);
  // The text wraps at the box's width and is cut at its edges. Without DT_NOPREFIX an ampersand
  // would vanish and underline the next letter.
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &inner, DT_WORDBREAK | DT_NOPREFIX);
  SetBkMode(dc, mode);
}

// The picture's frame borders, each an outline at its distance around the picture.
void DrawFrames(HDC dc, const PlacedImageState& item, const RECT& r, double pixelsPerMm) {
  const std::vector<FrameLine> lines =
      FrameLinesFor({r.left, r.top, r.right, r.bottom}, item.frames, pixelsPerMm);
  for (const FrameLine& line : lines) {
    // A thin line at a small zoom may round to nothing, as 0.3 does, and is raised to one pixel.
    const GdiObject<HPEN> pen(CreatePen(PS_SOLID,
                                        std::max(1, static_cast<int>(std::lround(line.width))),
                                        RGB(line.red, line.green, line.blue)));
    const UniqueSelection penSelection = SelectInto(dc, pen.Get());
    const UniqueSelection brushSelection = SelectInto(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, line.rect.left, line.rect.top, line.rect.right, line.rect.bottom);
  }
}

// A picture cut by its frame: drawn where it lies, turned with the frame about the frame's
// centre, and clipped to the turned frame. The drawers turn a picture about its own centre,
// so the picture is first moved to where that turn puts it.
bool DrawCroppedPicture(HDC dc, PictureDrawer& pictures, const PlacedImageState& item,
                        const RECT& frame) {
  const RectD f{static_cast<double>(frame.left), static_cast<double>(frame.top),
                static_cast<double>(frame.right - frame.left),
                static_cast<double>(frame.bottom - frame.top)};
  // This is where the whole picture lies before any turn; parts of it may reach beyond the frame.
  RectD p = PictureRectInFrame(item.base, f);
  const double radians = item.base.angle * std::numbers::pi / 180;
  const double c = std::cos(radians), s = std::sin(radians);
  const double fx = f.x + f.width / 2, fy = f.y + f.height / 2;
  const double dx = p.x + p.width / 2 - fx, dy = p.y + p.height / 2 - fy;
  // The picture's centre is turned about the frame's centre and the rectangle moved by the
  // difference. With the picture's centre 10 to the right and an angle of 90, the move is -10
  // across and 10 down, so the centre ends up straight below the frame's.
  p.x += dx * c - dy * s - dx;
  p.y += dx * s + dy * c - dy;
  // Turns a point about the frame's centre. As y grows downwards on the device, a positive angle
  // turns clockwise.
  const auto turned = [&](double x, double y) {
    return POINT{static_cast<LONG>(std::lround(fx + (x - fx) * c - (y - fy) * s)),
                 static_cast<LONG>(std::lround(fy + (x - fx) * s + (y - fy) * c))};
  };
  const POINT corners[4] = {turned(f.x, f.y), turned(f.x + f.width, f.y),
                            turned(f.x + f.width, f.y + f.height), turned(f.x, f.y + f.height)};
  const GdiObject<HRGN> clip(CreatePolygonRgn(corners, 4, WINDING));
  if (!clip) return false;
  // The region is combined with the clip already set, so a caller's band still holds, and
  // RestoreDC brings that clip back. The drawing result is kept in a variable so that the restore
  // also happens after a failure.
  const int saved = SaveDC(dc);
  ExtSelectClipRgn(dc, clip.Get(), RGN_AND);
  const RECT picture{static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y)),
                     static_cast<LONG>(std::lround(p.x + p.width)),
                     static_cast<LONG>(std::lround(p.y + p.height))};
  const bool drawn = pictures.Draw(dc, item, picture);
  RestoreDC(dc, saved);
  return drawn;
}

}  // namespace

// The upright box around a rectangle turned about its centre. One from (0, 0) to (100, 40) turned
// by 90 degrees becomes (30, -30) to (70, 70), with the sides exchanged around the centre (50,
// 20). At angle 0 the rectangle comes back unchanged.
RECT TurnedBounds(const RECT& rect, double angleDegrees) {
  if (angleDegrees == 0) return rect;
  const double radians = angleDegrees * std::numbers::pi / 180;
  // Absolute values are enough, as the size of the box does not depend on the direction of the
  // turn.
  const double c = std::abs(std::cos(radians)), s = std::abs(std::sin(radians));
  const double w = rect.right - rect.left, h = rect.bottom - rect.top;
  const double halfW = (w * c + h * s) / 2, halfH = (w * s + h * c) / 2;
  const double cx = (rect.left + rect.right) / 2.0, cy = (rect.top + rect.bottom) / 2.0;
  return RECT{
      static_cast<LONG>(std::lround(cx - halfW)), static_cast<LONG>(std::lround(cy - halfH)),
      static_cast<LONG>(std::lround(cx + halfW)), static_cast<LONG>(std::lround(cy + halfH))};
}

// Each edge is rounded by itself and the width is not, so items that touch in millimetres also
// touch in pixels. With the origin at 0 and 2.5 pixels per millimetre, 1 to 2 mm becomes 3 to 5
// and 2 to 3 mm becomes 5 to 8.
RECT PageTransform::ToDevice(const RectD& mm) const {
  const auto at = [&](double v, double origin) {
    return static_cast<LONG>(std::lround(origin + v * pixelsPerMm));
  };
  return RECT{at(mm.x, originX), at(mm.y, originY), at(mm.x + mm.width, originX),
              at(mm.y + mm.height, originY)};
}

// Reads a picture once and keeps it by path. A file that could not be read is kept as well, marked
// unreadable, so that it is not tried again at each redraw; Forget or MatchToDisplay lets it be
// read anew. The reference points into the map and holds until that entry is erased.
const PicturePainter::Source& PicturePainter::SourceOf(const std::string& path) {
  const auto found = sources_.find(path);
  if (found != sources_.end()) return found->second;
  Source source;
  ThumbnailRequest request;
  request.path = path;
  request.box = {kSourceSide, kSourceSide};
  request.minimum = {kSourceSide, kSourceSide};
  RenderedThumbnail rendered;
  if (RenderThumbnailPixels(request, rendered) && !rendered.pixels.Empty()) {
    source.width = rendered.pixels.width;
    source.height = rendered.pixels.height;
    source.bitmap = ThumbnailSection(rendered.pixels);
    source.readable = static_cast<bool>(source.bitmap);
    // Without a display window the pixels stay as the file gives them. The matching comes before
    // the entry is stored, so the scaled copies are made from matched pixels.
    if (source.readable && display_ != nullptr) {
      source.throughDefault = MatchSource(path, source.bitmap.Get());
    }
  }
  return sources_.emplace(path, std::move(source)).first->second;
}

// The answer does not tell whether the matching worked. It tells whether the picture depends on
// the default profile, that is, whether it has no profile of its own; FollowDefaultProfile uses
// this to pick what must be read again.
bool PicturePainter::MatchSource(const std::string& path, HBITMAP bitmap) {
  std::vector<std::uint8_t> profileData = EmbeddedProfileOf(path);
  const bool throughDefault = profileData.empty();
  // The default profile is read only when the picture has none embedded. With no default set, or
  // one that cannot be read, the answer is still true, so a later change of the default reaches
  // this picture.
  if (throughDefault && (shownDefault_.empty() || !ReadWholeFile(shownDefault_, profileData))) {
    return true;  // shown as the file gives it
  }
  // Where the picture cannot be matched it is shown as the file gives it.
  const auto& match = LightTableShellOf().matchBitmapToDisplay;
  ColorProfileRef profile;
  profile.SetMemory(profileData.data(), static_cast<std::uint32_t>(profileData.size()));
  if (match && profile.IsValid()) (void)match(bitmap, profile, display_);
  return throughDefault;
}

// Sets the window to match for and the function that names the default profile. All held pixels
// were made under the earlier setting, so both caches are emptied and the pictures are read again
// as they are drawn.
void PicturePainter::MatchToDisplay(HWND window, std::function<std::string()> defaultProfile) {
  display_ = window;
  defaultProfile_ = std::move(defaultProfile);
  shownDefault_ = defaultProfile_ ? defaultProfile_() : std::string();
  sources_.clear();
  scaled_.clear();
}

// Asks for the default profile's name and, when it has changed, drops the pictures shown through
// the old one. Pictures with an embedded profile keep their pixels. Only the name is compared, so
// new contents under the same name go unnoticed.
void PicturePainter::FollowDefaultProfile() {
  if (display_ == nullptr || !defaultProfile_) return;
  std::string now = defaultProfile_();
  if (now == shownDefault_) return;
  shownDefault_ = std::move(now);
  for (auto it = sources_.begin(); it != sources_.end();) {
    if (!it->second.throughDefault) {
      ++it;
      continue;
    }
    // This refers to the key inside the entry, so the scaled copies must go first; after the erase
    // below it would refer to nothing.
    const std::string& path = it->first;
    std::erase_if(scaled_, [&](const auto& entry) { return std::get<0>(entry.first) == path; });
    it = sources_.erase(it);
  }
}

// Works on a copy of the pixels, so the held source can serve other items with other turns. An
// empty result means failure, and then the size is not set.
GdiObject<HBITMAP> PicturePainter::Turned(const Source& source, const PlacedImageState& item,
                                          int extraTurns, SIZE* turnedSize) {
  // The read section's pixels, oriented as placed and turned by whole quarters of the
  // item's angle.
  BITMAP info{};
  // The pixel pointer is null for a bitmap that is not a DIB section.
  if (GetObject(source.bitmap.Get(), sizeof info, &info) == 0 || info.bmBits == nullptr) return {};
  ThumbnailPixels pixels;
  pixels.width = source.width;
  pixels.height = source.height;
  const auto* bits = static_cast<const std::uint32_t*>(info.bmBits);
  // Rows of 32-bit pixels have no padding, so the whole picture can be copied as one run of width
  // times height.
  pixels.pixels.assign(bits, bits + static_cast<std::size_t>(source.width) * source.height);
  ThumbnailPixels oriented =
      OrientPixels(pixels, item.base.quarterTurns, item.base.flipH != 0, item.base.flipV != 0);
  // The turns from the item's angle come after its own turns and flips. The order matters: a flip
  // followed by a quarter turn differs from the turn followed by the flip.
  if (extraTurns % 4 != 0) oriented = OrientPixels(oriented, extraTurns, false, false);
  *turnedSize = {oriented.width, oriented.height};
  return ThumbnailSection(oriented);
}

// Makes the copy that Draw keeps for one size and orientation. The work is done in memory, without
// the target's device context, so the copy can be used again at the next redraw.
GdiObject<HBITMAP> PicturePainter::Scale(const Source& source, const PlacedImageState& item,
                                         int extraTurns, SIZE size) {
  // Stretched once to the drawn size.
  SIZE from{};
  const GdiObject<HBITMAP> turned = Turned(source, item, extraTurns, &from);
  if (!turned) return {};
  const UniqueCreatedDc fromDc(CreateCompatibleDC(nullptr));
  const UniqueCreatedDc to(CreateCompatibleDC(nullptr));
  BITMAPINFO header{};
  header.bmiHeader.biSize = sizeof header.bmiHeader;
  header.bmiHeader.biWidth = size.cx;
  // A negative height puts the top row first in memory.
  header.bmiHeader.biHeight = -size.cy;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 32;
  void* scaledBits = nullptr;
  GdiObject<HBITMAP> scaled(
      CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &scaledBits, nullptr, 0));
  if (!fromDc || !to || !scaled) return {};
  const UniqueSelection fromSelection = SelectInto(fromDc.Get(), turned.Get());
  const UniqueSelection toSelection = SelectInto(to.Get(), scaled.Get());
  SetStretchBltMode(to.Get(), HALFTONE);
  // HALFTONE stretching needs the brush origin set again after the mode is chosen, or its pattern
  // can be misaligned.
  SetBrushOrgEx(to.Get(), 0, 0, nullptr);
  StretchBlt(to.Get(), 0, 0, size.cx, size.cy, fromDc.Get(), 0, 0, from.cx, from.cy, SRCCOPY);
  return scaled;
}

// Drops a picture so that the next drawing reads the file again. Both caches have to go together:
// a scaled copy left behind would still be found by its key and show the old pixels.
void PicturePainter::Forget(const std::string& path) {
  sources_.erase(path);
  std::erase_if(scaled_, [&](const auto& entry) { return std::get<0>(entry.first) == path; });
}

bool PicturePainter::Draw(HDC dc, const PlacedImageState& item, const RECT& rect) {
  const Source& source = SourceOf(item.base.path);
  if (!source.readable) return false;
  // A whole number of quarter turns is drawn from pixels turned once; any other angle
  // turns the drawing itself.
  const double quarters = item.base.angle / 90;
  const bool wholeQuarters = quarters == std::floor(quarters);
  // An angle of 450 is five quarters, which leaves one turn.
  const int extraTurns = wholeQuarters ? static_cast<int>(quarters) % 4 : 0;
  // After a quarter turn the picture fills the turned box, so a rectangle of 100 by 40 needs a
  // copy of 40 by 100. At other angles the copy has the unturned size and Blit turns it.
  const RECT target = wholeQuarters ? TurnedBounds(rect, item.base.angle) : rect;
  const SIZE size{target.right - target.left, target.bottom - target.top};
  if (size.cx <= 0 || size.cy <= 0) return false;
  // Packs the orientation into one number for the key: the item's own turns in the lowest two
  // bits, the angle's turns in the next two, then a bit for each flip. Own turns of 5, two extra
  // turns and a horizontal flip give 1 + 8 + 16 = 25.
  const int orientation = ((item.base.quarterTurns % 4 + 4) % 4) | (extraTurns << 2) |
                          (item.base.flipH != 0 ? 16 : 0) | (item.base.flipV != 0 ? 32 : 0);
  // Angles between the quarters are not in the key and need not be: the copy is upright, so
  // turning an item freely uses the same one again.
  const ScaledKey key{item.base.path, static_cast<int>(size.cx), static_cast<int>(size.cy),
                      orientation};
  // Widened before multiplying, as the product of two large printing sizes can exceed 32 bits.
  if (static_cast<std::int64_t>(size.cx) * size.cy > kMaxHeldPixels) {
    return DrawStretched(dc, source, item, extraTurns, target, rect);
  }
  auto found = scaled_.find(key);
  if (found == scaled_.end()) {
    // Sizes left behind by resized items go now and then, so the copies stay few.
    if (scaled_.size() >= kMaxScaled) scaled_.clear();
    GdiObject<HBITMAP> scaled = Scale(source, item, extraTurns, size);
    if (!scaled) return false;
    found = scaled_.emplace(key, std::move(scaled)).first;
  }
  return Blit(dc, found->second.Get(), size, item.base.angle, target, rect, false);
}

// Passes the source's size on in place of the target's, and Blit does the enlarging.
bool PicturePainter::DrawStretched(HDC dc, const Source& source, const PlacedImageState& item,
                                   int extraTurns, const RECT& target, const RECT& rect) {
  // Printing sizes: the turned thumbnail goes straight onto the device, so nothing of the
  // drawn size is held (a band of a page clips it).
  SIZE from{};
  const GdiObject<HBITMAP> turned = Turned(source, item, extraTurns, &from);
  if (!turned) return false;
  return Blit(dc, turned.Get(), from, item.base.angle, target, rect, true);
}

// Puts a bitmap on the device, upright into the target or turned about the centre of rect. The
// bitmap must already have the whole quarter turns in its pixels. When stretch is false it must
// also have the target's size, as it is then copied pixel for pixel. False means that no memory
// context could be made.
bool PicturePainter::Blit(HDC dc, HBITMAP bitmap, SIZE bitmapSize, double angle, const RECT& target,
                          const RECT& rect, bool stretch) {
  const UniqueCreatedDc memory(CreateCompatibleDC(dc));
  if (!memory) return false;
  const UniqueSelection selection = SelectInto(memory.Get(), bitmap);
  const double quarters = angle / 90;
  // The same test as in Draw, so the target used here is the one worked out there for whole
  // quarters.
  if (quarters == std::floor(quarters)) {
    const SIZE size{target.right - target.left, target.bottom - target.top};
    if (!stretch) {
      BitBlt(dc, target.left, target.top, size.cx, size.cy, memory.Get(), 0, 0, SRCCOPY);
      return true;
    }
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchBlt(dc, target.left, target.top, size.cx, size.cy, memory.Get(), 0, 0, bitmapSize.cx,
               bitmapSize.cy, SRCCOPY);
    return true;
  }
  // Turned about the rectangle's centre: the top-left, top-right and bottom-left corners.
  const double radians = angle * std::numbers::pi / 180;
  const double c = std::cos(radians), s = std::sin(radians);
  const double cx = (rect.left + rect.right) / 2.0, cy = (rect.top + rect.bottom) / 2.0;
  const auto turned = [&](double x, double y) {
    return POINT{static_cast<LONG>(std::lround(cx + (x - cx) * c - (y - cy) * s)),
                 static_cast<LONG>(std::lround(cy + (x - cx) * s + (y - cy) * c))};
  };
  const POINT corners[3] = {turned(rect.left, rect.top), turned(rect.right, rect.top),
                            turned(rect.left, rect.bottom)};
  // PlgBlt works out the fourth corner from these three and scales the bitmap to fit, so this path
  // serves held copies and unscaled sources alike and does not look at stretch.
  PlgBlt(dc, corners, memory.Get(), 0, 0, bitmapSize.cx, bitmapSize.cy, nullptr, 0, 0);
  return true;
}

// The area gives the positions of its edges, while ToDevice wants a size: edges at 5 and 205 make
// a width of 200.
RECT PrintableRect(const PaperGeometry& paper, const PageTransform& transform) {
  const PrintableArea& a = paper.area;
  return transform.ToDevice({static_cast<double>(a.left), static_cast<double>(a.top),
                             static_cast<double>(a.right - a.left),
                             static_cast<double>(a.bottom - a.top)});
}

// Draws one item in layers: its content, the frame lines, the captions and, on top, the selection
// marks. The content gets the unturned rectangle, since the drawers apply the angle themselves;
// outlines and marks use the upright box around the turned item.
void RenderItem(HDC dc, const PlacedImageState& item, const RECT& sheet,
                const PageTransform& transform, PictureDrawer& pictures,
                const PageRenderOptions& options) {
  const RECT r = transform.ToDevice(item.positionMm);
  const RECT bounds = TurnedBounds(r, item.base.angle);
  if (item.freeText != 0) {
    DrawTextBox(dc, item, r, options);
  } else if (item.IsTemplateSlot()) {
    // An empty slot is a guide for the screen and leaves nothing on paper.
    if (options.onScreen) Outline(dc, bounds, kSlot, PS_DASH);
  } else if (!(PictureCropped(item.base) ? DrawCroppedPicture(dc, pictures, item, r)
                                         : pictures.Draw(dc, item, r))) {
    // A file that gives no picture shows where it lies.
    Outline(dc, bounds, kSlot, PS_SOLID);
    // The cross uses whatever pen the device context holds, as Outline has already put its own
    // away. It is drawn on any output, not on screen alone.
    MoveToEx(dc, bounds.left, bounds.top, nullptr);
    LineTo(dc, bounds.right, bounds.bottom);
    MoveToEx(dc, bounds.right, bounds.top, nullptr);
    LineTo(dc, bounds.left, bounds.bottom);
  }
  // Frame lines are drawn even when the picture itself could not be.
  if (item.freeText == 0 && !item.IsTemplateSlot()) DrawFrames(dc, item, r, transform.pixelsPerMm);
  if (options.captions != nullptr)
    options.captions->Draw(dc, item, r, {sheet, transform.pixelsPerMm, options.onScreen});
  if (options.onScreen && item.base.selected != 0) DrawSelectionMarks(dc, bounds);
}

// Paints from the bottom up: the white sheet, the outline of the printable area, the items of the
// page and the proof lines over them all.
void RenderPage(HDC dc, const LayoutPages& layout, std::int16_t page, const PaperGeometry& paper,
                const PageTransform& transform, PictureDrawer& pictures,
                const PageRenderOptions& options) {
  const RECT sheet = transform.ToDevice({0, 0, paper.widthMm, paper.heightMm});
  FillRect(dc, &sheet, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  if (options.printableArea) {
    RECT area = PrintableRect(paper, transform);
    // Rectangle leaves out its right and bottom edges, so growing the area by one puts the line
    // just outside it: for 10 to 100 the line lies on pixels 9 and 100, and the printable pixels
    // 10 to 99 stay free.
    InflateRect(&area, 1, 1);
    Outline(dc, area, kPrintableOutline, PS_SOLID);
  }
  // Items are drawn in list order, so a later one covers an earlier one where they overlap.
  for (const PlacedImageState& item : layout.items) {
    if (item.page == page) RenderItem(dc, item, sheet, transform, pictures, options);
  }
  if (options.proofLines) {
    const RECT printable = PrintableRect(paper, transform);
    // The screen's gap is 10 pixels at any zoom, as the printer's is 10 points.
    const std::int32_t resolution =
        options.onScreen ? 72
                         : static_cast<std::int32_t>(std::lround(transform.pixelsPerMm * 25.4));
    // A printer at 11.811 pixels per millimetre gives a resolution of 300 and so a gap of 300 * 10
    // / 72 = 41 pixels; the screen's 72 gives 10.
    DrawProofLines(dc, printable, resolution, transform.pixelsPerMm, options.proofLines(page));
  }
}

// Stacks the lines upwards from the bottom of the printable area, so the first line of the list
// stands lowest. The letters scale with the page, while the gap below them comes from the
// resolution.
void DrawProofLines(HDC dc, const RECT& printable, std::int32_t resolution, double pixelsPerMm,
                    const std::vector<std::string>& lines) {
  constexpr double kMmPerPoint = 25.4 / 72;
  // A negative height asks for the size of the characters without the leading. Eight points at 300
  // pixels per inch come to 33 pixels.
  const GdiObject<HFONT> font(
      CreateFontA(-static_cast<int>(std::lround(8 * kMmPerPoint * pixelsPerMm)), 0, 0, 0, FW_NORMAL,
                  FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                  PROOF_QUALITY, DEFAULT_PITCH, "Arial"));
  const UniqueSelection selected = SelectInto(dc, font.Get());
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(dc, RGB(0, 0, 0));
  std::int32_t stacked = resolution * 10 / 72;
  for (const std::string& line : lines) {
    RECT box{printable.left, 0, printable.right, 0};
    // This call only measures: it sets the box's size and draws nothing.
    DrawTextA(dc, line.c_str(), -1, &box, DT_CALCRECT | DT_NOPREFIX);
    const LONG height = box.bottom - box.top;
    box.bottom = printable.bottom - stacked;
    box.top = box.bottom - height;
    // The measured box only places the line: a glyph that reaches past its advance (the
    // closing bracket at the end) is not cut off.
    DrawTextA(dc, line.c_str(), -1, &box, DT_LEFT | DT_NOPREFIX | DT_NOCLIP);
    stacked += height;
  }
  // The device context belongs to the caller, so its text colour and background mode are put back.
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
}

}  // namespace vq
