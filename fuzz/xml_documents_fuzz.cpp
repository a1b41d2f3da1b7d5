// XML preference documents: the parser, then every reader of a document kind, then the
// document written out. A document read back from its own text must write the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/help_index.h"
#include "prefs/current_image_document.h"
#include "prefs/hot_folder_document.h"
#include "prefs/options_document.h"
#include "prefs/options_record.h"
#include "prefs/print_layout_document.h"
#include "prefs/template_document.h"
#include "prefs/xml_document.h"

namespace {

void ReadEveryKind(const vq::PrefXmlDocument& document) {
  auto options = std::make_unique<vq::OptionsRecord>();
  (void)vq::ReadPreferencesDocument(document, *options);
  auto image = std::make_unique<vq::CurrentImageInfo>();
  (void)vq::ReadCurrentImageDocument(document, *image);
  (void)vq::ReadHotFolderDocument(document);
  (void)vq::ReadPrintLayoutDocument(document, vq::PrintGrid{}, "exports/");
  (void)vq::ReadTemplateDocument(document);
  vq::HelpIndex help;
  help.ReadSection(document, vq::kDefaultHelpSection);
  help.ReadSection(document, "Pro");
  (void)help.Find("Overview");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vq::PrefXmlDocument document;
  const vq::Status parsed = document.ParseXmlText(text);
  ReadEveryKind(document);
  if (!parsed.IsOk()) return 0;

  const vq::DocumentTime time;
  const std::string written = document.Serialize(time);
  vq::PrefXmlDocument again;
  if (!again.ParseXmlText(written).IsOk() || again.Serialize(time) != written) {
    std::abort();  // saving and loading changed the document
  }
  return 0;
}
