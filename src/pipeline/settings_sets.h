#pragma once
// Named settings sets (one frame's settings under a name) and frame sets (a whole frame
// list under a name) in the preferences store, and the conversion and upgrade of frame
// records and frame sets stored by older versions. Sets are shared by all images, so the
// per-image record ids (IPTC record, cloning strokes) never travel with them.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/four_cc.h"
#include "core/resource_file.h"
#include "pipeline/frame_list.h"
#include "pipeline/frame_sanitizer.h"
#include "ui/frame_settings.h"
#include "prefs/options_record.h"

namespace vq {

inline constexpr FourCC kSettingsSetType = MakeFourCC("Set1");
inline constexpr std::size_t kOldFrameRecordSize = 5208;
inline constexpr std::size_t kFrameSetHeaderSize = 2;

// Loads "Set1" record `id` into `record`, keeping the record's name, its per-image record
// ids and, with `keepGeometry`, its area, rectangles and angle. False (record unchanged) when
// the set is missing, not a whole current record, or unreadable.
[[nodiscard]] bool LoadNamedSetting(ResourceFile preferences, std::int32_t id,
                                    FrameSettings* record, bool keepGeometry,
                                    const FrameSanitizeContext& context);

// "Setting_128" and the like: the prefix (or "_" without one) and the id.
[[nodiscard]] std::string DefaultSetName(const char* prefix, std::int32_t id);

enum class SaveSetResult { Saved, NameTaken, Failed };
// Stores `data` under `name` and a new id. A record of the type with exactly this name is
// replaced only with `replaceSameName`, and removed only after the new one is stored.
[[nodiscard]] SaveSetResult SaveNamedRecord(ResourceFile preferences, FourCC type,
                                            std::span<const std::uint8_t> data, const char* name,
                                            bool replaceSameName, std::int32_t* id = nullptr);
// A settings set of the frame: the per-image record ids cleared.
[[nodiscard]] std::vector<std::uint8_t> SettingsSetData(const FrameSettings& frame);

// 1-based position (in store order) of the first set that equals the frame apart from its
// area, name and per-image ids; 0 when none does.
[[nodiscard]] int FindMatchingSettingsSet(ResourceFile preferences, const FrameSettings& current);

// Frame-set data: an int16 count and the records from the head, per-image ids cleared.
[[nodiscard]] std::vector<std::uint8_t> BuildFrameSetData(const FrameList& list);
// The frames of a set. Refused unless the count is at least 1, the data holds exactly that
// many records and each is a whole current record.
[[nodiscard]] bool ParseFrameSetData(std::span<const std::uint8_t> data, FrameList* frames,
                                     const FrameSanitizeContext& context);
[[nodiscard]] int FindMatchingFrameSet(ResourceFile preferences, FourCC type,
                                       const FrameList& list);
// Replaces the frames by the stored set of that id: built aside, checked and repaired, the
// later of two frames with one name losing it; anything wrong leaves the frames as they were.
[[nodiscard]] bool LoadFrameSetRecord(ResourceFile preferences, FourCC type, std::int32_t id,
                                      FrameList* frames, const FrameSanitizeContext& context);

// Copies the frame sets of `type` from another store whose first frame is current and whose
// length is sound, under new ids; a name that `takenNames` already holds (compared without
// case) gets the new id appended. Returns the number imported.
std::int32_t ImportFrameSets(ResourceFile source, ResourceFile preferences, FourCC type,
                             std::vector<std::string> takenNames);

// The same from a preferences file the user chose; the current device store itself
// (`deviceStorePath`) is refused, as is a file that is not a store. -1 when refused.
std::int32_t ImportFrameSetsFromFile(const std::string& path, const std::string& deviceStorePath,
                                     ResourceFile preferences, FourCC type,
                                     std::vector<std::string> takenNames);

// An old 5,208-byte frame record as a current one.
[[nodiscard]] bool ConvertOldFrameRecord(std::span<const std::uint8_t> old,
                                         const OptionsRecord* options, FrameSettings* frame);

enum class UpgradeResult { Current, Upgraded, Refused };
// A stored frame of an older version in the current layout, upgraded; `consumed` receives
// the bytes the stored frame takes (its version's length).
[[nodiscard]] UpgradeResult UpgradeFrameRecord(std::span<const std::uint8_t> stored,
                                               const DescratchParamsBytes& descratchDefaults,
                                               FrameSettings* frame, std::size_t* consumed);

// Start-up conversions. An old record is removed only after its new one is stored; one that
// cannot be converted stays as it is. Each returns the number of records converted.
std::int32_t ConvertOldFrameRecords(ResourceFile device, const OptionsRecord* options);
std::int32_t ConvertOldFrameSets(ResourceFile preferences, const OptionsRecord* options);
// Moves the frame sets and gradation presets that older versions kept in the device store
// (the old frame-set types and "GRAD") into the preferences store under fresh ids; a record
// leaves the device store only once its copy is stored.
std::int32_t MoveOldFrameSetRecords(ResourceFile device, ResourceFile preferences);
std::int32_t UpgradeAllFrameRecords(ResourceFile device,
                                    const DescratchParamsBytes& descratchDefaults);
std::int32_t UpgradeAllFrameSets(ResourceFile preferences,
                                 const DescratchParamsBytes& descratchDefaults);

}  // namespace vq
