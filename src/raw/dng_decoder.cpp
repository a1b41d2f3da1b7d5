/*
 * Decodes a DNG file into an RGB image, or reads only its description. Both paths find the raw
 * directory, then the sample layout, the active area, the crop and the scale, with the same
 * helpers, so the described size matches the decoded one. Decoding goes on to read the stored
 * samples, map them to 16 bits by the levels, demosaic or copy them to RGB, crop and finally
 * resize. Each stage works in the coordinates the one before it leaves: the active area lies in
 * the stored image, the crop in the active area.
 */
#include "raw/dng_decoder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "formats/image_reader.h"
#include "core/row_ranges.h"
#include "raw/demosaic.h"
#include "raw/dng_levels.h"
#include "raw/dng_sample_reader.h"
#include "raw/dng_tags.h"
#include "raw/raw_orientation.h"
#include "raw/rgb_resize.h"
#include "raw/tiff_directory.h"

namespace vq {
namespace {

using namespace dng_tag;

constexpr int kColourPlanes = 3;
// Rows of a range shared out: enough that a range outweighs handing it to a thread.
constexpr std::int32_t kMinRangeRows = 32;
constexpr double kDecodeShare =
    0.8;  // of the progress: reading the data, before levels and demosaic
// Pixel aspects a default scale may correct; a factor beyond them is not a camera's.
constexpr double kMinDefaultScale = 1.0 / 16;
// Scales outside these limits are ignored as a pair, which leaves the crop's size unchanged.
constexpr double kMaxDefaultScale = 16.0;

// The directories that matter: the first (which carries the camera's description) and the
// full-resolution raw image.
struct DngDirectories {
  // Owns the directories that `main` and `raw` point into, so it must stay in place and unchanged
  // while they are used.
  TiffStructure structure;
  const TiffDirectory* main = nullptr;
  const TiffDirectory* raw = nullptr;
};

DngError FindDirectories(ByteSource& source, DngDirectories& found) {
  switch (ReadTiffStructure(source, found.structure)) {
    case TiffStructureError::None:
      break;
    case TiffStructureError::NotTiff:
      return DngError::NotDng;
    case TiffStructureError::Damaged:
      return DngError::Damaged;
  }
  // Relies on a successful read giving at least one directory.
  found.main = &found.structure.directories.front();
  if (!found.main->Has(kDngVersion)) return DngError::NotDng;
  for (const TiffDirectory& d : found.structure.directories) {
    // A directory without a subfile type counts as a full image, while one without a photometric
    // value gets 0, which matches neither raw kind. The first match in file order is taken.
    const auto kind =
        d.Unsigned(kNewSubFileType).value_or(static_cast<std::uint32_t>(DngSubFileType::FullImage));
    const auto photometric = d.Unsigned(kPhotometric).value_or(0);
    if (kind == static_cast<std::uint32_t>(DngSubFileType::FullImage) &&
        (photometric == static_cast<std::uint32_t>(DngPhotometric::ColourFilterArray) ||
         photometric == static_cast<std::uint32_t>(DngPhotometric::LinearRaw))) {
      found.raw = &d;
      return DngError::None;
    }
  }
  return DngError::NoRawImage;
}

// A field looked up in the raw directory first, then in the main one.
const TiffDirectory& Holder(const DngDirectories& dirs, std::uint16_t tag) {
  // The main directory is also the answer when neither has the tag; the lookup there then finds
  // nothing and the caller's default applies.
  return dirs.raw != nullptr && dirs.raw->Has(tag) ? *dirs.raw : *dirs.main;
}

// Gives a matrix only when all nine values are there and finite, so callers need no further check.
std::optional<RawMatrix3> ReadMatrix(const TiffDirectory& d, std::uint16_t tag) {
  const std::vector<double> values = d.Reals(tag);
  if (values.size() != 9) return std::nullopt;  // matrices of other than three colours are not kept
  RawMatrix3 m{};
  std::copy(values.begin(), values.end(), m.begin());
  if (!std::all_of(m.begin(), m.end(), [](double v) { return std::isfinite(v); }))
    return std::nullopt;
  return m;
}

// Gives a vector only for three finite values above zero; a single zero rejects it whole.
std::optional<RawVector3> ReadVector(const TiffDirectory& d, std::uint16_t tag) {
  const std::vector<double> values = d.Reals(tag);
  if (values.size() != 3 || !std::all_of(values.begin(), values.end(),
                                         [](double v) { return std::isfinite(v) && v > 0; }))
    return std::nullopt;
  return RawVector3{values[0], values[1], values[2]};
}

RawColourInfo ReadColour(const DngDirectories& dirs) {
  RawColourInfo colour;
  const std::uint16_t colorTags[2] = {kColorMatrix1, kColorMatrix2};
  const std::uint16_t illuminantTags[2] = {kCalibrationIlluminant1, kCalibrationIlluminant2};
  const std::uint16_t forwardTags[2] = {kForwardMatrix1, kForwardMatrix2};
  const std::uint16_t calibrationTags[2] = {kCameraCalibration1, kCameraCalibration2};
  for (int i = 0; i < 2; ++i) {
    const auto matrix = ReadMatrix(Holder(dirs, colorTags[i]), colorTags[i]);
    if (!matrix) break;  // a second calibration only counts with a first
    RawCalibration& c = colour.calibrations[static_cast<std::size_t>(i)];
    c.colorMatrix = matrix;
    // An absent illuminant is kept as 0 and does not discard the calibration.
    c.illuminant = static_cast<RawIlluminant>(
        Holder(dirs, illuminantTags[i]).Unsigned(illuminantTags[i]).value_or(0));
    c.forwardMatrix = ReadMatrix(Holder(dirs, forwardTags[i]), forwardTags[i]);
    c.cameraCalibration = ReadMatrix(Holder(dirs, calibrationTags[i]), calibrationTags[i]);
    // Raised only once the colour matrix is stored, so each calibration below the count has one;
    // its forward and camera matrices may still be empty.
    colour.calibrationCount = i + 1;
  }
  if (const auto balance = ReadVector(Holder(dirs, kAnalogBalance), kAnalogBalance))
    colour.analogBalance = *balance;
  colour.asShotNeutral = ReadVector(Holder(dirs, kAsShotNeutral), kAsShotNeutral);
  const std::vector<double> xy = Holder(dirs, kAsShotWhiteXY).Reals(kAsShotWhiteXY);
  // The sum below 1 leaves a positive third coordinate: 0.3457 and 0.3585 leave 0.2958. A value
  // that is not a number fails the comparisons and is dropped.
  if (xy.size() == 2 && xy[0] > 0 && xy[1] > 0 && xy[0] + xy[1] < 1)
    colour.asShotWhiteXY = std::array<double, 2>{xy[0], xy[1]};
  const double exposure = Holder(dirs, kBaselineExposure).Real(kBaselineExposure).value_or(0.0);
  colour.baselineExposure = std::isfinite(exposure) ? exposure : 0.0;
  return colour;
}

RawOrientation ReadOrientation(const TiffDirectory& d) {
  return RawOrientationOf(
      d.Unsigned(kOrientation).value_or(static_cast<std::uint32_t>(RawOrientation::Normal)));
}

// A rectangle inside the stored image.
struct Area {
  std::uint32_t top = 0;
  std::uint32_t left = 0;
  std::uint32_t height = 0;
  std::uint32_t width = 0;
};

// Turns the file's edges into an origin and a size: 16, 32, 3016, 4032 becomes top 16, left 32,
// height 3000, width 4000. Without the tag the whole stored image is active.
DngError ReadActiveArea(const TiffDirectory& raw, std::uint32_t storedWidth,
                        std::uint32_t storedHeight, Area& area) {
  area = {0, 0, storedHeight, storedWidth};
  if (!raw.Has(kActiveArea)) return DngError::None;
  const std::vector<std::uint32_t> v = raw.Unsigneds(kActiveArea);  // top, left, bottom, right
  // With both starts below their ends, the subtractions that follow cannot wrap and the area has
  // at least one pixel.
  if (v.size() != 4 || v[0] >= v[2] || v[1] >= v[3] || v[2] > storedHeight || v[3] > storedWidth)
    return DngError::Damaged;
  area = {v[0], v[1], v[2] - v[0], v[3] - v[1]};
  return DngError::None;
}

// The default crop within the active area; the whole area when the file's crop does not fit.
Area ReadDefaultCrop(const TiffDirectory& raw, const Area& active) {
  Area crop{0, 0, active.height, active.width};
  const std::vector<double> origin = raw.Reals(kDefaultCropOrigin);  // horizontal, vertical
  const std::vector<double> size = raw.Reals(kDefaultCropSize);
  if (origin.size() != 2 || size.size() != 2) return crop;
  // The file may give fractions, which are cut to whole pixels: a size of 3984.5 becomes 3984.
  const double x = std::floor(origin[0]), y = std::floor(origin[1]);
  const double w = std::floor(size[0]), h = std::floor(size[1]);
  // Written as a negated test so that a value that is not a number fails it too. The sums are made
  // in double, where large values cannot wrap as integers would.
  if (!(x >= 0 && y >= 0 && w >= 1 && h >= 1 && x + w <= active.width && y + h <= active.height))
    return crop;
  return Area{static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(x),
              static_cast<std::uint32_t>(h), static_cast<std::uint32_t>(w)};
}

// The size of the cropped image once its pixels are made square by the default scale.
struct ScaledSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Gives the size after scaling, such as 4000 x 1500 with scales 1 and 2 becoming 4000 x 3000. A
// missing, implausible or oversized scale leaves the crop's size.
ScaledSize ReadDefaultScale(const TiffDirectory& raw, const Area& crop) {
  const ScaledSize unscaled{crop.width, crop.height};
  const std::vector<double> scale = raw.Reals(kDefaultScale);  // horizontal, vertical
  if (scale.size() != 2) return unscaled;
  const auto plausible = [](double f) { return f >= kMinDefaultScale && f <= kMaxDefaultScale; };
  if (!plausible(scale[0]) || !plausible(scale[1])) return unscaled;
  // A small crop can round to nothing, as 5 * 1/16 does, so at least one pixel is kept.
  const double width = std::max(1.0, std::round(crop.width * scale[0]));
  const double height = std::max(1.0, std::round(crop.height * scale[1]));
  // Checked while the sizes are still wide, before they are narrowed to 32 bits for the result.
  if (!ImageSizeIsSane(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height),
                       kColourPlanes))
    return unscaled;
  return {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

// Fills `cfa` only for one-sample pixels on a rectangular grid; the phase it describes starts at
// the first sample of the active area.
DngError ReadCfa(const TiffDirectory& raw, const DngSampleLayout& layout, CfaLayout& cfa) {
  if (layout.samplesPerPixel != 1) return DngError::Unsupported;
  if (raw.Unsigned(kCfaLayout).value_or(static_cast<std::uint32_t>(DngCfaLayout::Rectangular)) !=
      static_cast<std::uint32_t>(DngCfaLayout::Rectangular))
    return DngError::Unsupported;
  const std::vector<std::uint32_t> dim = raw.Unsigneds(kCfaRepeatPatternDim);
  // The limit on both dimensions bounds the pattern's length, and with it the writes to
  // `cfa.colours` below.
  if (dim.size() != 2 || dim[0] < 1 || dim[1] < 1 || dim[0] > CfaLayout::kMaxRepeat ||
      dim[1] > CfaLayout::kMaxRepeat)
    return DngError::Damaged;
  const std::vector<std::uint32_t> pattern = raw.Unsigneds(kCfaPattern);
  if (pattern.size() != std::size_t{dim[0]} * dim[1]) return DngError::Damaged;
  std::vector<std::uint32_t> planeColours = raw.Unsigneds(kCfaPlaneColor);
  // Without the tag the planes are red, green and blue in that order.
  if (planeColours.empty()) planeColours = {0, 1, 2};
  if (planeColours.size() != kColourPlanes)
    return DngError::Unsupported;  // only red, green and blue sensors
  cfa.rows = static_cast<std::uint8_t>(dim[0]);
  cfa.columns = static_cast<std::uint8_t>(dim[1]);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] >= planeColours.size()) return DngError::Damaged;
    // Pattern entries are plane numbers, not colours: with planes 2, 1, 0 an entry of 0 means
    // blue. The index is checked before this lookup and the colour after it.
    const std::uint32_t colour = planeColours[pattern[i]];
    if (colour > static_cast<std::uint32_t>(CfaColour::Blue)) return DngError::Unsupported;
    cfa.colours[i] = static_cast<CfaColour>(colour);
  }
  return DngError::None;
}

