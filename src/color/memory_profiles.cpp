/*
 * Builds ICC elements as big-endian bytes and stores them in profiles created in memory: the
 * identity Lab profile, which is returned open, and calibration profiles, which are read back as
 * one block and written to disk. Ramps feed the identity tables and grid of a Lut16Tag, a cube may
 * then replace its colour table, and the tag is serialised last. Failures come back as an empty
 * vector, a null pointer, false or a failed Status.
 */
#include "color/memory_profiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

#include "color/colour_matrix.h"
#include "color/profile_file.h"

namespace vq {

namespace {

// Packs the first character into the top byte, so Sig("XYZ ") is 0x58595A20, the value of
// ConnectionSpace::Xyz. The array of 5 counts the terminator, so a literal of another length
// doesn't compile. Going through uint8_t keeps a negative char from spreading ones over the higher
// bytes.
constexpr std::uint32_t Sig(const char (&s)[5]) {
  return (std::uint32_t(std::uint8_t(s[0])) << 24) | (std::uint32_t(std::uint8_t(s[1])) << 16) |
         (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3]));
}

constexpr char kMakerCopyright[] = "Copyright Morvellan Imaging";

void StampLocalTime(ProfileHeader& header) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#if defined(_WIN32)
  // The Windows call takes the result first and the time second, the reverse of localtime_r.
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  header.dateTime[0] = static_cast<std::uint16_t>(local.tm_year + 1900);
  header.dateTime[1] = static_cast<std::uint16_t>(local.tm_mon + 1);
  header.dateTime[2] = static_cast<std::uint16_t>(local.tm_mday);
  header.dateTime[3] = static_cast<std::uint16_t>(local.tm_hour);
  header.dateTime[4] = static_cast<std::uint16_t>(local.tm_min);
  header.dateTime[5] = static_cast<std::uint16_t>(local.tm_sec);
}

// Replaces the whole header, so the device class, colour spaces and attributes must be set after
// this call; anything set before it is lost.
void FillCommonHeader(ProfileHeader& header) {
  header = ProfileHeader{};
  header.cmmType = Sig("Lino");
  header.version = 0x02100000;
  StampLocalTime(header);
  header.signature = Sig("acsp");
  header.platform = Sig("MSFT");
  header.manufacturer = Sig("MSFT");
  std::copy(std::begin(kD50Fixed), std::end(kD50Fixed), header.illuminant);
}

// Rounds half up and clamps while still a double, since converting one outside the range of
// uint16_t is undefined: 65536.0 becomes 65535 and -3.0 becomes 0.
std::uint16_t Round16(double v) {
  const double r = std::floor(v + 0.5);
  return static_cast<std::uint16_t>(std::clamp(r, 0.0, 65535.0));
}

void Put(std::vector<std::uint8_t>& bytes, std::size_t at, std::span<const std::uint16_t> words) {
  for (std::size_t i = 0; i < words.size(); ++i) WriteBe16(bytes.data() + at + 2 * i, words[i]);
}

// `size` may be less than bytes.size(), as for the Lab profile's description (14 of 25 bytes), but
// must not exceed it, because only a pointer and `size` are passed on.
Status SetElement(ProfileHandle profile, std::uint32_t tag, const std::vector<std::uint8_t>& bytes,
                  std::uint32_t size) {
  const Status sized = SetProfileElementSize(profile, tag, size);
  if (!sized) return sized;
  return SetProfileElement(profile, tag, size, bytes.data());
}

}  // namespace

void FillProfileHeader(ProfileHeader& header, bool transparency) {
  FillCommonHeader(header);
  header.deviceClass = Sig("scnr");
  header.colorSpace = Sig("RGB ");
  header.connectionSpace = Sig("Lab ");
  header.attributes[0] = transparency ? 1 : 0;
}

