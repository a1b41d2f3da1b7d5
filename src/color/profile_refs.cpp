/*
 * Keeps profiles as records that name a file or a memory block, and opens them only when a header,
 * description, copy or transform is wanted. Both the pair and the proof transform build through
 * CreateTransformFromRecords, which opens its own handles and so leaves the handle of a
 * ColorProfileRef untouched. The pair makes each direction on first use and drops both on a change
 * through its setters, while ColorTransform needs its source and destination set and then Create()
 * before it translates anything. The rest reads big-endian profile elements into gamma, colorants
 * and white for the matrix and working-space code.
 */
#include "color/profile_refs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "color/colour_matrix.h"
#include "color/colour_space_math.h"
#include "color/icc_profile_data.h"
#include "color/memory_profiles.h"
#include "core/plain_text.h"
#include "core/poly_model.h"

namespace vq {

namespace {

// Four-character codes with the first character in the top byte, so they compare directly with
// what ReadBe32 returns: the bytes 63 75 72 76 read as 0x63757276, 'curv'.
constexpr std::uint32_t kSigScanner = 0x73636E72;     // 'scnr'
constexpr std::uint32_t kSigScannerAlt = 0x6E6B7066;  // 'nkpf'
constexpr std::uint32_t kSigCurve = 0x63757276;       // 'curv'
constexpr std::uint32_t kSigPara = 0x70617261;        // 'para'
constexpr std::uint32_t kSigGreyTrc = 0x67545243;     // 'gTRC'

// Adds a half and truncates, which rounds to nearest for values of zero and above, the only ones
// passed here: 2.19921875 becomes 219.92 + 0.5, cut to 220, so 2.2.
double RoundHundredths(double v) { return std::trunc(v * 100.0 + 0.5) / 100.0; }

// Opens a record read-only; an 'nkpf' class becomes 'scnr' in the opened copy so that the
// profile serves as an input profile.
Result<UniqueProfile> OpenAsInput(const ProfileRecord& record) {
  Result<UniqueProfile> profile = OpenProfile(record, true);
  if (!profile) return profile;
  ProfileHeader header;
  Status code = GetProfileHeader(profile->get(), header);
  if (code.IsOk() && header.deviceClass == kSigScannerAlt) {
    header.deviceClass = kSigScanner;
    code = SetProfileHeader(profile->get(), header);
  }
  if (!code) return code;
  return profile;
}

}  // namespace

// --- ColorProfileRef ---

ColorProfileRef::ColorProfileRef() { Validate(); }

ColorProfileRef::~ColorProfileRef() { Close(); }

// Checks the record afresh on each call instead of relying on the flag left by the last setter.
bool ColorProfileRef::IsValid() {
  Validate();
  return valid_;
}
bool ColorProfileRef::IsValidFile() { return record_.kind == ProfileKind::File && IsValid(); }
bool ColorProfileRef::IsValidMemory() { return record_.kind == ProfileKind::Memory && IsValid(); }

// Paths are compared without regard to case. Otherwise the address and size decide, not the bytes,
// so two equal copies of a profile at different addresses count as different.
bool ColorProfileRef::IsSameProfile(const ColorProfileRef* other) const {
  if (other == nullptr || other->record_.kind != record_.kind) return false;
  if (record_.kind == ProfileKind::File)
    return EqualIgnoringCase(record_.path, other->record_.path);
  return record_.data == other->record_.data && record_.size == other->record_.size;
}

// The old handle belongs to the old record, so it is closed before the record changes. A null
// block leaves the reference cleared, which is how Reset() works.
void ColorProfileRef::SetMemory(const void* data, std::uint32_t size) {
  Close();
  Clear();
  if (data != nullptr) {
    record_ = MemoryProfileRecord(data, size);
    Validate();
  }
}

void ColorProfileRef::SetFile(const char* path) {
  Close();
  Clear();
  if (path != nullptr) {
    record_ = FileProfileRecord(path);
    Validate();
  }
}

void ColorProfileRef::SetRecord(const ProfileRecord& record) {
  Close();
  Clear();
  record_ = record;
  // The path may come from a record filled elsewhere; ending its last byte keeps later string
  // reads inside the array.
  record_.path[kProfilePathCapacity - 1] = '\0';
  Validate();
}

void ColorProfileRef::CopyFrom(const ColorProfileRef& other) { SetRecord(other.record_); }

void ColorProfileRef::Reset() { SetMemory(nullptr, 0); }

// Either output may be null. A reference that does not name a memory block gives a null address
// and size 0.
void ColorProfileRef::GetMemory(const void** data, std::uint32_t* size) {
  const bool memory = IsValidMemory();
  if (data) *data = memory ? record_.data : nullptr;
  if (size) *size = memory ? record_.size : 0;
}

void ColorProfileRef::GetFileName(std::string& path) { path = IsValidFile() ? record_.path : ""; }

void ColorProfileRef::GetRecord(ProfileRecord& record) const { record = record_; }

// The first byte holds the length and no terminator is written. The length must fit that byte, so
// a description of 300 bytes is cut to its first 255.
void ColorProfileRef::GetDescriptionCounted(CountedString& text) {
  std::string description;
  GetDescription(description);
  const std::size_t n = std::min<std::size_t>(description.size(), 255);
  text[0] = static_cast<unsigned char>(n);
  std::memcpy(text + 1, description.data(), n);
}

void ColorProfileRef::GetDescription(std::string& text) {
  text.clear();
  // Remembers whether the caller had the profile open, so that the handle is left as it was found:
  // one opened here is closed again, one opened earlier stays open. GetHeader and CopyToMemory
  // keep the same rule.
  const bool wasOpen = handle_ != nullptr;
  if (!wasOpen && !Open()) return;
  (void)ReadProfileDescription(handle_.get(), text);
  if (!wasOpen) Close();
}

bool ColorProfileRef::GetHeader(ProfileHeader& header) {
  const bool wasOpen = handle_ != nullptr;
  if (!wasOpen && !Open()) return false;
  const bool ok = GetProfileHeader(handle_.get(), header).IsOk();
  if (!wasOpen) Close();
  return ok;
}

// The size is the one stated in the profile's header, and 0 when the header cannot be read.
std::uint32_t ColorProfileRef::GetProfileSize() {
  ProfileHeader header;
  return GetHeader(header) ? header.size : 0;
}

MemoryHandle ColorProfileRef::CopyToMemory(std::uint32_t* size) {
  if (size) *size = 0;
  const bool wasOpen = handle_ != nullptr;
  if (!wasOpen && !Open()) return nullptr;
  MemoryHandle block = nullptr;
  std::uint32_t length = 0;
  // The first call has no buffer and only asks for the length; the second fills a block with 16
  // bytes to spare. The size handed back is what that second call leaves in capacity, and it stays
  // 0 on any failure.
  if (GetProfileFromHandle(handle_.get(), nullptr, &length).IsOk() && length > 0) {
    block = AllocateHandle(static_cast<std::int32_t>(length + 16));
    std::uint32_t capacity = length + 16;
    if (block != nullptr && !GetProfileFromHandle(handle_.get(), block->data, &capacity)) {
      block = FreeHandle(block);
    }
    if (block != nullptr && size) *size = capacity;
  }
  if (!wasOpen) Close();
  return block;
}

// Does not close an open handle, which is why the setters call Close() before it.
void ColorProfileRef::Clear() {
  record_ = ProfileRecord{};
  Validate();
}

// Asks only whether the record names something: a path that is not empty or a block that is not
// null. Whether the file exists or the bytes form a profile shows first in Open().
void ColorProfileRef::Validate() {
  valid_ = (record_.kind == ProfileKind::File && record_.path[0] != '\0') ||
           (record_.kind == ProfileKind::Memory && record_.data != nullptr);
}

// Calling it again while open does nothing and succeeds, so the handle stays the same until
// Close() or a setter drops it.
Status ColorProfileRef::Open() {
  if (handle_ != nullptr) return Status::Ok();
  Result<UniqueProfile> opened = OpenProfile(record_, false);
  if (!opened) return opened.GetStatus();
  handle_ = std::move(opened).Value();
  return Status::Ok();
}

void ColorProfileRef::Close() { handle_.reset(); }

// --- ColorProfilePair ---

ColorProfilePair::~ColorProfilePair() {
  DeleteForward();
  DeleteReverse();
}

bool ColorProfilePair::IsReady() { return source_.IsValid() && destination_.IsValid(); }

// Each transform depends on both profiles and the intent, so a change to any of them through the
// setters must drop both directions; otherwise GetForward() or GetReverse() would go on returning
// one made for the old settings.
void ColorProfilePair::SetSource(const ColorProfileRef& ref) {
  source_.CopyFrom(ref);
  DeleteForward();
  DeleteReverse();
}

void ColorProfilePair::SetDestination(const ColorProfileRef& ref) {
  destination_.CopyFrom(ref);
  DeleteForward();
  DeleteReverse();
}

void ColorProfilePair::SetIntent(std::uint32_t intent) {
  intent_ = intent;
  DeleteForward();
  DeleteReverse();
}

// The pair keeps ownership, so the handle lasts only until a setter or DeleteForward() drops it.
// After a failed creation the result is null and the next call tries again.
TransformHandle ColorProfilePair::GetForward() {
  if (forward_ == nullptr) CreateForward();
  return forward_.get();
}

TransformHandle ColorProfilePair::GetReverse() {
  if (reverse_ == nullptr) CreateReverse();
  return reverse_.get();
}

void ColorProfilePair::CreateForward() {
  DeleteForward();
  if (!IsReady()) return;
  ProfileRecord s, d;
  source_.GetRecord(s);
  destination_.GetRecord(d);
  // A failure is reduced to a null transform here; its status is not kept.
  forward_ = CreateTransformFromRecords(s, &d, intent_).ValueOr(nullptr);
}

void ColorProfilePair::DeleteForward() { forward_.reset(); }

void ColorProfilePair::CreateReverse() {
  DeleteReverse();
  if (!IsReady()) return;
  ProfileRecord s, d;
  source_.GetRecord(s);
  destination_.GetRecord(d);
  // With the roles exchanged, the pair's destination is now opened as the input profile, so the
  // change of an 'nkpf' class applies to it rather than to the source.
  reverse_ = CreateTransformFromRecords(d, &s, intent_).ValueOr(nullptr);
}

void ColorProfilePair::DeleteReverse() { reverse_.reset(); }

// --- ColorTransform ---

ColorTransform::ColorTransform(SubstituteRowEngine* const* substitute) : substitute_(substitute) {}

ColorTransform::~ColorTransform() {
  Delete();
  ClearSource();
}

// source_ may still hold the address of the block just freed, and it is the cleared flag that
// keeps Create() from using it. Transforms already made are not touched: a new source takes effect
// at the next Create().
void ColorTransform::ClearSource() {
  sourceCopy_ = FreeHandle(sourceCopy_);
  sourceSet_ = false;
}

bool ColorTransform::SetSourceFile(const char* path) {
  ClearSource();
  if (path == nullptr || path[0] == '\0') return false;
  source_ = FileProfileRecord(path);
  sourceSet_ = true;
  return true;
}

// Keeps its own copy of the bytes, so the caller's buffer need not outlive the call. The upper
// limit on the size is there because AllocateHandle takes a signed 32-bit count.
bool ColorTransform::SetSourceMemory(const void* data, std::uint32_t size) {
  ClearSource();
  if (data == nullptr || size == 0 || size > 0x7FFFFFFF) return false;
  sourceCopy_ = AllocateHandle(static_cast<std::int32_t>(size));
  if (sourceCopy_ == nullptr) return false;
  std::memcpy(sourceCopy_->data, data, size);
  source_ = MemoryProfileRecord(sourceCopy_->data, size);
  sourceSet_ = true;
  return true;
}

// A memory profile is copied as in SetSourceMemory, so the transform does not depend on the block
// the reference names. If the record is neither a file nor a block, the source is left unset.
bool ColorTransform::SetSourceFromRef(ColorProfileRef& ref) {
  ClearSource();
  ProfileRecord record;
  ref.GetRecord(record);
  if (record.kind == ProfileKind::File) return SetSourceFile(record.path);
  if (record.kind == ProfileKind::Memory) return SetSourceMemory(record.data, record.size);
  return false;
}

bool ColorTransform::SetDestinationFile(const char* path) {
  // Cleared before the path is checked, so a refused path leaves no destination rather than the
  // earlier one.
  destinationSet_ = false;
  if (path == nullptr || path[0] == '\0') return false;
  destination_ = FileProfileRecord(path);
  destinationSet_ = true;
  return true;
}

// The forward transform takes the source intent and the reverse the destination intent, by default
// 0 and 1. If only the reverse fails, forward_ stays set, but IsReady() asks for both and so keeps
// it from being used.
bool ColorTransform::Create() {
  Delete();
  if (!IsColorSystemLoaded() || !sourceSet_ || !destinationSet_) return false;
  forward_ = CreateTransformFromRecords(source_, &destination_, sourceIntent_).ValueOr(nullptr);
  if (forward_ == nullptr) return false;
  reverse_ =
      CreateTransformFromRecords(destination_, &source_, destinationIntent_).ValueOr(nullptr);
  return reverse_ != nullptr;
}

void ColorTransform::Delete() {
  forward_.reset();
  reverse_.reset();
}

bool ColorTransform::IsReady() const { return forward_ != nullptr && reverse_ != nullptr; }

bool ColorTransform::TranslatePixels(void* bits, std::int32_t width, std::int32_t height,
                                     std::int32_t stride, std::int32_t bitsPerPixel,
                                     std::int32_t left, std::int32_t top, std::int32_t right,
                                     std::int32_t bottom) {
  if (!IsReady() || bits == nullptr || stride <= 0) return false;
  // The rectangle is cut to the buffer: left -5 and right 50 in a width of 40 become 0 and 40. A
  // rectangle with nothing left counts as a failure, not as an empty success.
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width);
  bottom = std::min(bottom, height);
  if (right <= left || bottom <= top) return false;
  const std::int32_t bytesPerPixel = bitsPerPixel / 8;
  // The offset is worked out in ptrdiff_t before multiplying, since top times stride can pass 32
  // bits in a large image. For top 2, left 3, a stride of 120 and 24 bits per pixel it is 240 + 9
  // = 249 bytes.
  auto* start = static_cast<std::uint8_t*>(bits) + std::ptrdiff_t{top} * stride +
                std::ptrdiff_t{left} * bytesPerPixel;
  const BitmapFormat format =
      bitsPerPixel == 24 ? BitmapFormat::RgbTriplets : BitmapFormat::XrgbQuads;
  return TranslateRows(start, start, std::uint32_t(right - left), std::uint32_t(bottom - top),
                       std::uint32_t(stride), std::uint32_t(stride), format, format);
}

