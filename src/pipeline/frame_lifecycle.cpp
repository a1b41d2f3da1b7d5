/*
 * Keeps undo copies of the current frame and puts frames back to their defaults. Saving copies the
 * frame and tone edit state into a snapshot; swapping exchanges them, so a second swap undoes the
 * first. Mask data is held outside the frame record, in a named store record or as bits in a file,
 * and therefore has its own save and exchange steps. Resets start from a stored settings set or
 * from InitFrameSettings.
 */
#include "pipeline/frame_lifecycle.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "core/file_replacement.h"
#include "pipeline/settings_sets.h"

namespace vq {
namespace {

// A name that fills its field has no terminator; strnlen stops at the field's end.
std::string TerminatedText(const char* text, std::size_t capacity) {
  return std::string(text, strnlen(text, capacity));
}

// Curve version, gamma, logarithmicMidtone and grey balance survive the reset, so they are taken
// out before ResetToneBlock and put back after it. The context's tone defaults replace its zeros
// for contrast, brightness and the three corrections.
void ResetEditedBlock(ToneBlock* b, const FrameResetContext& context) {
  const OptionsRecord* o = context.init.options;
  const std::int32_t version = b->curveVersion;
  const double gamma = b->gamma;
  const std::uint8_t logarithmic = b->logarithmicMidtone;
  std::int16_t pairs[kGreyPoints][2];
  std::memcpy(pairs, b->greyBalance, sizeof pairs);
  ResetToneBlock(b, o ? o->Internal_Target[0] : 0, o ? o->Internal_Target[1] : 255,
                 o ? o->Internal_Range[0] : 0, o ? o->Internal_Range[1] : 255);
  b->contrast = context.toneDefaults.contrast;
  b->brightness = context.toneDefaults.brightness;
  b->midtoneCorrection = context.toneDefaults.midtone;
  b->highlightCorrection = context.toneDefaults.highlight;
  b->shadowCorrection = context.toneDefaults.shadow;
  b->curveVersion = version;
  b->gamma = gamma;
  b->logarithmicMidtone = logarithmic;
  std::memcpy(b->greyBalance, pairs, sizeof pairs);
}

// After a reset of all frames this repeats what InitFrameSettings has just written; after a reset
// of one frame it is what clears these fields.
void ResetCorrectionsOfCurrent(FrameSettings* f, const FrameResetContext& context) {
  f->globalCorrectionZones = 7;
  for (auto& slot : f->globalCorrectionOffsets) std::fill(slot + 1, slot + 6, std::int16_t{0});
  f->rawFilterSecondStage = 0;
  f->rawExposure = 0;
  f->rawExposureSecond = 0;
  f->rawSaturation = 0;
  f->rawFilterFirstStage = 0;
  f->descratchMode = DustRemovalMode::Off;
  std::memset(f->hueCorrection, 0, sizeof f->hueCorrection);
  ResetCorrectionLayers(f);
  ResetDescratchSets(f, context.init.descratchDefaults);
  std::memset(f->reserved5301, 0, sizeof f->reserved5301);
}

}  // namespace

// The "MASK" record named `name` becomes (or replaces) its "MSKU" copy.
void CopyMaskToUndo(ResourceFile preferences, const std::string& name) {
  std::int32_t id = 0;
  const auto mask = ReadNamedStoreRecord(preferences, name.c_str(), kMaskRecordType, &id);
  // The copy keeps the mask's id. If no mask of that name can be read, an earlier undo copy stays
  // as it is.
  if (mask) ReplaceStoreRecord(preferences, name.c_str(), mask, kMaskUndoRecordType, id);
}

// Exchanges: the current mask goes to undo, the undo copy named `restored` becomes the mask.
void ExchangeMasks(ResourceFile preferences, const std::string& current,
                   const std::string& restored) {
  std::int32_t currentId = 0;
  std::int32_t restoredId = 0;
  // Both records are read before either is written: with equal names the first write could replace
  // the undo copy that the second still needs. Each half is done only if its record was read.
  const auto mask = ReadNamedStoreRecord(preferences, current.c_str(), kMaskRecordType, &currentId);
  const auto undo =
      ReadNamedStoreRecord(preferences, restored.c_str(), kMaskUndoRecordType, &restoredId);
  if (mask) ReplaceStoreRecord(preferences, current.c_str(), mask, kMaskUndoRecordType, currentId);
  if (undo) ReplaceStoreRecord(preferences, restored.c_str(), undo, kMaskRecordType, restoredId);
}

void SaveFrameSettings(const FrameSettings& current, const ToneEditState& edit,
                       FrameSnapshot* saved) {
  saved->frame = current;
  saved->editedToneBlock = edit.edited;
  saved->selectedToneChannels = edit.channelMask;
}

void SwapFrameSettings(FrameSettings* current, ToneEditState* edit, FrameSnapshot* saved) {
  std::swap(*current, saved->frame);
  std::swap(edit->edited, saved->editedToneBlock);
  std::swap(edit->channelMask, saved->selectedToneChannels);
}

void SaveFrameSettingsWithPoints(const FrameSettings& current, const ToneEditState& edit,
                                 FrameSnapshot* saved) {
  SaveFrameSettings(current, edit, saved);
  std::memcpy(saved->pointLocks, edit.pointLocks, sizeof saved->pointLocks);
}

// Pair this with SaveFrameSettingsWithPoints; the plain save does not store the locks, so the edit
// state would receive those of an older save.
void SwapFrameSettingsWithPoints(FrameSettings* current, ToneEditState* edit,
                                 FrameSnapshot* saved) {
  SwapFrameSettings(current, edit, saved);
  std::swap(edit->pointLocks, saved->pointLocks);
}

// Gives nothing for a null or empty name, a record that is not found or a failed read, and then
// leaves id untouched. A record of size 0 is a success with an empty vector.
std::optional<std::vector<std::uint8_t>> ReadNamedStoreRecord(ResourceFile store, const char* name,
                                                              FourCC type, std::int32_t* id) {
  if (name == nullptr || *name == '\0') return std::nullopt;
  std::int32_t found = 0;
  std::uint32_t size = 0;
  if (!FindRecordByName(store, type, name, &found) || !GetRecordSize(store, type, found, &size)) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> data(size);
  if (size != 0 && !ReadRecord(store, type, found, data.data(), size)) return std::nullopt;
  *id = found;
  return data;
}

bool ReplaceStoreRecord(ResourceFile store, const char* name,
                        const std::optional<std::vector<std::uint8_t>>& data, FourCC type,
                        std::int32_t id) {
  // Absent data means removal, and the result then tells whether the deletion worked. The mask
  // functions therefore test what they read before calling. An empty vector still counts as data
  // and is stored.
  if (name == nullptr || *name == '\0' || id == 0 || !data)
    return DeleteRecord(store, type, id).IsOk();
  // The store replaces a record of the same type and id only once the new one is written.
  return AddRecord(store, type, id, data->data(), static_cast<std::uint32_t>(data->size()), name)
      .IsOk();
}

// Unlike SaveFrameSettings this leaves the snapshot's selected channels alone, and SwapMaskUndo
// does not exchange them either.
void SaveSettingsUndo(ResourceFile preferences, const FrameSettings& current,
                      const ToneEditState& edit, FrameSnapshot* saved) {
  saved->frame = current;
  saved->editedToneBlock = edit.edited;
  CopyMaskToUndo(preferences, TerminatedText(saved->frame.maskName, sizeof saved->frame.maskName));
}

void SwapMaskUndo(ResourceFile preferences, FrameSettings* current, ToneEditState* edit,
                  FrameSnapshot* saved) {
  // Runs before the swap, while each side still holds the name of its own mask.
  ExchangeMasks(preferences, TerminatedText(current->maskName, sizeof current->maskName),
                TerminatedText(saved->frame.maskName, sizeof saved->frame.maskName));
  std::swap(*current, saved->frame);
  std::swap(edit->edited, saved->editedToneBlock);
}

std::uint64_t MaskBitsSize(std::int32_t width, std::int32_t height, int bitsPerPixel) {
  if (width <= 0 || height <= 0 || bitsPerPixel <= 0) return 0;
  // Rows are padded to whole 4-byte units: 33 pixels at 1 bit need (33 + 31) / 32 * 4 = 8 bytes,
  // so 10 rows take 80. The casts widen to 64 bits before multiplying.
  const std::uint64_t row =
      (static_cast<std::uint64_t>(bitsPerPixel) * static_cast<std::uint64_t>(width) + 31) / 32 * 4;
  return row * static_cast<std::uint64_t>(height);
}

bool WriteMaskUndoBits(const std::string& path, std::span<const std::uint8_t> bits) {
  if (ReplaceFileContents(path.c_str(), bits).IsOk()) return true;
  // An older undo file would undo to the wrong mask.
  std::error_code error;
  std::filesystem::remove(path, error);
  return false;
}

bool SwapMaskUndoBits(const std::string& path, std::span<std::uint8_t> bits) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  // The stored bits must fill the caller's buffer exactly; otherwise neither side is changed.
  if (error || size != bits.size()) return false;
  std::vector<std::uint8_t> stored(bits.size());
  {
    // The inner block closes the stream before the file is replaced; on some systems an open file
    // cannot be.
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(stored.data()), static_cast<std::streamsize>(stored.size()));
    if (!in) return false;
  }
  // The buffer is overwritten only once its bits are in the file, so a failed write leaves the
  // caller's mask as it was, though the undo file is then removed.
  if (!WriteMaskUndoBits(path, bits)) return false;
  std::memcpy(bits.data(), stored.data(), stored.size());
  return true;
}

