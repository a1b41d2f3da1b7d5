#include "testhost/host_session.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace vq::testhost {
namespace {

// The session that is calling the plug-in on this thread: the host's callbacks carry no
// context of their own.
thread_local HostSession* currentSession = nullptr;

constexpr std::int16_t kHostCannotDo = -30900;
constexpr std::int16_t kHostOutOfMemory = -108;
constexpr std::size_t kLargestImage = std::size_t{3} << 30;

HostHandle NewHandle(std::int32_t size) {
  if (size < 0) {
    return nullptr;
  }
  return GlobalAlloc(GHND, static_cast<SIZE_T>(size));
}
// The block goes to an owner that frees it at once.
void DisposeHandle(HostHandle handle) { UniqueGlobal disposed(handle); }
std::int32_t HandleSize(HostHandle handle) {
  return handle == nullptr ? 0 : static_cast<std::int32_t>(GlobalSize(handle));
}
std::int16_t SetHandleSize(HostHandle handle, std::int32_t size) {
  if (handle == nullptr || size < 0) {
    return kHostOutOfMemory;
  }
  // A movable block keeps its handle when it is resized.
  return GlobalReAlloc(handle, static_cast<SIZE_T>(size), GMEM_MOVEABLE | GMEM_ZEROINIT) == handle
             ? std::int16_t{0}
             : kHostOutOfMemory;
}
char* LockHandle(HostHandle handle, std::uint8_t) {
  return handle == nullptr ? nullptr : static_cast<char*>(GlobalLock(handle));
}
void UnlockHandle(HostHandle handle) {
  if (handle != nullptr) {
    UnlockGlobal(handle);
  }
}
void RecoverSpace(std::int32_t) {}

HostHandleProcs handleProcs = {2,
                               8,
                               NewHandle,
                               DisposeHandle,
                               HandleSize,
                               SetHandleSize,
                               LockHandle,
                               UnlockHandle,
                               RecoverSpace,
                               DisposeHandle};

// This host has no colour picker and converts no colours.
std::int16_t ColorServicesNotSupported(ColorServicesInfo*) { return kHostCannotDo; }

bool IsEmpty(const ShortRect& rect) {
  return ShortRectWidth(rect) <= 0 || ShortRectHeight(rect) <= 0;
}

bool SameBand(const DeliveredBand& band, const AcquireRecord& record) {
  return std::memcmp(&band.rect, &record.theRect, sizeof(ShortRect)) == 0 &&
         band.loPlane == record.loPlane && band.hiPlane == record.hiPlane;
}

// One plane of one band row into the image's interleaved samples, a pixel `colBytes` apart
// in the band: the samples typed, so that the copy runs at the speed of memory.
template <typename Sample>
void CopyPlaneSamples(const std::uint8_t* from, std::ptrdiff_t colBytes, Sample* to,
                      std::ptrdiff_t planes, int count) {
  for (int i = 0; i < count; ++i, from += colBytes, to += planes) {
    std::memcpy(to, from, sizeof(Sample));
  }
}

void CopyPlaneRow(AcquiredImage& image, const std::uint8_t* planeStart, std::int16_t colBytes,
                  int row, int plane, int left, int right) {
  const std::size_t first = (std::size_t(row) * image.columns + left) * image.planes + plane;
  const int count = right - left;
  if (image.depth == 1) {
    for (int offset = 0; offset < count; ++offset) {
      image.samples[first + std::size_t(offset) * image.planes] =
          (planeStart[offset >> 3] >> (7 - (offset & 7))) & 1;
    }
  } else if (image.depth == 16) {
    CopyPlaneSamples(planeStart, colBytes,
                     reinterpret_cast<std::uint16_t*>(image.samples.data()) + first, image.planes,
                     count);
  } else {
    CopyPlaneSamples(planeStart, colBytes, image.samples.data() + first, image.planes, count);
  }
}

}  // namespace

