/*
 * Keeps one shared set of lookup tables between Lab and CMYK and runs rows of pixels through it. A
 * chosen name is resolved against a cached list, its tables are read from a table file or sampled
 * from a profile, and the finished set replaces the shared one. The row functions and the gamut
 * test read that set without a lock, so it must not be freed or replaced while they run. With an
 * empty table the row functions leave their output untouched.
 */
#include "color/output_luts.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "color/colour_service.h"
#include "color/icc_profile_data.h"
#include "color/memory_profiles.h"
#include "core/paths.h"
#include "core/plain_text.h"

namespace vq {

namespace {

constexpr int kGrid = 33;
constexpr int kGridPoints = kGrid * kGrid * kGrid;
constexpr std::uint32_t kSigCmyk = 0x434D594B;     // 'CMYK'
constexpr std::uint32_t kSigPrinter = 0x70727472;  // 'prtr'

OutputLutSet& Tables() {
  static OutputLutSet set;
  return set;
}

std::optional<OutputChoices>& CachedChoices() {
  static std::optional<OutputChoices> choices;
  return choices;
}

std::string JoinFolder(const std::string& folder, const std::string& name) {
  std::string path = folder;
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '/';
  return path + name;
}

// One vertex and three (weight, vertex) pairs of the five-tetrahedron split; `one` is the
// value that stands for a whole cell.
template <typename T>
struct Tetrahedron {
  int base;  // corner bits: 4 = first axis, 2 = second, 1 = third
  int vertex[3];
  T weight[3];
};

// Finds the tetrahedron that holds the point; the result is base + the sum of weight * (vertex -
// base). Four corner pieces are tested first and the middle one takes the rest: at fx = fy = fz =
// 0.5 it gives three weights of 0.25 and leaves 0.25 to the base. The integer halving is exact,
// because the callers' fractions are multiples of 32 and `one` is even.
template <typename T>
Tetrahedron<T> SplitCell(T fx, T fy, T fz, T one) {
  if (fx + fy + fz <= one) return {0, {4, 2, 1}, {fx, fy, fz}};
  if (fy + fz - fx >= one) return {3, {2, 1, 7}, {one - fz, one - fy, fx}};
  if (fz + fx - fy >= one) return {5, {4, 7, 1}, {one - fz, fy, one - fx}};
  if (fx + fy - fz >= one) return {6, {7, 4, 2}, {fz, one - fy, one - fx}};
  return {
      7, {1, 2, 4}, {(one - fx - fy + fz) / 2, (one - fx + fy - fz) / 2, (one + fx - fy - fz) / 2}};
}

// First axis slowest, as BuildLabGrid10 and BuildRgbGrid8 lay out the nodes. Callers' cell indices
// end at 31, so adding a corner bit stays within the 33 nodes.
std::size_t CornerOffset(int l, int a, int b, int corner, int channels) {
  const int dl = (corner >> 2) & 1, da = (corner >> 1) & 1, db = corner & 1;
  return (std::size_t(l + dl) * kGrid * kGrid + std::size_t(a + da) * kGrid + std::size_t(b + db)) *
         channels;
}

// Succeeds only with all `size` bytes. After a short read the table keeps its full size but not
// its full content, so the caller has to discard it.
bool ReadExact(std::ifstream& in, std::vector<std::uint8_t>& table, std::size_t size) {
  if (table.size() != size) table.assign(size, 0);
  return static_cast<bool>(
      in.read(reinterpret_cast<char*>(table.data()), static_cast<std::streamsize>(size)));
}

}  // namespace

const OutputLutSet& CurrentOutputLuts() { return Tables(); }

void FreeOutputLuts() { Tables() = OutputLutSet{}; }

void InstallOutputLuts(OutputLutSet set) { Tables() = std::move(set); }

const OutputChoices& ListOutputChoices(const std::string& tableFolder) {
  auto& cached = CachedChoices();
  // The cache doesn't record its folder: later calls get this list whatever `tableFolder` says,
  // until ForgetOutputChoices runs. That also ends the life of the returned reference.
  if (cached) return *cached;
  OutputChoices choices;
  namespace fs = std::filesystem;
  std::error_code error;
  for (fs::directory_iterator it(tableFolder, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_directory(error)) continue;
    if (LowerCaseAscii(it->path().extension().string()) == ".ast")
      choices.tableFiles.push_back(it->path().filename().string());
  }
  std::sort(choices.tableFiles.begin(), choices.tableFiles.end());
  const auto collect = [](NamePairList* list,
                          std::vector<std::pair<std::string, std::string>>& out) {
    NamePairListPtr owner(list);
    for (const NamePairList* n = list; n != nullptr; n = n->next)
      out.emplace_back(n->name, n->path);
    std::sort(out.begin(), out.end());
  };
  collect(ListProfilesInFolder(tableFolder, 0, kSigCmyk, kFilterColourSpace, nullptr),
          choices.folderProfiles);
  collect(ListColorDirectoryProfiles(kSigPrinter, kSigCmyk, kFilterDeviceClass | kFilterColourSpace,
                                     nullptr),
          choices.printerProfiles);
  cached = std::move(choices);
  return *cached;
}

void ForgetOutputChoices() { CachedChoices().reset(); }

std::vector<OutputChoiceEntry> OutputChoiceEntries(const OutputChoices& choices) {
  // Keeps the folder group's numbers, 1 to 255, below the printer group's first, 256. The third
  // printer profile gets 768.
  constexpr std::size_t kGroupLimit = 255;
  std::vector<OutputChoiceEntry> entries;
  for (std::size_t i = 0; i < std::min(choices.tableFiles.size(), kGroupLimit); ++i)
    entries.push_back({choices.tableFiles[i], choices.tableFiles[i], 0});
  const auto addGroup = [&](const std::vector<std::pair<std::string, std::string>>& group,
                            std::int32_t step) {
    if (group.empty()) return;
    entries.push_back({"", "", kOutputChoiceSeparator});
    for (std::size_t i = 0; i < std::min(group.size(), kGroupLimit); ++i) {
      const std::string file =
          LowerCaseAscii(std::filesystem::path(group[i].second).filename().string());
      entries.push_back({group[i].first, file, static_cast<std::int32_t>(i + 1) * step});
    }
  };
  addGroup(choices.folderProfiles, 1);
  addGroup(choices.printerProfiles, 256);
  return entries;
}

// Positions count from 1 and 1 also means no match, so entries[i] is at i + 2. Separation files
// are tried first and in exact case; profile names are held in lower case, so the wanted name is
// lowered for them.
int OutputChoicePosition(const std::vector<OutputChoiceEntry>& entries, const std::string& stored) {
  if (stored.empty()) return 1;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].itemData == 0 && entries[i].storedName == stored) return static_cast<int>(i) + 2;
  const std::string wanted = LowerCaseAscii(stored);
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].itemData != 0 && entries[i].itemData != kOutputChoiceSeparator &&
        entries[i].storedName == wanted)
      return static_cast<int>(i) + 2;
  return 1;
}

