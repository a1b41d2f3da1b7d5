// The print layout's documents and texts: the layout file read whole, written and read
// again to the same items; a template read, laid on a page and gridded; a caption's tokens
// expanded and its rich text closed within their block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "print/documents/layout_document.h"
#include "print/documents/meta_elements.h"
#include "print/documents/picture_export.h"
#include "print/templates/page_templates.h"

namespace {

constexpr std::size_t kLimit = 8191;

struct NoisyMetadata : vq::CaptionMetadata {
  std::string ExifText(std::uint16_t) override { return "{\\}"; }
  std::string IptcText(std::uint32_t) override { return "<%fileName>"; }
};

void LayTemplate(const vq::PrefXmlDocument& document) {
  const auto record = vq::ReadTemplateDocument(document);
  if (!record) return;
  vq::PrintTemplate t;
  t.LoadFromRecord(*record, "Userdefined\\t.xml");
  const vq::TemplatePaper paper{210, 297, {5, 5, 200, 287}, true, 2, 2};
  vq::PageItems items;
  (void)vq::ApplyTemplateToPage(items, 1, &t, paper, vq::TextFont{});
  (void)vq::SavePageAsTemplate(items, 1, "t", 210, 297);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vq::PrefXmlDocument document;
  if (document.ParseXmlText(text).IsOk()) LayTemplate(document);

  if (const auto layout = vq::ReadLayoutDocumentText(text, vq::PrintGrid{}, "E:\\Out\\")) {
    (void)vq::PlanPictureExport(*layout, "E:\\Out\\");
    const auto written = vq::LayoutDocumentText(*layout, {}, {}, false);
    if (!written) std::abort();
    const auto again = vq::ReadLayoutDocumentText(*written, vq::PrintGrid{}, "");
    if (!again || again->items.size() != layout->items.size() ||
        again->pageCount != layout->pageCount) {
      std::abort();  // a layout written out did not come back
    }
  }

  vq::CaptionValues values("C:\\a{b}.jpg", {1, 2, 2003},
                           [](const std::string&) { return std::make_unique<NoisyMetadata>(); });
  if (vq::ExpandPlaceholders(text, values, kLimit).size() > kLimit) std::abort();
  const std::string closed = vq::TerminatedRichText(text, kLimit);
  if (closed.size() > kLimit || closed.back() != '}') std::abort();
  return 0;
}
