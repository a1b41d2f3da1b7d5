#pragma once
// Finding image files below a folder by their name and their caption: conditions joined by
// "and", texts compared without regard to the case of a to z, and a walk that lists a
// folder's files before those of its sub-folders and never follows a link into a loop.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vq {

// In the order the dialog's lists offer them, from 1.
enum class SearchOperator : std::int32_t {
  Contains = 1,
  BeginsWith = 2,
  EndsWith = 3,
  Is = 4,
  IsNot = 5,
  ContainsNot = 6,
};

enum class SearchField : std::int32_t { FileName, Comment };

struct SearchCondition {
  SearchField field = SearchField::FileName;
  SearchOperator op = SearchOperator::Contains;
  std::string text;
};

// Whether `subject` stands to `pattern` as the operator says ("ends with" looks at the last
// occurrence, so "AAA" ends with "AA").
[[nodiscard]] bool SearchTextMatches(SearchOperator op, const std::string& subject,
                                     const std::string& pattern);

// The file's comment: its IPTC caption, at most 255 characters; empty when it has none.
[[nodiscard]] std::string ImageFileComment(const std::filesystem::path& path);

struct SearchHooks {
  // The comment of a file; ImageFileComment when not given.
  std::function<std::string(const std::filesystem::path&)> comment;
  // Called before each file and folder: true stops the search.
  std::function<bool()> abort;
  // A folder being searched, for display.
  std::function<void(const std::filesystem::path&)> folder;
};

struct SearchHit {
  std::filesystem::path path;
  std::string comment;
};

// Every readable image file below `root` that meets all conditions, each handed to `found`
// as soon as it is; false when the search was stopped.
bool SearchImageFiles(const std::filesystem::path& root,
                      const std::vector<SearchCondition>& conditions, const SearchHooks& hooks,
                      const std::function<void(const SearchHit&)>& found);

}  // namespace vq
