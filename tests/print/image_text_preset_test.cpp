/*
 * Turns image-text settings into a byte record and back: fixed fields first, then the text's
 * length, the text and a terminator. Decoding refuses a record whose sizes do not fit, but repairs
 * single modes that are out of range.
 */
#include "print/items/image_text_preset.h"

#include <doctest/doctest.h>

#include "print/record_bytes.h"

using namespace vq;

TEST_CASE("an image-text preset keeps its settings and text; damaged records are refused") {
  ImageTextSettings settings;
  settings.placement = TextPlacement::kAbove;
  settings.alignment = TextAlignment::kRight;
  settings.mirrorV = 1;
  settings.quarterTurns = 3;
  settings.font.size = 14;
  settings.font.faceName = "Georgia";
  settings.text = "(c) <%fileName>";
  const std::vector<std::uint8_t> record = EncodeImageTextPreset(settings);
  // The text begins at byte 292 and one terminator follows, hence 293 bytes beyond its 15
  // characters.
  CHECK(record.size() == settings.text.size() + 293);
  CHECK(record[292] == '(');
  CHECK(record.back() == 0);
  REQUIRE(DecodeImageTextPreset(record, 8192).has_value());
  CHECK(*DecodeImageTextPreset(record, 8192) == settings);

  // Too short, a length past the record's end or a negative one, a text over the capacity.
  CHECK_FALSE(DecodeImageTextPreset(std::span(record).first(291), 8192));
  std::vector<std::uint8_t> bad = record;
  // Bytes 288 to 291 hold the text length.
  record_bytes::Put(bad, 288, std::int32_t{4000});
  CHECK_FALSE(DecodeImageTextPreset(bad, 8192));
  record_bytes::Put(bad, 288, std::int32_t{-1});
  CHECK_FALSE(DecodeImageTextPreset(bad, 8192));
  // The capacity must also hold the terminator: 15 is refused for this text, 16 is enough.
  CHECK_FALSE(DecodeImageTextPreset(record, settings.text.size()));
  CHECK(DecodeImageTextPreset(record, settings.text.size() + 1));

  // Modes out of range take their defaults; a text stops at its first terminator.
  bad = record;
  record_bytes::Put(bad, 0, std::int32_t{9});
  record_bytes::Put(bad, 4, std::int32_t{0});
  // Quarter turns wrap round instead of taking a default: -3 + 4 = 1.
  record_bytes::Put(bad, 10, std::int16_t{-3});
  bad[295] = 0;
  const auto read = DecodeImageTextPreset(bad, 8192);
  REQUIRE(read);
  CHECK(read->placement == TextPlacement::kBelow);
  CHECK(read->alignment == TextAlignment::kCentre);
  CHECK(read->quarterTurns == 1);
  CHECK(read->text == "(c)");
}
