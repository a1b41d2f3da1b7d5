/*
 * Holds the frames of one image in order, with position 1 the frame being edited, and carries them
 * to and from the device store. Loading reads each record, sanitizes it, fits it to the current
 * source and device and clears repeated names, all on a local list that is swapped into the
 * caller's only when it is finished. Storing goes the other way with consecutive ids, then deletes
 * what lies outside the range just written. Reordering relinks nodes instead of copying records,
 * which pointers to frames depend on.
 */
#include "pipeline/frame_list.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

#include "pipeline/frame_geometry.h"

namespace vq {
namespace {

// Just above a full turn in radians (2 pi is about 6.283), so a stored angle of exactly one turn
// still passes.
constexpr double kMaxAngle = 6.3;
constexpr std::size_t kMaxFrameNameLength = 47;

// The unturned rectangle equals the area only for a frame that is not turned, so both callers also
// set the angle to zero. The bytes are copied in the order left, top, width, height.
void CopyAreaIntoRects(FrameSettings* f) {
  const double area[4] = {f->areaLeft, f->areaTop, f->areaWidth, f->areaHeight};
  std::memcpy(f->unrotatedRect, area, sizeof area);
  std::memcpy(f->areaCopy, area, sizeof area);
}

FrameSanitizeContext SanitizeContextOf(const FrameValidationContext& c) {
  return {c.sourceWidth, c.sourceHeight, c.descratchDefaults};
}

}  // namespace

FrameSettings& FrameList::At(int index) {
  return const_cast<FrameSettings&>(std::as_const(*this).At(index));
}

const FrameSettings& FrameList::At(int index) const {
  if (index < 1 || index > CountFrames()) throw std::out_of_range("frame index");
  return *std::next(frames_.begin(), index - 1);
}

void FrameList::BringFrameToHead(int index, const FrameSettings* record) {
  if (frames_.empty()) return;
  if (index == 0) {
    const auto found = std::find_if(frames_.begin(), frames_.end(),
                                    [record](const FrameSettings& f) { return &f == record; });
    if (found == frames_.end()) return;
    index = static_cast<int>(std::distance(frames_.begin(), found)) + 1;
  }
  index = std::min(index, CountFrames());
  if (index <= 1) return;
  // Only the links change: A B C with index 3 becomes C A B, and the others keep their order.
  frames_.splice(frames_.begin(), frames_, std::next(frames_.begin(), index - 1));
}

int FrameList::CopyFrameByIndex(int index, FrameSettings* destination) const {
  if (index < 1 || index > CountFrames()) return CountFrames();
  *destination = At(index);
  return index;
}

// The second frame becomes current. A reference to the old head is dead afterwards, so what is
// still needed from it must be copied first.
void FrameList::DeleteCurrentFrame() {
  if (!frames_.empty()) frames_.pop_front();
}

FrameList FrameList::CopyFrameListReversed() const {
  FrameList copy;
  for (const FrameSettings& f : frames_) copy.frames_.push_front(f);
  return copy;
}

void FrameList::ResetCurrentFrameArea(double sourceWidth, double sourceHeight) {
  if (frames_.empty()) return;
  FrameSettings& head = Head();
  head.areaLeft = head.areaTop = 0.0;
  head.areaWidth = sourceWidth;
  head.areaHeight = sourceHeight;
  head.rotationAngle = 0.0f;
  CopyAreaIntoRects(&head);
}

bool FrameList::IsFrameNameTaken(int index, const char* name) const {
  for (int i = 1; i < index && i <= CountFrames(); ++i) {
    const FrameSettings& f = At(i);
    if (f.hasName != 0 && std::strncmp(f.name, name, sizeof f.name) == 0) return true;
  }
  return false;
}

// Runs from front to back, so the earliest frame keeps its name. With X, X, X the second is
// cleared and the third still matches the first.
void FrameList::ClearDuplicateFrameNames() {
  for (int i = 2; i <= CountFrames(); ++i) {
    FrameSettings& f = At(i);
    if (f.hasName != 0 && IsFrameNameTaken(i, f.name)) {
      f.hasName = 0;
      f.name[0] = '\0';
    }
  }
}

bool StoreFrameList(ResourceFile device, FourCC type, const FrameList& list) {
  if (list.Empty()) return false;
  std::int32_t id = kFirstFrameRecordId;
  for (const FrameSettings& frame : list) {
    if (!AddRecord(device, type, id++, &frame, sizeof frame, kFrameRecordName)) return false;
  }
  const std::int32_t lastId = id - 1;
  std::vector<RecordSummary> stored;
  if (!ListRecords(device, type, &stored)) return false;
  bool ok = true;
  for (const RecordSummary& record : stored) {
    // After three frames were written the range is 16000 to 16002, so a record 16003 left by a
    // longer list is deleted.
    if (record.id < kFirstFrameRecordId || record.id > lastId) {
      // The call stands before `&& ok`, so one failed deletion does not stop the others.
      ok = DeleteRecord(device, type, record.id) && ok;
    }
  }
  return ok;
}

std::string FrameNameFromFileName(const std::string& fileName) {
  std::string name = fileName.substr(0, std::min(fileName.size(), kMaxFrameNameLength));
  const std::size_t dot = name.find_last_of('.');
  const std::size_t separator = name.find_last_of("\\/:");
  // A dot counts as the start of an extension only after the last separator: "roll.12/img" stays
  // whole, "img.tif" becomes "img". The cut to 47 comes first, so an extension beyond it is simply
  // lost.
  if (dot != std::string::npos && (separator == std::string::npos || dot > separator)) {
    name.erase(dot);
  }
  return name;
}

bool LoadFrameList(ResourceFile device, FourCC type, const FrameSettings& scanSettings,
                   const std::string& deviceName, const FrameValidationContext& context,
                   FrameList* list) {
  const std::int32_t count = CountRecords(device, type);
  FrameList loaded;
  if (count <= 0) {
    FrameSettings frame = scanSettings;
    const std::string name = FrameNameFromFileName(deviceName);
    std::memset(frame.name, 0, sizeof frame.name);
    std::memcpy(frame.name, name.data(), std::min(name.size(), sizeof frame.name - 1));
    frame.hasName = name.empty() ? 0 : 1;
    SetFilmMakerCode(&frame, context.filmMakerName);
    if (context.clampFrameToScanArea) context.clampFrameToScanArea(&frame);
    loaded.AppendFrameCopy(frame);
    list->Swap(loaded);
    return false;
  }
  const FrameSanitizeContext sanitize = SanitizeContextOf(context);
  std::vector<std::uint8_t> bytes;
  for (std::int32_t i = 0; i < count; ++i) {
    std::uint32_t size = 0;
    // Ids are expected without gaps from the first one; a missing id or a record of another size
    // is skipped, and the frames behind it are still read.
    if (!GetRecordSize(device, type, kFirstFrameRecordId + i, &size) ||
        size != kFrameSettingsSize) {
      continue;
    }
    bytes.resize(size);
    if (!ReadRecord(device, type, kFirstFrameRecordId + i, bytes.data(), size)) continue;
    FrameSettings frame;
    if (!AcceptStoredFrame(bytes, &frame, sanitize)) continue;
    if (context.device.infraredChannel && frame.descratchMode == DustRemovalMode::Software)
      frame.descratchMode = DustRemovalMode::Off;
    loaded.AppendFrameCopy(frame);
  }
  // Records existed but none was usable. The fallback frame keeps the name of the scan settings,
  // and the result is still true.
  if (loaded.Empty()) loaded.AppendFrameCopy(scanSettings);
  ValidateFrameList(&loaded, context);
  loaded.ClearDuplicateFrameNames();
  list->Swap(loaded);
  return true;
}

void ValidateFrame(FrameSettings* f, const FrameValidationContext& c) {
  FrameArea area{f->areaLeft, f->areaTop, f->areaWidth, f->areaHeight};
  if (c.sourceWidth > 0.0 && c.sourceHeight > 0.0) {
    ClampAreaToSource(&area, c.sourceWidth, c.sourceHeight);
    f->areaLeft = area.x;
    f->areaTop = area.y;
    f->areaWidth = area.width;
    f->areaHeight = area.height;
  }
  // Written as a negated range test so that a NaN angle fails too. Angle and unturned rectangle
  // are replaced together, because either one alone would no longer match the area.
  if (!(f->rotationAngle >= -kMaxAngle && f->rotationAngle <= kMaxAngle) ||
      f->unrotatedRect[2] == 0.0 || f->unrotatedRect[3] == 0.0) {
    CopyAreaIntoRects(f);
    f->rotationAngle = 0.0f;
  }
  for (ToneBlock& b : f->tone) {
    for (int i = 0; i < kToneBasePoints; ++i) {
      // Compared unsigned, so negative points also become 255.
      if (static_cast<std::uint16_t>(b.inputPoints[i]) > 255) b.inputPoints[i] = 255;
      if (static_cast<std::uint16_t>(b.outputPoints[i]) > 255) b.outputPoints[i] = 255;
    }
    for (std::int16_t* v : {&b.shadow, &b.highlight, &b.outputMinimum, &b.outputMaximum,
                            &b.compressionLow, &b.compressionHigh}) {
      *v = std::min<std::int16_t>(*v, 255);
    }
  }
  if (f->filterType == FilterType::None) f->descreenSetting = 0;
  // At most one exposure mode survives, and HDR wins: with both set, the plain one is cleared here
  // and stays cleared even if the device then proves to lack the HDR tool.
  if (f->hdrMultiExposure != HdrMultiExposure::Off) f->multiExposure = 0;
  if (!c.device.multiExposureTool) f->multiExposure = 0;
  if (f->multiExposure != 0) f->hdrMultiExposure = HdrMultiExposure::Off;
  if (!c.device.hdrMultiExposureTool) f->hdrMultiExposure = HdrMultiExposure::Off;
  if (f->hdrMultiExposure != HdrMultiExposure::Off) f->hdrMultiExposure = HdrMultiExposure::One;
  if (!c.device.cameraRaw) {
    f->rawFilterSecondStage = 0;
    f->rawFilterFirstStage = 0;
  }
  if (f->lockPixelDimension != 0 && c.limitScaleToDevice) c.limitScaleToDevice(f);
  if (c.device.negativesSupported) f->invert = 0;
  if (f->filmProfile != 0 && c.filmProfileKnown &&
      !c.filmProfileKnown(f->filmProfile, f->filmMakerCode)) {
    f->filmProfile = 0;
    f->filmProfileParameter = 0.5f;
    SetFilmMakerCode(f, c.filmMakerName);
  }
  f->maskParameterA = std::min<std::uint8_t>(f->maskParameterA, 100);
  f->maskParameterB = std::min<std::uint8_t>(f->maskParameterB, 100);
  if (!c.saveToFile && f->highDynamicRange != 0) {
    f->highDynamicRange = 0;
    f->infraredWithHdr = 0;
  }
}

void ValidateFrameList(FrameList* list, const FrameValidationContext& context) {
  for (FrameSettings& frame : *list) ValidateFrame(&frame, context);
}

}  // namespace vq
