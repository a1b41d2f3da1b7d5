/*
 * Measures how far an infrared band is displaced from the visible one, using a textured band and a
 * copy moved by a known amount. The tests cover the block search as a whole, the search windows
 * chosen per device, the turning of offsets between orientations and the correlator's refusal of
 * an impossible search. A failed measurement is reported through a special offset value, not
 * through a return code.
 */
#include "dust/infrared_registration.h"

#include <doctest/doctest.h>
#include <vector>

namespace vq {
namespace {

constexpr int kWidth = 300;
constexpr int kRows = 200;

// A bright visible band with structure everywhere and an infrared band that is the same
// picture moved by (dx, dy): infrared(r + dy, c + dx) = visible(r, c).
struct Bands {
  std::vector<std::uint8_t> visible = std::vector<std::uint8_t>(kWidth * kRows);
  std::vector<std::uint8_t> infrared = std::vector<std::uint8_t>(kWidth * kRows);

  // A hash of the position, giving levels 120 to 239 with no repeating pattern a wrong shift could
  // match. Adding 1000 to the row keeps the product positive for the slightly negative rows that a
  // shift asks for.
  static int Texture(int r, int c) {
    std::uint32_t h = static_cast<std::uint32_t>((r + 1000) * 65'599 + c);
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return 120 + static_cast<int>(h % 120);
  }
  Bands(int dx, int dy) {
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kWidth; ++c) {
        visible[r * kWidth + c] = static_cast<std::uint8_t>(Texture(r, c));
        // Evaluates the texture beyond the band's edges as well, so the moved copy has no blank
        // strip along its border.
        infrared[r * kWidth + c] = static_cast<std::uint8_t>(Texture(r - dy, c - dx));
      }
    }
  }
  // The job points into the two vectors, so the Bands object must live until the registration
  // returns.
  RegistrationJob Job(InfraredSearchWindow window) const {
    RegistrationJob job;
    job.visible = {visible.data(), kWidth, 1, 0, false};
    job.infrared = {infrared.data(), kWidth, 1, 0, false};
    job.width = kWidth;
    job.rows = kRows;
    job.window = window;
    job.outputResolution = 2400;
    return job;
  }
};

TEST_CASE("a shifted infrared band is found inside the window, not on or beyond its border") {
  const InfraredSearchWindow window{-10, 10, -20, 20};
  struct Case {
    int dx, dy;
    bool found;
  };
  // The last two cases lie exactly on the border: dx 10 would be offset x -10, and dy -20 would be
  // offset y 20.
  for (const Case k : {Case{3, -2, true}, Case{-7, 12, true}, Case{0, 0, true}, Case{10, 0, false},
                       Case{-3, -20, false}}) {
    CAPTURE(k.dx);
    CAPTURE(k.dy);
    const InfraredOffset offset = RegisterInfraredBlocks(Bands(k.dx, k.dy).Job(window));
    if (k.found) {
      // The offset leads from infrared back to visible, so its sign is opposite to the shift: a
      // band moved by (3, -2) reports (-3, 2).
      CHECK(offset.x == -k.dx);
      CHECK(offset.y == -k.dy);
    } else {
      CHECK(offset.x == kInfraredOffsetNotFound);
      CHECK(offset.y == kInfraredOffsetNotFound);
    }
  }
}

TEST_CASE("no measurement: differing sample sizes, an all-zero window, missing data") {
  const Bands bands(2, 2);
  RegistrationJob mixed = bands.Job({-10, 10, -20, 20});
  mixed.infrared.bytesPerSample = 2;
  CHECK(RegisterInfraredBlocks(mixed).x == kInfraredOffsetNotFound);
  // A window of zeros is treated as a request not to measure, even though a shift of (0, 0) is
  // findable in a wider window.
  CHECK(RegisterInfraredBlocks(bands.Job({0, 0, 0, 0})).x == kInfraredOffsetNotFound);
  RegistrationJob empty = bands.Job({-10, 10, -20, 20});
  empty.visible.data = nullptr;
  CHECK(RegisterInfraredBlocks(empty).y == kInfraredOffsetNotFound);
}

TEST_CASE("block sizes and the search windows of the devices") {
  CHECK(RegistrationBlockRows(100) == 100);
  CHECK(RegistrationBlockColumns(1000) == 150);
  struct Case {
    int device, model;
    bool swapped;
    InfraredSearchWindow window;
  };
  // Device 26 gets the window of zeros that the registration above answers with not found. The
  // swapped case has its wide range in x instead of y.
  const Case cases[] = {
      {8, 600, false, {-15, 15, -25, 25}}, {8, 1, false, {-10, 10, -20, 20}},
      {70, 9, true, {-20, 20, -10, 10}},   {68, 3009, false, {-5, 5, -40, 40}},
      {68, 1, false, {-5, 5, -15, 15}},    {26, 1, false, {0, 0, 0, 0}},
      {99, 1, false, {0, 0, -15, 15}},
  };
  for (const Case& k : cases) {
    CAPTURE(k.device);
    const InfraredSearchWindow w = InfraredSearchRange(k.device, k.model, k.swapped);
    CHECK(w.xMin == k.window.xMin);
    CHECK(w.xMax == k.window.xMax);
    CHECK(w.yMin == k.window.yMin);
    CHECK(w.yMax == k.window.yMax);
  }
}

TEST_CASE("an offset oriented and back is the stored one, under every orientation") {
  const InfraredOffset stored{7, -3};
  // The three lowest bits of the counter each drive one flag, which covers all 8 combinations.
  for (int bits = 0; bits < 8; ++bits) {
    const OffsetOrientation o{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
    const InfraredOffset oriented = ToImageOrientation(stored, o);
    const InfraredOffset back = ToSourceOrientation(oriented, o);
    CHECK(back.x == stored.x);
    CHECK(back.y == stored.y);
  }
  const InfraredOffset plain = ToImageOrientation(stored, {});
  CHECK((plain.x == 7 && plain.y == -3));
  // The components trade places and the former x changes sign. Turning the result the same way
  // again would give (-7, 3), so the way back needs its own function.
  const InfraredOffset turned = ToImageOrientation(stored, {true, false, true});
  CHECK((turned.x == -3 && turned.y == -7));
}

TEST_CASE("the correlator refuses a search wider than its blocks") {
  const Bands bands(0, 0);
  BlockCorrelator correlator(256);
  correlator.LoadBlocks(bands.Job({}).visible, bands.Job({}).infrared, 0, 0, 10, 10, false);
  // The search reaches 12 to either side while the blocks loaded above are 10 wide. The refusal
  // comes from Begin, and the error code is read after it.
  correlator.SetSearch(-12, 12, 1, 0, 0, 1);
  CHECK_FALSE(correlator.Begin());
  CHECK(correlator.Error() == -800);
}

}  // namespace
}  // namespace vq
