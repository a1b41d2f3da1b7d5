/*
 * Asks the profile queries built by ColourEngineProfileQueries about real files in a temporary
 * folder: whether an output profile is RGB, and which description and file name belong to a path.
 * The same folder also stands in for the CMYK profile folder, so one file can be found by its full
 * path and by its bare name.
 */
#include <doctest/doctest.h>

#include "color/icc_profile_data.h"
#include "color/memory_profiles.h"
#include "color/profile_file.h"
#include "color/toolkit_profile_queries.h"
#include "colour_fixture.h"

using namespace vq;

TEST_CASE("the toolkit's profile questions: RGB output and descriptions found by path or folder") {
  test::TempFolder folder("queries");
  const std::string cmykFolder = folder.path() + "/";
  // An sRGB profile with a description, and one without.
  auto described = IccProfileData::Parse(test::SrgbProfileBytes());
  REQUIRE(described);
  // The tag has to be in place before Serialise is called below, as the file is written from those
  // bytes.
  described->SetTagData(0x64657363, BuildDescTag("Studio RGB"));
  const std::string withText = folder.File("studio.icc");
  REQUIRE(WriteFileReplacing(withText, described->Serialise()));
  const std::string grey = folder.File("grey.icm");
  REQUIRE(WriteFileReplacing(grey, test::GreyProfileBytes(2.2)));

  const ProfileQueries queries = ColourEngineProfileQueries(true);
  CHECK(OutputProfileIsRgb(OutputColourMode::Rgb, "", queries));
  CHECK(OutputProfileIsRgb(OutputColourMode::ColourMatching, withText, queries));
  CHECK_FALSE(OutputProfileIsRgb(OutputColourMode::ColourMatching, grey, queries));
  CHECK_FALSE(
      OutputProfileIsRgb(OutputColourMode::ColourMatching, folder.File("missing.icc"), queries));
  // The profile is the RGB one accepted above; in this mode the answer is no all the same.
  CHECK_FALSE(OutputProfileIsRgb(OutputColourMode::TableCmyk, withText, queries));

  std::string description, fileName;
  REQUIRE(DescribeProfile(withText, cmykFolder, queries, &description, &fileName));
  CHECK(description == "Studio RGB");
  CHECK(fileName == "studio.icc");
  // A bare name is looked for in the CMYK profile folder first.
  REQUIRE(DescribeProfile("studio.icc", cmykFolder, queries, &description, &fileName));
  CHECK(description == "Studio RGB");
  // No such file was written, yet the call succeeds with the name as its own description. It also
  // has to empty fileName, which still holds studio.icc from the call before.
  CHECK(DescribeProfile("table.ast", cmykFolder, queries, &description, &fileName));
  CHECK(description == "table.ast");
  CHECK(fileName.empty());
  CHECK_FALSE(DescribeProfile("nowhere.icc", cmykFolder, queries, &description, &fileName));
  // The same path was described above; with queries built from false it can no longer be.
  CHECK_FALSE(DescribeProfile(withText, cmykFolder, ColourEngineProfileQueries(false), &description,
                              &fileName));
}