// For a name that isn't found, `path` still receives the folder joined with it, though the result
// is false. For one that IsBareFileName turns down, both strings stay empty.
bool GetSelectedOutputFile(const std::string& tableFolder, const std::string& selected,
                           std::string* path, std::string* extension) {
  if (path) path->clear();
  if (extension) extension->clear();
  if (!IsBareFileName(selected)) return false;
  const OutputChoices& choices = ListOutputChoices(tableFolder);
  std::string found;
  if (std::find(choices.tableFiles.begin(), choices.tableFiles.end(), selected) !=
      choices.tableFiles.end()) {
    found = JoinFolder(tableFolder, selected);
  } else {
    const std::string wanted = LowerCaseAscii(selected);
    for (const auto* group : {&choices.folderProfiles, &choices.printerProfiles}) {
      for (const auto& [name, file] : *group) {
        // The first match wins, so a folder profile hides a printer profile of the same name.
        if (found.empty() &&
            LowerCaseAscii(std::filesystem::path(file).filename().string()) == wanted)
          found = file;
      }
    }
  }
  if (found.empty()) {
    if (path) *path = JoinFolder(tableFolder, selected);
    return false;
  }
  if (path) *path = found;
  if (extension) *extension = LowerCaseAscii(std::filesystem::path(found).extension().string());
  return true;
}

