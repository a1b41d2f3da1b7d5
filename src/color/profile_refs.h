#pragma once
// Naming ICC profiles and translating pixels between two of them: a reference to one profile
// (file or memory), a source/destination pair with lazily made transforms, and a named
// transform with a proof round trip; plus reading a profile's gamma and colorants, and the
// transforms built from two profile records.
#include <cstdint>
#include <string>

#include "color/colour_service.h"
#include "core/counted_string.h"

namespace vq {

class ColourMatrix3x3;
struct LockedFlag;

class ColorProfileRef {
 public:
  ColorProfileRef();
  virtual ~ColorProfileRef();
  ColorProfileRef(const ColorProfileRef&) = delete;
  ColorProfileRef& operator=(const ColorProfileRef&) = delete;

  virtual bool IsValid();
  virtual bool IsValidFile();
  virtual bool IsValidMemory();
  virtual bool IsSameProfile(const ColorProfileRef* other) const;
  virtual void SetMemory(const void* data, std::uint32_t size);
  virtual void SetFile(const char* path);
  virtual void SetRecord(const ProfileRecord& record);
  virtual void CopyFrom(const ColorProfileRef& other);
  virtual void Reset();
  virtual void GetMemory(const void** data, std::uint32_t* size);
  virtual void GetFileName(std::string& path);
  virtual void GetRecord(ProfileRecord& record) const;
  virtual void GetDescriptionCounted(CountedString& text);
  virtual void GetDescription(std::string& text);
  virtual bool GetHeader(ProfileHeader& header);
  virtual std::uint32_t GetProfileSize();
  // A new handle of GetProfileSize() + 16 bytes holding the profile; null on failure.
  virtual MemoryHandle CopyToMemory(std::uint32_t* size);
  virtual void Clear();
  virtual void Validate();
  [[nodiscard]] virtual Status Open();
  virtual void Close();

  [[nodiscard]] ProfileHandle handle() const { return handle_.get(); }

 private:
  ProfileRecord record_;
  bool valid_ = false;
  UniqueProfile handle_;
};

class ColorProfilePair {
 public:
  ColorProfilePair() = default;
  virtual ~ColorProfilePair();
  ColorProfilePair(const ColorProfilePair&) = delete;
  ColorProfilePair& operator=(const ColorProfilePair&) = delete;

  virtual bool IsReady();
  virtual void SetSource(const ColorProfileRef& ref);
  virtual void SetDestination(const ColorProfileRef& ref);
  virtual void SetIntent(std::uint32_t intent);
  virtual ColorProfileRef& GetSource() { return source_; }
  virtual ColorProfileRef& GetDestination() { return destination_; }
  virtual TransformHandle GetForward();
  virtual TransformHandle GetReverse();
  virtual void CreateForward();
  virtual void DeleteForward();
  virtual void CreateReverse();
  virtual void DeleteReverse();

 private:
  ColorProfileRef source_;
  ColorProfileRef destination_;
  std::uint32_t intent_ = 0;
  UniqueTransform forward_;
  UniqueTransform reverse_;
};

// An engine that may take over a ColorTransform's row translation (the proof profile manager).
class SubstituteRowEngine {
 public:
  virtual ~SubstituteRowEngine() = default;
  [[nodiscard]] virtual bool IsActive() const = 0;
  [[nodiscard]] virtual bool TranslateRows(const void* source, void* destination,
                                           std::uint32_t width, std::uint32_t height,
                                           std::uint32_t sourceStride,
                                           std::uint32_t destinationStride,
                                           BitmapFormat sourceFormat,
                                           BitmapFormat destinationFormat) = 0;
};

class ColorTransform {
 public:
  // `substitute` is the address of the owner's engine pointer (which may be null or change).
  explicit ColorTransform(SubstituteRowEngine* const* substitute = nullptr);
  virtual ~ColorTransform();
  ColorTransform(const ColorTransform&) = delete;
  ColorTransform& operator=(const ColorTransform&) = delete;

