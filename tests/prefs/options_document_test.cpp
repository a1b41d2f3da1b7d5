/*
 * Exercises the option table and the reading and writing of option documents against a zeroed
 * record filled with the built-in defaults. Most cases start from Defaults(), feed XML through
 * ReadBody() or a file in a scratch folder, and then look at single fields or compare the result
 * with a second default record. The order matters: the record is cleared, then given its defaults,
 * and then read into, so a key that the document lacks shows up as an unchanged default. The
 * limiting cases go through the table by key instead of through XML.
 */
#include "prefs/options_document.h"

#include <doctest/doctest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/scratch_folder.h"
#include "prefs/option_table.h"

namespace vq {
namespace {

std::unique_ptr<OptionsRecord> Defaults() {
  auto record = std::make_unique<OptionsRecord>();
  // Clearing comes first because ApplyBuiltInDefaults leaves some bytes untouched; without it the
  // byte comparison in OnlyDiffersIn would see random content. Limits are not applied here, so
  // Special_Aperture stays at its raw default of 0.
  std::memset(record.get(), 0, sizeof(OptionsRecord));
  ApplyBuiltInDefaults(*record);
  return record;
}

std::unique_ptr<OptionsRecord> ReadBody(const std::string& groups) {
  auto record = Defaults();
  PrefXmlDocument document;
  (void)document.ParseXmlText("<Preferences><Prefs_Options>" + groups +
                              "</Prefs_Options></Preferences>");
  // The status is checked for all callers, so a body with a misplaced key or an odd value must
  // still read as a success.
  CHECK(ReadPreferencesDocument(document, *record).IsOk());
  return record;
}

// Compares byte by byte and tolerates differences in the half-open range from offset to offset +
// bytes. Two equal records also return true, so a caller has to check separately that the field
// did change.
bool OnlyDiffersIn(const OptionsRecord& a, const OptionsRecord& b, std::size_t offset,
                   std::size_t bytes) {
  const auto* x = reinterpret_cast<const unsigned char*>(&a);
  const auto* y = reinterpret_cast<const unsigned char*>(&b);
  for (std::size_t i = 0; i < sizeof(OptionsRecord); ++i) {
    if (x[i] != y[i] && (i < offset || i >= offset + bytes)) return false;
  }
  return true;
}

TEST_CASE("the table describes every key once and its defaults fill the record") {
  int keyed = 0;
  for (const OptionDescriptor& option : OptionTable()) {
    CAPTURE(option.field.key);
    // Comparing addresses proves uniqueness: if two rows shared a key, the lookup could return
    // just one of them and the check would fail for the other.
    CHECK(FindOption(option.field.key) == &option);
    // Rows without a group are still looked up by key above but are left out of the count.
    if (option.group != OptionGroup::None) ++keyed;
  }
  CHECK(keyed == 168);

  const auto record = Defaults();
  CHECK(record->General_Gamma_R == 2.2);
  CHECK(record->General_Gamma_T == 2.2);
  CHECK(record->General_Gamma_DC == 2.2);
  CHECK(record->General_Gamma_48Bit == 2.2);
  CHECK(record->Special_iWPX_IR_GammaPositive == 2.2);
  CHECK(record->Special_Max_CacheSize == 1000);
  CHECK(record->Internal_RedEye_Mask_Mode == 3);
  CHECK(record->Internal_Range[1] == 255);
  CHECK(record->Internal_Matrix[0] == 36);
  CHECK(record->Internal_Matrix[1] == -2);
  CHECK(record->Internal_Matrix[4] == 36);
  CHECK(record->Internal_Matrix[8] == 36);
  CHECK(record->Special_NegAuto_Highlight == doctest::Approx(0.00016f));
  CHECK(record->Internal_frameColor == 255u);
  CHECK(record->InitialRunFlagA == 1);
  CHECK(record->SharpenPreviewToggle == 1);
  // Unnamed bytes and the run state stay zero: the dialog compares whole records.
  CHECK(record->reserved99[0] == 0);
  for (auto b : record->processRunState) CHECK(b == 0);
}

TEST_CASE("defaults written and read back reproduce the record") {
  const auto record = Defaults();
  // The values set here differ from the defaults, because the record read back also starts from
  // defaults and would hide a key that was never written. The text carries a comma, a semicolon
  // and backslashes.
  std::strcpy(record->CMS_Profile_Internal, "C:\\Colour\\a,b;c.icm");
  record->Internal_CM12Matrix[71] = -300;
  record->Internal_fixPipColMod[3] = -5;
  // Larger than 2147483647, so a conversion through a signed 32-bit integer on either side would
  // not bring it back.
  record->CMS_Rendering_Intent = 4000000000u;

  PrefXmlDocument document;
  REQUIRE(WritePreferencesDocument(document, record.get()).IsOk());
  // The failing call sits between the good write and the save on purpose: the content checked
  // further down shows that a null record does not disturb what the document already holds.
  CHECK(WritePreferencesDocument(document, nullptr).Code() == StatusCode::NotFound);
  test::ScratchFolder folder;
  const std::string path = folder.File("QZ_Prefs_DFLT.xpf");
  REQUIRE(document.WriteXmlDocumentFile(path.c_str()).IsOk());

  PrefXmlDocument loaded;
  REQUIRE(loaded.LoadXmlDocument(path.c_str()).IsOk());
  auto back = std::make_unique<OptionsRecord>();
  std::memset(back.get(), 0, sizeof(OptionsRecord));
  ApplyBuiltInDefaults(*back);
  back->Special_NegAuto_Highlight = 9;  // the two-decimal form loses it: reads as 0
  REQUIRE(ReadPreferencesDocument(loaded, *back).IsOk());
  // The 9 stored before reading is neither the default nor 0, so finding 0 proves that the key was
  // read and not skipped.
  CHECK(back->Special_NegAuto_Highlight == 0.0f);
  // Puts back the one field that the text form cannot carry, so that the comparison covers the
  // others.
  back->Special_NegAuto_Highlight = record->Special_NegAuto_Highlight;
  CHECK(SameOptions(*record, *back));

  const XmlElement* body = loaded.Root().FindChild(kOptionsDocumentBody);
  REQUIRE(body != nullptr);
  CHECK(body->ChildCount() == 8);
  CHECK(body->Child(0).Name() == "Opt_General");
  CHECK(body->Child(6).Name() == "Opt_CMS");
  CHECK(body->Child(0).ChildCount() == 24);
  CHECK(body->Child(0).Child(0).GetValueText() == "TRUE");
  // Integers are written with two decimals, so 36 becomes "36.00", while the first general option
  // is written as a word. FindChild yields the first of the repeated array elements, which is
  // entry 0.
  CHECK(body->Child(2).FindChild("Internal_Matrix")->GetValueText() == "36.00");
}

TEST_CASE("the reader takes keys only from their own group") {
  const auto defaults = Defaults();
  SUBCASE("a group alone sets only its fields") {
    const auto r = ReadBody("<Opt_CMS><CMS_Embed_Profile>FALSE</CMS_Embed_Profile></Opt_CMS>");
    CHECK(r->CMS_Embed_Profile == 0);
    // The width of 1 also shows that storing the flag does not spill into the neighbouring bytes.
    CHECK(OnlyDiffersIn(*r, *defaults, offsetof(OptionsRecord, CMS_Embed_Profile), 1));
  }
  SUBCASE("a key in another group is ignored") {
    const auto r =
        ReadBody("<Opt_General><CMS_Rendering_Intent>3</CMS_Rendering_Intent></Opt_General>");
    CHECK(SameOptions(*r, *defaults));
  }
  SUBCASE("array keys fill entries in order, across groups that repeat") {
    std::string nine;
    for (int i = 0; i < 9; ++i)
      nine += "<Internal_Target>" + std::to_string(10 + i) + "</Internal_Target>";
    // The entry counter belongs to the key and not to the group element: -4 lands in entry 0, and
    // the 6 from the second Opt_Internal goes on to entry 1 instead of overwriting it.
    const auto r =
        ReadBody("<Opt_Internal>" + nine +
                 "<Internal_fixPipColMod>-4</Internal_fixPipColMod>"
                 "</Opt_Internal><Opt_Internal><Internal_fixPipColMod>6</Internal_fixPipColMod>"
                 "</Opt_Internal>");
    CHECK(r->Internal_Target[0] == 10);
    CHECK(r->Internal_Target[1] == 11);
    CHECK(r->Internal_fixPipColMod[0] == -4);
    CHECK(r->Internal_fixPipColMod[1] == 6);
    CHECK(r->Internal_fixPipColMod[2] == 0);
  }
  // A word other than TRUE reads as 0, an empty element leaves the default 2.2 in place, and for a
  // repeated scalar key the last value wins.
  SUBCASE("value forms of a double") {
    struct Case {
      const char* element;
      double gamma;
    } cases[] = {
        {"<General_Gamma_DC>2.5</General_Gamma_DC>", 2.5},
        {"<General_Gamma_DC>TRUE</General_Gamma_DC>", 1.0},
        {"<General_Gamma_DC>word</General_Gamma_DC>", 0.0},
        {"<General_Gamma_DC></General_Gamma_DC>", 2.2},
        {"<General_Gamma_DC>1</General_Gamma_DC><General_Gamma_DC>3</General_Gamma_DC>", 3.0}};
    for (const Case& c : cases) {
      CAPTURE(c.element);
      CHECK(
          ReadBody(std::string("<Opt_General>") + c.element + "</Opt_General>")->General_Gamma_DC ==
          c.gamma);
    }
  }
  SUBCASE("texts are cut to their read length and stay terminated") {
    const auto r =
        ReadBody("<Opt_CMS><CMS_Individual_Profile>" + std::string(100, 'p') +
                 "</CMS_Individual_Profile></Opt_CMS><Opt_Special><Special_Leica_Gain_Cali>" +
                 std::string(40, 'g') + "</Special_Leica_Gain_Cali></Opt_Special>");
    // One place is kept for the terminator: 100 characters are cut to 63 here, and 40 to 31 in the
    // next check.
    CHECK(std::string(r->CMS_Individual_Profile) == std::string(63, 'p'));
    CHECK(std::string(r->Special_Leica_Gain_Cali) == std::string(31, 'g'));
  }
  SUBCASE("another root changes nothing") {
    auto r = Defaults();
    PrefXmlDocument document;
    (void)document.ParseXmlText(
        "<Other><Prefs_Options><Opt_General><General_Gamma_DC>9"
        "</General_Gamma_DC></Opt_General></Prefs_Options></Other>");
    (void)ReadPreferencesDocument(document, *r);
    CHECK(SameOptions(*r, *defaults));
  }
  SUBCASE("negative and wrapped integers keep the field's width") {
    // 70000 does not fit in 16 bits, and 70000 - 65536 leaves 4464. The integer -3 is given in its
    // two-decimal form.
    const auto r = ReadBody(
        "<Opt_Auto><Auto_Threshold_White>-3.00</Auto_Threshold_White>"
        "<Auto_Light>70000</Auto_Light></Opt_Auto>");
    CHECK(r->Auto_Threshold_White == -3);
    CHECK(r->Auto_Light == 4464);  // low 16 bits
  }
}

// A value out of range is not always moved to the nearest bound. Some options fall back to a set
// value: Auto_Neutral_Fixed_Val turns 0 into 50 but 150 into 100, and Internal_MaxAdfScans turns 0
// into 9999. General_Gamma_R keeps 17.
TEST_CASE("options are limited by the table") {
  struct Case {
    const char* key;
    double stored;
    double limited;
  } cases[] = {
      {"Special_Max_CacheSize", 0, 1},      {"Special_Max_CacheSize", 900000, 500000},
      {"General_Gamma_48Bit", 0.2, 0.4},    {"General_Size_SoftMask", -1, 0},
      {"General_Large_Prescan", 0, 1},      {"Special_FS_Preview_Type", 5, 2},
      {"General_Preview_Light", 0, 2},      {"Internal_iWPX_OffsetX", -51, 0},
      {"Internal_RedEye_Mask_Mode", 0, 1},  {"Internal_RedEye_Mask_Mode", 9, 3},
      {"General_GammaForHDR", 2, 0},        {"Auto_Neutral_Fixed_Val", 0, 50},
      {"Auto_Neutral_Fixed_Val", 150, 100}, {"Special_iWPX_IR_GammaNegative", 7, 3},
      {"CMS_Input_to_Internal", 0, 1},      {"Internal_MaxAdfScans", 0, 9999},
      {"General_Measure_Units", 9, 4},      {"General_Measure_Units_A", -1, 0},
      {"Special_Aperture", 0, 1},           {"General_Gamma_R", 17, 17},
  };
  for (const Case& c : cases) {
    CAPTURE(c.key);
    CAPTURE(c.stored);
    auto record = Defaults();
    const OptionDescriptor* option = FindOption(c.key);
    REQUIRE(option != nullptr);
    WriteOptionEntry(*record, *option, 0, c.stored);
    // The return value reports whether the field was changed, so the row with 17 on both sides
    // expects false.
    CHECK(LimitOptionByKey(*record, c.key) == (c.stored != c.limited));
    CHECK(ReadOptionEntry(*record, *option) == doctest::Approx(c.limited));
  }
  auto record = Defaults();
  CHECK_FALSE(LimitOptionByKey(*record, "No_Such_Key"));
  const auto defaults = Defaults();
  LimitAllOptions(*record);
  CHECK(record->Special_Aperture == 1);  // its default 0 is corrected at every load
  // With the aperture set back to 0 the record must equal the defaults again, which shows that no
  // other default is altered by limiting.
  record->Special_Aperture = 0;
  CHECK(SameOptions(*record, *defaults));

  // Fills the whole array and leaves no terminator; limiting a text reports a change and ends it
  // in its last byte.
  std::memset(record->CMS_Profile_Printer, 'x', sizeof record->CMS_Profile_Printer);
  CHECK(LimitOptionByKey(*record, "CMS_Profile_Printer"));
  CHECK(std::strlen(record->CMS_Profile_Printer) == sizeof record->CMS_Profile_Printer - 1);
}

TEST_CASE("damaged option documents leave the defaults") {
  test::ScratchFolder folder;
  const std::string path = folder.File("bad.xpf");
  // The bytes come from a formula and not from a random source, so a failing run can be repeated
  // exactly.
  std::vector<unsigned char> garbage(5000);
  for (std::size_t i = 0; i < garbage.size(); ++i)
    garbage[i] = static_cast<unsigned char>(i * 7919 % 251);
  test::WriteWholeFile(path, garbage);
  PrefXmlDocument document;
  (void)document.LoadXmlDocument(path.c_str());
  auto record = Defaults();
  (void)ReadPreferencesDocument(document, *record);
  CHECK(SameOptions(*record, *Defaults()));
}

}  // namespace
}  // namespace vq
