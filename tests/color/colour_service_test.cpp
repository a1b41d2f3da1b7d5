/*
 * Checks colour conversion by comparing TranslateBits, TranslateSamples and the two direct roads
 * with independent references: the engine's calculator and LittleCMS transforms built without
 * optimisation. Test colours are kept in natural channel order on a 16-bit scale, packed into a
 * bitmap layout, translated, unpacked and compared within a stated tolerance. Comparisons that
 * need shared profiles return early when those are not found, so they then pass without checking
 * anything. The loaded colour service is state shared by the whole process: the cases that need it
 * load it first, and one case unloads it and loads it again. The later cases cover refused input,
 * damaged profiles, file protection and profile lists.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <thread>

#include "color/colour_service.h"
#include "color/icc_profile_data.h"
#include "color/matrix_shaper_path.h"
#include "color/memory_profiles.h"
#include "color/printer_lut_path.h"
#include "color/profile_file.h"
#include "colour_fixture.h"
#include "proof_fixture.h"

namespace vq {
namespace {

// Declared first in a test so that the service is up before any profile is opened. It has no
// destructor, so the service stays loaded when the test ends and later tests find it running.
struct ServiceLoaded {
  ServiceLoaded() { LoadColorSystem(); }
};

// Writes natural-order channel values (16-bit scale) into one pixel of the format's layout.
void PackPixel(BitmapFormat format, const std::vector<int>& v, std::uint8_t* p) {
  // Integer division by 257 maps 65535 to 255 and truncates in between: 60000 gives 233, not
  // 233.46. Expected values must be narrowed the same way or they describe a different colour.
  const auto b = [&](int i) { return static_cast<std::uint8_t>(v[i] / 257); };
  auto* w = reinterpret_cast<std::uint16_t*>(p);
  switch (format) {
    case BitmapFormat::RgbTriplets:
      // The triplet is stored last channel first, so blue lies at the lowest address and red at
      // the highest.
      p[0] = b(2);
      p[1] = b(1);
      p[2] = b(0);
      break;
    case BitmapFormat::XrgbQuads:
      p[0] = b(2);
      p[1] = b(1);
      p[2] = b(0);
      // The fourth byte carries no colour. It is written as zero so that the packed input is fully
      // defined.
      p[3] = 0;
      break;
    case BitmapFormat::XbgrQuads:
      p[0] = b(0);
      p[1] = b(1);
      p[2] = b(2);
      p[3] = 0;
      break;
    case BitmapFormat::KymcQuads:
      // Despite the format's name, channel i goes to byte i, so the four inks are stored in
      // natural order with the first one at the lowest address.
      for (int i = 0; i < 4; ++i) p[i] = b(i);
      break;
    case BitmapFormat::Rgb16:
      // The 16-bit RGB layout is reversed like the triplets: the word at index 0 is the third
      // channel.
      w[0] = std::uint16_t(v[2]);
      w[1] = std::uint16_t(v[1]);
      w[2] = std::uint16_t(v[0]);
      break;
    case BitmapFormat::Gray16:
      w[0] = std::uint16_t(v[0]);
      break;
    case BitmapFormat::Gray8:
      p[0] = b(0);
      break;
    case BitmapFormat::Lab16:
      for (int i = 0; i < 3; ++i) w[i] = std::uint16_t(v[i]);
      break;
    case BitmapFormat::G3ch16:
      for (int i = 0; i < 4; ++i) w[i] = std::uint16_t(v[i]);
      break;
    default:
      // FAIL aborts the test case, so a format added to a table without a branch here cannot be
      // compared on unwritten bytes.
      FAIL("format not covered");
  }
}

// Reads one pixel back in natural order on the 16-bit scale (8-bit values times 257).
std::vector<int> UnpackPixel(BitmapFormat format, const std::uint8_t* p) {
  const auto* w = reinterpret_cast<const std::uint16_t*>(p);
  switch (format) {
    case BitmapFormat::RgbTriplets:
    case BitmapFormat::XrgbQuads:
      // Multiplying by 257 is the exact inverse for 8-bit values: 255 becomes 65535 and 1 becomes
      // 257. The fourth byte of a quad is ignored here, so tests that care about it look at the
      // raw bytes.
      return {p[2] * 257, p[1] * 257, p[0] * 257};
    case BitmapFormat::XbgrQuads:
      return {p[0] * 257, p[1] * 257, p[2] * 257};
    case BitmapFormat::KymcQuads:
      return {p[0] * 257, p[1] * 257, p[2] * 257, p[3] * 257};
    case BitmapFormat::Rgb16:
      return {w[2], w[1], w[0]};
    case BitmapFormat::Gray16:
      return {w[0]};
    case BitmapFormat::Gray8:
      return {p[0] * 257};
    case BitmapFormat::Lab16:
      return {w[0], w[1], w[2]};
    case BitmapFormat::G3ch16:
      return {w[0], w[1], w[2], w[3]};
    default:
      FAIL("format not covered");
  }
  // Not reached, because FAIL throws, but it gives the compiler a return value on that path.
  return {};
}

UniqueProfile OpenFile(const std::string& path) {
  return test::OpenRecord(FileProfileRecord(path));
}

// Each call builds a separate Lab profile owned by the caller. A failed build ends the test here,
// before a null handle can reach a transform.
UniqueProfile OpenLab() {
  UniqueProfile lab = BuildLabProfile();
  REQUIRE(lab != nullptr);
  return lab;
}

// A transform between two profile files; an empty destination is the system's own Lab profile.
UniqueTransform TransformBetween(const std::string& in, const std::string& out) {
  // Both owners go out of scope when the function returns, so callers depend on the transform
  // working after its profiles have been closed.
  UniqueProfile source = OpenFile(in);
  UniqueProfile destination = out.empty() ? OpenLab() : OpenFile(out);
  return test::Join(source.get(), destination.get());
}

// Translates one colour per case through TranslateBits, asks the calculator for the same
// conversion and compares the two on the 16-bit scale. The cases cover each pairing of layouts
// with its own tolerance, because 8-bit and 16-bit results round differently.
TEST_CASE("8- and 16-bit translations agree with the engine's own calculator") {
  ServiceLoaded loaded;
  const std::string srgb = test::SharedProfile("colord/sRGB.icc");
  const std::string adobe = test::SharedProfile("colord/AdobeRGB1998.icc");
  const std::string cmyk = test::SharedProfile("ghostscript/default_cmyk.icc");
  const std::string grey = test::SharedProfile("ghostscript/default_gray.icc");
  if (srgb.empty() || adobe.empty() || cmyk.empty() || grey.empty()) return;
  // A trial run with black shows whether the calculator can be used at all. Without a reply the
  // test ends here; after this point a run without a reply is a failure.
  if (!test::RunCalculator(srgb, adobe, 0, {0, 0, 0})) return;

  struct Case {
    std::string in, out;  // an empty out is the system's own Lab profile; the calculator uses
                          // its built-in v2 Lab, which encodes Lab the same way
    BitmapFormat inFormat, outFormat;
    std::vector<int> colour;
    int tolerance;
  };
  // One 8-bit step; two where a colour lies on the gamut's edge, where the engine's 8-bit
  // tables and the calculator's floating point part most.
  const int c8 = 257 + 1;
  // Tolerances are in 16-bit units. An 8-bit step is 257 of them, so this allows 515: two steps
  // plus one unit for rounding the expected word.
  const int edge8 = 2 * 257 + 1;
  // CMYK results are evaluated exactly, as the calculator does: within rounding.
  const int table16 = 2;
  // Colours for 8-bit layouts are written as multiples of 257, so narrowing them loses nothing.
  // The number of values must match the source's channels, since PackPixel indexes them unchecked.
  const std::vector<Case> cases = {
      {srgb, adobe, BitmapFormat::RgbTriplets, BitmapFormat::RgbTriplets, {255 * 257, 0, 0}, edge8},
      {srgb,
       adobe,
       BitmapFormat::XrgbQuads,
       BitmapFormat::XrgbQuads,
       {51 * 257, 153 * 257, 204 * 257},
       c8},
      {srgb,
       adobe,
       BitmapFormat::XbgrQuads,
       BitmapFormat::XbgrQuads,
       {10 * 257, 240 * 257, 90 * 257},
       c8},
      {srgb, adobe, BitmapFormat::Rgb16, BitmapFormat::Rgb16, {60000, 12000, 30000}, 16},
      {srgb, grey, BitmapFormat::Rgb16, BitmapFormat::Gray16, {40000, 20000, 10000}, 16},
      {grey, srgb, BitmapFormat::Gray16, BitmapFormat::Rgb16, {30000}, 16},
      {srgb,
       cmyk,
       BitmapFormat::XbgrQuads,
       BitmapFormat::KymcQuads,
       {200 * 257, 100 * 257, 50 * 257},
       c8},
      {srgb, cmyk, BitmapFormat::Rgb16, BitmapFormat::G3ch16, {20000, 40000, 60000}, table16},
      {cmyk,
       srgb,
       BitmapFormat::KymcQuads,
       BitmapFormat::XrgbQuads,
       {20 * 257, 80 * 257, 160 * 257, 30 * 257},
       c8},
      {srgb, "", BitmapFormat::Rgb16, BitmapFormat::Lab16, {50000, 25000, 5000}, 16},
      {srgb, "", BitmapFormat::XbgrQuads, BitmapFormat::Lab16, {0, 128 * 257, 255 * 257}, 16},
  };
  for (const Case& c : cases) {
    CAPTURE(c.in);
    CAPTURE(c.out);
    CAPTURE(static_cast<int>(c.outFormat));
    UniqueTransform transform = TransformBetween(c.in, c.out);
    TransformHandle t = transform.get();

    // Two pixels of the same colour in a padded row, so strides and the second pixel count.
    const std::uint32_t inPixel = BitmapFormatPixelBytes(c.inFormat);
    const std::uint32_t outPixel = BitmapFormatPixelBytes(c.outFormat);
    // Both rows get 6 bytes of 0xEE after their two pixels, and the whole vector's size is passed
    // as the stride. Two triplets thus make a 12-byte row of which 6 bytes are pixels.
    std::vector<std::uint8_t> in(2 * inPixel + 6, 0xEE), out(2 * outPixel + 6, 0xEE);
    PackPixel(c.inFormat, c.colour, in.data());
    PackPixel(c.inFormat, c.colour, in.data() + inPixel);
    REQUIRE(TranslateBits(t, in.data(), c.inFormat, 2, 1, std::uint32_t(in.size()), out.data(),
                          c.outFormat, std::uint32_t(out.size())));
    // The calculator's units: RGB and grey 0..255, CMYK percent, Lab numbers.
    const bool eightBit = c.inFormat != BitmapFormat::Gray16 && inPixel <= 4;
    std::vector<double> calculatorIn;
    for (int v : c.colour) {
      // Repeats the truncation of PackPixel, so that the calculator is asked about the colour that
      // was really stored and not about the one in the table.
      const double word = eightBit ? (v / 257) * 257.0 : double(v);
      // Four values mean inks, which the calculator takes in percent: 65535 / 655.35 is 100, and
      // 20 * 257 = 5140 becomes about 7.84. Other sources are put on the 0 to 255 scale.
      calculatorIn.push_back(c.colour.size() == 4 ? word / 655.35 : word / 257.0);
    }
    const auto reply = test::RunCalculator(c.in, c.out.empty() ? "*Lab2" : c.out, 0, calculatorIn);
    REQUIRE(reply);
    std::vector<int> expectedWords;
    for (std::size_t i = 0; i < reply->size(); ++i) {
      const double v = (*reply)[i];
      double word = v * 257.0;
      // Lab words use 652.8 units per L and 256 per a or b around 32768. L 100 gives 65280
      // (0xFF00), a = 0 gives 0x8000 and a = -1 gives 32512.
      if (c.outFormat == BitmapFormat::Lab16) word = i == 0 ? v * 652.8 : v * 256.0 + 32768.0;
      // Four reply values are inks in percent, so this replaces the scale assumed above: 100
      // percent becomes 65535.
      if (reply->size() == 4) word = v * 655.35;
      // Adding a half before the cast rounds to the nearest word. The cast truncates toward zero,
      // so this is right only for values that are not negative, which encoded words are.
      expectedWords.push_back(static_cast<int>(word + 0.5));
    }
    const auto* expected = &expectedWords;
    for (std::uint32_t pixel = 0; pixel < 2; ++pixel) {
      const std::vector<int> got = UnpackPixel(c.outFormat, out.data() + pixel * outPixel);
      // The calculator may report more values than the layout has channels. Only the leading ones
      // are compared, and this guards the indexing below.
      REQUIRE(got.size() <= expected->size());
      for (std::size_t i = 0; i < got.size(); ++i) {
        CAPTURE(i);
        CHECK(std::abs(got[i] - (*expected)[i]) <= c.tolerance);
      }
    }
    CHECK(out[2 * outPixel] == 0xEE);  // nothing written past the row
  }
}

// Colours on the 16-bit scale where conversions part most: random ones, dark ones, saturated
// ones on the cube's faces and near-neutral ones.
std::vector<std::vector<int>> SampleColours(std::size_t channels) {
  // The fixed seed repeats the same colours in every run with a given standard library, so a
  // reported index can be looked up again. The order of the add calls matters too, because they
  // all draw from this one generator.
  std::mt19937 random(8);
  std::uniform_int_distribution<int> any(0, 65535), dark(0, 2500), near(-300, 300), side(0, 1);
  std::vector<std::vector<int>> colours;
  const auto add = [&](auto pick) {
    std::vector<int> colour(channels);
    // The clamp is needed for the near-neutral colours: a grey of 100 with an offset of -300 would
    // be negative, and one near 65535 could run over the top of a word.
    for (std::size_t c = 0; c < channels; ++c) colour[c] = std::clamp(pick(c), 0, 65535);
    colours.push_back(colour);
  };
  for (int i = 0; i < 1200; ++i) add([&](std::size_t) { return any(random); });
  for (int i = 0; i < 800; ++i) add([&](std::size_t) { return dark(random); });
  for (int i = 0; i < 500; ++i) {
    // The two fixed channels rotate with i. For three channels, i = 0 gives 0, 65535, random and i
    // = 2 gives 65535, random, 0. With a single channel both indexes are 0 and the test for zero
    // comes first, so these colours are all black.
    const std::size_t zero = std::size_t(i) % channels, full = (zero + 1) % channels;
    add([&](std::size_t c) {
      return c == zero ? 0 : c == full && channels > 1 ? 65535 : any(random);
    });
  }
  for (int i = 0; i < 500; ++i) {
    // Odd rounds take a dark grey and even ones a grey from the full range. Each channel then gets
    // its own small offset, so the result is nearly neutral but seldom exactly so.
    const int grey = i % 2 ? dark(random) : any(random);
    add([&](std::size_t) { return grey + near(random); });
  }
  // Exact neutrals at the ends of the range and around the first 8-bit steps: 3 narrows to 0, 257
  // to 1 and 771 to 3. They bring the total to 3007 colours, an odd number.
  for (int v : {0, 1, 2, 3, 257, 771, 65535}) add([&](std::size_t) { return v; });
  return colours;
}

// Profiles of every model: curve and matrix RGB of narrow, wide and very wide gamut, a pure
// gamma and a sampled curve; a printer and a grey profile.
struct SampleProfiles {
  // The members are unpacked by position in structured bindings, so their order is part of how the
  // tests read them. All are strings but the last, so two swapped paths would still compile.
  std::string srgb = test::SharedProfile("colord/sRGB.icc");
  std::string adobe = test::SharedProfile("colord/AdobeRGB1998.icc");
  std::string wide = test::SharedProfile("colord/ProPhotoRGB.icc");
  std::string wideGamut = test::SharedProfile("colord/WideGamutRGB.icc");
  std::string video = test::SharedProfile("colord/Rec709.icc");
  std::string cmyk = test::SharedProfile("ghostscript/default_cmyk.icc");
  std::string grey = test::SharedProfile("ghostscript/default_gray.icc");
  // Must stay below the paths: members are initialised in the order of declaration, and this one
  // reads all of them. One empty path makes it false, and the tests that use this set then return
  // early.
  bool found = !srgb.empty() && !adobe.empty() && !wide.empty() && !wideGamut.empty() &&
               !video.empty() && !cmyk.empty() && !grey.empty();
};

// Sends the full colour sample through TranslateBits as one row per case and the same list through
// the calculator in one run. The bounds are tighter than in the single-colour test, since the
// expected value stays a real number and is not rounded first.
TEST_CASE("every output model at 8 and 16 bits lies within rounding of the engine's calculator") {
  ServiceLoaded loaded;
  const SampleProfiles profiles;
  if (!profiles.found) return;
  // The names bind by position, so this list has to follow the order and number of the members in
  // SampleProfiles.
  const auto& [srgb, adobe, wide, wideGamut, video, cmyk, grey, found] = profiles;
  if (!test::RunCalculator(srgb, adobe, 0, {0, 0, 0})) return;
  test::TempFolder folder("calculator");

  struct Case {
    std::string in, out;  // an empty out is the system's own Lab profile
    BitmapFormat inFormat, outFormat;
  };
  const std::vector<Case> cases = {
      {srgb, adobe, BitmapFormat::Rgb16, BitmapFormat::Rgb16},
      {srgb, adobe, BitmapFormat::RgbTriplets, BitmapFormat::XrgbQuads},
      {adobe, srgb, BitmapFormat::Rgb16, BitmapFormat::Rgb16},
      {adobe, srgb, BitmapFormat::XbgrQuads, BitmapFormat::RgbTriplets},
      {srgb, wide, BitmapFormat::Rgb16, BitmapFormat::Rgb16},
      {wide, srgb, BitmapFormat::RgbTriplets, BitmapFormat::RgbTriplets},
      {srgb, wide, BitmapFormat::XrgbQuads, BitmapFormat::Rgb16},
      {wideGamut, adobe, BitmapFormat::Rgb16, BitmapFormat::RgbTriplets},
      {wideGamut, video, BitmapFormat::Rgb16, BitmapFormat::Rgb16},
      {srgb, grey, BitmapFormat::Rgb16, BitmapFormat::Gray16},
      {srgb, grey, BitmapFormat::RgbTriplets, BitmapFormat::Gray8},
      {grey, srgb, BitmapFormat::Gray16, BitmapFormat::Rgb16},
      {grey, adobe, BitmapFormat::Gray8, BitmapFormat::XbgrQuads},
      {srgb, cmyk, BitmapFormat::Rgb16, BitmapFormat::G3ch16},
      {adobe, cmyk, BitmapFormat::XbgrQuads, BitmapFormat::KymcQuads},
      {srgb, "", BitmapFormat::Rgb16, BitmapFormat::Lab16},
      {wide, "", BitmapFormat::Rgb16, BitmapFormat::Lab16},
  };
  for (const Case& c : cases) {
    CAPTURE(c.in);
    CAPTURE(c.out);
    CAPTURE(static_cast<int>(c.inFormat));
    CAPTURE(static_cast<int>(c.outFormat));
    UniqueTransform transform = TransformBetween(c.in, c.out);
    TransformHandle t = transform.get();

    const bool greyIn = c.inFormat == BitmapFormat::Gray16 || c.inFormat == BitmapFormat::Gray8;
    const bool wideIn = c.inFormat == BitmapFormat::Rgb16 || c.inFormat == BitmapFormat::Gray16;
    // Grey sources get one value per colour and the others three. A four-ink source added to the
    // table would need its own count here, because PackPixel would read a fourth value.
    const auto colours = SampleColours(greyIn ? 1 : 3);
    const auto count = static_cast<std::uint32_t>(colours.size());
    const std::uint32_t inPixel = BitmapFormatPixelBytes(c.inFormat);
    const std::uint32_t outPixel = BitmapFormatPixelBytes(c.outFormat);
    // Widening count before the multiplication keeps the product from being computed in 32 bits.
    std::vector<std::uint8_t> in(std::size_t{count} * inPixel), out(std::size_t{count} * outPixel);
    std::vector<std::vector<double>> calculatorIn;
    for (std::uint32_t i = 0; i < count; ++i) {
      PackPixel(c.inFormat, colours[i], in.data() + std::size_t{i} * inPixel);
      std::vector<double> values;
      // The 16-bit sources keep their fraction while the 8-bit ones use the truncated step, as
      // PackPixel does: 12000 is sent as about 46.69 or as exactly 46.
      for (int v : colours[i]) values.push_back(wideIn ? v / 257.0 : double(v / 257));
      calculatorIn.push_back(values);
    }
    REQUIRE(TranslateBits(t, in.data(), c.inFormat, count, 1, std::uint32_t(in.size()), out.data(),
                          c.outFormat, std::uint32_t(out.size())));
    const auto reply = test::RunCalculatorOnList(c.in, c.out.empty() ? "*Lab2" : c.out, 0,
                                                 calculatorIn, folder.File("colours.txt"));
    REQUIRE(reply);
    const std::size_t channels = reply->size() / count;
    // The division above drops a remainder, so this catches a reply with values short. With 3007
    // colours and 9020 numbers it would find 2 channels, and 2 * 3007 is not 9020.
    REQUIRE(channels * count == reply->size());

    // 16-bit results within one unit of the calculator's value; 8-bit ones within half a step.
    const bool eightOut = outPixel <= 4 && c.outFormat != BitmapFormat::Gray16;
    double worst = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::vector<int> got = UnpackPixel(c.outFormat, out.data() + std::size_t{i} * outPixel);
      for (std::size_t ch = 0; ch < got.size(); ++ch) {
        const double v = (*reply)[std::size_t{i} * channels + ch];
        double exact = channels == 4 ? v * 655.35 : v * 257.0;
        if (c.outFormat == BitmapFormat::Lab16) {
          if (ch > 0 && std::abs(v) >= 127.0) continue;  // beyond what the encoding holds
          exact = ch == 0 ? v * 652.8 : v * 256.0 + 32768.0;
        }
        // The calculator can answer slightly outside the range that a word holds. The translated
        // result is limited to that range, so the expected value is limited before they are
        // compared.
        exact = std::clamp(exact, 0.0, 65535.0);
        // For 8 bits both sides are taken back to steps: a stored step of 100 against an exact
        // word of 25800, or 100.39 steps, is an error of 0.39. For 16 bits the difference is in
        // words.
        const double error =
            eightOut ? std::abs(got[ch] / 257 - exact / 257.0) : std::abs(got[ch] - exact);
        // Checks run only when an error exceeds the largest one so far in this case. The first
        // result out of bounds is still reported, since it must exceed earlier ones within bounds,
        // but thousands of lesser ones do not flood the log.
        if (error > worst) {
          worst = error;
          CAPTURE(i);
          CAPTURE(ch);
          // Correct rounding alone gives an error of up to 0.5 of a step, so 0.51 leaves just a
          // hundredth for differences in the arithmetic.
          CHECK(error <= (eightOut ? 0.51 : 1.0));
        }
      }
    }
  }
}

// Tests MatrixShaperPath directly, without TranslateBits. Pixel16 is first held against LittleCMS
// colour by colour, then the Translate loop is held against Pixel16. An error in the loop can thus
// be told from an error in the conversion itself.
TEST_CASE("the curve and matrix road agrees with the engine's exact transform") {
  ServiceLoaded loaded;
  const SampleProfiles profiles;
  if (!profiles.found) return;
  const auto& [srgb, adobe, wide, wideGamut, video, cmyk, grey, found] = profiles;
  const auto open = [](const std::string& path) {
    return cmsOpenProfileFromFile(path.c_str(), "r");
  };
  // Grey destinations take the luminance row and the grey curve.
  const std::pair<std::string, std::string> pairs[] = {
      {srgb, adobe},      {adobe, srgb}, {wide, srgb}, {srgb, wide},
      {wideGamut, video}, {srgb, grey},  {wide, grey}, {video, grey}};
  for (const auto& [inPath, outPath] : pairs) {
    CAPTURE(inPath);
    CAPTURE(outPath);
    cmsHPROFILE in = open(inPath), out = open(outPath);
    REQUIRE(in != nullptr);
    REQUIRE(out != nullptr);
    const auto path = MatrixShaperPath::Make(in, out, INTENT_PERCEPTUAL, INTENT_PERCEPTUAL);
    REQUIRE(path != nullptr);
    // A grey destination has one output channel and RGB has three. The reference format, the
    // buffer sizes and the loops below all follow from this number.
    const int channels = path->OutputChannels();
    CHECK(channels == (outPath == grey ? 1 : 3));
    // cmsFLAGS_NOOPTIMIZE keeps LittleCMS from replacing the profile steps with precalculated
    // ones, so the reference carries no interpolation error from such tables.
    cmsHTRANSFORM exact =
        cmsCreateTransform(in, TYPE_RGB_16, out, channels == 1 ? TYPE_GRAY_16 : TYPE_RGB_16,
                           INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE);
    REQUIRE(exact != nullptr);
    std::vector<std::uint16_t> words;
    for (const auto& colour : SampleColours(3))
      for (int v : colour) words.push_back(std::uint16_t(v));
    std::vector<std::uint16_t> expected(words.size() / 3 * std::size_t(channels));
    cmsDoTransform(exact, words.data(), expected.data(), cmsUInt32Number(words.size() / 3));
    int worst = 0;
    for (std::size_t i = 0; i < words.size() / 3; ++i) {
      const auto got = path->Pixel16({words[3 * i], words[3 * i + 1], words[3 * i + 2]});
      for (int c = 0; c < channels; ++c)
        worst = std::max(worst, std::abs(int(got[c]) - int(expected[i * channels + c])));
    }
    CHECK(worst <= 1);
    // The pixel loop gives the plain conversion's words: from 16-bit samples, and from 8-bit
    // ones (which the engine widens by 257). The wide pairs reach beyond the grid of the
    // output curves, the video one reads a sampled curve.
    const std::size_t count = words.size() / 3;
    // Sized for three output channels in both cases. A grey result fills only the first third.
    std::vector<std::uint16_t> translated(words.size());
    std::vector<std::uint8_t> narrow(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) narrow[i] = std::uint8_t(words[i] / 257);
    const RgbLayout rgb{3, 0, 1, 2};
    // A grey pixel is one sample wide with all offsets at 0, so the same layout type describes it.
    // For RGB the pixel step is 3 and the channels lie at 0, 1 and 2.
    const RgbLayout outLayout = channels == 1 ? RgbLayout{1, 0, 0, 0} : rgb;
    // Strides are in bytes and the picture is a single row. This number is right for 8-bit
    // samples, and the 16-bit calls double it.
    const auto stride = static_cast<std::uint32_t>(words.size());
    int differing = 0;
    for (const bool eight : {false, true}) {
      if (eight) {
        path->Translate<std::uint8_t, std::uint16_t>(
            narrow.data(), stride, rgb, reinterpret_cast<std::uint8_t*>(translated.data()),
            2 * stride, outLayout, std::uint32_t(count), 1);
      } else {
        path->Translate<std::uint16_t, std::uint16_t>(
            reinterpret_cast<const std::uint8_t*>(words.data()), 2 * stride, rgb,
            reinterpret_cast<std::uint8_t*>(translated.data()), 2 * stride, outLayout,
            std::uint32_t(count), 1);
      }
      for (std::size_t i = 0; i < count; ++i) {
        const auto at = [&](std::size_t k) {
          // The expected value for 8-bit input starts from the narrowed sample: a word of 12000 is
          // stored as 46 and must convert like 46 * 257 = 11822, not like 12000.
          return eight ? std::uint16_t(narrow[3 * i + k] * 257) : words[3 * i + k];
        };
        const auto plain = path->Pixel16({at(0), at(1), at(2)});
        for (int c = 0; c < channels; ++c)
          differing += plain[std::size_t(c)] != translated[i * channels + std::size_t(c)];
      }
    }
    // No difference is allowed here, unlike the one unit against LittleCMS, because the loop and
    // Pixel16 belong to the same path and must not drift apart.
    CHECK(differing == 0);
    cmsDeleteTransform(exact);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
  }
  // A printer profile is not curves and a matrix: no road of this kind.
  cmsHPROFILE in = open(srgb), out = open(cmyk);
  CHECK(MatrixShaperPath::Make(in, out, INTENT_PERCEPTUAL, INTENT_PERCEPTUAL) == nullptr);
  cmsCloseProfile(in);
  cmsCloseProfile(out);
}

// Tests PrinterLutPath directly for each mix of source, printer profile, intent and sample depth,
// then checks the combinations for which Make must return null. The output is asked for with
// reversed inks, so the layout handling is covered along with the colours.
TEST_CASE("the printer lut road agrees with the engine's exact transform") {
  ServiceLoaded loaded;
  const SampleProfiles profiles;
  if (!profiles.found) return;
  const auto open = [](const std::string& path) {
    return cmsOpenProfileFromFile(path.c_str(), "r");
  };
  // A press profile whose lut holds 16-bit tables, so that it reads Lab on the older scale.
  const std::vector<std::uint8_t> press = test::PressProfileBytes(2.1);
  // Opens a new handle on the same bytes each time, since every round of the loops closes its own
  // profiles.
  const auto openPress = [&] {
    return cmsOpenProfileFromMem(press.data(), cmsUInt32Number(press.size()));
  };
  // Colours where the separation bends most, and random ones over the whole cube.
  std::vector<std::uint16_t> words;
  for (const auto& colour : SampleColours(3))
    for (int v : colour) words.push_back(std::uint16_t(v));
  std::mt19937 random(31);
  std::uniform_int_distribution<int> any(0, 65535);
  // Adds 300000 samples, which make 100000 colours on top of the 3007 fixed ones.
  for (int i = 0; i < 3 * 100000; ++i) words.push_back(std::uint16_t(any(random)));
  const auto count = std::uint32_t(words.size() / 3);
  std::vector<std::uint8_t> narrow(words.size());
  // Takes the high byte, which differs from dividing by 257 for some words: 256 gives 1 here and 0
  // there. That does no harm, because both conversions read these same bytes.
  for (std::size_t i = 0; i < words.size(); ++i) narrow[i] = std::uint8_t(words[i] >> 8);

  // Sources of narrow and wide gamut, a pure gamma and a sampled curve; two intents.
  for (const std::string& inPath :
       {profiles.srgb, profiles.wide, profiles.wideGamut, profiles.video}) {
    for (const bool pressOut : {false, true}) {
      for (const cmsUInt32Number intent : {INTENT_PERCEPTUAL, INTENT_RELATIVE_COLORIMETRIC}) {
        CAPTURE(inPath);
        CAPTURE(pressOut);
        CAPTURE(intent);
        cmsHPROFILE in = open(inPath), out = pressOut ? openPress() : open(profiles.cmyk);
        REQUIRE(in != nullptr);
        REQUIRE(out != nullptr);
        const auto path = PrinterLutPath::Make(in, out, intent, intent);
        REQUIRE(path != nullptr);
        for (const bool eight : {false, true}) {
          CAPTURE(eight);
          const cmsUInt32Number bytes = eight ? 1 : 2;
          cmsHTRANSFORM exact =
              cmsCreateTransform(in, COLORSPACE_SH(PT_RGB) | CHANNELS_SH(3) | BYTES_SH(bytes), out,
                                 COLORSPACE_SH(PT_CMYK) | CHANNELS_SH(4) | BYTES_SH(bytes), intent,
                                 cmsFLAGS_NOOPTIMIZE);
          REQUIRE(exact != nullptr);
          const std::uint8_t* source =
              eight ? narrow.data() : reinterpret_cast<const std::uint8_t*>(words.data());
          // The buffers are sized for 16-bit inks. The 8-bit results use the same memory through
          // byte pointers and fill only its first half.
          std::vector<std::uint16_t> ours(std::size_t{count} * 4), theirs(std::size_t{count} * 4);
          auto* oursBytes = reinterpret_cast<std::uint8_t*>(ours.data());
          // Inks stored last to first, as the byte layouts with black first keep them.
          const InkLayout inks{4, {3, 2, 1, 0}};
          if (eight) {
            // Strides are in bytes for the one row: 3 and 4 per pixel here, 6 and 8 in the 16-bit
            // call.
            path->Translate<std::uint8_t, std::uint8_t>(source, 3 * count, {3, 0, 1, 2}, oursBytes,
                                                        4 * count, inks, count, 1);
          } else {
            path->Translate<std::uint16_t, std::uint16_t>(source, 6 * count, {3, 0, 1, 2},
                                                          oursBytes, 8 * count, inks, count, 1);
          }
          cmsDoTransform(exact, source, theirs.data(), count);
          const auto* theirsBytes = reinterpret_cast<const std::uint8_t*>(theirs.data());
          int worst = 0;
          for (std::size_t i = 0; i < count; ++i) {
            for (std::size_t c = 0; c < 4; ++c) {
              // Ink c of pixel i was written in reverse, at 4 * i + 3 - c, while LittleCMS writes
              // it at 4 * i + c. For pixel 2 and ink 0 these are positions 11 and 8.
              const std::size_t at = 4 * i + 3 - c, expected = 4 * i + c;
              const int a = eight ? oursBytes[at] : ours[at];
              const int b = eight ? theirsBytes[expected] : theirs[expected];
              worst = std::max(worst, std::abs(a - b));
            }
          }
          CHECK(worst <= 1);
          cmsDeleteTransform(exact);
        }
        cmsCloseProfile(in);
        cmsCloseProfile(out);
      }
    }
  }
  // What the road does not take goes to the engine: a press profile of the newer lut kind, a
  // printer profile whose lut reads XYZ, the absolute intent, an RGB destination.
  struct Refused {
    cmsHPROFILE in, out;
    cmsUInt32Number intent;
  };
  // The default profile bytes stand for the newer lut kind, in contrast to the ones made with the
  // argument 2.1 above.
  const std::vector<std::uint8_t> newer = test::PressProfileBytes();
  const std::string xyzPrinter = test::SharedProfile("ghostscript/ps_cmyk.icc");
  // Every entry opens its own pair of profiles, so the loop can close each without touching
  // another. If the XYZ printer profile is not found its handle is null, and Make must return null
  // for that as well.
  const Refused refused[] = {
      {open(profiles.srgb), cmsOpenProfileFromMem(newer.data(), cmsUInt32Number(newer.size())),
       INTENT_PERCEPTUAL},
      {open(profiles.srgb), xyzPrinter.empty() ? nullptr : open(xyzPrinter), INTENT_PERCEPTUAL},
      {open(profiles.srgb), open(profiles.cmyk), INTENT_ABSOLUTE_COLORIMETRIC},
      {open(profiles.srgb), open(profiles.adobe), INTENT_PERCEPTUAL},
  };
  for (const Refused& r : refused) {
    CHECK(PrinterLutPath::Make(r.in, r.out, r.intent, r.intent) == nullptr);
    cmsCloseProfile(r.in);
    if (r.out != nullptr) cmsCloseProfile(r.out);
  }
}

// Compares TranslateSamples with an unoptimised LittleCMS transform on a picture of random planar
// samples, at both depths. It goes through the public transform, so it covers whichever road the
// transform takes for each pair.
TEST_CASE("random pictures translate within rounding of the engine's exact transform") {
  ServiceLoaded loaded;
  const SampleProfiles profiles;
  if (!profiles.found) return;
  // The own road to RGB and to grey, and the engine's to CMYK, as the output conversion asks
  // for them: planar rows of 8 or 16 bits.
  const std::pair<std::string, std::string> pairs[] = {{profiles.srgb, profiles.adobe},
                                                       {profiles.wide, profiles.srgb},
                                                       {profiles.srgb, profiles.grey},
                                                       {profiles.adobe, profiles.grey},
                                                       {profiles.srgb, profiles.cmyk}};
  constexpr std::uint32_t kWidth = 512, kRows = 64;
  std::mt19937 random(30);
  std::uniform_int_distribution<int> any(0, 65535);
  // Holds 98304 samples. Each row is three planes of 512 samples one after the other, not 512 RGB
  // pixels.
  std::vector<std::uint16_t> picture(std::size_t{kWidth} * kRows * 3);
  for (std::uint16_t& v : picture) v = std::uint16_t(any(random));
  for (const auto& [inPath, outPath] : pairs) {
    UniqueTransform transform = TransformBetween(inPath, outPath);
    cmsHPROFILE in = cmsOpenProfileFromFile(inPath.c_str(), "r");
    cmsHPROFILE out = cmsOpenProfileFromFile(outPath.c_str(), "r");
    // The channel count is read from the destination profile, so the buffers and layouts below fit
    // grey, RGB and CMYK alike.
    const int channels = int(cmsChannelsOf(cmsGetColorSpace(out)));
    for (const bool sixteen : {false, true}) {
      CAPTURE(outPath);
      CAPTURE(sixteen);
      const cmsUInt32Number bytes = sixteen ? 2 : 1;
      const cmsUInt32Number space = channels == 4 ? PT_CMYK : channels == 1 ? PT_GRAY : PT_RGB;
      // The reference is built with DefaultRenderingIntent(): with different intents on the two
      // sides, results could part by more than rounding.
      cmsHTRANSFORM exact = cmsCreateTransform(
          in, COLORSPACE_SH(PT_RGB) | CHANNELS_SH(3) | BYTES_SH(bytes) | PLANAR_SH(1), out,
          COLORSPACE_SH(space) | CHANNELS_SH(cmsUInt32Number(channels)) | BYTES_SH(bytes) |
              PLANAR_SH(1),
          DefaultRenderingIntent(), cmsFLAGS_NOOPTIMIZE);
      REQUIRE(exact != nullptr);
      // 8-bit samples are the high bytes of the picture's words, in words' room.
      std::vector<std::uint16_t> source(picture.size());
      for (std::size_t i = 0; i < picture.size(); ++i) {
        if (sixteen) {
          source[i] = picture[i];
        } else {
          // The bytes are packed from the start of the buffer, so 8-bit sample i is byte i and
          // only half of the memory is used.
          reinterpret_cast<std::uint8_t*>(source.data())[i] = std::uint8_t(picture[i] >> 8);
        }
      }
      const std::size_t outSamples = std::size_t{kWidth} * kRows * std::size_t(channels);
      std::vector<std::uint16_t> ours(outSamples), theirs(outSamples);
      // The three numbers are the steps to the next row, pixel and channel, here 1536, 1 and 512.
      // They count samples and not bytes, so the same layout serves both depths.
      const SampleLayout inLayout{3 * std::int32_t(kWidth), 1, std::int32_t(kWidth)};
      const SampleLayout outLayout{channels * std::int32_t(kWidth), 1, std::int32_t(kWidth)};
      REQUIRE(TranslateSamples(transform.get(), source.data(), inLayout, ours.data(), outLayout,
                               kWidth, kRows, sixteen));
      // LittleCMS takes its line and plane strides in bytes, hence the factor that the sample
      // layouts lack: a 16-bit RGB line is 3 * 512 * 2 = 3072 bytes.
      cmsDoTransformLineStride(exact, source.data(), theirs.data(), kWidth, kRows,
                               3 * kWidth * bytes, std::uint32_t(channels) * kWidth * bytes,
                               kWidth * bytes, kWidth * bytes);
      // One 16-bit unit either way, which at 8 bits may move a result by one step.
      int worst = 0;
      for (std::size_t i = 0; i < outSamples; ++i) {
        const int a = sixteen ? ours[i] : reinterpret_cast<const std::uint8_t*>(ours.data())[i];
        const int b = sixteen ? theirs[i] : reinterpret_cast<const std::uint8_t*>(theirs.data())[i];
        worst = std::max(worst, std::abs(a - b));
      }
      CHECK(worst <= 1);
      cmsDeleteTransform(exact);
    }
    cmsCloseProfile(in);
    cmsCloseProfile(out);
  }
}

// Uses TranslateBits on packed pixels as the reference and requires TranslateSamples to give the
// identical values, for planes converted in place and for spaced interleaved pixels. Only the
// arrangement in memory differs, so there is no tolerance.
TEST_CASE("planar and interleaved samples translate where they lie as packed pixels do") {
  ServiceLoaded loaded;
  const SampleProfiles profiles;
  if (!profiles.found) return;
  // The own curve and matrix road to RGB and to grey, and the engine for a printer profile.
  const std::pair<std::string, std::string> pairs[] = {{profiles.srgb, profiles.adobe},
                                                       {profiles.srgb, profiles.grey},
                                                       {profiles.srgb, profiles.cmyk}};
  const auto colours = SampleColours(3);
  const auto n = static_cast<std::int32_t>(colours.size());
  for (const auto& [inPath, outPath] : pairs) {
    UniqueTransform transform = TransformBetween(inPath, outPath);
    const bool cmyk = outPath == profiles.cmyk, grey = outPath == profiles.grey;
    const int outChannels = cmyk ? 4 : grey ? 1 : 3;
    for (const bool sixteen : {false, true}) {
      CAPTURE(outPath);
      CAPTURE(sixteen);
      // What the packed layouts give, in natural channel order on the 16-bit scale.
      const BitmapFormat inFormat = sixteen ? BitmapFormat::Rgb16 : BitmapFormat::XbgrQuads;
      // Grey and ink results need their own formats at either depth, while RGB goes out in the
      // layout it came in.
      const BitmapFormat outFormat =
          cmyk   ? (sixteen ? BitmapFormat::G3ch16 : BitmapFormat::KymcQuads)
          : grey ? (sixteen ? BitmapFormat::Gray16 : BitmapFormat::Gray8)
                 : inFormat;
      const std::uint32_t inPixel = BitmapFormatPixelBytes(inFormat);
      const std::uint32_t outPixel = BitmapFormatPixelBytes(outFormat);
      std::vector<std::uint8_t> packed(std::size_t(n) * inPixel),
          packedOut(std::size_t(n) * outPixel);
      for (std::int32_t i = 0; i < n; ++i)
        PackPixel(inFormat, colours[std::size_t(i)], &packed[std::size_t(i) * inPixel]);
      REQUIRE(TranslateBits(transform.get(), packed.data(), inFormat, std::uint32_t(n), 1,
                            std::uint32_t(packed.size()), packedOut.data(), outFormat,
                            std::uint32_t(packedOut.size())));
      // Planar rows converted in place (room for a fourth plane), and interleaved rows with a
      // padding sample, over two rows.
      const std::int32_t half = n / 2;
      // Reads sample number at, not byte number at, and returns it on the 16-bit scale that
      // UnpackPixel uses.
      const auto word = [&](const std::vector<std::uint16_t>& s, std::size_t at) {
        return sixteen ? int(s[at])
                       : int(reinterpret_cast<const std::uint8_t*>(s.data())[at]) * 257;
      };
      // Gives the sample at the depth under test, with the same truncation as PackPixel, so that
      // all three inputs hold the same colour.
      const auto sampleAt = [&](std::int32_t i, int c) {
        const int v = colours[std::size_t(i)][std::size_t(c)];
        return sixteen ? v : v / 257;
      };
      // Planar rows have four planes although RGB fills three, because the in-place result may
      // have four inks. Interleaved pixels are 5 samples wide, which leaves at least one unused
      // sample even for CMYK.
      std::vector<std::uint16_t> planar(std::size_t(half) * 2 * 4), interleaved(std::size_t(n) * 5),
          interleavedOut(std::size_t(n) * 5);
      const auto put = [&](std::vector<std::uint16_t>& s, std::size_t at, int v) {
        if (sixteen)
          s[at] = std::uint16_t(v);
        else
          reinterpret_cast<std::uint8_t*>(s.data())[at] = std::uint8_t(v);
      };
      for (std::int32_t i = 0; i < 2 * half; ++i) {
        const std::int32_t row = i / half, x = i % half;
        for (int c = 0; c < 3; ++c) {
          // Row, plane and column give the place. Colour 1504 is row 1, column 1, so its third
          // channel lies at 6012 + 3006 + 1 = 9019.
          put(planar, std::size_t(row) * 4 * half + std::size_t(c) * half + x, sampleAt(i, c));
          // Rows follow each other without a gap, so the running index i is enough here: a row
          // step of 5 * half agrees with it.
          put(interleaved, std::size_t(i) * 5 + c, sampleAt(i, c));
        }
      }
      const SampleLayout planes{4 * half, 1, half};
      // Source and destination are the same buffer and layout. For CMYK the result also fills the
      // fourth plane, which held no input.
      REQUIRE(TranslateSamples(transform.get(), planar.data(), planes, planar.data(), planes,
                               std::uint32_t(half), 2, sixteen));
      const SampleLayout rgbPixels{5 * half, 5, 1};
      const SampleLayout outPixels{5 * half, 5, 1};
      REQUIRE(TranslateSamples(transform.get(), interleaved.data(), rgbPixels,
                               interleavedOut.data(), outPixels, std::uint32_t(half), 2, sixteen));
      int worst = 0;
      for (std::int32_t i = 0; i < 2 * half; ++i) {
        const std::int32_t row = i / half, x = i % half;
        const std::vector<int> expected =
            UnpackPixel(outFormat, &packedOut[std::size_t(i) * outPixel]);
        for (int c = 0; c < outChannels; ++c) {
          const int fromPlanes =
              word(planar, std::size_t(row) * 4 * half + std::size_t(c) * half + x);
          const int fromPixels = word(interleavedOut, std::size_t(i) * 5 + c);
          worst = std::max({worst, std::abs(fromPlanes - expected[std::size_t(c)]),
                            std::abs(fromPixels - expected[std::size_t(c)])});
        }
      }
      CHECK(worst == 0);
    }
  }
  // A layout that is neither interleaved nor planar is refused.
  UniqueTransform transform = TransformBetween(profiles.srgb, profiles.cmyk);
  std::uint16_t row[64] = {};
  // With a pixel step of 4 and a channel step of 2, the third channel of a pixel would lie at
  // offset 4, on the first sample of the next pixel.
  CHECK_FALSE(TranslateSamples(transform.get(), row, {12, 4, 2}, row, {12, 4, 2}, 3, 1, true));
}

// Shows that a long grey row, which is converted through a table, gives the same bytes as a short
// row converted directly. It then repeats the long row in place, where a result pixel can be
// larger than its source.
TEST_CASE("grey sources give the engine's own results once their values come from a table") {
  ServiceLoaded loaded;
  const SampleProfiles profiles;
  if (!profiles.found) return;
  struct Case {
    std::string out;
    BitmapFormat inFormat, outFormat;
  };
  const Case cases[] = {{profiles.srgb, BitmapFormat::Gray16, BitmapFormat::Rgb16},
                        {profiles.adobe, BitmapFormat::Gray8, BitmapFormat::XrgbQuads},
                        {profiles.cmyk, BitmapFormat::Gray16, BitmapFormat::G3ch16},
                        {profiles.grey, BitmapFormat::Gray8, BitmapFormat::Gray8}};
  for (const Case& c : cases) {
    CAPTURE(c.out);
    CAPTURE(static_cast<int>(c.outFormat));
    UniqueTransform transform = TransformBetween(profiles.grey, c.out);
    const bool wide = c.inFormat == BitmapFormat::Gray16;
    const std::uint32_t levels = wide ? 65536 : 256;
    const std::uint32_t inPixel = BitmapFormatPixelBytes(c.inFormat);
    const std::uint32_t outPixel = BitmapFormatPixelBytes(c.outFormat);
    // Every value twice over, in a scrambled order: a first short row goes to the engine
    // colour by colour, the long one after it through the table.
    const std::uint32_t count = 2 * levels;
    std::vector<std::uint8_t> in(std::size_t{count} * inPixel);
    for (std::uint32_t i = 0; i < count; ++i) {
      // An odd multiplier modulo a power of two reaches every level once per cycle, so each value
      // occurs exactly twice. The product wraps for large i without harm, since levels divides 2
      // to the 32nd. The 16-bit order begins 7, 40510.
      const std::uint32_t v = (i * 40503u + 7u) % levels;
      std::memcpy(&in[std::size_t{i} * inPixel], &v, inPixel);  // little-endian low bytes
    }
    // Shorter than even the 256 levels of Gray8, and it must come before the long row, so that
    // these pixels are converted without the table.
    const std::uint32_t first = 97;
    std::vector<std::uint8_t> engine(std::size_t{first} * outPixel),
        table(std::size_t{count} * outPixel);
    REQUIRE(TranslateBits(transform.get(), in.data(), c.inFormat, first, 1, first * inPixel,
                          engine.data(), c.outFormat, first * outPixel));
    REQUIRE(TranslateBits(transform.get(), in.data(), c.inFormat, count, 1, count * inPixel,
                          table.data(), c.outFormat, count * outPixel));
    // Both calls start at the same input, so the short row has to equal the first 97 pixels of the
    // long one.
    CHECK(std::equal(engine.begin(), engine.end(), table.begin()));
    // In place, where the results are larger than the source.
    std::vector<std::uint8_t> row(std::size_t{count} * std::max(inPixel, outPixel));
    std::memcpy(row.data(), in.data(), in.size());
    REQUIRE(TranslateBits(transform.get(), row.data(), c.inFormat, count, 1, count * inPixel,
                          row.data(), c.outFormat, count * outPixel));
    CHECK(std::equal(table.begin(), table.end(), row.begin()));
  }
}

// Converts between two openings of the same profile, so that colours should come back and any
// change in byte order or padding stands out. Both calls work in place, the second with pixels
// that grow.
TEST_CASE("quads keep their layout in place and get a zero fourth byte") {
  ServiceLoaded loaded;
  const auto srgbBytes = test::SrgbProfileBytes();
  const UniqueProfile a = test::OpenBytes(srgbBytes), b = test::OpenBytes(srgbBytes);
  const UniqueTransform transform = test::Join(a.get(), b.get());
  TransformHandle t = transform.get();
  // Identity profiles: the colour survives; BGR order is kept and the pad is cleared.
  std::vector<std::uint8_t> row = {10, 20, 30, 99, 200, 100, 50, 77};
  REQUIRE(TranslateBits(t, row.data(), BitmapFormat::XrgbQuads, 2, 1, 8, row.data(),
                        BitmapFormat::XrgbQuads, 8));
  const std::vector<std::uint8_t> expected = {10, 20, 30, 0, 200, 100, 50, 0};
  for (std::size_t i = 0; i < row.size(); ++i) CHECK(std::abs(row[i] - expected[i]) <= 1);
  // A grey pixel growing into a quad in place must not overwrite its neighbour's source.
  std::vector<std::uint8_t> grow(12, 0);
  grow[0] = 10;
  grow[1] = 240;
  // The triplets lie in bytes 0 to 5 and the quads in 0 to 7. The first quad's fourth byte
  // therefore falls on the first byte of the second triplet, which must have been read by then.
  REQUIRE(TranslateBits(t, grow.data(), BitmapFormat::RgbTriplets, 2, 1, 6, grow.data(),
                        BitmapFormat::XbgrQuads, 8));
  CHECK(std::abs(grow[2] - 10) <= 1);  // first pixel's blue (B, G, R in) lands third (R, G, B out)
  CHECK(std::abs(grow[1] - 240) <= 1);
}

// Joins two Lab profiles, so that output should equal input, and checks this for 16-bit words and
// for the packed 10-bit form.
TEST_CASE("Lab values pass the in-memory Lab profile unchanged") {
  ServiceLoaded loaded;
  UniqueProfile lab1 = OpenLab();
  UniqueProfile lab2 = OpenLab();
  const UniqueTransform transform = test::Join(lab1.get(), lab2.get());
  TransformHandle t = transform.get();
  // Four pixels of three words. The first two are black and L 100 (0xFF00) with neutral a and b
  // (0x8000), and the other two lie off the grid.
  const std::vector<std::uint16_t> lab = {0,     0x8000, 0x8000, 0xFF00, 0x8000, 0x8000,
                                          30000, 20000,  50000,  12345,  40000,  30000};
  std::vector<std::uint16_t> out(lab.size());
  REQUIRE(TranslateBits(t, lab.data(), BitmapFormat::Lab16, 4, 1, 24, out.data(),
                        BitmapFormat::Lab16, 24));
  // Grid values pass exactly; between them the engine's steps between its two Lab encodings
  // leave up to 0.1 % (0.1 L).
  for (std::size_t i = 0; i < 6; ++i) CHECK(out[i] == lab[i]);
  // 64 units are about 0.098 L at 652.8 units per L, which matches the stated 0.1.
  for (std::size_t i = 6; i < lab.size(); ++i) CHECK(std::abs(int(out[i]) - int(lab[i])) <= 64);
  // 10-bit packed Lab takes the same road.
  const std::uint32_t packed = 700u << 20 | 512u << 10 | 300u;
  std::uint32_t back = 0;
  REQUIRE(TranslateBits(t, &packed, BitmapFormat::Lab10, 1, 1, 4, &back, BitmapFormat::Lab10, 4));
  CHECK(std::abs(int(back >> 20) - 700) <= 1);
  CHECK(std::abs(int((back >> 10) & 0x3FF) - 512) <= 1);
  CHECK(std::abs(int(back & 0x3FF) - 300) <= 1);
}

// Runs two different jobs on one transform at the same time and compares every result with one
// made beforehand on a single thread. It protects the rule that TranslateBits keeps no per-call
// work in the shared transform.
TEST_CASE("threads sharing one transform in different formats and sizes get their own results") {
  ServiceLoaded loaded;
  UniqueProfile lab1 = OpenLab();
  UniqueProfile lab2 = OpenLab();
  const UniqueTransform transform = test::Join(lab1.get(), lab2.get());
  TransformHandle t = transform.get();
  // Packed Lab goes through widened words on the way in and out; the two calls differ in size
  // and in the destination's format, so work held by the transform would be torn between them.
  struct Job {
    std::uint32_t width, height;
    BitmapFormat out;
    std::vector<std::uint32_t> source;
    std::vector<std::uint8_t> expected;
  };
  // The shapes differ strongly, 1403 pixels in 23 rows against 1050 in 150, so a buffer sized by
  // one call would not suit the other.
  Job jobs[2] = {{61, 23, BitmapFormat::Lab10, {}, {}}, {7, 150, BitmapFormat::Lab16, {}, {}}};
  std::mt19937 random(17);
  for (Job& job : jobs) {
    job.source.resize(std::size_t{job.width} * job.height);
    // Keeps 30 bits, which fill the three 10-bit fields and leave the two unused top bits clear.
    for (auto& v : job.source) v = random() & 0x3FFFFFFF;
    job.expected.resize(job.source.size() * BitmapFormatPixelBytes(job.out));
  }
  const auto run = [&](const Job& job, std::uint8_t* out) {
    const std::uint32_t outStride = job.width * BitmapFormatPixelBytes(job.out);
    return TranslateBits(t, job.source.data(), BitmapFormat::Lab10, job.width, job.height,
                         job.width * 4, out, job.out, outStride);
  };
  // The expected results are finished before the second thread starts. After this the jobs are
  // only read, so the threads may share them without a lock.
  for (Job& job : jobs) REQUIRE(run(job, job.expected.data()));
  // Each thread reads and writes only its own element, and the main thread looks at the other one
  // after join. That is why a plain bool is enough.
  bool same[2] = {true, true};
  const auto repeat = [&](int which) {
    std::vector<std::uint8_t> out(jobs[which].expected.size());
    // Stops at the first mismatch, since one wrong result already decides the check.
    for (int i = 0; i < 300 && same[which]; ++i) {
      same[which] = run(jobs[which], out.data()) && out == jobs[which].expected;
    }
  };
  std::thread other(repeat, 1);
  // The main thread takes the first job itself, so the two run side by side. The checks wait until
  // after join and stay on the main thread.
  repeat(0);
  other.join();
  CHECK(same[0]);
  CHECK(same[1]);
}

// Checks the status codes for null and empty input, then what still works with the service
// unloaded. Unloading affects the whole process, so the case loads the service again before it
// ends.
TEST_CASE(
    "missing profiles and transforms fail with their codes; the platform waits for the service") {
  CHECK(OpenProfile(MemoryProfileRecord(nullptr, 0), false).GetStatus() == kCmsProfileNotOpened);
  ProfileHeader header;
  CHECK(GetProfileHeader(nullptr, header) == kCmsElementError);
  CHECK(CloseProfile(nullptr) == kCmsCloseError);
  CHECK(CreateProfileTransform(nullptr, nullptr, false).GetStatus() == kCmsTransformError);
  std::uint8_t pixel[4] = {};
  CHECK_FALSE(TranslateBits(nullptr, pixel, BitmapFormat::XrgbQuads, 1, 1, 4, pixel,
                            BitmapFormat::XrgbQuads, 4));

  // Profiles and transforms are the linked engine's: they need nothing started, and what was
  // made before the service stopped is still given back.
  UnloadColorSystem();
  CHECK_FALSE(IsColorSystemLoaded());
  const auto bytes = test::SrgbProfileBytes();
  UniqueProfile p = test::OpenBytes(bytes);
  // release() hands the transform over to DeleteTransform, so its owner does not delete it a
  // second time. One profile serves as both source and destination here.
  CHECK(DeleteTransform(test::Join(p.get(), p.get()).release()));
  CHECK(CloseProfile(p.release()).IsOk());
  // Only the platform's directory waits for the service.
  std::string folder;
  CHECK_FALSE(CallGetColorDirectory(folder));
  CHECK(ListColorDirectoryProfiles(0x6D6E7472, 0x52474220, 0x60, nullptr) == nullptr);
  // Brings the service back for the checks that follow and for tests that run later in the same
  // process.
  LoadColorSystem();
  CHECK(CallGetColorDirectory(folder));
}

// Feeds truncated and patched copies of a good profile through opening, reading, joining and
// translating. A damaged profile may be refused at opening or when it is joined, but each refusal
// must carry the expected code and nothing may crash.
TEST_CASE("damaged profiles fail where the caller can handle it") {
  ServiceLoaded loaded;
  const auto good = test::SrgbProfileBytes();
  // Makes sure that the profile is long enough for the patched offsets and the cuts at 128 and 140
  // bytes to fall inside it.
  REQUIRE(good.size() > 400);
  const auto grey = test::GreyProfileBytes(2.2);
  const UniqueProfile greyProfile = test::OpenBytes(grey);

  struct Damage {
    const char* what;
    std::size_t keep;     // bytes kept (truncation)
    std::size_t patchAt;  // byte to overwrite, 0 for none
    std::uint8_t patchValue;
  };
  // An ICC profile has a 128-byte header, then a 4-byte tag count and 12-byte entries of
  // signature, offset and size. The first entry's offset therefore starts at byte 136 and its size
  // at byte 140.
  const std::size_t tagTable = 128;
  // ICC numbers are big-endian, so patching the first byte of a field makes it huge: 0x7F in the
  // count gives at least 0x7F000000 tags.
  const std::vector<Damage> damages = {
      {"empty", 0, 0, 0},
      {"header only", 128, 0, 0},
      {"cut inside the tag table", 140, 0, 0},
      {"cut inside the elements", good.size() / 2, 0, 0},
      {"one byte short", good.size() - 1, 0, 0},
      {"no signature", good.size(), 36, 'x'},
      {"huge tag count", good.size(), tagTable, 0x7F},
      {"tag offset past the end", good.size(), tagTable + 4 + 4, 0xFF},
      {"tag size past the end", good.size(), tagTable + 4 + 8, 0xFF},
      {"curve count made huge", good.size(), 0, 0},
  };
  for (const Damage& d : damages) {
    CAPTURE(d.what);
    std::vector<std::uint8_t> bytes(good.begin(), good.begin() + std::min(d.keep, good.size()));
    // Offset 0 means no patch, and the size check keeps a patch from landing beyond a truncated
    // copy.
    if (d.patchAt != 0 && d.patchAt < bytes.size()) bytes[d.patchAt] = d.patchValue;
    if (std::string(d.what) == "curve count made huge") {
      // Every 'curv' element claims far more entries than it holds.
      for (std::size_t i = 0; i + 12 <= bytes.size(); ++i) {
        // The count of a curve element follows 4 bytes of type and 4 reserved bytes, at offset 8.
        // The loop's limit of i + 12 keeps that 4-byte write within the buffer.
        if (std::memcmp(bytes.data() + i, "curv", 4) == 0)
          WriteBe32(bytes.data() + i + 8, 0x00FFFFFF);
      }
    }
    const Result<UniqueProfile> opened =
        OpenProfile(MemoryProfileRecord(bytes.data(), std::uint32_t(bytes.size())), false);
    // Refusal is one of two accepted outcomes. If the profile does open, the steps below use it as
    // a caller would.
    if (!opened) {
      CHECK(opened.GetStatus() == kCmsProfileNotOpened);
      continue;
    }
    ProfileHandle p = opened->get();
    std::string description;
    (void)ReadProfileDescription(p, description);
    bool valid = true;
    // Only the call itself has to succeed. The verdict stored in valid is not checked, because it
    // may differ from one kind of damage to another.
    CHECK(IsProfileValid(p, &valid).IsOk());
    const Result<UniqueTransform> made = CreateProfileTransform(p, greyProfile.get(), false);
    if (made.IsOk()) {
      // The result is ignored on purpose: the pixel is sent through so that any curve or tag with
      // false sizes is really read.
      std::uint16_t pixel[3] = {1000, 2000, 3000};
      std::uint16_t out = 0;
      (void)TranslateBits(made->get(), pixel, BitmapFormat::Rgb16, 1, 1, 6, &out,
                          BitmapFormat::Gray16, 2);
    } else {
      CHECK(made.GetStatus() == kCmsTransformError);
    }
  }
}

// Covers records that name nothing to open, and then calls in which the pixel format or stride
// does not suit an RGB to grey transform.
TEST_CASE("profile records of an unknown kind never open, and formats must fit the profiles") {
  ServiceLoaded loaded;
  ProfileRecord record;
  record.kind = ProfileKind::None;
  CHECK(OpenProfile(record, false).GetStatus() == kCmsProfileNotOpened);
  CHECK(OpenProfile(FileProfileRecord(""), false).GetStatus() == kCmsProfileNotOpened);

  const auto srgb = test::SrgbProfileBytes();
  const auto grey = test::GreyProfileBytes(1.8);
  const UniqueProfile a = test::OpenBytes(srgb), b = test::OpenBytes(grey);
  const UniqueTransform transform = test::Join(a.get(), b.get());
  TransformHandle t = transform.get();
  std::uint8_t quad[4] = {1, 2, 3, 0};
  std::uint16_t word = 0;
  // Each refused call has one thing wrong: here four inks offered to an RGB source, next a quad
  // asked of a grey destination, then a source stride of 2 bytes for a 4-byte pixel.
  CHECK_FALSE(
      TranslateBits(t, quad, BitmapFormat::KymcQuads, 1, 1, 4, &word, BitmapFormat::Gray16, 2));
  CHECK_FALSE(
      TranslateBits(t, quad, BitmapFormat::XrgbQuads, 1, 1, 4, quad, BitmapFormat::XrgbQuads, 4));
  CHECK_FALSE(
      TranslateBits(t, quad, BitmapFormat::XrgbQuads, 1, 1, 2, &word, BitmapFormat::Gray16, 2));
  // The same pixel with matching formats and strides is accepted, which shows that the refusals
  // above come from the changed argument and not from the transform.
  CHECK(TranslateBits(t, quad, BitmapFormat::XrgbQuads, 1, 1, 4, &word, BitmapFormat::Gray16, 2));
}

// Reads an element's size without its data, asks for a tag that is not there, and then plants a
// description whose length field is false to see that the reader stops at the element's end.
TEST_CASE("element reads: the size query, and a bounded description") {
  ServiceLoaded loaded;
  const auto bytes = test::SrgbProfileBytes();
  // Opened for writing, because the description element is replaced below.
  const UniqueProfile profile = test::OpenBytes(bytes, true);
  ProfileHandle p = profile.get();
  std::uint32_t size = 0;
  CHECK(GetProfileElement(p, 0x77747074 /* 'wtpt' */, &size, nullptr).IsOk());
  // An XYZ element is 4 bytes of type, 4 reserved bytes and three 4-byte numbers, so 20 in all.
  CHECK(size == 20);
  CHECK(GetProfileElement(p, 0x41414141, &size, nullptr) == kCmsElementError);
  // A 'desc' whose count runs past its element is cut at the element's end.
  std::vector<std::uint8_t> desc = BuildDescTag("Short");
  // Type, reserved bytes and count take 12 bytes, and the 5 letters end at 17. The terminating
  // zero that belongs to the count of 6 is cut off.
  desc.resize(17);  // 'desc', reserved, count 6, "Short" with no room for more
  WriteBe32(desc.data() + 8, 100000);
  // The element gets its new size before its data, and the two calls must agree on 17 bytes.
  REQUIRE(SetProfileElementSize(p, 0x64657363, 17).IsOk());
  REQUIRE(SetProfileElement(p, 0x64657363, 17, desc.data()).IsOk());
  std::string text;
  REQUIRE(ReadProfileDescription(p, text));
  CHECK(text == "Short");
}

