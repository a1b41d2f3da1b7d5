/*
 * Checks when the disk cache counts as too full and which entries are removed to make room.
 * CacheTooFull weighs the bytes in use and the new entry against the limit and the volume's free
 * space; EvictOldest deletes by age through a callback until the entry fits, and returns whether
 * it does.
 */
#include "core/cache_eviction.h"

#include <doctest/doctest.h>

#include <set>

using namespace vq;

namespace {
constexpr std::uint64_t kMB = 1'048'576;
constexpr std::uint64_t kPlentyFree = 10'000 * kMB;
}  // namespace

TEST_CASE("the cache is too full at its limit or when the volume would run low") {
  // Reaching the limit already counts as full: 90 + 10 meets 100, while 89 + 10 stays below.
  CHECK(CacheTooFull(90 * kMB, 10 * kMB, 100 * kMB, kPlentyFree));
  CHECK_FALSE(CacheTooFull(89 * kMB, 10 * kMB, 100 * kMB, kPlentyFree));
  // Storing 10 bytes would leave one byte less than the reserve.
  CHECK(CacheTooFull(0, 10, 100 * kMB, kCacheReserveBytes + 9));
  CHECK_FALSE(CacheTooFull(0, 10, 100 * kMB, kCacheReserveBytes + 10));
  // The sizes are unsigned, so a plain 5 - 10 would wrap to a huge amount of free space.
  CHECK(CacheTooFull(0, 10, 100 * kMB, 5));  // would go below zero
}

TEST_CASE("eviction removes the oldest entries until the new one fits") {
  const std::vector<CacheEntryInfo> entries = {
      {"c", 30 * kMB, 300}, {"a", 30 * kMB, 100}, {"b", 30 * kMB, 200}};
  std::vector<std::string> deleted;
  const auto remove = [&](const std::string& p) {
    deleted.push_back(p);
    return true;
  };
  // 90 + 20 is over 100; without "a" it is 60 + 20, which fits.
  CHECK(EvictOldest(entries, 90 * kMB, 20 * kMB, 100 * kMB, kPlentyFree, remove));
  CHECK(deleted == std::vector<std::string>{"a"});

  deleted.clear();
  // 150 falls to 120 without "a" and to 90 without "b".
  CHECK(EvictOldest(entries, 90 * kMB, 60 * kMB, 100 * kMB, kPlentyFree, remove));
  CHECK(deleted == std::vector<std::string>{"a", "b"});

  deleted.clear();
  CHECK(EvictOldest(entries, 10 * kMB, 1 * kMB, 100 * kMB, kPlentyFree, remove));
  CHECK(deleted.empty());
}

TEST_CASE("an undeletable entry is skipped and eviction still ends") {
  const std::vector<CacheEntryInfo> entries = {{"locked", 50 * kMB, 1}, {"free", 50 * kMB, 2}};
  std::set<std::string> deleted;
  const auto remove = [&](const std::string& p) {
    if (p == "locked") return false;
    deleted.insert(p);
    return true;
  };
  // Only the bytes really deleted count: "locked" stays, and removing "free" leaves 50 + 10.
  CHECK(EvictOldest(entries, 100 * kMB, 10 * kMB, 100 * kMB, kPlentyFree, remove));
  CHECK(deleted == std::set<std::string>{"free"});

  // Nothing can be deleted: no room, and the loop ends.
  CHECK_FALSE(EvictOldest(entries, 100 * kMB, 10 * kMB, 100 * kMB, kPlentyFree,
                          [](const std::string&) { return false; }));
  // A too-small volume cannot be helped by an empty cache.
  CHECK_FALSE(EvictOldest({}, 0, 10, 100 * kMB, 5, remove));
}