bool LoadOutputLuts(const std::string& tableFolder, const std::string& selected) {
  // The old tables go first, so a failure leaves the set empty rather than holding the previous
  // choice. The new set is built apart and installed only when its loader succeeds.
  FreeOutputLuts();
  if (selected.empty()) return false;
  std::string path, extension;
  if (!GetSelectedOutputFile(tableFolder, selected, &path, &extension)) return false;
  OutputLutSet set;
  const bool loaded = (extension == ".icm" || extension == ".icc")
                          ? BuildOutputLutsFromProfile(path, set)
                          : ReadAstFile(path, set);
  if (!loaded) return false;
  InstallOutputLuts(std::move(set));
  return true;
}

bool BuildOutputLutsFromProfile(const std::string& profilePath, OutputLutSet& set) {
  set = OutputLutSet{};
  if (!IsColorSystemLoaded()) return false;
  const UniqueProfile lab = BuildLabProfile();
  if (lab == nullptr) return false;
  const Result<UniqueProfile> printer = OpenProfile(FileProfileRecord(profilePath), false);
  if (!printer) return false;

  const std::vector<std::uint32_t> labGrid = BuildLabGrid10(kGrid);
  if (const Result<UniqueTransform> forward =
          CreateProfileTransform(lab.get(), printer->get(), true)) {
    TransformHandle forwardHandle = forward->get();
    std::vector<std::uint8_t> table(kForwardTableBytes);
    // Passes the grid as a bitmap of 33 rows of 1089 pixels, 4 bytes each, which keeps the node
    // order.
    if (TranslateBits(forwardHandle, labGrid.data(), BitmapFormat::Lab10, kGrid * kGrid, kGrid,
                      kGrid * kGrid * 4, table.data(), BitmapFormat::KymcQuads,
                      kGrid * kGrid * 4)) {
      // The table holds complements, because the separation functions turn the interpolated value
      // back when they store it.
      for (auto& b : table) b = static_cast<std::uint8_t>(255 - b);
      set.forward = std::move(table);
    }
    std::vector<std::uint8_t> results(kGridPoints);
    if (CheckBits(forwardHandle, labGrid.data(), BitmapFormat::Lab10, kGrid * kGrid, kGrid,
                  kGrid * kGrid * 4, results.data())) {
      std::vector<std::uint8_t> gamut(kGamutTableBytes, 0);
      for (int i = 0; i < kGridPoints; ++i) {
        // Node 10 goes to byte 1, mask 0x20. Bits mark nodes with a nonzero result here and are
        // flipped below, so that in the end a 1 means in gamut, as IsInGamut reads it.
        if (results[i] != 0) gamut[i >> 3] |= static_cast<std::uint8_t>(0x80 >> (i & 7));
      }
      for (auto& b : gamut) b = static_cast<std::uint8_t>(~b);
      const bool allClear =
          std::all_of(gamut.begin(), gamut.end(), [](std::uint8_t b) { return b == 0; });
      // A table with every bit set would answer yes everywhere, and IsInGamut does the same for an
      // empty table, so it needn't be kept.
      const bool allSet =
          std::all_of(gamut.begin(), gamut.end(), [](std::uint8_t b) { return b == 0xFF; });
      if (!allClear && !allSet) set.gamut = std::move(gamut);
    }
  }

  const Result<UniqueTransform> reverse = CreateProfileTransform(printer->get(), lab.get(), false);
  if (!reverse) return false;
  TransformHandle reverseHandle = reverse->get();
  std::vector<std::uint8_t> inks = BuildRgbGrid8(kGrid);
  std::vector<std::uint8_t> black = BuildBlackRamp8(256);
  // Node 0 thus stands for ink byte 255, which matches the 255 - p of the lookup. The constant
  // bytes of 255 become 0: the fourth in the grid, the first three in the black ramp.
  for (auto& b : inks) b = static_cast<std::uint8_t>(255 - b);
  for (auto& b : black) b = static_cast<std::uint8_t>(255 - b);
  std::vector<std::uint32_t> labOut(kGridPoints), blackOut(256);
  if (!TranslateBits(reverseHandle, inks.data(), BitmapFormat::KymcQuads, kGrid * kGrid, kGrid,
                     kGrid * kGrid * 4, labOut.data(), BitmapFormat::Lab10, kGrid * kGrid * 4) ||
      !TranslateBits(reverseHandle, black.data(), BitmapFormat::KymcQuads, 256, 1, 1024,
                     blackOut.data(), BitmapFormat::Lab10, 1024)) {
    return false;
  }
  set.reverse.assign(kReverseTableBytes, 0);
  UnpackLab10ToBytes(labOut, set.reverse.data());
  UnpackLab10ToBytes(blackOut, set.reverse.data() + kReverseGridBytes);
  // Without a forward table the output cannot separate at all: that is a failure too.
  return !set.forward.empty();
}

