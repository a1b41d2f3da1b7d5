/*
 * Answers which sharpening rows apply by walking a constant table of groups and taking the first
 * match. The device kind picks a group, the model picks a family within it, and that family alone
 * decides whether the filter type is offered and which rows are returned. A kind that stands in no
 * group, such as 0, falls through to the default rows. The level query runs the same lookup for
 * one filter type after another. Returned spans point at constants with static storage, so they
 * stay valid.
 */
#include "pipeline/sharpen_tables.h"

#include <algorithm>
#include <initializer_list>

namespace vq {
namespace {

// One model family of a device group: the models (empty: any other) and the filter types it
// offers. Which negative or origin-flag variant a family has matters only for its own tables.
struct Family {
  // A family with an empty list takes every model, so it must stand last in its group; families
  // after it would never be reached.
  std::initializer_list<std::int32_t> models;
  std::initializer_list<std::uint8_t> offered;
  bool needsOriginFlag = false;
  int id = 0;  // names the family's own tables
};

struct Group {
  std::initializer_list<std::int32_t> kinds;
  std::initializer_list<Family> families;
};

constexpr int kFirstScanFamily = 1;
constexpr int kWideScanFamily = 2;

// Copying an initializer_list shares its elements, so the families below refer to these two
// arrays, which must live as long as kGroups does.
const std::initializer_list<std::uint8_t> kThree = {4, 5, 6};
const std::initializer_list<std::uint8_t> kFive = {4, 5, 6, 9, 11};

// No kind appears in two groups, so only the order of families matters. The closing family of the
// third group offers nothing: an unlisted model there is refused for every filter type.
const Group kGroups[] = {
    {{2, 16, 21, 22, 31, 47, 85},
     {{{4512, 4900, 4950}, kThree, true, kFirstScanFamily}, {{}, kThree, false, kWideScanFamily}}},
    {{5}, {{{6000}, kFive}, {{}, kThree}}},
    {{8, 9, 10, 11, 40, 67, 82},
     {{{100, 200, 300, 350, 501, 600, 700, 4180, 4490, 4870, 4990}, kFive},
      {{610, 636, 640, 1201, 1641}, kFive},
      {{1640, 10000, 10001, 12000}, kFive},
      {{9600}, kFive},
      {{}, {}}}},
    {{15, 29, 42, 45}, {{{}, kThree}}},
    {{24, 26}, {{{110, 210, 1200}, kThree}, {{}, kThree}}},
    {{25}, {{{}, kFive}}},
    {{61, 87}, {{{7200, 7201, 7202, 7300, 7400, 7501, 7502, 7600, 7601}, kThree}, {{}, kThree}}},
    {{68, 86}, {{{3002, 3004, 3007}, kThree}, {{3006, 3008, 3009, 3010}, kThree}, {{}, kThree}}},
    {{70}, {{{}, kThree}}},
};

// Resolutions ascend, and the matrix size changes only between neighbours such as 2300 and 2301,
// so no whole resolution falls between rows of different sizes.
constexpr SharpenRow kFirstScanKind4[] = {{0, 3, 0},     {1000, 3, 35}, {2300, 3, 65},
                                          {2301, 5, 40}, {3000, 5, 60}, {3001, 7, 45},
                                          {4000, 7, 60}, {8000, 7, 120}};
constexpr SharpenRow kWideScanKind4[] = {
    {0, 3, 0},    {300, 3, 45},   {600, 3, 120},  {601, 5, 55},   {900, 5, 105},
    {901, 7, 55}, {1200, 7, 100}, {1600, 7, 125}, {2400, 7, 165}, {6400, 7, 200}};
constexpr SharpenRow kWideScanKind4Negative[] = {
    {0, 3, 0},     {400, 3, 7},   {800, 3, 20},  {1200, 3, 33}, {1201, 5, 20},
    {1600, 5, 47}, {1601, 7, 20}, {2400, 7, 33}, {3200, 7, 47}, {6400, 7, 100}};

struct DefaultTable {
  std::uint8_t filterType;
  SharpenRow rows[2];
};
// Both rows of a table are equal, so the amount is the same from 0 to 999999.
constexpr DefaultTable kDefaults[] = {
    {10, {{0, 3, 10}, {999999, 3, 10}}}, {9, {{0, 3, 20}, {999999, 3, 20}}},
    {4, {{0, 3, 30}, {999999, 3, 30}}},  {5, {{0, 3, 40}, {999999, 3, 40}}},
    {6, {{0, 3, 50}, {999999, 3, 50}}},  {11, {{0, 3, 60}, {999999, 3, 60}}},
    {12, {{0, 3, 70}, {999999, 3, 70}}},
};

template <class T>
bool Contains(std::initializer_list<T> values, T v) {
  return std::find(values.begin(), values.end(), v) != values.end();
}

bool DefaultSharpenTable(std::uint8_t filterType, std::span<const SharpenRow>* table) {
  for (const DefaultTable& t : kDefaults) {
    if (t.filterType == filterType) {
      *table = t.rows;
      return true;
    }
  }
  return false;
}

// The scanner tables that are known; the other scanner tables are the defaults.
bool ScannerTable(const Family& family, std::uint8_t filterType, const SharpenSource& source,
                  std::span<const SharpenRow>* table) {
  constexpr std::uint8_t kKnownType = 4;
  // Only filter type 4 has family tables; types 5 and 6 of the same families end in the defaults.
  if (filterType == kKnownType && family.id == kFirstScanFamily) {
    *table = kFirstScanKind4;
    return true;
  }
  if (filterType == kKnownType && family.id == kWideScanFamily) {
    const bool negative = source.negative && source.originFlag;
    *table = negative ? std::span<const SharpenRow>(kWideScanKind4Negative)
                      : std::span<const SharpenRow>(kWideScanKind4);
    return true;
  }
  return DefaultSharpenTable(filterType, table);
}

}  // namespace

bool GetDeviceSharpenTable(std::uint8_t filterType, const SharpenSource& source,
                           std::span<const SharpenRow>* table) {
  for (const Group& group : kGroups) {
    if (!Contains(group.kinds, source.deviceKind)) continue;
    for (const Family& family : group.families) {
      if (family.models.size() != 0 && !Contains(family.models, source.model)) continue;
      // The first family that takes the model settles the answer. Kind 5 with model 6000 and type
      // 10 is refused here and does not go on to the defaults.
      if (!Contains(family.offered, filterType)) return false;
      if (family.needsOriginFlag && !source.originFlag) return false;
      return ScannerTable(family, filterType, source, table);
    }
    return false;
  }
  return DefaultSharpenTable(filterType, table);
}

std::optional<std::int16_t> AutoSharpenLevel(const SharpenSource& source) {
  struct Level {
    std::uint8_t filterType;
    std::int16_t level;
  };
  // Order is preference, best level first. A source of kind 0 gets 3 from the default table of
  // type 10. No family offers type 10, so a listed kind reaches at most 2, through type 9.
  constexpr Level kLevels[] = {{10, 3}, {9, 2}, {4, 1}, {5, 0}};
  for (const Level& l : kLevels) {
    std::span<const SharpenRow> table;
    if (GetDeviceSharpenTable(l.filterType, source, &table)) return l.level;
  }
  return std::nullopt;
}

}  // namespace vq
