/*
 * Holds the numbers by which the DNG code finds directory fields and interprets their values. The
 * tags are passed to the lookups of TiffDirectory, while the enums name the values that some of
 * those fields hold. ReadSampleLayout casts numbers from the file to the enums, so a variable of
 * such a type may hold a value with no enumerator. Code that switches on one or compares it must
 * refuse what it does not know, as CheckCoding does with its default case.
 */
#pragma once
// Field tags of TIFF and DNG directories that the camera raw decoder reads.
#include <cstdint>

namespace vq::dng_tag {

inline constexpr std::uint16_t kNewSubFileType = 254;
inline constexpr std::uint16_t kImageWidth = 256;
inline constexpr std::uint16_t kImageLength = 257;
// Holds one entry per sample; ReadSampleLayout refuses entries that differ and takes a missing
// field as 1 bit.
inline constexpr std::uint16_t kBitsPerSample = 258;
inline constexpr std::uint16_t kCompression = 259;
inline constexpr std::uint16_t kPhotometric = 262;
inline constexpr std::uint16_t kMake = 271;
inline constexpr std::uint16_t kModel = 272;
// Entry i pairs with entry i of kStripByteCounts; ListUnits refuses lists of unequal length.
inline constexpr std::uint16_t kStripOffsets = 273;
inline constexpr std::uint16_t kOrientation = 274;
inline constexpr std::uint16_t kSamplesPerPixel = 277;
// When absent, one strip covers the full height. The last strip may hold fewer rows: 100 rows in
// strips of 32 leave 4 for the fourth.
inline constexpr std::uint16_t kRowsPerStrip = 278;
inline constexpr std::uint16_t kStripByteCounts = 279;
inline constexpr std::uint16_t kPlanarConfiguration = 284;
inline constexpr std::uint16_t kPredictor = 317;
inline constexpr std::uint16_t kTileWidth = 322;
inline constexpr std::uint16_t kTileLength = 323;
// Its presence alone selects tiles; the strip fields are then ignored.
inline constexpr std::uint16_t kTileOffsets = 324;
inline constexpr std::uint16_t kTileByteCounts = 325;
inline constexpr std::uint16_t kSampleFormat = 339;
inline constexpr std::uint16_t kCfaRepeatPatternDim = 33421;
inline constexpr std::uint16_t kCfaPattern = 33422;
inline constexpr std::uint16_t kDngVersion = 50706;
inline constexpr std::uint16_t kUniqueCameraModel = 50708;
inline constexpr std::uint16_t kCfaPlaneColor = 50710;
inline constexpr std::uint16_t kCfaLayout = 50711;
inline constexpr std::uint16_t kLinearizationTable = 50712;
inline constexpr std::uint16_t kBlackLevelRepeatDim = 50713;
inline constexpr std::uint16_t kBlackLevel = 50714;
inline constexpr std::uint16_t kBlackLevelDeltaH = 50715;
inline constexpr std::uint16_t kBlackLevelDeltaV = 50716;
inline constexpr std::uint16_t kWhiteLevel = 50717;
inline constexpr std::uint16_t kDefaultScale = 50718;
inline constexpr std::uint16_t kDefaultCropOrigin = 50719;
inline constexpr std::uint16_t kDefaultCropSize = 50720;
inline constexpr std::uint16_t kColorMatrix1 = 50721;
inline constexpr std::uint16_t kColorMatrix2 = 50722;
inline constexpr std::uint16_t kCameraCalibration1 = 50723;
inline constexpr std::uint16_t kCameraCalibration2 = 50724;
inline constexpr std::uint16_t kAnalogBalance = 50727;
inline constexpr std::uint16_t kAsShotNeutral = 50728;
inline constexpr std::uint16_t kAsShotWhiteXY = 50729;
inline constexpr std::uint16_t kBaselineExposure = 50730;
inline constexpr std::uint16_t kCalibrationIlluminant1 = 50778;
inline constexpr std::uint16_t kCalibrationIlluminant2 = 50779;
inline constexpr std::uint16_t kActiveArea = 50829;
inline constexpr std::uint16_t kForwardMatrix1 = 50964;
inline constexpr std::uint16_t kForwardMatrix2 = 50965;

}  // namespace vq::dng_tag

namespace vq {

// Jpeg is lossless JPEG (the predictive process); LossyJpeg is baseline JPEG of 8-bit data.
enum class DngCompression : std::uint16_t { None = 1, Jpeg = 7, Deflate = 8, LossyJpeg = 34892 };
// 34892 is also a value of DngCompression and of DngPredictor, so the number has a meaning only
// together with its field.
enum class DngPhotometric : std::uint16_t { Rgb = 2, ColourFilterArray = 32803, LinearRaw = 34892 };
enum class DngSubFileType : std::uint32_t { FullImage = 0, Reduced = 1 };
enum class DngCfaLayout : std::uint32_t { Rectangular = 1 };
enum class DngSampleFormat : std::uint32_t { Unsigned = 1, Float = 3 };
// How deflated rows were differenced before compression: horizontally between samples one,
// two or four pixels apart, on the sample values or, for floating point, on their bytes.
enum class DngPredictor : std::uint32_t {
  // A missing field counts as this value, which is 1 and not 0.
  None = 1,
  Horizontal = 2,
  FloatingPoint = 3,
  // The distance is in pixels and is multiplied by the samples per pixel: with three samples, X2
  // differences values 2 x 3 = 6 apart.
  HorizontalX2 = 34892,
  HorizontalX4 = 34893,
  FloatingPointX2 = 34894,
  FloatingPointX4 = 34895,
};
// Checked only when a pixel has more than one sample, since the arrangement makes no difference
// for one.
enum class DngPlanar : std::uint32_t { Chunky = 1 };

}  // namespace vq
