/*
 * Reads a calibration file into tables that start from defaults, and derives grey-balance curves
 * from them. A file is read with a size limit, its byte-order mark picks how the Reader decodes
 * it, and the mark, version and counts are checked before the integer tables are filled. Version 1
 * holds three integer tables; version 2 adds the target block with samples and a fitted table. A
 * failed read ends in the reset state, so callers never see half a file. GreyCurvePoints takes the
 * target's samples when a fit with Lab references is present and the grey table otherwise.
 */
#include "color/it8_calibration.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "core/byte_order.h"
#include "core/paths.h"
#include "core/plain_text.h"

namespace vq {
namespace {

constexpr std::size_t kHeaderBytes = 16;
constexpr std::size_t kVersion1Bytes =
    kHeaderBytes +
    2 * (kCalibrationMatrixValues + kCalibrationGreyValues + kCalibrationPatchValues);
constexpr std::size_t kTargetBlockBytes = 446212;
constexpr std::size_t kPatchRecordBytes = 28;
constexpr double kReferenceDivisor = 16777216.0;   // 2^24
constexpr double kSamplingDivisor = 1073741824.0;  // 2^30
constexpr int kDarkStepsSkipped = 3;
constexpr int kDarkStepsSkippedLimited = 6;
constexpr int kGreyRow = 12;
constexpr int kGreySteps = 22;
static_assert(kVersion1Bytes == 3504);

// Offsets within the target block.
enum TargetOffset : std::size_t {
  // Each section starts where the one before ends: 286 patch records of 28 bytes run from 12 to
  // 8020, 286 triples of 12 bytes to 11452, and 33 x 33 x 33 x 3 four-byte values from 14888 to
  // 446132.
  kFlags = 8,
  kReferences = 12,
  kFirstSampling = 8020,
  kSecondSampling = 11452,
  kTableHeader = 14884,
  kFittedTable = 14888,
  kLightEnd = 446132,
  kDarkEnd = 446160,
  kEndSamples = 446188,
};

// Does no bounds checks and only views the bytes, so the caller must check the length first and
// keep the buffer alive.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> bytes, bool bigEndian) : bytes_(bytes), big_(bigEndian) {}
  [[nodiscard]] std::int16_t I16(std::size_t at) const {
    return static_cast<std::int16_t>(ReadOrdered16(bytes_.data() + at, big_));
  }
  [[nodiscard]] std::int32_t I32(std::size_t at) const {
    return static_cast<std::int32_t>(ReadOrdered32(bytes_.data() + at, big_));
  }
  [[nodiscard]] std::uint8_t Byte(std::size_t at) const { return bytes_[at]; }
  [[nodiscard]] double Fixed(std::size_t at, double divisor) const { return I32(at) / divisor; }
  template <std::size_t N>
  void Int16s(std::size_t at, std::array<std::int16_t, N>& out) const {
    for (std::size_t i = 0; i < N; ++i) out[i] = I16(at + 2 * i);
  }