// The 25 extra bytes are 8 for signature and reserved word, 4 for the count, 1 for the terminator
// and 12 zeros: "abc" gives 28 bytes with a count of 4.
std::vector<std::uint8_t> BuildDescTag(const std::string& text) {
  std::vector<std::uint8_t> tag(text.size() + 25, 0);
  WriteBe32(tag.data(), Sig("desc"));
  WriteBe32(tag.data() + 8, static_cast<std::uint32_t>(text.size() + 1));
  std::memcpy(tag.data() + 12, text.data(), text.size());
  return tag;
}

std::vector<std::uint8_t> BuildTextTag(const std::string& text) {
  std::vector<std::uint8_t> tag(text.size() + 8, 0);
  WriteBe32(tag.data(), Sig("text"));
  std::memcpy(tag.data() + 8, text.data(), text.size());
  return tag;
}

std::vector<std::uint8_t> BuildXyzTag(const std::int32_t xyz[3]) {
  std::vector<std::uint8_t> tag(20, 0);
  WriteBe32(tag.data(), Sig("XYZ "));
  for (int i = 0; i < 3; ++i) WriteBe32(tag.data() + 8 + 4 * i, static_cast<std::uint32_t>(xyz[i]));
  return tag;
}

// The count of 1 makes the single word a gamma in steps of 1/256 rather than a table entry: 460
// means about 1.797.
std::vector<std::uint8_t> BuildGammaCurveTag(std::uint16_t gamma8Fixed8) {
  std::vector<std::uint8_t> tag(14, 0);
  WriteBe32(tag.data(), Sig("curv"));
  WriteBe32(tag.data() + 8, 1);
  WriteBe16(tag.data() + 12, gamma8Fixed8);
  return tag;
}

// The tag is cleared before the checks, so a refused call leaves no old tables behind. Counts
// start at 2 because a ramp divides by its count less one. The argument types can't exceed the
// builders' upper limits, so no table comes out empty after the checks.
Status InitLut16Tag(std::uint16_t inputEntries, Lut16Tag& tag, std::uint8_t channels,
                    std::uint8_t gridPoints, std::uint16_t outputEntries) {
  tag = Lut16Tag{};
  if (channels != 3 || gridPoints < 2 || inputEntries < 2 || outputEntries < 2) {
    return kLutChannelError;
  }
  tag.inputChannels = tag.outputChannels = 3;
  tag.gridPoints = gridPoints;
  tag.inputEntries = inputEntries;
  tag.outputEntries = outputEntries;
  const std::vector<std::uint16_t> in = BuildRamp16(inputEntries);
  const std::vector<std::uint16_t> out = BuildRamp16(outputEntries);
  for (int c = 0; c < 3; ++c) {
    tag.inputTables.insert(tag.inputTables.end(), in.begin(), in.end());
    tag.outputTables.insert(tag.outputTables.end(), out.begin(), out.end());
  }
  const std::vector<std::uint16_t> grid = BuildRgbGrid16(gridPoints);
  tag.colourTable = grid;
  return Status::Ok();
}

// The fixed part is 52 bytes: 8 of signature and reserved word, 3 counts and a pad byte, 36 of
// matrix, 4 of entry counts. The Lab profile's tag adds 768 + 24 + 768 words, 3172 bytes in all.
std::vector<std::uint8_t> SerialiseLut16Tag(const Lut16Tag& tag) {
  const std::size_t size =
      52 + 2 * (tag.inputTables.size() + tag.colourTable.size() + tag.outputTables.size());
  std::vector<std::uint8_t> bytes(size, 0);
  WriteBe32(bytes.data(), Sig("mft2"));
  bytes[8] = tag.inputChannels;
  bytes[9] = tag.outputChannels;
  bytes[10] = tag.gridPoints;
  // Writes 1.0 in 16.16 fixed point on the diagonal of the 3x3 matrix, at bytes 12, 28 and 44; the
  // other entries stay zero.
  for (int i = 0; i < 3; ++i) WriteBe32(bytes.data() + 12 + 4 * (4 * i), 0x00010000);
  WriteBe16(bytes.data() + 48, tag.inputEntries);
  WriteBe16(bytes.data() + 50, tag.outputEntries);
  std::size_t at = 52;
  Put(bytes, at, tag.inputTables);
  at += 2 * tag.inputTables.size();
  Put(bytes, at, tag.colourTable);
  at += 2 * tag.colourTable.size();
  Put(bytes, at, tag.outputTables);
  return bytes;
}

