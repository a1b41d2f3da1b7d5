/*
 * Checks how the application options are loaded, saved and reset against a scratch folder, where
 * settings live in two places: an XML options document and a resource store with side records.
 * Load cases plant a document or records first and then look at the state that the load fills.
 * Save cases run the other way and read back what was written. Host, device, folders and colour
 * library reach the tested code through the environment struct, so a case has to set those fields
 * before it loads.
 */
#include "prefs/application_defaults.h"

#include <doctest/doctest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/file_handle.h"
#include "core/scratch_folder.h"
#include "prefs/option_table.h"
#include "prefs/options_document.h"
#include "prefs/xml_document.h"

namespace vq {
namespace {

// The signature decides which save-mode record the load consults. Further down, this one is paired
// with kSaveModeIdOwnHost, kOtherHost with kSaveModeIdOtherHost.
constexpr std::uint32_t kOwnHost = 0x52495A69;    // 'RIZi'
constexpr std::uint32_t kOtherHost = 0x3842494D;  // '8BIM'

// A preferences folder with its store, and a fresh options state over it.
struct Prefs {
  // Declared before the store because members are destroyed in reverse order: the store file is
  // released before the folder that contains it.
  test::ScratchFolder folder;
  UniqueResourceFile store;
  OptionsEnvironment env;
  std::unique_ptr<ApplicationOptions> state = std::make_unique<ApplicationOptions>();

