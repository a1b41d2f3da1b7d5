#include "core/text_string.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace vq {
namespace {

constexpr std::size_t kFormatArea = 512;

}  // namespace

TextString::TextString(const char* text) { Assign(text); }

TextString::TextString(const TextString& other) { AssignString(other); }

TextString& TextString::operator=(const TextString& other) {
  if (this != &other) AssignString(other);
  return *this;
}

void TextString::Free() noexcept {
  text_.Free();
  scratch_.reset();
}

void TextString::Assign(const char* text) {
  if (text == nullptr) return;
  // The text may be this string's own.
  ByteBuffer copy;
  if (!copy.AssignText(text)) return;
  text_ = std::move(copy);
}

void TextString::AssignString(const TextString& other) {
  if (this == &other) return;
  Free();
  if (other.CStr() != nullptr) Assign(other.CStr());
}

void TextString::Append(const char* text) {
  if (text == nullptr) return;
  if (CStr() == nullptr) {
    Assign(text);
    return;
  }
  (void)text_.Insert(text, std::strlen(text) + 1, static_cast<std::uint64_t>(Length()));
}

void TextString::AppendChar(char c) {
  const char text[2] = {c, '\0'};
  Append(text);
}

void TextString::SetCharAt(std::int32_t index, char c) {
  if (index < 0) return;
  if (index < Length()) {
    text_.Data()[index] = static_cast<unsigned char>(c);
  } else {
    AppendChar(c);
  }
}

void TextString::SetNumber(std::int32_t value) { Format("%d", static_cast<int>(value)); }

void TextString::Format(const char* format, ...) {
  if (format == nullptr) return;
  char area[kFormatArea] = {};
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(area, sizeof area, format, arguments);
  va_end(arguments);
  Assign(area);
}

char* TextString::Resize(std::uint32_t n) {
  if (n > 0 && !text_.Grow(n)) return nullptr;
  return reinterpret_cast<char*>(text_.Data());
}

std::int32_t TextString::Length() const {
  const char* text = CStr();
  if (text == nullptr) return -1;
  return static_cast<std::int32_t>(std::find(text, text + text_.Size(), '\0') - text);
}

const char* TextString::CStr() const { return reinterpret_cast<const char*>(text_.Bytes()); }

char TextString::At(std::int32_t i) const { return i >= 0 && i < Length() ? CStr()[i] : '\0'; }

std::int32_t TextString::ToUpper() {
  const std::int32_t length = Length();
  if (length < 0) return 0;
  unsigned char* text = text_.Data();
  for (std::int32_t i = 0; i < length; ++i) {
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<unsigned char>(text[i] - 'a' + 'A');
  }
  return length;
}

bool TextString::Equals(const char* text) const {
  return CStr() != nullptr && text != nullptr && std::strcmp(CStr(), text) == 0;
}

bool TextString::EqualsString(const TextString& other) const { return Equals(other.CStr()); }

std::int32_t TextString::FindChar(char c, std::int32_t start) const {
  const std::int32_t length = Length();
  if (start < 0 || start >= length) return -1;
  for (std::int32_t i = start; i < length; ++i) {
    if (CStr()[i] == c) return i;
  }
  return -1;
}

std::int32_t TextString::FindLast(char c) const {
  for (std::int32_t i = Length() - 1; i >= 0; --i) {
    if (CStr()[i] == c) return i;
  }
  return -1;
}

const char* TextString::SetScratch(const char* begin, std::int32_t length) {
  const auto count = static_cast<std::size_t>(std::max(length, 0));
  scratch_ = std::make_unique<char[]>(count + 1);
  std::memcpy(scratch_.get(), begin, count);
  scratch_[count] = '\0';
  return scratch_.get();
}

const char* TextString::Left(std::int32_t n) {
  const std::int32_t length = Length();
  if (length < 0) return nullptr;
  return SetScratch(CStr(), std::clamp(n, 0, length));
}

const char* TextString::Right(std::int32_t n) {
  const std::int32_t length = Length();
  if (length < 0) return nullptr;
  const std::int32_t count = std::clamp(n, 0, length);
  return SetScratch(CStr() + length - count, count);
}

const char* TextString::Mid(std::int32_t from, std::int32_t to) {
  const std::int32_t length = Length();
  if (length < 0) return nullptr;
  from = std::max(from, 0);
  to = std::min(to, length - 1);
  if (to < from) return SetScratch(CStr(), 0);
  return SetScratch(CStr() + from, to - from + 1);
}

double TextString::ToNumber() const {
  const char* text = CStr();
  if (text == nullptr) return 0;
  double value = 0;
  double fractionScale = 0;  // 0 until the decimal point
  bool signSeen = false;
  bool negative = false;
  for (; *text != '\0'; ++text) {
    const char c = *text;
    if (c >= '0' && c <= '9') {
      if (fractionScale == 0) {
        value = value * 10 + (c - '0');
      } else {
        fractionScale /= 10;
        value += (c - '0') * fractionScale;
      }
    } else if ((c == '+' || c == '-') && !signSeen) {
      signSeen = true;
      negative = c == '-';
    } else if (c == '.' && fractionScale == 0) {
      fractionScale = 1;
    } else {
      break;
    }
  }
  return negative ? -value : value;
}

std::int64_t TextString::ToInteger() const { return static_cast<std::int64_t>(ToNumber()); }

void TextString::SplitPath(TextString* folder, TextString* name, TextString* extension) const {
  const char* text = CStr() != nullptr ? CStr() : "";
  const std::int32_t b = FindLast('\\');
  const std::int32_t d = FindLast('.');
  const std::int32_t length = std::max(Length(), 0);
  TextString part;
  if (folder != nullptr) {
    folder->Assign(b > 0 ? part.SetScratch(text, b + 1) : "");
  }
  if (name != nullptr) {
    if (b < 1 && d < 1) {
      name->Assign(text);
    } else if (b < 1) {
      name->Assign(part.SetScratch(text, d));
    } else if (b < d) {
      name->Assign(part.SetScratch(text + b + 1, d - b - 1));
    } else {
      name->Assign(part.SetScratch(text + b + 1, length - b - 1));
    }
  }
  if (extension != nullptr) {
    extension->Assign(d > b && d > 0 ? text + d : "");
  }
}

}  // namespace vq
