// The current image's input-profile decision: the profiles of the colour options when it is
// opened, the decision stored for it when it is opened again, and the user's answer kept
// while the options it was made under do not change.
#include <doctest/doctest.h>

#include "color/profile_refs.h"
#include "host/colour_engines.h"
#include "pipeline/current_source.h"
#include "source_image_fixture.h"

using namespace vq;

namespace {

ProfileAssignment CurrentAssignment() {
  const ImageColourSettings* image = CurrentImageColourSettings();
  REQUIRE(image != nullptr);
  return image->Assignment();
}

void OpenAgain(const std::string& path) { StartImageColourDecision(path, {}, false, nullptr); }

}  // namespace

TEST_CASE("an answered profile decision survives option changes elsewhere and reopening") {
  testing::SourceImageFixture source;
  testing::UseColourOptions({"", "", "", InputColourMode::InputProfile});
  const std::string path = CurrentSourceImage().SourcePath().string();
  const std::string other = (source.folder / "other.tif").string();

  // A new image takes the options' choice.
  OpenAgain(other);
  (void)ApplyColourSettingsToImage();
  OpenAgain(path);
  CHECK(CurrentAssignment() == ProfileAssignment::File);

  // The user answers "no profile", as the dialog's OK does.
  ImageColourSettings* image = CurrentImageColourSettings();
  image->SetImageProfileAssignment(ColorProfileRef(), ProfileAssignment::None);
  REQUIRE(image->SaveCurrentImageXml(CurrentImageXmlPath()));

  // Options edits that leave the colour input alone keep the answer.
  PluginState().settings.options.SaveFile_Do_Padding ^= 1;
  ApplyApplicationColourOptions();
  CHECK(CurrentAssignment() == ProfileAssignment::None);

  // Opening the same image again restores it; another image does not take it.
  OpenAgain(path);
  CHECK(CurrentAssignment() == ProfileAssignment::None);
  OpenAgain(other);
  CHECK(CurrentAssignment() == ProfileAssignment::File);
  OpenAgain(path);
  CHECK(CurrentAssignment() == ProfileAssignment::None);

  // A changed input choice in the options decides anew.
  SetInputMode(PluginState().settings.options, InputColourMode::EmbeddedProfile);
  ApplyApplicationColourOptions();
  CHECK(CurrentAssignment() == ProfileAssignment::Embedded);
  DeleteImageColourSettings();
}
