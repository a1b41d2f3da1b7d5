#pragma once
// All state that must survive between two calls of the plug-in entry. The entry copies the
// block in from the host's data handle and back out on every call, byte for byte, so it
// holds plain data only: handles and pointers that stay valid inside this process, never
// objects that own anything.
//
// Each subsystem declares its own further fields inside this record, next to the fields
// it shares with others; the places for fields whose types are not declared yet are
// marked below.
#include <windows.h>

#include <cstdint>
#include <type_traits>

#include "core/memory_block.h"
#include "core/resource_file.h"
#include "colorcorrect/selective_colour_presets.h"
#include "core/short_rect.h"
#include "host/acquire_record.h"
#include "host/companion_entry_points.h"
#include "host/device_entry.h"
#include "core/cpu_feature_flags.h"
#include "filters/auto_sharpen.h"
#include "ui/frame_settings.h"
#include "pipeline/rotated_delivery.h"
#include "prefs/options_record.h"

namespace vq {

struct AcquisitionRun;
class ImageColourSettings;
class StartCallColourEngines;
class StartCallOptions;

// The settings every tool reads: the defaults of a new frame, the frame being produced, the
// application options and the colour modes of input and output.
struct SettingsArea {
  FrameSettings defaultSettings;
  FrameSettings currentSettings;
  // The record the prescan and the preview read: the built-in defaults of the prescan kind,
  // never a default settings set, whose corrections each frame applies itself.
  FrameSettings prescanSettings;
  OptionsRecord options;
  std::int16_t inputColourMode;
  std::int16_t outputColourMode;
  // The original sits in holder frame `holderFrameIndex` of the source (0 without one).
  std::uint8_t holderFrameFlag;
  std::int16_t holderFrameIndex;
  // The six-colour page hides its value grid.
  std::uint8_t compactLayout;
};
static_assert(std::is_trivially_copyable_v<SettingsArea>);

struct PluginStateBlock {
  // The band being gathered for the host and its re-ordered or re-oriented copy.
  MemoryHandle bandBuffer;
  MemoryHandle bandOutputBuffer;
  // Place of the further band working buffers (line buffer, filter carry rows, colour
  // line, descreening buffers and the descreening source size), declared with the band
  // delivery.

  std::uint8_t progressOpen;  // the delivery's progress window is open
  std::uint8_t endOfImage;    // the processing chain has read the last source line
  std::int16_t resultCode;    // what the entry reports to the host

  HWND mainWindow;  // the main window while it exists
  HACCEL mainAccelerators;
  HACCEL toolAccelerators;

  std::int16_t selectedDeviceType;
  std::int16_t selectedDeviceIndex;  // -1 while no image source is chosen
  // Place of the image source's device description, declared by the image pipeline.

  AcquireRecord* host;  // the record of the current call
  // What the start call in progress owns, null outside one.
  StartCallOptions* startOptions;
  StartCallColourEngines* startColourEngines;
  // What the acquisition owns from its start call to its finish, null while none is made
  // (host/acquisition_run.h).
  AcquisitionRun* acquisition;
  std::uint8_t acquireAgainPending;  // when non-zero after a selector, copied to the host

  SettingsArea settings;
  // Place of the selected frame, the head of the frame list.

  ShortRect bandRect;  // the band last gathered
  // The host's image size before the rotated delivery announced the turned one, from the
  // start call to the continue call that delivers it.
  ImageSize unrotatedHostSize;

  // The two settings stores, null while closed.
  ResourceFile deviceStore;
  ResourceFile preferencesStore;

  HINSTANCE moduleInstance;  // refreshed on every call; resources are loaded through it

  // Place of the film-profile list.
  std::int16_t deviceCount;
  DeviceEntry deviceEntries[kMaxDeviceEntries];
  // Stored frames belong to the transparency unit (their frame-count record is 17000).
  std::uint8_t transparencyMode;

  std::int16_t batchFrameNumber;  // frame being delivered in a multi-frame run
  std::int16_t batchFrameCount;
  std::int16_t processingErrorId;  // string id of the last set-up failure, 0 when none

  HWND workrosterWindow;
  HWND lightTableWindow;
  // The tool windows that register themselves while they exist.
  HWND pictureSettingsWindow;
  HWND guideWindow;
  // The scan-control window; the companion library's thread reads it too, so it is written
  // and read there through std::atomic_ref.
  HWND scanWindow;

  std::uint8_t multiscanActive;
  std::uint8_t prepareSeen;  // the host's prepare call came; cleared at the finish
  std::uint8_t siblingHost;  // host-kind flags, cleared on every call
  std::uint8_t hostIsMXAp;

  HBITMAP dialogBitmap;  // shared by many dialogs
  CpuFeatureFlags cpuFeatureFlags;

  // The current image's colour decision, from its opening to the next one's or to the
  // module's end (host/colour_engines.h); it serves the later frames of a multi-frame run.
  ImageColourSettings* imageColour;
  // Place of the input colour transform.
  CompanionEntryPoints companion;

  std::uint8_t windows98OrMe;

  // The geometry a descreened frame was switched from, the last screen ruling and the
  // filter window of the last descreen resolution.
  DescreenState descreen;

  // The twelve-colour page's selected sectors, wheel scale and link, kept between openings.
  SelectiveColourState selectiveColour;
  // The same of the six-colour page (only its first six sectors are used).
  SelectiveColourState sixColourPage;
};

static_assert(std::is_trivially_copyable_v<PluginStateBlock>);
static_assert(std::is_standard_layout_v<PluginStateBlock>);

// The module's one copy of the block.
[[nodiscard]] PluginStateBlock& PluginState();

}  // namespace vq
