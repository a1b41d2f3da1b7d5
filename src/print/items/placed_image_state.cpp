/*
 * Keeps a page's list of items consistent without any window: copying state, handing out ids,
 * following partner links and ranking slots. Items refer to each other by unique id, not by index,
 * and 0 stands for no id or no partner. Lookups return list indexes, which hold only until the
 * list is reordered, as RelinkPartners and AddItemKeepingPartners may do. When NextUniqueId
 * returns 0, RenumberItems must run before a new id is asked for.
 */
#include "print/items/placed_image_state.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace vq {

// A function-local static is built on first use, so the default initialiser of TextBlock can rely
// on it even while other statics are being set up.
const std::string& DefaultRichText() {
  static const std::string text =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 "
      "Times New Roman;}{\\f1\\fswiss\\fcharset0 Arial;}}{\\*\\generator Msftedit "
      "5.41.15.1507;}\\viewkind4\\uc1\\pard\\f0\\fs30 \\f1\\fs20\\par}";
  return text;
}

ImageFrame DefaultImageFrame() { return {0, 0, 0, 50000, 10000, 10000}; }

void TextBlock::SetPlainText(std::string_view text) {
  // One byte less than the block size is taken, leaving room for the terminator.
  plainText.assign(text.substr(0, kTextBlockBytes - 1));
}

void TextBlock::SetRichText(std::string_view text) {
  richText.assign(text.substr(0, kTextBlockBytes));
}

void PlacedImageState::CopyFrom(const PlacedImageState& source) {
  // The target keeps its height warning and its blocks' font-version defaults, which the
  // copied fonts' version words take.
  const std::uint8_t keptWarning = heightWarning;
  // Saved before the assignment below, which overwrites the whole object, blocks included.
  const std::int16_t versionDefaults[] = {blocks[0].fontVersionDefault,
                                          blocks[1].fontVersionDefault};
  *this = source;
  heightWarning = keptWarning;
  for (int k = 0; k < 2; ++k) {
    blocks[k].fontVersionDefault = versionDefaults[k];
    blocks[k].font.version = static_cast<std::uint16_t>(versionDefaults[k]);
  }
}

// Gaps between ids are not searched: 5 and 9 give 4, 1 and 7 give 8. An id of 0 in the list also
// leads to the upper end.
std::uint32_t NextUniqueId(std::span<const PlacedImageState> items) {
  if (items.empty()) return 1;
  const auto [low, high] = std::minmax_element(
      items.begin(), items.end(),
      [](const PlacedImageState& a, const PlacedImageState& b) { return a.uniqueId < b.uniqueId; });
  if (low->uniqueId > 1) return low->uniqueId - 1;
  if (high->uniqueId < std::numeric_limits<std::uint32_t>::max()) return high->uniqueId + 1;
  return 0;
}

// The ids 7 and 3 that name each other become 1 and 2, with partners 2 and 1.
void RenumberItems(std::span<PlacedImageState> items) {
  std::unordered_map<std::uint32_t, std::uint32_t> newIds;
  newIds.reserve(items.size());
  // All old ids are mapped before any is changed, since links may point forwards or backwards.
  // With duplicate ids the first item wins.
  for (std::size_t k = 0; k < items.size(); ++k) {
    newIds.try_emplace(items[k].uniqueId, static_cast<std::uint32_t>(k + 1));
  }
  for (std::size_t k = 0; k < items.size(); ++k) {
    PlacedImageState& item = items[k];
    if (item.partnerId != 0) {
      if (const auto it = newIds.find(item.partnerId); it != newIds.end()) {
        item.partnerId = it->second;
      }
    }
    item.uniqueId = static_cast<std::uint32_t>(k + 1);
  }
}

std::optional<std::size_t> FindItemById(std::span<const PlacedImageState> items, std::uint32_t id) {
  // Items without an id hold 0, so a search for it would find an unrelated one.
  if (id == 0) return std::nullopt;
  for (std::size_t k = 0; k < items.size(); ++k)
    if (items[k].uniqueId == id) return k;
  return std::nullopt;
}

std::optional<std::size_t> PartnerOf(std::span<const PlacedImageState> items, std::size_t index) {
  if (index >= items.size() || items[index].partnerId == 0) return std::nullopt;
  const std::uint32_t id = items[index].partnerId;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (items[k].uniqueId == id) return k;
  }
  return std::nullopt;
}

