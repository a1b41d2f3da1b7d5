#pragma once
// One table describes every option once: its key, its field in the OptionsRecord, the form
// in which the options document writes it, its built-in default and its range. Defaults,
// reading, writing and limiting all run from this table.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "prefs/options_record.h"

namespace vq {

// The groups of the options document, in the order in which they are written.
enum class OptionGroup : std::uint8_t {
  General,
  Auto,
  Internal,
  Exposure,
  SaveFile,
  DontWarn,
  Cms,
  Special,
  None,  // no key: not part of the document
};
inline constexpr int kOptionGroupCount = 8;
[[nodiscard]] const char* OptionGroupName(OptionGroup group);

enum class FieldType : std::uint8_t { U8, I8, U16, I16, U32, I32, F32, F64, Text };
// How the document writes a value: Byte as TRUE/FALSE (other values as numbers), Text as
// text, every other form as a number with two decimals.
enum class ValueForm : std::uint8_t {
  Byte,
  Int8,
  Int16,
  UInt16,
  Int32,
  UInt32,
  Float,
  Double,
  Text,
  None
};

enum class DefaultRule : std::uint8_t {
  Value,        // every entry takes `defaultValue` (texts: empty)
  LowHigh,      // a (low, high) pair: `defaultValue`, `defaultOther`
  Diagonal,     // a square matrix: `defaultValue` on the diagonal, `defaultOther` elsewhere
  FromContext,  // depends on the host and the image source: ApplyContextDefaults
  None,         // keeps what the record held
};

enum class LimitRule : std::uint8_t {
  None,
  Clamp,    // below min takes min, above max takes max
  Replace,  // outside [min, max] takes `replacement`
};

struct OptionLimit {
  LimitRule rule = LimitRule::None;
  double min = 0, max = 0, replacement = 0;
  bool zeroHasValue = false;  // 0 takes `zeroValue` before the range is looked at
  double zeroValue = 0;
};

struct OptionField {
  const char* key;
  std::uint16_t offset;
  FieldType type;
  std::uint16_t entries;  // array entries, 1 for a scalar; the byte size for a text
};

struct OptionDescriptor {
  OptionField field;
  OptionGroup group;
  ValueForm form;
  DefaultRule defaultRule;
  double defaultValue;
  double defaultOther;
  std::uint16_t readLength;  // texts: at most this many characters are read
  OptionLimit limit;

  [[nodiscard]] constexpr OptionDescriptor Clamp(double lo, double hi) const {
    OptionDescriptor d = *this;
    d.limit.rule = LimitRule::Clamp;
    d.limit.min = lo;
    d.limit.max = hi;
    return d;
  }
  [[nodiscard]] constexpr OptionDescriptor Replace(double lo, double hi, double with) const {
    OptionDescriptor d = Clamp(lo, hi);
    d.limit.rule = LimitRule::Replace;
    d.limit.replacement = with;
    return d;
  }
  [[nodiscard]] constexpr OptionDescriptor ZeroBecomes(double value) const {
    OptionDescriptor d = *this;
    d.limit.zeroHasValue = true;
    d.limit.zeroValue = value;
    return d;
  }
  [[nodiscard]] constexpr bool IsText() const { return field.type == FieldType::Text; }
  [[nodiscard]] constexpr bool IsArray() const { return !IsText() && field.entries > 1; }
};

// Every option, groups in document order and keys in their order inside a group; options
// without a key follow.
[[nodiscard]] std::span<const OptionDescriptor> OptionTable();
// The option of that key, or null.
[[nodiscard]] const OptionDescriptor* FindOption(std::string_view key);

// Field access by descriptor. Numbers are stored truncated toward zero and saturated to
// the field's type; NaN stores 0.
[[nodiscard]] double ReadOptionEntry(const OptionsRecord& record, const OptionDescriptor& option,
                                     int entry = 0);
void WriteOptionEntry(OptionsRecord& record, const OptionDescriptor& option, int entry,
                      double value);
[[nodiscard]] const char* OptionText(const OptionsRecord& record, const OptionDescriptor& option);
// Copies `text` into the field, cut so that it stays terminated; the rest of the field is zero.
void SetOptionText(OptionsRecord& record, const OptionDescriptor& option, std::string_view text);

// The built-in defaults of the table (rules Value, LowHigh, Diagonal); other fields keep
// their bytes.
void ApplyBuiltInDefaults(OptionsRecord& record);

// Limits one option to its range; true when a value changed.
bool LimitOption(OptionsRecord& record, const OptionDescriptor& option);
// Limits the option of `key`; false also for an unknown key.
bool LimitOptionByKey(OptionsRecord& record, std::string_view key);
// Every option of the table.
void LimitAllOptions(OptionsRecord& record);

// Whole-record comparison, byte for byte, as the options dialog needs it.
[[nodiscard]] bool SameOptions(const OptionsRecord& a, const OptionsRecord& b);

namespace detail {

template <typename T>
constexpr FieldType FieldTypeOf() {
  using E = std::remove_all_extents_t<T>;
  if constexpr (std::is_same_v<E, char>)
    return FieldType::Text;
  else if constexpr (std::is_same_v<E, std::uint8_t>)
    return FieldType::U8;
  else if constexpr (std::is_same_v<E, std::int8_t>)
    return FieldType::I8;
  else if constexpr (std::is_same_v<E, std::uint16_t>)
    return FieldType::U16;
  else if constexpr (std::is_same_v<E, std::int16_t>)
    return FieldType::I16;
  else if constexpr (std::is_same_v<E, std::uint32_t>)
    return FieldType::U32;
  else if constexpr (std::is_same_v<E, std::int32_t>)
    return FieldType::I32;
  else if constexpr (std::is_same_v<E, float>)
    return FieldType::F32;
  else {
    static_assert(std::is_same_v<E, double>);
    return FieldType::F64;
  }
}

template <typename T>
constexpr std::uint16_t EntriesOf() {
  if constexpr (std::is_array_v<T>)
    return static_cast<std::uint16_t>(std::extent_v<T>);
  else
    return 1;
}

}  // namespace detail

#define VQ_OPTION_FIELD(name)                                                 \
  ::vq::OptionField {                                                         \
#name, static_cast < std::uint16_t>(offsetof(::vq::OptionsRecord, name)), \
        ::vq::detail::FieldTypeOf < decltype(::vq::OptionsRecord::name)>(),   \
        ::vq::detail::EntriesOf < decltype(::vq::OptionsRecord::name)>()      \
  }

}  // namespace vq
