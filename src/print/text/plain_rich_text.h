#pragma once
// A plain caption in one font as rich text: how the image-text dialog's plain text and
// font reach the page, which draws every text from its rich text.
#include <string>
#include <string_view>

#include "prefs/print_layout_document.h"
#include "print/items/placed_image_state.h"

namespace vq {

inline constexpr std::int32_t kTextFontBold = 0x40000;
inline constexpr std::int32_t kTextFontItalic = 0x20000;

// `text` (Windows-1252, lines ended by CR LF or LF) as rich text in `font`, its paragraphs
// aligned by `alignment`; at most a text block's size (a text cut short keeps its end).
[[nodiscard]] std::string PlainTextAsRichText(std::string_view text, const TextFont& font,
                                              TextAlignment alignment);
// Whether a rich text shows nothing: empty, or the empty text new blocks start with.
[[nodiscard]] bool RichTextIsEmpty(std::string_view richText);

}  // namespace vq