// The samples of the active area mapped to 0..65535 by the levels.
template <typename Sample>
SampleBuffer<std::uint16_t> MapLevels(const SampleBuffer<Sample>& stored,
                                      const DngSampleLayout& layout, const Area& active,
                                      const DngLevels& levels, RowWorkers& workers) {
  const std::uint32_t spp = layout.samplesPerPixel;
  // Sized in full before the rows are shared out, so the threads write to separate rows of a
  // buffer that does not move.
  SampleBuffer<std::uint16_t> mapped(std::size_t{active.width} * active.height * spp);
  (void)ForEachRowRange(
      &workers, static_cast<std::int32_t>(active.height), kMinRangeRows,
      [&](std::int32_t first, std::int32_t count) {
        for (auto r = static_cast<std::uint32_t>(first);
             r < static_cast<std::uint32_t>(first + count); ++r) {
          // The stored row counts from the top of the whole image, while MapRow below gets the row
          // counted from the active area's top. With top 16, row 0 is read from stored row 16.
          const Sample* in =
              stored.data() + (std::size_t{active.top + r} * layout.width + active.left) * spp;
          levels.MapRow(in, r, active.width, mapped.data() + std::size_t{r} * active.width * spp);
        }
        return true;
      });
  return mapped;
}

// The colour samples of the active area as the decoder's RGB.
// The stored samples are released as soon as they are mapped: raw images are large.
DngError Develop(DngStoredSamples stored, const DngSampleLayout& layout, const Area& active,
                 const DngLevels& levels, const std::optional<CfaLayout>& cfa, RowWorkers& workers,
                 SampleBuffer<std::uint16_t>& rgb) {
  // `stored` is taken by value so that this function owns the samples and can free them early; the
  // caller has to move them in to avoid a copy.
  const std::uint32_t spp = layout.samplesPerPixel;
  // Only the buffer that matches the layout's sample type is used; both give the same 16-bit
  // result type.
  SampleBuffer<std::uint16_t> mapped =
      layout.IsFloat() ? MapLevels(stored.reals, layout, active, levels, workers)
                       : MapLevels(stored.integers, layout, active, levels, workers);
  // Freed before the RGB buffer is allocated, so the stored, mapped and RGB samples are not all
  // held at once.
  stored = {};
  const std::size_t pixels = std::size_t{active.width} * active.height;
  rgb.resize(pixels * kColourPlanes);
  if (cfa) {
    DemosaicImage(mapped, active.width, active.height, *cfa, rgb, &workers);
    return DngError::None;
  }
  // Reached only without a colour filter array. One sample per pixel is repeated into all three
  // colours as grey, three are copied as they are, and other counts are refused.
  if (spp != 1 && spp != kColourPlanes) return DngError::Unsupported;
  (void)ForEachRowRange(&workers, static_cast<std::int32_t>(active.height), kMinRangeRows,
                        [&](std::int32_t first, std::int32_t count) {
                          // Ranges are turned from rows into pixel indices: rows 32 to 63 of a
                          // 4000-pixel-wide area are pixels 128000 to 255999.
                          const std::size_t end = std::size_t(first + count) * active.width;
                          for (std::size_t i = std::size_t(first) * active.width; i < end; ++i) {
                            for (std::uint32_t k = 0; k < kColourPlanes; ++k)
                              rgb[i * kColourPlanes + k] = mapped[i * spp + (spp == 1 ? 0 : k)];
                          }
                          return true;
                        });
  return DngError::None;
}