std::optional<PluginModule> PluginModule::Load(const std::filesystem::path& path,
                                               std::string* error) {
  UniqueModule module(LoadLibraryW(path.c_str()));
  if (!module) {
    *error = "cannot load " + path.string() + " (error " + std::to_string(GetLastError()) + ")";
    return std::nullopt;
  }
  auto entry = reinterpret_cast<PluginEntryProc>(
      reinterpret_cast<void*>(GetProcAddress(module.Get(), "ENTRYPOINT")));
  if (entry == nullptr) {
    *error = path.string() + " has no ENTRYPOINT";
    return std::nullopt;
  }
  return PluginModule(module.Release(), entry);
}

PluginModule::PluginModule(PluginModule&& other) noexcept
    : module_(std::exchange(other.module_, nullptr)),
      entry_(std::exchange(other.entry_, nullptr)) {}

PluginModule& PluginModule::operator=(PluginModule&& other) noexcept {
  if (this != &other) {
    const UniqueModule previous(std::exchange(module_, std::exchange(other.module_, nullptr)));
    entry_ = std::exchange(other.entry_, nullptr);
  }
  return *this;
}

PluginModule::~PluginModule() { const UniqueModule loaded(module_); }

HostSession::HostSession(PluginEntryProc entry, const HostOptions& options) : entry_(entry) {
  platform_.hostWindow = options.hostWindow;
  record_.maxData = options.maxData;
  record_.hostSig = options.signature;
  record_.platformData = &platform_;
  record_.handleProcs = &handleProcs;
  record_.colorServices = ColorServicesNotSupported;
  record_.advanceState = options.offerAdvanceState ? &HostSession::AdvanceStateThunk : nullptr;
  record_.canFinalize = 1;
  record_.canUseICCProfiles = 1;
}

HostSession::~HostSession() {
  // The plug-in's state lives in the data handle only while this host runs.
  UniqueGlobal data(reinterpret_cast<HGLOBAL>(dataHandle_));
}

std::int16_t HostSession::Call(std::int16_t selector) {
  std::int16_t result = 0;
  HostSession* outer = std::exchange(currentSession, this);
  entry_(selector, &record_, &dataHandle_, &result);
  currentSession = outer;
  calls_.push_back({selector, result});
  return result;
}

std::int16_t HostSession::AdvanceStateThunk() {
  return currentSession == nullptr ? kHostCannotDo : currentSession->AdvanceState();
}

std::int16_t HostSession::AdvanceState() {
  if (receiving_ != nullptr && record_.data != nullptr && !IsEmpty(record_.theRect)) {
    TakeBand(true);
  }
  if (onAdvanceState) {
    onAdvanceState(*this);
  }
  return 0;
}

bool HostSession::BeginImage(AcquiredImage* image) {
  image->mode = static_cast<HostImageMode>(record_.imageMode);
  image->depth = record_.depth;
  image->planes = record_.planes;
  const bool wide = record_.imageSize32[0] > 0 && record_.imageSize32[1] > 0;
  image->rows = wide ? record_.imageSize32[0] : record_.imageSize[0];
  image->columns = wide ? record_.imageSize32[1] : record_.imageSize[1];
  image->horizontalResolution = record_.imageHRes;
  image->verticalResolution = record_.imageVRes;
  if (image->depth != 1 && image->depth != 8 && image->depth != 16) {
    protocolError_ = "unsupported depth " + std::to_string(image->depth);
    return false;
  }
  if (image->planes < 1 || image->planes > 16 || image->rows < 0 || image->columns < 0) {
    protocolError_ = "image size or planes out of range";
    return false;
  }
  const std::size_t samples = std::size_t(image->rows) * std::size_t(image->columns) *
                              std::size_t(image->planes) * std::size_t(image->BytesPerSample());
  if (samples > kLargestImage) {
    protocolError_ = "image too large for the host";
    return false;
  }
  try {
    image->samples.assign(samples, 0);
  } catch (const std::bad_alloc&) {
    protocolError_ = "out of memory for the image";
    return false;
  }
  return true;
}

