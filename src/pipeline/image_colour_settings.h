#pragma once
// The input-profile decision of the current image: its embedded profile, the settings' input
// profile or none, kept with the image's path, remembered in "CurrentImage.xml" so that it
// survives reopening the same image, and checked against the colour policies.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "color/profile_refs.h"
#include "prefs/options_record.h"

namespace vq {

enum class ProfileAssignment : std::int32_t { None = 0, Embedded = 1, File = 2 };

class ImageColourSettings {
 public:
  explicit ImageColourSettings(std::string path) : path_(std::move(path)) {}
  ImageColourSettings(const ImageColourSettings&) = delete;
  ImageColourSettings& operator=(const ImageColourSettings&) = delete;
  ~ImageColourSettings();

  [[nodiscard]] const std::string& Path() const { return path_; }
  // Equal to the image's path, ignoring case.
  [[nodiscard]] bool IsCurrentImagePath(const std::string& path) const;
  // The reader's profile bytes; they are kept here as long as the reference points at them.
  void SetEmbeddedProfile(std::vector<std::uint8_t> bytes);
  [[nodiscard]] ColorProfileRef& EmbeddedProfile() { return embedded_; }
  [[nodiscard]] ColorProfilePair& ProfilePair() { return pair_; }
  [[nodiscard]] ProfileAssignment Assignment() const { return assignment_; }

  void SetImageProfileAssignment(const ColorProfileRef& profile, ProfileAssignment assignment);
  // The input profile (file), the embedded profile, or none for the other modes. The
  // destination is always the internal profile.
  void AssignImageProfiles(InputColourMode inputMode, const std::string& inputProfile,
                           const std::string& internalProfile, std::uint32_t intent);

  // Whether the profiles were last assigned from these settings: a decision the user made
  // for the image stands until the settings it was made under change.
  [[nodiscard]] bool AssignedFrom(InputColourMode inputMode, const std::string& inputProfile,
                                  const std::string& internalProfile, std::uint32_t intent) const;

  [[nodiscard]] bool SaveCurrentImageXml(const std::string& documentPath);
  // True when the document describes this image; its decision is then restored.
  [[nodiscard]] bool LoadCurrentImageXml(const std::string& documentPath);

 private:
  std::string path_;
  std::vector<std::uint8_t> embeddedBytes_;
  ColorProfileRef embedded_;
  ProfileAssignment assignment_ = ProfileAssignment::None;
  ColorProfilePair pair_;
  struct AssignedSettings {
    InputColourMode inputMode{};
    std::string inputProfile;
    std::string internalProfile;
    std::uint32_t intent = 0;
    bool operator==(const AssignedSettings&) const = default;
  };
  std::optional<AssignedSettings> assignedFrom_;
};

// An empty document when there is no current image.
[[nodiscard]] bool SaveEmptyCurrentImageXml(const std::string& documentPath);

struct EmbeddedProfileCheck {
  bool missing = false;   // the embedded profile is wanted but the image has none
  bool mismatch = false;  // it differs from the settings' input profile
  [[nodiscard]] bool Any() const { return missing || mismatch; }
};
// The reasons to ask the user, by the colour policies of the options.
[[nodiscard]] EmbeddedProfileCheck CheckEmbeddedProfile(ImageColourSettings* settings,
                                                        const OptionsRecord& options);

}  // namespace vq
