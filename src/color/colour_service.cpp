/*
 * Opens, edits and writes ICC profiles and converts rows of pixels between two of them with Little
 * CMS or with two exact roads of its own. A profile lives as parsed data and is serialised
 * whenever the engine, a file or a caller needs its bytes. Making a transform hands both profiles
 * to the engine, fixes the intents and picks the road; translating then matches the pixel formats
 * to that road and falls back to engine transforms kept per pair of layouts. Several threads may
 * translate with one transform, because its caches are guarded by a mutex. Questions about profile
 * folders are answered between loading and unloading the service.
 */
#include "color/colour_service.h"

#include <lcms2.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <new>
#include <type_traits>
#include <vector>

#include "color/colour_directory.h"
#include "color/icc_profile_data.h"
#include "color/matrix_shaper_path.h"
#include "color/printer_lut_path.h"
#include "color/profile_file.h"
#include "core/plain_text.h"

namespace vq {

// The object behind a ProfileHandle. It owns its parsed contents; changes stay in memory until
// something serialises them.
struct ColourProfile {
  IccProfileData data;
  // The setters for header and elements refuse a profile without this flag; reading never looks at
  // it.
  bool writable = false;
  std::string newFilePath;  // set for a profile created as a file: written when closed
};

namespace {

constexpr std::uint32_t kSigScanner = 0x73636E72;     // 'scnr'
constexpr std::uint32_t kSigScannerAlt = 0x6E6B7066;  // 'nkpf'
constexpr std::uint32_t kSigMntr = 0x6D6E7472;        // 'mntr'
constexpr std::uint32_t kSigRgb = 0x52474220;         // 'RGB '
constexpr std::uint32_t kSigDesc = 0x64657363;        // 'desc'
constexpr std::uint32_t kSigCprt = 0x63707274;        // 'cprt'
constexpr std::uint32_t kSigText = 0x74657874;        // 'text'
constexpr std::uint32_t kSigMluc = 0x6D6C7563;        // 'mluc'

// The module's colour service: started at attach and stopped at detach, so its life is the
// module's. The engine is linked in and needs nothing started; what the service holds is the
// platform's library (asked where the profiles are) and the option's default intent, which
// transforms built on any thread read.
class ColourSystem {
 public:
  void Start() { started_ = true; }
  // The flag falls first, so questions that arrive from now on are refused. Taking the lock then
  // makes Release wait for a question that is being answered.
  void Stop() {
    started_ = false;
    const std::lock_guard lock(platformLock_);
    platform_.Release();
  }
  [[nodiscard]] bool IsStarted() const { return started_; }
  // The value is atomic, so it can be set on one thread while transforms are being made on others,
  // without taking the platform's lock.
  void SetDefaultIntent(std::uint32_t intent) { defaultIntent_ = intent; }
  [[nodiscard]] std::uint32_t DefaultIntent() const { return defaultIntent_; }
  // Asks the platform while the service is started; false otherwise.
  template <typename Question>
  [[nodiscard]] bool AskPlatform(Question question) {
    if (!started_) return false;
    const std::lock_guard lock(platformLock_);
    // The question runs with the lock held, so it must not ask the platform again: the mutex is
    // not recursive.
    return question(platform_);
  }

 private:
  std::atomic<bool> started_ = false;
  std::atomic<std::uint32_t> defaultIntent_ = kIntentPerceptual;
  std::mutex platformLock_;
  PlatformColourLibrary platform_;
};

ColourSystem& System() {
  // A local static is constructed on first use, and the language makes that initialisation happen
  // once even when several threads arrive together.
  static ColourSystem system;
  return system;
}

// The engine reports problems through its log; results already say all the callers need.
void SilenceEngineLog() {
  // The static's initialiser installs the handler once, however often the service is loaded.
  static const bool silenced = [] {
    cmsSetLogErrorHandler(nullptr);
    return true;
  }();
  (void)silenced;
}

// What the engine must know about a pixel format. `channels` counts colour channels and leaves out
// the padding, which is `extra`; a pixel takes (channels + extra) x bytesPerSample bytes unless it
// is packed.
struct FormatInfo {
  std::uint32_t channels;
  std::uint32_t bytesPerSample;
  std::uint32_t extra;
  bool swap;  // channels stored last to first
  bool lab;
  bool packed10;  // one 32-bit value of three 10-bit fields
};

// False, with `info` untouched, for a value that is none of the listed formats; callers turn that
// into a size or layout word of 0.
bool DescribeFormat(BitmapFormat format, FormatInfo& info) {
  switch (format) {
    case BitmapFormat::RgbTriplets:
      info = {3, 1, 0, true, false, false};
      return true;
    case BitmapFormat::XrgbQuads:
      info = {3, 1, 1, true, false, false};
      return true;
    case BitmapFormat::XbgrQuads:
      info = {3, 1, 1, false, false, false};
      return true;
    case BitmapFormat::Rgb16:
      info = {3, 2, 0, true, false, false};
      return true;
    case BitmapFormat::CmykQuads:
      info = {4, 1, 0, true, false, false};
      return true;
    case BitmapFormat::Gray8:
      info = {1, 1, 0, false, false, false};
      return true;
    case BitmapFormat::KymcQuads:
      info = {4, 1, 0, false, false, false};
      return true;
    case BitmapFormat::Lab10:
      info = {3, 2, 0, false, true, true};
      return true;
    case BitmapFormat::Lab16:
      info = {3, 2, 0, false, true, false};
      return true;
    case BitmapFormat::G3ch16:
      info = {4, 2, 0, false, false, false};
      return true;
    case BitmapFormat::Gray16:
      info = {1, 2, 0, false, false, false};
      return true;
  }
  return false;
}

}  // namespace

// The size also serves as the test for a known format, 0 meaning unknown. XrgbQuads give (3 + 1) x
// 1 = 4 and G3ch16 4 x 2 = 8; Lab10 would come out as 6 by the formula but shares one 32-bit
// value, hence its own case.
std::uint32_t BitmapFormatPixelBytes(BitmapFormat format) {
  FormatInfo info{};
  if (!DescribeFormat(format, info)) return 0;
  if (info.packed10) return 4;
  return (info.channels + info.extra) * info.bytesPerSample;
}

// A transform keeps the two engine profiles and makes one engine transform per pair of
// pixel layouts on first use, so a band costs one call and no allocation.
struct CmsTransform {
  cmsHPROFILE source = nullptr;
  cmsHPROFILE destination = nullptr;
  // Used by gamut checks alone, and created inside gamutContext, so it has to be closed before
  // that context goes.
  cmsHPROFILE nullProfile = nullptr;
  cmsContext gamutContext = nullptr;
  // One intent for each profile of the chain, source first. They are fixed when the transform is
  // made; later changes of the default do not reach them.
  cmsUInt32Number intents[2] = {};
  // Set at creation; CheckBits refuses a transform made without it.
  bool gamutCheck = false;
  struct Cached {
    cmsUInt32Number in;  // the engine's layout words
    cmsUInt32Number out;
    cmsHTRANSFORM transform;
  };
  // Rows of one transform may be translated on several threads at once; whichever meets a
  // new pair of layouts first makes its engine transform.
  std::mutex cacheMutex;
  // Searched from front to back under cacheMutex. Entries are never removed before the destructor,
  // so a handle that was returned stays usable after the lock is released.
  std::vector<Cached> transforms;
  std::vector<Cached> gamutTransforms;
  // The results of every value of a one-channel source, in one destination layout.
  struct GreyTable {
    BitmapFormat in;
    BitmapFormat out;
    // Pixels translated so far without the table; it decides when building one has paid for
    // itself.
    std::uint64_t pixelsSeen = 0;
    std::vector<std::uint8_t> results;  // a destination pixel per source value
  };
  // Growing this vector moves the entries, but the heap block inside each `results` keeps its
  // address, and a filled table is not written again. Look-ups can therefore read it without
  // holding the lock.
  std::vector<GreyTable> greyTables;
  // RGB to RGB or grey when the profiles are curves and a matrix (a curve for grey).
  std::unique_ptr<MatrixShaperPath> shaperPath;
  // RGB to CMYK when the source is curves and a matrix and the printer profile a lut on Lab.
  std::unique_ptr<PrinterLutPath> printerPath;

