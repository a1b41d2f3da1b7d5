/*
 * Turns the print layout's settings into a fixed-size byte record and back, and keeps that record
 * in a resource store. The offsets in the at namespace are shared by the writer and the reader, so
 * a field moved there moves in both. Loading checks the size, reads the bytes and repairs codes
 * that are out of range, and falls back to the caller's defaults as a whole when the record can't
 * be had. Saving builds the record and hands it to the store.
 */
#include "print/panels/print_layout_settings.h"

#include <algorithm>

#include "print/record_bytes.h"

namespace vq {
namespace {

using record_bytes::Get;
using record_bytes::GetText;
using record_bytes::Put;
using record_bytes::PutText;

namespace at {
// Bytes 4 to 7 after the size mode are a gap that puts the first double at 8. These offsets
// describe records already stored, so a change here makes old records read wrongly.
constexpr std::size_t kSizeMode = 0, kLongSide = 8, kShortSide = 16, kFixedResolution = 24;
constexpr std::size_t kUnit = 32, kSecondUnit = 36, kFont = 40;
constexpr std::size_t kPrinterProfile = 316, kProfileBytes = 260, kIntent = 576;
constexpr std::size_t kWindowRect = 580, kLastDocument = 596, kPathBytes = 256;
constexpr std::size_t kNewPageTemplate = 852, kRotate = 1108, kCrop = 1109, kUseTemplate = 1110;
constexpr std::size_t kFitPaper = 1111, kDistanceX = 1112, kDistanceY = 1116;
constexpr std::size_t kReserved = 1120, kSourceKind = 1128, kAlbum = 1132, kLastFolder = 1134;
constexpr std::size_t kDefaultProfile = 1390, kEnd = 1650;
}  // namespace at

// The checks tie each block's length to the next offset: the window rectangle's four 4-byte values
// fill 580 to 595, and the last field ends at 1650, with six spare bytes up to 1656.
static_assert(at::kFont + record_bytes::kTextFontBytes == at::kPrinterProfile);
static_assert(at::kPrinterProfile + at::kProfileBytes == at::kIntent);
static_assert(at::kWindowRect + 16 == at::kLastDocument);
static_assert(at::kLastDocument + at::kPathBytes == at::kNewPageTemplate);
static_assert(at::kNewPageTemplate + at::kPathBytes == at::kRotate);
static_assert(at::kLastFolder + at::kPathBytes == at::kDefaultProfile);
static_assert(at::kDefaultProfile + at::kProfileBytes == at::kEnd);
static_assert(at::kEnd + 6 == kPrintLayoutSettingsBytes);

LengthUnit RepairedUnit(std::int32_t code) {
  if (code <= 1) return LengthUnit::kCentimetre;
  if (code >= 4) return LengthUnit::kInch;
  return static_cast<LengthUnit>(code);
}

// Unknown codes, 0 and negative ones among them, also fall to the long side, so later code can
// rely on one of the five sizing modes.
PlacementSize RepairedSizeMode(std::int32_t code) {
  switch (code) {
    case 1:
      return PlacementSize::kShortSide;
    case 2:
      return PlacementSize::kExactSize;
    case 4:
      return PlacementSize::kOwnResolution;
    case 5:
      return PlacementSize::kFixedResolution;
    default:
      return PlacementSize::kLongSide;  // 3, copying the preview's size, is not offered
  }
}

}  // namespace

// Only the unit and the colour profile are set here; the other values, such as 15 by 10 cm and 300
// for the fixed resolution, come from the struct's own initialisers. The sizes stay in centimetres
// even when the unit shown is inches.
PrintLayoutSettings DefaultPrintLayoutSettings(bool metricUnits, const std::string& colourProfile) {
  PrintLayoutSettings s;
  s.displayUnit = metricUnits ? LengthUnit::kCentimetre : LengthUnit::kInch;
  s.defaultColourProfile = colourProfile;
  return s;
}

std::array<std::uint8_t, kPrintLayoutSettingsBytes> WritePrintLayoutSettings(
    const PrintLayoutSettings& s) {
  // Zeroed first, so that the gap after the size mode and the six bytes at the end are written as
  // zeros.
  std::array<std::uint8_t, kPrintLayoutSettingsBytes> bytes{};
  const std::span<std::uint8_t> out(bytes);
  Put(out, at::kSizeMode, static_cast<std::int32_t>(s.sizeMode));
  Put(out, at::kLongSide, s.longSideCm);
  Put(out, at::kShortSide, s.shortSideCm);
  Put(out, at::kFixedResolution, s.fixedResolution);
  Put(out, at::kUnit, static_cast<std::int32_t>(s.displayUnit));
  Put(out, at::kSecondUnit, s.secondUnit);
  record_bytes::PutFont(out, at::kFont, s.defaultFont);
  PutText(out, at::kPrinterProfile, at::kProfileBytes, s.printerProfile);
  Put(out, at::kIntent, static_cast<std::int32_t>(s.intent));
  for (std::size_t i = 0; i < 4; ++i) Put(out, at::kWindowRect + 4 * i, s.pageWindowRect[i]);
  PutText(out, at::kLastDocument, at::kPathBytes, s.lastDocument);
  PutText(out, at::kNewPageTemplate, at::kPathBytes, s.newPageTemplate);
  // The four flags are one-byte members at neighbouring offsets, 1108 to 1111; a wider member type
  // would make Put overwrite the next flag.
  Put(out, at::kRotate, s.rotateToFit);
  Put(out, at::kCrop, s.cropToFill);
  Put(out, at::kUseTemplate, s.useTemplateForNewPages);
  Put(out, at::kFitPaper, s.fitToPaper);
  Put(out, at::kDistanceX, s.minDistanceXMm);
  Put(out, at::kDistanceY, s.minDistanceYMm);
  Put(out, at::kReserved, s.reserved[0]);
  Put(out, at::kReserved + 4, s.reserved[1]);
  Put(out, at::kSourceKind, static_cast<std::int32_t>(s.sourceKind));
  Put(out, at::kAlbum, s.albumNumber);
  PutText(out, at::kLastFolder, at::kPathBytes, s.lastFolder);
  PutText(out, at::kDefaultProfile, at::kProfileBytes, s.defaultColourProfile);
  return bytes;
}

std::optional<PrintLayoutSettings> ReadPrintLayoutSettings(std::span<const std::uint8_t> in) {
  // Demanding the exact size keeps each fixed offset below inside the span, so no field needs a
  // check of its own.
  if (in.size() != kPrintLayoutSettingsBytes) return std::nullopt;
  PrintLayoutSettings s;
  s.sizeMode = RepairedSizeMode(Get<std::int32_t>(in, at::kSizeMode));
  s.longSideCm = Get<double>(in, at::kLongSide);
  s.shortSideCm = Get<double>(in, at::kShortSide);
  s.fixedResolution = Get<double>(in, at::kFixedResolution);
  s.displayUnit = RepairedUnit(Get<std::int32_t>(in, at::kUnit));
  s.secondUnit = Get<std::int32_t>(in, at::kSecondUnit);
  s.defaultFont = record_bytes::GetFont(in, at::kFont);
  s.printerProfile = GetText(in, at::kPrinterProfile, at::kProfileBytes);
  s.intent = static_cast<RenderingIntentRow>(Get<std::int32_t>(in, at::kIntent));
  for (std::size_t i = 0; i < 4; ++i)
    s.pageWindowRect[i] = Get<std::int32_t>(in, at::kWindowRect + 4 * i);
  s.lastDocument = GetText(in, at::kLastDocument, at::kPathBytes);
  s.newPageTemplate = GetText(in, at::kNewPageTemplate, at::kPathBytes);
  s.rotateToFit = Get<std::uint8_t>(in, at::kRotate);
  s.cropToFill = Get<std::uint8_t>(in, at::kCrop);
  s.useTemplateForNewPages = Get<std::uint8_t>(in, at::kUseTemplate);
  s.fitToPaper = Get<std::uint8_t>(in, at::kFitPaper);
  s.minDistanceXMm = Get<std::int32_t>(in, at::kDistanceX);
  s.minDistanceYMm = Get<std::int32_t>(in, at::kDistanceY);
  s.reserved[0] = Get<std::int32_t>(in, at::kReserved);
  s.reserved[1] = Get<std::int32_t>(in, at::kReserved + 4);
  const auto source = Get<std::int32_t>(in, at::kSourceKind);
  s.sourceKind =
      source >= 1 && source <= 5 ? static_cast<ImageSourceKind>(source) : ImageSourceKind::kFolder;
  // A stored -3 or 0 becomes 1; the type is spelled out because std::max needs both arguments to
  // be the same type and 1 is an int.
  s.albumNumber = std::max<std::int16_t>(Get<std::int16_t>(in, at::kAlbum), 1);
  s.lastFolder = GetText(in, at::kLastFolder, at::kPathBytes);
  s.defaultColourProfile = GetText(in, at::kDefaultProfile, at::kProfileBytes);
  return s;
}

PrintLayoutSettings LoadPrintLayoutSettings(ResourceFile store,
                                            const PrintLayoutSettings& defaults) {
  std::uint32_t size = 0;
  // The size is compared before reading, because the record is copied into a buffer of exactly
  // that many bytes.
  if (!GetRecordSize(store, kPrintLayoutSettingsType, kPrintLayoutSettingsId, &size) ||
      size != kPrintLayoutSettingsBytes) {
    return defaults;
  }
  std::array<std::uint8_t, kPrintLayoutSettingsBytes> bytes{};
  if (!ReadRecord(store, kPrintLayoutSettingsType, kPrintLayoutSettingsId, bytes.data(), size)) {
    return defaults;
  }
  return ReadPrintLayoutSettings(bytes).value_or(defaults);
}

Status SavePrintLayoutSettings(ResourceFile store, const PrintLayoutSettings& settings) {
  const auto bytes = WritePrintLayoutSettings(settings);
  return AddRecord(store, kPrintLayoutSettingsType, kPrintLayoutSettingsId, bytes.data(),
                   static_cast<std::uint32_t>(bytes.size()), "");
}

}  // namespace vq