 private:
  std::span<const std::uint8_t> bytes_;
  bool big_;
};

It8PatchRef ReadPatch(const Reader& r, std::size_t at) {
  It8PatchRef p;
  p.inUse = r.Byte(at) != 0;
  p.X = r.Fixed(at + 4, kReferenceDivisor);
  p.Y = r.Fixed(at + 8, kReferenceDivisor);
  p.Z = r.Fixed(at + 12, kReferenceDivisor);
  p.L = r.Fixed(at + 16, kReferenceDivisor);
  p.a = r.Fixed(at + 20, kReferenceDivisor);
  p.b = r.Fixed(at + 24, kReferenceDivisor);
  return p;
}

DeviceTriple ReadTriple(const Reader& r, std::size_t at) {
  return {r.Fixed(at, kSamplingDivisor), r.Fixed(at + 4, kSamplingDivisor),
          r.Fixed(at + 8, kSamplingDivisor)};
}

bool ParseTargetBlock(const Reader& r, It8TargetData* t) {
  if (r.I16(0) != 3 || r.I16(2) != 3 || r.I16(4) != kIt8Rows || r.I16(6) != kIt8Columns)
    return false;
  t->calibrationDone = r.Byte(kFlags) != 0;
  t->fitData = r.Byte(kFlags + 1) != 0;
  t->referenceHasXyz = r.Byte(kFlags + 2) != 0;
  t->referenceHasLab = r.Byte(kFlags + 3) != 0;
  for (std::size_t i = 0; i < kIt8Patches; ++i) {
    t->references[i] = ReadPatch(r, kReferences + i * kPatchRecordBytes);
    t->firstSampling[i] = ReadTriple(r, kFirstSampling + i * 12);
    t->secondSampling[i] = ReadTriple(r, kSecondSampling + i * 12);
  }
  t->lightEnd = ReadPatch(r, kLightEnd);
  t->darkEnd = ReadPatch(r, kDarkEnd);
  t->lightSample = ReadTriple(r, kEndSamples);
  t->darkSample = ReadTriple(r, kEndSamples + 12);
  if (r.I16(kTableHeader) != 3 || r.I16(kTableHeader + 2) != kFittedGrid) return false;
  t->fittedTable.resize(kFittedValues);
  for (std::size_t i = 0; i < kFittedValues; ++i)
    t->fittedTable[i] = r.Fixed(kFittedTable + 4 * i, kSamplingDivisor);
  return true;
}

bool ParseInto(std::span<const std::uint8_t> file, It8CalibrationData* data) {
  if (file.size() < kVersion1Bytes) return false;
  bool big;
  if (file[0] == 'M' && file[1] == 'M') {
    big = true;
  } else if (file[0] == 'I' && file[1] == 'I') {
    big = false;
  } else {
    return false;
  }
  const Reader r(file, big);
  const std::int16_t version = r.I16(2);
  if ((version != 1 && version != 2) || r.I32(4) != kCalibrationMatrixValues ||
      r.I32(8) != kCalibrationGreyValues || r.I32(12) != kCalibrationPatchValues) {
    return false;
  }
  // The tables lie back to back after the 16-byte header: 72, 88 and 1584 values of two bytes put
  // their starts at 16, 160 and 336 and their end at 3504.
  r.Int16s(16, data->matrix);
  r.Int16s(160, data->greyTable);
  r.Int16s(336, data->patchTable);
  // The target keeps the caller's reset state here, so `fitData` stays false.
  if (version == 1) return true;
  if (file.size() < kVersion1Bytes + kTargetBlockBytes) return false;
  return ParseTargetBlock(Reader(file.subspan(kVersion1Bytes, kTargetBlockBytes), big),
                          &data->target);
}

std::optional<std::vector<std::uint8_t>> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  // The largest file is a version-2 file; reading stops shortly after it.
  constexpr std::size_t kLimit = kVersion1Bytes + kTargetBlockBytes + 1;
  bytes.resize(kLimit);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(kLimit));
  // A shorter file is normal and just ends the read early; gcount gives the bytes that arrived. An
  // empty file yields an empty vector, which the length check refuses.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

}  // namespace

void ResetIt8TargetData(bool cameraTarget, It8TargetData* t) {
  *t = It8TargetData{};
  t->rows = cameraTarget ? kCameraTargetRows : kIt8Rows;
  t->columns = cameraTarget ? kCameraTargetColumns : kIt8Columns;
  t->fittedTable.assign(kFittedValues, 0.0);
  FillIdentityLutD(t->fittedTable);
  t->outputExponent = cameraTarget ? 3.0 : 1.0;
  t->cameraTarget = cameraTarget;
  for (auto& curve : t->toneCurves) {
    curve.resize(kCalibrationToneEntries);
    for (int i = 0; i < kCalibrationToneEntries; ++i)
      curve[static_cast<std::size_t>(i)] = i / 65535.0;
  }
}

void ResetGreyTable(std::span<std::int16_t, kCalibrationGreyValues> table, int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, kCalibrationGreyValues - 1);
  // Integer division gives the four entries of a step one value: entries 40 to 43 are step 10,
  // 2550 / 21 = 121, so 134. Step 21 gives 0.
  for (int i = first; i <= last; ++i)
    table[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(255 - (i / 4) * 255 / 21);
}

void ResetCalibration(It8CalibrationData* data) {
  data->matrix.fill(0);
  ResetGreyTable(data->greyTable, 0, kCalibrationGreyValues - 1);
  data->patchTable.fill(0);
  ResetIt8TargetData(false, &data->target);
}

void FillIdentityLutD(std::span<double> table) {
  // Step 1 is 2048 / 65535, about 0.031. The formula would give the last step 65536 / 65535, just
  // above 1, hence the fixed 1.0.
  auto level = [](int s) { return s < kFittedGrid - 1 ? (s * 2048) / 65535.0 : 1.0; };
  std::size_t k = 0;
  for (int r = 0; r < kFittedGrid; ++r)
    for (int g = 0; g < kFittedGrid; ++g)
      for (int b = 0; b < kFittedGrid && k + 3 <= table.size(); ++b) {
        table[k++] = level(r);
        table[k++] = level(g);
        table[k++] = level(b);
      }
}

