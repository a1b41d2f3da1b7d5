/*
 * Turns the path the user chose into the full name of one output file. BuildOutputFileName splits
 * off the folder, drops a known output extension, replaces or expands the base name, adds an image
 * number where needed and ends with a plate suffix or the format's extension. It changes the path
 * in place, so each image of a batch should start from the path first chosen: feeding back
 * "pict_1.tif" could give "pict_1_2.tif".
 */
#include "formats/output_naming.h"

#include <array>
#include <cstdio>

#include "ui/file_name_pattern.h"

namespace vq {
namespace {

constexpr char kPatternMark = '%';
// The base name of save-to-file when none was chosen.
constexpr std::string_view kDefaultBaseName = "Batch Pict";
// DCS plate files carry their ink's letter after the base name.
constexpr std::array<std::string_view, kPlateCount> kPlateSuffixes = {"", ".C", ".M", ".Y", ".K"};

// A colon also ends the folder part, so the name in "C:pict" starts at 2.
std::size_t NameStart(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/:");
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// An extension that save-to-file writes or treats as one is replaced; anything else
// ("photo.nef") stays part of the base name.
bool IsOutputExtension(std::string_view extension) {
  bool known = false;
  (void)OutputKindFromExtension(extension, &known);
  return known;
}

std::string Numbered(std::int32_t number, bool zeroPadding) {
  char text[16];
  std::snprintf(text, sizeof text, zeroPadding ? "%02d" : "%d", static_cast<int>(number));
  return text;
}

// Characters that cannot be part of a file name become underscores.
std::string SafeFileName(std::string_view name) {
  std::string safe(name);
  for (char& c : safe) {
    // The cast keeps bytes from 0x80 up, negative where char is signed, from counting as control
    // characters.
    if (static_cast<unsigned char>(c) < 0x20 ||
        std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) {
      c = '_';
    }
  }
  return safe;
}

}  // namespace

OutputNamingOptions NamingOptionsOf(const OptionsRecord& options) {
  OutputNamingOptions naming;
  naming.startIndex = options.SaveFile_Save_FileExt_ID;
  naming.zeroPadding = options.SaveFile_Do_Padding != 0;
  naming.appendImageNumber = options.General_Append_ImageNo_Batch != 0;
  naming.ignoreFrameNames = options.SaveFile_Ignore_Frame_Names != 0;
  return naming;
}

std::string_view OutputExtension(OutputFormat format) {
  switch (format) {
    case OutputFormat::Dcs:
    case OutputFormat::Eps:
      return ".eps";
    case OutputFormat::Jpeg:
      return ".jpg";
    case OutputFormat::Jpeg2000:
      return ".jp2";
    case OutputFormat::Pdf:
      return ".pdf";
    case OutputFormat::Tiff:
      break;
  }
  return ".tif";
}

void BuildOutputFileName(OutputFormat format, std::string& path, int plate,
                         std::string_view frameName, std::int32_t imageNumber,
                         std::int32_t imageCount, const OutputNamingOptions& naming) {
  const std::size_t nameAt = NameStart(path);
  const std::string folder = path.substr(0, nameAt);
  std::string base = path.substr(nameAt);
  const std::size_t dot = base.find_last_of('.');
  // The dot is sought in the base name alone, so one in a folder name does not count; a name such
  // as ".tif", with its only dot in front, stays whole.
  if (dot != std::string::npos && dot > 0 &&
      IsOutputExtension(std::string_view(base).substr(dot))) {
    base.erase(dot);
  }
  bool numbered = false;
  if (!frameName.empty() && !naming.ignoreFrameNames) {
    base = SafeFileName(frameName);
  } else if (base.find(kPatternMark) != std::string::npos) {
    // startIndex is only read here; the caller has to advance it for the next file to get another
    // number.
    base = ExpandNamePatternText(base, naming.startIndex + 1, naming.zeroPadding);
    numbered = true;  // the running number tells the images apart
  }
  const bool severalImages = imageCount > 1;
  // An unnamed frame of a batch is numbered even with the option off, unless a pattern did it:
  // image 2 of 3 of "pict" with padding becomes "pict_02".
  if ((naming.appendImageNumber && severalImages) ||
      (severalImages && !numbered && frameName.empty())) {
    base += "_" + Numbered(imageNumber, naming.zeroPadding);
  }
  if (base.empty()) base = kDefaultBaseName;
  const bool plateFile =
      (format == OutputFormat::Dcs) && plate > kCompositePlate && plate < kPlateCount;
  path = folder + base;
  // Plates 1 to 4 end in the ink's letter alone, so plate 2 of "pict" is "pict.M", while the
  // composite is "pict.eps". The range test above also keeps this index valid.
  if (plateFile) {
    path += kPlateSuffixes[static_cast<std::size_t>(plate)];
  } else {
    path += OutputExtension(format);
  }
}

}  // namespace vq