bool ColorTransform::TranslateRows(const void* source, void* destination, std::uint32_t width,
                                   std::uint32_t height, std::uint32_t sourceStride,
                                   std::uint32_t destinationStride, BitmapFormat sourceFormat,
                                   BitmapFormat destinationFormat) {
  if (!IsReady()) return false;
  // The owner's pointer is read anew on each call, so an engine put in place or taken away later
  // counts from the next call on. It replaces the forward step only, and both transforms must
  // still have been created.
  SubstituteRowEngine* engine = substitute_ != nullptr ? *substitute_ : nullptr;
  if (engine != nullptr && engine->IsActive()) {
    if (!engine->TranslateRows(source, destination, width, height, sourceStride, destinationStride,
                               sourceFormat, destinationFormat)) {
      return false;
    }
  } else if (!TranslateBits(forward_.get(), source, sourceFormat, width, height, sourceStride,
                            destination, destinationFormat, destinationStride)) {
    return false;
  }
  // The second pass reads and writes the destination rows in the destination's format and stride,
  // so the forward result must be there first. If this pass fails, the rows keep what the first
  // pass wrote.
  return TranslateBits(reverse_.get(), destination, destinationFormat, width, height,
                       destinationStride, destination, destinationFormat, destinationStride);
}

// --- transforms from records ---

