/*
 * Runs a ProofProfileManager over real files in a scratch folder, from listing the folder through
 * settings records and wedge loading to the colours of translated rows. The transform cases change
 * an input through a setter and then call RefreshProofLut, whose result tells whether the
 * transforms were rebuilt. The last case also asks through free functions such as IsProofActive,
 * which answer for the manager passed to InstallProofProfileManager. That installed pointer is
 * shared beyond the case, so it is set back to null before the manager is destroyed.
 */
#include "color/proof_profile_manager.h"

#include <doctest/doctest.h>

#include <cstring>
#include <fstream>

#include "colour_fixture.h"
#include "core/file_handle.h"
#include "core/scratch_folder.h"
#include "proof_fixture.h"

namespace vq {
namespace {

// The stream is a temporary, so the file is flushed and closed when the statement ends and the
// next call can open it.
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A proof folder with a wedge, a press profile and an sRGB printer profile beside it.
struct ProofFolder {
  // Declared first because the initialiser of printer calls folder.File, and members are
  // initialised in order of declaration.
  test::ScratchFolder folder;
  std::string printer = folder.File("printer.icc");
  std::vector<std::uint8_t> srgb = test::SrgbProfileBytes();

  explicit ProofFolder(bool withFiles = true) {
    LoadColorSystem();
    WriteFile(printer, srgb);
    if (!withFiles) return;
    WriteFile(folder.File("MKtest.tif"), EncodeWedgeTiff(test::TestWedge(), false));
    WriteFile(folder.File("ISOpress.icc"), test::PressProfileBytes());
    // Neither an image nor a profile: it must stay out of both lists, and it serves later as a
    // wedge that cannot be loaded.
    WriteFile(folder.File("notes.txt"), {1, 2, 3});
  }
  // A manager whose source is sRGB and whose printer is set.
  std::unique_ptr<ProofProfileManager> Manager() {
    auto m = std::make_unique<ProofProfileManager>(folder.Folder(), "");
    // The bytes belong to this fixture; the cases declare it before the manager, so it is
    // destroyed after it.
    m->SetSourceProfileData(srgb.data(), std::uint32_t(srgb.size()));
    m->SetPrinterProfilePath(printer);
    return m;
  }
};

TEST_CASE("the defaults give way to what the proof folder holds") {
  ProofFolder proof;
  ProofProfileManager m(proof.folder.Folder(), "C:\\Desktop\\");
  CHECK(m.GetWedgeList() == std::vector<std::string>{"MKtest.tif"});
  // printer.icc lies in the same folder and must not be listed as a reference.
  CHECK(m.GetReferenceList() == std::vector<std::string>{"ISOpress.icc"});
  CHECK(m.GetWedgeName() == "MKtest.tif");  // "MKV20-" is not there
  CHECK(m.GetReferenceName() == "ISOpress.icc");
  CHECK(m.HasWedgeImage());
  CHECK(m.IsPaperSimulation());
  CHECK(m.GetSaveCmykImages());
  CHECK(m.GetOutputFolder() == "C:\\Desktop\\");

  // This folder holds the printer profile alone, so neither name has anything to fall back on.
  ProofFolder empty(false);
  ProofProfileManager none(empty.folder.Folder(), "");
  CHECK(none.GetReferenceName().empty());
  CHECK(none.GetWedgeName().empty());
  CHECK_FALSE(none.GetSaveCmykImages());
  none.SetPrinterProfilePath(empty.printer);
  // A printer without a reference is not enough: the rebuild leaves no transforms.
  none.RebuildProofTransforms();
  CHECK_FALSE(none.HasProofTransforms());
}

TEST_CASE("settings are stored and read back; an unsound record leaves the defaults") {
  ProofFolder proof;
  UniqueFileHandle file{OpenOrCreateFile(proof.folder.File("store.prf").c_str())};
  const ResourceFile store{file.Get(), StoreKind::Own};
  ProofProfileManager m(proof.folder.Folder(), "");
  m.SetReferenceIntent(kIntentRelative);
  m.SetPaperSimulation(false);
  m.SetOutputFolder("D:\\Proofs\\");
  REQUIRE(m.SaveProofSettings(store).IsOk());
  // A second manager starts from the defaults, so the values checked below can only have come from
  // the stored record.
  ProofProfileManager read(proof.folder.Folder(), "");
  CHECK(read.LoadProofSettings(store) == 0);
  CHECK(read.GetReferenceIntent() == kIntentRelative);
  CHECK_FALSE(read.IsPaperSimulation());
  CHECK(read.GetOutputFolder() == "D:\\Proofs\\");

  ProofSettingsRecord bad{};
  std::memset(bad.wedgeName, 'M', sizeof bad.wedgeName);  // no terminator
  // The name climbs out of the proof folder; the reference in the folder is expected in its place.
  std::strcpy(bad.referenceName, "..\\..\\evil.icc");
  bad.referenceIntent = 7;
  bad.simulationIntent = 0;
  std::memset(bad.outputFolder, 'x', sizeof bad.outputFolder);
  REQUIRE(AddRecord(store, kProofSettingsRecordType, kProofSettingsRecordId, &bad, sizeof bad, "")
              .IsOk());
  CHECK(read.LoadProofSettings(store) == 0);
  CHECK(read.GetWedgeName() == "MKtest.tif");
  CHECK(read.GetReferenceName() == "ISOpress.icc");
  CHECK(read.GetReferenceIntent() == kIntentPerceptual);
  CHECK(read.IsPaperSimulation());
  CHECK(read.GetOutputFolder().empty());
}

TEST_CASE("wedges load plain and scrambled; a broken one leaves none") {
  ProofFolder proof;
  const ProofWedge original = test::TestWedge();
  WriteFile(proof.folder.File("MK_QZ.tif"), EncodeWedgeTiff(original, true));
  std::vector<std::uint8_t> cut = EncodeWedgeTiff(original, false);
  // The file loses its last 100 bytes but is still one of the three wedges listed below, so the
  // damage only shows when LoadWedge reads it.
  cut.resize(cut.size() - 100);
  WriteFile(proof.folder.File("MKcut.tif"), cut);
  ProofProfileManager m(proof.folder.Folder(), "");
  REQUIRE(m.GetWedgeList().size() == 3);

  m.SetWedgeName("MK_QZ.tif");
  CHECK(m.IsProductWedge());
  REQUIRE(m.LoadWedge() == 0);
  CHECK(m.Wedge().pixels == original.pixels);
  // The wedge is 48 pixels wide at 72 to the inch, so at 144 to the inch it takes 48 / 72 x 144 =
  // 96.
  CHECK(m.GetWedgeRectScaled(144).right == 96);
  // Shows that scrambling does change the bytes; otherwise the equal pixels above would prove
  // nothing.
  CHECK(EncodeWedgeTiff(original, true) != EncodeWedgeTiff(original, false));

  // The copy is written beside the others under a name of its own and reads back alike.
  m.SetWedgeName("MKtest.tif");
  REQUIRE(m.LoadWedge() == 0);
  REQUIRE(m.WriteWedgeTiff(proof.folder.Folder(), false));
  m.SetWedgeName("MKtest_copy.tif");
  REQUIRE(m.LoadWedge() == 0);
  CHECK(m.Wedge().pixels == original.pixels);
  CHECK(m.Wedge().widthInches == doctest::Approx(48.0 / 72));

  // The first of these follows a successful load, so a failure must also drop the image held from
  // before. The third name points outside the proof folder.
  for (const char* broken : {"MKcut.tif", "notes.txt", "..\\MKtest.tif", ""}) {
    m.SetWedgeName(broken);
    CHECK(m.LoadWedge() == -1);
    CHECK_FALSE(m.HasWedgeImage());
  }
  CHECK_FALSE(m.WriteWedgeTiff(proof.folder.Folder(), false));
}

TEST_CASE("transforms are rebuilt only when an input changed") {
  ProofFolder proof;
  const std::unique_ptr<ProofProfileManager> made = proof.Manager();
  ProofProfileManager& m = *made;
  // Manager() has just set the source and the printer, so the first call has a change to answer.
  CHECK(m.RefreshProofLut(false));
  REQUIRE(m.HasProofTransforms());
  CHECK(m.IsProofReady());
  CHECK(m.GetSimulationTransform() != nullptr);
  CHECK_FALSE(m.RefreshProofLut(false));  // the source's change was answered
  CHECK_FALSE(m.RefreshProofLut(true));

  m.SetPaperSimulation(false);
  CHECK(m.RefreshProofLut(false));
  CHECK(m.GetSimulationTransform() != nullptr);
  m.SetPrinterProfilePath(proof.folder.File("PRINTER.ICC"));  // the same path in other case
  CHECK_FALSE(m.RefreshProofLut(true));
  m.ClearPrinterProfilePath();
  // With false the cleared printer is not answered, and the change stays pending; the call with
  // true then finds it and rebuilds.
  CHECK_FALSE(m.RefreshProofLut(false));
  CHECK(m.RefreshProofLut(true));
  CHECK(m.GetSimulationTransform() == nullptr);

  m.SetReferenceName("");
  // A lost reference counts as a change, so the call reports true although it ends with no
  // transforms.
  CHECK(m.RefreshProofLut(false));
  CHECK_FALSE(m.HasProofTransforms());
}

TEST_CASE("rows go straight to the printer with proofing off and through the press with it on") {
  ProofFolder proof;
  const std::unique_ptr<ProofProfileManager> made = proof.Manager();
  ProofProfileManager& m = *made;
  (void)m.RefreshProofLut(true);
  // Four pixels in the byte order blue, green, red: a red, a near white, a green and a mid grey.
  const std::vector<std::uint8_t> row = {30, 60, 200, 250, 250, 250, 0, 180, 20, 128, 128, 128};
  std::vector<std::uint8_t> out(row.size()), reference(row.size());

  // Each row is 4 pixels x 3 bytes = 12. With proofing off no work buffer is needed, hence the
  // null and 0.
  REQUIRE(m.TranslateProofRows(row.data(), out.data(), 4, 1, 12, 12, nullptr, 0));
  test::TempFolder scratch("proof");
  const UniqueProfile source = test::OpenBytes(proof.srgb);
  const UniqueProfile printer = test::OpenRecord(FileProfileRecord(proof.printer));
  const UniqueTransform direct = test::Join(source.get(), printer.get());
  REQUIRE(TranslateBits(direct.get(), row.data(), BitmapFormat::RgbTriplets, 4, 1, 12,
                        reference.data(), BitmapFormat::RgbTriplets, 12));
  CHECK(out == reference);

  m.SetProofActive(true);
  // Room for one row of the press colours between the two conversions: 4 pixels x 4 inks = 16
  // bytes.
  std::vector<std::uint8_t> work(4 * 4);
  REQUIRE(m.TranslateProofRows(row.data(), out.data(), 4, 1, 12, 12, work.data(), 16));
  // The press cannot print the saturated red: its blue and green come up; white and the
  // mid grey stay neutral.
  CHECK(out[0] > row[0] + 30);
  CHECK(out[1] > row[1] + 10);
  CHECK(std::abs(out[9] - out[11]) <= 3);
  CHECK(std::abs(out[10] - out[11]) <= 3);
  CHECK(out[3] >= 245);

  std::vector<std::uint8_t> rgb(48 * 3 * 12);
  CHECK(m.RenderWedgeRows(rgb.data(), 48 * 3, false));
  // The buffer started as zeros, so a value above 0 shows that a row was written.
  CHECK(rgb[0] > 0);

  // Through the queries of the readouts and the preview.
  CHECK_FALSE(IsProofActive());
  InstallProofProfileManager(&m);
  CHECK(IsProofActive());
  CHECK(HasProofTransforms());
  CHECK(GetToReferenceTransform() == m.GetToReferenceTransform());
  m.SetReferenceName("");
  (void)m.RefreshProofLut(false);
  // Proofing is still switched on here but the transforms went with the reference, so the call has
  // something to switch off and returns true.
  CHECK(m.SwitchOffIfNotReady());
  CHECK_FALSE(IsProofActive());
  InstallProofProfileManager(nullptr);
}

}  // namespace
}  // namespace vq
