#pragma once
// Film profiles: for one film, curves from the lowest to the highest exposure, each a list of
// points holding one (input, output) pair per colour channel. Stored as a blob in the
// machine's byte order: a 32-bit head (0), a 16-bit curve count, then per curve a 16-bit point
// count and six 16-bit values per point (x red, y red, x green, y green, x blue, y blue).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vq {

inline constexpr int kFilmColourChannels = 3;
inline constexpr int kMaxFilmCurves = 9;
inline constexpr std::int16_t kFilmCurveScale = 32767;

// Tone channels as in the frame's tone blocks.
enum class FilmChannel : int { Master = 0, Red = 1, Green = 2, Blue = 3 };

struct FilmPoint {
  // [colour channel red, green, blue][0 = x, 1 = y]
  std::array<std::array<std::int16_t, 2>, kFilmColourChannels> pairs{};
  [[nodiscard]] bool operator==(const FilmPoint&) const = default;
};

struct FilmCurve {
  std::vector<FilmPoint> points;
  [[nodiscard]] bool operator==(const FilmCurve&) const = default;
};

struct FilmProfile {
  std::vector<FilmCurve> curves;
  [[nodiscard]] bool operator==(const FilmProfile&) const = default;
};

// Bytes of the stored forms: 2 + 12 N for a curve; 6 plus the curves for a profile, 6 for none.
[[nodiscard]] std::uint32_t FilmCurveSize(const FilmCurve& curve);
[[nodiscard]] std::uint32_t FilmProfileSize(const FilmProfile* profile);
// The n-th curve (0-based), or null.
[[nodiscard]] const FilmCurve* NthFilmCurve(const FilmProfile& profile, int n);

// A blob with head 0, 1 to 9 curves and point counts that fit inside the blob; nullopt
// otherwise (a damaged record never walks past its end).
[[nodiscard]] std::optional<FilmProfile> ParseFilmProfile(std::span<const std::uint8_t> blob);
[[nodiscard]] std::vector<std::uint8_t> SerializeFilmProfile(const FilmProfile& profile);

// n points whose six values at point i are round(i * step / (n - 1)); nullopt for n < 2.
[[nodiscard]] std::optional<FilmCurve> MakeLinearFilmCurve(int n, std::int32_t step);
[[nodiscard]] std::optional<FilmProfile> MakeLinearFilmProfile(int n, std::int32_t step);
// A copy of the profile with `curve` before curve min(position, count); no profile or an
// empty one gives a profile of that curve alone.
[[nodiscard]] FilmProfile InsertFilmCurve(const FilmProfile* profile, const FilmCurve& curve,
                                          int position);
// One more point; each channel's pair (fraction x scale, rounded) goes before the first pair
// of that channel whose x is larger. nullopt below 2 points. When the last point has a value
// of 0 or less, the N + 1 points are all zero.
[[nodiscard]] std::optional<FilmCurve> AddFilmCurvePoint(
    const FilmCurve& curve, const std::array<double, kFilmColourChannels>& xFractions,
    const std::array<double, kFilmColourChannels>& yFractions);
// Without point `index`, clamped to 1..N-2 so the end points stay; nullopt for N <= 2.
[[nodiscard]] std::optional<FilmCurve> RemoveFilmCurvePoint(const FilmCurve& curve, int index);

// The rectangle a curve is mapped onto: table indices x0..x1, values y0..y1.
struct FilmCurveRange {
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

// Fills table[ceil(x0) .. x1] with the curve of the channel mapped onto the range, the y
// fractions raised to 1 / gamma when gamma > 0; other entries stay. No usable curve (3 to 60
// points, positive scale) gives the straight line. Indices beyond the table are not written.
void EvaluateFilmCurve(const FilmCurve* curve, std::span<std::uint16_t> table,
                       const FilmCurveRange& range, FilmChannel channel, double gamma);

// The curves around the exposure (0..1) blended linearly into table[ceil(x0) .. x1]. The
// profile must have at least one curve.
void EvaluateFilmProfile(const FilmProfile& profile, float exposure, std::span<std::uint16_t> table,
                         const FilmCurveRange& range, FilmChannel channel, double gamma);

}  // namespace vq
