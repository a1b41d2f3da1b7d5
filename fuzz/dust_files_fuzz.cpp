// The dust dialog's own data over damaged bytes: a named preset as the store holds it, and
// the undo file of the detail bitmap. A preset read is in range and does the same work as
// itself; an undo followed by a redo gives back the bits as they were; an undo file of the
// wrong size is refused untouched.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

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

// The dust-removal tool's undo file of its mask bits: three bytes choose the bitmap's size
// and depth, the rest is the file. Swapped twice, the bits must come back as they were.
void UndoMask(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 3) return;
  const std::span<const std::uint8_t> file = bytes.subspan(3);
  const std::string path = vq::fuzz::WriteScratchFile("undo.bits", file).string();
  const std::int32_t width = 1 + bytes[0] % 40;
  const std::int32_t height = 1 + bytes[1] % 40;
  std::vector<std::uint8_t> bits(vq::MaskBitsSize(width, height, 1 + 7 * (bytes[2] % 4)), 0x5A);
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
