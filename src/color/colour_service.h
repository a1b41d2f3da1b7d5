#pragma once
// The colour-management service: opening ICC profiles, reading and writing their header and
// elements, building transforms between two profiles and translating bitmaps in the platform's
// pixel layouts. Profiles and pixels are handled by the colour engine linked into the plug-in,
// so the same code runs (and is tested) everywhere; the platform is asked only where its colour
// directory and its standard and monitor profiles are.
//
// Results are a Status (the failures below) or bools; nothing here shows a message. A profile
// opened from a file is read into memory: writes change that copy only, and the file itself is
// never written. Only a profile created as a new file (CreateProfileFile) is saved, when it is
// closed. A transform makes its engine tables for each pair of pixel layouts on first use and keeps
// them; any number of threads may translate through one transform at once, in any formats.
#include <cstdint>
#include <memory>
#include <string>

#include "core/memory_block.h"
#include "core/status.h"
#include "core/string_list.h"
#include "ui/strided_samples.h"

namespace vq {

// The service's failures, one for each colour-management code of the platform's service:
// a header or element (-170; also a profile not created and no monitor profile), a transform
// (-171), a profile that would not open (-176) and a profile that would not close (-182).
// None has a message of its own: the callers fall back or choose theirs.
inline constexpr Status kCmsElementError{StatusCode::BadData};
inline constexpr Status kCmsTransformError{StatusCode::Unsupported};
inline constexpr Status kCmsProfileNotOpened{StatusCode::ReadFailed};
inline constexpr Status kCmsCloseError{StatusCode::WriteFailed};

// Pixel layouts of the platform's bitmap translation (memory order in the comments).
enum class BitmapFormat : std::uint32_t {
  RgbTriplets = 2,  // B, G, R
  XrgbQuads = 8,    // B, G, R, 0
  Rgb16 = 10,       // words B, G, R
  XbgrQuads = 16,   // R, G, B, 0
  CmykQuads = 32,   // K, Y, M, C
  Gray8 = 521,      // one byte
  KymcQuads = 773,  // C, M, Y, K
  Lab10 = 1027,     // one 32-bit value: L << 20 | a << 10 | b
  Lab16 = 1283,     // words L, a, b (L 0xFF00 = 100, a and b 0x8000 = 0)
  G3ch16 = 1284,    // four words C, M, Y, K
  Gray16 = 1285,    // one word
};

// Bytes per pixel of a format; 0 for an unknown one.
[[nodiscard]] std::uint32_t BitmapFormatPixelBytes(BitmapFormat format);

enum class ProfileKind : std::int16_t { None = 0, File = 1, Memory = 2 };

inline constexpr std::size_t kProfilePathCapacity = 260;

// A profile named by a file path or by a block of memory (which the record does not own).
struct ProfileRecord {
  ProfileKind kind = ProfileKind::Memory;
  char path[kProfilePathCapacity] = {};
  const void* data = nullptr;
  std::uint32_t size = 0;
};
[[nodiscard]] ProfileRecord FileProfileRecord(const std::string& path);
[[nodiscard]] ProfileRecord MemoryProfileRecord(const void* data, std::uint32_t size);

struct ProfileHeader;
struct ColourProfile;
struct CmsTransform;
using ProfileHandle = ColourProfile*;
using TransformHandle = CmsTransform*;

inline constexpr std::uint32_t kIntentPerceptual = 0;
inline constexpr std::uint32_t kIntentRelative = 1;
inline constexpr std::uint32_t kIntentSaturation = 2;
inline constexpr std::uint32_t kIntentAbsolute = 3;

// The service's life: started when the module is attached, stopped at detach. Profiles and
// transforms need nothing started; the platform's colour directory and standard profile are
// asked only while the service runs, and stopping it frees the platform's library.
void LoadColorSystem();
void UnloadColorSystem();
[[nodiscard]] bool IsColorSystemLoaded();

// The intent used when a transform is not given its own pair (the rendering-intent option).
void SetDefaultRenderingIntent(std::uint32_t intent);
[[nodiscard]] std::uint32_t DefaultRenderingIntent();

[[nodiscard]] bool CallGetColorDirectory(std::string& folder);
[[nodiscard]] bool GetStandardProfileName(std::string& path);

// The owners of an open profile and of a transform. Closing through the owner drops the close's
// status; a caller that needs it (a new profile file) closes with CloseProfile(owner.release()).
struct ProfileCloser {
  void operator()(ColourProfile* p) const noexcept;
};
using UniqueProfile = std::unique_ptr<ColourProfile, ProfileCloser>;
struct TransformDeleter {
  void operator()(CmsTransform* t) const noexcept;
};
using UniqueTransform = std::unique_ptr<CmsTransform, TransformDeleter>;

[[nodiscard]] Result<UniqueProfile> OpenProfile(const ProfileRecord& record, bool readWrite);
// A new, empty profile: a file at the record's path (which must not exist yet; it is written
// when the profile is closed) or, for any other kind, one held in memory.
[[nodiscard]] Result<UniqueProfile> CreateProfileFile(const ProfileRecord& record);
[[nodiscard]] Status GetProfileHeader(ProfileHandle profile, ProfileHeader& header);
[[nodiscard]] Status SetProfileHeader(ProfileHandle profile, const ProfileHeader& header);
// With a null buffer the size is returned; with one, at most *size bytes are copied and *size
// becomes the element's size.
[[nodiscard]] Status GetProfileElement(ProfileHandle profile, std::uint32_t tag,
                                       std::uint32_t* size, void* buffer);
[[nodiscard]] Status GetProfileFromHandle(ProfileHandle profile, void* buffer, std::uint32_t* size);
[[nodiscard]] Status SetProfileElementSize(ProfileHandle profile, std::uint32_t tag,
                                           std::uint32_t size);
[[nodiscard]] Status SetProfileElement(ProfileHandle profile, std::uint32_t tag, std::uint32_t size,
                                       const void* data);
[[nodiscard]] Status IsProfileValid(ProfileHandle profile, bool* valid);
// Closes (and, for a new profile file, writes) the profile; null is kCmsCloseError.
[[nodiscard]] Status CloseProfile(ProfileHandle profile);

struct IntentPair {
  std::uint32_t source;
  std::uint32_t destination;
};
[[nodiscard]] Result<UniqueTransform> CreateProfileTransform(ProfileHandle source,
                                                             ProfileHandle destination,
                                                             bool gamutCheck,
                                                             const IntentPair* intents = nullptr);
bool DeleteTransform(TransformHandle transform);

// Translates width x height pixels; strides are in bytes and may differ. Source and destination
// may be the same memory. False for a format the profiles cannot take.
[[nodiscard]] bool TranslateBits(TransformHandle transform, const void* source,
                                 BitmapFormat sourceFormat, std::uint32_t width,
                                 std::uint32_t height, std::uint32_t sourceStride,
                                 void* destination, BitmapFormat destinationFormat,
                                 std::uint32_t destinationStride);
// Rows of samples where they lie (strides in samples) hold a colour's channels in its model's
// order (R, G, B; C, M, Y, K; grey; L, a, b): interleaved (plane stride 1, pixels of up to
// seven samples more than their channels) or planar (pixel stride 1, planes at least a row's
// width apart).
// Translates width x height colours of 8- or 16-bit samples (the same size on both sides)
// where they lie, with no copy; a colour may be written over its own samples. Several threads
// may translate rows of one transform at once. False for another layout or profiles whose
// channels the layouts cannot hold.
[[nodiscard]] bool TranslateSamples(TransformHandle transform, const void* source,
                                    const SampleLayout& sourceLayout, void* destination,
                                    const SampleLayout& destinationLayout, std::uint32_t width,
                                    std::uint32_t height, bool sixteenBit);
// One result byte per pixel: 0 inside the destination's gamut, non-zero outside. Needs a
// transform made with gamut checking.
[[nodiscard]] bool CheckBits(TransformHandle transform, const void* source, BitmapFormat format,
                             std::uint32_t width, std::uint32_t height, std::uint32_t stride,
                             std::uint8_t* results);

// Profile files and lists.
inline constexpr std::uint32_t kFilterDeviceClass = 0x20;
inline constexpr std::uint32_t kFilterColourSpace = 0x40;

// Pushes a node (display name, path) in front of `list` for every matching "*.ic?" file of the
// folder and returns the new head; the 'scnr' class also takes 'nkpf' profiles.
[[nodiscard]] NamePairList* ListProfilesInFolder(const std::string& folder,
                                                 std::uint32_t deviceClass,
                                                 std::uint32_t colourSpace,
                                                 std::uint32_t filterFlags, NamePairList* list);
[[nodiscard]] NamePairList* ListColorDirectoryProfiles(std::uint32_t deviceClass,
                                                       std::uint32_t colourSpace,
                                                       std::uint32_t filterFlags,
                                                       NamePairList* list);
// The full path of the display RGB profile whose file name is `fileName` (case ignored) among
// those of `folder`, or of the system colour folder; empty when there is none.
[[nodiscard]] std::string FindMonitorProfileInFolder(const std::string& folder,
                                                     const char* fileName);
[[nodiscard]] std::string FindMonitorProfileByName(const char* fileName);
// The text of the 'desc' element (ASCII description, or the first entry of a multi-language
// one), bounded by the element's size.
[[nodiscard]] bool ReadProfileDescription(ProfileHandle profile, std::string& text);
[[nodiscard]] bool IsMakerProfile(const std::string& path);
[[nodiscard]] bool LoadFileToMemory(MemoryHandle* block, std::uint32_t* size,
                                    const std::string& path);
void CloseProfileAndFree(MemoryHandle* block, ProfileHandle* profile);

// The maker's name that the product's own profiles carry in their copyright text.
inline constexpr char kMakerName[] = "Morvellan";

}  // namespace vq
