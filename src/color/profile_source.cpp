/*
 * Decides which colour profile describes an image from a plain set of facts, then turns that
 * decision into a file path or a filled profile reference. GetProfileSourceKind picks the kind,
 * GetProfilePathByKind repeats the pick without the image's own profile and maps it to a file, and
 * SetRefFromKind starts from a kind the caller already holds. The functions share no state, so
 * equal facts give equal answers.
 */
#include "color/profile_source.h"

#include "color/profile_refs.h"

namespace vq {

namespace {

// A missing profile falls back to Internal, except with no input conversion, where Scanner is
// returned even if its path is empty. With InputProfile and an empty scannerProfile, for instance,
// the answer is Internal.
ProfileSourceKind ByInputOption(const ProfileSourceFacts& f) {
  switch (f.inputToInternal) {
    case InputColourMode::None:
      return ProfileSourceKind::Scanner;
    case InputColourMode::InputProfile:
    case InputColourMode::Calibration:
      return f.scannerProfile.empty() ? ProfileSourceKind::Internal : ProfileSourceKind::Scanner;
    case InputColourMode::EmbeddedProfile:
      return f.embeddedProfile ? ProfileSourceKind::Embedded : ProfileSourceKind::Internal;
    default:
      return ProfileSourceKind::None;
  }
}

ProfileSourceKind ImageObjectKind(const ProfileSourceFacts& f) {
  return f.imageProfileValid ? ProfileSourceKind::ImageObject : ProfileSourceKind::None;
}

}  // namespace

// The order of the tests is the rule: grey is settled before raw data, and both before the output
// mode, so a frame that is both grey and raw gets the grey profile or None.
ProfileSourceKind GetProfileSourceKind(const ProfileSourceFacts& f) {
  if (f.haveFrame && f.greyFrame) {
    return f.greyProfile.empty() ? ProfileSourceKind::None : ProfileSourceKind::Internal;
  }
  if (f.haveFrame && f.rawDataFrame) {
    if (f.consultImageProfile && f.imageProfileExists) return ImageObjectKind(f);
    return ByInputOption(f);
  }
  switch (f.internalToOutput) {
    case OutputColourMode::ColourMatching:
      return ProfileSourceKind::Printer;
    case OutputColourMode::TableCmyk:
      return ProfileSourceKind::TableCmyk;
    case OutputColourMode::Rgb:
      if (f.negativeOriginal) {
        return f.internalProfile.empty() ? ProfileSourceKind::None : ProfileSourceKind::Internal;
      }
      // An image profile that exists but is not valid ends the choice with None; it does not fall
      // through to the input options.
      if (f.consultImageProfile && f.imageProfileExists) return ImageObjectKind(f);
      switch (f.inputToInternal) {
        case InputColourMode::None:
          return f.scannerProfile.empty() ? ProfileSourceKind::Internal
                                          : ProfileSourceKind::Scanner;
        case InputColourMode::InputProfile:
        case InputColourMode::Calibration:
        case InputColourMode::EmbeddedProfile:
          return ProfileSourceKind::Internal;
        default:
          return ProfileSourceKind::None;
      }
    default:
      return ProfileSourceKind::None;
  }
}

// False comes only from a table output that was not found, and path is then still filled. True
// with an empty path means there is no usable file, as for a table output ending in ".tif".
bool GetProfilePathByKind(const ProfileSourceFacts& facts, std::string& path) {
  path.clear();
  ProfileSourceFacts plain = facts;
  plain.consultImageProfile = false;
  const ProfileSourceKind kind = GetProfileSourceKind(plain);
  if (facts.haveFrame && facts.greyFrame) {
    if (kind == ProfileSourceKind::Internal) path = facts.greyProfile;
    return true;
  }
  switch (kind) {
    case ProfileSourceKind::Scanner:
      path = facts.scannerProfile;
      break;
    case ProfileSourceKind::Internal:
      path = facts.internalProfile;
      break;
    case ProfileSourceKind::Printer:
      path = facts.printerProfile;
      break;
    case ProfileSourceKind::TableCmyk:
      path = facts.tableOutputPath;
      if (!facts.tableOutputFound) return false;
      if (facts.tableOutputExtension != ".icm" && facts.tableOutputExtension != ".icc")
        path.clear();
      break;
    default:
      break;
  }
  return true;
}

}  // namespace vq

namespace vq {

void SetRefFromKind(ProfileSourceKind kind, const ProfileSourceFacts& facts,
                    const ColorProfileRef* imageProfile, ColorProfileRef& ref) {
  switch (kind) {
    case ProfileSourceKind::Scanner:
      ref.SetFile(facts.scannerProfile.c_str());
      return;
    case ProfileSourceKind::Internal:
      ref.SetFile(facts.greyFrame ? facts.greyProfile.c_str() : facts.internalProfile.c_str());
      return;
    case ProfileSourceKind::Printer:
      ref.SetFile(facts.printerProfile.c_str());
      return;
    case ProfileSourceKind::TableCmyk: {
      std::string path;
      // Both checks are needed: a file not found gives false with a path, a wrong extension gives
      // true without one.
      if (!GetProfilePathByKind(facts, path) || path.empty()) {
        ref.Reset();
      } else {
        ref.SetFile(path.c_str());
      }
      return;
    }
    case ProfileSourceKind::Embedded:
    case ProfileSourceKind::ImageObject:
      if (imageProfile != nullptr)
        ref.CopyFrom(*imageProfile);
      else
        ref.Reset();
      return;
    default:
      ref.Reset();
  }
}

}  // namespace vq