// Cuts the default crop out of the active area's pixels in place: each row moves to an
// earlier place or stays.
void Crop(SampleBuffer<std::uint16_t>& rgb, const Area& active, const Area& crop) {
  // Equal sizes mean the origin is zero as well, because the crop lies inside the active area.
  if (crop.width == active.width && crop.height == active.height) return;
  const std::size_t rowSamples = std::size_t{crop.width} * kColourPlanes;
  // Rows must go from top to bottom, since a later row's target can overlap an earlier row's
  // source. With active width 4000 and a 3984-wide crop at 8, 8, row 1 moves from pixel 36008 to
  // pixel 3984.
  for (std::uint32_t r = 0; r < crop.height; ++r) {
    const std::uint16_t* from =
        rgb.data() + (std::size_t{crop.top + r} * active.width + crop.left) * kColourPlanes;
    std::copy_n(from, rowSamples, rgb.data() + std::size_t{r} * rowSamples);
  }
  // Cut only after the last row has moved, as the sources lie beyond the new end.
  rgb.resize(rowSamples * crop.height);
}

void DescribeCamera(const DngDirectories& dirs, std::string& make, std::string& model,
                    RawOrientation& orientation) {
  make = dirs.main->Text(kMake);
  model = dirs.main->Text(kUniqueCameraModel);
  // The plain model name serves only when the unique one is empty.
  if (model.empty()) model = dirs.main->Text(kModel);
  orientation = ReadOrientation(*dirs.main);
}