  // The order matters: engine transforms go before the profiles they were made from, and the
  // context goes last because the null profile and the gamut transforms belong to it.
  ~CmsTransform() {
    for (auto& c : transforms) cmsDeleteTransform(c.transform);
    for (auto& c : gamutTransforms) cmsDeleteTransform(c.transform);
    if (source) cmsCloseProfile(source);
    if (destination) cmsCloseProfile(destination);
    if (nullProfile) cmsCloseProfile(nullProfile);
    if (gamutContext) cmsDeleteContext(gamutContext);
  }
};

namespace {

// The engine's layout word for a format used with a profile of the given colour space; 0 when
// the two do not fit together.
cmsUInt32Number EngineFormat(BitmapFormat format, cmsHPROFILE profile, bool input) {
  FormatInfo info{};
  if (!DescribeFormat(format, info)) return 0;
  // Both ends of a two-profile transform are device sides: the source's input and the
  // destination's output.
  (void)input;
  const cmsColorSpaceSignature side = cmsGetColorSpace(profile);
  // The format must have as many channels as the profile's colour space: Gray8 with an RGB profile
  // compares 1 with 3 and gives 0, which callers report as a failure.
  if (cmsChannelsOf(side) != info.channels) return 0;
  // Lab and RGB both have three channels, so the count cannot tell them apart. This keeps Lab
  // formats to Lab profiles and the other formats away from them.
  if (info.lab != (side == cmsSigLabData)) return 0;
  // Lab words are in the ICC version 2 encoding, which differs in scale from the version 4 one
  // that PT_Lab would select.
  const int pixelType = info.lab ? PT_LabV2 : _cmsLCMScolorSpace(side);
  const std::uint32_t bytes = info.packed10 ? 2 : info.bytesPerSample;
  // With a padding sample, DOSWAP alone would mean X, B, G, R in memory. SWAPFIRST moves the
  // padding behind the colours, giving the B, G, R, X of XrgbQuads.
  return COLORSPACE_SH(pixelType) | CHANNELS_SH(info.channels) | BYTES_SH(bytes) |
         EXTRA_SH(info.extra) | DOSWAP_SH(info.swap ? 1 : 0) |
         SWAPFIRST_SH((info.swap && info.extra) ? 1 : 0);
}

// Whether a header's colour space is one the engine converts, with at most four channels.
// The field comes from the file: only a value within the range of the engine's signature
// type may become one, and only a known signature has a channel count.
bool IsConvertibleColourSpace(std::uint32_t space) {
  if (space > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) return false;
  const cmsInt32Number channels =
      cmsChannelsOfColorSpace(static_cast<cmsColorSpaceSignature>(space));
  // An unknown signature comes back as -1 and fails the lower bound.
  return channels >= 1 && channels <= 4;
}

// A precalculated grid, even the fine one, lies several steps from the profiles' own values
// where a curve is steep or a printer profile bends most (dark and saturated colours), for
// every output model and at 8 bits as at 16. Colours are therefore evaluated exactly; curve
// and matrix RGB profiles to RGB or grey curve profiles, the common and the large cases, take
// the own exact road of MatrixShaperPath instead of the engine, and to CMYK printer profiles
// made of a lut on Lab that of PrinterLutPath.
constexpr cmsUInt32Number kExactFlags = cmsFLAGS_NOOPTIMIZE;

// Where a format holds the channels of RGB; false for the other models.
bool RgbLayoutOf(BitmapFormat format, RgbLayout& layout) {
  // A layout is the pixel step followed by the offsets of red, green and blue, all in samples
  // rather than bytes. Triplets start with blue, so red is at 2; that is why 8-bit and 16-bit
  // triplets can share one entry.
  switch (format) {
    case BitmapFormat::RgbTriplets:
    case BitmapFormat::Rgb16:
      layout = {3, 2, 1, 0};
      return true;
    case BitmapFormat::XrgbQuads:
      layout = {4, 2, 1, 0};
      return true;
    case BitmapFormat::XbgrQuads:
      layout = {4, 0, 1, 2};
      return true;
    default:
      return false;
  }
}

// Rows through one of our own roads, with the sample types the formats' widths name.
template <typename Road, typename OutLayout>
void TranslateOnOwnRoad(const Road& road, const std::uint8_t* source, BitmapFormat sourceFormat,
                        std::uint32_t sourceStride, std::uint8_t* destination, OutLayout out,
                        bool wideOut, std::uint32_t destinationStride, std::uint32_t width,
                        std::uint32_t height) {
  // The result is ignored because the caller has already found the source format to be an RGB one
  // before choosing this road.
  RgbLayout in;
  (void)RgbLayoutOf(sourceFormat, in);
  // The two arguments carry only their types: decltype turns them into the sample types of the
  // Translate instance, and their value 0 is never read.
  const auto run = [&](auto inSample, auto outSample) {
    road.template Translate<decltype(inSample), decltype(outSample)>(
        source, sourceStride, in, destination, destinationStride, out, width, height);
  };
  // Rgb16 is the one 16-bit format that RgbLayoutOf accepts, so every other source that gets here
  // has byte samples.
  const bool wideIn = sourceFormat == BitmapFormat::Rgb16;
  // Exactly one of these four conditions holds, so the rows are translated once.
  if (wideIn && wideOut) run(std::uint16_t{}, std::uint16_t{});
  if (wideIn && !wideOut) run(std::uint16_t{}, std::uint8_t{});
  if (!wideIn && wideOut) run(std::uint8_t{}, std::uint16_t{});
  if (!wideIn && !wideOut) run(std::uint8_t{}, std::uint8_t{});
}

void TranslateOnShaperPath(const MatrixShaperPath& path, const std::uint8_t* source,
                           BitmapFormat sourceFormat, std::uint32_t sourceStride,
                           std::uint8_t* destination, BitmapFormat destinationFormat,
                           std::uint32_t destinationStride, std::uint32_t width,
                           std::uint32_t height) {
  RgbLayout out;
  (void)RgbLayoutOf(destinationFormat, out);
  // A grey format is no RGB layout and the call above leaves `out` unfilled for it; one sample per
  // pixel at offset 0 is set here instead.
  if (path.OutputChannels() == 1) out = {1, 0, 0, 0};
  const bool wideOut =
      destinationFormat == BitmapFormat::Rgb16 || destinationFormat == BitmapFormat::Gray16;
  TranslateOnOwnRoad(path, source, sourceFormat, sourceStride, destination, out, wideOut,
                     destinationStride, width, height);
}

// Where a format holds the four inks of CMYK; false for the other models.
bool InkLayoutOf(BitmapFormat format, InkLayout& layout) {
  // The offsets are in the profile's ink order. KymcQuads keep the first ink at offset 0, while
  // CmykQuads store the inks last to first, which puts the first one at offset 3; this matches the
  // swap flags in DescribeFormat.
  switch (format) {
    case BitmapFormat::G3ch16:
    case BitmapFormat::KymcQuads:
      layout = {4, {0, 1, 2, 3}};
      return true;
    case BitmapFormat::CmykQuads:
      layout = {4, {3, 2, 1, 0}};
      return true;
    default:
      return false;
  }
}

void TranslateOnPrinterPath(const PrinterLutPath& path, const std::uint8_t* source,
                            BitmapFormat sourceFormat, std::uint32_t sourceStride,
                            std::uint8_t* destination, BitmapFormat destinationFormat,
                            std::uint32_t destinationStride, std::uint32_t width,
                            std::uint32_t height) {
  InkLayout out;
  (void)InkLayoutOf(destinationFormat, out);
  // Of the three ink formats G3ch16 is the one with 16-bit samples, so the comparison gives the
  // output width.
  TranslateOnOwnRoad(path, source, sourceFormat, sourceStride, destination, out,
                     destinationFormat == BitmapFormat::G3ch16, destinationStride, width, height);
}

// The engine transform between two layout words, made on first use; null when the engine
// cannot join the profiles in them.
cmsHTRANSFORM FindOrMakeEngine(CmsTransform& t, cmsUInt32Number inFormat, cmsUInt32Number outFormat,
                               bool gamut) {
  // Held while the engine builds the transform as well, so two threads that meet the same new pair
  // make one between them: the second waits and then finds it in the cache.
  const std::lock_guard lock(t.cacheMutex);
  auto& cache = gamut ? t.gamutTransforms : t.transforms;
  for (const auto& c : cache) {
    if (c.in == inFormat && c.out == outFormat) return c.transform;
  }
  cmsHTRANSFORM made = nullptr;
  if (gamut) {
    // Alarm codes belong to an engine context. Gamut transforms get a context of their own, made
    // with the first of them, so that setting the codes changes nothing for other transforms.
    if (t.gamutContext == nullptr) {
      t.gamutContext = cmsCreateContext(nullptr, nullptr);
      if (t.gamutContext == nullptr) return nullptr;
      cmsUInt16Number alarm[cmsMAXCHANNELS] = {};
      // The null profile yields 0 for every colour, so a result other than 0 can only be the
      // alarm. 0xFFFF in the 16-bit codes arrives as 255 in the byte output.
      std::fill(std::begin(alarm), std::end(alarm), cmsUInt16Number{0xFFFF});
      cmsSetAlarmCodesTHR(t.gamutContext, alarm);
      t.nullProfile = cmsCreateNULLProfileTHR(t.gamutContext);
      if (t.nullProfile == nullptr) return nullptr;
    }
    // Colours run from the source to the null profile. The real destination is not part of the
    // chain; it is passed separately as the profile whose gamut is tested, at position 1, between
    // the two.
    cmsHPROFILE chain[2] = {t.source, t.nullProfile};
    cmsBool bpc[2] = {FALSE, FALSE};
    cmsUInt32Number intents[2] = {t.intents[0], t.intents[1]};
    cmsFloat64Number adaptation[2] = {1.0, 1.0};
    made = cmsCreateExtendedTransform(t.gamutContext, 2, chain, bpc, intents, adaptation,
                                      t.destination, 1, inFormat, outFormat,
                                      cmsFLAGS_GAMUTCHECK | cmsFLAGS_HIGHRESPRECALC);
  } else {
    // Black point compensation is off for both profiles, and the adaptation state 1.0 means full
    // adaptation to the white point, which matters for the absolute intent.
    cmsHPROFILE chain[2] = {t.source, t.destination};
    cmsBool bpc[2] = {FALSE, FALSE};
    cmsFloat64Number adaptation[2] = {1.0, 1.0};
    made = cmsCreateExtendedTransform(cmsGetProfileContextID(t.source), 2, chain, bpc, t.intents,
                                      adaptation, nullptr, 0, inFormat, outFormat, kExactFlags);
  }
  if (made == nullptr) return nullptr;
  // Until the cache holds it nothing owns the new transform, so a failed push_back must delete it.
  // The caller then sees the same null as for profiles that cannot be joined.
  try {
    cache.push_back({inFormat, outFormat, made});
  } catch (const std::bad_alloc&) {
    cmsDeleteTransform(made);
    return nullptr;
  }
  return made;
}

// Adds the rules of the bitmap formats to FindOrMakeEngine. The engine never sees packed Lab: the
// callers widen such sources and pack such results, so Lab10 and Lab16 share one engine transform.
cmsHTRANSFORM FindOrMake(CmsTransform& t, BitmapFormat in, BitmapFormat out, bool gamut) {
  const BitmapFormat engineIn = in == BitmapFormat::Lab10 ? BitmapFormat::Lab16 : in;
  const BitmapFormat engineOut = out == BitmapFormat::Lab10 ? BitmapFormat::Lab16 : out;
  const cmsUInt32Number inFormat = EngineFormat(engineIn, t.source, true);
  if (inFormat == 0) return nullptr;
  // A gamut check writes one byte per pixel whatever the destination profile is, so `out` plays no
  // part in that case.
  const cmsUInt32Number outFormat =
      gamut ? TYPE_GRAY_8 : EngineFormat(engineOut, t.destination, false);
  if (outFormat == 0) return nullptr;
  return FindOrMakeEngine(t, inFormat, outFormat, gamut);
}

// The engine's layout word for samples of a profile's colour space laid out as given:
// interleaved (channels next to each other, pixels possibly padded) or planar; 0 for any
// other layout.
cmsUInt32Number EngineSampleFormat(cmsHPROFILE profile, const SampleLayout& layout,
                                   std::uint32_t width, bool sixteenBit) {
  // Unlike EngineFormat this starts from strides, so the channel count comes from the profile and
  // the padding from what the pixel stride leaves over.
  const cmsColorSpaceSignature space = cmsGetColorSpace(profile);
  const cmsUInt32Number channels = cmsChannelsOf(space);
  const int pixelType = space == cmsSigLabData ? PT_LabV2 : _cmsLCMScolorSpace(space);
  const cmsUInt32Number base =
      COLORSPACE_SH(pixelType) | CHANNELS_SH(channels) | BYTES_SH(sixteenBit ? 2 : 1);
  constexpr std::int64_t kMostExtra = 7;  // what the layout word has room for
  // A pixel stride of 4 with three channels leaves 1 extra sample. A planar layout has a pixel
  // stride of 1, which gives 1 - 3 = -2 and fails the interleaved test.
  const std::int64_t extra = std::int64_t{layout.pixelStride} - channels;
  // With a single channel there is no second plane, so its plane stride may be anything.
  const bool interleaved =
      (layout.planeStride == 1 || channels == 1) && extra >= 0 && extra <= kMostExtra;
  if (interleaved) return base | EXTRA_SH(static_cast<cmsUInt32Number>(extra));
  // Planes closer together than a line is wide would overlap: for 100 pixels the plane stride must
  // be at least 100. The sign is tested before the cast, which would turn a negative stride into a
  // huge one.
  if (layout.pixelStride == 1 && layout.planeStride >= 0 &&
      static_cast<std::uint32_t>(layout.planeStride) >= width) {
    return base | PLANAR_SH(1);
  }
  return 0;
}

// A one-channel source has only 256 or 65536 values: once a transform has translated as many
// pixels from one as the table holds, the engine's own results for every value make a table,
// and each pixel becomes a look-up of the same result.
const std::uint8_t* GreyResults(CmsTransform& t, cmsHTRANSFORM engine, BitmapFormat in,
                                BitmapFormat out, std::uint64_t pixels) {
  // Null means that the engine should translate the pixels itself. Lab10 is left out because the
  // engine delivers 16-bit words for it, which still have to be packed.
  if ((in != BitmapFormat::Gray8 && in != BitmapFormat::Gray16) || out == BitmapFormat::Lab10)
    return nullptr;
  const std::uint32_t levels = in == BitmapFormat::Gray8 ? 256 : 65536;
  // The table is also built under this lock. Other threads wait for it rather than building it
  // again.
  const std::lock_guard lock(t.cacheMutex);
  try {
    auto entry = std::find_if(t.greyTables.begin(), t.greyTables.end(),
                              [&](const auto& e) { return e.in == in && e.out == out; });
    if (entry == t.greyTables.end()) {
      t.greyTables.push_back({in, out});
      entry = t.greyTables.end() - 1;
    }
    if (!entry->results.empty()) return entry->results.data();
    // For Gray16 in bands of 10,000 pixels, the first six calls add up to 60,000 and return null;
    // the seventh reaches 70,000, passes 65,536 and builds the table, which it uses at once.
    entry->pixelsSeen += pixels;
    if (entry->pixelsSeen < levels) return nullptr;
    std::vector<std::uint16_t> ramp(levels);
    std::vector<std::uint8_t> bytes(levels);
    // Both ramps are filled though one is used. The byte ramp wraps after 255, which does no harm
    // as it is read only when there are 256 levels.
    for (std::uint32_t v = 0; v < levels; ++v) {
      ramp[v] = static_cast<std::uint16_t>(v);
      bytes[v] = static_cast<std::uint8_t>(v);
    }
    // One destination pixel per source value: a Gray16 to Rgb16 table takes 65,536 x 6 = 393,216
    // bytes.
    entry->results.assign(std::size_t{levels} * BitmapFormatPixelBytes(out), 0);
    // The ramp is translated as a single row of `levels` pixels, so entry v holds just what the
    // engine gives for the value v.
    cmsDoTransform(engine, levels == 256 ? static_cast<const void*>(bytes.data()) : ramp.data(),
                   entry->results.data(), levels);
    return entry->results.data();
  } catch (const std::bad_alloc&) {
    return nullptr;  // the engine translates the pixels one by one instead
  }
}

// The pixel size is a template argument so that each memcpy has a constant length and can become a
// plain move instead of a call per pixel.
template <typename In, std::uint32_t kOutBytes>
void LookUpRows(const std::uint8_t* results, const std::uint8_t* source, std::uint32_t sourceStride,
                std::uint8_t* destination, std::uint32_t destinationStride, std::uint32_t width,
                std::uint32_t height) {
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* s = source + std::size_t{y} * sourceStride;
    std::uint8_t* d = destination + std::size_t{y} * destinationStride;
    for (std::uint32_t x = 0; x < width; ++x, s += sizeof(In), d += kOutBytes) {
      In v;
      // Copying the sample avoids a 16-bit read through a byte pointer that may not be aligned. It
      // is also taken before the write, which in-place rows depend on.
      std::memcpy(&v, s, sizeof v);
      std::memcpy(d, results + std::size_t{v} * kOutBytes, kOutBytes);
    }
  }
}

// Chooses the fixed-size loop for a pixel size known only at run time. The cases are the sizes
// BitmapFormatPixelBytes returns for known formats, so a new format with another size needs a case
// here or its rows stay unwritten.
template <typename In>
void LookUpRows(const std::uint8_t* results, std::uint32_t outBytes, const std::uint8_t* source,
                std::uint32_t sourceStride, std::uint8_t* destination,
                std::uint32_t destinationStride, std::uint32_t width, std::uint32_t height) {
  // An integral_constant carries the size in its type, which lets the lambda use it as a template
  // argument.
  const auto run = [&](auto bytes) {
    LookUpRows<In, decltype(bytes)::value>(results, source, sourceStride, destination,
                                           destinationStride, width, height);
  };
  switch (outBytes) {
    case 1:
      run(std::integral_constant<std::uint32_t, 1>{});
      break;
    case 2:
      run(std::integral_constant<std::uint32_t, 2>{});
      break;
    case 3:
      run(std::integral_constant<std::uint32_t, 3>{});
      break;
    case 4:
      run(std::integral_constant<std::uint32_t, 4>{});
      break;
    case 6:
      run(std::integral_constant<std::uint32_t, 6>{});
      break;
    case 8:
      run(std::integral_constant<std::uint32_t, 8>{});
      break;
    default:
      break;
  }
}

// Widens packed 10-bit Lab rows into 16-bit words (each field shifted left by 6).
std::vector<std::uint16_t> UnpackLab10(const std::uint8_t* source, std::uint32_t width,
                                       std::uint32_t height, std::uint32_t stride) {
  // The words are packed without gaps, three per pixel, whatever the stride of the source; callers
  // therefore pass width x 6 bytes as the new stride.
  std::vector<std::uint16_t> widened(std::size_t{width} * height * 3);
  std::uint16_t* words = widened.data();
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = source + std::size_t{y} * stride;
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint32_t v;
      // The first channel sits in bits 20 to 29, the last in bits 0 to 9, and the top two bits are
      // dropped. The largest field, 0x3FF, becomes 0xFFC0.
      std::memcpy(&v, row + 4 * x, 4);
      *words++ = static_cast<std::uint16_t>(((v >> 20) & 0x3FF) << 6);
      *words++ = static_cast<std::uint16_t>(((v >> 10) & 0x3FF) << 6);
      *words++ = static_cast<std::uint16_t>((v & 0x3FF) << 6);
    }
  }
  return widened;
}

