#pragma once
// The recent images of the image-file source: 'RTI3' records of the preferences store, ids
// 1 to n without gaps, oldest first, each holding an image's full path and named by its file
// name. Each recent image also owns files named after it (its device store and preview
// caches), which go with its record.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/four_cc.h"
#include "core/resource_file.h"

namespace vq {

inline constexpr FourCC kRecentImageRecordType = MakeFourCC("RTI3");
inline constexpr std::uint32_t kRecentImagePathBytes = 256;
inline constexpr std::size_t kRecentImageNameChars = 62;
inline constexpr int kMaxRecentImages = 6;

struct RecentImage {
  std::int32_t id = 0;
  std::string path;
  std::string name;
};

// The file name with its extension, cut to 62 characters.
[[nodiscard]] std::string RecentImageName(const std::string& path);

class RecentImages {
 public:
  // `deleteFilesOf` removes the device store and preview caches of an image by its record
  // name; it is only called with names that can be one part of a file name.
  RecentImages(ResourceFile preferences, std::function<void(const std::string&)> deleteFilesOf)
      : store_(preferences), deleteFilesOf_(std::move(deleteFilesOf)) {}

  // In id order.
  [[nodiscard]] std::vector<RecentImage> List() const;
  // The id of the first record of that name (1 or more), 0 when none.
  [[nodiscard]] std::int32_t FindByName(const std::string& name) const;
  // Removes the record and its files; later records move down one id.
  void Remove(std::int32_t id);
  // Removes the oldest records until at most `maximum` remain.
  void Trim(int maximum);
  // Drops the records whose files are gone, then keeps at most six.
  void Refresh(const std::function<bool(const std::string&)>& fileExists);
  // The id of the image's record, made when it was not listed (a same-named image from
  // another folder is replaced). 0 when it cannot be stored: a path that does not fit whole
  // is refused rather than cut.
  [[nodiscard]] std::int32_t Add(const std::string& path, bool* alreadyListed);

 private:
  ResourceFile store_;
  std::function<void(const std::string&)> deleteFilesOf_;
};

}  // namespace vq
