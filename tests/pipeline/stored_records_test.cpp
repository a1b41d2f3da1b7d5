/*
 * Checks two kinds of device store records against a real file in a scratch folder: the preview
 * orientation and the gradation presets. Each test adds raw records by type and id, runs the load,
 * store or conversion code on them, and reads the result back through the same ResourceFile. Old
 * and damaged records are included, since both can be met in an existing store.
 */
#include <doctest/doctest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/file_handle.h"
#include "core/resource_file.h"
#include "core/scratch_folder.h"
#include "pipeline/orientation.h"
#include "tone/tone_curves.h"

using namespace vq;

namespace {

// Members are built in this order, and each needs the one before: path from folder, file from
// path, store from the handle. They are destroyed in reverse, so the handle goes before the
// folder.
struct Store {
  test::ScratchFolder folder;
  std::string path = folder.File("device.prf");
  UniqueFileHandle file{OpenOrCreateFile(path.c_str())};
  ResourceFile store{file.Get(), StoreKind::Own};
  Store() { REQUIRE(file); }
};

}  // namespace

TEST_CASE("the preview orientation record in the device store") {
  Store s;
  PreviewOrientation o;
  o.quarterTurns = 2;
  // A failed load still writes its output: the 2 set above becomes 0.
  CHECK_FALSE(LoadPreviewOrientation(s.store, &o));
  CHECK(o.quarterTurns == 0);
  CHECK(o.setMarker == 1);
  // An old record under another id and a short one are replaced by the stored one.
  const std::uint8_t old[8] = {1, 0, 0, 0, 0, 1, 3, 0};
  REQUIRE(AddRecord(s.store, MakeFourCC("PvOt"), 300, old, 8, "pPreviewOrientation"));
  REQUIRE(LoadPreviewOrientation(s.store, &o));
  CHECK(o.flipVertical);
  CHECK(o.quarterTurns == 3);
  o.Set(true, false, 1);
  REQUIRE(StorePreviewOrientation(s.store, o));
  // Storing must leave one record, not add a second beside id 300.
  CHECK(CountRecords(s.store, MakeFourCC("PvOt")) == 1);
  PreviewOrientation back;
  REQUIRE(LoadPreviewOrientation(s.store, &back));
  CHECK(back.flipHorizontal);
  CHECK_FALSE(back.flipVertical);
  CHECK(back.quarterTurns == 1);
  // Six bytes are too few, and the failed load must not leave the earlier quarter turn in place.
  REQUIRE(AddRecord(s.store, MakeFourCC("PvOt"), 128, old, 6, "pPreviewOrientation"));
  CHECK_FALSE(LoadPreviewOrientation(s.store, &back));
  CHECK(back.quarterTurns == 0);
}

TEST_CASE("old gradation presets are converted and only then removed") {
  Store s;
  std::vector<std::uint8_t> preset(4 * kGradChannelBlockSize, 0);
  preset[kGradChannelBlockSize + 32] = 40;  // red shadow
  REQUIRE(AddRecord(s.store, MakeFourCC("GRAD"), 130, preset.data(),
                    static_cast<std::uint32_t>(preset.size()), "Portrait"));
  const std::uint8_t damaged[10] = {};
  REQUIRE(AddRecord(s.store, MakeFourCC("GRAD"), 131, damaged, 10, "Broken"));
  CHECK(ConvertGradRecords(s.store) == 1);
  CHECK(CountRecords(s.store, MakeFourCC("GRAD")) == 1);  // the damaged one is kept
  std::int32_t id = 0;
  REQUIRE(FindRecordByName(s.store, MakeFourCC("Grad"), "Portrait", &id));
  std::array<ToneBlock, kToneChannels> blocks{};
  REQUIRE(ReadRecord(s.store, MakeFourCC("Grad"), id, blocks.data(), sizeof(blocks)));
  CHECK(blocks[1].shadow == 40);
  // The preset holds no 1 anywhere, so the conversion itself sets this version.
  CHECK(blocks[1].curveVersion == 1);
}