// The reverse of UnpackLab10, reading words without gaps and writing rows with their own stride.
// The low 6 bits of each word are cut off, not rounded, so 0xFFC0 and 0xFFFF both give 0x3FF; the
// top two bits of the value are 0.
void PackLab10(const std::uint16_t* words, std::uint32_t width, std::uint32_t height,
               std::uint8_t* destination, std::uint32_t stride) {
  for (std::uint32_t y = 0; y < height; ++y) {
    std::uint8_t* row = destination + std::size_t{y} * stride;
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint32_t v = (std::uint32_t{words[0]} >> 6) << 20 |
                              (std::uint32_t{words[1]} >> 6) << 10 | (words[2] >> 6);
      std::memcpy(row + 4 * x, &v, 4);
      words += 3;
    }
  }
}

// The ranges are half open, so two blocks that merely touch do not overlap.
bool Overlaps(const void* a, std::size_t aSize, const void* b, std::size_t bSize) {
  const auto* pa = static_cast<const std::uint8_t*>(a);
  const auto* pb = static_cast<const std::uint8_t*>(b);
  return pa < pb + bSize && pb < pa + aSize;
}

// The engine translates pixel by pixel, so it may work in place unless a pixel grows or the
// rows are laid out differently on the two sides.
bool NeedsSourceCopy(const void* source, std::size_t sourceBytes, std::uint32_t sourcePixel,
                     std::uint32_t sourceStride, void* destination, std::size_t destBytes,
                     std::uint32_t destPixel, std::uint32_t destStride) {
  if (!Overlaps(source, sourceBytes, destination, destBytes)) return false;
  // From Rgb16 to RgbTriplets in place, pixel x is read at 6x and written at 3x, so writing never
  // passes reading. The other way round, pixel 0 would already overwrite pixel 1 of the source.
  return !(source == destination && destPixel <= sourcePixel && destStride == sourceStride);
}

