#pragma once
// The token language of output naming patterns: a pattern such as "%nWScan%Ix04-0-01"
// expands to "Scan0007" for the seventh file. FileNamePattern reads one token at a time;
// ExpandNamePattern writes the name for one running number.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vq {

enum class NameTokenCode : std::int32_t {
  None = 0,             // "%I" or "%o" followed by an unknown letter: adds nothing
  OldNamePrefix = 123,  // "%oN" + 2 digits: the first n letters of the old name
  Word = 124,           // "%nW" + text: a literal word
  RunningNumber = 125,  // "%Ix" + width + "-" + start + "-" + step
  ImageNumber = 126,    // "%It": the image's own number
  SourceFolder = 130,   // "%oF": the source folder's name
};

enum NamePatternResult : std::int32_t {
  kNamePatternOk = 0,
  kNameTokenMissing = 483,
  kNameTokenUnknown = 484,
};

// Reads tokens of a pattern; the parts are cleared before each token.
class FileNamePattern {
 public:
  // Finds token k (from 0), stores and classifies it; the result is also kept in `result`.
  std::int32_t ParseToken(std::string_view pattern, int k);
  // Sets `code` and `parts` from one token's text; 0 or kNameTokenUnknown.
  std::int32_t ClassifyToken(std::string_view tokenText);

  std::int32_t result = kNamePatternOk;
  NameTokenCode code = NameTokenCode::None;
  std::array<std::string, 5> parts;  // parts[1] to parts[3] as the token kind keeps them
  std::string token;
};

// A naming pattern with the save dialog's file-type index and the numbering options.
struct FileNamingRecord {
  char* name = nullptr;          // path or base name holding the pattern
  std::uint16_t capacity = 0;    // size of that buffer
  std::int32_t filterIndex = 1;  // 1-based file-type index of the save dialog
  std::uint8_t resetEveryBatch = 0;
  std::int16_t startIndex = 0;  // first running number minus 1
  std::uint8_t zeroPadding = 0;
  std::uint8_t useImageNumber = 0;
  std::uint8_t ignoreFrameNames = 0;
};

// The file name for one running number, without folder or extension.
[[nodiscard]] std::string ExpandNamePatternText(std::string_view nameText, std::int32_t number,
                                                bool zeroPadding);
// The same into a caller's buffer, NUL-terminated and cut to fit; returns the length written.
std::size_t ExpandNamePattern(std::int32_t number, const FileNamingRecord& record,
                              std::span<char> output);

// The texts of the five index placeholders, "{1-Digit Index}" to "{5-Digit Index}".
using IndexPlaceholderTexts = std::array<std::string_view, 5>;

// The pattern that a list of naming rows describes. With `useDefault` the first word row
// becomes `defaultWord` and later word rows add nothing.
[[nodiscard]] std::string ComposeNamePattern(std::span<const std::string> rowTexts,
                                             const IndexPlaceholderTexts& placeholders,
                                             std::int16_t startIndex, bool useDefault,
                                             std::string_view defaultWord);
// The naming rows for the pattern held in a base name; never empty, always with an index row.
[[nodiscard]] std::vector<std::string> NamingRowsFromPattern(
    std::string_view baseName, const IndexPlaceholderTexts& placeholders);

// The base name of a path: no folder, no extension.
[[nodiscard]] std::string_view PathBaseName(std::string_view path);

}  // namespace vq