  virtual void ClearSource();
  virtual bool SetSourceFile(const char* path);
  virtual bool SetSourceMemory(const void* data, std::uint32_t size);
  virtual bool SetSourceFromRef(ColorProfileRef& ref);
  virtual bool SetDestinationFile(const char* path);
  virtual void SetSourceIntent(std::uint32_t intent) { sourceIntent_ = intent; }
  virtual void SetDestinationIntent(std::uint32_t intent) { destinationIntent_ = intent; }
  virtual bool Create();
  virtual void Delete();
  virtual bool IsReady() const;
  // Translates a rectangle of a top-down pixel buffer in place (24 bits per pixel as B, G, R
  // triplets, else B, G, R, 0 quads).
  virtual bool TranslatePixels(void* bits, std::int32_t width, std::int32_t height,
                               std::int32_t stride, std::int32_t bitsPerPixel, std::int32_t left,
                               std::int32_t top, std::int32_t right, std::int32_t bottom);
  // The proof round trip: forward into the destination, then the reverse in place there.
  virtual bool TranslateRows(const void* source, void* destination, std::uint32_t width,
                             std::uint32_t height, std::uint32_t sourceStride,
                             std::uint32_t destinationStride, BitmapFormat sourceFormat,
                             BitmapFormat destinationFormat);

 private:
  bool sourceSet_ = false;
  bool destinationSet_ = false;
  ProfileRecord source_;
  ProfileRecord destination_;
  MemoryHandle sourceCopy_ = nullptr;
  std::uint32_t sourceIntent_ = 0;
  std::uint32_t destinationIntent_ = 1;
  UniqueTransform forward_;
  UniqueTransform reverse_;
  SubstituteRowEngine* const* substitute_;
};

// A profile, path or block that the caller did not give.
inline constexpr Status kMissingInput{StatusCode::NotFound};

// Both intents are `intent`. An 'nkpf' source is taken as an input ('scnr') profile; the class
// is changed in the opened copy only.
[[nodiscard]] Result<UniqueTransform> CreateTransformFromRecords(const ProfileRecord& source,
                                                                 const ProfileRecord* destination,
                                                                 std::uint32_t intent);
[[nodiscard]] Result<UniqueTransform> CreateTransformFileToFile(const char* sourcePath,
                                                                const char* destinationPath,
                                                                std::uint32_t intent);

// Gamma of the profile's grey TRC ('gTRC'); "sRGB" profiles give 2.2. Curves are read within
// their element's size.
[[nodiscard]] Status GetProfileGamma(double* gamma, ProfileHandle profile);
[[nodiscard]] Status GetMemoryProfileGamma(double* gamma, const void* data, std::uint32_t size);
// Colorant XYZ from 'rXYZ', 'gXYZ', 'bXYZ' (each only when its element is exactly 20 bytes);
// null outputs are skipped. The last code met; kMissingInput without a handle.
[[nodiscard]] Status ReadColorants(float* red, float* green, float* blue, ProfileHandle profile);

[[nodiscard]] ColourMatrix3x3* MatrixFromProfileFile(const char* path, float rgbFullScale,
                                                     float xyzFullScale, LockedFlag* cancel);
[[nodiscard]] ColourMatrix3x3* MatrixFromAdobeRgb(float rgbFullScale, float xyzFullScale,
                                                  LockedFlag* cancel);
[[nodiscard]] ColourMatrix3x3* MatrixForProfile(const char* path, float rgbFullScale,
                                                float xyzFullScale, LockedFlag* cancel);

// A transform from the profile file to the in-memory Lab profile, or null; the gamma (0 when it
// cannot be read) is stored when asked.
[[nodiscard]] UniqueTransform CreateTransformToLab(const char* path, double* gamma);

struct ProfileWorkingSpace;

// Reads the internal profile's gamma, white and colorants for the working-space set-up.
void ReadProfileWorkingSpace(const char* path, ProfileWorkingSpace& space);

// The referenced profile as a new handle of its bytes, with a profile opened on that block (for
// handing to the host and embedding in files); an 'nkpf' class becomes 'scnr' in the copy. On
// failure all three outputs are cleared.
[[nodiscard]] bool CopyProfileToMemory(ColorProfileRef& ref, MemoryHandle* block,
                                       ProfileHandle* profile, std::uint32_t* size);

}  // namespace vq