std::string TagText(const IccTag& tag) {
  const auto& d = tag.data;
  // Each element begins with a 4-byte type and 4 reserved bytes; without these there is nothing to
  // tell the types apart.
  if (d.size() < 8) return {};
  const std::uint32_t type = ReadBe32(d.data());
  if (type == kSigDesc && d.size() >= 12) {
    // The count comes from the file and is cut to the bytes that follow it. strnlen then drops the
    // terminator and anything after it.
    const std::size_t count = std::min<std::size_t>(ReadBe32(d.data() + 8), d.size() - 12);
    const char* text = reinterpret_cast<const char*>(d.data() + 12);
    return std::string(text, strnlen(text, count));
  }
  if (type == kSigText) {
    const char* text = reinterpret_cast<const char*>(d.data() + 8);
    return std::string(text, strnlen(text, d.size() - 8));
  }
  // 28 bytes cover the 16-byte head and the first 12-byte record, whose length and offset are at
  // 20 and 24. The first record is taken whatever its language.
  if (type == kSigMluc && d.size() >= 28) {
    const std::uint32_t records = ReadBe32(d.data() + 8);
    if (records == 0) return {};
    // Both are widened to 64 bits before they are added. In 32 bits an offset of 0xFFFFFFF0 plus a
    // length of 0x20 would wrap to 0x10 and pass the range test.
    const std::uint64_t length = ReadBe32(d.data() + 20);
    const std::uint64_t offset = ReadBe32(d.data() + 24);
    if (offset + length > d.size()) return {};
    std::string out;
    // Stepping by two while i + 1 is inside the length leaves out an odd last byte.
    for (std::uint64_t i = 0; i + 1 < length; i += 2) {
      const std::uint16_t unit = ReadBe16(d.data() + offset + i);
      if (unit == 0) break;
      // The result is plain ASCII. Each other UTF-16 unit becomes one question mark, so a
      // character stored as a surrogate pair gives two.
      out.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    }
    return out;
  }
  return {};
}

}  // namespace