// The first two checks return before `tag` is touched. InitLut16Tag then fills it with identity
// tables, which are overwritten below where there is data; two output entries, 0 and 65535, make a
// straight line.
bool BuildLut16FromCube(ConnectionSpace space, std::span<const double> cube,
                        std::uint8_t gridPoints, const double white[3],
                        const CubeInputCurves& curves, PiecewiseTableBuilder piecewise,
                        Lut16Tag& tag) {
  const std::size_t points = std::size_t{gridPoints} * gridPoints * gridPoints;
  if (gridPoints < 2 || cube.size() < points * 3) return false;
  if (space != ConnectionSpace::Lab && space != ConnectionSpace::Xyz) return false;
  if (!InitLut16Tag(256, tag, 3, gridPoints, 2)) return false;
  for (int c = 0; c < 3; ++c) {
    std::uint16_t* table = tag.inputTables.data() + 256 * c;
    // Breakpoints win over a curve, but only with a builder to call. A channel with neither
    // builder nor curve keeps the ramp it already has.
    if (curves.breakpoints && piecewise != nullptr) {
      piecewise(table, 256, c + 1, 65535);
    } else if (!curves.curves[c].empty()) {
      // Linear resampling of the curve to 256 entries, rescaled to 16 bits.
      const auto& curve = curves.curves[c];
      // Brings the curve's top value to 65535: a range of 256 gives 65535 / 255 = 257. Ranges of 0
      // and 1 would divide by a wrapped number or by zero, so they use 1.0.
      const double scale = curves.curveRange > 1 ? 65535.0 / (curves.curveRange - 1) : 1.0;
      for (int i = 0; i < 256; ++i) {
        const double x = i * double(curve.size() - 1) / 255.0;
        const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(x), curve.size() - 1);
        // At i = 255, x is the last index, so the upper neighbour is held there instead of reading
        // past the end. A curve of one entry gives a constant table.
        const std::size_t k1 = std::min(k + 1, curve.size() - 1);
        const double v = curve[k] + (x - double(k)) * (double(curve[k1]) - curve[k]);
        table[i] = Round16(v * scale);
      }
    }
  }
  for (std::size_t i = 0; i < points; ++i) {
    const double* p = cube.data() + 3 * i;
    std::uint16_t* out = tag.colourTable.data() + 3 * i;
    if (space == ConnectionSpace::Lab) {
      // L = 1.0 scales to 65536, one more than a word holds, and relies on Round16 to clamp it.
      out[0] = Round16(p[0] * 65536.0);
      // Shifts -1..1 to 0..2, so that a neutral 0 lands on 32768.
      out[1] = Round16((p[1] + 1.0) * 32768.0);
      out[2] = Round16((p[2] + 1.0) * 32768.0);
    } else {
      for (int c = 0; c < 3; ++c) out[c] = Round16(p[c] * white[c] * 32768.0);
    }
  }
  return true;
}

// Spaces n values evenly from 0 to 255. For n = 33, entry 1 is 7.97 + 0.5, cut to 8, and entry 16
// is 127.5 + 0.5 = 128. One point is refused because n - 1 would be zero.
std::vector<std::uint8_t> BuildRamp8(std::uint32_t n) {
  std::vector<std::uint8_t> ramp;
  if (n < 2 || n > 256) return ramp;
  ramp.resize(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    ramp[i] = static_cast<std::uint8_t>(float(i) * 255.0f / float(n - 1) + 0.5f);
  }
  return ramp;
}