// The largest reduced image held in one strip.
DngDescription::Preview FindPreview(const DngDirectories& dirs) {
  DngDescription::Preview best;
  for (const TiffDirectory& d : dirs.structure.directories) {
    // Here a missing subfile type means a full image, so such a directory is passed over.
    if (d.Unsigned(kNewSubFileType).value_or(0) !=
        static_cast<std::uint32_t>(DngSubFileType::Reduced))
      continue;
    const auto offsets = d.Unsigneds(kStripOffsets);
    const auto lengths = d.Unsigneds(kStripByteCounts);
    // One offset and one length can describe the preview only when its data is in a single strip.
    if (offsets.size() != 1 || lengths.size() != 1) continue;
    DngDescription::Preview p;
    p.width = d.Unsigned(kImageWidth).value_or(0);
    p.height = d.Unsigned(kImageLength).value_or(0);
    p.compression = static_cast<std::uint16_t>(d.Unsigned(kCompression).value_or(1));
    p.samplesPerPixel = static_cast<std::uint16_t>(d.Unsigned(kSamplesPerPixel).value_or(1));
    p.bitsPerSample = static_cast<std::uint16_t>(d.Unsigned(kBitsPerSample).value_or(1));
    p.offset = offsets[0];
    p.length = lengths[0];
    // Multiplied in 64 bits, as the product of two 32-bit sizes can overflow 32. Of two equally
    // large previews the first stays.
    if (std::uint64_t{p.width} * p.height > std::uint64_t{best.width} * best.height) best = p;
  }
  return best;
}

}  // namespace

