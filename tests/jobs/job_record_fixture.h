#pragma once
// Job files of every version, assembled byte by byte from the stored layout, so that the
// reading is checked against the format rather than against the writing.
#include <cstdint>
#include <string>
#include <vector>

namespace vq::test {

struct FixtureEntry {
  std::int32_t kind = 2;
  std::string frameName = "Sky";
  float rotation = 0.5f;
  std::string imagePath = "C:\\Photos\\sky.tif";
  std::uint8_t developLength = 80;
  std::uint8_t developFlag = 0;
  std::string previewCopy = "20240101020304050006 Preview T";
  std::int32_t runState = 2;
  std::int16_t quarterTurns = 3;
  std::string scannerProfile = "stored scanner";
  double optionValue = 2.5;
  std::uint8_t tdem = 3;
  std::int32_t thumbWidth = 0;  // 0: no thumbnail
  std::int32_t thumbHeight = 0;
  std::int32_t thumbBytes = -1;  // -1: width x 4 x height
};

// One entry record with its size field, in the layout of `version`.
std::vector<std::uint8_t> FixtureRecord(std::int32_t version, const FixtureEntry& entry);
// A whole job file: version, header of the version, the records.
std::vector<std::uint8_t> FixtureJobFile(std::int32_t version,
                                         const std::vector<FixtureEntry>& entries,
                                         const std::string& device = "Scanner");

}  // namespace vq::test