  explicit Prefs(std::uint32_t host = kOtherHost) {
    Reopen();
    env.prefsFolder = folder.Folder();
    env.storeFileName = "Prefs.rsr";
    env.hostSignature = host;
    env.temporaryFolder = folder.Folder();
    env.defaultAlbumFolder = "D:\\Pictures\\";
    env.folderExists = [](const std::string& p) { return std::filesystem::is_directory(p); };
    // Zeroed bytewise, so a field that the load leaves alone reads as 0 and not as some member
    // initialiser.
    std::memset(state.get(), 0, sizeof(ApplicationOptions));
  }
  void Reopen() {
    // The empty handle is assigned first to close the old one. In a single assignment the right
    // side would open the file while the previous handle still held it.
    store = UniqueResourceFile();
    store = UniqueResourceFile(OpenOrCreateFile(folder.File("Prefs.rsr").c_str()), StoreKind::Own);
    // The environment keeps only the raw handle, which goes stale with each reopen and has to be
    // renewed here.
    env.store = store.Get();
  }
  // The reference points into the state object, which stays the same across loads, so a caller
  // that keeps it sees the values of later loads too.
  OptionsRecord& Load() {
    LoadApplicationDefaults(*state, env);
    return state->options;
  }
  // The groups are pasted unescaped into the fixed root and options elements, so they must be
  // well-formed XML. Call this before Load, which reads the document from the same path.
  void WriteDocument(const std::string& groups) {
    PrefXmlDocument document;
    REQUIRE(document
                .ParseXmlText("<Preferences><Prefs_Options>" + groups +
                              "</Prefs_Options></Preferences>")
                .IsOk());
    REQUIRE(document.WriteXmlDocumentFile(DefaultOptionsDocumentPath(env).c_str()).IsOk());
  }
};

TEST_CASE("a first start gives the built-in defaults, corrected for the machine") {
  Prefs prefs;
  prefs.env.device.fastScan = 1;
  prefs.env.device.lampRed = 77;
  // The folder holds no document and the store no records, so each value comes from the built-in
  // set or from the environment fields set above.
  const OptionsRecord& o = prefs.Load();
  CHECK(o.General_Gamma_R == doctest::Approx(2.2));
  CHECK(o.General_Gamma_T == doctest::Approx(2.2));
  CHECK(o.General_Gamma_DC == doctest::Approx(2.2));
  CHECK(o.General_Gamma_48Bit == doctest::Approx(2.2));
  CHECK(o.Special_iWPX_IR_GammaPositive == doctest::Approx(2.2));
  CHECK(o.Special_Max_CacheSize == 1000);
  CHECK(o.Internal_RedEye_Mask_Mode == 3);
  CHECK(o.Special_Fast_Scan == 1);
  CHECK(o.Special_Lamp_Lighness_Red == 77);
  CHECK(std::string(o.Special_Album_Folder) == "D:\\Pictures\\");
  CHECK(std::string(o.General_Scratch_Disk) == prefs.folder.Folder());
  // Without a colour library and a working profile, nothing asks for colour matching.
  CHECK(InputModeOf(o) == InputColourMode::None);
  CHECK(MonitorModeOf(o) == MonitorColourMode::None);
  CHECK(o.CMS_Embed_Profile == 0);
  CHECK(prefs.state->colourBalanceGear == 1);
  CHECK(prefs.state->grey.version == 2);
  CHECK(prefs.state->grey.greenWeight == doctest::Approx(0.59));
}

TEST_CASE("a first start takes Adobe RGB (1998) as working space; a later start keeps the choice") {
  Prefs prefs;
  // The profile lookup is expected only with the library loaded; the first case leaves this off
  // and ends with no colour modes.
  prefs.env.colourLibraryLoaded = true;
  std::vector<std::string> asked;
  std::string icmPath;  // the folder holds only the .icc form unless a case sets this
  // An empty answer means the profile was not found. Recording the names proves their order as
  // well as the absence of a lookup at a later start.
  prefs.env.findMonitorProfile = [&](const char* name) {
    asked.emplace_back(name);
    const std::string wanted(name);
    if (wanted == "AdobeRGB1998.icm") return icmPath;
    return wanted == "AdobeRGB1998.icc" ? std::string("C:\\color\\AdobeRGB1998.icc") : "";
  };
  OptionsRecord& o = prefs.Load();
  CHECK(asked == std::vector<std::string>{"AdobeRGB1998.icm", "AdobeRGB1998.icc"});
  CHECK(std::string(o.CMS_Profile_Internal) == "C:\\color\\AdobeRGB1998.icc");
  // With a working space, embedded profiles are used and the monitor is matched.
  CHECK(InputModeOf(o) == InputColourMode::EmbeddedProfile);
  CHECK(MonitorModeOf(o) == MonitorColourMode::MonitorProfile);

  // The user chose no working space: the stored options keep that at the next start.
  std::memset(o.CMS_Profile_Internal, 0, sizeof o.CMS_Profile_Internal);
  // The save writes the document, and with it the next load no longer counts as a first start.
  // Without that, the emptied path would be filled with Adobe RGB again.
  REQUIRE(SaveApplicationDefaults(*prefs.state, prefs.env));
  asked.clear();
  CHECK(prefs.Load().CMS_Profile_Internal[0] == '\0');
  CHECK(asked.empty());

  {  // the .icm form is preferred
    Prefs fresh;
    // The copied function still refers to the outer icmPath and asked, so the path set on the next
    // line is what this lookup returns.
    fresh.env.findMonitorProfile = prefs.env.findMonitorProfile;
    icmPath = "C:\\color\\AdobeRGB1998.icm";
    CHECK(std::string(fresh.Load().CMS_Profile_Internal) == icmPath);
  }
}

TEST_CASE("document values are limited on load and the save-mode record beats the document") {
  struct Case {
    const char* groups;
    const char* key;
    double expected;
  };
  // Each row stores one value. A cache size of 0 is raised to 1 and 900000 is lowered to 500000,
  // while the in-range gamma of 1.8 passes unchanged. A preview light of 7 reads as 2, which is
  // not the top of the range: the options dialog test keeps a 3 across a restart.
  const Case cases[] = {
      {"<Opt_Special><Special_Max_CacheSize>0.00</Special_Max_CacheSize></Opt_Special>",
       "Special_Max_CacheSize", 1},
      {"<Opt_Special><Special_Max_CacheSize>900000.00</Special_Max_CacheSize></Opt_Special>",
       "Special_Max_CacheSize", 500000},
      {"<Opt_General><General_Large_Prescan>0.00</General_Large_Prescan></Opt_General>",
       "General_Large_Prescan", 1},
      {"<Opt_General><General_Gamma_48Bit>0.20</General_Gamma_48Bit></Opt_General>",
       "General_Gamma_48Bit", 0.4},
      {"<Opt_General><General_Size_SoftMask>-1.00</General_Size_SoftMask></Opt_General>",
       "General_Size_SoftMask", 0},
      {"<Opt_General><General_Preview_Light>7.00</General_Preview_Light></Opt_General>",
       "General_Preview_Light", 2},
      {"<Opt_General><General_Gamma_R>1.80</General_Gamma_R></Opt_General>", "General_Gamma_R",
       1.8},
  };
  for (const Case& c : cases) {
    CAPTURE(c.groups);
    // A new folder for each row keeps one row's document from reaching the next.
    Prefs prefs;
    prefs.WriteDocument(c.groups);
    const OptionsRecord& o = prefs.Load();
    // Reading by key gives a double for integer and floating options alike, so one comparison
    // serves the whole table. The key has to exist in the option table, as the result is
    // dereferenced unchecked.
    CHECK(ReadOptionEntry(o, *FindOption(c.key)) == doctest::Approx(c.expected));
  }

  Prefs other;
  // The document asks for saving to file, yet the option loads as 0 while no save-mode record
  // exists.
  other.WriteDocument("<Opt_SaveFile><SaveFile_To_File>TRUE</SaveFile_To_File></Opt_SaveFile>");
  CHECK(other.Load().SaveFile_To_File == 0);
  const std::uint8_t mode[2] = {1, 1};
  // With both bytes of the record set to 1, the next load turns on both modes, batch as well as
  // file.
  REQUIRE(AddRecord(other.env.store, kSaveModeRecordType, kSaveModeIdOtherHost, mode, 2, ""));
  CHECK(other.Load().SaveFile_Batch == 1);
  CHECK(other.Load().SaveFile_To_File == 1);

  Prefs own(kOwnHost);
  const std::uint8_t off[2] = {0, 0};
  // Both bytes are 0 here, and saving to file is still expected to be on.
  REQUIRE(AddRecord(own.env.store, kSaveModeRecordType, kSaveModeIdOwnHost, off, 2, ""));
  CHECK(own.Load().SaveFile_To_File == 1);  // the family's hosts always save to file
}

TEST_CASE("a scratch folder that is gone falls back to the temporary folder") {
  Prefs prefs;
  // The subfolder is never created, so the environment's folder check fails for it. The temporary
  // folder in this fixture is the scratch folder itself, hence the expected path.
  prefs.WriteDocument("<Opt_General><General_Scratch_Disk>" + prefs.folder.Folder() +
                      "gone\\</General_Scratch_Disk></Opt_General>");
  CHECK(std::string(prefs.Load().General_Scratch_Disk) == prefs.folder.Folder());
}

TEST_CASE("grey weights are kept when they sum to one within the tolerance") {
  struct Case {
    double r, g, b;
    bool kept;
  };
  // The third row sums to 1.01 and is rejected. The fourth sums to exactly 1 but is rejected for
  // its negative red weight. A weight of zero is allowed, as the last row shows.
  const Case cases[] = {{0.1, 0.2, 0.7, true},
                        {0.2126, 0.7152, 0.0722, true},
                        {0.3, 0.6, 0.11, false},
                        {-0.5, 1.0, 0.5, false},
                        {0.5, 0.5, 0.0, true}};
  for (const Case& c : cases) {
    CAPTURE(c.r);
    CAPTURE(c.g);
    Prefs prefs;
    // Starting from the built-in layout keeps every field valid except those changed below.
    auto stored = std::make_unique<GreyLightnessDefaults>(DefaultGreyLightness());
    stored->redWeight = c.r;
    stored->greenWeight = c.g;
    stored->blueWeight = c.b;
    // Handles only mean something within the run that made them, so non-zero values are stored to
    // prove that the load clears them.
    stored->runHandleA = 0xDEADBEEF;
    stored->runHandleB = 0xCAFEF00D;
    stored->reserved32[0] = 9;
    REQUIRE(AddRecord(prefs.env.store, kGreyLightnessRecordType, kGreyLightnessRecordId,
                      stored.get(), sizeof *stored, "GrayLightness-Defaults"));
    prefs.Load();
    const GreyLightnessDefaults& grey = prefs.state->grey;
    // A rejected row is replaced by the built-in weights, not rescaled: red -0.5 comes back as
    // 0.3.
    CHECK(grey.redWeight == doctest::Approx(c.kept ? c.r : 0.3));
    CHECK(grey.blueWeight == doctest::Approx(c.kept ? c.b : 0.11));
    CHECK(grey.runHandleA == 0);
    CHECK(grey.runHandleB == 0);
    CHECK(grey.reserved32[0] == 9);  // the rest of the layout travels unchanged
  }
}

TEST_CASE("saved options, side records and the album path survive a fresh load") {
  Prefs prefs;
  OptionsRecord& o = prefs.Load();
  o.General_Gamma_R = 1.8;
  o.Special_Max_CacheSize = 4242;
  o.SaveFile_Batch = 1;
  o.SaveFile_To_File = 1;
  std::strcpy(o.Special_Album_Folder, "E:\\Photos\\");
  // The active points and the gear lie outside the options record, so they test the side records,
  // not the document.
  prefs.state->activePoints[3] = 1;
  prefs.state->colourBalanceGear = 5;
  prefs.state->grey.redWeight = 0.2;
  prefs.state->grey.greenWeight = 0.7;
  prefs.state->grey.blueWeight = 0.1;
  prefs.state->grey.runHandleA = 1234;  // a live handle is never written
  REQUIRE(SaveApplicationDefaults(*prefs.state, prefs.env));
  // The save also copies the current modes into their remembered counterparts in the live record.
  CHECK(o.SaveFile_Batch_Saved == 1);
  CHECK(o.SaveFile_ToFile_Saved == 1);

  auto raw = std::make_unique<GreyLightnessDefaults>();
  // The record is read straight from the store. Going through the load would prove nothing, since
  // the load clears the handles itself.
  REQUIRE(ReadRecord(prefs.env.store, kGreyLightnessRecordType, kGreyLightnessRecordId, raw.get(),
                     sizeof *raw));
  CHECK(raw->runHandleA == 0);

  const auto path = test::ReadWholeFile(prefs.folder.File(kAlbumPathFileName));
  // The whole file is compared, so it must hold the bare path with no line end or terminator.
  CHECK(std::string(path.begin(), path.end()) == "E:\\Photos\\Vornaquill\\Albums\\");

  // Reopening and zeroing leave the disk as the only source of the values checked below.
  prefs.Reopen();
  std::memset(prefs.state.get(), 0, sizeof(ApplicationOptions));
  const OptionsRecord& again = prefs.Load();
  CHECK(again.General_Gamma_R == doctest::Approx(1.8));
  CHECK(again.Special_Max_CacheSize == 4242);
  CHECK(again.SaveFile_Batch == 1);
  CHECK(std::string(again.Special_Album_Folder) == "E:\\Photos\\");
  CHECK(prefs.state->activePoints[3] == 1);
  CHECK(prefs.state->colourBalanceGear == 5);
  CHECK(prefs.state->grey.greenWeight == doctest::Approx(0.7));
}

TEST_CASE("the camera-raw development settings are applied by the load and stored by the save") {
  Prefs prefs;
  int applied = 0, stored = 0;
  prefs.env.applyDevelopSettings = [&] { ++applied; };
  prefs.env.storeDevelopSettings = [&] { ++stored; };
  (void)prefs.Load();
  // Each hook belongs to one direction: a load must not store, and a save must not apply again.
  CHECK(applied == 1);
  CHECK(stored == 0);
  REQUIRE(SaveApplicationDefaults(*prefs.state, prefs.env));
  CHECK(applied == 1);
  CHECK(stored == 1);
}

TEST_CASE("saving to an album leaves the remembered save modes alone") {
  Prefs prefs;
  OptionsRecord& o = prefs.Load();
  // File saving is on while its remembered value is 0. An ordinary save would copy the 1 across,
  // as the round-trip case shows; with the album on, the 0 has to stay.
  o.SaveFile_To_Album = 1;
  o.SaveFile_To_File = 1;
  o.SaveFile_ToFile_Saved = 0;
  (void)SaveApplicationDefaults(*prefs.state, prefs.env);
  CHECK(o.SaveFile_ToFile_Saved == 0);
}

TEST_CASE("the factory reset removes the stored defaults and keeps the live monitor mode") {
  Prefs prefs;
  OptionsRecord& o = prefs.Load();
  o.General_Gamma_R = 1.5;
  SetMonitorMode(o, MonitorColourMode::ThroughHost);  // as the user left it in the dialog
  REQUIRE(SaveApplicationDefaults(*prefs.state, prefs.env));
  const std::uint8_t mark = 1;
  // A default-options record is planted so that the reset has one to remove from the store besides
  // the document.
  REQUIRE(AddRecord(prefs.env.store, kDefaultOptionsRecordType, 128, &mark, 1, "DFLT"));

  // Two monitor modes are involved: the live options keep ThroughHost, while the return value
  // reports the mode that the reload produced, None here because no colour library is loaded.
  const MonitorColourMode loaded = ResetToFactoryOptions(*prefs.state, prefs.env);
  CHECK(o.General_Gamma_R == doctest::Approx(2.2));
  CHECK(MonitorModeOf(o) == MonitorColourMode::ThroughHost);
  CHECK(loaded == MonitorColourMode::None);
  CHECK_FALSE(std::filesystem::exists(DefaultOptionsDocumentPath(prefs.env)));
  CHECK(CountRecords(prefs.env.store, kDefaultOptionsRecordType) == 0);
  CHECK(prefs.Load().General_Gamma_R == doctest::Approx(2.2));  // the next start too
}

}  // namespace
}  // namespace vq
