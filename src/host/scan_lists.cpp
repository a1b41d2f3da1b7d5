/*
 * Builds the contents of the scan dialog's lists and translates between list positions and
 * settings. Positions count from 1, whereas the vectors count from 0. The functions work from
 * their arguments alone, so a position has meaning only together with the list or host kind it was
 * made for. Entries a device lacks can stay in a list marked unavailable, which keeps the
 * positions after them fixed. ImageTypeFits stands apart: it tests whether a frame's tone values
 * still agree with its image type.
 */
#include "host/scan_lists.h"

#include <algorithm>

namespace vq {
namespace {

enum class ScanTypeValue : std::int32_t {
  Colour = 0,
  Grey = 1,
  LineArt = 2,
  Colour48 = 3,
  Grey16 = 4,
  ColourHdr = 5,
  GreyHdr = 6
};
// Counted from 1: the sixth entry is ColourHdr when the 16-bit types are listed.
constexpr int kFirstHdrPosition = 6;

constexpr std::int32_t Value(ScanTypeValue v) { return static_cast<std::int32_t>(v); }

// Writes the depth's digits into the two leading blanks of a template; a depth beyond what
// is delivered reads "48->24": the template gains blanks and the arrow to the delivered depth.
std::string DepthText(std::string text, int depth, int delivered, const char* arrow, int fallback) {
  // A missing depth takes the fallback and gets no arrow. With depth 48, 24 delivered and the
  // template "   bit", four blanks go in front, "->24" lands at index 2, and the digits make it
  // "48->24 bit".
  if (depth < 1) {
    depth = fallback;
  } else if (depth > delivered) {
    const std::string arrowText(arrow);
    text.insert(0, arrowText.size(), ' ');
    text.replace(2, arrowText.size(), arrowText);
  }
  if (text.size() < 2) {
    return text;
  }
  // A one-digit depth leaves the first place as the template has it, so 8 reads " 8".
  if (depth > 9) {
    text[0] = static_cast<char>('0' + (depth / 10) % 10);
  }
  text[1] = static_cast<char>('0' + depth % 10);
  return text;
}

ListEntry Unavailable(ListEntry entry) {
  // The flag is or-ed into the value, so code comparing the value with a scan type must mask it
  // off first.
  entry.value |= kListEntryUnavailable;
  return entry;
}

}  // namespace

bool EntryAvailable(const ListEntry& entry) { return (entry.value & kListEntryUnavailable) == 0; }

std::vector<ListEntry> BuildScanTypeEntries(const ListDevice& device, const ListTexts& texts,
                                            bool saveToFile) {
  std::vector<ListEntry> entries;
  entries.push_back({DepthText(texts.colourTemplate, device.colourBits, 24, "->24", 24),
                     Value(ScanTypeValue::Colour)});
  entries.push_back(
      {DepthText(texts.greyTemplate, device.greyBits, 8, "->8", 8), Value(ScanTypeValue::Grey)});
  // A 16-bit device gets the line art entry even without line art, marked unavailable, so that the
  // 16-bit types start at position 4 as ScanTypePosition expects.
  if (device.sixteenBit || device.lineArtBits > 0) {
    const int depth = std::max(device.lineArtBits, 1);
    std::string text = DepthText(texts.lineArtTemplate, depth, 99, "", 1);
    if ((device.colourBits > 24 || device.greyBits > 8) && depth < 10 && !text.empty()) {
      // Drops the unused tens place, turning " 1" into "1" at the front of the text.
      text.erase(0, 1);
    }
    ListEntry entry{text, Value(ScanTypeValue::LineArt)};
    entries.push_back(device.lineArtBits > 0 ? entry : Unavailable(entry));
  }
  if (device.sixteenBit) {
    entries.push_back({texts.colour48, Value(ScanTypeValue::Colour48)});
    entries.push_back({texts.grey16, Value(ScanTypeValue::Grey16)});
    entries.push_back({texts.colourHdr, Value(ScanTypeValue::ColourHdr)});
    entries.push_back({texts.greyHdr, Value(ScanTypeValue::GreyHdr)});
    if (!saveToFile) {
      // Without saving to file both HDR entries, at indexes 5 and 6, remain visible but
      // unavailable.
      for (std::size_t i = kFirstHdrPosition - 1; i < entries.size(); ++i) {
        entries[i] = Unavailable(entries[i]);
      }
    }
  }
  return entries;
}

int ScanTypePosition(const FrameSettings& frame) {
  const bool hdr = frame.highDynamicRange != 0;
  const bool infrared = frame.infraredWithHdr != 0;
  // 16-bit colour is 4 and grey is 5; HDR moves them to 6 and 7, HDR with infrared to 8 and 9.
  // Infrared without HDR changes nothing.
  const auto sixteen = [&](int plain) { return !hdr ? plain : (infrared ? plain + 4 : plain + 2); };
  if (frame.colorMode == FrameColorMode::Color) {
    return frame.bitsPerSample == 16 ? sixteen(4) : 1;
  }
  if (frame.colorMode == FrameColorMode::Grey) {
    if (frame.bitsPerSample == 8) {
      return 2;
    }
    // Grey of a depth other than 8 or 16 counts as line art, position 3.
    return frame.bitsPerSample == 16 ? sixteen(5) : 3;
  }
  return 1;
}

std::vector<FilterType> BuildFilterList(const ListDevice& device) {
  std::vector<FilterType> list{FilterType::None};
  // Ordered from strongest to weakest around the plain entry. With two stronger levels and one
  // weaker, the list runs None, Plus3 left out, Plus2, Plus1, AutoSharpen, Minus1, UnsharpMask.
  // Levels beyond three add nothing.
  if (device.autoSharpen) {
    if (device.moreSharpenLevels >= 3) list.push_back(FilterType::AutoSharpenPlus3);
    if (device.moreSharpenLevels >= 2) list.push_back(FilterType::AutoSharpenPlus2);
    if (device.moreSharpenLevels >= 1) list.push_back(FilterType::AutoSharpenPlus1);
    list.push_back(FilterType::AutoSharpen);
    if (device.lessSharpenLevels >= 1) list.push_back(FilterType::AutoSharpenMinus1);
    if (device.lessSharpenLevels >= 2) list.push_back(FilterType::AutoSharpenMinus2);
    if (device.lessSharpenLevels >= 3) list.push_back(FilterType::AutoSharpenMinus3);
  }
  list.push_back(FilterType::UnsharpMask);
  if (device.descreening) {
    list.insert(list.end(),
                {FilterType::Descreen, FilterType::DescreenAndSharpen, FilterType::AutoDescreen,
                 FilterType::AutoDescreenSharpen, FilterType::AutoDescreenStrong});
  }
  list.push_back(FilterType::AdaptiveFilter);
  return list;
}

int FilterListPosition(const std::vector<FilterType>& list, FilterType code) {
  const auto found = std::find(list.begin(), list.end(), code);
  // A code absent from the list falls back to position 1, which is None in a list from
  // BuildFilterList.
  return found == list.end() ? 1 : static_cast<int>(found - list.begin()) + 1;
}

FilterType FilterCodeAtPosition(const std::vector<FilterType>& list, int position,
                                FilterType previous) {
  // A position outside the list, such as 0 for no selection, gives UnsharpMask and not None.
  if (position < 1 || position > static_cast<int>(list.size())) {
    return FilterType::UnsharpMask;
  }
  const FilterType code = list[static_cast<std::size_t>(position - 1)];
  if (code == FilterType::Descreen && previous == FilterType::DescreenAndSharpen) {
    return previous;
  }
  // The variant has no entry of its own in BuildFilterList, so choosing the adaptive entry again
  // must not lose it.
  if (code == FilterType::AdaptiveFilter && previous == FilterType::AdaptiveFilterVariant) {
    return previous;
  }
  return code;
}

int FilterNameString(FilterType code) {
  // Indexed by the numeric value of FilterType, so the order here must follow the enum. A 0 means
  // no name, and codes past the end give 0 as well.
  static constexpr int kNames[] = {10, 28, 12, 30, 37, 38,    39,    49,
                                   0,  43, 44, 45, 46, 43201, 43203, 43213};
  const auto index = static_cast<std::size_t>(code);
  return index < std::size(kNames) ? kNames[index] : 0;
}

int ScanModeEntryCount(bool ownHost) { return ownHost ? 2 : 4; }

// Even positions are batch, and 3 and 4 save to file; the own host has only the first two and
// counts both as saving to file. SelectScanMode is the inverse: batch to file gives 1 + 3 = 4.
ScanMode ReadScanModeSelection(int position, bool ownHost) {
  if (ownHost) {
    return {position == 2, true};
  }
  return {position == 2 || position == 4, position == 3 || position == 4};
}

int SelectScanMode(const ScanMode& mode, bool ownHost) {
  const int batch = mode.batch ? 1 : 0;
  return ownHost || !mode.toFile ? batch + 1 : batch + 3;
}

OriginalList BuildOriginalEntries(const ListDevice& device, const std::string& reflective,
                                  const std::string& transparency, bool transparencyOn,
                                  int adapterIndex) {
  OriginalList list;
  list.transparency = transparencyOn;
  ListEntry reflectiveEntry{reflective, 0};
  ListEntry transparencyEntry{transparency, 0};
  // A missing kind forces the other one. If the device offers neither, the later check wins and
  // the reflective entry is selected, though unavailable.
  if (!device.reflective) {
    reflectiveEntry = Unavailable(reflectiveEntry);
    list.transparency = true;
  }
  if (!device.transparency) {
    transparencyEntry = Unavailable(transparencyEntry);
    list.transparency = false;
  }
  list.entries = {reflectiveEntry, transparencyEntry};
  for (const std::string& further : device.furtherOriginals) {
    list.entries.push_back({further, 0});
  }
  // Further originals begin at position 3 and the index is held to the last of them: index 5 with
  // two originals gives 3 + 1 = 4. A negative index means none is chosen.
  if (adapterIndex >= 0 && !device.furtherOriginals.empty()) {
    list.selected =
        3 + std::min(adapterIndex, static_cast<int>(device.furtherOriginals.size()) - 1);
  } else {
    list.selected = list.transparency ? 2 : 1;
  }
  return list;
}

std::int32_t PositiveNegativeValue(bool imageOpen, bool unconvertedOn, bool negativeOn,
                                   int filmIndex) {
  // Unconverted outranks negative, but counts only while an image is open.
  if (imageOpen && unconvertedOn) {
    return static_cast<std::int32_t>(PosNegValue::Unconverted);
  }
  if (negativeOn) {
    // Film types follow the plain negative value, so film index 2 gives Negative + 2; an index of
    // 0 or below gives plain Negative.
    return filmIndex > 0 ? static_cast<std::int32_t>(PosNegValue::Negative) + filmIndex
                         : static_cast<std::int32_t>(PosNegValue::Negative);
  }
  return static_cast<std::int32_t>(PosNegValue::Positive);
}

bool ImageTypeFits(const FrameSettings& frame, ImageType imageType, const ImageTypeCheck& check,
                   bool storedMatches) {
  if (imageType == ImageType::Standard) {
    return true;
  }
  if (imageType == ImageType::UserDefined) {
    return false;
  }
  if (IsImageTypePreset(imageType)) {
    // Presets are not judged by tone values here; the caller's comparison with the stored preset
    // decides.
    return storedMatches;
  }
  // Works on a copy because the image type overrides some of the caller's flags. Clearing
  // channelsAlike only lifts that demand; it does not require the channels to differ.
  ImageTypeCheck flags = check;
  switch (imageType) {
    case ImageType::GoldTones:
    case ImageType::Evening:
      flags.channelsAlike = true;
      break;
    case ImageType::HsCast:
      flags.channelsAlike = false;
      break;
    case ImageType::HighlightCast:
      flags.channelsAlike = false;
      flags.equalShadow = true;
      break;
    case ImageType::ShadowCast:
      flags.channelsAlike = false;
      flags.equalHighlight = true;
      break;
    default:
      break;
  }
  const bool colour = frame.colorMode == FrameColorMode::Color;
  // Colour frames are judged by tone blocks 1 to 3, others by block 0 alone, and each block must
  // fit.
  const int first = colour ? 1 : 0;
  const int last = colour ? 3 : 0;
  for (int b = first; b <= last; ++b) {
    const ToneBlock& block = frame.tone[b];
    // Automatic contrast excuses the contrast value, except for Landscape and SkinTones, which
    // demand their exact figure.
    const bool flatContrast = flags.autoContrast || block.contrast == 0;
    bool fits = false;
    switch (imageType) {
      case ImageType::Landscape:
        fits = block.contrast == 15 && block.shadowCorrection == 0;
        break;
      case ImageType::SkinTones:
        fits = block.contrast == -10 && block.shadowCorrection == 0;
        break;
      case ImageType::Technic:
        fits = flatContrast && block.shadowCorrection == 20;
        break;
      case ImageType::Snow:
        fits = block.shadow == 0 && flatContrast && block.shadowCorrection == 0;
        break;
      case ImageType::Night:
        fits = block.highlight == 255 && flatContrast && block.shadowCorrection == 0;
        break;
      default:
        fits = flatContrast && block.shadowCorrection == 0;
        break;
    }
    if (!fits) {
      return false;
    }
  }
  if (colour) {
    const ToneBlock* blocks = &frame.tone[1];
    const auto same = [&](auto member) {
      return blocks[0].*member == blocks[1].*member && blocks[1].*member == blocks[2].*member;
    };
    // For HighlightCast, shadows 5, 5, 5 with highlights 250, 240, 230 pass unless the caller
    // asked for equal highlights; shadows 5, 5, 6 fail.
    if (flags.channelsAlike && !(same(&ToneBlock::shadow) && same(&ToneBlock::highlight)))
      return false;
    if (flags.equalHighlight && !same(&ToneBlock::highlight)) return false;
    if (flags.equalShadow && !same(&ToneBlock::shadow)) return false;
  }
  return true;
}

}  // namespace vq
