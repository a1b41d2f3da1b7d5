#pragma once
// The wedge and the reference profile of proof printing, written where the plug-in looks for
// them while a test runs.
#include <doctest/doctest.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "color/proof_fixture.h"
#include "core/app_folders.h"

namespace vq::testhost {

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  FILE* file = _wfopen(path.c_str(), L"wb");
  REQUIRE(file != nullptr);
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
}

// The wedge "MKtest.tif" and the reference "ISOpress.icc" in the proof folder; gone at the end.
class ProofMaterial {
 public:
  ProofMaterial() {
    std::string folder;
    REQUIRE(GetProofFolder(folder));
    wedge_ = std::filesystem::path(folder) / "MKtest.tif";
    reference_ = std::filesystem::path(folder) / "ISOpress.icc";
    WriteBytes(wedge_, EncodeWedgeTiff(test::TestWedge(), false));
    WriteBytes(reference_, test::PressProfileBytes());
  }
  ~ProofMaterial() {
    std::error_code ignored;
    std::filesystem::remove(wedge_, ignored);
    std::filesystem::remove(reference_, ignored);
  }
  ProofMaterial(const ProofMaterial&) = delete;
  ProofMaterial& operator=(const ProofMaterial&) = delete;

 private:
  std::filesystem::path wedge_, reference_;
};

}  // namespace vq::testhost