// Changes the header of a profile opened for writing, closes it and compares the file byte for
// byte with what was written at the start. Edits therefore live only in the open profile.
TEST_CASE("a user's profile file is never changed, even when opened for writing") {
  ServiceLoaded loaded;
  test::TempFolder folder("unchanged");
  const std::string path = folder.File("user.icc");
  const auto bytes = test::SrgbProfileBytes();
  REQUIRE(WriteFileReplacing(path, bytes));
  UniqueProfile p = test::OpenRecord(FileProfileRecord(path), true);
  ProfileHeader header;
  REQUIRE(GetProfileHeader(p.get(), header).IsOk());
  header.deviceClass = 0x73636E72;  // 'scnr'
  REQUIRE(SetProfileHeader(p.get(), header).IsOk());
  // Closing is the moment at which an edit could be written back, so the file is read only after
  // it. release() keeps the owner from closing the handle again.
  REQUIRE(CloseProfile(p.release()).IsOk());
  std::vector<std::uint8_t> after;
  REQUIRE(ReadWholeFile(path, after));
  CHECK(after == bytes);
  // Read-only opens refuse writes outright.
  p = OpenFile(path);
  CHECK(SetProfileHeader(p.get(), header) == kCmsElementError);
  CHECK(CloseProfile(p.release()).IsOk());
}