ProfileRecord FileProfileRecord(const std::string& path) {
  ProfileRecord record;
  record.kind = ProfileKind::File;
  // One place is kept for the terminator; a path that does not fit is cut at kProfilePathCapacity
  // - 1 characters.
  const std::size_t n = std::min(path.size(), kProfilePathCapacity - 1);
  std::memcpy(record.path, path.data(), n);
  record.path[n] = '\0';
  return record;
}

// The record keeps the pointer, not a copy, so the block must outlive the record's use.
// OpenProfile copies the bytes, after which the block is no longer needed for that profile.
ProfileRecord MemoryProfileRecord(const void* data, std::uint32_t size) {
  ProfileRecord record;
  record.kind = ProfileKind::Memory;
  record.data = data;
  record.size = size;
  return record;
}

void LoadColorSystem() {
  SilenceEngineLog();
  System().Start();
}

void UnloadColorSystem() { System().Stop(); }

bool IsColorSystemLoaded() { return System().IsStarted(); }

void SetDefaultRenderingIntent(std::uint32_t intent) {
  // Values above the last ICC intent fall back to perceptual, so transforms never start with a
  // default outside the known range.
  System().SetDefaultIntent(intent <= kIntentAbsolute ? intent : kIntentPerceptual);
}
std::uint32_t DefaultRenderingIntent() { return System().DefaultIntent(); }

bool CallGetColorDirectory(std::string& folder) {
  return System().AskPlatform([&](PlatformColourLibrary& p) { return p.ColourDirectory(folder); });
}

bool GetStandardProfileName(std::string& path) {
  return System().AskPlatform([&](PlatformColourLibrary& p) { return p.StandardProfile(path); });
}

// Runs when a UniqueProfile is dropped. For a profile made by CreateProfileFile this writes the
// file, and a failed write goes unnoticed here; to learn the outcome, release the handle and call
// CloseProfile directly.
void ProfileCloser::operator()(ColourProfile* p) const noexcept { (void)CloseProfile(p); }
void TransformDeleter::operator()(CmsTransform* t) const noexcept { DeleteTransform(t); }

// Every failure gives the same status: an empty path, an unreadable file, a null block, an unknown
// kind or bytes that do not parse.
Result<UniqueProfile> OpenProfile(const ProfileRecord& record, bool readWrite) {
  std::vector<std::uint8_t> bytes;
  if (record.kind == ProfileKind::File) {
    if (record.path[0] == '\0' || !ReadWholeFile(record.path, bytes)) return kCmsProfileNotOpened;
  } else if (record.kind == ProfileKind::Memory && record.data != nullptr) {
    const auto* p = static_cast<const std::uint8_t*>(record.data);
    bytes.assign(p, p + record.size);
  } else {
    return kCmsProfileNotOpened;
  }
  auto parsed = IccProfileData::Parse(bytes);
  if (!parsed) return kCmsProfileNotOpened;
  auto profile = std::make_unique<ColourProfile>();
  profile->data = std::move(*parsed);
  profile->writable = readWrite;
  return UniqueProfile(profile.release());
}

// Nothing reaches the disk here: the file is written when the profile is closed. A record of
// another kind gives a profile without a path, which lives in memory and vanishes on closing
// unless it is read out first.
Result<UniqueProfile> CreateProfileFile(const ProfileRecord& record) {
  auto profile = std::make_unique<ColourProfile>();
  profile->writable = true;
  if (record.kind == ProfileKind::File) {
    if (record.path[0] == '\0') return kCmsElementError;
    std::error_code error;
    // An existing file is refused rather than replaced. If the check itself fails, exists returns
    // false and the profile is created all the same.
    if (std::filesystem::exists(record.path, error)) return kCmsElementError;
    profile->newFilePath = record.path;
  }
  profile->data.header().signature = 0x61637370;  // 'acsp'
  return UniqueProfile(profile.release());
}

Status GetProfileHeader(ProfileHandle profile, ProfileHeader& header) {
  if (profile == nullptr) return kCmsElementError;
  header = profile->data.header();
  // The size of the profile as it would be written now, which is what a copy needs.
  header.size = static_cast<std::uint32_t>(profile->data.Serialise().size());
  return Status::Ok();
}

// Replaces the whole header, including its size field; GetProfileHeader works that field out
// afresh each time.
Status SetProfileHeader(ProfileHandle profile, const ProfileHeader& header) {
  if (profile == nullptr || !profile->writable) return kCmsElementError;
  profile->data.header() = header;
  return Status::Ok();
}

// Works in two calls: a null buffer asks for the length, a second call fetches the data. `size` is
// the buffer's capacity on entry and the element's full length on return.
Status GetProfileElement(ProfileHandle profile, std::uint32_t tag, std::uint32_t* size,
                         void* buffer) {
  if (profile == nullptr || size == nullptr) return kCmsElementError;
  const IccTag* element = profile->data.FindTag(tag);
  if (element == nullptr) return kCmsElementError;
  const auto length = static_cast<std::uint32_t>(element->data.size());
  if (buffer == nullptr) {
    *size = length;
    // An element that exists but is empty reports an error here, although its size of 0 has been
    // stored.
    return length > 0 ? Status::Ok() : kCmsElementError;
  }
  // A short buffer gets the beginning of the element. With 100 bytes of data and a size of 40, 40
  // bytes are copied, the size becomes 100 and the status is an error.
  std::memcpy(buffer, element->data.data(), std::min(*size, length));
  // Compared before the size is overwritten with the full length; afterwards the test would hold
  // every time.
  const bool whole = *size >= length;
  *size = length;
  return whole ? Status::Ok() : kCmsElementError;
}

