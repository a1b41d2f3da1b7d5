#include "print/page/proof_lines.h"

#include <cctype>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "core/paths.h"

namespace vq {
namespace {

constexpr std::string_view kNoProfile = " ()";

// The format's "%s" and "%0Nd" places filled in order with the values (numbers given as
// their digits, padded with zeros to N); the format is never handed to a formatter, so a
// text of the wrong shape cannot read past its values.
std::string Filled(const std::string& format, std::initializer_list<std::string> values) {
  std::string line;
  auto value = values.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 == format.size()) {
      line += format[i];
      continue;
    }
    std::size_t end = i + 1;
    while (end < format.size() && std::isdigit(static_cast<unsigned char>(format[end]))) ++end;
    if (end == format.size() || (format[end] != 's' && format[end] != 'd')) {
      line += format[i];
      continue;
    }
    std::string text = value != values.end() ? *value++ : std::string();
    if (format[end] == 'd' && end > i + 1) {
      const std::size_t width = std::stoul(format.substr(i + 1, end - i - 1));
      if (text.size() < width) text.insert(0, width - text.size(), '0');
    }
    line += text;
    i = end;
  }
  return line;
}

std::string FileName(const std::string& path) {
  std::string name;
  GetFileNamePart(path, name);
  return name;
}

}  // namespace

std::vector<std::string> ProofLines(const ProofSetup& setup, const ProofLineTexts& texts,
                                    const LayoutPages& layout, std::int16_t page,
                                    const EmbeddedProfileName& embeddedProfile) {
  std::vector<std::string> lines;
  const std::string& printerIntent = setup.absolutePrinterIntent ? texts.absolute : texts.relative;
  lines.push_back(Filled(texts.printer,
                         {setup.printerName, FileName(setup.printerProfilePath), printerIntent}));
  const std::string& referenceIntent = setup.referenceIntent == 0   ? texts.perceptual
                                       : setup.referenceIntent == 1 ? texts.relative
                                                                    : texts.absolute;
  lines.push_back(Filled(texts.reference, {setup.referenceName, referenceIntent}));
  for (auto item = layout.items.rbegin(); item != layout.items.rend(); ++item) {
    if (item->page != page || item->freeText != 0 || item->IsTemplateSlot()) continue;
    std::string profile = embeddedProfile ? embeddedProfile(item->base.path) : std::string();
    if (profile.empty()) profile = FileName(setup.inputProfilePath);
    std::string line = Filled(texts.image, {FileName(item->base.path), profile});
    // Without any profile the line names the picture alone, not an empty bracket.
    if (profile.empty() && line.ends_with(kNoProfile)) line.resize(line.size() - kNoProfile.size());
    lines.push_back(std::move(line));
  }
  lines.push_back(Filled(texts.date, {std::to_string(setup.day), std::to_string(setup.month),
                                      std::to_string(setup.year)}));
  return lines;
}

}  // namespace vq
