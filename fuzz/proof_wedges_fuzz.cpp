// Proof wedges over damaged bytes: the file read as a plain and as a product (scrambled)
// wedge. A wedge that loads must have the pixels its size promises, and its copy written
// beside it must load again to the same pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "color/proof_profile_manager.h"
#include "scratch_file.h"

namespace {

void LoadAndCopy(const std::string& folder, const std::string& name, bool scrambled) {
  vq::ProofProfileManager manager(folder, "");
  manager.SetWedgeName(name);
  if (manager.LoadWedge() != 0) return;
  const vq::ProofWedge& wedge = manager.Wedge();
  if (wedge.pixels.size() != std::size_t{4} * static_cast<std::size_t>(wedge.width) *
                                 static_cast<std::size_t>(wedge.height)) {
    std::abort();
  }
  (void)manager.GetWedgeRect();
  (void)manager.GetWedgeRectScaled(300.0);
  if (!manager.WriteWedgeTiff(folder, scrambled)) std::abort();  // a loaded wedge must copy
  const std::string copy = name.substr(0, name.rfind('.')) + (scrambled ? "_QZ" : "_copy") +
                           name.substr(name.rfind('.'));
  vq::ProofProfileManager again(folder, "");
  again.SetWedgeName(copy);
  if (again.LoadWedge() != 0 || again.Wedge().pixels != wedge.pixels ||
      again.Wedge().xResolution != wedge.xResolution ||
      again.Wedge().yResolution != wedge.yResolution) {
    std::abort();  // the copy did not read back as the wedge it was made from
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const std::filesystem::path plain = vq::fuzz::WriteScratchFile("MKfuzz.tif", bytes);
  (void)vq::fuzz::WriteScratchFile("MKfuzz_QZ.tif", bytes);
  const std::string folder = plain.parent_path().string() + "/";
  LoadAndCopy(folder, "MKfuzz.tif", false);
  LoadAndCopy(folder, "MKfuzz_QZ.tif", true);
  return 0;
}
