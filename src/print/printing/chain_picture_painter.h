#pragma once
// A printed page's pictures read through the processing chain at the device's resolution.
// Each picture is rendered once for its page and held while the page's bands are drawn, as
// far as the held pictures stay within a budget; a picture beyond it is rendered again for
// each band, only the part that band shows (a slanted one turned pixel by pixel).
#include <windows.h>

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "core/win32_handles.h"
#include "print/printing/print_picture_source.h"
#include "print/window/page_render.h"

namespace vq {

// What the held pictures of one page may take: with a band and the chain's own buffers a
// run stays well under 300 MB at 600 dpi.
inline constexpr std::size_t kHeldPictureBytes = std::size_t{96} << 20;

class ChainPicturePainter final : public PictureDrawer {
 public:
  // Pictures for a device of `deviceDpi`, rendered at the source's print resolution and
  // stretched. `stop` is asked between the chain's row bands; true cancels the picture and
  // the run.
  ChainPicturePainter(PrintPictureSource& source, double deviceDpi, std::function<bool()> stop,
                      std::size_t budgetBytes = kHeldPictureBytes);

  bool Draw(HDC dc, const PlacedImageState& item, const RECT& rect) override;
  // The page's pictures go; the next page renders its own.
  void EndPage();
  [[nodiscard]] bool Failed(const std::string& path) const { return failed_.count(path) != 0; }
  [[nodiscard]] bool Cancelled() const { return cancelled_; }
  // How many times the chain was run, for the tests of holding.
  [[nodiscard]] int Renders() const { return renders_; }

 private:
  struct Piece {
    GdiObject<HBITMAP> bitmap;
    SIZE size{0, 0};
    std::size_t bytes = 0;
  };
  // The part `piece` (device pixels inside `rect`) of the item's picture at `scale` of the
  // device's pixels, oriented as placed and turned by the item's whole quarters; no bitmap
  // on failure or when it would take more than `limitBytes` while it is made.
  Piece Render(const PlacedImageState& item, const RECT& rect, const RectD& piece,
               std::size_t limitBytes, double scale);

  PrintPictureSource& source_;
  std::function<bool()> stop_;
  double scale_;  // picture pixels to device pixels
  std::size_t budget_;
  std::size_t heldBytes_ = 0;
  std::map<const PlacedImageState*, Piece> held_;
  std::set<const PlacedImageState*> notHeld_;
  std::set<std::string> failed_;
  bool cancelled_ = false;
  int renders_ = 0;
};

}  // namespace vq