Result<UniqueTransform> CreateTransformFromRecords(const ProfileRecord& source,
                                                   const ProfileRecord* destination,
                                                   std::uint32_t intent) {
  const IntentPair intents{intent, intent};
  const Result<UniqueProfile> s = OpenAsInput(source);
  if (!s) return s.GetStatus();
  // Checked after the source is opened, so a source that will not open reports its own status even
  // when the destination is missing too.
  if (destination == nullptr) return kMissingInput;
  const Result<UniqueProfile> d = OpenProfile(*destination, false);
  if (!d) return d.GetStatus();
  // Both profiles are closed when this function returns, so the transform must be able to work
  // without their handles.
  return CreateProfileTransform(s->get(), d->get(), false, &intents);
}

Result<UniqueTransform> CreateTransformFileToFile(const char* sourcePath,
                                                  const char* destinationPath,
                                                  std::uint32_t intent) {
  if (sourcePath == nullptr || sourcePath[0] == '\0' || destinationPath == nullptr ||
      destinationPath[0] == '\0') {
    return kMissingInput;
  }
  const ProfileRecord d = FileProfileRecord(destinationPath);
  return CreateTransformFromRecords(FileProfileRecord(sourcePath), &d, intent);
}

// --- gamma and colorants ---

Status GetProfileGamma(double* gamma, ProfileHandle profile) {
  if (gamma == nullptr || profile == nullptr) return kMissingInput;
  std::string description;
  // The test is for the exact first four characters, case included, and it settles the gamma
  // without reading the curve.
  if (ReadProfileDescription(profile, description) && description.size() >= 4 &&
      description.compare(0, 4, "sRGB") == 0) {
    *gamma = 2.2;
    return Status::Ok();
  }
  std::uint32_t size = 0;
  Status code = GetProfileElement(profile, kSigGreyTrc, &size, nullptr);
  if (!code) return code;
  std::vector<std::uint8_t> tag(size);
  code = GetProfileElement(profile, kSigGreyTrc, &size, tag.data());
  if (!code) return code;
  // The type is read at byte 0 and the entry count at byte 8, so 12 bytes are the least that can
  // be read.
  if (tag.size() < 12) return kCmsElementError;
  const std::uint32_t type = ReadBe32(tag.data());
  if (type == kSigCurve) {
    // The entry count is bounded by what the element holds.
    const std::uint32_t count = std::min<std::uint32_t>(
        ReadBe32(tag.data() + 8), static_cast<std::uint32_t>((tag.size() - 12) / 2));
    // A curve without entries is the identity. A single entry is the gamma itself in 8.8 fixed
    // point: 0x0233 is 563, and 563 / 256 = 2.199, rounded to 2.2. The limit above means that an
    // element of 20 bytes yields at most 4 entries, whatever count it states.
    if (count == 0) {
      *gamma = 1.0;
    } else if (count == 1) {
      *gamma = RoundHundredths(ReadBe16(tag.data() + 12) / 256.0);
    } else {
      *gamma = 1.0;
      // For y = x^g, log y is g times log x, so the gamma of a sampled curve is the slope of a fit
      // through the logarithms. At x = 0.5 and y = 0.2176 this is -1.525 / -0.693 = 2.2. The 1.0
      // set above stands if the model or the sample table cannot be made.
      auto model = CreatePolyModel(1, 1, 1);
      auto samples = AllocSampleTable(static_cast<std::int32_t>(count), 1);
      if (model && samples) {
        for (std::uint32_t i = 0; i < count; ++i) {
          // At least two entries are certain here, so the divisor is not zero.
          const double x = double(i) / double(count - 1);
          const double y = ReadBe16(tag.data() + 12 + 2 * i) / 65535.0;
          // The logarithm has no finite value at zero, so the first entry and any black ones after
          // it are left out of the fit.
          if (x > 1e-6 && y > 1e-6) {
            const double point[1] = {std::log(x)};
            (void)AddSample(*samples, point, std::log(y));
          }
        }
        // A slope outside 0.9 to 5.0 is not taken for a gamma, and 1.0 stands.
        if (SolvePolyModel(*model, *samples) && model->coefficients[0] > 0.9 &&
            model->coefficients[0] < 5.0) {
          *gamma = RoundHundredths(model->coefficients[0]);
        }
      }
    }
  } else if (type == kSigPara && tag.size() >= 16) {
    // The function types 0 to 4 all begin their parameters with the exponent, a signed 16.16
    // number at byte 12: 0x00023333 is 144179, and divided by 65536 gives about 2.2. It is not
    // rounded as the 'curv' results are.
    if (ReadBe16(tag.data() + 8) <= 4) {
      *gamma = static_cast<std::int32_t>(ReadBe32(tag.data() + 12)) / 65536.0;
    }
  }
  return Status::Ok();
}

