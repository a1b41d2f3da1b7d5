/*
 * Corrects rows of 8- or 16-bit RGB pixels by hue, with one template per engine and SampleTraits
 * for what differs by sample size. The samples of a pixel are inverted, its hold on the sectors is
 * measured on those unchanged values, and the resulting amounts add up in a Running triple.
 * WritePixel then clamps, inverts back and blends by mask strength. The twelve-sector path first
 * builds a plan of the enabled entries, so that pixels beyond their reach are passed over early;
 * the six-sector path runs through its records for each pixel not masked out.
 */
#include "colorcorrect/sector_engines.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vq {
namespace {

template <class T>
struct SampleTraits;
template <>
struct SampleTraits<std::uint8_t> {
  static constexpr std::int32_t kMax = 255;
  static constexpr std::int32_t kThreshold = 15;
  static std::int32_t Coverage(int byte) { return byte; }
  template <class Entry>
  static std::int32_t Amount(const Entry& e, std::int32_t excess) {
    // The index stays in the table: callers pass positive values, and a measure never exceeds 255
    // in 8-bit rows. 16-bit rows would need 65536 entries, hence the factor.
    return e.amounts[static_cast<std::size_t>(excess)];
  }
};
template <>
struct SampleTraits<std::uint16_t> {
  static constexpr std::int32_t kMax = 65535;
  // 15 x 256, slightly below the 3855 that scaling by 257 would give.
  static constexpr std::int32_t kThreshold = 3840;
  // 257 maps 255 to exactly 65535; 128 becomes 32896.
  static std::int32_t Coverage(int byte) { return byte * 257; }
  // Negative amounts round differently from positive ones: excess 3 gives 2 at factor 0.5 and -1
  // at -0.5.
  template <class Entry>
  static std::int32_t Amount(const Entry& e, std::int32_t excess) {
    // Truncated toward zero after adding 0.5, as stored results expect.
    return static_cast<std::int32_t>(static_cast<float>(excess) * e.factor + 0.5f);
  }
};

// Running inverted values; 32 bits wide so that large amounts saturate at the end instead
// of wrapping.
struct Running {
  std::int32_t v[3];
  void Add(int component, std::int32_t a) {
    switch (component) {
      case 0:
        v[1] += a;
        v[2] += a;
        break;  // red: M' and Y'
      case 1:
        v[0] += a;
        v[2] += a;
        break;  // green: C' and Y'
      case 2:
        v[0] += a;
        v[1] += a;
        break;  // blue: C' and M'
      default:
        // Components 3, 4, 5 are C, M, Y and go to v[0], v[1], v[2].
        v[component - 3] += a;
        break;
    }
  }
};

template <class T>
void WritePixel(const T* s, T* d, std::ptrdiff_t off, const Running& r, int strength) {
  using Tr = SampleTraits<T>;
  for (int ch = 0; ch < 3; ++ch) {
    // Clamped only here, after all sectors have added their amounts, so a large positive and a
    // large negative one can cancel first.
    const std::int64_t c = std::clamp<std::int32_t>(r.v[ch], 0, Tr::kMax);
    const std::int64_t result = Tr::kMax - c;
    std::int64_t out = result;
    if (strength < Tr::kMax) {
      // 64 bits are needed: 65535 x 65535 overflows 32 signed bits. Each term is truncated by
      // itself, so source and result of 200 at strength 128 give 99 + 100 = 199.
      const std::int64_t src = s[ch * off];
      out = src * (Tr::kMax - strength) / Tr::kMax + result * strength / Tr::kMax;
    }
    d[ch * off] = static_cast<T>(std::min<std::int64_t>(out, Tr::kMax));
  }
}

template <class T>
void CopyPixel(const T* s, T* d, std::ptrdiff_t off) {
  if (s == d) return;  // rows corrected in place
  const T a = s[0], b = s[off], c = s[2 * off];
  d[0] = a;
  d[off] = b;
  d[2 * off] = c;
}

// How strongly a pixel belongs to a sector, peaking at the sector's own hue and falling to zero or
// below towards the next ones. Pure red (C 0, M 255, Y 255) gives 255 in sector 0, 0 in sectors 1
// and 11 and -255 in sector 2. Sector 11 is the default case.
std::int32_t TwelveMembership(int sector, std::int32_t C, std::int32_t M, std::int32_t Y) {
  using std::max;
  using std::min;
  switch (sector) {
    case 0:
      return 2 * min(M, Y) - max(M, Y) - C;
    case 1:
      return 2 * min(min(M, Y) - C, Y - max(M, C));
    case 2:
      return Y + min(M, C) - 2 * max(M, C);
    case 3:
      return 2 * min(min(C, Y) - M, Y - max(M, C));
    case 4:
      return 2 * min(C, Y) - max(C, Y) - M;
    case 5:
      return 2 * min(min(C, Y) - M, C - max(M, Y));
    case 6:
      return C + min(M, Y) - 2 * max(M, Y);
    case 7:
      return 2 * min(min(C, M) - Y, C - max(M, Y));
    case 8:
      return 2 * min(C, M) - max(C, M) - Y;
    case 9:
      return 2 * min(min(C, M) - Y, M - max(C, Y));
    case 10:
      return M + min(C, Y) - 2 * max(C, Y);
    default:
      return 2 * min(min(M, Y) - C, M - max(C, Y));
  }
}

// At most two measures are positive, one of rows 0 to 2 and one of rows 3 to 5: C 10, M 200, Y 150
// gives 140 in row 0, 50 in row 4 and negatives elsewhere.
std::int32_t SixMeasure(int sector, std::int32_t C, std::int32_t M, std::int32_t Y) {
  switch (sector) {
    case 0:
      return std::min(M, Y) - C;
    case 1:
      return std::min(C, Y) - M;
    case 2:
      return std::min(C, M) - Y;
    case 3:
      return C - std::max(M, Y);
    case 4:
      return M - std::max(C, Y);
    default:
      return Y - std::max(C, M);
  }
}

// FirstHueSector, kept in this file so that the row loops inline it.
inline int HueSector(std::int32_t c, std::int32_t m, std::int32_t y) {
  // v is the largest and w the smallest inverted value; h places the hue on a circle of 6 that has
  // yellow at 1, green at 2, cyan at 3, blue at 4, magenta at 5 and red at 0 or 6.
  const std::int32_t v = std::max({c, m, y}), w = std::min({c, m, y});
  const float d = static_cast<float>(v - w);
  float h = 0.0f;
  // A grey has no hue and would divide by zero here, so it keeps h at 0; its memberships are all 0
  // and correct nothing.
  if (v != w) {
    if (c == v) {
      h = m == w ? 2.0f + static_cast<float>(v - y) / d : 4.0f - static_cast<float>(v - m) / d;
    } else if (m == v) {
      h = y == w ? 4.0f + static_cast<float>(v - c) / d : 6.0f - static_cast<float>(v - y) / d;
    } else {
      h = c == w ? static_cast<float>(v - m) / d : 2.0f - static_cast<float>(v - c) / d;
    }
  }
  // h lies in 0..6, so 2h + 0.5 is positive and truncation is its floor.
  const int s = static_cast<int>(2.0f * h + 0.5f) - 1;  // -1..11
  // The first sector lies one before the pixel's nearest hue: pure yellow, h 1, gives 2 - 1 = 1
  // and sectors 1, 2, 3; pure red gives 11, so 11, 0, 1. Slightly yellowish reds give -1, which
  // wraps to 11.
  return s < 0 ? s + kTwelveSectors : s;
}

// What a row needs to know of a set's entries: the sectors with a correction and, for each,
// its enabled components.
struct TwelveSectorPlan {
  std::array<bool, kTwelveSectors> used{};
  std::array<int, kTwelveSectors> usedSectors{};
  int usedCount = 0;
  std::array<std::array<int, kSectorComponents>, kTwelveSectors> components{};
  std::array<int, kTwelveSectors> componentCount{};

