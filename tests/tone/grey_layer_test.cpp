/*
 * Sets a mode and its matrix in one layer's settings, calls Build, and checks the active state and
 * the pixels, first for six colours and then for twelve sectors. Build has to follow each change,
 * and the later steps start from the settings the earlier ones left.
 */
#include "tone/grey_layer.h"

#include <doctest/doctest.h>

namespace vq {
namespace {

TEST_CASE("the grey layer builds the set of its mode and runs pixels through it") {
  GreyConversionLayer layer;
  layer.Settings().version = static_cast<std::int32_t>(GreyConversionMode::TwelveSector);
  layer.Build();
  CHECK_FALSE(layer.IsActive());  // all-zero matrix: the plain mean is used

  SixColourMatrix six{};
  six[3] = 100;  // red row, cyan column
  WriteSixColourMatrix(layer.Settings(), six);
  layer.Settings().version = static_cast<std::int32_t>(GreyConversionMode::SixColour);
  layer.Build();
  CHECK(layer.IsActive());
  std::uint8_t red8[3] = {220, 40, 40};
  layer.ApplySixColour(red8);
  CHECK((red8[0] != 220 || red8[1] != 40 || red8[2] != 40));
  // Red dominates here as in the 8-bit pixel, so the same matrix row has to act on 16-bit samples.
  std::uint16_t red16[3] = {56000, 10000, 10000};
  layer.ApplySixColour(red16);
  CHECK((red16[0] != 56000 || red16[1] != 10000));

  TwelveSectorMatrix twelve{};
  twelve[0] = -50;
  WriteTwelveSectorMatrix(layer.Settings(), twelve);
  layer.Settings().version = static_cast<std::int32_t>(GreyConversionMode::TwelveSector);
  layer.Build();
  CHECK(layer.IsActive());
  std::uint8_t grey8[3] = {128, 128, 128};
  layer.ApplyTwelveSector(grey8);  // a neutral pixel belongs to no sector
  CHECK(grey8[0] == 128);
}

}  // namespace
}  // namespace vq