Status GetMemoryProfileGamma(double* gamma, const void* data, std::uint32_t size) {
  if (gamma == nullptr || data == nullptr || size == 0) return kMissingInput;
  const Result<UniqueProfile> profile = OpenProfile(MemoryProfileRecord(data, size), false);
  if (!profile) return profile.GetStatus();
  return GetProfileGamma(gamma, profile->get());
}

Status ReadColorants(float* red, float* green, float* blue, ProfileHandle profile) {
  if (profile == nullptr) return kMissingInput;
  Status code;
  const std::uint32_t tags[3] = {0x7258595A, 0x6758595A, 0x6258595A};  // 'rXYZ' 'gXYZ' 'bXYZ'
  float* outs[3] = {red, green, blue};
  for (int c = 0; c < 3; ++c) {
    if (outs[c] == nullptr) continue;
    std::uint32_t size = 0;
    code = GetProfileElement(profile, tags[c], &size, nullptr);
    // The buffer below holds exactly 20 bytes: 8 of type and padding, then three 4-byte numbers.
    // An element of another size is passed over, and its output keeps what the caller had in it.
    if (!code || size != 20) continue;
    std::uint8_t tag[20];
    code = GetProfileElement(profile, tags[c], &size, tag);
    if (!code) continue;
    // The cast to a signed type comes before the division so that negative components survive:
    // 0xFFFF8000 gives -0.5, not a value near 65536.
    for (int k = 0; k < 3; ++k)
      outs[c][k] = static_cast<std::int32_t>(ReadBe32(tag + 8 + 4 * k)) / 65536.0f;
  }
  return code;
}

