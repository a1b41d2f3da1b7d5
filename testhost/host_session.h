#pragma once
// The stand-in host's side of the plug-in protocol: the loaded module, the host's record
// with its handle procedures and callbacks, the selector sequence of an acquisition and the
// collection of the bands the plug-in delivers. Shared by the host program and the test
// driver.
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/short_rect.h"
#include "core/win32_handles.h"
#include "host/acquire_record.h"
#include "host/platform_data.h"

namespace vq::testhost {

using PluginEntryProc = void (*)(std::int16_t selector, AcquireRecord* record, std::intptr_t* data,
                                 std::int16_t* result);

// The plug-in module, loaded with LoadLibrary and known only by its entry.
class PluginModule final {
 public:
  [[nodiscard]] static std::optional<PluginModule> Load(const std::filesystem::path& path,
                                                        std::string* error);
  PluginModule(PluginModule&& other) noexcept;
  PluginModule& operator=(PluginModule&& other) noexcept;
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;
  ~PluginModule();

  [[nodiscard]] HMODULE Handle() const { return module_; }
  [[nodiscard]] PluginEntryProc Entry() const { return entry_; }

 private:
  PluginModule(HMODULE module, PluginEntryProc entry) : module_(module), entry_(entry) {}
  // Released through UniqueModule; a plain handle here, as the compiler cannot follow an
  // owner inside the optional that Load returns.
  HMODULE module_ = nullptr;
  PluginEntryProc entry_ = nullptr;
};

struct HostOptions {
  std::uint32_t signature = SignatureOf("RIZi");
  bool offerAdvanceState = true;
  HWND hostWindow = nullptr;  // first member of the platform data
  std::int32_t maxData = 512 * 1024 * 1024;
};

// One band as the plug-in described it.
struct DeliveredBand {
  ShortRect rect{};
  std::int16_t loPlane = 0;
  std::int16_t hiPlane = 0;
  std::int16_t colBytes = 0;
  std::int32_t rowBytes = 0;
  std::int32_t planeBytes = 0;
  bool throughAdvanceState = false;
};

// An image handed to the host. Samples are interleaved pixel by pixel, one byte for 1- and
// 8-bit images (a 1-bit pixel is 0 or 1, 1 meaning black), two bytes in native order for
// 16-bit ones.
struct AcquiredImage {
  HostImageMode mode = HostImageMode::RGB;
  std::int16_t depth = 8;
  std::int16_t planes = 3;
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  std::int32_t horizontalResolution = 0;  // 16.16 fixed, pixels per inch
  std::int32_t verticalResolution = 0;
  std::vector<std::uint8_t> samples;
  std::vector<DeliveredBand> bands;
  std::vector<std::uint8_t> iccProfile;
  // When the plug-in's finish call for it returned: from then on the host holds it whole.
  std::chrono::steady_clock::time_point heldAt;

  [[nodiscard]] int BytesPerSample() const { return depth == 16 ? 2 : 1; }
};

struct SelectorCall {
  std::int16_t selector = 0;
  std::int16_t result = 0;
};

struct AcquisitionOutcome {
  std::vector<SelectorCall> calls;
  std::vector<AcquiredImage> images;
  std::int16_t failedResult = 0;  // the first non-zero selector result, 0 when none
  std::string protocolError;      // a band or record the host could not take
};

// One acquisition session: the record, the data handle the plug-in keeps in it, and the
// images received. Lives on the thread that calls the plug-in; callbacks find it there.
class HostSession final {
 public:
  HostSession(PluginEntryProc entry, const HostOptions& options);
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;
  ~HostSession();

  // Calls the entry once with the session's record and data handle.
  std::int16_t Call(std::int16_t selector);
  std::int16_t Call(AcquireSelector selector) { return Call(static_cast<std::int16_t>(selector)); }

  // Prepare once; start, continue and finish while the plug-in asks for another image;
  // then finalize.
  [[nodiscard]] AcquisitionOutcome RunAcquisition();

  [[nodiscard]] AcquireRecord& Record() { return record_; }
  [[nodiscard]] std::intptr_t& DataHandle() { return dataHandle_; }
  [[nodiscard]] const std::vector<SelectorCall>& Calls() const { return calls_; }

  // Called on the plug-in's thread each time the plug-in calls advanceState, after the
  // band was taken.
  std::function<void(HostSession&)> onAdvanceState;

 private:
  static std::int16_t AdvanceStateThunk();
  std::int16_t AdvanceState();
  bool BeginImage(AcquiredImage* image);
  std::int16_t DeliverImage(AcquiredImage* image);
  void TakeBand(bool throughAdvanceState);
  void TakeProfile(AcquiredImage* image);

  PluginEntryProc entry_;
  AcquireRecord record_{};
  HostPlatformData platform_{};
  std::intptr_t dataHandle_ = 0;
  std::vector<SelectorCall> calls_;
  AcquiredImage* receiving_ = nullptr;
  std::optional<DeliveredBand> lastAdvanced_;
  std::string protocolError_;
};

// The host's main window, shown without taking the focus from the plug-in's windows.
[[nodiscard]] HWND CreateHostWindow(const wchar_t* title, int width, int height);

}  // namespace vq::testhost