std::vector<std::uint16_t> BuildRamp16(std::uint32_t n) {
  std::vector<std::uint16_t> ramp;
  if (n < 2 || n > 65536) return ramp;
  ramp.resize(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    ramp[i] = static_cast<std::uint16_t>(float(i) * 65535.0f / float(n - 1) + 0.5f);
  }
  return ramp;
}

std::vector<std::uint16_t> BuildRamp10(std::uint32_t n) {
  std::vector<std::uint16_t> ramp;
  if (n < 2 || n > 1024) return ramp;
  ramp.resize(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    ramp[i] = static_cast<std::uint16_t>(float(i) * 1023.0f / float(n - 1) + 0.5f);
  }
  return ramp;
}

// L takes bits 20 to 29, a 10 to 19 and b 0 to 9. For n = 33 the centre node has 512 in each
// field, which is 0x20080200.
std::vector<std::uint32_t> BuildLabGrid10(std::uint32_t n) {
  std::vector<std::uint32_t> grid;
  if (n > 255) return grid;
  const std::vector<std::uint16_t> ramp = BuildRamp10(n);
  if (ramp.empty()) return grid;
  grid.reserve(std::size_t{n} * n * n);
  for (std::uint32_t l = 0; l < n; ++l)
    for (std::uint32_t a = 0; a < n; ++a)
      for (std::uint32_t b = 0; b < n; ++b)
        grid.push_back(std::uint32_t{ramp[l]} << 20 | std::uint32_t{ramp[a]} << 10 | ramp[b]);
  return grid;
}

// The node order must stay as it is, first channel slowest, because the reverse output table is
// indexed in the same order.
std::vector<std::uint8_t> BuildRgbGrid8(std::uint32_t n) {
  std::vector<std::uint8_t> grid;
  if (n > 255) return grid;
  const std::vector<std::uint8_t> ramp = BuildRamp8(n);
  if (ramp.empty()) return grid;
  grid.reserve(std::size_t{n} * n * n * 4);
  for (std::uint32_t i = 0; i < n; ++i)
    for (std::uint32_t j = 0; j < n; ++j)
      for (std::uint32_t k = 0; k < n; ++k)
        grid.insert(grid.end(), {ramp[i], ramp[j], ramp[k], 255});
  return grid;
}

std::vector<std::uint8_t> BuildBlackRamp8(std::uint32_t n) {
  std::vector<std::uint8_t> quads;
  if (n > 256) return quads;
  const std::vector<std::uint8_t> ramp = BuildRamp8(n);
  for (std::uint8_t k : ramp) quads.insert(quads.end(), {255, 255, 255, k});
  return quads;
}

std::vector<std::uint16_t> BuildRgbGrid16(std::uint32_t n) {
  std::vector<std::uint16_t> grid;
  if (n > 255) return grid;
  const std::vector<std::uint16_t> ramp = BuildRamp16(n);
  if (ramp.empty()) return grid;
  grid.reserve(std::size_t{n} * n * n * 3);
  for (std::uint32_t i = 0; i < n; ++i)
    for (std::uint32_t j = 0; j < n; ++j)
      for (std::uint32_t k = 0; k < n; ++k) grid.insert(grid.end(), {ramp[i], ramp[j], ramp[k]});
  return grid;
}

// Keeps the upper 8 of each 10 bits, so 512 becomes 128 and 1023 becomes 255. `bytes` needs room
// for three times packed.size().
void UnpackLab10ToBytes(std::span<const std::uint32_t> packed, std::uint8_t* bytes) {
  for (std::uint32_t v : packed) {
    *bytes++ = static_cast<std::uint8_t>(v >> 22);
    *bytes++ = static_cast<std::uint8_t>(v >> 12);
    *bytes++ = static_cast<std::uint8_t>(v >> 2);
  }
}

