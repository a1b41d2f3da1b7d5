#pragma once
// Rename patterns: short texts of percent tokens that turn an old file name into a new one
// ("%oN99" keeps the old name; "%nWRome%Ix03-1-01" gives Rome001, Rome002, ...), built from
// the rename options and parsed back into them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vq {

// The pattern used when a pattern has fewer than two characters: the old name as it was.
inline constexpr std::string_view kKeepOldNamePattern = "%oN99";
// Patterns hold at most this many characters.
inline constexpr std::size_t kMaxRenamePatternLength = 1023;

// The options of the rename dialog, each mapping to one token.
struct RenameOptions {
  bool letters = false;
  int lettersCount = 0;  // 0..99
  bool word = false;
  std::string wordText;
  bool index = false;
  int digits = 4;  // 0..10
  int start = 0;   // 0..2,000,000,000
  int step = 1;    // 0..99
  bool oldIndex = false;
  bool folderName = false;
};

// Letters, word, folder name, index, old index: one token each for the options that are on.
[[nodiscard]] std::string BuildPatternFromOptions(const RenameOptions& options);
// Resets the options, then switches on each option the pattern's tokens name, with its
// arguments. False (options reset) for a pattern shorter than three characters.
bool ParsePatternIntoOptions(std::string_view pattern, RenameOptions* options);

enum class RenameResult : std::int32_t {
  kBuilt = 0,
  kEmptyOldName = 1,  // the new name is left as it was
  kUnsafeName = 2,    // the result would not be a plain file name (a folder, "..")
  kEmptyPattern = 3,  // the new name is the old one
};

// Builds new names from one pattern; its index counters run on from name to name, so the
// files of one run get consecutive numbers.
class RenameNameBuilder {
 public:
  explicit RenameNameBuilder(std::string_view pattern);
  virtual ~RenameNameBuilder() = default;

  // `oldFolder` may end in a backslash.
  RenameResult BuildNewName(std::string_view oldName, std::string_view oldFolder,
                            std::string* newName);
  // Whether the last build advanced the first index counter; when it did not, building
  // again gives the same name.
  [[nodiscard]] bool FirstCounterMoved() const { return firstCounterMoved_; }

 private:
  static constexpr int kCounters = 10;
  std::string pattern_;
  std::int64_t counters_[kCounters] = {};
  bool firstCounterMoved_ = false;
};

}  // namespace vq