Status GetProfileFromHandle(ProfileHandle profile, void* buffer, std::uint32_t* size) {
  if (profile == nullptr || size == nullptr) return kCmsElementError;
  const std::vector<std::uint8_t> bytes = profile->data.Serialise();
  const auto length = static_cast<std::uint32_t>(bytes.size());
  if (buffer == nullptr) {
    *size = length;
    return Status::Ok();
  }
  // Unlike GetProfileElement, a short buffer receives nothing, only the size that is needed, as
  // part of a profile could not be opened.
  if (*size < length) {
    *size = length;
    return kCmsElementError;
  }
  std::memcpy(buffer, bytes.data(), length);
  *size = length;
  return Status::Ok();
}

Status SetProfileElementSize(ProfileHandle profile, std::uint32_t tag, std::uint32_t size) {
  if (profile == nullptr || !profile->writable) return kCmsElementError;
  profile->data.SetTagSize(tag, size);
  return Status::Ok();
}

Status SetProfileElement(ProfileHandle profile, std::uint32_t tag, std::uint32_t size,
                         const void* data) {
  if (profile == nullptr || !profile->writable || data == nullptr) {
    return kCmsElementError;
  }
  profile->data.SetTagData(tag, {static_cast<const std::uint8_t*>(data), size});
  return Status::Ok();
}

// The status tells whether the question could be asked, `valid` the answer: bytes that the engine
// rejects give Ok with false. `valid` must not be null, since it is written before anything is
// checked.
Status IsProfileValid(ProfileHandle profile, bool* valid) {
  *valid = false;
  if (profile == nullptr) return kCmsElementError;
  const std::vector<std::uint8_t> bytes = profile->data.Serialise();
  cmsHPROFILE engine =
      cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
  if (engine != nullptr) {
    // A profile that the engine can turn into no pipeline at all is of no use either.
    *valid = cmsIsIntentSupported(engine, INTENT_PERCEPTUAL, LCMS_USED_AS_INPUT) ||
             cmsIsIntentSupported(engine, INTENT_PERCEPTUAL, LCMS_USED_AS_OUTPUT);
    cmsCloseProfile(engine);
  }
  return Status::Ok();
}

// Takes over the handle and frees the profile whether or not the write succeeds, so it must not be
// used again after an error either.
Status CloseProfile(ProfileHandle profile) {
  if (profile == nullptr) return kCmsCloseError;
  std::unique_ptr<ColourProfile> owned(profile);
  // The path is set by CreateProfileFile alone. Changes to a profile opened from an existing file
  // are not written back, even if it was opened for writing.
  if (!owned->newFilePath.empty()) {
    if (!WriteFileReplacing(owned->newFilePath, owned->data.Serialise())) return kCmsCloseError;
  }
  return Status::Ok();
}

// The transform works on serialised copies, so the two handles may be changed or closed afterwards
// without affecting it.
Result<UniqueTransform> CreateProfileTransform(ProfileHandle source, ProfileHandle destination,
                                               bool gamutCheck, const IntentPair* intents) {
  if (source == nullptr || destination == nullptr) return kCmsTransformError;
  if (!IsConvertibleColourSpace(source->data.header().colorSpace) ||
      !IsConvertibleColourSpace(destination->data.header().colorSpace)) {
    return kCmsTransformError;
  }
  auto transform = std::make_unique<CmsTransform>();
  // The engine copies a memory block that it opens for reading, so the local bytes may go when the
  // lambda returns.
  const auto open = [](ProfileHandle p) {
    const std::vector<std::uint8_t> bytes = p->data.Serialise();
    return cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
  };
  transform->source = open(source);
  transform->destination = open(destination);
  if (transform->source == nullptr || transform->destination == nullptr) return kCmsTransformError;
  // Without given intents both profiles take the default of this moment.
  transform->intents[0] = intents ? intents->source : DefaultRenderingIntent();
  transform->intents[1] = intents ? intents->destination : DefaultRenderingIntent();
  transform->gamutCheck = gamutCheck;
  // The curve and matrix road is tried first and the printer road only when it does not apply, so
  // a transform has at most one of them.
  transform->shaperPath = MatrixShaperPath::Make(transform->source, transform->destination,
                                                 transform->intents[0], transform->intents[1]);
  if (transform->shaperPath == nullptr) {
    transform->printerPath = PrinterLutPath::Make(transform->source, transform->destination,
                                                  transform->intents[0], transform->intents[1]);
  }
  // Make one engine transform now, so that profiles that cannot be joined fail here.
  const cmsColorSpaceSignature inSpace = cmsGetColorSpace(transform->source);
  const cmsColorSpaceSignature outSpace = cmsGetColorSpace(transform->destination);
  // A 16-bit format that suits the space. A two-channel space passes the earlier check for one to
  // four channels but gets Rgb16 here; EngineFormat then compares 2 with 3, returns 0 and the
  // creation fails.
  const auto natural = [](cmsColorSpaceSignature space) {
    switch (cmsChannelsOf(space)) {
      case 1:
        return BitmapFormat::Gray16;
      case 4:
        return BitmapFormat::G3ch16;
      default:
        return space == cmsSigLabData ? BitmapFormat::Lab16 : BitmapFormat::Rgb16;
    }
  };
  // The shaper road skips the trial. The printer road does not, and its transforms start with an
  // engine transform in the cache as well.
  if (transform->shaperPath == nullptr &&
      FindOrMake(*transform, natural(inSpace), natural(outSpace), false) == nullptr) {
    return kCmsTransformError;
  }
  return UniqueTransform(transform.release());
}

bool DeleteTransform(TransformHandle transform) {
  if (transform == nullptr) return false;
  delete transform;
  return true;
}

