/*
 * Keeps the colour profiles chosen for the current image and stores them in an XML document per
 * image path. AssignImageProfiles sets source, destination and intent in pair_ from the given
 * settings and remembers those settings, so that AssignedFrom can tell whether the same ones are
 * asked for again. Saving writes the paths and the kind of assignment; loading restores them only
 * when the document names the current image. An embedded profile is kept as bytes in this object,
 * so it must be set before an assignment or a load that uses it.
 */
#include "pipeline/image_colour_settings.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "core/plain_text.h"
#include "prefs/current_image_document.h"
#include "prefs/options_record.h"

namespace vq {
namespace {

void CopyField(char (&field)[260], const std::string& text) {
  // At most 259 bytes are copied, which leaves room for the terminator; a longer path is cut.
  const std::size_t n = std::min(text.size(), sizeof field - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

std::string FilePathOf(ColorProfileRef& ref) {
  std::string path;
  if (ref.IsValidFile()) ref.GetFileName(path);
  return path;
}

bool WriteDocument(const CurrentImageInfo& info, const std::string& documentPath) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::path(documentPath).parent_path();
  // The error code overload keeps a failure from throwing. It is not examined here, since saving
  // into a folder that does not exist fails below.
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  PrefXmlDocument document;
  if (!WriteCurrentImageDocument(document, &info).IsOk()) return false;
  return document.SaveXmlDocument(documentPath.c_str()).IsOk();
}

std::string Description(ColorProfileRef& ref) {
  std::string text;
  if (ref.IsValid()) ref.GetDescription(text);
  return text;
}

}  // namespace

ImageColourSettings::~ImageColourSettings() {
  // The reference lets go of the bytes before they are freed.
  embedded_.Clear();
}

bool ImageColourSettings::IsCurrentImagePath(const std::string& path) const {
  return EqualIgnoringCase(path, path_);
}

void ImageColourSettings::SetEmbeddedProfile(std::vector<std::uint8_t> bytes) {
  // embedded_ points into embeddedBytes_, so it has to let go before the vector is replaced and be
  // pointed at the new buffer afterwards. Empty bytes leave the reference cleared.
  embedded_.Clear();
  embeddedBytes_ = std::move(bytes);
  if (!embeddedBytes_.empty()) {
    embedded_.SetMemory(embeddedBytes_.data(), static_cast<std::uint32_t>(embeddedBytes_.size()));
  }
}

// Source and kind are set together because saving writes both, and loading uses the kind to decide
// where the source comes from.
void ImageColourSettings::SetImageProfileAssignment(const ColorProfileRef& profile,
                                                    ProfileAssignment assignment) {
  pair_.SetSource(profile);
  assignment_ = assignment;
}

void ImageColourSettings::AssignImageProfiles(InputColourMode inputMode,
                                              const std::string& inputProfile,
                                              const std::string& internalProfile,
                                              std::uint32_t intent) {
  ColorProfileRef input;
  input.SetFile(inputProfile.c_str());
  ColorProfileRef internal;
  internal.SetFile(internalProfile.c_str());
  if (inputMode == InputColourMode::InputProfile) {
    SetImageProfileAssignment(input, ProfileAssignment::File);
  } else if (inputMode == InputColourMode::EmbeddedProfile) {
    SetImageProfileAssignment(embedded_, ProfileAssignment::Embedded);
  } else {
    // The remaining modes get an empty source; the internal profile and the intent are still set
    // below.
    SetImageProfileAssignment(ColorProfileRef(), ProfileAssignment::None);
  }
  pair_.SetDestination(internal);
  pair_.SetIntent(intent);
  assignedFrom_ = AssignedSettings{inputMode, inputProfile, internalProfile, intent};
}

bool ImageColourSettings::AssignedFrom(InputColourMode inputMode, const std::string& inputProfile,
                                       const std::string& internalProfile,
                                       std::uint32_t intent) const {
  // Wrapped in an optional so that it can be compared before a first assignment: an empty optional
  // equals no settings, and the result is false.
  return assignedFrom_ ==
         std::optional(AssignedSettings{inputMode, inputProfile, internalProfile, intent});
}

bool ImageColourSettings::SaveCurrentImageXml(const std::string& documentPath) {
  CurrentImageInfo info{};
  CopyField(info.imagePath, path_);
  // The enum's number goes into the document, so renumbering ProfileAssignment would change the
  // meaning of documents already saved.
  info.inputProfileKind = static_cast<std::int32_t>(assignment_);
  CopyField(info.inputProfilePath, FilePathOf(pair_.GetSource()));
  CopyField(info.internalProfilePath, FilePathOf(pair_.GetDestination()));
  return WriteDocument(info, documentPath);
}

bool ImageColourSettings::LoadCurrentImageXml(const std::string& documentPath) {
  PrefXmlDocument document;
  if (!document.LoadXmlDocument(documentPath.c_str()).IsOk()) return false;
  CurrentImageInfo info{};
  if (!ReadCurrentImageDocument(document, info).IsOk()) return false;
  info.imagePath[sizeof info.imagePath - 1] = '\0';
  info.inputProfilePath[sizeof info.inputProfilePath - 1] = '\0';
  info.internalProfilePath[sizeof info.internalProfilePath - 1] = '\0';
  // Up to this point nothing in the object has changed, so a document that cannot be read or
  // belongs to another image leaves the current assignment as it was.
  if (!IsCurrentImagePath(info.imagePath)) return false;
  ColorProfileRef source;
  const auto assignment = static_cast<ProfileAssignment>(info.inputProfileKind);
  // An embedded profile is taken from the bytes now held by this object, not from a path in the
  // document.
  if (assignment == ProfileAssignment::Embedded) {
    source.CopyFrom(embedded_);
  } else if (assignment == ProfileAssignment::File) {
    source.SetFile(info.inputProfilePath);
  }
  // The number read may match no enumerator. Such a kind is stored as None, and its source is
  // still the empty reference from above.
  const bool known =
      assignment == ProfileAssignment::Embedded || assignment == ProfileAssignment::File;
  SetImageProfileAssignment(source, known ? assignment : ProfileAssignment::None);
  ColorProfileRef internal;
  internal.SetFile(info.internalProfilePath);
  pair_.SetDestination(internal);
  return true;
}

// The zeroed record has empty paths and kind 0, so a later load rejects it for an image whose path
// is not empty.
bool SaveEmptyCurrentImageXml(const std::string& documentPath) {
  return WriteDocument(CurrentImageInfo{}, documentPath);
}

EmbeddedProfileCheck CheckEmbeddedProfile(ImageColourSettings* settings,
                                          const OptionsRecord& options) {
  std::string embedded;
  if (settings != nullptr) embedded = Description(settings->EmbeddedProfile());
  ColorProfileRef input;
  const char* name = options.CMS_Profile_Scan_R;
  // The field may fill its whole size without a terminator, so the length is bounded before a
  // string is made from it.
  input.SetFile(std::string(name, strnlen(name, sizeof options.CMS_Profile_Scan_R)).c_str());
  const std::string inputDescription = Description(input);
  EmbeddedProfileCheck check;
  // The two findings need different input modes and cannot both be true. Null settings leave the
  // embedded description empty, which can only lead to `missing`. A mismatch needs two nonempty
  // descriptions that differ, so profiles with the same description count as equal even when they
  // come from different files.
  check.missing = options.Special_cmPolicies_askMissing != 0 &&
                  InputModeOf(options) == InputColourMode::EmbeddedProfile && embedded.empty();
  check.mismatch = options.Special_cmPolicies_askMismatch != 0 &&
                   InputModeOf(options) == InputColourMode::InputProfile && !embedded.empty() &&
                   !inputDescription.empty() && embedded != inputDescription;
  return check;
}

}  // namespace vq