UniqueProfile BuildLabProfile() {
  Result<UniqueProfile> created = CreateProfileFile(MemoryProfileRecord(nullptr, 0));
  if (!created) return nullptr;
  UniqueProfile owner = std::move(created).Value();
  ProfileHandle profile = owner.get();
  Lut16Tag identity;
  if (!InitLut16Tag(256, identity, 3, 2, 256)) return nullptr;
  // One element serves both directions, because device space and connection space are both Lab.
  const std::vector<std::uint8_t> lut = SerialiseLut16Tag(identity);
  // The empty description is written short (count 1 and two zero bytes), as the system always
  // has; the copyright is an empty, unterminated text.
  const std::vector<std::uint8_t> desc = BuildDescTag("");
  const std::vector<std::uint8_t> cprt(10, 0);
  std::vector<std::uint8_t> cprtTag = cprt;
  WriteBe32(cprtTag.data(), Sig("text"));
  bool ok = SetElement(profile, Sig("desc"), desc, 14).IsOk() &&
            SetElement(profile, Sig("wtpt"), BuildXyzTag(kD50Fixed), 20).IsOk() &&
            SetElement(profile, Sig("cprt"), cprtTag, 10).IsOk() &&
            SetElement(profile, Sig("A2B0"), lut, static_cast<std::uint32_t>(lut.size())).IsOk() &&
            SetElement(profile, Sig("B2A0"), lut, static_cast<std::uint32_t>(lut.size())).IsOk();
  ProfileHeader header;
  ok = ok && GetProfileHeader(profile, header).IsOk();
  if (ok) {
    // Has to come before the class and spaces are set, since it clears the header just read.
    FillCommonHeader(header);
    header.deviceClass = Sig("spac");
    header.colorSpace = Sig("Lab ");
    header.connectionSpace = Sig("Lab ");
    ok = SetProfileHeader(profile, header).IsOk();
  }
  bool valid = false;
  if (!ok || !IsProfileValid(profile, &valid) || !valid) return nullptr;
  return owner;
}