// Checks the formats and strides, chooses a road, prepares the source where needed and then
// translates. All reasons for failure are found before the destination is touched.
bool TranslateBits(TransformHandle t, const void* source, BitmapFormat sourceFormat,
                   std::uint32_t width, std::uint32_t height, std::uint32_t sourceStride,
                   void* destination, BitmapFormat destinationFormat,
                   std::uint32_t destinationStride) {
  if (t == nullptr || source == nullptr || destination == nullptr) return false;
  if (width == 0 || height == 0) return true;
  const std::uint32_t inPixel = BitmapFormatPixelBytes(sourceFormat);
  const std::uint32_t outPixel = BitmapFormatPixelBytes(destinationFormat);
  if (inPixel == 0 || outPixel == 0) return false;
  // Strides are in bytes and may include padding, but may not be shorter than a row of pixels.
  if (sourceStride < width * inPixel || destinationStride < width * outPixel) return false;
  // The last row counts with its pixels alone, as its padding need not exist. For 100 triplets, a
  // stride of 304 and 10 rows this is 304 x 9 + 300 = 3,036 bytes.
  const std::size_t inBytes =
      std::size_t{sourceStride} * (height - 1) + std::size_t{width} * inPixel;
  const std::size_t outBytes =
      std::size_t{destinationStride} * (height - 1) + std::size_t{width} * outPixel;
  RgbLayout layout;
  const bool greyOut =
      destinationFormat == BitmapFormat::Gray8 || destinationFormat == BitmapFormat::Gray16;
  // An own road is taken when both formats suit it as well as the profiles. `layout` is only
  // scratch here; the road works out its layouts again.
  const bool shaperRoad =
      t->shaperPath != nullptr && RgbLayoutOf(sourceFormat, layout) &&
      (t->shaperPath->OutputChannels() == 1 ? greyOut : RgbLayoutOf(destinationFormat, layout));
  InkLayout inks;
  const bool printerRoad = t->printerPath != nullptr && RgbLayoutOf(sourceFormat, layout) &&
                           InkLayoutOf(destinationFormat, inks);
  const bool ownRoad = shaperRoad || printerRoad;
  // The engine transform is not looked up for the own roads, which keeps their calls away from the
  // cache lock.
  cmsHTRANSFORM engine = ownRoad ? nullptr : FindOrMake(*t, sourceFormat, destinationFormat, false);
  if (!ownRoad && engine == nullptr) return false;

  // The transform is shared by the bands' threads: what a call needs besides its own pixels
  // is its own.
  std::vector<std::uint16_t> labWords;   // 10-bit Lab widened to 16-bit words
  std::vector<std::uint8_t> sourceCopy;  // a copy of an overlapping source
  const void* in = source;
  std::uint32_t inStride = sourceStride;
  if (sourceFormat == BitmapFormat::Lab10) {
    // The widened words are a separate buffer, so a Lab10 source needs no further copy even if it
    // overlaps the destination.
    labWords = UnpackLab10(static_cast<const std::uint8_t*>(source), width, height, sourceStride);
    in = labWords.data();
    inStride = width * 6;
  } else if (NeedsSourceCopy(source, inBytes, inPixel, sourceStride, destination, outBytes,
                             outPixel, destinationStride)) {
    // The copy includes the padding between rows, so the source stride stays valid for it.
    sourceCopy.assign(static_cast<const std::uint8_t*>(source),
                      static_cast<const std::uint8_t*>(source) + inBytes);
    in = sourceCopy.data();
  }
  // The own roads take RGB sources, for which there is no grey table, and have no engine transform
  // to build one with.
  const std::uint8_t* greyResults =
      ownRoad
          ? nullptr
          : GreyResults(*t, engine, sourceFormat, destinationFormat, std::uint64_t{width} * height);
  if (shaperRoad) {
    TranslateOnShaperPath(*t->shaperPath, static_cast<const std::uint8_t*>(in), sourceFormat,
                          inStride, static_cast<std::uint8_t*>(destination), destinationFormat,
                          destinationStride, width, height);
  } else if (printerRoad) {
    TranslateOnPrinterPath(*t->printerPath, static_cast<const std::uint8_t*>(in), sourceFormat,
                           inStride, static_cast<std::uint8_t*>(destination), destinationFormat,
                           destinationStride, width, height);
  } else if (greyResults != nullptr) {
    const auto* from = static_cast<const std::uint8_t*>(in);
    auto* to = static_cast<std::uint8_t*>(destination);
    if (sourceFormat == BitmapFormat::Gray8) {
      LookUpRows<std::uint8_t>(greyResults, outPixel, from, inStride, to, destinationStride, width,
                               height);
    } else {
      LookUpRows<std::uint16_t>(greyResults, outPixel, from, inStride, to, destinationStride, width,
                                height);
    }
  } else if (destinationFormat == BitmapFormat::Lab10) {
    // The engine writes 16-bit words here first, since the packed layout is not one of its own.
    std::vector<std::uint16_t> labOut(std::size_t{width} * height * 3);
    cmsDoTransformLineStride(engine, in, labOut.data(), width, height, inStride, width * 6, 0, 0);
    PackLab10(labOut.data(), width, height, static_cast<std::uint8_t*>(destination),
              destinationStride);
  } else {
    cmsDoTransformLineStride(engine, in, destination, width, height, inStride, destinationStride, 0,
                             0);
  }
  // The engine leaves padding samples as they are, so the fourth byte would keep whatever the
  // destination held. It is set to 0 on every road, the table's included.
  if (destinationFormat == BitmapFormat::XrgbQuads ||
      destinationFormat == BitmapFormat::XbgrQuads) {
    auto* row = static_cast<std::uint8_t*>(destination);
    for (std::uint32_t y = 0; y < height; ++y, row += destinationStride) {
      for (std::uint32_t x = 0; x < width; ++x) row[4 * x + 3] = 0;
    }
  }
  return true;
}

// The same roads for samples described by strides instead of a bitmap format. Strides are counted
// in samples; the engine and the roads' line strides want bytes, while the roads' pixel and
// channel offsets stay in samples.
bool TranslateSamples(TransformHandle t, const void* source, const SampleLayout& sourceLayout,
                      void* destination, const SampleLayout& destinationLayout, std::uint32_t width,
                      std::uint32_t height, bool sixteenBit) {
  if (t == nullptr || source == nullptr || destination == nullptr) return false;
  if (width == 0 || height == 0) return true;
  const auto positive = [](const SampleLayout& l) {
    return l.lineStride > 0 && l.pixelStride > 0 && l.planeStride > 0;
  };
  if (!positive(sourceLayout) || !positive(destinationLayout)) return false;
  const std::uint32_t sampleBytes = sixteenBit ? 2 : 1;
  const auto bytes = [sampleBytes](std::int32_t samples) {
    return static_cast<std::uint32_t>(samples) * sampleBytes;
  };
  const std::uint32_t inStride = bytes(sourceLayout.lineStride);
  const std::uint32_t outStride = bytes(destinationLayout.lineStride);
  // Made before the road is chosen, so the own roads accept the same layouts as the engine and
  // nothing else.
  const cmsUInt32Number inFormat = EngineSampleFormat(t->source, sourceLayout, width, sixteenBit);
  const cmsUInt32Number outFormat =
      EngineSampleFormat(t->destination, destinationLayout, width, sixteenBit);
  if (inFormat == 0 || outFormat == 0) return false;
  if (t->shaperPath != nullptr) {
    const auto rgb = [](const SampleLayout& l) {
      const auto pixel = static_cast<std::uint32_t>(l.pixelStride);
      const auto plane = static_cast<std::uint32_t>(l.planeStride);
      // Channels are in R, G, B order here. Interleaved triples with a plane stride of 1 give {3,
      // 0, 1, 2}; planes 100 samples apart give {1, 0, 100, 200}.
      return RgbLayout{pixel, 0, plane, 2 * plane};
    };
    const auto* in = static_cast<const std::uint8_t*>(source);
    auto* out = static_cast<std::uint8_t*>(destination);
    if (sixteenBit) {
      t->shaperPath->Translate<std::uint16_t, std::uint16_t>(
          in, inStride, rgb(sourceLayout), out, outStride, rgb(destinationLayout), width, height);
    } else {
      t->shaperPath->Translate<std::uint8_t, std::uint8_t>(
          in, inStride, rgb(sourceLayout), out, outStride, rgb(destinationLayout), width, height);
    }
    return true;
  }
  if (t->printerPath != nullptr) {
    const auto pixel = static_cast<std::uint32_t>(sourceLayout.pixelStride);
    const auto plane = static_cast<std::uint32_t>(sourceLayout.planeStride);
    const auto inkPixel = static_cast<std::uint32_t>(destinationLayout.pixelStride);
    const auto inkPlane = static_cast<std::uint32_t>(destinationLayout.planeStride);
    const RgbLayout rgb{pixel, 0, plane, 2 * plane};
    // Four inks in profile order, each one plane stride after the one before.
    const InkLayout inks{inkPixel, {0, inkPlane, 2 * inkPlane, 3 * inkPlane}};
    const auto* in = static_cast<const std::uint8_t*>(source);
    auto* out = static_cast<std::uint8_t*>(destination);
    if (sixteenBit) {
      t->printerPath->Translate<std::uint16_t, std::uint16_t>(in, inStride, rgb, out, outStride,
                                                              inks, width, height);
    } else {
      t->printerPath->Translate<std::uint8_t, std::uint8_t>(in, inStride, rgb, out, outStride, inks,
                                                            width, height);
    }
    return true;
  }
  // The layout word says that samples are planar but not how far apart the planes are. That
  // distance goes with each call below, so one cached transform serves any width.
  cmsHTRANSFORM engine = FindOrMakeEngine(*t, inFormat, outFormat, false);
  if (engine == nullptr) return false;
  cmsDoTransformLineStride(engine, source, destination, width, height, inStride, outStride,
                           bytes(sourceLayout.planeStride), bytes(destinationLayout.planeStride));
  return true;
}