ColourMatrix3x3* MatrixFromProfileFile(const char* path, float rgbFullScale, float xyzFullScale,
                                       LockedFlag* cancel) {
  if (path == nullptr || path[0] == '\0') return nullptr;
  const Result<UniqueProfile> profile = OpenProfile(FileProfileRecord(path), false);
  if (!profile) return nullptr;
  // Zeroed because ReadColorants leaves an output unwritten when it passes over that element.
  float r[3] = {}, g[3] = {}, b[3] = {};
  if (!ReadColorants(r, g, b, profile->get())) return nullptr;
  return NewMatrixFromColorants(r, g, b, rgbFullScale, xyzFullScale, cancel);
}

// The three colorants add up to the white (0.9642, 1.0, 0.8250), so changing a single number here
// would also shift the white of the matrix.
ColourMatrix3x3* MatrixFromAdobeRgb(float rgbFullScale, float xyzFullScale, LockedFlag* cancel) {
  static constexpr float kRed[3] = {0.6097f, 0.3111f, 0.0195f};
  static constexpr float kGreen[3] = {0.2053f, 0.6257f, 0.0609f};
  static constexpr float kBlue[3] = {0.1492f, 0.0632f, 0.7446f};
  return NewMatrixFromColorants(kRed, kGreen, kBlue, rgbFullScale, xyzFullScale, cancel);
}

