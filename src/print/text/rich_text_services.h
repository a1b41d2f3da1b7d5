#pragma once
// The platform's windowless rich-text services behind a small host of our own: reading
// rich text into styled runs, writing it back, and the services' own measuring and
// drawing (which the page's text layout is checked against). Window thread only.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/text/text_layout.h"

namespace vq {

// A rich-edit control or the services as messages go to them.
using RichEditSend = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;
// Replaces the text with `rtf` (cut to a text block); false when it is refused.
bool StreamRichTextIn(const RichEditSend& send, std::string_view rtf);
// The text as rich text, kept whole up to a text block and ended by its closing brace.
[[nodiscard]] std::string StreamRichTextOut(const RichEditSend& send);

class RichTextServices {
 public:
  // Null when the services cannot be had.
  [[nodiscard]] static std::unique_ptr<RichTextServices> Create();
  ~RichTextServices();
  RichTextServices(const RichTextServices&) = delete;
  RichTextServices& operator=(const RichTextServices&) = delete;

  // Replaces the text with `rtf` (at most one text block); false when it is refused.
  bool Load(std::string_view rtf);
  // The loaded text as styled runs, one paragraph per paragraph mark.
  [[nodiscard]] RichDocument Document();
  // The loaded text written out as rich text.
  [[nodiscard]] std::string Save();

  // The services' own lines `widthTwips` wide: their height in twips and the text drawn
  // into `dc` from (left, top) at `dc`'s resolution.
  [[nodiscard]] int NaturalHeightTwips(HDC dc, int widthTwips);
  bool Draw(HDC dc, const RECT& bounds);
  // Where the services' lines start (characters from the start, a paragraph mark
  // counting one) as last drawn.
  [[nodiscard]] std::vector<std::size_t> LineStarts();

 private:
  struct Host;
  RichTextServices();
  bool Start();
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam);

  std::unique_ptr<Host> host_;
};

}  // namespace vq