// Reads directories only, not the raw samples. The description is filled after the last check that
// can fail, so on an error it holds just its defaults.
DngError ReadDngDescription(ByteSource& source, DngDescription& description) {
  description = DngDescription{};
  DngDirectories dirs;
  if (const DngError e = FindDirectories(source, dirs); e != DngError::None) return e;
  DngSampleLayout layout;
  if (const DngError e = ReadSampleLayout(*dirs.raw, layout); e != DngError::None) return e;
  Area active;
  if (const DngError e = ReadActiveArea(*dirs.raw, layout.width, layout.height, active);
      e != DngError::None)
    return e;
  const Area crop = ReadDefaultCrop(*dirs.raw, active);
  const ScaledSize size = ReadDefaultScale(*dirs.raw, crop);
  description.width = size.width;
  description.height = size.height;
  description.storedWidth = layout.width;
  description.storedHeight = layout.height;
  // A missing photometric value compares unequal and gives false.
  description.isMosaic = dirs.raw->Unsigned(kPhotometric) ==
                         static_cast<std::uint32_t>(DngPhotometric::ColourFilterArray);
  DescribeCamera(dirs, description.make, description.model, description.orientation);
  description.colour = ReadColour(dirs);
  description.preview = FindPreview(dirs);
  return DngError::None;
}

