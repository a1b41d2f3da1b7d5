#pragma once
// The colour engines of the running application: the IT8 calibration, working space,
// separation and output tables and the colour state, set up from the application options
// when they are loaded and whenever they change.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "colorcorrect/calibration_tables.h"
#include "pipeline/engine_tone_services.h"
#include "pipeline/image_colour_settings.h"
#include "pipeline/sample_correction_services.h"
#include "prefs/options_record.h"
#include "tone/grey_layer.h"
#include "tone/film_curves.h"
#include "tone/film_profile_list.h"

namespace vq {

// The calibration that the processing chain applies in input mode "calibration"; the
// acquisition's objects keep it.
[[nodiscard]] It8Calibration& ApplicationCalibration();

// Whether the input goes through a calibration of this system: a readable IT8 calibration in
// input mode "calibration" (not for a negative the device converts without a film), or in
// mode "ICC" an active input profile that this system made. The main window's IT8 icon.
[[nodiscard]] bool InputIsCalibrated(const FrameSettings& frame);

// Sets the engines up from `options` and repairs the options that name what cannot be
// loaded. Used by the options load (as its colour set-up) and after the options dialog
// applies a change.
void SetUpApplicationColour(OptionsRecord& options);
// The same for the options of the state block.
void ApplyApplicationColourOptions();
// The working space alone, from the options of the state block.
void SetUpApplicationColourSpaces();
// The film curves take the working gamma of the current original type and the preview's
// depth: at every set-up of the colour and when a source opens.
void FollowFilmCurveEnvironment(const OptionsRecord& options);
// The colour state built again from the options of the state block, as a processing run of
// the final image starts: whatever changed the options since their last set-up is in force.
void RebuildApplicationColourState();
// Frees the tables and the colour state: at the end of a start call that prepared no final
// image, else at the finish.
void ReleaseApplicationColour();

// The film-profile list, stores and curves of one start call: made once the preferences
// store is open, gone when the call ends (the start call keeps them). Null in between.
struct FilmProfiles {
  explicit FilmProfiles(ResourceFile preferences);
  FilmProfileList list;
  FilmProfileSets sets;
  FilmCurves curves;
};

// The colour engines that one start call owns: its film profiles and the tone services of
// its processing runs. The state block points at them while the call lasts.
class StartCallColourEngines {
 public:
  StartCallColourEngines();
  ~StartCallColourEngines();
  StartCallColourEngines(const StartCallColourEngines&) = delete;
  StartCallColourEngines& operator=(const StartCallColourEngines&) = delete;

  std::unique_ptr<FilmProfiles> filmProfiles;
  // Reads the film curves: declared after them, so that it goes first.
  std::unique_ptr<EngineToneServices> toneServices;
};

// Nothing is made outside a start call.
void StartFilmProfiles(const DeviceCodes& device);
void StopFilmProfiles();
[[nodiscard]] FilmProfileSets* ApplicationFilmProfileSets();
[[nodiscard]] FilmCurves* ApplicationFilmCurves();
// The make and model codes of the scanner that made the current source (0 for none).
[[nodiscard]] DeviceCodes DeviceCodesOfSource();
// The film maker a new frame takes: the set the film-profile list maps the current source's
// scanner to ('NgFz' for a file that names none); empty while no list is open.
[[nodiscard]] std::string FilmMakerNameOfSource();
// The current frame changed: its film-profile set becomes the active store.
void FollowFrameFilmProfileSet(const FrameSettings& frame);

// The services of the processing runs and the preview for one start call: the tone
// services below (the start call keeps them), the grey conversion in force (its settings
// loaded with the application defaults) and the calibration. Started once the film profiles
// are, stopped before they go.
void StartChainServices();
void StopChainServices();
// The end of a start call. When it prepared the final image, its film profiles and tone
// services go to the acquisition's objects, and the chain's services and the colour state
// stay, as the image's bands read them until the finish; otherwise all of them go now.
void EndStartCallColour();
[[nodiscard]] GreyConversionLayer& ApplicationGreyConversion();
// Whether the grey conversion in force changes pixels (the scan-control window shows it).
[[nodiscard]] bool IsGreyLayerActive();

// The film curves and calibration points of the running application for a tone context;
// the caller keeps it while the context is used. `others` serves the source file's curves
// and the camera development.
[[nodiscard]] EngineToneServices MakeApplicationToneServices(ToneServices* others = nullptr);

// The input-profile decision of the current image: made when a source is opened, gone when
// another is opened or the module goes. Null while no image is open. The state block points
// at it, as the next start call of a multi-frame run delivers the same image with it.
[[nodiscard]] ImageColourSettings* CurrentImageColourSettings();
void CreateImageColourSettings(const std::string& path, std::vector<std::uint8_t> embeddedProfile);
void DeleteImageColourSettings();
// "CurrentImage.xml" in the preferences folder.
[[nodiscard]] std::string CurrentImageXmlPath();
// The current image takes the profiles of the colour options, and the decision is saved.
bool ApplyColourSettingsToImage();
// The same, only when the colour options' input choice differs from the one the image's
// decision was made under; otherwise the decision (perhaps the user's answer) stays.
void ApplyChangedColourSettingsToImage();
// A newly opened or selected image: the profiles of the colour options, then the decision
// stored for this image when "CurrentImage.xml" describes it. With `ask`, the user is asked
// when the image's profile is missing or differs from the settings, and the decision and the
// answer are saved.
void StartImageColourDecision(const std::string& path, std::vector<std::uint8_t> embeddedProfile,
                              bool ask, HWND owner);
// The transform a colour image takes into the working space, for the final image and the
// preview alike: the current image's own decision, else the input profile of the original
// type while input matching is on; null for none. The colour engines keep it.
[[nodiscard]] TransformHandle CurrentImageInputTransform(const OptionsRecord& options,
                                                         bool transparency);
// The default profile of a negative frame's film into the working space, for a deep source
// while the negatives are converted; none when there is no such profile or working space.
[[nodiscard]] UniqueTransform DefaultNegativeTransform(const FrameSettings& frame,
                                                       const OptionsRecord& options,
                                                       bool deepSource);
// The engines that correct one picked sample as the preview and the final image would.
[[nodiscard]] SampleCorrectionEngines ApplicationSampleCorrection(bool transparency);
// Whether the working-space profile of the current image's decision is a grey one.
[[nodiscard]] bool CurrentImageOutputIsGrey();

}  // namespace vq
