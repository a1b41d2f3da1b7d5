#pragma once
// A layout page drawn into any device context at a given scale: the page view's buffer,
// a bitmap for previews, or a printer's page. On screen pictures come from their thumbnails, scaled
// once for the size they are drawn at and kept until that size changes.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/win32_handles.h"
#include "print/page/layout_pages.h"
#include "print/page/page_geometry.h"

namespace vq {

// Where the paper's top-left corner lies in the context and how many pixels a millimetre
// takes there.
struct PageTransform {
  double pixelsPerMm = 1;
  double originX = 0, originY = 0;

  [[nodiscard]] RECT ToDevice(const RectD& mm) const;
};

// The rectangle that holds `rect` turned by the angle about its centre.
[[nodiscard]] RECT TurnedBounds(const RECT& rect, double angleDegrees);

// Draws a page's pictures: from their thumbnails on screen, through the processing chain
// when printed.
class PictureDrawer {
 public:
  virtual ~PictureDrawer() = default;
  // Draws the picture into `rect` (the item unturned, turned by its angle about the
  // centre); false when the file gives no picture.
  virtual bool Draw(HDC dc, const PlacedImageState& item, const RECT& rect) = 0;
};

// A picture's thumbnail, turned and mirrored as placed, scaled to the size drawn.
class PicturePainter final : public PictureDrawer {
 public:
  // The thumbnail side read from a file; larger sizes are drawn from it stretched.
  static constexpr int kSourceSide = 512;
  static constexpr std::size_t kMaxScaled = 256;
  // Larger drawn sizes (a printer's) are stretched straight from the thumbnail each time
  // and never held: a copy at 1200 dpi would take hundreds of megabytes.
  static constexpr std::int64_t kMaxHeldPixels = 4'000'000;

  bool Draw(HDC dc, const PlacedImageState& item, const RECT& rect) override;
  // Whether the file gives a thumbnail (read now unless read before).
  [[nodiscard]] bool Readable(const std::string& path) { return SourceOf(path).readable; }
  // Forgets everything read from the file (it changed).
  void Forget(const std::string& path);
  // Forgets the scaled copies (the zoom changed); the read thumbnails stay.
  void ForgetScaled() { scaled_.clear(); }
  [[nodiscard]] std::size_t ScaledCount() const { return scaled_.size(); }
  // From now on pictures are shown matched to the display of `window`: from the profile
  // their files carry, else from the default profile (a full path, empty for none) that
  // `defaultProfile` gives. Unset, pictures are drawn as their files give them.
  void MatchToDisplay(HWND window, std::function<std::string()> defaultProfile);
  // Before a page is drawn: when the default profile changed, the pictures that carry no
  // profile of their own are read again.
  void FollowDefaultProfile();

 private:
  struct Source {
    GdiObject<HBITMAP> bitmap;
    int width = 0, height = 0;
    bool readable = false;
    bool throughDefault = false;  // no profile of its own: shown through the default
  };
  // Path, drawn width and height, orientation bits.
  using ScaledKey = std::tuple<std::string, int, int, int>;
  const Source& SourceOf(const std::string& path);
  // The read thumbnail matched to the display in place; whether the file lacks a profile.
  bool MatchSource(const std::string& path, HBITMAP bitmap);
  GdiObject<HBITMAP> Turned(const Source& source, const PlacedImageState& item, int extraTurns,
                            SIZE* turnedSize);
  GdiObject<HBITMAP> Scale(const Source& source, const PlacedImageState& item, int extraTurns,
                           SIZE size);
  bool DrawStretched(HDC dc, const Source& source, const PlacedImageState& item, int extraTurns,
                     const RECT& target, const RECT& rect);
  // `bitmap` into `target`, or turned by `angle` about `rect`'s centre when that is no
  // whole quarter; stretched from `bitmapSize` when asked, else copied at its size.
  static bool Blit(HDC dc, HBITMAP bitmap, SIZE bitmapSize, double angle, const RECT& target,
                   const RECT& rect, bool stretch);

  std::map<std::string, Source> sources_;
  std::map<ScaledKey, GdiObject<HBITMAP>> scaled_;
  HWND display_ = nullptr;  // set while pictures are matched to a display
  std::function<std::string()> defaultProfile_;
  std::string shownDefault_;  // the default profile the read pictures went through
};

class CaptionPainter;

// The lines at the foot of a proof page, lowest first; unset on pages that are no proofs.
using ProofLinesOfPage = std::function<std::vector<std::string>(std::int16_t page)>;

struct PageRenderOptions {
  bool onScreen = true;  // selection marks and empty template slots drawn
  bool printableArea = true;
  CaptionPainter* captions = nullptr;  // the items' texts; without it text boxes show plain text
  ProofLinesOfPage proofLines;
};

// The lines stacked upwards from the bottom of `printable`, 10 points of the resolution
// above it (the screen passes 72), each in 8-point Arial at `pixelsPerMm`.
void DrawProofLines(HDC dc, const RECT& printable, std::int32_t resolution, double pixelsPerMm,
                    const std::vector<std::string>& lines);

// The paper's printable area in the context.
[[nodiscard]] RECT PrintableRect(const PaperGeometry& paper, const PageTransform& transform);

// Draws one item where its millimetres say: its picture (or text box or slot), frames and
// texts, and on screen its selection marks.
void RenderItem(HDC dc, const PlacedImageState& item, const RECT& sheet,
                const PageTransform& transform, PictureDrawer& pictures,
                const PageRenderOptions& options);

// Draws page `page` of `layout`: paper, printable-area outline, items in stacking order.
void RenderPage(HDC dc, const LayoutPages& layout, std::int16_t page, const PaperGeometry& paper,
                const PageTransform& transform, PictureDrawer& pictures,
                const PageRenderOptions& options);

}  // namespace vq
