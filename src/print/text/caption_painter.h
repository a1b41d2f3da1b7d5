#pragma once
// The texts of a page's items drawn on any device: a picture's caption beside it and its
// text over it, a text box's text inside the box. Every text is drawn from its rich text,
// with its metadata elements replaced by the picture's values; laid-out texts are kept per
// text and width, so a repaint measures nothing again.
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "print/documents/meta_elements.h"
#include "print/items/placed_image_state.h"
#include "print/text/caption_layout.h"
#include "print/text/rich_text_services.h"
#include "print/text/text_drawing.h"

namespace vq {

struct CaptionDevice {
  RECT sheet{0, 0, 0, 0};  // the paper in device pixels
  double pixelsPerMm = 1;
  bool onScreen = true;  // outlines and the overflow mark
};

class CaptionPainter {
 public:
  explicit CaptionPainter(CaptionMetadataLoader metadata = {});
  // The element values of a picture's file, as the captions read them.
  [[nodiscard]] const CaptionMetadataLoader& Metadata() const { return metadata_; }

  // Draws the item's texts; `itemRect` is where the item lies on the device.
  void Draw(HDC dc, const PlacedImageState& item, const RECT& itemRect,
            const CaptionDevice& device);
  // The text of a block as drawn: its rich text (or its plain text in its font), with the
  // item's metadata values in place of the elements. Empty when the block shows nothing.
  [[nodiscard]] std::string ShownRichText(const PlacedImageState& item, int blockIndex);
  // The lines of a rich text `widthTwips` wide; null when the text services are missing.
  [[nodiscard]] const TextLayout* LayoutOf(const std::string& richText, int widthTwips);
  // The file's metadata changed (or the layout was closed): values are read again.
  void Forget();

 private:
  const RichDocument* DocumentOf(const std::string& richText);

  CaptionMetadataLoader metadata_;
  std::unique_ptr<RichTextServices> services_;
  bool servicesTried_ = false;
  GdiTextMeasurer measurer_;
  std::map<std::string, RichDocument> documents_;
  std::map<std::pair<std::string, int>, TextLayout> layouts_;
};

}  // namespace vq
