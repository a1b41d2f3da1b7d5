/*
 * Turns naming patterns into file names and converts patterns to and from the rows of a naming
 * list. Both readers call ParseToken with k = 0, 1, 2 and so on; each call rescans the pattern
 * from its start and passes the token found to ClassifyToken. That overwrites code and parts, so a
 * caller must use them before the next call. Expansion stops at the first unknown token, while the
 * row conversion skips it and reads on.
 */
#include "ui/file_name_pattern.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vq {
namespace {

// Gives NUL past the end, so a token cut short, such as a lone "%", classifies as unknown.
char CharAt(std::string_view text, std::size_t i) { return i < text.size() ? text[i] : '\0'; }

// substr throws when from lies beyond the end; here a short token just gets an empty part.
std::string_view Sub(std::string_view text, std::size_t from, std::size_t count) {
  if (from >= text.size()) return {};
  return text.substr(from, count);
}

std::string FormatNumber(std::int32_t number, int width, bool zeroPadding) {
  char buffer[32];
  if (zeroPadding) {
    // The clamp keeps a negative width from meaning left alignment and the digits within the
    // buffer.
    std::snprintf(buffer, sizeof buffer, "%0*d", std::clamp(width, 0, 20), number);
  } else {
    std::snprintf(buffer, sizeof buffer, "%d", number);
  }
  return buffer;
}

constexpr int kDefaultNumberWidth = 4;

}  // namespace

std::int32_t FileNamePattern::ParseToken(std::string_view pattern, int k) {
  result = kNamePatternOk;
  token.clear();
  bool found = false;
  int i = 0;
  std::size_t p = 0;
  while (p < pattern.size() && !found) {
    const std::size_t c = pattern.find('%', p);
    if (c == std::string_view::npos) break;
    // A doubled percent sign starts no token and does not count towards k; the step of 2 below
    // passes both signs.
    if (CharAt(pattern, c + 1) != '%') {
      if (i == k) {
        // The token runs to the next percent sign or the end: in "%nWScan%Ix04-0-01", k = 0 gives
        // "%nWScan".
        const std::size_t end = pattern.find('%', c + 2);
        token = std::string(pattern.substr(c, end == std::string_view::npos ? end : end - c));
        found = true;
      } else {
        ++i;
      }
    }
    p = c + 2;
  }
  result = found ? ClassifyToken(token) : kNameTokenMissing;
  return result;
}

std::int32_t FileNamePattern::ClassifyToken(std::string_view text) {
  for (auto& part : parts) part.clear();
  code = NameTokenCode::None;
  const char kind = CharAt(text, 1);
  const char variant = CharAt(text, 2);
  switch (kind) {
    case 'n':
      code = NameTokenCode::Word;
      parts[1] = Sub(text, 3, std::string_view::npos);
      return kNamePatternOk;
    case 'I':
      if (variant == 'x') {
        code = NameTokenCode::RunningNumber;
        // The ten characters of "%Ix04-0-01" split into "04", "0" and "01"; a shorter token leaves
        // the start empty.
        parts[1] = Sub(text, 3, 2);
        // The start value runs from position 6 to length - 4, the step is the last two.
        if (text.size() >= 10) parts[2] = Sub(text, 6, text.size() - 9);
        if (text.size() >= 2) parts[3] = Sub(text, text.size() - 2, 2);
      } else if (variant == 't') {
        code = NameTokenCode::ImageNumber;
      }
      return kNamePatternOk;
    case 'o':
      if (variant == 'N') {
        code = NameTokenCode::OldNamePrefix;
        parts[1] = Sub(text, 3, 2);
      } else if (variant == 'F') {
        code = NameTokenCode::SourceFolder;
      }
      return kNamePatternOk;
    default:
      return kNameTokenUnknown;
  }
}

std::string_view PathBaseName(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/:");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  // Searched after the folder is gone, so a dot in a folder name cuts nothing; "a.b.tif" gives
  // "a.b".
  const std::size_t dot = path.rfind('.');
  if (dot != std::string_view::npos) path = path.substr(0, dot);
  return path;
}

