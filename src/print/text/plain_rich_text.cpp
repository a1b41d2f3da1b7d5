/*
 * Builds a small RTF document from a plain caption: a header with one font, one colour, the
 * alignment and the styles, then the text escaped byte by byte, then the closing brace. The result
 * goes through TerminatedRichText to hold it to one text block.
 */
#include "print/text/plain_rich_text.h"

#include <cstdio>

#include "print/documents/meta_elements.h"

namespace vq {

namespace {

std::string Header(const TextFont& font, TextAlignment alignment) {
  // The colour holds red in its low byte, then green, then blue. RTF counts font size in half
  // points, so a size of 12 is written as \fs24.
  const unsigned colour = static_cast<unsigned>(font.colour);
  char head[512];
  std::snprintf(head, sizeof head,
                "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 %s;}}"
                "{\\colortbl ;\\red%u\\green%u\\blue%u;}\\pard%s\\cf1\\f0\\fs%d%s%s%s%s ",
                font.faceName.substr(0, 64).c_str(), colour & 0xFF, (colour >> 8) & 0xFF,
                (colour >> 16) & 0xFF,
                alignment == TextAlignment::kLeft    ? "\\ql"
                : alignment == TextAlignment::kRight ? "\\qr"
                                                     : "\\qc",
                font.size * 2, (font.style & kTextFontBold) != 0 ? "\\b" : "",
                (font.style & kTextFontItalic) != 0 ? "\\i" : "", font.underline != 0 ? "\\ul" : "",
                font.strikeout != 0 ? "\\strike" : "");
  return head;
}

}  // namespace

std::string PlainTextAsRichText(std::string_view text, const TextFont& font,
                                TextAlignment alignment) {
  std::string out = Header(font, alignment);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The CR of a CR LF pair is skipped and its LF writes the \par, so the pair makes one
    // paragraph break, not two.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\r' || c == '\n') {
      out += "\\par ";
    } else if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x80) {
      // Bytes from 0x80 up go out as hex escapes, read in the header's code page 1252: 0xE9
      // becomes \'e9.
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\'%02x", c);
      out += hex;
    } else if (c >= 0x20 || c == '\t') {
      out += static_cast<char>(c);
    }
  }
  out += "}";
  return TerminatedRichText(out, kTextBlockBytes - 1);
}

bool RichTextIsEmpty(std::string_view richText) {
  return richText.empty() || richText == DefaultRichText();
}

}  // namespace vq