  // Reads 72 entries without a check; TwelveSectorRow has tested the size by then.
  explicit TwelveSectorPlan(std::span<const SectorEntry> entries) {
    for (int sector = 0; sector < kTwelveSectors; ++sector) {
      const auto n = static_cast<std::size_t>(sector);
      for (int comp = 0; comp < kSectorComponents; ++comp) {
        if (!entries[n * kSectorComponents + static_cast<std::size_t>(comp)].enabled) continue;
        components[n][static_cast<std::size_t>(componentCount[n]++)] = comp;
      }
      used[n] = componentCount[n] > 0;
      if (used[n]) usedSectors[static_cast<std::size_t>(usedCount++)] = sector;
    }
  }
  // With few sectors in use, their memberships are cheaper than the hue: a pixel that none
  // of them reaches is not corrected, whichever three sectors its hue picks.
  [[nodiscard]] bool TestsUsedFirst() const { return usedCount <= 4; }
  template <class T>
  [[nodiscard]] bool Reaches(std::int32_t C, std::int32_t M, std::int32_t Y) const {
    for (int i = 0; i < usedCount; ++i) {
      const int sector = usedSectors[static_cast<std::size_t>(i)];
      if (TwelveMembership(sector, C, M, Y) > SampleTraits<T>::kThreshold) return true;
    }
    return false;
  }
};

// One pixel of the twelve-sector engine at mask strength `strength`.
template <class T>
inline void TwelveSectorPixel(const T* s, T* d, std::ptrdiff_t off, int strength,
                              std::span<const SectorEntry> entries, const TwelveSectorPlan& plan) {
  using Tr = SampleTraits<T>;
  const std::int32_t C = Tr::kMax - s[0], M = Tr::kMax - s[off], Y = Tr::kMax - s[2 * off];
  // No membership exceeds twice the pixel's spread: near greys belong to no sector.
  const std::int32_t spread = std::max({C, M, Y}) - std::min({C, M, Y});
  // In 8-bit rows this holds up to a spread of 7. Under a partial mask the pixel still goes
  // through the blend and its rounding.
  if (2 * spread <= Tr::kThreshold && strength == Tr::kMax) {
    CopyPixel(s, d, off);
    return;
  }
  Running r{{C, M, Y}};
  bool corrected = false;
  if (!plan.TestsUsedFirst() || plan.Reaches<T>(C, M, Y)) {
    const int first = HueSector(C, M, Y);
    for (int i = 0; i < 3; ++i) {
      const int sector = first + i < kTwelveSectors ? first + i : first + i - kTwelveSectors;
      const auto n = static_cast<std::size_t>(sector);
      if (!plan.used[n]) continue;
      // Membership comes from the source values, not from r, so the order of the sectors does not
      // matter.
      const std::int32_t excess = TwelveMembership(sector, C, M, Y) - Tr::kThreshold;
      if (excess <= 0) continue;
      const SectorEntry* e = &entries[n * kSectorComponents];
      for (int j = 0; j < plan.componentCount[n]; ++j) {
        const int comp = plan.components[n][static_cast<std::size_t>(j)];
        r.Add(comp, Tr::Amount(e[comp], excess));
      }
      corrected = true;
    }
  }
  // Unchanged and unblended, the pixel is its source (a blend may round it down).
  if (!corrected && strength == Tr::kMax) {
    CopyPixel(s, d, off);
    return;
  }
  WritePixel(s, d, off, r, strength);
}

// Flattened: the pixel steps are inlined into the row loop, where the time goes.
template <class T, class Off>
[[gnu::flatten]] void TwelveSectorRow(const T* source, T* destination,
                                      std::span<const SectorEntry> entries, std::int32_t count,
                                      std::ptrdiff_t step, Off channelOffset, std::uint16_t x,
                                      std::uint16_t y, TwelveSectorSet* owner, bool honourMask) {
  using Tr = SampleTraits<T>;
  if (entries.size() != kTwelveSectorEntries || count < 1) return;
  // Off keeps the caller's type, so a signed -1 widens to -1 and addresses channels that lie in
  // falling order.
  const std::ptrdiff_t off = channelOffset;
  RowMask rowMask(owner != nullptr ? &owner->mask : nullptr, x, y, honourMask);
  // Sectors without a correction are passed over: most layers correct a few hues only.
  const TwelveSectorPlan plan(entries);
  if (!rowMask.Active()) {
    for (std::int32_t k = 0; k < count; ++k) {
      TwelveSectorPixel(source + k * step, destination + k * step, off, Tr::kMax, entries, plan);
    }
    return;
  }
  for (std::int32_t k = 0; k < count; ++k) {
    const T* s = source + k * step;
    T* d = destination + k * step;
    const int coverage = rowMask.Strength(k);
    // A negative strength leaves the pixel at its source, which still has to be copied when the
    // rows are separate buffers.
    if (coverage < 0) {
      CopyPixel(s, d, off);
      continue;
    }
    const int strength = coverage < 255 ? Tr::Coverage(coverage) : Tr::kMax;
    TwelveSectorPixel(s, d, off, strength, entries, plan);
  }
}
template <class T, class Off>
void SixSectorRow(const T* source, T* destination, std::span<const SectorRecord> records,
                  std::int32_t count, std::ptrdiff_t step, Off channelOffset, std::uint16_t x,
                  std::uint16_t y, MaskRegionRecord* mask, bool honourMask) {
  using Tr = SampleTraits<T>;
  // With no records the destination is not written, not even with a copy of the source.
  if (records.empty() || count < 1) return;
  const std::ptrdiff_t off = channelOffset;
  RowMask rowMask(mask, x, y, honourMask);
  for (std::int32_t k = 0; k < count; ++k) {
    const T* s = source + k * step;
    T* d = destination + k * step;
    const int coverage = rowMask.Strength(k);
    if (coverage < 0) {
      CopyPixel(s, d, off);
      continue;
    }
    const int strength = rowMask.Active() && coverage < 255 ? Tr::Coverage(coverage) : Tr::kMax;
    const std::int32_t C = Tr::kMax - s[0], M = Tr::kMax - s[off], Y = Tr::kMax - s[2 * off];
    Running r{{C, M, Y}};
    for (const SectorRecord& rec : records) {
      const std::int32_t e = SixMeasure(rec.sourceSector, C, M, Y);
      // No threshold here: a measure of 1 already adds its amount.
      if (e > 0) r.Add(static_cast<int>(rec.correction), Tr::Amount(rec, e));
    }
    // Written even without a correction: at full strength the double inversion returns the source
    // exactly.
    WritePixel(s, d, off, r, strength);
  }
}

}  // namespace

