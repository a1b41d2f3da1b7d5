/*
 * Walks a folder tree depth first and reports the image files that meet all conditions.
 * SearchImageFiles starts a Walk, whose Folder lists one directory, passes its files to File and
 * then calls itself for the sub-folders; a false result travels up through all levels and ends the
 * search. File tests the conditions in order and reads the caption from the image only when a
 * condition or a hit needs it. The set of visited folders lasts for one search.
 */
#include "lighttable/file_search.h"

#include <algorithm>
#include <memory>
#include <set>
#include <system_error>

#include "formats/image_file_types.h"
#include "formats/image_reader.h"
#include "formats/image_reader_factory.h"
#include "formats/image_resources.h"

namespace vq {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCommentLimit = 255;
constexpr std::uint8_t kApplicationRecord = 2;
constexpr std::uint8_t kCaptionDataset = 120;
constexpr std::size_t kDatasetHead = 5;  // tag, record, dataset, 16-bit length

// Changes a to z alone, whatever the locale, so accented letters and other bytes above 127 must
// match exactly.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The comment comes as a function so that a condition on the file name does not open the image.
bool ConditionHolds(const SearchCondition& condition, const std::string& name,
                    const std::function<std::string()>& comment) {
  const std::string subject = condition.field == SearchField::FileName ? name : comment();
  return SearchTextMatches(condition.op, subject, condition.text);
}

// Holds references to the caller's arguments, so it must not outlive the call of SearchImageFiles
// that made it.
struct Walk {
  const std::vector<SearchCondition>& conditions;
  const SearchHooks& hooks;
  const std::function<void(const SearchHit&)>& found;
  std::set<fs::path> visited;

  bool Stopped() const { return hooks.abort && hooks.abort(); }

  // False when stopped.
  bool Folder(const fs::path& folder) {
    std::error_code error;
    // A folder reached again through a link is not searched twice, nor round a loop.
    const fs::path real = fs::canonical(folder, error);
    // A folder that cannot be resolved, the root included, counts as done and not as stopped, so
    // the search goes on with its siblings.
    if (error || !visited.insert(real).second) return true;
    if (hooks.folder) hooks.folder(folder);
    std::vector<fs::path> files;
    std::vector<fs::path> folders;
    // The error-code forms keep an unreadable folder from throwing: an error ends the loop, and
    // what was gathered until then is still searched. The names are collected first, so the
    // directory is closed before the walk descends and both lists can be sorted.
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error),
         end;
         !error && it != end; it.increment(error)) {
      std::error_code kind;
      if (it->is_symlink(kind)) continue;  // links to folders could lead round a loop
      if (it->is_directory(kind)) {
        folders.push_back(it->path());
      } else if (it->is_regular_file(kind)) {
        files.push_back(it->path());
      }
    }
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const fs::path& file : files) {
      if (Stopped()) return false;
      File(file);
    }
    for (const fs::path& sub : folders) {
      if (Stopped() || !Folder(sub)) return false;
    }
    return true;
  }

  // Without conditions, every file with a supported name is a hit.
  void File(const fs::path& file) {
    const std::string name = file.filename().string();
    if (!IsSupportedImageFile(name)) return;
    bool read = false;
    std::string comment;
    // Reads the comment at most once per file, however many conditions ask for it. The flag is
    // separate because an empty comment is a valid result and must not cause a second read.
    const std::function<std::string()> commentOnce = [&] {
      if (!read) {
        comment = hooks.comment ? hooks.comment(file) : ImageFileComment(file);
        read = true;
      }
      return comment;
    };
    // The first condition that fails ends the test, so name conditions placed before comment
    // conditions save opening files.
    for (const SearchCondition& condition : conditions) {
      if (!ConditionHolds(condition, name, commentOnce)) return;
    }
    found({file, commentOnce()});
  }
};

}  // namespace

// An empty pattern is found in every subject: Contains, BeginsWith and EndsWith then hold, and
// ContainsNot fails.
bool SearchTextMatches(SearchOperator op, const std::string& subject, const std::string& pattern) {
  const std::string s = Upper(subject);
  const std::string p = Upper(pattern);
  switch (op) {
    case SearchOperator::Contains:
      return s.find(p) != std::string::npos;
    case SearchOperator::BeginsWith:
      return s.find(p) == 0;
    case SearchOperator::EndsWith: {
      // The last occurrence is the one that can touch the end: in "AAA" the pattern "AA" is last
      // found at 1, and 1 + 2 is the size 3. The first occurrence, at 0, would miss it.
      const std::size_t last = s.rfind(p);
      return last != std::string::npos && last + p.size() == s.size();
    }
    case SearchOperator::Is:
      return s == p;
    case SearchOperator::IsNot:
      return s != p;
    case SearchOperator::ContainsNot:
      return s.find(p) == std::string::npos;
  }
  return false;
}

// A file that cannot be opened or read gives an empty comment, just like one without a caption, so
// IsNot with a non-empty text holds for it.
std::string ImageFileComment(const fs::path& path) {
  const std::unique_ptr<ImageReader> reader = OpenImageFile(path).ValueOr(nullptr);
  ImageInfo info;
  if (!IsReaderOpen(reader.get()) || !reader->ReadInfo(info).IsOk()) return {};
  const auto dataset = FindIptcDataset(reader->IptcBlock(), kApplicationRecord, kCaptionDataset);
  if (!dataset || dataset->size() < kDatasetHead) return {};
  // An extended dataset's length field follows, as long as the low bits say.
  const std::size_t extended =
      ((*dataset)[3] & 0x80) != 0 ? (((*dataset)[3] & 0x7f) << 8 | (*dataset)[4]) : 0;
  if (dataset->size() < kDatasetHead + extended) return {};
  const std::span<const std::uint8_t> text = dataset->subspan(kDatasetHead + extended);
  std::string comment(text.begin(), text.begin() + std::min(text.size(), kCommentLimit));
  // Cuts at the first zero byte. Without one, find returns npos, the largest value, and min keeps
  // the whole size.
  comment.resize(std::min(comment.size(), comment.find('\0')));
  return comment;
}

bool SearchImageFiles(const fs::path& root, const std::vector<SearchCondition>& conditions,
                      const SearchHooks& hooks,
                      const std::function<void(const SearchHit&)>& found) {
  Walk walk{conditions, hooks, found, {}};
  return walk.Folder(root);
}

}  // namespace vq
