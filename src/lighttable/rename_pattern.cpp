/*
 * Splits a rename pattern into percent tokens and uses them in two ways: to fill the rename
 * options and to build new file names. Both go through the same splitter and argument readers, so
 * a token's arguments are found alike in either. Arguments sit at fixed character positions, which
 * is why the pattern writer pads its numbers to fixed widths. The name builder takes its counters
 * from the pattern once and advances them as names are built, so the order of calls decides the
 * numbers.
 */
#include "lighttable/rename_pattern.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/paths.h"

namespace vq {
namespace {

// kNone and kError differ when a name is built: the first is passed over, the second ends the name
// there. Parsing into options skips both.
enum class TokenKind { kNone, kLetters, kWord, kFolderName, kIndex, kOldIndex, kError };

// The text is a view into the pattern given to SplitTokens, so that pattern must outlive the
// token.
struct Token {
  TokenKind kind = TokenKind::kNone;
  std::string_view text;  // from its "%" to the next token's
};

// Decimal text read as a number and truncated; text that is no number gives 0.
std::int64_t NumberOf(std::string_view text) {
  // strtod needs a terminated string, which a view does not promise. It stops at the first
  // character that does not fit, so "07" gives 7 and "3-" gives 3.
  const std::string copy(text);
  return static_cast<std::int64_t>(std::strtod(copy.c_str(), nullptr));
}

TokenKind KindOf(std::string_view token) {
  if (token.size() < 2) return TokenKind::kError;
  const char first = token[1];
  const char second = token.size() > 2 ? token[2] : '\0';
  if (first == 'n') return TokenKind::kWord;
  if (first == 'o') {
    if (second == 'N') return TokenKind::kLetters;
    if (second == 'F') return TokenKind::kFolderName;
    return TokenKind::kNone;
  }
  if (first == 'I') {
    if (second == 'x') return TokenKind::kIndex;
    if (second == 't') return TokenKind::kOldIndex;
    return TokenKind::kNone;
  }
  return TokenKind::kError;
}

// A token runs from a "%" to the next one; "%%" starts none. Text before the first token is
// not part of any.
std::vector<Token> SplitTokens(std::string_view pattern) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    // Both characters are stepped over, so "a%%b%oN03" holds one token, "%oN03".
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      ++i;
      continue;
    }
    starts.push_back(i);
  }
  std::vector<Token> tokens;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : pattern.size();
    const std::string_view text = pattern.substr(starts[k], end - starts[k]);
    tokens.push_back({KindOf(text), text});
  }
  return tokens;
}

// substr throws when it starts past the end. A token too short for its argument gives an empty
// view here, which NumberOf reads as 0.
std::string_view Slice(std::string_view text, std::size_t from, std::size_t count) {
  return from < text.size() ? text.substr(from, count) : std::string_view();
}

int LettersCount(std::string_view token) { return static_cast<int>(NumberOf(Slice(token, 3, 2))); }
std::string_view WordOf(std::string_view token) { return Slice(token, 3, std::string_view::npos); }

// "%Ix" + "%02d-%d-%02d" of digits, start and step: the start runs from character 6 to the
// fourth from the end, the step is the last two characters.
struct IndexArguments {
  std::int64_t digits = 0, start = 0, step = 0;
};
IndexArguments IndexOf(std::string_view token) {
  IndexArguments arguments;
  arguments.digits = NumberOf(Slice(token, 3, 2));
  // In "%Ix03-1-01", ten characters long, the digits are "03", the start is one character (10 - 9)
  // from position 6, "1", and the step is "01". With a start of 120 the token has twelve
  // characters and the count becomes 3.
  if (token.size() >= 7) arguments.start = NumberOf(Slice(token, 6, token.size() - 9));
  if (token.size() >= 5) arguments.step = NumberOf(token.substr(token.size() - 2));
  return arguments;
}

// The digits are a least width, not a limit: 7 with three digits gives "007", 1234 stays "1234".
// The clamp to 20 keeps the text well inside the buffer whatever the pattern asks for.
std::string Padded(std::int64_t value, std::int64_t digits) {
  char text[48];
  std::snprintf(text, sizeof text, "%0*lld",
                static_cast<int>(std::clamp<std::int64_t>(digits, 0, 20)),
                static_cast<long long>(value));
  return text;
}

// Base and extension: the extension follows a "." among the last five characters, the one
// furthest from the end.
void SplitName(std::string_view name, std::string_view* base, std::string_view* extension) {
  // The window of five leaves room for a dot and four characters: "photo.jpeg" is searched from
  // position 5 and splits there, while in "a.b.jpg" the search starts at 2 and misses the first
  // dot.
  const std::size_t from = name.size() > 5 ? name.size() - 5 : 0;
  const std::size_t dot = name.find('.', from);
  if (dot == std::string_view::npos) {
    *base = name;
    *extension = {};
    return;
  }
  *base = name.substr(0, dot);
  *extension = name.substr(dot + 1);
}

std::string_view FolderNameOf(std::string_view folder) {
  // One closing separator is dropped first, or the name after the last separator would be empty:
  // "C:\Photos\Rome\" gives "Rome".
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.remove_suffix(1);
  const std::size_t cut = folder.find_last_of("\\/");
  return cut == std::string_view::npos ? folder : folder.substr(cut + 1);
}

