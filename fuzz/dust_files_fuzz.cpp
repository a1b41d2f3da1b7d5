// The dust dialog's own data over damaged bytes: a named preset as the store holds it, and
// the mask state with its mask record and the undo file of the detail bitmap. A preset read
// is in range and does the same work as itself; an undo followed by a redo gives back the
// mask record and the bits as they were; an undo file of the wrong size is refused untouched.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "colorcorrect/mask_region.h"
#include "dust/descratch_edit_state.h"
#include "dust/descratch_presets.h"
#include "pipeline/frame_lifecycle.h"
#include "scratch_file.h"

namespace {

enum class DustFile : std::uint8_t { Preset, MaskUndo, Count };

void ReadPreset(std::span<const std::uint8_t> bytes) {
  const vq::UniqueResourceFile store = vq::fuzz::OpenScratchStore("dust.prf");
  for (const bool infrared : {false, true}) {
    const vq::FourCC type = vq::DustPresetType(infrared);
    if (!vq::AddRecord(store.Get(), type, vq::kFirstDustPresetId, bytes.data(),
                       static_cast<std::uint32_t>(bytes.size()), "preset")) {
      return;
    }
    vq::DescratchParams set{};
    if (!vq::ReadDustPreset(store.Get(), type, "preset", &set)) continue;
    vq::DescratchParams again = set;
    if (vq::SanitizeDescratchParams(&again) || std::memcmp(&again, &set, sizeof set) != 0) {
      std::abort();  // what was read was not brought into range
    }
    vq::StoreEditState(vq::EditStateOf(set), &again);
    if (!vq::FindMatchingDustPreset(store.Get(), type, {"preset"}, again, infrared)) std::abort();
  }
}

std::optional<std::vector<std::uint8_t>> MaskRecord(vq::ResourceFile store, const char* name) {
  std::int32_t id = 0;
  return vq::ReadNamedStoreRecord(store, name, vq::kMaskRecordType, &id);
}

// The state's first 124 bytes; the rest is the mask record its name addresses and the undo
// file, split at the middle.
void UndoMask(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < vq::kMaskStateSize) return;
  std::array<std::uint8_t, vq::kMaskStateSize> state{};
  std::memcpy(state.data(), bytes.data(), state.size());
  const std::span<const std::uint8_t> rest = bytes.subspan(vq::kMaskStateSize);
  const auto* name = reinterpret_cast<const char*>(state.data() + vq::kMaskStateNameOffset);
  const std::string mask(name, strnlen(name, vq::kMaskStateSize - vq::kMaskStateNameOffset));
  const vq::UniqueResourceFile store = vq::fuzz::OpenScratchStore("masks.prf");
  const std::span<const std::uint8_t> record = rest.first(rest.size() / 2);
  if (!mask.empty() && !vq::AddRecord(store.Get(), vq::kMaskRecordType, 300, record.data(),
                                      static_cast<std::uint32_t>(record.size()), mask.c_str())) {
    return;
  }
  const auto before = MaskRecord(store.Get(), mask.c_str());
  vq::FrameSnapshot saved;
  vq::SaveMaskUndo(store.Get(), state, &saved);
  vq::SwapMaskUndoWithHeader(store.Get(), state, &saved);
  vq::SwapMaskUndoWithHeader(store.Get(), state, &saved);
  if (MaskRecord(store.Get(), mask.c_str()) != before ||
      std::memcmp(state.data(), bytes.data(), state.size()) != 0) {
    std::abort();  // undo and redo did not come back to the mask as it was
  }

  const std::span<const std::uint8_t> file = rest.subspan(record.size());
  const std::string path = vq::fuzz::WriteScratchFile("undo.bits", file).string();
  const std::int32_t width = 1 + state[0] % 40;
  const std::int32_t height = 1 + state[1] % 40;
  std::vector<std::uint8_t> bits(vq::MaskBitsSize(width, height, 1 + 7 * (state[2] % 4)), 0x5A);
  const std::vector<std::uint8_t> original = bits;
  if (!vq::SwapMaskUndoBits(path, bits)) {
    if (bits != original) std::abort();  // refused, yet the bits changed
    return;
  }
  if (!std::equal(bits.begin(), bits.end(), file.begin(), file.end()) ||
      !vq::SwapMaskUndoBits(path, bits) || bits != original) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  switch (static_cast<DustFile>(data[0] % static_cast<std::uint8_t>(DustFile::Count))) {
    case DustFile::Preset:
      ReadPreset(bytes);
      break;
    case DustFile::MaskUndo:
      UndoMask(bytes);
      break;
    case DustFile::Count:
      break;
  }
  return 0;
}