// Assembles the profile in memory and touches `path` only in the last call, so an earlier failure
// leaves the disk alone.
bool WriteCalibrationProfile(const CalibrationProfileContent& content, const std::string& path) {
  const std::uint32_t g = content.gridPoints;
  const std::size_t points = std::size_t{g} * g * g;
  if (g < 2 || content.cube.size() < points * 3 || !IsColorSystemLoaded()) return false;
  if (content.lab && content.workingSpace == nullptr) return false;
  Result<UniqueProfile> created = CreateProfileFile(MemoryProfileRecord(nullptr, 0));
  if (!created) return false;
  const UniqueProfile owner = std::move(created).Value();
  ProfileHandle profile = owner.get();

  const std::vector<std::uint8_t> desc = BuildDescTag(content.description);
  if (!SetElement(profile, Sig("desc"), desc, static_cast<std::uint32_t>(desc.size()))) {
    return false;
  }
  ProfileHeader header;
  FillProfileHeader(header, content.transparency);
  header.connectionSpace = content.lab ? Sig("Lab ") : Sig("XYZ ");
  if (!SetProfileHeader(profile, header)) return false;
  if (!SetElement(profile, Sig("wtpt"), BuildXyzTag(kD50Fixed), 20)) return false;

  // Colorants from the cube's red, green and blue corners; the white is the last point.
  const std::size_t corners[3] = {std::size_t{g - 1} * g * g, std::size_t{g - 1} * g, g - 1};
  // Points are numbered i * g * g + j * g + k: for g = 33 red is 34848, green 1056, blue 32 and
  // white 35936.
  const double* whitePoint = content.cube.data() + 3 * (points - 1);
  const std::uint32_t colorantTags[3] = {Sig("rXYZ"), Sig("gXYZ"), Sig("bXYZ")};
  for (int c = 0; c < 3; ++c) {
    const double* p = content.cube.data() + 3 * corners[c];
    float xyz[3];
    if (content.lab) {
      const float lab[3] = {float(p[0] * 100.0), float(p[1] * 128.0), float(p[2] * 128.0)};
      ColourMatrix3x3 converter = *content.workingSpace;
      const RowLayout layout{3, 3, 1};
      if (!converter.LabToXyz(lab, xyz, 1, 1, layout, layout)) return false;
    } else {
      const double d50[3] = {0.96417, 1.0, 0.82487};
      for (int k = 0; k < 3; ++k) {
        // Scales each component so that the cube's white lands on D50: Y = 0.2 under a white of
        // 0.8 becomes 0.25. A zero white component yields 0 instead of a division by zero.
        xyz[k] = whitePoint[k] != 0.0 ? float(d50[k] * p[k] / whitePoint[k]) : 0.0f;
      }
    }
    std::int32_t fixed[3];
    for (int k = 0; k < 3; ++k) {
      fixed[k] = static_cast<std::int32_t>(std::max(0.0f, xyz[k]) * 65536.0f + 0.5f);
    }
    if (!SetElement(profile, colorantTags[c], BuildXyzTag(fixed), 20)) return false;
  }
  // A gamma of 2.2 gives 563.2 + 0.5, cut to 563. It has to stay below 256 to fit the word.
  const std::uint16_t trc = content.gamma > 0.0
                                ? static_cast<std::uint16_t>(content.gamma * 256.0 + 0.5)
                                : kDefaultTrcValue;
  const std::vector<std::uint8_t> curve = BuildGammaCurveTag(trc);
  for (const char* tag : {"rTRC", "gTRC", "bTRC"}) {
    // `tag` is a pointer here and Sig takes only an array of five, so the signature is packed by
    // hand.
    const std::uint32_t sig = (std::uint32_t(std::uint8_t(tag[0])) << 24) |
                              (std::uint32_t(std::uint8_t(tag[1])) << 16) |
                              (std::uint32_t(std::uint8_t(tag[2])) << 8) | std::uint8_t(tag[3]);
    if (!SetElement(profile, sig, curve, 14)) return false;
  }
  const std::vector<std::uint8_t> cprt = BuildTextTag(kMakerCopyright);
  if (!SetElement(profile, Sig("cprt"), cprt, static_cast<std::uint32_t>(cprt.size()))) {
    return false;
  }
  const double unitWhite[3] = {1.0, 1.0, 1.0};
  Lut16Tag table;
  if (!BuildLut16FromCube(content.lab ? ConnectionSpace::Lab : ConnectionSpace::Xyz, content.cube,
                          content.gridPoints, unitWhite, content.curves, content.piecewise,
                          table)) {
    return false;
  }
  const std::vector<std::uint8_t> lut = SerialiseLut16Tag(table);
  const auto lutSize = static_cast<std::uint32_t>(lut.size());
  if (!SetElement(profile, Sig("A2B0"), lut, lutSize) ||
      !SetElement(profile, Sig("A2B1"), lut, lutSize)) {
    return false;
  }
  std::uint32_t size = 0;
  if (!GetProfileFromHandle(profile, nullptr, &size) || size == 0) return false;
  std::vector<std::uint8_t> bytes(size);
  if (!GetProfileFromHandle(profile, bytes.data(), &size)) return false;
  return WriteFileReplacing(path, bytes);
}

// The caller owns the result and must delete it. The nothrow allocation gives null instead of
// throwing bad_alloc.
ColourMatrix3x3* NewMatrixFromColorants(const float red[3], const float green[3],
                                        const float blue[3], float rgbFullScale, float xyzFullScale,
                                        LockedFlag* cancel) {
  auto* matrix = new (std::nothrow) ColourMatrix3x3(cancel);
  if (matrix == nullptr) return nullptr;
  (void)matrix->SetPrimaries(red, green, blue);
  matrix->SetScales(rgbFullScale, xyzFullScale);
  return matrix;
}

}  // namespace vq