// The first run of digits, or "0" when there is none.
std::string_view OldIndexOf(std::string_view base) {
  // The digits stay text, so leading zeros survive: "IMG_0042-2" gives "0042".
  const std::size_t first = base.find_first_of("0123456789");
  if (first == std::string_view::npos) return "0";
  const std::size_t end = base.find_first_not_of("0123456789", first);
  return base.substr(first, end == std::string_view::npos ? end : end - first);
}

}  // namespace

std::string BuildPatternFromOptions(const RenameOptions& options) {
  std::string pattern;
  char text[64];
  if (options.letters) {
    std::snprintf(text, sizeof text, "%02d", options.lettersCount);
    // Exactly two characters are taken, since LettersCount reads two: a count of 5 is written
    // "05". This relies on the count staying within 0..99.
    pattern += "%oN" + std::string(text, 2);
  }
  if (options.word) pattern += "%nW" + options.wordText;
  if (options.folderName) pattern += "%oF";
  if (options.index) {
    // Digits 3, start 1 and step 1 give "%Ix03-1-01". The start has no fixed width, because
    // IndexOf finds its end by counting back from the end of the token.
    std::snprintf(text, sizeof text, "%%Ix%02d-%d-%02d", options.digits, options.start,
                  options.step);
    pattern += text;
  }
  if (options.oldIndex) pattern += "%It";
  return pattern;
}

bool ParsePatternIntoOptions(std::string_view pattern, RenameOptions* options) {
  *options = RenameOptions{};
  if (pattern.size() < 3) return false;
  // The options have one place for each kind, so when a kind occurs twice the later token's
  // arguments stay.
  for (const Token& token : SplitTokens(pattern)) {
    switch (token.kind) {
      case TokenKind::kLetters:
        options->letters = true;
        options->lettersCount = std::clamp(LettersCount(token.text), 0, 99);
        break;
      case TokenKind::kWord:
        options->word = true;
        options->wordText = std::string(WordOf(token.text));
        break;
      case TokenKind::kFolderName:
        options->folderName = true;
        break;
      case TokenKind::kIndex: {
        const IndexArguments arguments = IndexOf(token.text);
        options->index = true;
        options->digits = static_cast<int>(std::clamp<std::int64_t>(arguments.digits, 0, 10));
        // Clamped while still 64 bits wide; the upper bound fits an int, so the cast cannot change
        // the value.
        options->start = static_cast<int>(std::clamp<std::int64_t>(arguments.start, 0, 2000000000));
        options->step = static_cast<int>(std::clamp<std::int64_t>(arguments.step, 0, 99));
        break;
      }
      case TokenKind::kOldIndex:
        options->oldIndex = true;
        break;
      case TokenKind::kNone:
      case TokenKind::kError:
        break;
    }
  }
  return true;
}

RenameNameBuilder::RenameNameBuilder(std::string_view pattern) : pattern_(pattern) {
  int k = 0;
  for (const Token& token : SplitTokens(pattern_)) {
    // Index tokens past the tenth get no start value of their own; BuildNewName lets them share
    // the last counter.
    if (token.kind != TokenKind::kIndex || k >= kCounters) continue;
    counters_[k++] = IndexOf(token.text).start;
  }
}

// newName is written for kBuilt and kEmptyPattern and left alone otherwise. The name check comes
// last, so the counters have already moved when kUnsafeName is returned.
RenameResult RenameNameBuilder::BuildNewName(std::string_view oldName, std::string_view oldFolder,
                                             std::string* newName) {
  firstCounterMoved_ = false;
  if (oldName.empty()) return RenameResult::kEmptyOldName;
  if (pattern_.empty()) {
    *newName = std::string(oldName);
    return RenameResult::kEmptyPattern;
  }
  std::string_view base, extension;
  SplitName(oldName, &base, &extension);
  std::string result;
  int counter = 0;
  for (const Token& token : SplitTokens(pattern_)) {
    // Tested outside the switch so that the break leaves the loop; what was built so far still
    // gets the extension.
    if (token.kind == TokenKind::kError) break;
    switch (token.kind) {
      case TokenKind::kLetters:
        result += base.substr(0, static_cast<std::size_t>(std::max(0, LettersCount(token.text))));
        break;
      case TokenKind::kWord:
        result += WordOf(token.text);
        break;
      case TokenKind::kFolderName:
        result += FolderNameOf(oldFolder);
        break;
      case TokenKind::kIndex: {
        const IndexArguments arguments = IndexOf(token.text);
        // The counter is used first and advanced after, so the first name shows the start value
        // itself: "%nWRome%Ix03-1-01" turns two jpg files into Rome001.jpg and Rome002.jpg.
        result += Padded(counters_[counter], arguments.digits);
        counters_[counter] += arguments.step;
        if (counter == 0 && arguments.step != 0) firstCounterMoved_ = true;
        counter = std::min(counter + 1, kCounters - 1);
        break;
      }
      case TokenKind::kOldIndex:
        result += OldIndexOf(base);
        break;
      case TokenKind::kNone:
      case TokenKind::kError:
        break;
    }
  }
  result += '.';
  result += extension;
  if (!IsBareFileName(result) || result.size() > kMaxPathLength) return RenameResult::kUnsafeName;
  *newName = std::move(result);
  return RenameResult::kBuilt;
}

}  // namespace vq
