#pragma once
// The XML document class of the option, print, template, current-image and hot-folder
// documents: an element tree with one text value per element, a writer with a fixed
// line layout and a tolerant reader. Files are bytes of the ANSI code page whatever the
// declaration says; every number is written with two decimals. Failures are a Status without
// a message of its own; the callers that tell the user choose the message.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"

namespace vq {

inline constexpr std::size_t kMaxXmlChildren = 1280;
// The root is at depth 0. Deeper elements are not built; the reader skips their content.
inline constexpr int kMaxXmlDepth = 64;
// GetText copies at most this many bytes.
inline constexpr std::size_t kMaxXmlTextCopy = 1024;

// Text and number of one element. Setting either sets the other.
struct XmlValue {
  std::string text;
  double number = 0;

  // The number is the text's decimal value; texts starting "TRUE" in any case give 1.
  void SetText(std::string_view value);
  // 1 gives "TRUE", 0 "FALSE", anything else its number.
  void SetBooleanByte(std::uint8_t value);
  void SetNumber(double value);
};

// `value` with two decimals, independent of the locale ("2.20", "-2.00").
[[nodiscard]] std::string FormatXmlNumber(double value);
// Percent escapes of the twelve characters that would disturb the layout, and back.
[[nodiscard]] std::string EscapeXmlText(std::string_view text);
[[nodiscard]] std::string UnescapeXmlText(std::string_view text);

class XmlElement {
 public:
  XmlElement() = default;
  XmlElement(const XmlElement&) = delete;
  XmlElement& operator=(const XmlElement&) = delete;

  // Clears the element and names it; BadData for an empty name (the name is still set).
  Status Init(std::string_view name, bool allowDuplicates);
  // Frees all children and empties name, value and flags.
  void Clear();

  // Appends a child: BadData when a sibling has the name and duplicates are not allowed,
  // Full when the element has kMaxXmlChildren, TooLarge when the child would be too deep.
  Status AddChild(std::string_view name, bool allowDuplicates, XmlElement** added = nullptr);
  // The new child, or null when it was refused.
  XmlElement* AddChildElement(std::string_view name, bool allowDuplicates = false);

  // Add a child with a value; the status of AddChild when the child was refused.
  Status AddByteChild(std::string_view name, std::uint8_t value, bool allowDuplicates = false);
  Status AddUInt8Child(std::string_view name, std::uint8_t value, bool allowDuplicates = false);
  Status AddInt8Child(std::string_view name, std::int8_t value, bool allowDuplicates = false);
  Status AddInt16Child(std::string_view name, std::int16_t value, bool allowDuplicates = false);
  Status AddUInt16Child(std::string_view name, std::uint16_t value, bool allowDuplicates = false);
  Status AddInt32Child(std::string_view name, std::int32_t value, bool allowDuplicates = false);
  Status AddUInt32Child(std::string_view name, std::uint32_t value, bool allowDuplicates = false);
  Status AddFloatChild(std::string_view name, float value, bool allowDuplicates = false);
  Status AddDoubleChild(std::string_view name, double value, bool allowDuplicates = false);
  Status AddTextChild(std::string_view name, std::string_view value, bool allowDuplicates = false);

  // Getters: NotFound and the destination untouched when the element has no value. Integer
  // getters truncate toward zero (NaN gives 0, huge values saturate) and keep the low bits.
  Status GetU8(std::uint8_t* out) const;
  Status GetU16(std::uint16_t* out) const;
  Status GetInt(std::int32_t* out) const;
  Status GetFloat(float* out) const;
  Status GetDouble(double* out) const;
  // The first n bytes of the text (n at most kMaxXmlTextCopy), zero-padded; no terminator
  // when the text has n or more characters.
  Status GetText(char* out, std::size_t n) const;
  // Copies the text into a field of `fieldBytes` bytes, at most `maxChars` characters, and
  // always leaves it terminated and zero-filled.
  Status GetTextField(char* field, std::size_t fieldBytes, std::size_t maxChars) const;
  [[nodiscard]] std::string GetValueText() const { return hasValue_ ? value_.text : std::string(); }