std::string ExpandNamePatternText(std::string_view nameText, std::int32_t number,
                                  bool zeroPadding) {
  const std::string_view pattern = PathBaseName(nameText);
  // The sign takes one place of the printed width, so -7 at width 4 becomes "-0007".
  const int negativeWidth = number < 0 ? 1 : 0;
  std::string output;
  bool numberPlaced = false;
  FileNamePattern reader;
  for (int k = 0; reader.ParseToken(pattern, k) == kNamePatternOk; ++k) {
    if (reader.code == NameTokenCode::Word) {
      output += reader.parts[1];
    } else if (reader.code == NameTokenCode::RunningNumber) {
      // The token's start and step are not used: the caller's number is the running number.
      const int width = std::atoi(reader.parts[1].c_str()) + negativeWidth;
      output += FormatNumber(number, width, zeroPadding);
      numberPlaced = true;
    }
  }
  // With no word or number found, the base name itself is used: "Scan" and 7 give "Scan0007"
  // padded, "Scan7" unpadded.
  if (output.empty()) output = pattern;
  if (!numberPlaced)
    output += FormatNumber(number, kDefaultNumberWidth + negativeWidth, zeroPadding);
  return output;
}

std::size_t ExpandNamePattern(std::int32_t number, const FileNamingRecord& record,
                              std::span<char> output) {
  if (output.empty()) return 0;
  // strnlen stops at the capacity, so the name need not be terminated.
  const std::string_view nameText =
      record.name ? std::string_view(record.name, strnlen(record.name, record.capacity))
                  : std::string_view();
  const std::string name = ExpandNamePatternText(nameText, number, record.zeroPadding != 0);
  // One place is kept for the NUL; the empty check above keeps size() - 1 from wrapping.
  const std::size_t length = std::min(name.size(), output.size() - 1);
  std::copy_n(name.data(), length, output.data());
  output[length] = '\0';
  return length;
}

std::string ComposeNamePattern(std::span<const std::string> rowTexts,
                               const IndexPlaceholderTexts& placeholders, std::int16_t startIndex,
                               bool useDefault, std::string_view defaultWord) {
  std::string pattern;
  bool defaultPlaced = false;
  for (const std::string& text : rowTexts) {
    const auto index = std::find(placeholders.begin(), placeholders.end(), text);
    if (index != placeholders.end()) {
      char token[48];
      // The fourth placeholder with start 0 gives "%Ix04-0-01"; the step is fixed at 1.
      std::snprintf(token, sizeof token, "%%Ix%02d-%d-%02d",
                    static_cast<int>(index - placeholders.begin()) + 1, startIndex, 1);
      pattern += token;
    } else if (useDefault) {
      // The row's own text is not looked at, so an empty row places the default word too.
      if (!defaultPlaced) pattern.append("%nW").append(defaultWord);
      defaultPlaced = true;
    } else if (!text.empty()) {
      pattern.append("%nW").append(text);
    }
  }
  return pattern;
}

std::vector<std::string> NamingRowsFromPattern(std::string_view baseName,
                                               const IndexPlaceholderTexts& placeholders) {
  std::vector<std::string> rows;
  bool anyToken = false;
  bool indexFound = false;
  FileNamePattern reader;
  for (int k = 0; reader.ParseToken(baseName, k) != kNameTokenMissing; ++k) {
    // Set before the result check, so a pattern of unknown tokens alone is not taken for a plain
    // word below.
    anyToken = true;
    if (reader.result != kNamePatternOk) continue;
    if (reader.code == NameTokenCode::Word) {
      rows.push_back(reader.parts[1]);
    } else if (reader.code == NameTokenCode::RunningNumber) {
      const int width = std::atoi(reader.parts[1].c_str());
      // The range check guards the array index; another width leaves an empty row.
      rows.emplace_back(width >= 1 && width <= 5 ? placeholders[width - 1] : std::string_view());
      indexFound = true;
    }
  }
  if (!anyToken) rows.emplace_back(baseName);
  // Four digits, the width expansion uses when a pattern has no number.
  if (!indexFound) rows.emplace_back(placeholders[3]);
  return rows;
}

}  // namespace vq