// Writes one byte per pixel, 0 for a colour the destination can print or show and 255 for one
// outside its gamut. The results have no padding between rows, so the buffer needs width x height
// bytes.
bool CheckBits(TransformHandle t, const void* source, BitmapFormat format, std::uint32_t width,
               std::uint32_t height, std::uint32_t stride, std::uint8_t* results) {
  if (t == nullptr || source == nullptr || results == nullptr || !t->gamutCheck) {
    return false;
  }
  const std::uint32_t inPixel = BitmapFormatPixelBytes(format);
  if (inPixel == 0 || stride < width * inPixel) return false;
  // Gray8 merely fills the argument, as a gamut transform has a fixed output.
  cmsHTRANSFORM engine = FindOrMake(*t, format, BitmapFormat::Gray8, true);
  if (engine == nullptr) return false;
  std::vector<std::uint16_t> labWords;
  const void* in = source;
  std::uint32_t inStride = stride;
  if (format == BitmapFormat::Lab10) {
    labWords = UnpackLab10(static_cast<const std::uint8_t*>(source), width, height, stride);
    in = labWords.data();
    inStride = width * 6;
  }
  cmsDoTransformLineStride(engine, in, results, width, height, inStride, width, 0, 0);
  return true;
}

// Adds a pair of path and name to `list` for each matching profile and returns the new list. A
// folder that cannot be read adds nothing.
NamePairList* ListProfilesInFolder(const std::string& folder, std::uint32_t deviceClass,
                                   std::uint32_t colourSpace, std::uint32_t filterFlags,
                                   NamePairList* list) {
  namespace fs = std::filesystem;
  std::error_code error;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_directory(error)) continue;
    const std::string extension = LowerCaseAscii(it->path().extension().string());
    // Accepts .icc and .icm in either case, and any other four-character extension that begins
    // with .ic.
    if (extension.size() == 4 && extension.compare(0, 3, ".ic") == 0) files.push_back(it->path());
  }
  // The order of a directory iteration is unspecified; sorting by path makes the list the same
  // from run to run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const Result<UniqueProfile> opened = OpenProfile(FileProfileRecord(file.string()), false);
    if (!opened) continue;
    ProfileHandle profile = opened->get();
    const ProfileHeader& header = profile->data.header();
    // A search for scanners also accepts the alternative class signature; the reverse does not
    // hold.
    const bool classMatches = header.deviceClass == deviceClass ||
                              (deviceClass == kSigScanner && header.deviceClass == kSigScannerAlt);
    const bool spaceMatches = header.colorSpace == colourSpace;
    // Stays false when neither filter flag is given, so such a call lists no profiles.
    bool match = false;
    if ((filterFlags & kFilterDeviceClass) && (filterFlags & kFilterColourSpace)) {
      match = classMatches && spaceMatches;
    } else if (filterFlags & kFilterDeviceClass) {
      match = classMatches;
    } else if (filterFlags & kFilterColourSpace) {
      match = spaceMatches;
    }
    if (!match) continue;
    std::string name;
    // A profile without a readable description is still listed, under its file name without the
    // extension.
    if (!ReadProfileDescription(profile, name) || name.empty()) name = file.stem().string();
    list = PushNamePair(list, file.string().c_str(), name.c_str());
  }
  return list;
}

NamePairList* ListColorDirectoryProfiles(std::uint32_t deviceClass, std::uint32_t colourSpace,
                                         std::uint32_t filterFlags, NamePairList* list) {
  std::string folder;
  if (!CallGetColorDirectory(folder)) return list;
  return ListProfilesInFolder(folder, deviceClass, colourSpace, filterFlags, list);
}

std::string FindMonitorProfileInFolder(const std::string& folder, const char* fileName) {
  // The smart pointer frees the list at the end, and the path is copied out of it before that.
  NamePairListPtr list(ListProfilesInFolder(folder, kSigMntr, kSigRgb,
                                            kFilterDeviceClass | kFilterColourSpace, nullptr));
  char path[kNamePairCapacity + 1] = {};
  return FindPathByFileName(fileName, path, list.get()) ? std::string(path) : std::string();
}

std::string FindMonitorProfileByName(const char* fileName) {
  std::string folder;
  return CallGetColorDirectory(folder) ? FindMonitorProfileInFolder(folder, fileName)
                                       : std::string();
}

// True means that the element exists; the text may still be empty when its type is unknown. That
// is why ListProfilesInFolder tests for both.
bool ReadProfileDescription(ProfileHandle profile, std::string& text) {
  text.clear();
  if (profile == nullptr) return false;
  const IccTag* tag = profile->data.FindTag(kSigDesc);
  if (tag == nullptr) return false;
  text = TagText(*tag);
  return true;
}

bool IsMakerProfile(const std::string& path) {
  if (path.empty()) return false;
  const Result<UniqueProfile> profile = OpenProfile(FileProfileRecord(path), false);
  if (!profile) return false;
  const IccTag* tag = (*profile)->data.FindTag(kSigCprt);
  return tag != nullptr && TagText(*tag).find(kMakerName) != std::string::npos;
}

bool LoadFileToMemory(MemoryHandle* block, std::uint32_t* size, const std::string& path) {
  *block = nullptr;
  *size = 0;
  std::vector<std::uint8_t> bytes;
  // AllocateHandle takes a signed 32-bit size, hence the upper bound. An empty file counts as a
  // failure, and in every failure the caller is left with a null block and a size of 0.
  if (!ReadWholeFile(path, bytes) || bytes.empty() || bytes.size() > 0x7FFFFFFF) return false;
  MemoryHandle handle = AllocateHandle(static_cast<std::int32_t>(bytes.size()));
  if (handle == nullptr) return false;
  std::memcpy(handle->data, bytes.data(), bytes.size());
  *block = handle;
  *size = static_cast<std::uint32_t>(bytes.size());
  return true;
}

// Either pointer may be null. The profile's handle is cleared after closing, so a second call does
// not close it again.
void CloseProfileAndFree(MemoryHandle* block, ProfileHandle* profile) {
  if (profile != nullptr && *profile != nullptr) {
    (void)CloseProfile(*profile);
    *profile = nullptr;
  }
  if (block != nullptr) *block = FreeHandle(*block);
}

}  // namespace vq
