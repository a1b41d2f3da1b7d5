#pragma once
// The frames of the current image. The head is the frame that the user edits and that every
// tool reads and writes. In the device store each frame is one record named "Frame" with ids
// from 16000 in list order; only the 5,536 bytes of the record are stored, never a link.
#include <cstdint>
#include <list>
#include <functional>
#include <string>

#include "core/resource_file.h"
#include "pipeline/frame_init.h"
#include "pipeline/frame_sanitizer.h"
#include "ui/frame_settings.h"

namespace vq {

inline constexpr std::int32_t kFirstFrameRecordId = 16000;
inline constexpr const char* kFrameRecordName = "Frame";

// What the repair of frames against the current source and device reads.
struct FrameValidationContext {
  double sourceWidth = 0.0;  // inches
  double sourceHeight = 0.0;
  SourceDeviceFlags device;
  bool saveToFile = false;
  DescratchParamsBytes descratchDefaults{};
  std::string filmMakerName;  // current maker of the film-profile list
  // Whether the film-profile list knows the profile for the maker code; null: every profile.
  std::function<bool(std::int16_t profile, const std::uint8_t (&makerCode)[4])> filmProfileKnown;
  // Limits the scale of a frame with locked pixels to what the device allows; may be null.
  std::function<void(FrameSettings*)> limitScaleToDevice;
  // Fits a new frame into the scan area; may be null.
  std::function<void(FrameSettings*)> clampFrameToScanArea;
};

class FrameList {
 public:
  [[nodiscard]] int CountFrames() const { return static_cast<int>(frames_.size()); }
  [[nodiscard]] bool Empty() const { return frames_.empty(); }
  // The current frame; the list must not be empty.
  [[nodiscard]] FrameSettings& Head() { return frames_.front(); }
  [[nodiscard]] const FrameSettings& Head() const { return frames_.front(); }
  // 1-based.
  [[nodiscard]] FrameSettings& At(int index);
  [[nodiscard]] const FrameSettings& At(int index) const;

  // Moves the index-th frame (the last when the list is shorter) to the head; index 0 finds
  // `record` by address first and does nothing when it is not in the list. Every frame keeps
  // its address: what points at a frame still finds it after the order changed.
  void BringFrameToHead(int index, const FrameSettings* record = nullptr);
  // Copies the index-th record and returns the index; with 0 or an index past the end
  // nothing is copied and the number of frames is returned.
  int CopyFrameByIndex(int index, FrameSettings* destination) const;
  void DeleteCurrentFrame();
  void FreeFrameList() { frames_.clear(); }
  void PrependFrameCopy(const FrameSettings& record) { frames_.push_front(record); }
  void AppendFrameCopy(const FrameSettings& record) { frames_.push_back(record); }
  [[nodiscard]] FrameList CopyFrameListReversed() const;
  // Head: the whole source as its area, no rotation.
  void ResetCurrentFrameArea(double sourceWidth, double sourceHeight);
  // Whether a frame before `index` (1-based) carries the name.
  [[nodiscard]] bool IsFrameNameTaken(int index, const char* name) const;
  // Clears the name flag of every frame whose name an earlier frame already carries.
  void ClearDuplicateFrameNames();

  void Swap(FrameList& other) noexcept { frames_.swap(other.frames_); }

  [[nodiscard]] auto begin() { return frames_.begin(); }
  [[nodiscard]] auto end() { return frames_.end(); }
  [[nodiscard]] auto begin() const { return frames_.begin(); }
  [[nodiscard]] auto end() const { return frames_.end(); }

 private:
  // A list, so that reordering moves no frame and a pointer to a frame stays valid until
  // that frame is deleted.
  std::list<FrameSettings> frames_;
};

// Writes the list as records 16000, 16001, ... of `type`. The new records are written first;
// the old ones are removed only when all are stored, so a failed write leaves the stored
// list as it was (plus, at worst, some of the new records, which the next store replaces).
[[nodiscard]] bool StoreFrameList(ResourceFile device, FourCC type, const FrameList& list);

// Builds the list from the stored records, dropping those that are not whole current
// records and repairing the others; without any, the list is one copy of `scanSettings`
// named `deviceName` (without its extension). The list is never empty afterwards. True when
// the store held records of the type.
bool LoadFrameList(ResourceFile device, FourCC type, const FrameSettings& scanSettings,
                   const std::string& deviceName, const FrameValidationContext& context,
                   FrameList* list);

// Brings every frame into line with the current source and device.
void ValidateFrameList(FrameList* list, const FrameValidationContext& context);
void ValidateFrame(FrameSettings* frame, const FrameValidationContext& context);

// The name of a new frame: the text cut to 47 characters, without its extension.
[[nodiscard]] std::string FrameNameFromFileName(const std::string& fileName);

}  // namespace vq
