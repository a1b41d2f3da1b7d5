/*
 * Keeps one process-wide set of colour transforms between the scanner, grey, printer, internal and
 * Lab profiles, and runs rows of pixels through them. SetupColourState opens the profiles and
 * builds the set, and ReleaseColourState empties it; the row functions use a transform from the
 * set or one handed in by the caller. Samples the engine cannot read where they lie are gathered
 * into a packed buffer, translated there and spread out again. Long rows and tall bands are
 * divided among the cores, so each piece of work touches only its own pixels. Setting up and
 * releasing replace handles that running rows use, so they must not overlap.
 */
#include "color/colour_state.h"

#include "color/proof_profile_manager.h"

#include <cmath>
#include <cstring>
#include <new>

#include "color/icc_profile_data.h"
#include "color/memory_profiles.h"
#include "color/proof_profile_manager.h"
#include "core/row_ranges.h"

namespace vq {

namespace {

constexpr std::uint32_t kSigScanner = 0x73636E72;  // 'scnr'

// Indexes the profile array of SetupColourState; kSlotCount has to stay last because it sizes that
// array.
enum ProfileSlot {
  kReflective,
  kTransparency,
  kInternal,
  kGrey,
  kPrinter,
  kTableCmyk,
  kLab,
  kSlotCount
};

// Opens a named profile; an input profile of another class is taken as 'scnr' in the opened
// copy (the file itself is never written).
Status OpenNamed(const std::string& path, bool asInput, UniqueProfile& out) {
  // Clearing first means that an empty path ends as success with an empty handle. SetupColourState
  // reads that as a profile not configured and skips its transforms.
  out.reset();
  if (path.empty()) return Status::Ok();
  Result<UniqueProfile> opened = OpenProfile(FileProfileRecord(path), asInput);
  if (!opened) return opened.GetStatus();
  out = std::move(opened).Value();
  if (!asInput) return Status::Ok();
  ProfileHeader header;
  Status code = GetProfileHeader(out.get(), header);
  if (code.IsOk() && header.deviceClass != kSigScanner) {
    header.deviceClass = kSigScanner;
    code = SetProfileHeader(out.get(), header);
  }
  return code;
}

// A long row shared among the cores in ranges of pixels: exact CMYK results cost some ten
// times a table look-up. `translate(first, count)` translates pixels first..first+count-1.
template <typename Translate>
bool ShareRowAmongCores(std::uint32_t count, const Translate& translate) {
  // Rows below 2048 pixels run whole on the calling thread, so a split row has at least two full
  // ranges' worth of pixels. The translate callback may run on several threads at once and must
  // write nothing outside its range.
  constexpr std::int32_t kPixelsPerRange = 1024;
  if (count < 2 * kPixelsPerRange) return translate(0, count);
  // The row helper is used here with pixels in place of rows.
  return ForEachRowRange(
      static_cast<std::int32_t>(count), kPixelsPerRange, [&](std::int32_t from, std::int32_t n) {
        return translate(static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(n));
      });
}

// One row of pixels in one of the service's layouts. Source and destination may be the same
// row.
bool TranslateRowOnCores(TransformHandle transform, const std::uint8_t* source,
                         BitmapFormat sourceFormat, std::uint8_t* destination,
                         BitmapFormat destinationFormat, std::uint32_t count) {
  const std::uint32_t inBytes = BitmapFormatPixelBytes(sourceFormat);
  const std::uint32_t outBytes = BitmapFormatPixelBytes(destinationFormat);
  // A format without a pixel size cannot be stepped through, so it fails before any pixel is
  // touched.
  if (inBytes == 0 || outBytes == 0) return false;
  return ShareRowAmongCores(count, [&](std::uint32_t from, std::uint32_t n) {
    // Each range is handed over as an image of one row. Its start is counted in each format's own
    // pixel size, so an in-place call needs formats of equal size for the ranges to stay apart.
    return TranslateBits(transform, source + std::size_t{from} * inBytes, sourceFormat, n, 1,
                         inBytes * n, destination + std::size_t{from} * outBytes, destinationFormat,
                         outBytes * n);
  });
}

// One planar row: `inPlanes` planes of `count` samples in, `outPlanes` out, each plane
// `count` samples after the one before. Source and destination may be the same row.
template <typename Sample>
bool TranslatePlanarRowOnCores(TransformHandle transform, const Sample* source, int inPlanes,
                               Sample* destination, int outPlanes, std::uint32_t count) {
  const auto plane = static_cast<std::int32_t>(count);
  // The plane step stays the full row length even for a part of the row; only the start moves.
  // With count 3000 and from 1024, the planes are read from samples 1024, 4024 and 7024.
  const SampleLayout in{inPlanes * plane, 1, plane};
  const SampleLayout out{outPlanes * plane, 1, plane};
  return ShareRowAmongCores(count, [&](std::uint32_t from, std::uint32_t n) {
    // The sample size selects 16-bit or 8-bit reading, so Sample must be one of those two widths.
    return TranslateSamples(transform, source + from, in, destination + from, out, n, 1,
                            sizeof(Sample) == 2);
  });
}

// Grows a buffer but does not shrink it, and turns a failed allocation into false, so that the row
// functions can report it like any other failure.
template <typename T>
bool Allocate(std::vector<T>& buffer, std::size_t count) {
  try {
    if (buffer.size() < count) buffer.resize(count);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Common gate of the image functions. It also refuses a transform supplied by the caller when the
// colour system was not available at set-up.
bool Usable(TransformHandle transform, const void* source, const void* destination,
            std::int32_t width, std::int32_t rows = 1) {
  return GlobalColourState().available && transform != nullptr && source != nullptr &&
         destination != nullptr && width > 0 && rows > 0;
}

}  // namespace

// The state is created on first use, and the same object is returned from then on.
ColourState& GlobalColourState() {
  static ColourState state;
  return state;
}

// Drops the transforms but keeps the available flag, and returns that flag: the result says
// whether the colour system is there, not whether anything was released.
bool ReleaseColourState() {
  ColourState& s = GlobalColourState();
  for (int i = 0; i < kStateTransformCount; ++i) {
    s.transforms[i].reset();
    s.active[i] = false;
  }
  return s.available;
}

// The old transforms go before any profile is opened, so a failed set-up leaves none rather than
// the previous ones. Without a colour system it still returns Ok, with every transform inactive.
Status SetupColourState(const ColourStateSettings& settings, void (*onBuilt)()) {
  ColourState& s = GlobalColourState();
  s.available = IsColorSystemLoaded();
  (void)ReleaseColourState();
  if (!s.available) return Status::Ok();

  // The opened profiles belong to this call; only the finished transforms are kept in the state.
  std::array<UniqueProfile, kSlotCount> profiles;
  const auto open = [&](int slot, const std::string& path, bool asInput) {
    return OpenNamed(path, asInput, profiles[slot]);
  };
  // Each step runs only while the status is good, so the first failure is the one returned. A
  // blank path counts as good and leaves its slot empty.
  Status code = open(kReflective, settings.scannerReflective, true);
  if (code.IsOk()) code = open(kTransparency, settings.scannerTransparency, true);
  if (code.IsOk()) code = open(kInternal, settings.internal, false);
  if (code.IsOk()) code = open(kGrey, settings.grey, false);
  if (code.IsOk()) code = open(kPrinter, settings.printer, false);
  // An output file takes part only when its extension is exactly .icm or .icc in lower case. It
  // then has to open like the other profiles, or set-up fails.
  if (code.IsOk() && !settings.outputFile.empty() &&
      (settings.outputExtension == ".icm" || settings.outputExtension == ".icc")) {
    code = open(kTableCmyk, settings.outputFile, false);
  }
  if (code.IsOk()) {
    profiles[kLab] = BuildLabProfile();
    if (profiles[kLab] == nullptr) code = kLabProfileFailed;
  }
  // Does nothing after an earlier failure or when either profile is absent. A missing printer
  // profile, for instance, leaves both printer transforms inactive without being an error, while a
  // transform that cannot be built stops the ones after it.
  const auto make = [&](StateTransform which, int from, int to) {
    if (!code || !profiles[from] || !profiles[to]) return;
    const int index = static_cast<int>(which);
    Result<UniqueTransform> made =
        CreateProfileTransform(profiles[from].get(), profiles[to].get(), false);
    code = made.GetStatus();
    if (made) s.transforms[index] = std::move(made).Value();
    s.active[index] = code.IsOk();
  };
  make(StateTransform::ReflectiveToInternal, kReflective, kInternal);
  make(StateTransform::TransparencyToInternal, kTransparency, kInternal);
  make(StateTransform::GreyToInternal, kGrey, kInternal);
  make(StateTransform::InternalToPrinter, kInternal, kPrinter);
  make(StateTransform::PrinterToInternal, kPrinter, kInternal);
  make(StateTransform::InternalToLab, kInternal, kLab);
  make(StateTransform::LabToInternal, kLab, kInternal);
  // Transforms built before the failure are dropped too, so callers find either the full
  // configured set or nothing.
  if (!code) {
    (void)ReleaseColourState();
    return code;
  }
  // Runs only after the whole set has been built, and before the proof is refreshed, so the
  // callback may already use the new transforms.
  if (onBuilt != nullptr) onBuilt();
  // The proof starts from the working space; its transforms follow only a change.
  if (ProofProfileManager* proof = InstalledProofProfileManager()) {
    proof->SetSourceProfilePath(settings.internal);
    (void)proof->RefreshProofLut(false);
  }
  return Status::Ok();
}

// Callers ask this before matching scanner rows. It is false when that scanner profile or the
// internal one was not configured.
bool IsInputMatchingActive(bool transparency) {
  return GlobalColourState()
      .active[static_cast<int>(transparency ? StateTransform::TransparencyToInternal
                                            : StateTransform::ReflectiveToInternal)];
}

namespace {

// Where sample (x, c) of row y lies in the caller's rows, in samples.
struct RowSteps {
  // Steps count samples, not bytes. For interleaved RGB 100 pixels wide they are 300, 3 and 1, so
  // (y 2, x 5, c 1) is 600 + 15 + 1 = 616; with line-wise planes they are 300, 1 and 100, giving
  // 705. At widens before multiplying, so large images do not overflow 32 bits.
  std::int32_t row;
  std::int32_t pixel;
  std::int32_t plane;
  [[nodiscard]] std::ptrdiff_t At(std::int32_t y, std::int32_t x, int c) const {
    return std::ptrdiff_t{y} * row + std::ptrdiff_t{x} * pixel + std::ptrdiff_t{c} * plane;
  }
};

// The engine's pixel layout for rows of R, G, B samples: 16-bit words blue first, 8-bit
// quads red first.
template <typename Sample>
struct EngineLayout;
// Only these two sample types are defined, so using any other fails to compile.
template <>
struct EngineLayout<std::uint16_t> {
  static constexpr BitmapFormat kFormat = BitmapFormat::Rgb16;
  static constexpr int kSamples = 3;
  // Red, c = 0, goes to word 2 and blue to word 0. Gathering and spreading both use Slot, so the
  // order cancels out for the caller.
  static constexpr int Slot(int c) { return 2 - c; }
};
template <>
struct EngineLayout<std::uint8_t> {
  static constexpr BitmapFormat kFormat = BitmapFormat::XbgrQuads;
  // Three samples are filled per quad; the fourth keeps the zero from the buffer's creation.
  static constexpr int kSamples = 4;
  static constexpr int Slot(int c) { return c; }
};

// Rows first..first+count-1 gathered into the engine's layout, translated and put back.
template <typename Sample>
bool TransformRowRange(TransformHandle transform, const Sample* in, Sample* out, std::int32_t width,
                       std::int32_t first, std::int32_t count, RowSteps steps) {
  using Layout = EngineLayout<Sample>;
  const auto w = static_cast<std::uint32_t>(width);
  // Each call has a buffer of its own, since several ranges run at the same time.
  std::vector<Sample> work;
  if (!Allocate(work, std::size_t{w} * static_cast<std::size_t>(count) * Layout::kSamples))
    return false;
  for (std::int32_t r = 0; r < count; ++r) {
    Sample* pixel = work.data() + std::size_t{w} * static_cast<std::size_t>(r) * Layout::kSamples;
    for (std::int32_t x = 0; x < width; ++x, pixel += Layout::kSamples)
      for (int c = 0; c < 3; ++c) pixel[Layout::Slot(c)] = in[steps.At(first + r, x, c)];
  }
  // In bytes, while the steps count samples: 1000 pixels of 16 bits make 1000 x 3 x 2 = 6000.
  const std::uint32_t stride = w * Layout::kSamples * sizeof(Sample);
  // Translating inside the buffer leaves the caller's rows as they were when the engine refuses.
  // Gathering is complete by now, so in and out may also be the same rows.
  if (!TranslateBits(transform, work.data(), Layout::kFormat, w, static_cast<std::uint32_t>(count),
                     stride, work.data(), Layout::kFormat, stride)) {
    return false;
  }
  for (std::int32_t r = 0; r < count; ++r) {
    const Sample* pixel =
        work.data() + std::size_t{w} * static_cast<std::size_t>(r) * Layout::kSamples;
    for (std::int32_t x = 0; x < width; ++x, pixel += Layout::kSamples)
      for (int c = 0; c < 3; ++c) out[steps.At(first + r, x, c)] = pixel[Layout::Slot(c)];
  }
  return true;
}

// Large bands are shared among the cores, with rows gathered for the engine where it cannot
// read them where they lie.
template <typename Sample>
bool TransformRowsOnCores(TransformHandle transform, const void* source, void* destination,
                          std::int32_t width, std::int32_t rows, RowSteps steps) {
  constexpr std::int32_t kRowsPerRange = 2;  // a band of 16-bit rows holds only some twenty
  const auto* in = static_cast<const Sample*>(source);
  auto* out = static_cast<Sample*>(destination);
  const auto w = static_cast<std::uint32_t>(width);
  const SampleLayout layout{steps.row, steps.pixel, steps.plane};
  // The start is moved to the range's first row, and the layout then leads to the rest without a
  // copy.
  const auto translate = [&](std::int32_t first, std::int32_t count) {
    const std::ptrdiff_t at = steps.At(first, 0, 0);
    return TranslateSamples(transform, in + at, layout, out + at, layout, w,
                            static_cast<std::uint32_t>(count), sizeof(Sample) == 2);
  };
  // The first row tells whether the samples can be read where they lie; it fails before it
  // writes anything when they cannot.
  if (translate(0, 1)) {
    // Row 0 is already done, so the ranges start at row 1. Including it again would translate it
    // twice when source and destination are the same.
    return ForEachRowRange(rows - 1, kRowsPerRange, [&](std::int32_t first, std::int32_t count) {
      return translate(1 + first, count);
    });
  }
  // Here row 0 is still untranslated, so the ranges cover all the rows.
  return ForEachRowRange(rows, kRowsPerRange, [&](std::int32_t first, std::int32_t count) {
    return TransformRowRange(transform, in, out, width, first, count, steps);
  });
}

}  // namespace

bool TransformImageRows(TransformHandle transform, const void* source, void* destination,
                        std::int32_t width, std::int32_t rows, bool sixteenBit,
                        std::int32_t rowStep, std::int32_t pixelStep, std::int32_t planeStep) {
  if (!Usable(transform, source, destination, width, rows)) return false;
  const auto w = static_cast<std::uint32_t>(width);
  const auto h = static_cast<std::uint32_t>(rows);
  // Tightly packed quads are already in an engine layout, for example width 1000 with a row step
  // of 4000, and go over in one call. Padding at the row ends breaks the match and sends them
  // through the general path.
  if (!sixteenBit && rowStep == 4 * width && pixelStep == 4 && planeStep == 1) {
    return TranslateBits(transform, source, BitmapFormat::XbgrQuads, w, h, 4 * w, destination,
                         BitmapFormat::XbgrQuads, 4 * w);
  }
  const RowSteps steps{rowStep, pixelStep, planeStep};
  // The flag must agree with the real sample type behind the untyped pointers, as it alone decides
  // how they are read.
  return sixteenBit ? TransformRowsOnCores<std::uint16_t>(transform, source, destination, width,
                                                          rows, steps)
                    : TransformRowsOnCores<std::uint8_t>(transform, source, destination, width,
                                                         rows, steps);
}

// Gathers one row of RGB, blue first, and spreads the Lab result in its own order: word 0 goes to
// the first plane, with no reversal. The destination is written only after the translation
// succeeds.
bool TransformRow16ToLab(TransformHandle transform, const std::uint16_t* source,
                         std::uint16_t* destination, std::int32_t width, std::int32_t sps,
                         std::int32_t spl, std::int32_t dps, std::int32_t dpl) {
  if (!Usable(transform, source, destination, width)) return false;
  std::vector<std::uint16_t> in, out;
  if (!Allocate(in, std::size_t(width) * 3) || !Allocate(out, std::size_t(width) * 3)) return false;
  for (std::int32_t x = 0; x < width; ++x)
    for (int c = 0; c < 3; ++c)
      in[std::size_t(x) * 3 + (2 - c)] = source[std::ptrdiff_t{x} * sps + std::ptrdiff_t{c} * spl];
  const auto w = static_cast<std::uint32_t>(width);
  // Both strides are 6 bytes a pixel, three words in and three out.
  if (!TranslateBits(transform, in.data(), BitmapFormat::Rgb16, w, 1, 6 * w, out.data(),
                     BitmapFormat::Lab16, 6 * w)) {
    return false;
  }
  for (std::int32_t x = 0; x < width; ++x)
    for (int c = 0; c < 3; ++c)
      destination[std::ptrdiff_t{x} * dps + std::ptrdiff_t{c} * dpl] = out[std::size_t(x) * 3 + c];
  return true;
}

// Packs the whole band without padding, so it needs three words a pixel for the input and one for
// the output at the same time. Source and destination have separate row and pixel steps because
// the destination has a single channel.
bool TransformRgb16RowsToGrey(TransformHandle transform, const std::uint16_t* source,
                              std::uint16_t* destination, std::int32_t width, std::int32_t rows,
                              std::int32_t srs, std::int32_t sps, std::int32_t spl,
                              std::int32_t drs, std::int32_t dps) {
  if (!Usable(transform, source, destination, width, rows)) return false;
  std::vector<std::uint16_t> rgb, grey;
  if (!Allocate(rgb, std::size_t(width) * rows * 3) || !Allocate(grey, std::size_t(width) * rows))
    return false;
  // Red, the first plane, goes to the third word, as in every other 16-bit RGB row.
  for (std::int32_t y = 0; y < rows; ++y)
    for (std::int32_t x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c)
        rgb[(std::size_t(y) * width + x) * 3 + (2 - c)] =
            source[std::ptrdiff_t{y} * srs + std::ptrdiff_t{x} * sps + std::ptrdiff_t{c} * spl];
  const auto w = static_cast<std::uint32_t>(width);
  // Strides are in bytes: 6 a pixel for RGB and 2 for grey.
  if (!TranslateBits(transform, rgb.data(), BitmapFormat::Rgb16, w, std::uint32_t(rows), 6 * w,
                     grey.data(), BitmapFormat::Gray16, 2 * w)) {
    return false;
  }
  for (std::int32_t y = 0; y < rows; ++y)
    for (std::int32_t x = 0; x < width; ++x)
      destination[std::ptrdiff_t{y} * drs + std::ptrdiff_t{x} * dps] =
          grey[std::size_t(y) * width + x];
  return true;
}

// The reverse of TransformRgb16RowsToGrey, with the same packing. Any failure returns before the
// destination is touched.
bool TransformGrey16RowsToRgb(TransformHandle transform, const std::uint16_t* source,
                              std::uint16_t* destination, std::int32_t width, std::int32_t rows,
                              std::int32_t srs, std::int32_t sps, std::int32_t drs,
                              std::int32_t dps, std::int32_t dpl) {
  if (!Usable(transform, source, destination, width, rows)) return false;
  std::vector<std::uint16_t> grey, rgb;
  if (!Allocate(rgb, std::size_t(width) * rows * 3) || !Allocate(grey, std::size_t(width) * rows))
    return false;
  for (std::int32_t y = 0; y < rows; ++y)
    for (std::int32_t x = 0; x < width; ++x)
      grey[std::size_t(y) * width + x] = source[std::ptrdiff_t{y} * srs + std::ptrdiff_t{x} * sps];
  const auto w = static_cast<std::uint32_t>(width);
  if (!TranslateBits(transform, grey.data(), BitmapFormat::Gray16, w, std::uint32_t(rows), 2 * w,
                     rgb.data(), BitmapFormat::Rgb16, 6 * w)) {
    return false;
  }
  for (std::int32_t y = 0; y < rows; ++y)
    for (std::int32_t x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c)
        destination[std::ptrdiff_t{y} * drs + std::ptrdiff_t{x} * dps + std::ptrdiff_t{c} * dpl] =
            rgb[(std::size_t(y) * width + x) * 3 + (2 - c)];
  return true;
}

// Widens 8-bit grey to 16 bits, translates it to display quads and writes one value to all three
// channels, so the result stays neutral.
bool TransformGreyRowsToDisplay(TransformHandle transform, const std::uint8_t* source,
                                std::uint8_t* destination, std::int32_t width, std::int32_t rows,
                                std::int32_t srs, std::int32_t sps, std::int32_t drs,
                                std::int32_t dps, std::int32_t dpl) {
  if (!Usable(transform, source, destination, width, rows)) return false;
  std::vector<std::uint16_t> grey;
  std::vector<std::uint8_t> quads;
  if (!Allocate(grey, std::size_t(width) * rows) || !Allocate(quads, std::size_t(width) * rows * 4))
    return false;
  for (std::int32_t y = 0; y < rows; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      const std::uint8_t v = source[std::ptrdiff_t{y} * srs + std::ptrdiff_t{x} * sps];
      // A fixed pattern fills the low byte so that neighbouring levels do not band.
      const float pattern = 1000.0f * std::sqrt(float(x + 1) * float(v + 1) + 1.2345679f);
      // The level stays in the high byte and the pattern changes only the low one. For x = 0 and v
      // = 0 the pattern is 1494, whose low byte is 214, so 214 is stored. It depends on column and
      // level but not on the row, so equal input rows give equal output.
      grey[std::size_t(y) * width + x] =
          static_cast<std::uint16_t>(v * 256 + (static_cast<std::uint32_t>(pattern) & 0xFF));
    }
  }
  const auto w = static_cast<std::uint32_t>(width);
  if (!TranslateBits(transform, grey.data(), BitmapFormat::Gray16, w, std::uint32_t(rows), 2 * w,
                     quads.data(), BitmapFormat::XrgbQuads, 4 * w)) {
    return false;
  }
  for (std::int32_t y = 0; y < rows; ++y)
    for (std::int32_t x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c)
        destination[std::ptrdiff_t{y} * drs + std::ptrdiff_t{x} * dps + std::ptrdiff_t{c} * dpl] =
            quads[(std::size_t(y) * width + x) * 4];
  return true;
}

void TransformRowToInternal(const std::uint8_t* source, std::uint8_t* destination,
                            std::uint16_t count, int channels, BitmapFormat format,
                            std::uint8_t* workBuffer, TransformHandle transform,
                            bool transparency) {
  // The matching must be active even if the caller brings a transform of its own. Otherwise the
  // destination is left untouched, and as nothing is returned the caller should ask
  // IsInputMatchingActive first.
  if (!IsInputMatchingActive(transparency) || source == nullptr || destination == nullptr) return;
  const ColourState& s = GlobalColourState();
  if (transform == nullptr) {
    transform = s.transforms[static_cast<int>(transparency ? StateTransform::TransparencyToInternal
                                                           : StateTransform::ReflectiveToInternal)]
                    .get();
  }
  // Triplets need a work buffer of 4 x count bytes, because the engine takes quads here; quads go
  // straight across. Other channel counts do nothing.
  if (channels == 3) {
    if (workBuffer == nullptr) {
      // Without a work buffer the pixels are copied unmatched; memmove allows the two rows to
      // overlap.
      std::memmove(destination, source, std::size_t{count} * 3);
      return;
    }
    PackTripletsToQuads(source, workBuffer, count);
    if (TranslateBits(transform, workBuffer, format, count, 1, 4u * count, workBuffer, format,
                      4u * count)) {
      // Unpacked only on success, so a failed translation leaves the destination as it was.
      UnpackQuadsToTriplets(workBuffer, destination, count);
    }
  } else if (channels == 4) {
    (void)TranslateBits(transform, source, format, count, 1, 4u * count, destination, format,
                        4u * count);
  }
}

// Translates one row between the internal space and the printer. With no transform given, a CMYK
// source or reverse selects printer to internal, otherwise the opposite. Planar rows go directly
// and take no notice of dibOrder; interleaved ones pass through quads.
bool TransformRowInternalOutput(const std::uint8_t* source, std::uint8_t* destination,
                                std::int32_t count, bool interleaved, bool destinationCmyk,
                                bool sourceCmyk, bool dibOrder, bool reverse,
                                TransformHandle transform) {
  const ColourState& s = GlobalColourState();
  if (transform == nullptr) {
    transform =
        s.transforms[static_cast<int>((sourceCmyk || reverse) ? StateTransform::PrinterToInternal
                                                              : StateTransform::InternalToPrinter)]
            .get();
  }
  if (transform == nullptr || source == nullptr || destination == nullptr || count <= 0)
    return false;
  const auto n = static_cast<std::uint32_t>(count);
  if (!interleaved) {
    return TranslatePlanarRowOnCores(transform, source, sourceCmyk ? 4 : 3, destination,
                                     destinationCmyk ? 4 : 3, n);
  }
  // A row of quads of the call's own, so that several threads may translate at once.
  std::vector<std::uint8_t> buffer;
  // Four bytes a pixel hold either side, so the same buffer serves as input and output.
  if (!Allocate(buffer, std::size_t(count) * 4)) return false;
  const BitmapFormat rgbFormat = dibOrder ? BitmapFormat::XrgbQuads : BitmapFormat::XbgrQuads;
  const BitmapFormat inFormat = sourceCmyk ? BitmapFormat::KymcQuads : rgbFormat;
  const BitmapFormat outFormat = destinationCmyk ? BitmapFormat::KymcQuads : rgbFormat;
  // CMYK and dibOrder rows already come as quads, so the caller must supply 4 x count bytes; only
  // plain RGB comes as triplets of 3 x count.
  if (sourceCmyk || dibOrder)
    std::memcpy(buffer.data(), source, std::size_t(count) * 4);
  else
    PackTripletsToQuads(source, buffer.data(), count);
  if (!TranslateRowOnCores(transform, buffer.data(), inFormat, buffer.data(), outFormat, n))
    return false;
  // The destination follows the same rule: 3 x count bytes for plain RGB, 4 x count for CMYK or
  // dibOrder.
  if (!destinationCmyk && !dibOrder)
    UnpackQuadsToTriplets(buffer.data(), destination, count);
  else
    std::memcpy(destination, buffer.data(), std::size_t(count) * 4);
  return true;
}

// Planar 16-bit counterpart that uses only the internal-to-printer transform. Planes lie count
// samples apart, so the destination needs 4 x count samples for CMYK and 3 x count otherwise.
bool TransformRowToOutput(const std::uint16_t* planarRgb, std::uint16_t* destination,
                          std::int32_t count, bool cmyk) {
  const ColourState& s = GlobalColourState();
  TransformHandle transform =
      s.transforms[static_cast<int>(StateTransform::InternalToPrinter)].get();
  if (transform == nullptr || planarRgb == nullptr || destination == nullptr || count <= 0)
    return false;
  return TranslatePlanarRowOnCores(transform, planarRgb, 3, destination, cmyk ? 4 : 3,
                                   static_cast<std::uint32_t>(count));
}

void PackTripletsToQuads(const std::uint8_t* in, std::uint8_t* out, std::int32_t n) {
  for (std::int32_t i = n - 1; i >= 0; --i) {  // backwards, so that it may run in place
    // All three bytes are read before any is written: in place, pixel 1 writes bytes 4 to 7, over
    // its own bytes 4 and 5. Pixel 0 ends at byte 2 and stays intact until its turn.
    const std::uint8_t a = in[3 * i], b = in[3 * i + 1], c = in[3 * i + 2];
    out[4 * i] = a;
    out[4 * i + 1] = b;
    out[4 * i + 2] = c;
    out[4 * i + 3] = 0;
  }
}

void UnpackQuadsToTriplets(const std::uint8_t* in, std::uint8_t* out, std::int32_t n) {
  // Running forwards suits the shrinking direction: pixel i writes up to byte 3i + 2, which lies
  // before the next unread quad at 4i + 4, so it may also run in place. The fourth byte of each
  // quad is dropped.
  for (std::int32_t i = 0; i < n; ++i) {
    const std::uint8_t a = in[4 * i], b = in[4 * i + 1], c = in[4 * i + 2];
    out[3 * i] = a;
    out[3 * i + 1] = b;
    out[3 * i + 2] = c;
  }
}

}  // namespace vq