// Takes the fixed colorants whenever the file gives no matrix, whatever the reason, a null or
// empty path included.
ColourMatrix3x3* MatrixForProfile(const char* path, float rgbFullScale, float xyzFullScale,
                                  LockedFlag* cancel) {
  ColourMatrix3x3* matrix = MatrixFromProfileFile(path, rgbFullScale, xyzFullScale, cancel);
  return matrix != nullptr ? matrix : MatrixFromAdobeRgb(rgbFullScale, xyzFullScale, cancel);
}

UniqueTransform CreateTransformToLab(const char* path, double* gamma) {
  // Set before the first check, so that every early return leaves 0 rather than the caller's old
  // value.
  if (gamma) *gamma = 0.0;
  if (path == nullptr || path[0] == '\0') return nullptr;
  const Result<UniqueProfile> profile = OpenProfile(FileProfileRecord(path), false);
  if (!profile) return nullptr;
  // A gamma that cannot be read does not stop the transform from being made.
  if (gamma && !GetProfileGamma(gamma, profile->get())) *gamma = 0.0;
  const UniqueProfile lab = BuildLabProfile();
  if (lab == nullptr) return nullptr;
  return CreateProfileTransform(profile->get(), lab.get(), false).ValueOr(nullptr);
}

}  // namespace vq