// Fills a folder with profiles that differ in class, description, extension and validity, then
// checks which ones the list and the search by file name return. The expected names also fix the
// order of the list.
TEST_CASE("installed-profile lists filter by class and space and fall back to the file name") {
  ServiceLoaded loaded;
  test::TempFolder folder("lists");
  const auto srgb = test::SrgbProfileBytes();
  // Builds a variant of the good profile with another class and description. Every call parses the
  // original bytes afresh, so one variant's changes do not leak into the next.
  auto patched = [&](std::uint32_t deviceClass, const char* description) {
    auto parsed = IccProfileData::Parse(srgb);
    REQUIRE(parsed);
    parsed->header().deviceClass = deviceClass;
    // The old description is dropped before the new one is stored, so the tag ends up with the new
    // data alone.
    parsed->SetTagSize(0x64657363, 0);
    const auto desc = BuildDescTag(description);
    parsed->SetTagData(0x64657363, desc);
    return parsed->Serialise();
  };
  REQUIRE(WriteFileReplacing(folder.File("monitor.icm"), patched(0x6D6E7472, "My Monitor")));
  // An empty description makes the list use the file name without its extension, and the capital
  // letters show that the extension is matched in any case.
  REQUIRE(WriteFileReplacing(folder.File("Nameless.ICC"), patched(0x6D6E7472, "")));
  REQUIRE(WriteFileReplacing(folder.File("camera.icc"), patched(0x6E6B7066, "Camera")));
  REQUIRE(WriteFileReplacing(folder.File("junk.icc"), {1, 2, 3}));
  REQUIRE(WriteFileReplacing(folder.File("other.txt"), patched(0x6D6E7472, "Wrong extension")));
  // A directory with a profile's extension must be passed over and not opened as a file.
  std::filesystem::create_directory(folder.File("folder.icc"));

  NamePairListPtr monitors(
      ListProfilesInFolder(folder.path(), 0x6D6E7472, 0x52474220, 0x60, nullptr));
  std::vector<std::string> names;
  for (const NamePairList* n = monitors.get(); n; n = n->next) names.push_back(n->name);
  // Found in name order, pushed in front.
  CHECK(names == std::vector<std::string>{"My Monitor", "Nameless"});

  // The class asked for here is not the one stored in camera.icc, yet that profile must be found.
  // The space is given as 0 and the RGB profile is still accepted.
  NamePairListPtr scanners(ListProfilesInFolder(folder.path(), 0x73636E72, 0, 0x20, nullptr));
  REQUIRE(scanners);
  CHECK(std::string(scanners->name) == "Camera");
  CHECK(scanners->next == nullptr);
  // The same class and space that found two profiles above find none when the fourth argument is
  // 0, and an empty result is a null list.
  CHECK(ListProfilesInFolder(folder.path(), 0x6D6E7472, 0x52474220, 0, nullptr) == nullptr);

  // A display RGB profile is found by its file name, whatever its case.
  CHECK(std::filesystem::path(FindMonitorProfileInFolder(folder.path(), "MONITOR.ICM")) ==
        std::filesystem::path(folder.File("monitor.icm")));
  // The file exists but is not of the display class, so a matching name alone is not enough. The
  // failure is an empty path.
  CHECK(FindMonitorProfileInFolder(folder.path(), "camera.icc").empty());
}