// The image is to be used only when None is returned: a late failure or a cancel can leave it
// partly or wholly filled.
DngError DecodeDng(ByteSource& source, RawImage& image, const DngProgress& progress) {
  image = RawImage{};
  DngDirectories dirs;
  if (const DngError e = FindDirectories(source, dirs); e != DngError::None) return e;
  const TiffDirectory& raw = *dirs.raw;
  DngSampleLayout layout;
  if (const DngError e = ReadSampleLayout(raw, layout); e != DngError::None) return e;
  Area active;
  if (const DngError e = ReadActiveArea(raw, layout.width, layout.height, active);
      e != DngError::None)
    return e;
  // Levels and colour pattern are read before the samples, so a file that fails on them is refused
  // before the long work starts.
  DngLevels levels;
  if (const DngError e = levels.Read(raw, layout, active.width, active.height); e != DngError::None)
    return e;
  std::optional<CfaLayout> cfa;
  if (raw.Unsigned(kPhotometric) == static_cast<std::uint32_t>(DngPhotometric::ColourFilterArray)) {
    cfa.emplace();
    if (const DngError e = ReadCfa(raw, layout, *cfa); e != DngError::None) return e;
  }
  // Threads for this decoding alone: the strips or tiles, the levels and the demosaicing
  // share their rows among them.
  RowWorkers workers;
  DngStoredSamples stored;
  const DngProgress readProgress = [&](double f) {
    // An empty callback counts as consent to go on. Half of the reading is reported as 0.5 * 0.8 =
    // 0.4.
    return !progress || progress(f * kDecodeShare);
  };
  if (const DngError e = ReadStoredSamples(source, dirs.structure.bigEndian, raw, layout,
                                           readProgress, workers, stored);
      e != DngError::None)
    return e;
  if (const DngError e =
          Develop(std::move(stored), layout, active, levels, cfa, workers, image.rgb);
      e != DngError::None)
    return e;
  // The crop comes after the demosaicing, so pixels at its edge are interpolated from real
  // neighbours outside it where the active area has them.
  const Area crop = ReadDefaultCrop(raw, active);
  Crop(image.rgb, active, crop);
  const ScaledSize size = ReadDefaultScale(raw, crop);
  if (size.width != crop.width || size.height != crop.height)
    image.rgb = ResizeRgb16(image.rgb, crop.width, crop.height, size.width, size.height);
  image.width = size.width;
  image.height = size.height;
  image.cfa = cfa;
  // Places the crop's first pixel on the colour pattern, which starts with the active area: a crop
  // top of 1 begins on the pattern's second row.
  image.cfaOriginRow = crop.top;
  image.cfaOriginColumn = crop.left;
  image.blackLevel = levels.MeanBlack();
  image.whiteLevel = levels.White();
  DescribeCamera(dirs, image.make, image.model, image.orientation);
  image.colour = ReadColour(dirs);
  // The final report can still cancel, although the image is complete by then.
  if (progress && !progress(1.0)) return DngError::Cancelled;
  return DngError::None;
}

}  // namespace vq
