#include "host/help_index.h"

#include <algorithm>
#include <cctype>

namespace vq {

namespace {

[[nodiscard]] std::string Upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

constexpr char kLinkElement[] = "Link";
constexpr std::size_t kMaxLabelCharacters = 255;

}  // namespace

HelpLink InitHelpLink(HelpType type, std::string_view key, std::int32_t fileNameId,
                      std::int32_t labelId, bool variants) {
  return HelpLink{type, std::string(key), fileNameId, labelId, variants};
}

void HelpIndex::ReadSection(const PrefXmlDocument& document, std::string_view section) {
  const XmlElement& root = document.Root();
  if (!root.NameIs(kHelpIndexRoot)) return;
  const std::string wanted = Upper(section);
  root.ForEachChild([&](const XmlElement& candidate) {
    if (Upper(candidate.Name()) != wanted) return;
    candidate.ForEachChild([&](const XmlElement& entry) {
      // An entry names a file by its text; one without a name or text names nothing.
      if (entry.Name().empty() || entry.GetValueText().empty()) return;
      HelpIndexEntry value{entry.GetValueText(), {}};
      if (entry.ChildCount() > 0 && entry.Child(0).NameIs(kLinkElement))
        value.link = entry.Child(0).GetValueText();
      entries_[entry.Name()] = std::move(value);
    });
  });
}

const HelpIndexEntry* HelpIndex::Find(std::string_view key) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

std::string EditionIndexName(std::string_view indexName, std::string_view editionKey) {
  const auto dot = indexName.rfind(".xml");
  if (dot == std::string_view::npos) return std::string(indexName) + std::string(editionKey);
  return std::string(indexName.substr(0, dot)) + std::string(editionKey) +
         std::string(indexName.substr(dot));
}

std::string BuildHelpLink(const HelpIndexEntry& entry, HelpType type,
                          std::string_view serviceAddress) {
  if (!entry.link.empty()) return entry.link;
  return std::string(serviceAddress) + (type == HelpType::Guide ? "/guide/" : "/movie/") +
         entry.fileName;
}

std::vector<HelpMenuItem> BuildHelpMenuItems(
    std::span<const HelpLink> links, const HelpIndex& index,
    const std::function<std::string(std::int32_t)>& labelText) {
  std::vector<HelpMenuItem> items;
  const bool mixed = std::any_of(links.begin(), links.end(), [&](const HelpLink& link) {
    return link.type != links.front().type;
  });
  for (const HelpLink& link : links) {
    const bool typed = link.type == HelpType::Guide || link.type == HelpType::Movie;
    std::string label = typed && link.labelId != 0 ? labelText(link.labelId) : std::string();
    if (label.size() > kMaxLabelCharacters) label.resize(kMaxLabelCharacters);
    if (mixed && link.type == HelpType::Guide) label += " PDF";
    if (mixed && link.type == HelpType::Movie) label += " Movie";
    if (!link.variants) {
      items.push_back({label, link});
      continue;
    }
    if (index.Contains(link.key))
      items.push_back({label.empty() ? std::string(" Advanced") : label, link});
    const std::string simpleKey = link.key + kSimpleSuffix;
    if (index.Contains(simpleKey)) {
      HelpLink simple = link;
      simple.key = simpleKey;
      items.push_back({label + " Simple", simple});
    }
  }
  return items;
}

std::vector<HelpChoice> OfferedHelpChoices(
    std::span<const HelpChoice> choices, const std::function<bool(const HelpChoice&)>& fileExists) {
  std::vector<HelpChoice> offered;
  for (const HelpChoice& choice : choices) {
    if (choice.alwaysOffer || fileExists(choice)) offered.push_back(choice);
  }
  return offered;
}

HelpLink HelpLinkForChoice(const HelpChoice& choice) {
  return InitHelpLink(choice.type, choice.key, choice.fileNameId,
                      choice.type == HelpType::Movie ? choice.labelId : 0, true);
}

}  // namespace vq
