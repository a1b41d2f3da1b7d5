#pragma once
// The film curves of a frame: its film's profile, read from the film-profile stores (or the
// working copy of the curve editor while it is open), turned into a transfer table for its
// exposure and composed with the frame's own tone tables.
#include <cstdint>
#include <optional>
#include <span>

#include "tone/film_profile.h"
#include "tone/film_profile_sets.h"

namespace vq {

// What the film curves read of a frame.
struct FilmFrameChoice {
  std::int16_t profileId = 0;  // record id in its set; 0 = none (record 1 is then taken)
  float exposure = 0.5f;       // 0..1
  std::uint32_t setCode = 0;   // the frame's film-profile set
};

// A tone block's input range in 8-bit levels.
struct FilmToneRange {
  std::int16_t low = 0;
  std::int16_t high = 255;
};

struct FilmCurveEnvironment {
  double workingGamma = 2.2;    // of the current original type
  bool highBitPreview = false;  // the preview is held at 16 bits
};

class FilmCurves {
 public:
  explicit FilmCurves(FilmProfileSets& sets) : sets_(sets) {}

  void SetEnvironment(const FilmCurveEnvironment& environment) { environment_ = environment; }

  // Frees `slot` and loads record `id` (1 for 0) of the current set, else its record 1. Only
  // a well-formed profile is kept.
  void LoadFilmProfile(std::optional<FilmProfile>& slot, std::int16_t id) const;

  // Loads the frame's profile (or the editor's working copy) and fills table[ceil(x0) .. x1],
  // blending the two curves around the exposure; without a profile the table stays.
  void BuildFilmCurves(std::span<std::uint16_t> table, const FilmCurveRange& range,
                       FilmChannel channel, const FilmFrameChoice* frame, double gamma);
  // Composes the film curve with a tone table (256 or 65,536 entries) in place over the
  // block's range; entries outside it stay. Without a frame nothing changes; without a
  // profile the range maps onto itself.
  void ApplyFilmCurve8(std::span<std::uint8_t> table, const FilmFrameChoice* frame,
                       FilmToneRange range, FilmChannel channel);
  void ApplyFilmCurve16(std::span<std::uint16_t> table, const FilmFrameChoice* frame,
                        FilmToneRange range, FilmChannel channel);

  // The curve editor's working copy, shown in the preview while copying is enabled.
  void SetWorkingCopy(std::optional<FilmProfile> profile, float exposure);
  void SetLinearWorkingCopy(bool on) { linearWorkingCopy_ = on; }
  void SetFilmCurveCopyEnabled(bool on) { copyEnabled_ = on; }
  // Puts a copy of the working profile (or the two-point linear one) and its exposure into
  // `slot`; false when copying is off or there is no working copy.
  [[nodiscard]] bool CopyEditedFilmProfile(std::optional<FilmProfile>& slot, float* exposure) const;

  [[nodiscard]] const std::optional<FilmProfile>& LoadedFilmProfile() const { return loaded_; }
  void ForgetLoadedFilmProfile() { loaded_.reset(); }
  void FreeLoadedFilmProfile() { loaded_.reset(); }

 private:
  template <class T>
  void ApplyFilmCurve(std::span<T> table, const FilmFrameChoice* frame, FilmToneRange range,
                      FilmChannel channel);

  FilmProfileSets& sets_;
  FilmCurveEnvironment environment_;
  std::optional<FilmProfile> loaded_;
  std::optional<FilmProfile> workingCopy_;
  float workingExposure_ = 0.5f;
  bool linearWorkingCopy_ = false;
  bool copyEnabled_ = true;
};

}  // namespace vq