// A file of exactly one table's size holds just that table. Any other needs a 4-byte header, the
// forward and reverse tables, and may add a gamut table behind a 2-byte flag; a missing or zero
// flag is still success.
bool ReadAstFile(const std::string& path, OutputLutSet& set) {
  if (path.empty()) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size == static_cast<std::streamoff>(kForwardTableBytes))
    return ReadExact(in, set.forward, kForwardTableBytes);
  if (size == static_cast<std::streamoff>(kReverseTableBytes))
    return ReadExact(in, set.reverse, kReverseTableBytes);
  std::uint8_t header[4];
  if (!in.read(reinterpret_cast<char*>(header), 4)) return false;
  if (ReadBe16(header) != kAstVersion || header[2] == 0) return false;
  if (!ReadExact(in, set.forward, kForwardTableBytes) ||
      !ReadExact(in, set.reverse, kReverseTableBytes)) {
    set = OutputLutSet{};
    return false;
  }
  std::uint8_t gamutFlag[2];
  if (!in.read(reinterpret_cast<char*>(gamutFlag), 2) || ReadBe16(gamutFlag) == 0) return true;
  if (!ReadExact(in, set.gamut, kGamutTableBytes)) {
    set.gamut.clear();
    return false;
  }
  return true;
}

void SeparateRows16ThroughLut(const std::uint16_t* lab, std::uint16_t* cmyk, std::int32_t count,
                              std::int32_t sps, std::int32_t spl, std::int32_t dps,
                              std::int32_t dpl) {
  const std::vector<std::uint8_t>& table = Tables().forward;
  if (table.empty()) return;
  for (std::int32_t k = 0; k < count; ++k) {
    // Pixels lie `sps` samples apart and channels `spl`: 3 and 1 for interleaved rows, 1 and the
    // plane distance for planar ones.
    const std::uint16_t* p = lab + std::ptrdiff_t{k} * sps;
    // The word 40000 is cell 19 with 1088 left over; shifted by 5 that is 34816 of 65536, a
    // fraction of 0.53.
    const int i[3] = {p[0] >> 11, p[spl] >> 11, p[2 * spl] >> 11};
    const float f[3] = {float((p[0] & 0x7FF) << 5) / 65536.0f,
                        float((p[spl] & 0x7FF) << 5) / 65536.0f,
                        float((p[2 * spl] & 0x7FF) << 5) / 65536.0f};
    const Tetrahedron<float> t = SplitCell(f[0], f[1], f[2], 1.0f);
    const std::uint8_t* base = table.data() + CornerOffset(i[0], i[1], i[2], t.base, 4);
    std::uint16_t* o = cmyk + std::ptrdiff_t{k} * dps;
    for (int c = 0; c < 4; ++c) {
      const float b = base[c] / 255.0f;
      float v = b;
      for (int n = 0; n < 3; ++n) {
        v += t.weight[n] * (table[CornerOffset(i[0], i[1], i[2], t.vertex[n], 4) + c] / 255.0f - b);
      }
      v = std::clamp(v, 0.0f, 1.0f);
      o[std::ptrdiff_t{c} * dpl] = static_cast<std::uint16_t>((1.0f - v) * 65535.0f);
    }
  }
}

