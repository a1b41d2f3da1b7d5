/*
 * Copies one frame's settings over another as byte ranges and gives the target its own copies of
 * the stored records the current frame refers to. TransferSettingsToFrame first has
 * TransferFrameSettings copy the global correction block and the spans of kTransferred, then works
 * through the record ids listed in kFrameRecords. The ids are handled apart from the plain bytes
 * because two frames with the same id would share one record.
 */
#include "pipeline/frame_settings_transfer.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "retouch/clone_strokes.h"

namespace vq {
namespace {

struct ByteSpan {
  std::size_t begin;
  std::size_t end;
};

// A span runs from the first byte of one field to the end of another, so everything declared
// between the two is copied as well. The first must not be declared after the last, or end - begin
// would wrap round.
#define VQ_FIELDS(first, last)                                                                  \
  ByteSpan {                                                                                    \
    offsetof(FrameSettings, first), offsetof(FrameSettings, last) + sizeof(FrameSettings::last) \
  }
#define VQ_FIELD(field) VQ_FIELDS(field, field)

// What a frame takes over from another; the global correction block is sized by its header.
constexpr ByteSpan kTransferred[] = {
    VQ_FIELD(qFactor),
    VQ_FIELDS(screenRuling, outputResolution),
    VQ_FIELD(bitsPerSample),
    VQ_FIELD(colorMode),
    VQ_FIELDS(halftoning, usmThreshold),
    VQ_FIELDS(usmIntensity, draftQuality),
    VQ_FIELD(tone),
    VQ_FIELD(negativeTable),
    VQ_FIELD(invert),
    VQ_FIELD(focusMode),
    VQ_FIELD(focusPoint),
    VQ_FIELDS(flipHorizontal, quarterTurns),
    VQ_FIELD(deviceToolSwitch),
    VQ_FIELDS(usmMatrixSize, usmDarkContour),
    VQ_FIELDS(lockPixelDimension, prescanFocusValue),
    VQ_FIELDS(focusValue, multiExposure),
    VQ_FIELDS(adaptiveFilterIntensity, adaptiveFilterThreshold),
    VQ_FIELDS(filmProfile, scaleY),
    VQ_FIELDS(selectiveCorrectionKind, colourCastRemoval),
    VQ_FIELDS(greyPoints, highDynamicRange),
    VQ_FIELD(correctionLayers),
    VQ_FIELD(usmOversharpen),
    VQ_FIELD(filmMakerCode),
    VQ_FIELDS(descratchSetCount, descratch),
    VQ_FIELDS(channelBalance, autoChannelBalance),
    VQ_FIELD(hdrMultiExposure),
    VQ_FIELD(infraredWithHdr),
};

#undef VQ_FIELD
#undef VQ_FIELDS

// Ids below this count as no record: the transfer neither copies nor deletes them.
constexpr std::int32_t kFirstStoredRecordId = 128;

struct FrameRecordKind {
  std::int32_t FrameSettings::*field;
  FourCC type;
  std::int32_t lastId;
  const char* nameFormat;
};
constexpr FrameRecordKind kFrameRecords[] = {
    {&FrameSettings::iptcRecordId, MakeFourCC("IPTF"), 0xFFFF, "IPTC_%ld"},
    {&FrameSettings::pixelCloningRecordId, kCloneRecordType, 0x7FFF, kCloneRecordNameFormat},
};

// Frames are told apart by address, so `except` has to be the list's own element and not a copy of
// it.
bool UsedByAnotherFrame(const FrameList& frames, const FrameSettings* except,
                        std::int32_t FrameSettings::*field, std::int32_t id) {
  return std::any_of(frames.begin(), frames.end(), [&](const FrameSettings& frame) {
    return &frame != except && frame.*field == id;
  });
}

// A copy of the record `id` under the first free id of its kind; 0 when none could be made.
std::int32_t CopyRecord(ResourceFile store, const FrameRecordKind& kind, std::int32_t id) {
  std::uint32_t size = 0;
  std::int32_t fresh = 0;
  if (!GetRecordSize(store, kind.type, id, &size) ||
      !FindFreeRecordId(store, kind.type, &fresh, kFirstStoredRecordId, kind.lastId + 1)) {
    return 0;
  }
  std::vector<std::uint8_t> data(size);
  if (!ReadRecord(store, kind.type, id, data.data(), size)) return 0;
  char name[64];
  std::snprintf(name, sizeof name, kind.nameFormat, static_cast<long>(fresh));
  return AddRecord(store, kind.type, fresh, data.data(), size, name).IsOk() ? fresh : 0;
}

}  // namespace

void TransferFrameSettings(const FrameSettings& from, FrameSettings* to) {
  const auto* source = reinterpret_cast<const std::uint8_t*>(&from);
  auto* target = reinterpret_cast<std::uint8_t*>(to);
  // The block's length is the source's own; it never reaches the fields behind the block.
  constexpr std::size_t kBlock = offsetof(FrameSettings, globalCorrection);
  constexpr auto kBlockRoom =
      static_cast<std::int32_t>(offsetof(FrameSettings, opticalResolutionX) - kBlock);
  // A negative length copies nothing, and one larger than the room is cut to it.
  const auto block =
      static_cast<std::size_t>(std::clamp<std::int32_t>(from.globalBlockLength, 0, kBlockRoom));
  std::memcpy(target + kBlock, source + kBlock, block);
  for (const ByteSpan& span : kTransferred) {
    std::memcpy(target + span.begin, source + span.begin, span.end - span.begin);
  }
}

void TransferSettingsToFrame(FrameList& frames, int target, ResourceFile store) {
  // Position 1 is the current frame itself. A transfer onto itself would hand memcpy overlapping
  // memory and clear the very ids that are to be copied.
  if (target < 2 || target > frames.CountFrames()) return;
  const FrameSettings& current = frames.Head();
  FrameSettings& into = frames.At(target);
  TransferFrameSettings(current, &into);
  for (const FrameRecordKind& kind : kFrameRecords) {
    // The id is cleared first, so a null store or a failed copy leaves the target with 0 and not
    // with an id it should no longer hold. If the current frame has 130 and the target 131, the
    // target gets a fresh id such as 132, and 131 is deleted unless another frame still uses it.
    const std::int32_t old = into.*kind.field;
    into.*kind.field = 0;
    if (store.IsNull()) continue;
    if (current.*kind.field >= kFirstStoredRecordId) {
      into.*kind.field = CopyRecord(store, kind, current.*kind.field);
    }
    if (old >= kFirstStoredRecordId && !UsedByAnotherFrame(frames, &into, kind.field, old)) {
      (void)DeleteRecord(store, kind.type, old);
    }
  }
}

}  // namespace vq
