#pragma once
// The help index and the help requests of the dialogs: which guide or movie a help key
// names, and which entries a help menu offers. Portable; the help system opens the files.
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "prefs/xml_document.h"

namespace vq {

enum class HelpType : std::int32_t { Guide = 1, Movie = 2, None = 3 };

// One help request of a dialog.
struct HelpLink {
  HelpType type = HelpType::None;
  std::string key;
  std::int32_t fileNameId = 0;  // the file's display name; carried, not read
  std::int32_t labelId = 0;     // the menu label; 0 = none
  bool variants = false;        // the key may also exist as key + "Simple"
};
[[nodiscard]] HelpLink InitHelpLink(HelpType type, std::string_view key, std::int32_t fileNameId,
                                    std::int32_t labelId, bool variants);

// One entry of a choice list: offered when its file exists or always.
struct HelpChoice {
  HelpType type = HelpType::None;
  bool alwaysOffer = false;
  std::string key;
  std::int32_t fileNameId = 0;
  std::int32_t labelId = 0;
};

struct HelpIndexEntry {
  std::string fileName;  // relative to the guide or movie folder
  std::string link;      // where to download it; may be empty
};

inline constexpr char kHelpIndexRoot[] = "HelpPathList";
inline constexpr char kDefaultHelpSection[] = "DEFAULT";
inline constexpr char kSimpleSuffix[] = "Simple";

class HelpIndex {
 public:
  // Reads the entries of the section named `section` (compared without letter case) of a
  // "HelpPathList" document; an entry read later replaces one with the same key.
  void ReadSection(const PrefXmlDocument& document, std::string_view section);
  [[nodiscard]] const HelpIndexEntry* Find(std::string_view key) const;
  [[nodiscard]] bool Contains(std::string_view key) const { return Find(key) != nullptr; }

 private:
  std::map<std::string, HelpIndexEntry, std::less<>> entries_;
};

// "Docs.xml" with the edition key "ABC" becomes "DocsABC.xml".
[[nodiscard]] std::string EditionIndexName(std::string_view indexName, std::string_view editionKey);

// The entry's link, or the maker's address + "/guide/" (or "/movie/") + its file name.
[[nodiscard]] std::string BuildHelpLink(const HelpIndexEntry& entry, HelpType type,
                                        std::string_view serviceAddress);

// One item of a help menu: its label and the request it opens.
struct HelpMenuItem {
  std::string label;
  HelpLink link;
};
// The items a help menu offers for the requests, in order; `labelText` gives the text of a
// label id. Empty when no request's key is in the index.
[[nodiscard]] std::vector<HelpMenuItem> BuildHelpMenuItems(
    std::span<const HelpLink> links, const HelpIndex& index,
    const std::function<std::string(std::int32_t)>& labelText);

// The choices to offer: those whose file exists (`fileExists`) or that are always offered.
[[nodiscard]] std::vector<HelpChoice> OfferedHelpChoices(
    std::span<const HelpChoice> choices, const std::function<bool(const HelpChoice&)>& fileExists);
// The one-record request that opening a choice makes.
[[nodiscard]] HelpLink HelpLinkForChoice(const HelpChoice& choice);

}  // namespace vq