bool ParseCalibrationFile(std::span<const std::uint8_t> file, It8CalibrationData* data) {
  // The first reset supplies defaults for what a version-1 file lacks; the second removes what a
  // failed parse wrote.
  ResetCalibration(data);
  if (ParseInto(file, data)) return true;
  ResetCalibration(data);
  return false;
}

bool ReadCalibrationFile(const std::string& folder, const std::string& name,
                         It8CalibrationData* data) {
  // Needed here too, since a refused name or an unopened file returns before ParseCalibrationFile
  // runs.
  ResetCalibration(data);
  if (!IsBareFileName(name)) return false;
  // The parts are joined as they stand, so `folder` must end with a separator. The bare name is
  // tried only if the first file cannot be opened, not if its content is refused.
  auto bytes = ReadWhole(folder + name + "." + kCalibrationExtension);
  if (!bytes) bytes = ReadWhole(folder + name);
  return bytes && ParseCalibrationFile(*bytes, data);
}

std::vector<GreyCurvePoint> GreyCurvePoints(const It8CalibrationData& data, int maximumPoints,
                                            double xScale, double yScale, int channel,
                                            bool limitGammaSlope) {
  std::vector<GreyCurvePoint> points{{0, 0}};
  const int skipped = limitGammaSlope ? kDarkStepsSkippedLimited : kDarkStepsSkipped;
  const int c = std::clamp(channel, 0, 2);
  auto consider = [&](double x, double y) {
    // Keeps one place for the closing point, and drops samples that do not move x on by more than
    // 0.1, so the sampled points rise in x.
    if (static_cast<int>(points.size()) < maximumPoints - 1 && x > points.back().x + 0.1) {
      points.push_back({x, y});
    }
  };
  const It8TargetData& t = data.target;
  // The grey patches are in row 12, so a camera target of 10 by 14 falls through to the grey
  // table.
  if (t.fitData && t.referenceHasLab && t.rows >= kIt8Rows && t.columns >= kIt8Columns) {
    // Walks from dark to light: with 3 steps skipped it starts at column 18, with 6 at column 15.
    for (int column = kGreySteps - 1 - skipped; column >= 0; --column) {
      const std::size_t patch = static_cast<std::size_t>(kGreyRow * kIt8Columns + column);
      if (!t.references[patch].inUse) continue;
      // The factor xScale - 1 keeps samples up to 1.0 short of the closing point at xScale.
      consider((xScale - 1) * t.firstSampling[patch][static_cast<std::size_t>(c)],
               yScale * t.secondSampling[patch][static_cast<std::size_t>(c)]);
    }
  } else {
    for (int step = kGreySteps - 1 - skipped; step >= 0; --step) {
      const std::size_t at = static_cast<std::size_t>(step * 4);
      consider((xScale - 1) * data.greyTable[at + static_cast<std::size_t>(c)] / 255.0,
               yScale * data.greyTable[at + 3] / 255.0);
    }
  }
  points.push_back({xScale, yScale});
  return points;
}

std::vector<std::string> ListCalibrationNames(const std::string& folder) {
  std::vector<std::string> itp, prof;
  std::error_code error;
  // With the error code a folder that cannot be opened yields an empty list, not an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.is_directory(error)) continue;
    const std::string file = entry.path().filename().string();
    const std::string stem = entry.path().stem().string();
    const bool isItp = LowerCaseAscii(entry.path().extension().string()) == ".itp";
    // A "QZprof" file ending in ".itp" is offered once, among the "QZprof" names.
    const bool isProf = LowerCaseAscii(file).rfind("qzprof", 0) == 0;
    if (isProf) {
      prof.push_back(isItp ? stem : file);
    } else if (isItp) {
      itp.push_back(stem);
    }
  }
  std::sort(itp.begin(), itp.end());
  std::sort(prof.begin(), prof.end());
  std::vector<std::string> list;
  // Inserting at the front reverses the order: a, b and QZprof1, QZprof2 end as QZprof2, QZprof1,
  // b, a.
  for (const auto& name : itp) list.insert(list.begin(), name);
  for (const auto& name : prof) list.insert(list.begin(), name);
  return list;
}

}  // namespace vq
