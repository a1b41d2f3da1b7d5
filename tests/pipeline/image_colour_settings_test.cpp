/*
 * Checks how an image's settings turn an input mode into a source and destination profile, how
 * that decision is saved and reloaded, and when the policy options ask about the embedded profile.
 * The profiles are sRGB copies told apart by their description text. Fixture writes two of them to
 * a temporary folder, and the embedded ones are handed over as bytes.
 */
#include "pipeline/image_colour_settings.h"

#include <doctest/doctest.h>

#include <cstdio>
#include <fstream>

#include "color/colour_fixture.h"
#include "prefs/options_record.h"

namespace vq {
namespace {

// The text is freed right after the write because the engine stores its own copy in the profile.
std::vector<std::uint8_t> DescribedSrgb(const char* description) {
  cmsHPROFILE p = cmsCreate_sRGBProfile();
  cmsMLU* text = cmsMLUalloc(nullptr, 1);
  cmsMLUsetASCII(text, "en", "US", description);
  cmsWriteTag(p, cmsSigProfileDescriptionTag, text);
  cmsMLUfree(text);
  return test::SaveEngineProfile(p);
}

std::string WriteProfile(const test::TempFolder& folder, const char* name,
                         const char* description) {
  const std::string path = folder.File(name);
  const auto bytes = DescribedSrgb(description);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the path is returned to a reader.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

struct Fixture {
  Fixture() { LoadColorSystem(); }
  // Declared before the paths because their initialisers write into this folder.
  test::TempFolder folder{"image_colour"};
  std::string input = WriteProfile(folder, "input.icc", "Scanner A");
  std::string internal = WriteProfile(folder, "internal.icc", "Working");
  // Only a path: the document does not exist until a test saves it.
  std::string document = folder.File("Prefs/CurrentImage.xml");
};

TEST_CASE("the input mode chooses the pair's source") {
  Fixture f;
  ImageColourSettings s("C:\\Images\\One.tif");
  // The embedded profile is set before the first assignment, yet that one must still pick the
  // file: the mode decides, not what is available.
  s.SetEmbeddedProfile(DescribedSrgb("Embedded"));
  s.AssignImageProfiles(InputColourMode::InputProfile, f.input, f.internal, 1);
  CHECK(s.Assignment() == ProfileAssignment::File);
  std::string path;
  s.ProfilePair().GetSource().GetFileName(path);
  CHECK(path == f.input);
  s.ProfilePair().GetDestination().GetFileName(path);
  CHECK(path == f.internal);

  s.AssignImageProfiles(InputColourMode::EmbeddedProfile, f.input, f.internal, 1);
  CHECK(s.Assignment() == ProfileAssignment::Embedded);
  CHECK(s.ProfilePair().GetSource().IsValidMemory());
  std::string text;
  s.ProfilePair().GetSource().GetDescription(text);
  CHECK(text == "Embedded");

  s.AssignImageProfiles(InputColourMode::None, f.input, f.internal, 1);
  CHECK(s.Assignment() == ProfileAssignment::None);
  CHECK_FALSE(s.ProfilePair().GetSource().IsValid());
}

TEST_CASE("reopening the last image restores its decision, another image does not") {
  Fixture f;
  {
    ImageColourSettings s("C:\\Images\\One.tif");
    s.AssignImageProfiles(InputColourMode::InputProfile, f.input, f.internal, 1);
    REQUIRE(s.SaveCurrentImageXml(f.document));
  }
  // The same path in different case must count as the same image.
  ImageColourSettings again("c:\\images\\ONE.tif");
  REQUIRE(again.LoadCurrentImageXml(f.document));
  CHECK(again.Assignment() == ProfileAssignment::File);
  std::string path;
  again.ProfilePair().GetSource().GetFileName(path);
  CHECK(path == f.input);

  ImageColourSettings other("C:\\Images\\Two.tif");
  CHECK_FALSE(other.LoadCurrentImageXml(f.document));
  CHECK(other.Assignment() == ProfileAssignment::None);

  // The emptied document matches no image, so even the image that loaded from it before is
  // refused.
  REQUIRE(SaveEmptyCurrentImageXml(f.document));
  CHECK_FALSE(again.LoadCurrentImageXml(f.document));
  CHECK(again.Assignment() == ProfileAssignment::File);  // left as it was
}

TEST_CASE("the colour policies ask for a missing or a differing embedded profile") {
  Fixture f;
  OptionsRecord options{};
  std::snprintf(options.CMS_Profile_Scan_R, sizeof options.CMS_Profile_Scan_R, "%s",
                f.input.c_str());
  options.Special_cmPolicies_askMissing = 1;
  options.Special_cmPolicies_askMismatch = 1;

  ImageColourSettings none("C:\\a.tif");
  SetInputMode(options, InputColourMode::EmbeddedProfile);
  CHECK(CheckEmbeddedProfile(&none, options).missing);
  // Stays off for the rest of the test, so the later checks can only be answered by the mismatch
  // policy.
  options.Special_cmPolicies_askMissing = 0;
  CHECK_FALSE(CheckEmbeddedProfile(&none, options).Any());

  SetInputMode(options, InputColourMode::InputProfile);
  ImageColourSettings same("C:\\b.tif");
  // Built separately from input.icc but with the same description, so it must not count as
  // differing.
  same.SetEmbeddedProfile(DescribedSrgb("Scanner A"));
  CHECK_FALSE(CheckEmbeddedProfile(&same, options).Any());
  ImageColourSettings differing("C:\\c.tif");
  differing.SetEmbeddedProfile(DescribedSrgb("Camera B"));
  CHECK(CheckEmbeddedProfile(&differing, options).mismatch);
  CHECK_FALSE(CheckEmbeddedProfile(&none, options).Any());  // nothing to compare
}

}  // namespace
}  // namespace vq
