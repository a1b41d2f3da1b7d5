/*
 * Fixes the application's option set to one exact byte layout, so that a whole set can be copied,
 * compared or stored as a single block. The struct names every byte, gaps included, and the
 * compile-time checks after it stop the build if a named field moves. The small functions at the
 * end translate between the raw numbers in the record and enum types, or answer questions that
 * combine two fields. They keep no state: the readers take a const record, and each setter writes
 * one field and does nothing more. Telling the rest of the dialog about a change is therefore up
 * to the caller.
 */
#pragma once
// The record of application-wide options, as stored byte for byte in option presets:
// 5,848 bytes, little-endian, each field at its natural alignment. Fields carry the names
// of their keys in the options document. Bytes between fields (reserved*) are kept zero,
// because the options dialog compares whole records.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "ui/output_colour_mode.h"
#include "ui/units.h"

namespace vq {

// How the source's colours reach the working space (CMS_Input_to_Internal).
enum class InputColourMode : std::int16_t {
  // Numbering starts at 1, so a record filled with zeros holds an input mode that matches no
  // enumerator. Code that switches on this type needs a path for such a value. The numbers are
  // stored in presets, so renumbering would change the meaning of existing ones.
  None = 1,
  InputProfile = 2,
  Calibration = 3,
  EmbeddedProfile = 4,
};

// The filter whose plane stands for grey (Special_Colour_Filter); white reads all three.
enum class ColourFilter : std::uint8_t { White = 0, Red = 1, Green = 2, Blue = 3 };

// How the preview reaches the monitor (CMS_Internal_to_Monitor).
enum class MonitorColourMode : std::int8_t { None = 0, MonitorProfile = 1, ThroughHost = 2 };

// Declaration order and field widths are the storage format here. A reserved array carries its own
// byte offset in its name, and that number plus its length gives the offset of the next field:
// reserved9 is one byte long and InitialRunFlagA sits at 10. A new option can only take bytes from
// a reserved array, which must then be split and renamed to match, because an inserted field would
// shift all that follows it.
struct OptionsRecord {
  double General_Q_Factor;
  std::uint8_t Special_Half_Toning;
  std::uint8_t reserved9[1];
  std::uint8_t InitialRunFlagA;
  std::uint8_t Special_Fast_Scan;
  std::uint8_t Special_Fast_Prescan;
  // Fills bytes 13 to 15 so that the double after it starts at 16, a multiple of 8. Left out, the
  // compiler would leave the same gap as unnamed padding, whose contents the language does not
  // promise to keep in a copy, and a byte comparison of two equal records could then differ.
  std::uint8_t reserved13[3];
  double General_Gamma_T;
  double General_Gamma_R;
  std::int16_t Internal_Target[2];
  std::int8_t Auto_Threshold_White;
  std::uint8_t General_Colour_Model_RGB;
  std::int8_t General_Measure_Units;
  // Resolutions and screen rulings each have a unit byte of their own, read by ResolutionUnitOf
  // and ScreenUnitOf, so one can be shown per inch while the other is per centimetre. Neither
  // reader looks at General_Measure_Units.
  std::int8_t General_Measure_Units_I;
  std::int8_t General_Measure_Units_A;
  std::uint8_t reserved41[1];
  std::int16_t Auto_Light;
  std::int16_t Auto_Shadow;
  // This and the next two arrays are signed bytes, so an entry runs from -128 to 127. Read through
  // an unsigned type, -1 would come out as 255. Having no alignment needs, the three lie back to
  // back from 46 to 96, although two of them start at odd offsets.
  std::int8_t Internal_Matrix[9];
  std::int8_t Internal_Saturation[6];
  std::int8_t Internal_CM6Matrix[36];
  // Kept as a plain byte so that any stored number can be loaded; ColourFilterOf gives the typed
  // view. It works together with Special_Prescan_Monochrome, more than a thousand bytes further
  // on, in MonochromePrescan.
  std::uint8_t Special_Colour_Filter;
  std::uint8_t InitialRunFlagB;
  // Bytes 99 to 627: 99 + 529 = 628, which is a multiple of 4 as the 32-bit field behind it needs.
  std::uint8_t reserved99[529];
  // Not the same option as General_Colour_Model_RGB at 37 or General_Colour_Model_RGBModel at 633.
  // The three differ only at the end of their names, and this one is four bytes wide where the
  // others are one.
  std::int32_t General_Colour_Model;
  std::uint8_t Internal_SecondLock;
  std::uint8_t General_Colour_Model_RGBModel;
  // Text is held inside the record, not through a pointer, so copying the record copies the text
  // too. Bytes behind the end of the text still count in a byte comparison: two records with the
  // same name but different leftovers behind it compare as different.
  char CMS_CMYK_Tab[256];
  std::int16_t General_Densio_Radius;
  std::int16_t Special_Lamp_Lighness_Red;
  std::int16_t Special_Lamp_Lighness_Green;
  std::int16_t Special_Lamp_Lighness_Blue;
  std::uint8_t Internal_Negative;
  std::uint8_t reserved899[265];
  std::uint8_t CMS_Separation_On;
  std::uint8_t Internal_ShowRotate;
  std::uint8_t reserved1166[2];
  float Auto_MiddleFactor_Light;
  float Auto_MiddleFactor_Shadow;
  std::uint8_t Internal_Calibration;
  std::uint8_t Special_Prescan_Monochrome;
  std::uint8_t Internal_unsharpPrevMonochrome;
  std::uint8_t Auto_Neutral_Fixed_Val;
  std::uint8_t Auto_With_ADF;
  std::uint8_t Internal_Lock;
  // Lies far from Auto_Threshold_White at 36, so the two cannot be reached as an array; the _DC
  // pair at 5160 and 5161 is adjacent. As a signed byte it holds at most 127, and 200 cast into it
  // would read back as -56.
  std::int8_t Auto_Threshold_Black;
  std::uint8_t Auto_Neutral_Fixed_Use;
  std::int32_t Special_Aperture;
  std::int32_t Internal_MaxAdfScans;
  std::uint8_t reserved1192[264];
  // Sixteen bits wide, like the output mode beside it, whereas the monitor mode at 1830 has only
  // eight. The setters at the end of the file cast to the matching width, so a change of type here
  // has to be made there as well.
  std::int16_t CMS_Input_to_Internal;
  std::int16_t CMS_Internal_to_Output;
  std::int16_t Internal_CarrierIndex;
  std::int16_t Internal_Range[2];
  std::uint8_t LevelPairs[8];
  // LevelPairs ends at 1473, and these two bytes carry the floats that follow to 1476, a multiple
  // of 4.
  std::uint8_t reserved1474[2];
  float WorkingSpaceGamma;
  float WorkingSpaceChromaticities[8];
  char CMS_Table_CMYK[260];
  std::uint16_t Exposure_Red;
  std::uint16_t Exposure_Green;
  std::uint16_t Exposure_Blue;
  std::uint8_t reserved1778[2];
  float Exposure_Factor;
  char Special_Leica_Gain_Cali[32];
  std::uint8_t reserved1816[4];
  float Exposure_Last_Prescan_Factor;
  std::uint8_t Exposure_Calibrated;
  std::uint8_t reserved1825[2];
  std::uint8_t Auto_Contrast;
  std::uint8_t Auto_Use_Level_Thr_White;
  std::uint8_t Auto_Use_Level_Thr_Black;
  // A signed byte between one-byte flags. Widening it to match the other two modes would move the
  // fields after it and break stored presets.
  std::int8_t CMS_Internal_to_Monitor;
  std::uint8_t CMS_Embed_Profile;
  std::int32_t Internal_defaultSettingRsrcId;
  char CMS_Individual_Profile[64];
  std::uint8_t General_Reopen_QZ;
  std::uint8_t DontWarn_Sync_With_Host;
  std::int16_t Special_Lamp_Lighness_Main;
  std::uint8_t reserved1904[4];
  std::int32_t Internal_fixPipColMod[4];
  std::uint8_t General_Interpolation;
  std::uint8_t Auto_Filter_Preview_Moire;
  std::uint8_t Auto_Contrast_Transp;
  std::uint8_t Internal_Negative_Nikon;
  std::uint32_t CMS_Rendering_Intent;
  std::uint8_t Auto_AutoFrame_Inset;
  std::uint8_t DontWarn_OvrwrSet_ForBasic;
  std::uint8_t DontWarn_UntestMultExpos;
  std::uint8_t AutoFrame_With_ADF;
  std::uint8_t SaveFile_From_Album;
  std::uint8_t SaveFile_To_Album;
  std::uint8_t SaveFile_Batch_Saved;
  std::uint8_t SaveFile_ToFile_Saved;
  std::uint8_t reserved1940[520];
  float Special_NegAuto_Highlight;
  std::int32_t Internal_CM_Type_Used;
  // 72 entries of two bytes make 144, so the array covers 2468 to 2611 and the first scan profile
  // starts right behind it at 2612. Writing past the last entry would run into that text.
  std::int16_t Internal_CM12Matrix[72];
  char CMS_Profile_Scan_R[260];
  char CMS_Profile_Scan_T[260];
  char CMS_Profile_Internal[260];
  char CMS_Profile_Printer[260];
  std::uint8_t SaveFile_Batch;
  std::uint8_t SaveFile_To_File;
  std::uint8_t reserved3654[2];
  std::int32_t SaveFile_FileFormat;
  std::uint8_t SaveFile_Reset_FileExt_ID;
  std::uint8_t reserved3661[1];
  std::int16_t SaveFile_Save_FileExt_ID;
  std::uint8_t Special_Limit_Gammaslope;
  std::uint8_t reserved3665[1];
  std::int16_t Internal_multiLevelHisto;
  float Internal_previewOffsetTop;
  float Internal_previewOffsetBot;
  char General_Scratch_Disk[256];
  std::int32_t General_Large_Prescan;
  std::uint8_t Auto_ColourCase_Remove;
  std::uint8_t General_No_Realtime;
  std::uint8_t Special_Fast_ADF_Scan;
  std::int8_t Internal_autoSatStrength;
  std::uint8_t reserved3940[4];
  std::uint32_t Internal_CMYK_Preview_GM_Color;
  std::uint8_t Internal_Proplock;
  std::uint8_t Internal_Mask_Mode;
  std::uint8_t Internal_RedEye_Mask_Mode;
  std::uint8_t reserved3951[1];
  std::uint8_t Special_Auto_On_ADF;
  std::uint8_t General_GammaForHDR;
  std::uint8_t Special_Fast_FireWire;
  std::uint8_t Special_Ignore_Focus_Err;
  std::uint8_t Special_Superfine_Scan;
  std::uint8_t reserved3957[3];
  double General_Gamma_48Bit;
  std::int16_t Exposure_KodakDCS_Exposure;
  std::int16_t Exposure_KodakDCS_LightSrc;
  std::int16_t Exposure_KodakDCS_Look;
  std::uint8_t Auto_Use_KVR;
  std::uint8_t DontWarn_Auto_Overview;
  char CMS_Profile_Grey[260];
  std::uint8_t reserved4236[4];
  double General_Size_SoftMask;
  std::uint8_t Internal_DSC_Expert_Mode_On;
  std::uint8_t reserved4249[3];
  std::int32_t Internal_DSC_Display_Mode;
  std::uint8_t Internal_Show_CM6ETs;
  std::uint8_t reserved4257[7];
  std::int32_t Internal_saveOptRsrcId;
  std::uint8_t reserved4268[4];
  std::uint8_t General_Open_PXB_Start;
  std::uint8_t reserved4273[7];
  std::uint8_t DontWarn_No_Red_Eye;
  std::uint8_t reserved4281[7];
  std::uint8_t Special_AF_Prescan_Off;
  // A separate byte from Auto_ColourCase_Remove at 3936. The record does not tie the two together,
  // so setting one leaves the other as it was.
  std::uint8_t Auto_No_ColourCase_Remove;
  std::uint8_t reserved4290[6];
  char CMS_Last_Calib_Reflective[256];
  char CMS_Last_Calib_Transperancy[256];
  std::uint8_t General_Launch_Viewer;
  std::uint8_t reserved4809[7];
  std::uint8_t DontWarn_MultiScan;
  std::uint8_t Auto_When_Opening_Image;
  std::uint8_t reserved4818[6];
  char Special_Album_Folder[256];
  std::int32_t Special_Max_CacheSize;
  std::uint8_t reserved5084[4];
  std::int32_t Special_FS_Preview_Type;
  std::uint8_t General_Keep_Setting;
  std::uint8_t reserved5093[3];
  std::int16_t Auto_Highlight_Offset;
  std::int16_t Auto_Shadow_Offset;
  std::uint8_t reserved5100[4];
  std::uint8_t General_Append_ImageNo_Batch;
  std::uint8_t reserved5105[7];
  std::int16_t General_Preview_Light;
  std::uint8_t CMS_Scanner_Calib_For_Quibo;
  std::uint8_t reserved5115[5];
  std::int16_t Internal_iWPX_OffsetX;
  std::int16_t Internal_iWPX_OffsetY;
  std::uint8_t SharpenPreviewToggle;
  std::uint8_t reserved5125[3];
  std::uint8_t Special_Detect_Orientation;
  std::uint8_t DontWarn_Confirm_Print;
  std::uint8_t reserved5130[6];
  std::int32_t Special_Landscape_BatchID;
  std::int32_t Special_Portrait_BatchID;
  std::uint8_t Auto_Lamp_Off_Active;
  // An unsigned byte, so 255 is the largest value it can hold; 300 cast into it would become 44.
  std::uint8_t Auto_Lamp_Off_Min;
  std::uint8_t reserved5146[6];
  std::uint8_t Special_Use_Fastvue;
  std::uint8_t Special_isNotFirstLaunch;
  std::uint8_t reserved5154[6];
  std::int8_t Auto_Threshold_White_DC;
  std::int8_t Auto_Threshold_Black_DC;
  std::uint8_t reserved5162[6];
  double Special_iWPX_IR_GammaPositive;
  double Special_iWPX_IR_GammaNegative;
  std::uint8_t SaveFile_Do_Padding;
  std::uint8_t SaveFile_Ignore_Frame_Names;
  std::uint8_t AutoIT8Calib;
  std::uint8_t CustomICCNameInIT8Calib;
  std::uint8_t reserved5188[4];
  double General_Gamma_DC;
  std::int32_t Special_preferredProfileKind_mismatch;
  std::int32_t Special_preferredProfileKind_missing;
  char Special_preferredProfile_path[260];
  std::uint8_t Special_cmPolicies_askMissing;
  std::uint8_t Special_cmPolicies_askMismatch;
  std::uint8_t reserved5470[2];
  double Internal_FilmStripOffset;
  std::uint8_t Internal_Kodachrome;
  // Starts at the odd offset 5481, which is allowed because char needs no alignment. It ends at
  // 5740, and the two reserved bytes after it bring the next flag to 5743.
  char CMS_Profile_Kodachrome[260];
  std::uint8_t reserved5741[2];
  std::uint8_t DontWarn_MultiExposureSS120;
  std::uint8_t Internal_IsInVVXQDMode;
  std::uint8_t reserved5745[1];
  std::int16_t Internal_holderType;
  std::uint32_t Internal_frameColor;
  std::int16_t Internal_findFrameInset;
  // The array of bytes behind this needs no alignment, so the compiler would not leave this gap by
  // itself. Without these two bytes the run state would begin at 5754.
  std::uint8_t reserved5754[2];
  // Working state of a processing run. The run keeps it elsewhere, so these bytes are
  // always zero here and on disk.
  std::uint8_t processRunState[92];
};

// A multiple of 8 (731 * 8), as the doubles in the record require, so no padding is added at the
// end and records in an array follow each other without gaps.
inline constexpr std::size_t kOptionsRecordBytes = 5848;
// The run state is the tail of the record: the 5,756 bytes before it hold the options, and 5756 +
// 92 gives the full 5,848.
inline constexpr std::size_t kOptionsRunStateOffset = 5756;
// Written separately from the array bound in the struct, so the two have to be changed together.
inline constexpr std::size_t kOptionsRunStateBytes = 92;

// Catches growth or shrinkage of the record as a whole. It cannot see two fields of equal size
// changing places, which is what the offset checks are for.
static_assert(sizeof(OptionsRecord) == kOptionsRecordBytes);
// Trivially copyable makes it valid to move the record as raw bytes, and standard layout makes
// offsetof well defined for the checks below. Giving a field a type such as std::string, or adding
// a virtual function, would fail here.
static_assert(std::is_trivially_copyable_v<OptionsRecord> &&
              std::is_standard_layout_v<OptionsRecord>);
// Needed besides the size check. If reserved5754 were dropped, the fields would end at 5846 and
// the compiler would round the struct up to 5,848 again, so the size would still agree while the
// run state had moved.
static_assert(offsetof(OptionsRecord, processRunState) == kOptionsRunStateOffset);
// One check for each named field, in declaration order. Reserved arrays are covered only through
// the field behind them: one byte more in reserved13 would push General_Gamma_T from 16 to 24 and
// fail, but one byte less would be made up by padding and pass. The length of a reserved array
// therefore has to be worked out by hand from its name and the next offset.
static_assert(offsetof(OptionsRecord, General_Q_Factor) == 0);
static_assert(offsetof(OptionsRecord, Special_Half_Toning) == 8);
static_assert(offsetof(OptionsRecord, InitialRunFlagA) == 10);
static_assert(offsetof(OptionsRecord, Special_Fast_Scan) == 11);
static_assert(offsetof(OptionsRecord, Special_Fast_Prescan) == 12);
static_assert(offsetof(OptionsRecord, General_Gamma_T) == 16);
static_assert(offsetof(OptionsRecord, General_Gamma_R) == 24);
static_assert(offsetof(OptionsRecord, Internal_Target) == 32);
static_assert(offsetof(OptionsRecord, Auto_Threshold_White) == 36);
static_assert(offsetof(OptionsRecord, General_Colour_Model_RGB) == 37);
static_assert(offsetof(OptionsRecord, General_Measure_Units) == 38);
static_assert(offsetof(OptionsRecord, General_Measure_Units_I) == 39);
static_assert(offsetof(OptionsRecord, General_Measure_Units_A) == 40);
static_assert(offsetof(OptionsRecord, Auto_Light) == 42);
static_assert(offsetof(OptionsRecord, Auto_Shadow) == 44);
static_assert(offsetof(OptionsRecord, Internal_Matrix) == 46);
static_assert(offsetof(OptionsRecord, Internal_Saturation) == 55);
static_assert(offsetof(OptionsRecord, Internal_CM6Matrix) == 61);
static_assert(offsetof(OptionsRecord, Special_Colour_Filter) == 97);
static_assert(offsetof(OptionsRecord, InitialRunFlagB) == 98);
static_assert(offsetof(OptionsRecord, General_Colour_Model) == 628);
static_assert(offsetof(OptionsRecord, Internal_SecondLock) == 632);
static_assert(offsetof(OptionsRecord, General_Colour_Model_RGBModel) == 633);
static_assert(offsetof(OptionsRecord, CMS_CMYK_Tab) == 634);
static_assert(offsetof(OptionsRecord, General_Densio_Radius) == 890);
static_assert(offsetof(OptionsRecord, Special_Lamp_Lighness_Red) == 892);
static_assert(offsetof(OptionsRecord, Special_Lamp_Lighness_Green) == 894);
static_assert(offsetof(OptionsRecord, Special_Lamp_Lighness_Blue) == 896);
static_assert(offsetof(OptionsRecord, Internal_Negative) == 898);
static_assert(offsetof(OptionsRecord, CMS_Separation_On) == 1164);
static_assert(offsetof(OptionsRecord, Internal_ShowRotate) == 1165);
static_assert(offsetof(OptionsRecord, Auto_MiddleFactor_Light) == 1168);
static_assert(offsetof(OptionsRecord, Auto_MiddleFactor_Shadow) == 1172);
static_assert(offsetof(OptionsRecord, Internal_Calibration) == 1176);
static_assert(offsetof(OptionsRecord, Special_Prescan_Monochrome) == 1177);
static_assert(offsetof(OptionsRecord, Internal_unsharpPrevMonochrome) == 1178);
static_assert(offsetof(OptionsRecord, Auto_Neutral_Fixed_Val) == 1179);
static_assert(offsetof(OptionsRecord, Auto_With_ADF) == 1180);
static_assert(offsetof(OptionsRecord, Internal_Lock) == 1181);
static_assert(offsetof(OptionsRecord, Auto_Threshold_Black) == 1182);
static_assert(offsetof(OptionsRecord, Auto_Neutral_Fixed_Use) == 1183);
static_assert(offsetof(OptionsRecord, Special_Aperture) == 1184);
static_assert(offsetof(OptionsRecord, Internal_MaxAdfScans) == 1188);
static_assert(offsetof(OptionsRecord, CMS_Input_to_Internal) == 1456);
static_assert(offsetof(OptionsRecord, CMS_Internal_to_Output) == 1458);
static_assert(offsetof(OptionsRecord, Internal_CarrierIndex) == 1460);
static_assert(offsetof(OptionsRecord, Internal_Range) == 1462);
static_assert(offsetof(OptionsRecord, LevelPairs) == 1466);
static_assert(offsetof(OptionsRecord, WorkingSpaceGamma) == 1476);
static_assert(offsetof(OptionsRecord, WorkingSpaceChromaticities) == 1480);
static_assert(offsetof(OptionsRecord, CMS_Table_CMYK) == 1512);
static_assert(offsetof(OptionsRecord, Exposure_Red) == 1772);
static_assert(offsetof(OptionsRecord, Exposure_Green) == 1774);
static_assert(offsetof(OptionsRecord, Exposure_Blue) == 1776);
static_assert(offsetof(OptionsRecord, Exposure_Factor) == 1780);
static_assert(offsetof(OptionsRecord, Special_Leica_Gain_Cali) == 1784);
static_assert(offsetof(OptionsRecord, Exposure_Last_Prescan_Factor) == 1820);
static_assert(offsetof(OptionsRecord, Exposure_Calibrated) == 1824);
static_assert(offsetof(OptionsRecord, Auto_Contrast) == 1827);
static_assert(offsetof(OptionsRecord, Auto_Use_Level_Thr_White) == 1828);
static_assert(offsetof(OptionsRecord, Auto_Use_Level_Thr_Black) == 1829);
static_assert(offsetof(OptionsRecord, CMS_Internal_to_Monitor) == 1830);
static_assert(offsetof(OptionsRecord, CMS_Embed_Profile) == 1831);
static_assert(offsetof(OptionsRecord, Internal_defaultSettingRsrcId) == 1832);
static_assert(offsetof(OptionsRecord, CMS_Individual_Profile) == 1836);
static_assert(offsetof(OptionsRecord, General_Reopen_QZ) == 1900);
static_assert(offsetof(OptionsRecord, DontWarn_Sync_With_Host) == 1901);
static_assert(offsetof(OptionsRecord, Special_Lamp_Lighness_Main) == 1902);
static_assert(offsetof(OptionsRecord, Internal_fixPipColMod) == 1908);
static_assert(offsetof(OptionsRecord, General_Interpolation) == 1924);
static_assert(offsetof(OptionsRecord, Auto_Filter_Preview_Moire) == 1925);
static_assert(offsetof(OptionsRecord, Auto_Contrast_Transp) == 1926);
static_assert(offsetof(OptionsRecord, Internal_Negative_Nikon) == 1927);
static_assert(offsetof(OptionsRecord, CMS_Rendering_Intent) == 1928);
static_assert(offsetof(OptionsRecord, Auto_AutoFrame_Inset) == 1932);
static_assert(offsetof(OptionsRecord, DontWarn_OvrwrSet_ForBasic) == 1933);
static_assert(offsetof(OptionsRecord, DontWarn_UntestMultExpos) == 1934);
static_assert(offsetof(OptionsRecord, AutoFrame_With_ADF) == 1935);
static_assert(offsetof(OptionsRecord, SaveFile_From_Album) == 1936);
static_assert(offsetof(OptionsRecord, SaveFile_To_Album) == 1937);
static_assert(offsetof(OptionsRecord, SaveFile_Batch_Saved) == 1938);
static_assert(offsetof(OptionsRecord, SaveFile_ToFile_Saved) == 1939);
// The longest run of reserved bytes but one ends here: 1940 + 520 = 2460.
static_assert(offsetof(OptionsRecord, Special_NegAuto_Highlight) == 2460);
static_assert(offsetof(OptionsRecord, Internal_CM_Type_Used) == 2464);
static_assert(offsetof(OptionsRecord, Internal_CM12Matrix) == 2468);
static_assert(offsetof(OptionsRecord, CMS_Profile_Scan_R) == 2612);
static_assert(offsetof(OptionsRecord, CMS_Profile_Scan_T) == 2872);
static_assert(offsetof(OptionsRecord, CMS_Profile_Internal) == 3132);
static_assert(offsetof(OptionsRecord, CMS_Profile_Printer) == 3392);
static_assert(offsetof(OptionsRecord, SaveFile_Batch) == 3652);
static_assert(offsetof(OptionsRecord, SaveFile_To_File) == 3653);
static_assert(offsetof(OptionsRecord, SaveFile_FileFormat) == 3656);
static_assert(offsetof(OptionsRecord, SaveFile_Reset_FileExt_ID) == 3660);
static_assert(offsetof(OptionsRecord, SaveFile_Save_FileExt_ID) == 3662);
static_assert(offsetof(OptionsRecord, Special_Limit_Gammaslope) == 3664);
static_assert(offsetof(OptionsRecord, Internal_multiLevelHisto) == 3666);
static_assert(offsetof(OptionsRecord, Internal_previewOffsetTop) == 3668);
static_assert(offsetof(OptionsRecord, Internal_previewOffsetBot) == 3672);
static_assert(offsetof(OptionsRecord, General_Scratch_Disk) == 3676);
static_assert(offsetof(OptionsRecord, General_Large_Prescan) == 3932);
static_assert(offsetof(OptionsRecord, Auto_ColourCase_Remove) == 3936);
static_assert(offsetof(OptionsRecord, General_No_Realtime) == 3937);
static_assert(offsetof(OptionsRecord, Special_Fast_ADF_Scan) == 3938);
static_assert(offsetof(OptionsRecord, Internal_autoSatStrength) == 3939);
static_assert(offsetof(OptionsRecord, Internal_CMYK_Preview_GM_Color) == 3944);
static_assert(offsetof(OptionsRecord, Internal_Proplock) == 3948);
static_assert(offsetof(OptionsRecord, Internal_Mask_Mode) == 3949);
static_assert(offsetof(OptionsRecord, Internal_RedEye_Mask_Mode) == 3950);
static_assert(offsetof(OptionsRecord, Special_Auto_On_ADF) == 3952);
static_assert(offsetof(OptionsRecord, General_GammaForHDR) == 3953);
static_assert(offsetof(OptionsRecord, Special_Fast_FireWire) == 3954);
static_assert(offsetof(OptionsRecord, Special_Ignore_Focus_Err) == 3955);
static_assert(offsetof(OptionsRecord, Special_Superfine_Scan) == 3956);
static_assert(offsetof(OptionsRecord, General_Gamma_48Bit) == 3960);
static_assert(offsetof(OptionsRecord, Exposure_KodakDCS_Exposure) == 3968);
static_assert(offsetof(OptionsRecord, Exposure_KodakDCS_LightSrc) == 3970);
static_assert(offsetof(OptionsRecord, Exposure_KodakDCS_Look) == 3972);
static_assert(offsetof(OptionsRecord, Auto_Use_KVR) == 3974);
static_assert(offsetof(OptionsRecord, DontWarn_Auto_Overview) == 3975);
static_assert(offsetof(OptionsRecord, CMS_Profile_Grey) == 3976);
static_assert(offsetof(OptionsRecord, General_Size_SoftMask) == 4240);
static_assert(offsetof(OptionsRecord, Internal_DSC_Expert_Mode_On) == 4248);
static_assert(offsetof(OptionsRecord, Internal_DSC_Display_Mode) == 4252);
static_assert(offsetof(OptionsRecord, Internal_Show_CM6ETs) == 4256);
static_assert(offsetof(OptionsRecord, Internal_saveOptRsrcId) == 4264);
static_assert(offsetof(OptionsRecord, General_Open_PXB_Start) == 4272);
static_assert(offsetof(OptionsRecord, DontWarn_No_Red_Eye) == 4280);
static_assert(offsetof(OptionsRecord, Special_AF_Prescan_Off) == 4288);
static_assert(offsetof(OptionsRecord, Auto_No_ColourCase_Remove) == 4289);
static_assert(offsetof(OptionsRecord, CMS_Last_Calib_Reflective) == 4296);
static_assert(offsetof(OptionsRecord, CMS_Last_Calib_Transperancy) == 4552);
static_assert(offsetof(OptionsRecord, General_Launch_Viewer) == 4808);
static_assert(offsetof(OptionsRecord, DontWarn_MultiScan) == 4816);
static_assert(offsetof(OptionsRecord, Auto_When_Opening_Image) == 4817);
static_assert(offsetof(OptionsRecord, Special_Album_Folder) == 4824);
static_assert(offsetof(OptionsRecord, Special_Max_CacheSize) == 5080);
static_assert(offsetof(OptionsRecord, Special_FS_Preview_Type) == 5088);
static_assert(offsetof(OptionsRecord, General_Keep_Setting) == 5092);
static_assert(offsetof(OptionsRecord, Auto_Highlight_Offset) == 5096);
static_assert(offsetof(OptionsRecord, Auto_Shadow_Offset) == 5098);
static_assert(offsetof(OptionsRecord, General_Append_ImageNo_Batch) == 5104);
static_assert(offsetof(OptionsRecord, General_Preview_Light) == 5112);
static_assert(offsetof(OptionsRecord, CMS_Scanner_Calib_For_Quibo) == 5114);
static_assert(offsetof(OptionsRecord, Internal_iWPX_OffsetX) == 5120);
static_assert(offsetof(OptionsRecord, Internal_iWPX_OffsetY) == 5122);
static_assert(offsetof(OptionsRecord, SharpenPreviewToggle) == 5124);
static_assert(offsetof(OptionsRecord, Special_Detect_Orientation) == 5128);
static_assert(offsetof(OptionsRecord, DontWarn_Confirm_Print) == 5129);
static_assert(offsetof(OptionsRecord, Special_Landscape_BatchID) == 5136);
static_assert(offsetof(OptionsRecord, Special_Portrait_BatchID) == 5140);
static_assert(offsetof(OptionsRecord, Auto_Lamp_Off_Active) == 5144);
static_assert(offsetof(OptionsRecord, Auto_Lamp_Off_Min) == 5145);
static_assert(offsetof(OptionsRecord, Special_Use_Fastvue) == 5152);
static_assert(offsetof(OptionsRecord, Special_isNotFirstLaunch) == 5153);
static_assert(offsetof(OptionsRecord, Auto_Threshold_White_DC) == 5160);
static_assert(offsetof(OptionsRecord, Auto_Threshold_Black_DC) == 5161);
static_assert(offsetof(OptionsRecord, Special_iWPX_IR_GammaPositive) == 5168);
static_assert(offsetof(OptionsRecord, Special_iWPX_IR_GammaNegative) == 5176);
static_assert(offsetof(OptionsRecord, SaveFile_Do_Padding) == 5184);
static_assert(offsetof(OptionsRecord, SaveFile_Ignore_Frame_Names) == 5185);
static_assert(offsetof(OptionsRecord, AutoIT8Calib) == 5186);
static_assert(offsetof(OptionsRecord, CustomICCNameInIT8Calib) == 5187);
static_assert(offsetof(OptionsRecord, General_Gamma_DC) == 5192);
static_assert(offsetof(OptionsRecord, Special_preferredProfileKind_mismatch) == 5200);
static_assert(offsetof(OptionsRecord, Special_preferredProfileKind_missing) == 5204);
static_assert(offsetof(OptionsRecord, Special_preferredProfile_path) == 5208);
static_assert(offsetof(OptionsRecord, Special_cmPolicies_askMissing) == 5468);
static_assert(offsetof(OptionsRecord, Special_cmPolicies_askMismatch) == 5469);
static_assert(offsetof(OptionsRecord, Internal_FilmStripOffset) == 5472);
static_assert(offsetof(OptionsRecord, Internal_Kodachrome) == 5480);
static_assert(offsetof(OptionsRecord, CMS_Profile_Kodachrome) == 5481);
static_assert(offsetof(OptionsRecord, DontWarn_MultiExposureSS120) == 5743);
static_assert(offsetof(OptionsRecord, Internal_IsInVVXQDMode) == 5744);
static_assert(offsetof(OptionsRecord, Internal_holderType) == 5746);
static_assert(offsetof(OptionsRecord, Internal_frameColor) == 5748);
static_assert(offsetof(OptionsRecord, Internal_findFrameInset) == 5752);

// Typed views of the colour-management modes, which the record keeps at their stored widths
// (the options document and option presets store them as numbers).
[[nodiscard]] constexpr InputColourMode InputModeOf(const OptionsRecord& o) {
  // No range check: the enum has the same 16-bit type as the field, so a stored 0 or 9 comes back
  // unchanged as a value without a name.
  return static_cast<InputColourMode>(o.CMS_Input_to_Internal);
}
constexpr void SetInputMode(OptionsRecord& o, InputColourMode mode) {
  // Changes the record and nothing else. On the options pages, OptionsPageHost::OptionEdited is
  // the call that lets the preset combo follow an edit, and it is not made from here.
  o.CMS_Input_to_Internal = static_cast<std::int16_t>(mode);
}
[[nodiscard]] constexpr OutputColourMode OutputModeOf(const OptionsRecord& o) {
  // As with the input mode, the stored number is passed on unchecked, so the result may be none of
  // the named modes.
  return static_cast<OutputColourMode>(o.CMS_Internal_to_Output);
}
constexpr void SetOutputMode(OptionsRecord& o, OutputColourMode mode) {
  // The cast keeps 16 bits, so an enumerator added to OutputColourMode has to fit that range to
  // survive being stored and read back.
  o.CMS_Internal_to_Output = static_cast<std::int16_t>(mode);
}
[[nodiscard]] constexpr MonitorColourMode MonitorModeOf(const OptionsRecord& o) {
  // The byte is signed, so a stored 0xFF arrives as -1 and matches no named mode.
  return static_cast<MonitorColourMode>(o.CMS_Internal_to_Monitor);
}
constexpr void SetMonitorMode(OptionsRecord& o, MonitorColourMode mode) {
  // Narrows to the single byte of the record; the three named modes, 0 to 2, fit easily.
  o.CMS_Internal_to_Monitor = static_cast<std::int8_t>(mode);
}
[[nodiscard]] constexpr ColourFilter ColourFilterOf(const OptionsRecord& o) {
  // Stored bytes above 3 pass through as unnamed filters. ReadsOnePlane answers false for them, so
  // they are treated like white there.
  return static_cast<ColourFilter>(o.Special_Colour_Filter);
}
constexpr void SetColourFilter(OptionsRecord& o, ColourFilter filter) {
  o.Special_Colour_Filter = static_cast<std::uint8_t>(filter);
}
// Resolutions (General_Measure_Units_I) and screen rulings (General_Measure_Units_A) are shown
// per inch or per centimetre; a stored value other than these counts as per inch.
[[nodiscard]] constexpr MeasureUnit ResolutionUnitOf(const OptionsRecord& o) {
  // Compares in the stored type instead of casting the byte to MeasureUnit, so callers receive one
  // of two units whatever the record holds. This differs from the mode readers above, which hand
  // on unknown numbers. The record itself is not corrected.
  return o.General_Measure_Units_I == static_cast<std::int8_t>(MeasureUnit::Centimetre)
             ? MeasureUnit::Centimetre
             : MeasureUnit::Inch;
}
[[nodiscard]] constexpr MeasureUnit ScreenUnitOf(const OptionsRecord& o) {
  // The same rule applied to the screen ruling's own byte; the resolution unit has no influence on
  // it.
  return o.General_Measure_Units_A == static_cast<std::int8_t>(MeasureUnit::Centimetre)
             ? MeasureUnit::Centimetre
             : MeasureUnit::Inch;
}
// Whether the filter stands for one plane (red, green or blue) rather than mixing all three.
[[nodiscard]] constexpr bool ReadsOnePlane(ColourFilter filter) {
  // Relies on red, green and blue being consecutive, 1 to 3. White (0) fails the lower bound and
  // an unknown byte such as 7 fails the upper one. A new filter numbered inside or next to this
  // range would need the test looked at again.
  return filter >= ColourFilter::Red && filter <= ColourFilter::Blue;
}
// A monochrome prescan through a red, green or blue filter reads that one plane.
[[nodiscard]] constexpr bool MonochromePrescan(const OptionsRecord& o) {
  // Both parts must hold. Flag 1 with filter 2 (green) gives true; flag 1 with filter 0 (white)
  // gives false, and so does flag 0 with any filter. A false result therefore does not mean that
  // the monochrome flag is clear. Any flag value other than zero counts as set.
  return o.Special_Prescan_Monochrome != 0 && ReadsOnePlane(ColourFilterOf(o));
}

}  // namespace vq
