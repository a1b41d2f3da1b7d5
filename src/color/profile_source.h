#pragma once
// Which profile describes a frame's image: the one embedded in output files and handed to the
// host. The caller gathers the facts about the frame, the options and the current image; the
// rules here pick the kind and its profile.
#include <cstdint>
#include <string>

#include "prefs/options_record.h"

namespace vq {

enum class ProfileSourceKind : int {
  None = 0,
  Scanner = 1,   // the scanner profile of the current original type
  Internal = 2,  // the internal working space (for grey frames: the grey profile)
  Printer = 3,
  TableCmyk = 4,    // the table-driven CMYK output profile
  Embedded = 5,     // the profile embedded in the current image file
  ImageObject = 6,  // the current image's own profile object
};

struct ProfileSourceFacts {
  bool haveFrame = true;
  bool greyFrame = false;
  bool rawDataFrame = false;  // 16 bits with the raw-data flag
  bool consultImageProfile = false;
  bool imageProfileExists = false;  // the image-profile object for this frame's selector
  bool imageProfileValid = false;
  bool embeddedProfile = false;  // the image file carries a profile
  bool negativeOriginal = false;
  InputColourMode inputToInternal = InputColourMode::None;
  OutputColourMode internalToOutput = OutputColourMode::Rgb;
  std::string scannerProfile;  // of the current original type
  std::string internalProfile;
  std::string greyProfile;
  std::string printerProfile;
  std::string tableOutputPath;  // the selected table-driven output's path
  bool tableOutputFound = false;
  std::string tableOutputExtension;  // lower case, with the dot
};

[[nodiscard]] ProfileSourceKind GetProfileSourceKind(const ProfileSourceFacts& facts);
// The file of the kind (computed without consulting the image profile); false when the
// table-driven output file was not found.
[[nodiscard]] bool GetProfilePathByKind(const ProfileSourceFacts& facts, std::string& path);

class ColorProfileRef;

// Points `ref` at the profile of the kind: the files of kinds 1 to 4, a copy of the current
// image's profile object for 5 and 6 (when there is one), nothing for the others.
void SetRefFromKind(ProfileSourceKind kind, const ProfileSourceFacts& facts,
                    const ColorProfileRef* imageProfile, ColorProfileRef& ref);

}  // namespace vq