void ResetFrameSettings(FrameSettings* record, bool wholeSource, const FrameResetContext& context) {
  const FrameSanitizeContext sanitize{context.init.sourceWidth, context.init.sourceHeight,
                                      context.init.descratchDefaults};
  // An id of 0 or a set that fails to load leads to InitFrameSettings. That covers the whole
  // source in any case, so wholeSource matters only on the way through a set.
  if (context.defaultSettingsSetId != 0 &&
      LoadNamedSetting(context.preferences, context.defaultSettingsSetId, record, wholeSource,
                       sanitize)) {
    if (wholeSource) {
      record->areaLeft = record->areaTop = 0.0;
      record->areaWidth = context.init.sourceWidth;
      record->areaHeight = context.init.sourceHeight;
    }
  } else {
    InitFrameSettings(record, false, context.init);
  }
  // Comes last, so that it works on the finished record and nothing above overwrites its changes.
  if (context.applyDevelopSettings) context.applyDevelopSettings(record);
}

void ResetFrameSettingsWholeSource(FrameSettings* record, const FrameResetContext& context) {
  ResetFrameSettings(record, true, context);
}

FrameResetOutcome ResetCurrentFrame(bool allFrames, bool keepScanScale, FrameList* list,
                                    FrameSettings* scanSettings, ToneEditState* edit,
                                    FrameSnapshot* saved, const FrameResetContext& context) {
  FrameResetOutcome outcome;
  if (list->Empty()) list->AppendFrameCopy(*scanSettings);
  FrameSettings& head = list->Head();
  if (head.pixelCloningRecordId >= kFirstCloneRecordId) {
    (void)DeleteRecord(context.device, kCloneRecordType, head.pixelCloningRecordId);
    outcome.cloningStrokesRemoved = true;
  }
  // The strokes are gone: a later record under the same id must not be taken for them.
  head.pixelCloningRecordId = 0;
  head.pixelCloningOn = 0;
  // Kept before the block is changed, so that the earlier curve is still at hand.
  saved->previousEditedToneBlock = edit->edited;
  ResetEditedBlock(&edit->edited, context);

  if (allFrames) {
    outcome.saveToFile = context.familyHost;
    while (list->CountFrames() > 1) list->DeleteCurrentFrame();
    InitFrameSettings(scanSettings, false, context.init);
    list->Head() = *scanSettings;
    if (context.clampFrameToScanArea) context.clampFrameToScanArea(&list->Head());
  } else {
    // Only the fields listed here and in ResetCorrectionsOfCurrent are reset; the frame's area,
    // resolution and names stay. The two matrices become zero, not the options' values.
    FrameSettings fresh{};
    InitFrameSettings(&fresh, false, context.init);
    std::memcpy(head.negativeTable, fresh.negativeTable, sizeof head.negativeTable);
    std::memcpy(head.globalCorrection, fresh.globalCorrection, sizeof head.globalCorrection);
    std::memset(head.globalCorrectionExtra, 0, sizeof head.globalCorrectionExtra);
    std::memset(head.sixColourMatrix, 0, sizeof head.sixColourMatrix);
    std::memset(head.twelveSectorTable, 0, sizeof head.twelveSectorTable);
    head.selectiveCorrectionKind = SelectiveCorrection::SixColourMatrix;
    // The reset block goes to the selected channels only: mask 5 means channels 0 and 2. This has
    // to run before the mask itself is reset below.
    for (int c = 0; c < kToneChannels; ++c) {
      if ((edit->channelMask & (1u << c)) != 0) head.tone[c] = edit->edited;
    }
    if (keepScanScale) {
      head.scaleX = scanSettings->scaleX;
      head.scaleY = scanSettings->scaleY;
    }
  }
  // head was taken before frames could be deleted, so the list is asked again.
  FrameSettings& current = list->Head();
  ResetCorrectionsOfCurrent(&current, context);
  edit->channelMask =
      current.colorMode == FrameColorMode::Color ? kColourToneChannels : kMasterToneChannel;
  return outcome;
}

}  // namespace vq
