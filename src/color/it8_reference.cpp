/*
 * Reads the text of an IT8 target's reference values and copies them into the calibration's
 * target. ParseIt8Reference walks the lines as a small state machine: the format block fills a
 * FieldMap with the column number of each value, and the data block uses it to place numbers in
 * the patch that a sample name addresses, so the format must come before the data.
 * ImportIt8Reference then lays the patches out in the target's row by column order. Two separate
 * helpers derive a target name and a folder name from a barcode.
 */
#include "color/it8_reference.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>

namespace vq {
namespace {

enum class Block { Outside, Format, Data };
enum class Value { X, Y, Z, L, A, B };
constexpr int kValues = 6;
constexpr int kUnknown = -1;
constexpr int kFirstOptionalColumn = 19;  // columns 20 to 22 (1-based) of rows A to H
constexpr int kRowsWithOptionalColumns = 8;

// The field numbers the format block gave the identifier and the six values.
struct FieldMap {
  int identifier = kUnknown;
  // Slots 0 to 2 are X, Y, Z and 3 to 5 are L, a, b; kNames and the pointers in ReadDataLine must
  // keep this order.
  std::array<int, kValues> value{kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown};
  int next = 0;
};

bool StartsWith(std::string_view line, std::string_view head) {
  return line.substr(0, head.size()) == head;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Splits at blanks and tabs.
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

void ReadFormatLine(std::string_view upperLine, FieldMap& fields, It8Reference& reference) {
  static constexpr std::array<std::string_view, kValues> kNames = {"XYZ_X", "XYZ_Y", "XYZ_Z",
                                                                   "LAB_L", "LAB_A", "LAB_B"};
  for (std::string_view name : Tokens(upperLine)) {
    // The count runs on across lines, so a format block split over several lines still numbers its
    // fields in one sequence.
    const int number = fields.next++;
    // The first identifier wins; a second one matches no value name and only uses up its number.
    if ((name == "SAMPLE_ID" || name == "SAMPLE_NAME") && fields.identifier == kUnknown) {
      fields.identifier = number;
      continue;
    }
    const auto* found = std::find(kNames.begin(), kNames.end(), name);
    if (found == kNames.end()) continue;
    int& slot = fields.value[static_cast<std::size_t>(found - kNames.begin())];
    if (slot == kUnknown) slot = number;
  }
  const auto known = [&](int first) {
    return std::all_of(fields.value.begin() + first, fields.value.begin() + first + 3,
                       [](int f) { return f != kUnknown; });
  };
  reference.hasXyz = known(0);
  reference.hasLab = known(3);
}

// A run of decimal digits at the start of `text` (at most `maxDigits`); -1 without one.
int LeadingNumber(std::string_view text, std::size_t& used, std::size_t maxDigits) {
  // Callers allow 9 digits, so the value stays below 1,000,000,000 and fits an int.
  used = 0;
  int value = 0;
  while (used < text.size() && used < maxDigits &&
         std::isdigit(static_cast<unsigned char>(text[used]))) {
    value = value * 10 + (text[used] - '0');
    ++used;
  }
  return used == 0 ? -1 : value;
}

// The patch a sample name addresses, or null for a name the reader skips.
It8PatchRef* PatchForName(std::string_view name, It8Reference& reference) {
  std::size_t used = 0;
  // Tested before the row letters, because G is a colour row too.
  if (StartsWith(name, "GS")) {
    if (name.find('-') != std::string_view::npos) return nullptr;
    const int n = LeadingNumber(name.substr(2), used, 9);
    if (n == 0) return &reference.lightEnd;
    if (n == kIt8GreyPatches + 1) return &reference.darkEnd;
    if (n >= 1 && n <= kIt8GreyPatches) return &reference.grey[static_cast<std::size_t>(n - 1)];
    return nullptr;
  }
  // Letter first: A12 is colour[0][11]. Characters after the digits are not looked at.
  if (!name.empty() && name[0] >= 'A' && name[0] < 'A' + kIt8ColourRows) {
    const int column = LeadingNumber(name.substr(1), used, 9);
    if (column < 1 || column > kIt8Columns) return nullptr;
    return &reference.colour[static_cast<std::size_t>(name[0] - 'A')]
                            [static_cast<std::size_t>(column - 1)];
  }
  // Number first: 3C is row 3, column C, so colour[2][2]. `used` marks where the letter stands.
  const int row = LeadingNumber(name, used, 9);
  if (row >= 1 && row <= kIt8ColourRows && used < name.size() && name[used] >= 'A' &&
      name[used] < 'A' + kIt8Columns) {
    return &reference.colour[static_cast<std::size_t>(row - 1)]
                            [static_cast<std::size_t>(name[used] - 'A')];
  }
  return nullptr;
}

bool ReadsAsNumber(std::string_view token, double& value) {
  // The end is taken before the sign is cut off and stays valid after it. from_chars accepts no
  // leading plus, and it ignores the locale, so the decimal sign is always a point.
  const char* end = token.data() + token.size();
  if (!token.empty() && token[0] == '+') token.remove_prefix(1);
  const auto [stop, error] = std::from_chars(token.data(), end, value);
  // The whole token must be read: 12.5 passes, 12.5x does not.
  return error == std::errc{} && stop == end;
}

void ReadDataLine(std::string_view line, const FieldMap& fields, It8Reference& reference) {
  const std::vector<std::string_view> tokens = Tokens(line);
  if (tokens.empty()) return;
  It8PatchRef* patch = PatchForName(tokens[0], reference);
  if (patch == nullptr) return;
  double* targets[kValues] = {&patch->X, &patch->Y, &patch->Z, &patch->L, &patch->a, &patch->b};
  for (std::size_t field = 0; field < tokens.size(); ++field) {
    const int number = static_cast<int>(field);
    if (number == fields.identifier) continue;
    const auto* slot = std::find(fields.value.begin(), fields.value.end(), number);
    double value = 0;
    // A column the format did not name has no slot and is passed over, as is a token that is not a
    // number; the patch then keeps its earlier value there.
    if (slot == fields.value.end() || !ReadsAsNumber(tokens[field], value)) continue;
    *targets[slot - fields.value.begin()] = value;
  }
  patch->inUse = true;
}

bool IsComplete(const It8Reference& reference) {
  if (!std::all_of(reference.grey.begin(), reference.grey.end(),
                   [](const It8PatchRef& p) { return p.inUse; })) {
    return false;
  }
  for (int r = 0; r < kIt8ColourRows; ++r) {
    for (int c = 0; c < kIt8Columns; ++c) {
      // Twenty-four colour patches, three columns in eight rows, may be missing. The light and
      // dark ends are not asked for at all.
      const bool optional = r < kRowsWithOptionalColumns && c >= kFirstOptionalColumn;
      if (!optional && !reference.colour[r][c].inUse) return false;
    }
  }
  return true;
}

}  // namespace

bool ParseIt8Reference(std::string_view text, bool cameraTarget, It8Reference* reference) {
  *reference = It8Reference{};
  FieldMap fields;
  Block block = Block::Outside;
  std::size_t start = 0;
  while (start <= text.size()) {
    // Either character ends a line, so a CR LF pair yields an empty line in between, which is
    // skipped below.
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    switch (block) {
      case Block::Outside:
        // The longer keyword is tested first, since BEGIN_DATA is a prefix of it and would match
        // this line too.
        if (StartsWith(line, "BEGIN_DATA_FORMAT")) {
          block = Block::Format;
        } else if (StartsWith(line, "BEGIN_DATA")) {
          block = Block::Data;
        } else if (StartsWith(line, "MATERIAL") &&
                   Upper(line).find("KODACHROME") != std::string::npos) {
          reference->kodachrome = true;
        }
        break;
      case Block::Format: {
        const std::string upper = Upper(line);
        if (StartsWith(upper, "END_DATA_FORMAT")) {
          block = Block::Outside;
        } else {
          ReadFormatLine(upper, fields, *reference);
        }
        break;
      }
      case Block::Data:
        if (StartsWith(line, "END_DATA")) {
          block = Block::Outside;
        } else {
          ReadDataLine(line, fields, *reference);
        }
        break;
    }
  }
  // A false result can leave a partly filled reference behind.
  if (!reference->hasXyz && !reference->hasLab) return false;
  return cameraTarget || IsComplete(*reference);
}

bool ReadIt8Reference(const std::string& path, bool cameraTarget, It8Reference* reference) {
  *reference = It8Reference{};
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return false;
  return ParseIt8Reference(text, cameraTarget, reference);
}

void ImportIt8Reference(const It8Reference& reference, It8TargetData* target) {
  target->referenceHasXyz = reference.hasXyz;
  target->referenceHasLab = reference.hasLab;
  const int rows = std::clamp<int>(target->rows, 0, kIt8Rows);
  const int columns = std::clamp<int>(target->columns, 0, kIt8Columns);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      // The target's own column count is the stride: with 22 columns, B3 (r = 1, c = 2) goes to
      // 24. The row after the colour rows takes the grey patches, and entries beyond rows x
      // columns keep what they held.
      target->references[static_cast<std::size_t>(r * columns + c)] =
          r < kIt8ColourRows ? reference.colour[r][c] : reference.grey[c];
    }
  }
  target->lightEnd = reference.lightEnd;
  target->darkEnd = reference.darkEnd;
  target->kodachrome = reference.kodachrome;
}

// The digit at position 2 is split into quotient and remainder by 2, which go after the first and
// second characters: AB7xy gives A3B1xy. A shorter barcode, or no digit there, gives an empty
// name.
std::string It8TargetName(std::string_view barcode) {
  if (barcode.size() < 3 || !std::isdigit(static_cast<unsigned char>(barcode[2]))) return {};
  const int digit = barcode[2] - '0';
  std::string name;
  name += barcode[0];
  name += static_cast<char>('0' + digit / 2);
  name += barcode[1];
  name += static_cast<char>('0' + digit % 2);
  name += barcode.substr(3);
  return name;
}

// The views returned point at string literals, so they outlive the barcode; an empty barcode or an
// unlisted first letter gives an empty view.
std::string_view It8ReferenceSubFolder(std::string_view barcode) {
  if (barcode.empty()) return {};
  switch (barcode[0]) {
    case 'D':
    case 'R':
      return "Reflective";
    case 'E':
    case 'T':
      return "Transparent";
    default:
      return {};
  }
}

}  // namespace vq
