/*
 * Turns a film profile into a transfer table and composes that table with a frame's tone table.
 * BuildFilmCurves takes the editor's working copy if there is one to use, otherwise the frame's
 * stored film, and evaluates it into the caller's table. ApplyFilmCurve first fills a scratch
 * table with the identity, has BuildFilmCurves overwrite it, and then uses the result as positions
 * in a copy of the old tone table. The profile used last stays in loaded_ until the next build or
 * until it is dropped.
 */
#include "tone/film_curves.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace vq {
namespace {

constexpr int kLevels = 256;
constexpr int kSubSteps = 16;  // film-curve steps per entry of a 256-entry table

}  // namespace

void FilmCurves::LoadFilmProfile(std::optional<FilmProfile>& slot, std::int16_t id) const {
  slot.reset();
  const std::uint32_t set = sets_.CurrentFilmProfileSet();
  auto blob = sets_.ReadFilmProfileRecord(id == 0 ? 1 : id, set, nullptr);
  // Record 1 stands in only for a record that cannot be read. One that is read but does not parse
  // leaves the slot without a profile.
  if (!blob) blob = sets_.ReadFilmProfileRecord(1, set, nullptr);
  if (blob) slot = ParseFilmProfile(*blob);
}

void FilmCurves::SetWorkingCopy(std::optional<FilmProfile> profile, float exposure) {
  workingCopy_ = std::move(profile);
  workingExposure_ = exposure;
}

bool FilmCurves::CopyEditedFilmProfile(std::optional<FilmProfile>& slot, float* exposure) const {
  if (!copyEnabled_ || !workingCopy_) return false;
  // The linear curve replaces the working copy's shape, but it too needs a working copy to be set.
  if (linearWorkingCopy_) {
    slot = MakeLinearFilmProfile(2, kFilmCurveScale);
    *exposure = 0;
  } else {
    slot = workingCopy_;
    *exposure = workingExposure_;
  }
  return slot.has_value();
}

void FilmCurves::BuildFilmCurves(std::span<std::uint16_t> table, const FilmCurveRange& range,
                                 FilmChannel channel, const FilmFrameChoice* frame, double gamma) {
  loaded_.reset();
  float exposure = 0;
  if (!CopyEditedFilmProfile(loaded_, &exposure) && frame != nullptr) {
    // The current set is shared state, so the frame's set is selected only for the load and the
    // remembered one is put back, each time with its store.
    const std::uint32_t remembered = sets_.CurrentFilmProfileSet();
    sets_.SetCurrentFilmProfileSet(frame->setCode);
    sets_.SelectFilmProfileStore();
    exposure = frame->exposure;
    LoadFilmProfile(loaded_, frame->profileId);
    sets_.SetCurrentFilmProfileSet(remembered);
    sets_.SelectFilmProfileStore();
  }
  if (!loaded_) return;
  // Gamma 0 asks for the working gamma. With a 16-bit preview the 0 is passed on as it is.
  if (gamma == 0 && !environment_.highBitPreview) gamma = environment_.workingGamma;
  EvaluateFilmProfile(*loaded_, exposure, table, range, channel, gamma);
}

template <class T>
void FilmCurves::ApplyFilmCurve(std::span<T> table, const FilmFrameChoice* frame,
                                FilmToneRange range, FilmChannel channel) {
  const int n = static_cast<int>(table.size());
  if (frame == nullptr || n == 0) return;
  // Entries per 8-bit level: 1 for a table of 256 and 256 for one of 65,536.
  const int k = n / kLevels;
  // The film curve can point at entries the loops have already overwritten, so lookups go to this
  // copy.
  const std::vector<T> old(table.begin(), table.end());
  const int low = std::max<int>(0, range.low);
  const int last = std::min(n - 1, std::max(0, range.high * k - 1));
  constexpr double maximum = std::numeric_limits<T>::max();
  if (k < 2) {
    if (low > last) return;
    // Identity first, so that a frame whose film cannot be loaded keeps its table.
    std::vector<std::uint16_t> film(static_cast<std::size_t>(last) + 1);
    for (int i = 0; i <= last; ++i)
      film[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(kSubSteps * i);
    BuildFilmCurves(film,
                    {double(low), double(last), double(kSubSteps * low),
                     double(kSubSteps * last + kSubSteps - 1)},
                    channel, frame, 0);
    for (int i = low; i <= last; ++i) {
      // Film values count sixteenths of an entry: 1000 gives 62.5, so the result lies halfway
      // between old entries 62 and 63.
      const double v = film[static_cast<std::size_t>(i)] / double(kSubSteps);
      const int j = static_cast<int>(std::trunc(v));
      const double f = v - j;
      double result;
      if (j < n - 1) {
        result = f <= 0 ? old[static_cast<std::size_t>(j)]
                        : std::trunc((1 - f) * old[static_cast<std::size_t>(j)] +
                                     f * old[static_cast<std::size_t>(j) + 1] + 0.5);
      } else {
        result = old[static_cast<std::size_t>(n - 1)];
      }
      table[static_cast<std::size_t>(i)] = static_cast<T>(std::clamp(result, 0.0, maximum));
    }
    return;
  }
  const int first = low * k;
  if (first > last) return;
  std::vector<std::uint16_t> film(static_cast<std::size_t>(n));
  // Starts as the identity for the same reason as above. A large table has entries enough for a
  // direct lookup, without steps in between.
  for (int i = 0; i < n; ++i)
    film[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(std::min(i, 65535));
  BuildFilmCurves(film, {double(first), double(last), double(first), double(last)}, channel, frame,
                  0);
  for (int i = first; i <= last; ++i) {
    const int from = std::min<int>(film[static_cast<std::size_t>(i)], n - 1);
    table[static_cast<std::size_t>(i)] = old[static_cast<std::size_t>(from)];
  }
}

void FilmCurves::ApplyFilmCurve8(std::span<std::uint8_t> table, const FilmFrameChoice* frame,
                                 FilmToneRange range, FilmChannel channel) {
  ApplyFilmCurve(table, frame, range, channel);
}

void FilmCurves::ApplyFilmCurve16(std::span<std::uint16_t> table, const FilmFrameChoice* frame,
                                  FilmToneRange range, FilmChannel channel) {
  ApplyFilmCurve(table, frame, range, channel);
}

}  // namespace vq