  void SetValueText(std::string_view text);

  [[nodiscard]] const std::string& Name() const noexcept { return name_; }
  [[nodiscard]] bool NameIs(std::string_view name) const noexcept { return name_ == name; }
  [[nodiscard]] bool HasValue() const noexcept { return hasValue_; }
  [[nodiscard]] const XmlValue& Value() const noexcept { return value_; }
  [[nodiscard]] XmlElement* Parent() const noexcept { return parent_; }
  [[nodiscard]] std::size_t ChildCount() const noexcept { return children_.size(); }
  [[nodiscard]] XmlElement& Child(std::size_t i) const { return *children_[i]; }
  // The first child of that name, or null.
  [[nodiscard]] const XmlElement* FindChild(std::string_view name) const;
  [[nodiscard]] int Depth() const noexcept;

  template <typename F>
  void ForEachChild(F&& f) const {
    for (const auto& child : children_) f(*child);
  }

 private:
  std::string name_;
  XmlValue value_;
  std::vector<std::unique_ptr<XmlElement>> children_;
  XmlElement* parent_ = nullptr;
  bool hasValue_ = false;
  bool allowDuplicates_ = false;

  template <typename Setter>
  Status AddValueChild(std::string_view name, bool allowDuplicates, Setter set);
};

// Local time of writing, for the header comment.
struct DocumentTime {
  int day = 1, month = 1, year = 2000, hour = 0, minute = 0, second = 0;
};
[[nodiscard]] DocumentTime CurrentDocumentTime();

// The texts of the header comments.
inline constexpr const char* kDocumentProducer = "Vornaquill 1.0";
inline constexpr const char* kDocumentNotice =
    "Copyright (c) Morvellan Imaging. All rights reserved.";

class PrefXmlDocument {
 public:
  PrefXmlDocument() = default;
  PrefXmlDocument(const PrefXmlDocument&) = delete;
  PrefXmlDocument& operator=(const PrefXmlDocument&) = delete;

  [[nodiscard]] XmlElement& Root() noexcept { return root_; }
  [[nodiscard]] const XmlElement& Root() const noexcept { return root_; }
  // The document's name is its root's name.
  [[nodiscard]] const std::string& Name() const noexcept { return root_.Name(); }
  void Clear() {
    root_.Clear();
    text_.clear();
  }

  // The whole file: header lines, then the tree.
  [[nodiscard]] std::string Serialize(const DocumentTime& time) const;

  // Replaces the file at exactly `path`; a failure keeps the old file. AccessDenied when the
  // file cannot be created, WriteFailed when it cannot be written or put in place.
  Status WriteXmlDocumentFile(const char* path) const;
  Status WriteXmlDocumentFile(const char* path, const DocumentTime& time) const;
  // Drops a four-character extension from `path` and writes to that name plus ".xml".
  Status SaveXmlDocument(const char* path) const;

  // Empties the document and reads the file. NotFound when it cannot be opened.
  Status LoadXmlDocument(const char* path, std::int64_t offset = 0, std::uint64_t maxCount = 0);
  // Reads from an open file: the bytes from `offset`, at most `maxCount` of them when not 0.
  // BadData for an offset outside the file (or an empty file), TooLarge when more were asked
  // for than there are; the parse result is not passed on.
  Status ReadXmlDocumentFile(std::FILE* file, std::int64_t offset, std::uint64_t maxCount);
  // Builds the tree from `text`: Ok when the root was closed, BadData otherwise. Whatever was
  // read before a fault stays in the tree.
  Status ParseXmlText(std::string_view text);

 private:
  XmlElement root_;
  std::string text_;
};

// The option-document file of `name` beside a settings store: the folder, the store's file
// name without its last four characters, "_", the name and ".xpf".
[[nodiscard]] std::string XpfDocumentPath(std::string_view prefsFolder,
                                          std::string_view storeFileName, std::string_view name);

}  // namespace vq