void UnlinkPartner(std::span<PlacedImageState> items, std::size_t index) {
  if (index >= items.size()) return;
  // The partner must be cleared first, because PartnerOf reads the link that the next line erases.
  if (const auto partner = PartnerOf(items, index)) items[*partner].partnerId = 0;
  items[index].partnerId = 0;
}

void RelinkPartners(std::vector<PlacedImageState>& items) {
  // One pass with an index of the slots by id: each filled slot is taken out of its place
  // and written directly before the first picture that names it.
  std::unordered_map<std::uint32_t, std::size_t> slotById;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (items[k].templateSlot != 0 && items[k].uniqueId != 0) {
      slotById.try_emplace(items[k].uniqueId, k);
    }
  }
  // Holds for each slot the index of the picture that pulls it; the list size serves as the mark
  // for none, here and in slotFor.
  std::vector<std::size_t> pulledBy(items.size(), items.size());
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (items[k].templateSlot != 0 || items[k].partnerId == 0) continue;
    const auto slot = slotById.find(items[k].partnerId);
    // Only the first picture naming a slot pulls it; later ones stay where they are.
    if (slot != slotById.end() && pulledBy[slot->second] == items.size()) {
      pulledBy[slot->second] = k;
    }
  }
  // The same pairs seen from the picture. A picture has one partner id, so it pulls at most one
  // slot and no entry is overwritten.
  std::vector<std::size_t> slotFor(items.size(), items.size());
  for (std::size_t s = 0; s < items.size(); ++s) {
    if (pulledBy[s] != items.size()) slotFor[pulledBy[s]] = s;
  }
  std::vector<PlacedImageState> ordered;
  ordered.reserve(items.size());
  for (std::size_t k = 0; k < items.size(); ++k) {
    // A pulled slot is skipped here and written with its picture. Pictures that pull are never
    // slots themselves, so every item is moved exactly once. A list of slot, A, B with B naming
    // the slot becomes A, slot, B.
    if (pulledBy[k] != items.size()) continue;
    if (slotFor[k] != items.size()) ordered.push_back(std::move(items[slotFor[k]]));
    ordered.push_back(std::move(items[k]));
  }
  items = std::move(ordered);
}

void AddItemKeepingPartners(std::vector<PlacedImageState>& items, PlacedImageState item) {
  items.push_back(std::move(item));
  RelinkPartners(items);
}

// On 297 mm paper k is 7: a slot at x 10, y 102 gets 724 and one at x 110, y 100 gets 810, so a
// slightly lower left slot still comes first. Below 40 mm k is 0 and only x counts.
double SlotOrderKey(const RectD& positionMm, double paperHeightMm) {
  const double k = std::floor(paperHeightMm / 40);
  return positionMm.y * k + positionMm.x;
}

namespace {

bool PassesSlotFilter(const PlacedImageState& item, std::int16_t page, bool selectedOnly,
                      bool emptyOnly) {
  return item.templateSlot != 0 && item.page == page &&
         (!selectedOnly || item.base.selected != 0) && (!emptyOnly || item.partnerId == 0);
}

}  // namespace

std::optional<std::size_t> FindTemplateSlot(std::span<const PlacedImageState> items, std::size_t n,
                                            const SlotFilter& filter, double paperHeightMm) {
  // Pairs of order key and list index, so that the sort leaves the items alone and the result
  // still points into the list.
  std::vector<std::pair<double, std::size_t>> slots;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (PassesSlotFilter(items[k], filter.page, filter.selectedOnly, filter.emptyOnly)) {
      slots.emplace_back(SlotOrderKey(items[k].positionMm, paperHeightMm), k);
    }
  }
  if (n >= slots.size()) return std::nullopt;
  // Equal keys keep the list order, as taking the smallest key again and again does.
  std::stable_sort(slots.begin(), slots.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return slots[n].second;
}

// Filled and empty slots both count, so the total bounds the ranks of FindTemplateSlot only when
// its filter leaves emptyOnly off.
std::size_t CountTemplateSlots(std::span<const PlacedImageState> items, std::int16_t page,
                               bool selectedOnly) {
  return static_cast<std::size_t>(std::count_if(items.begin(), items.end(), [&](const auto& item) {
    return PassesSlotFilter(item, page, selectedOnly, false);
  }));
}

}  // namespace vq
