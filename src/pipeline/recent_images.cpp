/*
 * Rereads the store for each operation and caches nothing, so ids taken from one List may be out
 * of date once Remove has run. Remove closes the gap it leaves by moving later records down, which
 * lets Add take the count plus one as the next free id. Add drops a same-named record with another
 * path first, then trims to make room, and writes last. A store that fails shows up as a shorter
 * list, an unchanged count or an id of 0.
 */
#include "pipeline/recent_images.h"

#include <algorithm>
#include <cstring>

#include "pipeline/store_names.h"

namespace vq {
namespace {

// The stored path need not end in a zero byte; the search for one stops at the record's size.
std::string PathOf(const std::vector<char>& data) {
  return std::string(data.data(), strnlen(data.data(), data.size()));
}

bool ReadImage(ResourceFile store, std::int32_t id, RecentImage* image) {
  std::uint32_t size = 0;
  if (!GetRecordSize(store, kRecentImageRecordType, id, &size) || size == 0 ||
      size > kRecentImagePathBytes) {
    return false;
  }
  std::vector<char> data(size, '\0');
  char name[kRecordNameFieldBytes] = {};
  if (!ReadRecord(store, kRecentImageRecordType, id, data.data(), size) ||
      !GetRecordName(store, kRecentImageRecordType, id, name)) {
    return false;
  }
  *image = {id, PathOf(data), std::string(name, strnlen(name, sizeof name))};
  return true;
}

}  // namespace

std::string RecentImageName(const std::string& path) {
  // The colon separates too, so C:a.tif gives a.tif; a path without separators is its own name.
  const std::size_t slash = path.find_last_of("\\/:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.size() > kRecentImageNameChars) name.resize(kRecentImageNameChars);
  return name;
}

std::vector<RecentImage> RecentImages::List() const {
  std::vector<RecordSummary> records;
  std::vector<RecentImage> images;
  if (!ListRecords(store_, kRecentImageRecordType, &records)) return images;
  std::sort(records.begin(), records.end(),
            [](const auto& a, const auto& b) { return a.id < b.id; });
  for (const RecordSummary& record : records) {
    RecentImage image;
    if (ReadImage(store_, record.id, &image)) images.push_back(std::move(image));
  }
  return images;
}

std::int32_t RecentImages::FindByName(const std::string& name) const {
  for (const RecentImage& image : List()) {
    if (image.name == name) return image.id;
  }
  return 0;
}

void RecentImages::Remove(std::int32_t id) {
  const std::vector<RecentImage> images = List();
  const auto gone =
      std::find_if(images.begin(), images.end(), [&](const auto& i) { return i.id == id; });
  if (gone == images.end()) return;
  // A name from the store names files that are deleted: only a plain file name will do.
  if (deleteFilesOf_ && !gone->name.empty() && IsSafeFileNamePart(gone->name))
    deleteFilesOf_(gone->name);
  if (!DeleteRecord(store_, kRecentImageRecordType, id)) return;
  // Ascending order matters: with 2 removed from 1 to 4, 3 moves into the freed 2, and only then 4
  // into the freed 3.
  for (auto later = gone + 1; later != images.end(); ++later) {
    std::vector<char> data(kRecentImagePathBytes, '\0');
    std::memcpy(data.data(), later->path.data(),
                std::min<std::size_t>(later->path.size(), data.size() - 1));
    // The record moves down only once its copy is stored.
    if (AddRecord(store_, kRecentImageRecordType, later->id - 1, data.data(), kRecentImagePathBytes,
                  later->name.c_str())) {
      (void)DeleteRecord(store_, kRecentImageRecordType, later->id);
    }
  }
}

void RecentImages::Trim(int maximum) {
  for (std::vector<RecentImage> images = List(); static_cast<int>(images.size()) > maximum;
       images = List()) {
    // Remove returns nothing, so an unchanged count is the sign of a failed deletion; without this
    // check the loop would not end.
    const std::size_t before = images.size();
    Remove(images.front().id);
    if (List().size() >= before) return;  // the store would not change
  }
}

void RecentImages::Refresh(const std::function<bool(const std::string&)>& fileExists) {
  std::vector<RecentImage> images = List();
  // Runs backwards because Remove renumbers only later records, so the earlier ids in this
  // snapshot stay right. Going forwards with 1 and 2 of three gone, removing 1 would give the
  // image to keep id 2, and it would go next.
  for (auto it = images.rbegin(); it != images.rend(); ++it) {
    if (!fileExists(it->path)) Remove(it->id);
  }
  Trim(kMaxRecentImages);
}

std::int32_t RecentImages::Add(const std::string& path, bool* alreadyListed) {
  if (alreadyListed != nullptr) *alreadyListed = false;
  // The longest path taken is 255 bytes, which leaves a zero at the end of the buffer.
  if (path.empty() || path.size() >= kRecentImagePathBytes) return 0;
  const std::string name = RecentImageName(path);
  std::int32_t id = FindByName(name);
  if (id != 0) {
    RecentImage image;
    if (ReadImage(store_, id, &image) && image.path == path) {
      if (alreadyListed != nullptr) *alreadyListed = true;
      return id;
    }
    Remove(id);
  }
  // With six images listed this leaves ids 1 to 5, and the new record gets id 6.
  Trim(kMaxRecentImages - 1);
  std::vector<char> data(kRecentImagePathBytes, '\0');
  std::memcpy(data.data(), path.data(), path.size());
  id = static_cast<std::int32_t>(List().size()) + 1;
  if (!AddRecord(store_, kRecentImageRecordType, id, data.data(), kRecentImagePathBytes,
                 name.c_str()))
    return 0;
  return FindByName(name);
}

}  // namespace vq