// At 50 percent i = 3 gives trunc(2.0) = 2, at -50 percent trunc(-1.0) = -1. The clamp acts from
// about 12850 percent, where 255 x p / 100 passes 32767.
void FillAmountTable(double percent, AmountTable* amounts) {
  for (int i = 0; i < 256; ++i) {
    const double v = std::trunc(i * (percent / 100.0) + 0.5);
    (*amounts)[static_cast<std::size_t>(i)] =
        static_cast<std::int16_t>(std::clamp(v, double{std::numeric_limits<std::int16_t>::min()},
                                             double{std::numeric_limits<std::int16_t>::max()}));
  }
}

// A zero percentage still fills the table, with zeros, so a disabled entry adds nothing even if it
// is read.
SectorEntry MakeSectorEntry(std::int16_t percent) {
  SectorEntry e;
  e.enabled = percent != 0;
  e.factor = static_cast<float>(percent / 100.0);
  FillAmountTable(percent, &e.amounts);
  return e;
}

int FirstHueSector(std::int32_t c, std::int32_t m, std::int32_t y) { return HueSector(c, m, y); }

void ApplySelectiveColourRow8(const std::uint8_t* source, std::uint8_t* destination,
                              std::span<const SectorEntry> entries, std::uint16_t count,
                              std::uint16_t step, std::int16_t channelOffset, std::uint16_t x,
                              std::uint16_t y, TwelveSectorSet* owner, PreviewPassMode pass) {
  TwelveSectorRow(source, destination, entries, count, step, channelOffset, x, y, owner,
                  pass != PreviewPassMode::ColourGrid);
}

