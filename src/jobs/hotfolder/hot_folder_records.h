#pragma once
// The records that cross to the companion library's hot-folder dialog: the state that opens
// it, the commands it sends back, the queue it hands over and its requests. The library is
// built from this header too.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/companion_message.h"
#include "formats/output_options.h"
#include "prefs/hot_folder_document.h"

namespace vq {

inline constexpr int kHotFolderCapacity = 100;
inline constexpr int kHotFolderPresetCapacity = 100;
inline constexpr std::int32_t kHotFolderStateKind = 8;

// What the dialog asks of the system (the command record's code).
enum class HotFolderCommandCode : std::int32_t {
  Close = 0,
  Help = 1,
  Start = 2,
  Stop = 3,
  TakeQueue = 4,    // payload: a HotFolderQueue
  JpegOptions = 5,  // payload: a HotFolderRequest
};

// What the system tells the dialog (the code of a 264-byte companion message).
enum class HotFolderSignal : std::int32_t {
  Close = 0,
  Status = 2,        // text
  FileName = 3,      // text
  ProgressText = 4,  // text
  Progress = 5,      // double, the completed fraction
  JpegOptions = 6,   // the 8-byte JPEG options
};

#pragma pack(push, 4)

// A settings set or options preset the dialog offers; id 0 with an empty name is "none".
struct HotFolderPreset {
  std::int32_t id;
  char name[256];
  char tag[256];
};

struct HotFolderState {
  CompanionEntry callback;  // called with a HotFolderCommand followed by its payload
  std::int32_t kind;        // kHotFolderStateKind
  char title[256];
  HotFolderPreset settingsSets[kHotFolderPresetCapacity];
  HotFolderPreset optionPresets[kHotFolderPresetCapacity];
  std::int32_t count;
  HotFolderRecord folders[kHotFolderCapacity];
  std::int32_t capacity;  // kHotFolderCapacity
};

struct HotFolderCommand {
  std::int32_t code;
  std::int32_t unused;
};

// The queue the dialog hands over: its count (at most kHotFolderCapacity) and records.
struct HotFolderQueue {
  std::int32_t count;
  HotFolderRecord folders[kHotFolderCapacity];
};

inline constexpr std::int32_t kHotFolderJpegRequestKind = 1;

struct HotFolderRequest {
  std::int32_t kind;
  JpegOptions jpeg;  // kind 1
  std::uint8_t unused[20];
};

// The head of a picture block: width x height pixels of 4 bytes follow.
struct HotFolderPictureHead {
  std::int32_t width;
  std::int32_t height;
};

#pragma pack(pop)

static_assert(sizeof(HotFolderPreset) == 516);
static_assert(offsetof(HotFolderState, kind) == 4 + kAddressGrowth);
static_assert(offsetof(HotFolderState, title) == 8 + kAddressGrowth);
static_assert(offsetof(HotFolderState, settingsSets) == 264 + kAddressGrowth);
static_assert(offsetof(HotFolderState, optionPresets) == 51864 + kAddressGrowth);
static_assert(offsetof(HotFolderState, count) == 103464 + kAddressGrowth);
static_assert(offsetof(HotFolderState, folders) == 103468 + kAddressGrowth);
static_assert(offsetof(HotFolderState, capacity) == 238668 + kAddressGrowth);
static_assert(sizeof(HotFolderState) == 238672 + kAddressGrowth);
static_assert(sizeof(HotFolderCommand) == 8);
static_assert(sizeof(HotFolderQueue) == 135204);
static_assert(sizeof(HotFolderRequest) == 32);
static_assert(std::is_trivially_copyable_v<HotFolderState>);

}  // namespace vq