void HostSession::TakeBand(bool throughAdvanceState) {
  AcquiredImage& image = *receiving_;
  const ShortRect& rect = record_.theRect;
  DeliveredBand band{rect,
                     record_.loPlane,
                     record_.hiPlane,
                     record_.colBytes,
                     record_.rowBytes,
                     record_.planeBytes,
                     throughAdvanceState};
  if (rect.top < 0 || rect.left < 0 || rect.bottom > image.rows || rect.right > image.columns ||
      band.loPlane < 0 || band.hiPlane < band.loPlane || band.hiPlane >= image.planes) {
    if (protocolError_.empty()) {
      protocolError_ = "band outside the image";
    }
    return;
  }
  const auto* source = static_cast<const std::uint8_t*>(record_.data);
  for (int row = rect.top; row < rect.bottom; ++row) {
    const std::uint8_t* rowStart = source + std::ptrdiff_t(row - rect.top) * band.rowBytes;
    for (int plane = band.loPlane; plane <= band.hiPlane; ++plane) {
      const std::uint8_t* planeStart =
          rowStart + std::ptrdiff_t(plane - band.loPlane) * band.planeBytes;
      CopyPlaneRow(image, planeStart, band.colBytes, row, plane, rect.left, rect.right);
    }
  }
  image.bands.push_back(band);
  if (throughAdvanceState) {
    lastAdvanced_ = band;
  }
}

std::int16_t HostSession::DeliverImage(AcquiredImage* image) {
  receiving_ = image;
  record_.data = nullptr;
  record_.theRect = {};
  // Each continue call delivers at least one row unless it ends the image; a plug-in that
  // keeps returning bands beyond that is stuck.
  const std::int64_t callLimit = std::int64_t{4} * std::max(image->rows, 1) + 64;
  std::int16_t result = 0;
  for (std::int64_t calls = 0;; ++calls) {
    lastAdvanced_.reset();
    result = Call(AcquireSelector::Continue);
    if (result != 0 || record_.data == nullptr || IsEmpty(record_.theRect)) {
      break;
    }
    if (!lastAdvanced_ || !SameBand(*lastAdvanced_, record_)) {
      TakeBand(false);
    }
    if (calls >= callLimit) {
      protocolError_ = "the plug-in did not end its image";
      break;
    }
  }
  receiving_ = nullptr;
  return result;
}

void HostSession::TakeProfile(AcquiredImage* image) {
  if (record_.iCCprofileData == nullptr) {
    return;
  }
  const auto size = static_cast<std::size_t>(std::max(record_.iCCprofileSize, 0));
  const UniqueGlobal block(std::exchange(record_.iCCprofileData, nullptr));
  const std::size_t held = GlobalSize(block.Get());
  if (const UniqueGlobalLock lock = LockGlobal(block.Get())) {
    const auto* begin = static_cast<const std::uint8_t*>(lock.Get().bytes);
    image->iccProfile.assign(begin, begin + std::min(size, held));
  }
  record_.iCCprofileSize = 0;
}

HWND CreateHostWindow(const wchar_t* title, int width, int height) {
  static const ATOM registered = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    windowClass.lpszClassName = L"VornaquillHost";
    return RegisterClassW(&windowClass);
  }();
  HWND window = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(registered)),
                                title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, width,
                                height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ShowWindow(window, SW_SHOWNOACTIVATE);
  UpdateWindow(window);
  return window;
}

AcquisitionOutcome HostSession::RunAcquisition() {
  AcquisitionOutcome outcome;
  auto failed = [&](std::int16_t result) {
    if (result != 0 && outcome.failedResult == 0) {
      outcome.failedResult = result;
    }
    return result != 0;
  };
  if (!failed(Call(AcquireSelector::Prepare))) {
    for (;;) {
      if (failed(Call(AcquireSelector::Start))) {
        break;  // a failed or cancelled start has already cleaned up
      }
      AcquiredImage image;
      const bool started = BeginImage(&image);
      const std::int16_t delivered = started ? DeliverImage(&image) : std::int16_t{0};
      const std::int16_t finished = Call(AcquireSelector::Finish);
      TakeProfile(&image);
      image.heldAt = std::chrono::steady_clock::now();
      if (started && delivered == 0 && !image.bands.empty()) {
        outcome.images.push_back(std::move(image));
      }
      if (!started || failed(delivered) || failed(finished) || !protocolError_.empty() ||
          record_.acquireAgain == 0) {
        break;
      }
    }
    failed(Call(AcquireSelector::Finalize));
  }
  outcome.calls = calls_;
  outcome.protocolError = protocolError_;
  return outcome;
}

}  // namespace vq::testhost