void ApplySelectiveColourRow16(const std::uint16_t* source, std::uint16_t* destination,
                               std::span<const SectorEntry> entries, std::int32_t count,
                               std::uint16_t step, std::uint16_t channelOffset, std::uint16_t x,
                               std::uint16_t y, TwelveSectorSet* owner) {
  TwelveSectorRow(source, destination, entries, count, step, channelOffset, x, y, owner, true);
}

void ApplyColourMatrixRow8(const std::uint8_t* source, std::uint8_t* destination,
                           std::span<const SectorRecord> records, std::uint16_t count,
                           std::uint16_t step, std::int16_t channelOffset, std::uint16_t x,
                           std::uint16_t y, MaskRegionRecord* mask, PreviewPassMode pass) {
  SixSectorRow(source, destination, records, count, step, channelOffset, x, y, mask,
               pass != PreviewPassMode::ColourGrid);
}

void ApplyColourMatrixRow16(const std::uint16_t* source, std::uint16_t* destination,
                            std::span<const SectorRecord> records, std::uint16_t count,
                            std::uint16_t step, std::uint16_t channelOffset, std::uint16_t x,
                            std::uint16_t y, MaskRegionRecord* mask) {
  SixSectorRow(source, destination, records, count, step, channelOffset, x, y, mask, true);
}

}  // namespace vq
