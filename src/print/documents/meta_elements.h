#pragma once
// The metadata elements a caption or text box may hold as tokens such as "<%fileName>",
// and their expansion into the values of the item's image file. A value goes into the
// rich text as plain text: its backslashes and braces are escaped.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vq {

enum class MetaElementKind : std::int32_t {
  kGeneral = 1,
  kExifMain = 2,  // fields of the main directory
  kExif = 3,
  kGps = 4,
  kIptc = 5,
};

struct MetaElement {
  MetaElementKind kind;
  std::uint16_t textId;    // label string id; 0 for a separator in the menus
  std::string_view token;  // empty for a menu header or separator
};

// The text ids of the general elements.
inline constexpr std::uint16_t kAllElementsTextId = 3163;
inline constexpr std::uint16_t kCurrentDateTextId = 3164;
inline constexpr std::uint16_t kFileNameTextId = 3167;
inline constexpr std::uint16_t kFilePathTextId = 3168;

// The whole table in menu order, headers included.
[[nodiscard]] std::span<const MetaElement> MetaElementTable();
// An element's label as a menu shows it: without trailing blanks and colons.
[[nodiscard]] std::string_view MetaElementMenuLabel(std::string_view label);
// The element of a token: compared whole, byte for byte.
[[nodiscard]] const MetaElement* FindMetaElementExact(std::string_view token);
// The element of a token, the letters a to z compared without case (element insertion).
[[nodiscard]] const MetaElement* FindMetaElement(std::string_view token);

// One image file's metadata, by element.
class CaptionMetadata {
 public:
  virtual ~CaptionMetadata() = default;
  // The shown value of the EXIF field labelled `textId`; empty when the file lacks it.
  [[nodiscard]] virtual std::string ExifText(std::uint16_t textId) = 0;
  // The IPTC dataset's bytes under record x 256 + dataset; empty when missing.
  [[nodiscard]] virtual std::string IptcText(std::uint32_t key) = 0;
};
// Reads a file's metadata; null when it has none to read.
using CaptionMetadataLoader =
    std::function<std::unique_ptr<CaptionMetadata>(const std::string& path)>;

// The metadata of the files the layout's captions show, each read once and kept until the
// file changes; `capacity` files at most.
class CaptionMetadataCache {
 public:
  CaptionMetadataCache(CaptionMetadataLoader loader, std::size_t capacity);
  // A loader that answers from the cache, reading a file on its first use.
  [[nodiscard]] CaptionMetadataLoader Loader();
  // The file changed: it is read again when next asked for.
  void Forget(const std::string& path);
  void Clear();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

struct CalendarDate {
  int day = 1, month = 1, year = 2000;
};

// The values for one item: its file, today's date, and the file's metadata, read on the
// first EXIF or IPTC element and kept for every later one.
class CaptionValues {
 public:
  CaptionValues(std::string filePath, CalendarDate today, CaptionMetadataLoader loader)
      : path_(std::move(filePath)), today_(today), loader_(std::move(loader)) {}

  // The value text of an element; empty for what the file lacks.
  [[nodiscard]] std::string ValueOf(const MetaElement& element);

 private:
  CaptionMetadata* Metadata();

  std::string path_;
  CalendarDate today_;
  CaptionMetadataLoader loader_;
  std::unique_ptr<CaptionMetadata> metadata_;
  bool loaded_ = false;
};

// The local calendar's date of today.
[[nodiscard]] CalendarDate TodaysDate();
// "dd.mm.yyyy".
[[nodiscard]] std::string FormatCaptionDate(const CalendarDate& date);
// The IPTC key of an element's label; nothing when no dataset has it.
[[nodiscard]] std::optional<std::uint32_t> IptcKeyOfLabel(std::uint16_t textId);

// The text with every known token (case-sensitive) replaced by its escaped value. A token
// that ends the text exactly stays as it is. The result is cut to `limit` bytes.
[[nodiscard]] std::string ExpandPlaceholders(std::string_view text, CaptionValues& values,
                                             std::size_t limit);

// The text of a token for the page view's element insertion, the letters compared without
// case: nothing when it names no element; empty for a menu header or what the file lacks.
[[nodiscard]] std::optional<std::string> InsertMetaElement(std::string_view token,
                                                           CaptionValues& values);

// A plain text with every "<...>" that names an element (letters compared without case)
// replaced by its value; other tokens stay, and from a "<" without a ">" on the text stays
// as it is.
[[nodiscard]] std::string ExpandElementTokens(std::string_view text, CaptionValues& values);

// A rich text streamed out of the editor in pieces, kept whole up to its block's size, so
// that tokens split between pieces are expanded once the stream has ended.
class RichTextStream {
 public:
  explicit RichTextStream(std::size_t limit) : limit_(limit) {}
  // Takes what fits of the piece; the number of bytes taken.
  std::size_t Append(std::string_view piece);
  [[nodiscard]] const std::string& Text() const noexcept { return text_; }

 private:
  std::size_t limit_;
  std::string text_;
};

// A rich text that ends with its closing brace, within `limit` bytes: a text cut short
// keeps room for the brace.
[[nodiscard]] std::string TerminatedRichText(std::string_view text, std::size_t limit);

}  // namespace vq
