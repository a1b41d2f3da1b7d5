#pragma once
// The host's parameter record of the Acquire plug-in interface, in the published field
// order with 4-byte packing. The system never allocates one; the stand-in host does.
// Pointers widen on x86-64; the i686 layout is the one hosts rely on and is asserted.
#include <cstddef>
#include <cstdint>

#include "core/short_rect.h"
#include "pipeline/host_image_mode.h"

namespace vq {

using HostHandle = void*;  // the host's opaque movable memory block

// The host's handle procedures (only new, lock and unlock are used).
struct HostHandleProcs {
  std::int16_t version;
  std::int16_t numHandleProcs;
  HostHandle (*newProc)(std::int32_t size);
  void (*disposeProc)(HostHandle handle);
  std::int32_t (*getSizeProc)(HostHandle handle);
  std::int16_t (*setSizeProc)(HostHandle handle, std::int32_t newSize);
  char* (*lockProc)(HostHandle handle, std::uint8_t moveHigh);
  void (*unlockProc)(HostHandle handle);
  void (*recoverSpaceProc)(std::int32_t size);
  void (*disposeRegularHandleProc)(HostHandle handle);
};

using HostAdvanceStateProc = std::int16_t (*)();
// The host's colour-services request: choose a colour, or convert one between spaces.
struct ColorServicesInfo {
  std::int32_t infoSize;  // sizeof(ColorServicesInfo)
  std::int16_t selector;
  std::int16_t sourceSpace;
  std::int16_t resultSpace;
  std::uint8_t resultGamutInfoValid;
  std::uint8_t resultInGamut;
  void* reservedSourceSpaceInfo;
  void* reservedResultSpaceInfo;
  std::int16_t colorComponents[4];
  void* reserved;
  void* selectorParameter;  // picker prompt, sample point or special colour; 0 here
};
static_assert(sizeof(void*) != 4 || sizeof(ColorServicesInfo) == 36);

enum class ColorServicesSelector : std::int16_t { ChooseColor = 0, ConvertColor = 1 };
enum class HostColorSpace : std::int16_t { RGB = 0, CMYK = 2, Lab = 3, HSL = 5 };

using HostColorServicesProc = std::int16_t (*)(ColorServicesInfo* info);

// Selectors of the plug-in entry.
enum class AcquireSelector : std::int16_t {
  About = 0,
  Start = 1,
  Continue = 2,
  Finish = 3,
  Prepare = 4,
  Finalize = 5,
};

// Result codes the entry reports to the host.
inline constexpr std::int16_t kResultSuccess = 0;
inline constexpr std::int16_t kResultCancelled = 1;
inline constexpr std::int16_t kResultBadSelector = -30000;
inline constexpr std::int16_t kResultNoImageSource = -30001;

// Host signatures, as big-endian numbers ('8BIM' has '8' as its most significant byte).
inline constexpr std::uint32_t SignatureOf(const char (&code)[5]) {
  return (std::uint32_t{static_cast<unsigned char>(code[0])} << 24) |
         (std::uint32_t{static_cast<unsigned char>(code[1])} << 16) |
         (std::uint32_t{static_cast<unsigned char>(code[2])} << 8) |
         std::uint32_t{static_cast<unsigned char>(code[3])};
}

#pragma pack(push, 4)
struct AcquireRecord {
  std::int32_t serialNumber;
  void* abortProc;
  void* progressProc;
  std::int32_t maxData;
  std::int16_t imageMode;
  std::int16_t imageSize[2];  // rows (v), then columns (h)
  std::int16_t depth;
  std::int16_t planes;
  std::int32_t imageHRes;  // 16.16 fixed, pixels per inch
  std::int32_t imageVRes;
  std::uint8_t redLUT[256];
  std::uint8_t greenLUT[256];
  std::uint8_t blueLUT[256];
  void* data;
  ShortRect theRect;
  std::int16_t loPlane;
  std::int16_t hiPlane;
  std::int16_t colBytes;
  std::int32_t rowBytes;
  std::int32_t planeBytes;
  char filename[256];
  std::int16_t vRefNum;
  std::uint8_t dirty;
  std::uint32_t hostSig;
  void* hostProc;
  std::int32_t hostModes;
  std::int16_t planeMap[16];
  std::uint8_t canTranspose;
  std::uint8_t needTranspose;
  void* duotoneInfo;
  std::int32_t diskSpace;
  void* spaceProc;
  std::int32_t monitor[10];
  void* platformData;  // a record whose first member is the host's main window
  void* bufferProcs;
  void* resourceProcs;
  void* processEvent;
  std::uint8_t canReadBack;
  std::uint8_t wantReadBack;
  std::uint8_t acquireAgain;
  std::uint8_t canFinalize;
  void* displayPixels;
  HostHandleProcs* handleProcs;
  std::uint8_t wantFinalize;
  std::uint8_t reserved1[3];
  HostColorServicesProc colorServices;
  HostAdvanceStateProc advanceState;
  void* imageServicesProcs;
  std::int16_t tileWidth;
  std::int16_t tileHeight;
  std::int16_t tileOrigin[2];
  void* propertyProcs;
  void* descriptorParameters;
  void* errorString;
  std::uint8_t reserved2[4];
  std::int32_t maxValue;
  void* sSPBasic;
  void* plugInRef;
  std::int32_t transparentIndex;
  HostHandle iCCprofileData;
  std::int32_t iCCprofileSize;
  std::int32_t canUseICCProfiles;
  void* pushDataSource;
  std::int32_t lutCount;
  std::int32_t convertMode;
  std::int32_t reserved3[2];
  std::int32_t imageSize32[2];
  std::int32_t theRect32[4];
  std::int64_t diskSpace64;
  void* reserved4[3];
  std::uint8_t reserved5[96];
  std::uint32_t serviceRequest;  // set by a family host to ask for the service dialog
};
#pragma pack(pop)

static_assert(offsetof(AcquireRecord, theRect) ==
              796 + 3 * sizeof(void*));  // three pointers precede it
static_assert(offsetof(AcquireRecord, reserved5) + 96 == offsetof(AcquireRecord, serviceRequest));
static_assert(sizeof(void*) != 4 || sizeof(AcquireRecord) == 1452);
static_assert(sizeof(void*) != 4 || offsetof(AcquireRecord, serviceRequest) == 1448);
static_assert(sizeof(void*) != 4 || offsetof(AcquireRecord, hostSig) == 1092);
static_assert(sizeof(void*) != 4 || offsetof(AcquireRecord, acquireAgain) == 1210);
static_assert(sizeof(void*) != 4 || offsetof(AcquireRecord, advanceState) == 1228);
static_assert(sizeof(void*) != 4 || offsetof(AcquireRecord, iCCprofileData) == 1276);

}  // namespace vq