void SeparateRowsThroughLut(const std::uint16_t* lab, std::uint8_t* cmyk, std::int32_t count,
                            std::int32_t sps, std::int32_t spl, std::int32_t dps,
                            std::int32_t dpl) {
  const std::vector<std::uint8_t>& table = Tables().forward;
  if (table.empty()) return;
  for (std::int32_t k = 0; k < count; ++k) {
    const std::uint16_t* p = lab + std::ptrdiff_t{k} * sps;
    const int i[3] = {p[0] >> 11, p[spl] >> 11, p[2 * spl] >> 11};
    const Tetrahedron<std::int64_t> t = SplitCell<std::int64_t>(
        (p[0] & 0x7FF) << 5, (p[spl] & 0x7FF) << 5, (p[2 * spl] & 0x7FF) << 5, 65536);
    const std::uint8_t* base = table.data() + CornerOffset(i[0], i[1], i[2], t.base, 4);
    std::uint8_t* o = cmyk + std::ptrdiff_t{k} * dps;
    for (int c = 0; c < 4; ++c) {
      std::int64_t sum = 0;
      for (int n = 0; n < 3; ++n) {
        sum += t.weight[n] *
               (std::int64_t{table[CornerOffset(i[0], i[1], i[2], t.vertex[n], 4) + c]} - base[c]);
      }
      // Rounds to nearest, an exact half going down. With base 100, one vertex 10 higher at weight
      // 34816 and the others equal to the base, the sum 348160 gives 5, so v is 105 and 150 is
      // written.
      const std::int64_t v = std::clamp<std::int64_t>(base[c] + ((sum + 0x7FFF) >> 16), 0, 255);
      o[std::ptrdiff_t{c} * dpl] = static_cast<std::uint8_t>(255 - v);
    }
  }
}

void ReverseRowsThroughLut(const std::uint8_t* cmyk, std::uint16_t* lab, std::uint8_t* blackLab,
                           std::int32_t count, std::int32_t sps, std::int32_t spl, std::int32_t dps,
                           std::int32_t dpl) {
  const std::vector<std::uint8_t>& table = Tables().reverse;
  if (table.empty()) return;
  for (std::int32_t k = 0; k < count; ++k) {
    const std::uint8_t* p = cmyk + std::ptrdiff_t{k} * sps;
    int i[3];
    std::int64_t f[3];
    for (int c = 0; c < 3; ++c) {
      const int inverted = 255 - p[std::ptrdiff_t{c} * spl];
      // An inverted byte of 100 is cell 12 with 4 of 8 left over, and 4 << 13 = 32768 is that half
      // on the 65536 scale.
      i[c] = inverted >> 3;
      f[c] = std::int64_t{inverted & 7} << 13;
    }
    const Tetrahedron<std::int64_t> t = SplitCell<std::int64_t>(f[0], f[1], f[2], 65536);
    const std::uint8_t* base = table.data() + CornerOffset(i[0], i[1], i[2], t.base, 3);
    std::uint16_t* o = lab + std::ptrdiff_t{k} * dps;
    for (int c = 0; c < 3; ++c) {
      // Holds the table byte in the top 8 of 24 bits; dropping the low 8 leaves a 16-bit word, so
      // a base of 128 with zero weights gives 32768.
      std::int64_t v = std::int64_t{base[c]} * 65536 + 127;
      for (int n = 0; n < 3; ++n) {
        v += t.weight[n] *
             (std::int64_t{table[CornerOffset(i[0], i[1], i[2], t.vertex[n], 3) + c]} - base[c]);
      }
      o[std::ptrdiff_t{c} * dpl] =
          static_cast<std::uint16_t>(std::clamp<std::int64_t>(v, 0, 0xFFFFFF) >> 8);
    }
    // Black isn't interpolated: its complement picks one of the 256 Lab triplets behind the grid.
    // They are written as bytes, yet with the same `dps` and `dpl` steps as `lab`.
    const std::uint8_t* blackEntry =
        table.data() + kReverseGridBytes + 3 * std::size_t(255 - p[3 * std::ptrdiff_t{spl}]);
    std::uint8_t* b = blackLab + std::ptrdiff_t{k} * dps;
    for (int c = 0; c < 3; ++c) b[std::ptrdiff_t{c} * dpl] = blackEntry[c];
  }
}

bool IsInGamut(std::uint16_t l, std::uint16_t a, std::uint16_t b) {
  const std::vector<std::uint8_t>& gamut = Tables().gamut;
  if (gamut.empty()) return true;
  // Rounds to the nearest node, an exact half going down: 1024 gives 0, 1025 gives 1 and 65535
  // gives 32, the last node.
  const auto axis = [](std::uint16_t v) { return (std::int32_t{v} + 1023) >> 11; };
  const std::int32_t index = axis(l) * kGrid * kGrid + axis(a) * kGrid + axis(b);
  return (gamut[static_cast<std::size_t>(index) >> 3] & (0x80 >> (index & 7))) != 0;
}

}  // namespace vq