namespace vq {

// The result is reset first, so nothing from an earlier profile remains when this one cannot be
// opened. After opening, each part is read on its own: a missing element leaves its read flag
// unset while available stays true.
void ReadProfileWorkingSpace(const char* path, ProfileWorkingSpace& space) {
  space = ProfileWorkingSpace{};
  if (path == nullptr || path[0] == '\0' || !IsColorSystemLoaded()) return;
  const Result<UniqueProfile> opened = OpenProfile(FileProfileRecord(path), false);
  if (!opened) return;
  ProfileHandle profile = opened->get();
  space.available = true;
  // When the gamma cannot be read, 1.8 is used in its place.
  if (!GetProfileGamma(&space.gamma, profile)) space.gamma = 1.8;
  ProfileHeader header;
  if (GetProfileHeader(profile, header).IsOk()) {
    for (int k = 0; k < 3; ++k) space.illuminant[k] = header.illuminant[k] / 65536.0;
  }
  const std::uint32_t tags[4] = {0x77747074, 0x7258595A, 0x6758595A, 0x6258595A};  // wtpt r g b
  for (int t = 0; t < 4; ++t) {
    // Asks for the element in one call with the buffer's full size, set again on each turn because
    // the call may change it. Only an element that reports exactly 20 bytes is used.
    std::uint32_t size = 20;
    std::uint8_t tag[20];
    if (!GetProfileElement(profile, tags[t], &size, tag) || size != 20) continue;
    // Index 0 is the white and 1 to 3 are the colorants, so 'gXYZ' at t = 2 goes to colorants[1].
    double* out = t == 0 ? space.whiteXyz : space.colorants[t - 1];
    for (int k = 0; k < 3; ++k)
      out[k] = static_cast<std::int32_t>(ReadBe32(tag + 8 + 4 * k)) / 65536.0;
    if (t == 0)
      space.whiteRead = true;
    else
      space.colorantRead[t - 1] = true;
  }
}

bool CopyProfileToMemory(ColorProfileRef& ref, MemoryHandle* block, ProfileHandle* profile,
                         std::uint32_t* size) {
  *block = nullptr;
  *profile = nullptr;
  *size = 0;
  if (!ref.IsValid()) return false;
  std::uint32_t length = 0;
  MemoryHandle copy = ref.CopyToMemory(&length);
  // The class is read and perhaps rewritten at byte 12 below, so a block shorter than a header is
  // refused first.
  if (copy == nullptr || length < kIccHeaderSize) {
    FreeHandle(copy);
    return false;
  }
  auto* bytes = static_cast<std::uint8_t*>(copy->data);
  // Changed before the profile is opened, so that the handle and the bytes given out agree on the
  // class. The profile that ref names is not altered.
  if (ReadBe32(bytes + 12) == kSigScannerAlt) WriteBe32(bytes + 12, kSigScanner);
  // Opened on the new block's own bytes. On success both the block and the released profile handle
  // pass to the caller, who must free the one and close the other; on failure the block is freed
  // here and the outputs stay cleared.
  Result<UniqueProfile> opened = OpenProfile(MemoryProfileRecord(copy->data, length), false);
  if (!opened) {
    FreeHandle(copy);
    return false;
  }
  *profile = std::move(opened).Value().release();
  *block = copy;
  *size = length;
  return true;
}

}  // namespace vq