// Checks that a file's bytes and size arrive in an allocated block, that freeing resets the
// caller's pointer, and that an empty file counts as a failure just like one that does not exist.
TEST_CASE("files load whole into memory; empty and missing files fail") {
  test::TempFolder folder("load");
  REQUIRE(WriteFileReplacing(folder.File("a.bin"), {1, 2, 3, 4, 5}));
  REQUIRE(WriteFileReplacing(folder.File("empty.bin"), {}));
  MemoryHandle block = nullptr;
  std::uint32_t size = 0;
  REQUIRE(LoadFileToMemory(&block, &size, folder.File("a.bin")));
  CHECK(size == 5);
  CHECK(static_cast<std::uint8_t*>(block->data)[4] == 5);
  ProfileHandle none = nullptr;
  // The block was loaded without opening a profile, so a null profile handle goes along with it.
  // The call must still free the block and set the pointer to null.
  CloseProfileAndFree(&block, &none);
  CHECK(block == nullptr);
  CHECK_FALSE(LoadFileToMemory(&block, &size, folder.File("empty.bin")));
  CHECK_FALSE(LoadFileToMemory(&block, &size, folder.File("missing.bin")));
  // The pointer was null before the two failed loads and must still be null, so a caller never
  // holds a block after a failure.
  CHECK(block == nullptr);
}

}  // namespace
}  // namespace vq
