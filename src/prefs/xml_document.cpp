/*
 * Holds a tree of named elements, each with an optional value kept both as text and as a number,
 * and turns it into indented text and back. Values set through the typed calls are formatted once,
 * and the getters convert the stored number to the type asked for. Saving builds the whole text in
 * memory and hands it to the file replacement; loading empties the document, reads the bytes and
 * runs the parser, which adds elements through the same limited call that builders use. Escaping
 * and unescaping share one character table and must stay each other's inverse.
 */
#include "prefs/xml_document.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <new>

#include "core/text_string.h"
#include "core/file_replacement.h"

namespace vq {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kHexDigits = "0123456789ABCDEF";
// The percent sign is in the list itself, so a literal "%2C" is written as "%252C" and comes back
// unchanged. The angle brackets are there so that a value cannot be taken for a tag.
constexpr std::string_view kEscapedCharacters = "\n%&,/:;<>\\{}";

// The cast keeps bytes above 127, as in UTF-8 text, from counting as blanks where char is signed.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Converting a double outside the integer's range is undefined, so such values are limited first.
// 2^63 is exact as a double while the largest int64 is not, hence the >= above; -2^63 itself still
// fits, hence the plain < below.
std::int64_t TruncateToInt64(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (value < -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

// Negative numbers wrap, so -1 becomes all ones and the narrower getters can cut their two's
// complement from it.
std::uint64_t LowBits(double value) { return static_cast<std::uint64_t>(TruncateToInt64(value)); }

}  // namespace

// Writes two decimals: 8 gives "8.00" and 1.239 gives "1.24". NaN becomes 0 and an infinity the
// largest double of its sign, so the text is always a plain number.
std::string FormatXmlNumber(double value) {
  if (!std::isfinite(value))
    value = std::isnan(value) ? 0.0 : std::copysign(std::numeric_limits<double>::max(), value);
  // The largest double has 309 digits before the point; with sign, point and two decimals that is
  // 313 characters, so the conversion cannot run out of room.
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  return std::string(buffer, result.ptr);
}

// Each listed character becomes a percent sign and two upper-case hex digits: "C:\a" gives
// "C%3A%5Ca".
std::string EscapeXmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (kEscapedCharacters.find(c) == std::string_view::npos) {
      out.push_back(c);
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    out.push_back('%');
    out.push_back(kHexDigits[byte >> 4]);
    out.push_back(kHexDigits[byte & 15]);
  }
  return out;
}

std::string UnescapeXmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Decodes only what the escaping could have produced: "%3A" becomes a colon, but "%41" stays
    // because A is not in the table, and so does "%3a" with its lower-case digit. A percent sign
    // with fewer than two characters after it is copied.
    if (text[i] == '%' && i + 2 < text.size()) {
      const auto high = kHexDigits.find(text[i + 1]);
      const auto low = kHexDigits.find(text[i + 2]);
      if (high != std::string_view::npos && low != std::string_view::npos) {
        const char c = static_cast<char>(high * 16 + low);
        if (kEscapedCharacters.find(c) != std::string_view::npos) {
          out.push_back(c);
          i += 2;
          continue;
        }
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

// ---- XmlValue

void XmlValue::SetText(std::string_view value) {
  text.assign(value);
  if (text.empty()) {
    number = 0;
    return;
  }
  number = TextString(text.c_str()).ToNumber();
  // Text that begins with "true" in any letter case counts as 1, which is how a written "TRUE" is
  // read back as a number.
  if (text.size() >= 4) {
    char head[4];
    for (int i = 0; i < 4; ++i) {
      const char c = text[static_cast<std::size_t>(i)];
      head[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    if (std::memcmp(head, "TRUE", 4) == 0) number = 1;
  }
}

// Other bytes keep their value as a number, so 2 is written as "2.00".
void XmlValue::SetBooleanByte(std::uint8_t value) {
  if (value == 1) {
    text = "TRUE";
  } else if (value == 0) {
    text = "FALSE";
  } else {
    text = FormatXmlNumber(value);
  }
  number = value;
}

// The number keeps its full precision in memory, while a file carries only the two decimals of the
// text.
void XmlValue::SetNumber(double value) {
  number = value;
  text = FormatXmlNumber(value);
}

// ---- XmlElement

Status XmlElement::Init(std::string_view name, bool allowDuplicates) {
  // Clearing must come first, as it also resets the name and the duplicate flag set below. It cuts
  // the parent link too, which suits a root. An empty name is reported only after the old content
  // is gone.
  Clear();
  name_.assign(name);
  allowDuplicates_ = allowDuplicates;
  return name.empty() ? Status(StatusCode::BadData) : Status::Ok();
}

// The children are owned here, so this destroys the whole subtree and leaves pointers to its
// elements dangling.
void XmlElement::Clear() {
  children_.clear();
  name_.clear();
  value_ = XmlValue{};
  hasValue_ = false;
  allowDuplicates_ = false;
  parent_ = nullptr;
}

int XmlElement::Depth() const noexcept {
  int depth = 0;
  for (const XmlElement* e = parent_; e != nullptr; e = e->parent_) ++depth;
  return depth;
}

// The argument, not this element's own flag, decides whether a sibling of the same name is
// refused. The out pointer is null on every failure.
Status XmlElement::AddChild(std::string_view name, bool allowDuplicates, XmlElement** added) {
  if (added != nullptr) *added = nullptr;
  if (!allowDuplicates && FindChild(name) != nullptr) return Status(StatusCode::BadData);
  if (children_.size() >= kMaxXmlChildren) return Status(StatusCode::Full);
  // The root has depth 0, so the limit is the deepest level a child may have.
  if (Depth() + 1 > kMaxXmlDepth) return Status(StatusCode::TooLarge);
  try {
    auto child = std::make_unique<XmlElement>();
    child->name_.assign(name);
    child->allowDuplicates_ = allowDuplicates;
    child->parent_ = this;
    // Each child has its own allocation, so its address, which callers and its own children's
    // parent links hold, stays the same when more siblings are added.
    children_.push_back(std::move(child));
  } catch (const std::bad_alloc&) {
    return Status(StatusCode::OutOfMemory);
  }
  if (added != nullptr) *added = children_.back().get();
  return Status::Ok();
}

// Folds every refusal, be it a duplicate, a full list, too great a depth or no memory, into a null
// pointer.
XmlElement* XmlElement::AddChildElement(std::string_view name, bool allowDuplicates) {
  XmlElement* added = nullptr;
  (void)AddChild(name, allowDuplicates, &added);
  return added;
}

const XmlElement* XmlElement::FindChild(std::string_view name) const {
  for (const auto& child : children_) {
    if (child->name_ == name) return child.get();
  }
  return nullptr;
}

// Even an empty text counts as a value afterwards.
void XmlElement::SetValueText(std::string_view text) {
  value_.SetText(text);
  hasValue_ = true;
}

// Common path of the typed adders: the setter fills the new child's value directly, and never runs
// when the child is refused.
template <typename Setter>
Status XmlElement::AddValueChild(std::string_view name, bool allowDuplicates, Setter set) {
  XmlElement* child = nullptr;
  if (const Status added = AddChild(name, allowDuplicates, &child); !added) return added;
  set(child->value_);
  child->hasValue_ = true;
  return Status::Ok();
}

Status XmlElement::AddByteChild(std::string_view name, std::uint8_t value, bool dup) {
  return AddValueChild(name, dup, [value](XmlValue& v) { v.SetBooleanByte(value); });
}
Status XmlElement::AddUInt8Child(std::string_view name, std::uint8_t value, bool dup) {
  return AddValueChild(name, dup, [value](XmlValue& v) { v.SetNumber(value); });
}
Status XmlElement::AddInt8Child(std::string_view name, std::int8_t value, bool dup) {
  return AddValueChild(name, dup, [value](XmlValue& v) { v.SetNumber(value); });
}
Status XmlElement::AddInt16Child(std::string_view name, std::int16_t value, bool dup) {
  return AddValueChild(name, dup, [value](XmlValue& v) { v.SetNumber(value); });
}
Status XmlElement::AddUInt16Child(std::string_view name, std::uint16_t value, bool dup) {
  return AddValueChild(name, dup, [value](XmlValue& v) { v.SetNumber(value); });
}
Status XmlElement::AddInt32Child(std::string_view name, std::int32_t value, bool dup) {
  return AddValueChild(name, dup, [value](XmlValue& v) { v.SetNumber(value); });
}
Status XmlElement::AddUInt32Child(std::string_view name, std::uint32_t value, bool dup) {
  return AddValueChild(name, dup, [value](XmlValue& v) { v.SetNumber(value); });
}
Status XmlElement::AddFloatChild(std::string_view name, float value, bool dup) {
  return AddValueChild(name, dup, [value](XmlValue& v) { v.SetNumber(value); });
}
Status XmlElement::AddDoubleChild(std::string_view name, double value, bool dup) {
  return AddValueChild(name, dup, [value](XmlValue& v) { v.SetNumber(value); });
}
// The number stays 0 and is not parsed from the text: "12" added here gives 0 from GetInt on the
// same tree. Parsed documents go through SetText, which does derive a number.
Status XmlElement::AddTextChild(std::string_view name, std::string_view value, bool dup) {
  return AddValueChild(name, dup, [value](XmlValue& v) {
    v.text.assign(value);
    v.number = 0;
  });
}

// As with the other getters, an element without a value returns NotFound and leaves the target
// alone, so callers can preset defaults. Fractions are cut and larger numbers wrap instead of
// being limited: 2.9 gives 2 and 300 gives 44.
Status XmlElement::GetU8(std::uint8_t* out) const {
  if (!hasValue_) return Status(StatusCode::NotFound);
  *out = static_cast<std::uint8_t>(LowBits(value_.number));
  return Status::Ok();
}
Status XmlElement::GetU16(std::uint16_t* out) const {
  if (!hasValue_) return Status(StatusCode::NotFound);
  *out = static_cast<std::uint16_t>(LowBits(value_.number));
  return Status::Ok();
}
Status XmlElement::GetInt(std::int32_t* out) const {
  if (!hasValue_) return Status(StatusCode::NotFound);
  *out = static_cast<std::int32_t>(static_cast<std::uint32_t>(LowBits(value_.number)));
  return Status::Ok();
}
Status XmlElement::GetFloat(float* out) const {
  if (!hasValue_) return Status(StatusCode::NotFound);
  // A double beyond the float range has no defined conversion, so it is limited first.
  constexpr double kMax = std::numeric_limits<float>::max();
  *out =
      static_cast<float>(std::isnan(value_.number) ? 0.0 : std::clamp(value_.number, -kMax, kMax));
  return Status::Ok();
}
Status XmlElement::GetDouble(double* out) const {
  if (!hasValue_) return Status(StatusCode::NotFound);
  *out = value_.number;
  return Status::Ok();
}
// Fills the buffer with zeros after the text, but adds no terminator when the text takes up all n
// bytes. The size is capped, so bytes of a larger buffer past the cap are not written.
Status XmlElement::GetText(char* out, std::size_t n) const {
  if (!hasValue_) return Status(StatusCode::NotFound);
  n = std::min(n, kMaxXmlTextCopy);
  const std::size_t count = std::min(n, value_.text.size());
  std::memcpy(out, value_.text.data(), count);
  std::memset(out + count, 0, n - count);
  return Status::Ok();
}
Status XmlElement::GetTextField(char* field, std::size_t fieldBytes, std::size_t maxChars) const {
  if (!hasValue_) return Status(StatusCode::NotFound);
  // Without this test the subtraction below would wrap for an empty field. Otherwise one byte is
  // kept back, so the field always ends in a NUL: a 300-character text in a 256-byte field keeps
  // at most 255.
  if (fieldBytes == 0) return Status::Ok();
  const std::size_t count = std::min({value_.text.size(), maxChars, fieldBytes - 1});
  std::memset(field, 0, fieldBytes);
  std::memcpy(field, value_.text.data(), count);
  return Status::Ok();
}

// ---- Writing

namespace {

// The value stands on its own line, one tab deeper than its tag and before the children. The
// parser strips blanks around it, so spaces at either end of a value do not survive a round trip.
// The recursion is bounded by the depth limit in AddChild.
void AppendElement(std::string& out, const XmlElement& element, int depth) {
  const std::string tabs(static_cast<std::size_t>(depth), '\t');
  out += tabs;
  out += '<';
  out += element.Name();
  out += '>';
  out += kLineEnd;
  if (element.HasValue()) {
    out += tabs;
    out += '\t';
    out += EscapeXmlText(element.Value().text);
    out += kLineEnd;
  }
  element.ForEachChild([&](const XmlElement& child) { AppendElement(out, child, depth + 1); });
  out += tabs;
  out += "</";
  out += element.Name();
  out += '>';
  out += kLineEnd;
}

}  // namespace

DocumentTime CurrentDocumentTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#if defined(_WIN32)
  if (localtime_s(&local, &now) != 0) return {};
#else
  if (localtime_r(&now, &local) == nullptr) return {};
#endif
  // The C library counts months from 0 and years from 1900.
  return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
          local.tm_hour, local.tm_min,     local.tm_sec};
}

// The lines before the root are ones the parser steps over. Element names go out as they are; only
// values are escaped.
std::string PrefXmlDocument::Serialize(const DocumentTime& time) const {
  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>";
  out += kLineEnd;
  out += kLineEnd;
  out += "<!DOCTYPE " + root_.Name() + ">";
  out += kLineEnd;
  out += kLineEnd;
  out += std::string("<!-- XML Preference file, written by ") + kDocumentProducer + ".-->";
  out += kLineEnd;
  out += std::string("<!-- ") + kDocumentNotice + "-->";
  out += kLineEnd;
  char created[96];
  std::snprintf(created, sizeof created, "<!-- File created on %02d.%02d.%04d %02d:%02d:%02d-->",
                time.day, time.month, time.year, time.hour, time.minute, time.second);
  out += created;
  out += kLineEnd;
  out += kLineEnd;
  AppendElement(out, root_, 0);
  return out;
}

Status PrefXmlDocument::WriteXmlDocumentFile(const char* path) const {
  return WriteXmlDocumentFile(path, CurrentDocumentTime());
}

Status PrefXmlDocument::WriteXmlDocumentFile(const char* path, const DocumentTime& time) const {
  std::string text;
  // The file is touched only once the complete text exists, so running out of memory here leaves
  // it as it was.
  try {
    text = Serialize(time);
  } catch (const std::bad_alloc&) {
    return Status(StatusCode::OutOfMemory);
  }
  const auto bytes = std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  return ReplaceFileContents(path, bytes);
}

Status PrefXmlDocument::SaveXmlDocument(const char* path) const {
  if (path == nullptr) return Status(StatusCode::AccessDenied);
  std::string target(path);
  // A three-letter extension is replaced and anything else is kept: "a.dat" becomes "a.xml", but
  // "file.json" becomes "file.json.xml".
  if (target.size() > 4 && target[target.size() - 4] == '.') target.resize(target.size() - 4);
  target += ".xml";
  return WriteXmlDocumentFile(target.c_str());
}

// ---- Reading

Status PrefXmlDocument::LoadXmlDocument(const char* path, std::int64_t offset,
                                        std::uint64_t maxCount) {
  // Cleared before opening, so a failed load leaves an empty document and not the previous one.
  Clear();
  // Binary mode keeps line ends as they are, so the offset and count are true byte positions.
  std::FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
  if (file == nullptr) return Status(StatusCode::NotFound);
  const Status result = ReadXmlDocumentFile(file, offset, maxCount);
  std::fclose(file);
  return result;
}

// Reads from the offset to the end, or at most maxCount bytes when that is not 0. The file stays
// open and belongs to the caller. An offset at or past the end, which includes an empty file, is
// BadData.
Status PrefXmlDocument::ReadXmlDocumentFile(std::FILE* file, std::int64_t offset,
                                            std::uint64_t maxCount) {
  Clear();
  if (file == nullptr) return Status(StatusCode::NotFound);
  if (std::fseek(file, 0, SEEK_END) != 0) return Status(StatusCode::BadData);
  const long size = std::ftell(file);
  if (size < 0 || offset < 0 || offset >= size) return Status(StatusCode::BadData);
  // One more than the bytes that remain. With 100 bytes and offset 40, a maxCount of 61 still
  // returns Ok and 62 returns TooLarge, though both read and parse the same 60 bytes.
  const auto available = static_cast<std::uint64_t>(size - offset) + 1;
  std::uint64_t count = static_cast<std::uint64_t>(size - offset);
  if (maxCount != 0) count = std::min(count, maxCount);
  try {
    text_.resize(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    return Status(StatusCode::OutOfMemory);
  } catch (const std::length_error&) {
    return Status(StatusCode::OutOfMemory);
  }
  if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0)
    return Status(StatusCode::BadData);
  // A short read shrinks the text to what arrived. The parser's result is not passed on, so Ok
  // does not mean well-formed; readers check the root's name themselves.
  text_.resize(std::fread(text_.data(), 1, text_.size(), file));
  (void)ParseXmlText(text_);
  return maxCount > available ? Status(StatusCode::TooLarge) : Status::Ok();
}

// Returns Ok as soon as the root is closed and ignores what follows. Every other way out is
// BadData and leaves the elements built so far in the tree.
Status PrefXmlDocument::ParseXmlText(std::string_view text) {
  root_.Clear();
  XmlElement* current = nullptr;
  bool rootOpened = false;
  // Open elements that were refused (too many siblings or too deep): their content is skipped.
  std::size_t skippedDepth = 0;
  std::size_t pos = 0;
  const std::size_t n = text.size();
  while (pos < n) {
    const char c = text[pos];
    if (c != '<') {
      if (IsBlank(c)) {
        ++pos;
        continue;
      }
      std::size_t end = text.find('<', pos);
      if (end == std::string_view::npos) end = n;
      // Only the first run of text in an element becomes its value; later runs, text outside the
      // root and text in skipped elements are passed over.
      if (current != nullptr && skippedDepth == 0 && !current->HasValue()) {
        std::size_t last = end;
        while (last > pos && IsBlank(text[last - 1])) --last;
        // Blanks are trimmed before unescaping, so an escaped line feed at the end of a value is
        // kept.
        current->SetValueText(UnescapeXmlText(text.substr(pos, last - pos)));
      }
      pos = end;
      continue;
    }
    const std::size_t close = text.find('>', pos);
    // A tag without its closing bracket runs to the end of the text.
    const std::size_t tagEnd = close == std::string_view::npos ? n : close + 1;
    const std::string_view tag = text.substr(pos, tagEnd - pos);
    const bool terminated = close != std::string_view::npos;
    if (tag.size() >= 2 && tag[1] == '?') {
      pos = tagEnd;
    } else if (tag.starts_with("<!--")) {
      if (!terminated) break;
      std::size_t k = close;
      // The first closing bracket may lie inside the comment, so the search goes on until one
      // follows two dashes. The position test keeps the opening dashes from also serving as the
      // closing ones.
      while (k < n &&
             !(text[k] == '>' && text[k - 1] == '-' && text[k - 2] == '-' && k - 2 >= pos + 4)) {
        k = text.find('>', k + 1);
        if (k == std::string_view::npos) k = n;
      }
      if (k >= n) break;  // a comment that never ends ends the parse
      pos = k + 1;
    } else if (tag.starts_with("<!")) {
      pos = tagEnd;
    } else if (tag.starts_with("</")) {
      // Inside a refused element names are not compared; closing tags only count back down.
      if (skippedDepth > 0) {
        --skippedDepth;
        pos = tagEnd;
        continue;
      }
      const std::string_view name = tag.substr(2, tag.size() - 2 - (terminated ? 1 : 0));
      // A closing tag must match the innermost open element, otherwise parsing stops there.
      if (current == nullptr || current->Name() != name) break;
      current = current->Parent();
      if (current == nullptr) return Status::Ok();  // the root was closed
      pos = tagEnd;
    } else if (tag.size() >= 2 && tag[tag.size() - 2] == '/') {
      // A self-closing tag adds no element, and since it opens nothing, no closing tag is awaited.
      pos = tagEnd;
    } else {
      // Everything between the brackets is the name, so attributes would become part of it.
      const std::string_view name = tag.substr(1, tag.size() - 1 - (terminated ? 1 : 0));
      if (skippedDepth > 0) {
        ++skippedDepth;
      } else if (current == nullptr) {
        if (rootOpened) break;
        (void)root_.Init(name, false);
        rootOpened = true;
        // Later elements are added with duplicates allowed, because repeated siblings are how
        // lists are stored.
        current = &root_;
      } else if (XmlElement* child = current->AddChildElement(name, true)) {
        current = child;
      } else {
        // The refused element counts as 1 and each one opened inside it adds 1, so the count is 0
        // again exactly at its own closing tag. The current element stays the parent, and further
        // siblings are still tried.
        skippedDepth = 1;
      }
      pos = tagEnd;
    }
  }
  return Status(StatusCode::BadData);
}

// Drops the last four characters of the store name, whatever they are, and adds no separator after
// the folder: "p/", "main.dat" and "grid" give "p/main_grid.xpf". A store name shorter than four
// characters contributes nothing.
std::string XpfDocumentPath(std::string_view prefsFolder, std::string_view storeFileName,
                            std::string_view name) {
  std::string path(prefsFolder);
  path.append(storeFileName.substr(0, storeFileName.size() >= 4 ? storeFileName.size() - 4 : 0));
  path += '_';
  path.append(name);
  path += ".xpf";
  return path;
}

}  // namespace vq
