#include "prefs/option_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace vq {
namespace {

struct DefaultSpec {
  DefaultRule rule;
  double value;
  double other;
};
constexpr DefaultSpec Default(double value) { return {DefaultRule::Value, value, 0}; }
constexpr DefaultSpec DefaultLowHigh(double low, double high) {
  return {DefaultRule::LowHigh, low, high};
}
constexpr DefaultSpec DefaultDiagonal(double diagonal, double other) {
  return {DefaultRule::Diagonal, diagonal, other};
}
constexpr DefaultSpec FromContext() { return {DefaultRule::FromContext, 0, 0}; }
constexpr DefaultSpec NoDefault() { return {DefaultRule::None, 0, 0}; }

constexpr OptionDescriptor Option(OptionField field, OptionGroup group, ValueForm form,
                                  DefaultSpec initial, std::uint16_t readLength = 0) {
  return OptionDescriptor{field,         group,         form,       initial.rule,
                          initial.value, initial.other, readLength, OptionLimit{}};
}

// Units index the unit factors, which have five entries.
constexpr double kLastUnit = 4;

constexpr OptionDescriptor kOptions[] = {
    Option(VQ_OPTION_FIELD(General_Colour_Model_RGB), OptionGroup::General, ValueForm::Byte,
           Default(1)),
    Option(VQ_OPTION_FIELD(General_Measure_Units), OptionGroup::General, ValueForm::Int8,
           Default(0))
        .Clamp(0, kLastUnit),
    Option(VQ_OPTION_FIELD(General_Measure_Units_I), OptionGroup::General, ValueForm::Int8,
           Default(0))
        .Clamp(0, kLastUnit),
    Option(VQ_OPTION_FIELD(General_Measure_Units_A), OptionGroup::General, ValueForm::Int8,
           Default(0))
        .Clamp(0, kLastUnit),
    Option(VQ_OPTION_FIELD(General_Colour_Model), OptionGroup::General, ValueForm::Int32,
           Default(0)),
    Option(VQ_OPTION_FIELD(General_Colour_Model_RGBModel), OptionGroup::General, ValueForm::Byte,
           Default(1)),
    Option(VQ_OPTION_FIELD(General_Append_ImageNo_Batch), OptionGroup::General, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(General_Densio_Radius), OptionGroup::General, ValueForm::Int16,
           Default(1)),
    Option(VQ_OPTION_FIELD(General_Interpolation), OptionGroup::General, ValueForm::Byte,
           Default(1)),
    Option(VQ_OPTION_FIELD(General_Preview_Light), OptionGroup::General, ValueForm::Int16,
           Default(2))
        .Replace(1, 3, 2),
    Option(VQ_OPTION_FIELD(General_Scratch_Disk), OptionGroup::General, ValueForm::Text,
           FromContext(), 255),
    Option(VQ_OPTION_FIELD(General_Gamma_R), OptionGroup::General, ValueForm::Double, Default(2.2)),
    Option(VQ_OPTION_FIELD(General_Gamma_T), OptionGroup::General, ValueForm::Double, Default(2.2)),
    Option(VQ_OPTION_FIELD(General_GammaForHDR), OptionGroup::General, ValueForm::Byte, Default(0))
        .Replace(0, 1, 0),
    Option(VQ_OPTION_FIELD(General_Gamma_DC), OptionGroup::General, ValueForm::Double,
           Default(2.2)),
    Option(VQ_OPTION_FIELD(General_Gamma_48Bit), OptionGroup::General, ValueForm::Double,
           Default(2.2))
        .Clamp(0.4, 3.0),
    Option(VQ_OPTION_FIELD(General_Q_Factor), OptionGroup::General, ValueForm::Double,
           Default(1.0)),
    Option(VQ_OPTION_FIELD(General_Reopen_QZ), OptionGroup::General, ValueForm::Byte, Default(1)),
    Option(VQ_OPTION_FIELD(General_Open_PXB_Start), OptionGroup::General, ValueForm::Byte,
           Default(1)),
    Option(VQ_OPTION_FIELD(General_Launch_Viewer), OptionGroup::General, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(General_No_Realtime), OptionGroup::General, ValueForm::Byte, Default(0)),
    Option(VQ_OPTION_FIELD(General_Size_SoftMask), OptionGroup::General, ValueForm::Double,
           Default(0.0))
        .Clamp(0.0, 1.0),
    Option(VQ_OPTION_FIELD(General_Keep_Setting), OptionGroup::General, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(General_Large_Prescan), OptionGroup::General, ValueForm::Int32,
           Default(1))
        .Replace(1, 1, 1),
    Option(VQ_OPTION_FIELD(Auto_Use_Level_Thr_White), OptionGroup::Auto, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(Auto_Use_Level_Thr_Black), OptionGroup::Auto, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(Auto_Threshold_White), OptionGroup::Auto, ValueForm::Int8, Default(2)),
    Option(VQ_OPTION_FIELD(Auto_Threshold_Black), OptionGroup::Auto, ValueForm::Int8, Default(0)),
    Option(VQ_OPTION_FIELD(Auto_Threshold_White_DC), OptionGroup::Auto, ValueForm::Int8,
           Default(6)),
    Option(VQ_OPTION_FIELD(Auto_Threshold_Black_DC), OptionGroup::Auto, ValueForm::Int8,
           Default(1)),
    Option(VQ_OPTION_FIELD(Auto_Light), OptionGroup::Auto, ValueForm::Int16, Default(2)),
    Option(VQ_OPTION_FIELD(Auto_Shadow), OptionGroup::Auto, ValueForm::Int16, Default(2)),
    Option(VQ_OPTION_FIELD(Auto_Highlight_Offset), OptionGroup::Auto, ValueForm::Int16,
           NoDefault()),
    Option(VQ_OPTION_FIELD(Auto_Shadow_Offset), OptionGroup::Auto, ValueForm::Int16, NoDefault()),
    Option(VQ_OPTION_FIELD(Auto_No_ColourCase_Remove), OptionGroup::Auto, ValueForm::Byte,
           Default(1)),
    Option(VQ_OPTION_FIELD(Auto_ColourCase_Remove), OptionGroup::Auto, ValueForm::Byte,
           Default(100)),
    Option(VQ_OPTION_FIELD(Auto_AutoFrame_Inset), OptionGroup::Auto, ValueForm::Byte, Default(10)),
    Option(VQ_OPTION_FIELD(Auto_MiddleFactor_Light), OptionGroup::Auto, ValueForm::Float,
           Default(0.0)),
    Option(VQ_OPTION_FIELD(Auto_MiddleFactor_Shadow), OptionGroup::Auto, ValueForm::Float,
           Default(0.0)),
    Option(VQ_OPTION_FIELD(Auto_Contrast), OptionGroup::Auto, ValueForm::Byte, Default(0)),
    Option(VQ_OPTION_FIELD(Auto_With_ADF), OptionGroup::Auto, ValueForm::Byte, Default(0)),
    Option(VQ_OPTION_FIELD(AutoFrame_With_ADF), OptionGroup::Auto, ValueForm::Byte, Default(0)),
    Option(VQ_OPTION_FIELD(Auto_Use_KVR), OptionGroup::Auto, ValueForm::Byte, Default(0)),
    Option(VQ_OPTION_FIELD(Auto_Neutral_Fixed_Use), OptionGroup::Auto, ValueForm::Byte, Default(0)),
    Option(VQ_OPTION_FIELD(Auto_Neutral_Fixed_Val), OptionGroup::Auto, ValueForm::Byte, Default(50))
        .Clamp(1, 100)
        .ZeroBecomes(50),
    Option(VQ_OPTION_FIELD(Auto_Contrast_Transp), OptionGroup::Auto, ValueForm::Byte, Default(0)),
    Option(VQ_OPTION_FIELD(Auto_Filter_Preview_Moire), OptionGroup::Auto, ValueForm::Byte,
           Default(1)),
    Option(VQ_OPTION_FIELD(Auto_Lamp_Off_Active), OptionGroup::Auto, ValueForm::Byte,
           FromContext()),
    Option(VQ_OPTION_FIELD(Auto_Lamp_Off_Min), OptionGroup::Auto, ValueForm::Byte, Default(15)),
    Option(VQ_OPTION_FIELD(Special_NegAuto_Highlight), OptionGroup::Auto, ValueForm::Float,
           Default(0.00016)),
    Option(VQ_OPTION_FIELD(Internal_Negative), OptionGroup::Internal, ValueForm::Byte,
           FromContext()),
    Option(VQ_OPTION_FIELD(Internal_Negative_Nikon), OptionGroup::Internal, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(Internal_Kodachrome), OptionGroup::Internal, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(Internal_ShowRotate), OptionGroup::Internal, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(Internal_Calibration), OptionGroup::Internal, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(Internal_unsharpPrevMonochrome), OptionGroup::Internal, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(Internal_Proplock), OptionGroup::Internal, ValueForm::Byte, Default(0)),
    Option(VQ_OPTION_FIELD(Internal_Target), OptionGroup::Internal, ValueForm::Int16,
           DefaultLowHigh(0, 255)),
    Option(VQ_OPTION_FIELD(Internal_Range), OptionGroup::Internal, ValueForm::Int16,
           DefaultLowHigh(0, 255)),
    Option(VQ_OPTION_FIELD(Internal_Matrix), OptionGroup::Internal, ValueForm::Int8,
           DefaultDiagonal(36, -2)),
    Option(VQ_OPTION_FIELD(Internal_Saturation), OptionGroup::Internal, ValueForm::Int8,
           Default(0)),
    Option(VQ_OPTION_FIELD(Internal_CM_Type_Used), OptionGroup::Internal, ValueForm::Int32,
           Default(1)),
    Option(VQ_OPTION_FIELD(Internal_CM6Matrix), OptionGroup::Internal, ValueForm::Int8, Default(0)),
    Option(VQ_OPTION_FIELD(Internal_CM12Matrix), OptionGroup::Internal, ValueForm::Int16,
           Default(0)),
    Option(VQ_OPTION_FIELD(Internal_fixPipColMod), OptionGroup::Internal, ValueForm::Int32,
           Default(0)),
    Option(VQ_OPTION_FIELD(Internal_Show_CM6ETs), OptionGroup::Internal, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(Internal_Lock), OptionGroup::Internal, ValueForm::Byte, Default(1)),
    Option(VQ_OPTION_FIELD(Internal_MaxAdfScans), OptionGroup::Internal, ValueForm::Int32,
           Default(9999))
        .ZeroBecomes(9999),
    Option(VQ_OPTION_FIELD(Internal_CarrierIndex), OptionGroup::Internal, ValueForm::Int16,
           Default(1))
        .ZeroBecomes(1),
    Option(VQ_OPTION_FIELD(Internal_defaultSettingRsrcId), OptionGroup::Internal, ValueForm::Int32,
           Default(0)),
    Option(VQ_OPTION_FIELD(Internal_saveOptRsrcId), OptionGroup::Internal, ValueForm::Int32,
           Default(0)),
    Option(VQ_OPTION_FIELD(Internal_previewOffsetTop), OptionGroup::Internal, ValueForm::Float,
           NoDefault()),
    Option(VQ_OPTION_FIELD(Internal_previewOffsetBot), OptionGroup::Internal, ValueForm::Float,
           NoDefault()),
    Option(VQ_OPTION_FIELD(Internal_multiLevelHisto), OptionGroup::Internal, ValueForm::Int16,
           Default(0)),
    Option(VQ_OPTION_FIELD(Internal_iWPX_OffsetX), OptionGroup::Internal, ValueForm::Int16,
           Default(0))
        .Replace(-50, 50, 0),
    Option(VQ_OPTION_FIELD(Internal_iWPX_OffsetY), OptionGroup::Internal, ValueForm::Int16,
           Default(0))
        .Replace(-50, 50, 0),
    Option(VQ_OPTION_FIELD(Internal_CMYK_Preview_GM_Color), OptionGroup::Internal,
           ValueForm::UInt32, NoDefault()),
    Option(VQ_OPTION_FIELD(Internal_Mask_Mode), OptionGroup::Internal, ValueForm::Byte, Default(1)),
    Option(VQ_OPTION_FIELD(Internal_RedEye_Mask_Mode), OptionGroup::Internal, ValueForm::Byte,
           Default(3))
        .Clamp(1, 3),
    Option(VQ_OPTION_FIELD(Internal_DSC_Expert_Mode_On), OptionGroup::Internal, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(Internal_DSC_Display_Mode), OptionGroup::Internal, ValueForm::Int32,
           Default(1)),
    Option(VQ_OPTION_FIELD(Internal_autoSatStrength), OptionGroup::Internal, ValueForm::Int8,
           Default(0)),
    Option(VQ_OPTION_FIELD(Exposure_Factor), OptionGroup::Exposure, ValueForm::Float, Default(1.0)),
    Option(VQ_OPTION_FIELD(Exposure_Red), OptionGroup::Exposure, ValueForm::UInt16, Default(10)),
    Option(VQ_OPTION_FIELD(Exposure_Green), OptionGroup::Exposure, ValueForm::UInt16, Default(10)),
    Option(VQ_OPTION_FIELD(Exposure_Blue), OptionGroup::Exposure, ValueForm::UInt16, Default(10)),
    Option(VQ_OPTION_FIELD(Exposure_Calibrated), OptionGroup::Exposure, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(Exposure_Last_Prescan_Factor), OptionGroup::Exposure, ValueForm::Float,
           Default(1.0)),
    Option(VQ_OPTION_FIELD(Exposure_KodakDCS_Exposure), OptionGroup::Exposure, ValueForm::Int16,
           Default(0)),
    Option(VQ_OPTION_FIELD(Exposure_KodakDCS_LightSrc), OptionGroup::Exposure, ValueForm::Int16,
           Default(1)),
    Option(VQ_OPTION_FIELD(Exposure_KodakDCS_Look), OptionGroup::Exposure, ValueForm::Int16,
           Default(1)),
    Option(VQ_OPTION_FIELD(SaveFile_From_Album), OptionGroup::SaveFile, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(SaveFile_To_Album), OptionGroup::SaveFile, ValueForm::Byte, Default(0)),
    Option(VQ_OPTION_FIELD(SaveFile_Batch), OptionGroup::SaveFile, ValueForm::Byte, Default(0)),
    Option(VQ_OPTION_FIELD(SaveFile_To_File), OptionGroup::SaveFile, ValueForm::Byte,
           FromContext()),
    Option(VQ_OPTION_FIELD(SaveFile_FileFormat), OptionGroup::SaveFile, ValueForm::Int32,
           Default(0)),
    Option(VQ_OPTION_FIELD(SaveFile_Reset_FileExt_ID), OptionGroup::SaveFile, ValueForm::Byte,
           Default(1)),
    Option(VQ_OPTION_FIELD(SaveFile_Save_FileExt_ID), OptionGroup::SaveFile, ValueForm::Int16,
           Default(0)),
    Option(VQ_OPTION_FIELD(SaveFile_Do_Padding), OptionGroup::SaveFile, ValueForm::Byte,
           Default(1)),
    Option(VQ_OPTION_FIELD(SaveFile_Ignore_Frame_Names), OptionGroup::SaveFile, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(SaveFile_Batch_Saved), OptionGroup::SaveFile, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(SaveFile_ToFile_Saved), OptionGroup::SaveFile, ValueForm::Byte,
           FromContext()),
    Option(VQ_OPTION_FIELD(DontWarn_Sync_With_Host), OptionGroup::DontWarn, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(DontWarn_No_Red_Eye), OptionGroup::DontWarn, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(DontWarn_MultiScan), OptionGroup::DontWarn, ValueForm::Byte, Default(0)),
    Option(VQ_OPTION_FIELD(DontWarn_MultiExposureSS120), OptionGroup::DontWarn, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(DontWarn_Auto_Overview), OptionGroup::DontWarn, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(DontWarn_Confirm_Print), OptionGroup::DontWarn, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(DontWarn_OvrwrSet_ForBasic), OptionGroup::DontWarn, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(AutoIT8Calib), OptionGroup::DontWarn, ValueForm::Byte, Default(1)),
    Option(VQ_OPTION_FIELD(CustomICCNameInIT8Calib), OptionGroup::DontWarn, ValueForm::Byte,
           Default(1)),
    Option(VQ_OPTION_FIELD(DontWarn_UntestMultExpos), OptionGroup::DontWarn, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(CMS_Profile_Scan_R), OptionGroup::Cms, ValueForm::Text, Default(0), 260),
    Option(VQ_OPTION_FIELD(CMS_Profile_Scan_T), OptionGroup::Cms, ValueForm::Text, Default(0), 260),
    Option(VQ_OPTION_FIELD(CMS_Profile_Kodachrome), OptionGroup::Cms, ValueForm::Text, Default(0),
           260),
    Option(VQ_OPTION_FIELD(CMS_Profile_Internal), OptionGroup::Cms, ValueForm::Text, Default(0),
           260),
    Option(VQ_OPTION_FIELD(CMS_Profile_Grey), OptionGroup::Cms, ValueForm::Text, Default(0), 260),
    Option(VQ_OPTION_FIELD(CMS_Profile_Printer), OptionGroup::Cms, ValueForm::Text, Default(0),
           260),
    Option(VQ_OPTION_FIELD(CMS_Rendering_Intent), OptionGroup::Cms, ValueForm::UInt32, Default(0)),
    Option(VQ_OPTION_FIELD(CMS_Embed_Profile), OptionGroup::Cms, ValueForm::Byte, Default(1)),
    Option(VQ_OPTION_FIELD(CMS_Table_CMYK), OptionGroup::Cms, ValueForm::Text, Default(0), 260),
    Option(VQ_OPTION_FIELD(CMS_Input_to_Internal), OptionGroup::Cms, ValueForm::Int16, Default(4))
        .ZeroBecomes(1),
    Option(VQ_OPTION_FIELD(CMS_Internal_to_Monitor), OptionGroup::Cms, ValueForm::Int8,
           FromContext()),
    Option(VQ_OPTION_FIELD(CMS_Internal_to_Output), OptionGroup::Cms, ValueForm::Int16, Default(1))
        .ZeroBecomes(1),
    Option(VQ_OPTION_FIELD(CMS_Separation_On), OptionGroup::Cms, ValueForm::Byte, Default(0)),
    Option(VQ_OPTION_FIELD(CMS_CMYK_Tab), OptionGroup::Cms, ValueForm::Text, Default(0), 256),
    Option(VQ_OPTION_FIELD(CMS_Last_Calib_Reflective), OptionGroup::Cms, ValueForm::Text,
           Default(0), 256),
    Option(VQ_OPTION_FIELD(CMS_Last_Calib_Transperancy), OptionGroup::Cms, ValueForm::Text,
           Default(0), 256),
    Option(VQ_OPTION_FIELD(CMS_Scanner_Calib_For_Quibo), OptionGroup::Cms, ValueForm::Byte,
           Default(1)),
    Option(VQ_OPTION_FIELD(CMS_Individual_Profile), OptionGroup::Cms, ValueForm::Text, Default(0),
           63),
    Option(VQ_OPTION_FIELD(Special_Half_Toning), OptionGroup::Special, ValueForm::Byte, Default(0)),
    Option(VQ_OPTION_FIELD(Special_Colour_Filter), OptionGroup::Special, ValueForm::Byte,
           FromContext()),
    Option(VQ_OPTION_FIELD(Special_Aperture), OptionGroup::Special, ValueForm::Int32, Default(0))
        .ZeroBecomes(1),
    Option(VQ_OPTION_FIELD(Special_Fast_Prescan), OptionGroup::Special, ValueForm::Byte,
           FromContext()),
    Option(VQ_OPTION_FIELD(Special_Fast_Scan), OptionGroup::Special, ValueForm::Byte,
           FromContext()),
    Option(VQ_OPTION_FIELD(Special_Prescan_Monochrome), OptionGroup::Special, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(Special_Superfine_Scan), OptionGroup::Special, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(Special_Fast_FireWire), OptionGroup::Special, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(Special_Limit_Gammaslope), OptionGroup::Special, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(Special_FS_Preview_Type), OptionGroup::Special, ValueForm::Int32,
           Default(2))
        .Replace(2, 3, 2),
    Option(VQ_OPTION_FIELD(Special_Fast_ADF_Scan), OptionGroup::Special, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(Special_Auto_On_ADF), OptionGroup::Special, ValueForm::Byte, Default(1)),
    Option(VQ_OPTION_FIELD(Special_Ignore_Focus_Err), OptionGroup::Special, ValueForm::Byte,
           NoDefault()),
    Option(VQ_OPTION_FIELD(Special_AF_Prescan_Off), OptionGroup::Special, ValueForm::Byte,
           FromContext()),
    Option(VQ_OPTION_FIELD(Special_Lamp_Lighness_Main), OptionGroup::Special, ValueForm::Int16,
           FromContext()),
    Option(VQ_OPTION_FIELD(Special_Lamp_Lighness_Red), OptionGroup::Special, ValueForm::Int16,
           FromContext()),
    Option(VQ_OPTION_FIELD(Special_Lamp_Lighness_Green), OptionGroup::Special, ValueForm::Int16,
           FromContext()),
    Option(VQ_OPTION_FIELD(Special_Lamp_Lighness_Blue), OptionGroup::Special, ValueForm::Int16,
           FromContext()),
    Option(VQ_OPTION_FIELD(Special_Leica_Gain_Cali), OptionGroup::Special, ValueForm::Text,
           Default(0), 32),
    Option(VQ_OPTION_FIELD(Special_Album_Folder), OptionGroup::Special, ValueForm::Text,
           FromContext(), 255),
    Option(VQ_OPTION_FIELD(Special_Max_CacheSize), OptionGroup::Special, ValueForm::Int32,
           Default(1000))
        .Clamp(1, 500000),
    Option(VQ_OPTION_FIELD(Special_Use_Fastvue), OptionGroup::Special, ValueForm::Byte, Default(1)),
    Option(VQ_OPTION_FIELD(Special_isNotFirstLaunch), OptionGroup::Special, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(Special_Detect_Orientation), OptionGroup::Special, ValueForm::Byte,
           Default(1)),
    Option(VQ_OPTION_FIELD(Special_Landscape_BatchID), OptionGroup::Special, ValueForm::Int32,
           Default(1)),
    Option(VQ_OPTION_FIELD(Special_Portrait_BatchID), OptionGroup::Special, ValueForm::Int32,
           Default(1)),
    Option(VQ_OPTION_FIELD(Special_iWPX_IR_GammaPositive), OptionGroup::Special, ValueForm::Double,
           Default(2.2))
        .Clamp(0.1, 3.0),
    Option(VQ_OPTION_FIELD(Special_iWPX_IR_GammaNegative), OptionGroup::Special, ValueForm::Double,
           Default(2.2))
        .Clamp(0.1, 3.0),
    Option(VQ_OPTION_FIELD(Special_preferredProfileKind_mismatch), OptionGroup::Special,
           ValueForm::Int32, Default(1)),
    Option(VQ_OPTION_FIELD(Special_preferredProfileKind_missing), OptionGroup::Special,
           ValueForm::Int32, Default(0)),
    Option(VQ_OPTION_FIELD(Special_preferredProfile_path), OptionGroup::Special, ValueForm::Text,
           Default(0), 260),
    Option(VQ_OPTION_FIELD(Special_cmPolicies_askMissing), OptionGroup::Special, ValueForm::Byte,
           Default(1)),
    Option(VQ_OPTION_FIELD(Special_cmPolicies_askMismatch), OptionGroup::Special, ValueForm::Byte,
           Default(1)),
    Option(VQ_OPTION_FIELD(Internal_FilmStripOffset), OptionGroup::Special, ValueForm::Double,
           Default(0.0)),
    Option(VQ_OPTION_FIELD(Internal_IsInVVXQDMode), OptionGroup::Special, ValueForm::Byte,
           Default(0)),
    Option(VQ_OPTION_FIELD(Internal_holderType), OptionGroup::Special, ValueForm::Int16,
           Default(0)),
    Option(VQ_OPTION_FIELD(Internal_frameColor), OptionGroup::Special, ValueForm::UInt32,
           Default(255)),
    Option(VQ_OPTION_FIELD(Internal_findFrameInset), OptionGroup::Special, ValueForm::Int16,
           Default(0)),
    Option(VQ_OPTION_FIELD(InitialRunFlagA), OptionGroup::None, ValueForm::None, Default(1)),
    Option(VQ_OPTION_FIELD(InitialRunFlagB), OptionGroup::None, ValueForm::None, Default(1)),
    Option(VQ_OPTION_FIELD(Internal_SecondLock), OptionGroup::None, ValueForm::None, Default(0)),
    Option(VQ_OPTION_FIELD(Auto_When_Opening_Image), OptionGroup::None, ValueForm::None,
           Default(0)),
    Option(VQ_OPTION_FIELD(SharpenPreviewToggle), OptionGroup::None, ValueForm::None, Default(1)),
};

}  // namespace

const char* OptionGroupName(OptionGroup group) {
  switch (group) {
    case OptionGroup::General:
      return "Opt_General";
    case OptionGroup::Auto:
      return "Opt_Auto";
    case OptionGroup::Internal:
      return "Opt_Internal";
    case OptionGroup::Exposure:
      return "Opt_Exposure";
    case OptionGroup::SaveFile:
      return "Opt_SaveFile";
    case OptionGroup::DontWarn:
      return "Opt_DontWarn";
    case OptionGroup::Cms:
      return "Opt_CMS";
    case OptionGroup::Special:
      return "Opt_Special";
    case OptionGroup::None:
      break;
  }
  return "";
}

std::span<const OptionDescriptor> OptionTable() { return kOptions; }

const OptionDescriptor* FindOption(std::string_view key) {
  for (const OptionDescriptor& option : kOptions) {
    if (key == option.field.key) return &option;
  }
  return nullptr;
}

namespace {

std::size_t EntryBytes(FieldType type) {
  switch (type) {
    case FieldType::U8:
    case FieldType::I8:
    case FieldType::Text:
      return 1;
    case FieldType::U16:
    case FieldType::I16:
      return 2;
    case FieldType::U32:
    case FieldType::I32:
    case FieldType::F32:
      return 4;
    case FieldType::F64:
      return 8;
  }
  return 1;
}

unsigned char* EntryAddress(OptionsRecord& record, const OptionDescriptor& option, int entry) {
  return reinterpret_cast<unsigned char*>(&record) + option.field.offset +
         static_cast<std::size_t>(entry) * EntryBytes(option.field.type);
}

template <typename T>
T Load(const unsigned char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

template <typename T>
void Store(unsigned char* at, T value) {
  std::memcpy(at, &value, sizeof value);
}

template <typename T>
T SaturatingInteger(double value) {
  if (std::isnan(value)) return 0;
  constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
  constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
  return static_cast<T>(std::trunc(std::clamp(value, lo, hi)));
}

template <typename T>
T SaturatingFloat(double value) {
  if (std::isnan(value)) return 0;
  constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
  return static_cast<T>(std::clamp(value, -hi, hi));
}

bool IsInRange(double value, const OptionLimit& limit) {
  return value >= limit.min && value <= limit.max;  // false for NaN
}

double Limited(double value, const OptionLimit& limit) {
  if (limit.zeroHasValue && value == 0) return limit.zeroValue;
  switch (limit.rule) {
    case LimitRule::None:
      return value;
    case LimitRule::Clamp:
      if (value > limit.max) return limit.max;
      return value >= limit.min ? value : limit.min;
    case LimitRule::Replace:
      return IsInRange(value, limit) ? value : limit.replacement;
  }
  return value;
}

}  // namespace

double ReadOptionEntry(const OptionsRecord& record, const OptionDescriptor& option, int entry) {
  if (option.IsText() || entry < 0 || entry >= option.field.entries) return 0;
  const unsigned char* at = EntryAddress(const_cast<OptionsRecord&>(record), option, entry);
  switch (option.field.type) {
    case FieldType::U8:
      return Load<std::uint8_t>(at);
    case FieldType::I8:
      return Load<std::int8_t>(at);
    case FieldType::U16:
      return Load<std::uint16_t>(at);
    case FieldType::I16:
      return Load<std::int16_t>(at);
    case FieldType::U32:
      return Load<std::uint32_t>(at);
    case FieldType::I32:
      return Load<std::int32_t>(at);
    case FieldType::F32:
      return Load<float>(at);
    case FieldType::F64:
      return Load<double>(at);
    case FieldType::Text:
      break;
  }
  return 0;
}

void WriteOptionEntry(OptionsRecord& record, const OptionDescriptor& option, int entry,
                      double value) {
  if (option.IsText() || entry < 0 || entry >= option.field.entries) return;
  unsigned char* at = EntryAddress(record, option, entry);
  switch (option.field.type) {
    case FieldType::U8:
      Store(at, SaturatingInteger<std::uint8_t>(value));
      break;
    case FieldType::I8:
      Store(at, SaturatingInteger<std::int8_t>(value));
      break;
    case FieldType::U16:
      Store(at, SaturatingInteger<std::uint16_t>(value));
      break;
    case FieldType::I16:
      Store(at, SaturatingInteger<std::int16_t>(value));
      break;
    case FieldType::U32:
      Store(at, SaturatingInteger<std::uint32_t>(value));
      break;
    case FieldType::I32:
      Store(at, SaturatingInteger<std::int32_t>(value));
      break;
    case FieldType::F32:
      Store(at, SaturatingFloat<float>(value));
      break;
    case FieldType::F64:
      Store(at, std::isnan(value) ? 0.0 : value);
      break;
    case FieldType::Text:
      break;
  }
}

const char* OptionText(const OptionsRecord& record, const OptionDescriptor& option) {
  if (!option.IsText()) return "";
  return reinterpret_cast<const char*>(&record) + option.field.offset;
}

void SetOptionText(OptionsRecord& record, const OptionDescriptor& option, std::string_view text) {
  if (!option.IsText()) return;
  char* field = reinterpret_cast<char*>(&record) + option.field.offset;
  const std::size_t count = std::min<std::size_t>(text.size(), option.field.entries - 1u);
  std::memset(field, 0, option.field.entries);
  std::memcpy(field, text.data(), count);
}

void ApplyBuiltInDefaults(OptionsRecord& record) {
  for (const OptionDescriptor& option : kOptions) {
    if (option.IsText()) {
      if (option.defaultRule == DefaultRule::Value) SetOptionText(record, option, "");
      continue;
    }
    const int n = option.field.entries;
    for (int i = 0; i < n; ++i) {
      switch (option.defaultRule) {
        case DefaultRule::Value:
          WriteOptionEntry(record, option, i, option.defaultValue);
          break;
        case DefaultRule::LowHigh:
          WriteOptionEntry(record, option, i, i == 0 ? option.defaultValue : option.defaultOther);
          break;
        case DefaultRule::Diagonal: {
          const int side = static_cast<int>(std::lround(std::sqrt(n)));
          const bool onDiagonal = i / side == i % side;
          WriteOptionEntry(record, option, i,
                           onDiagonal ? option.defaultValue : option.defaultOther);
          break;
        }
        case DefaultRule::FromContext:
        case DefaultRule::None:
          break;
      }
    }
  }
}

bool LimitOption(OptionsRecord& record, const OptionDescriptor& option) {
  if (option.IsText()) {
    char* field = reinterpret_cast<char*>(&record) + option.field.offset;
    if (std::memchr(field, '\0', option.field.entries) != nullptr) return false;
    field[option.field.entries - 1] = '\0';  // a raw record may hold an unterminated text
    return true;
  }
  if (option.limit.rule == LimitRule::None && !option.limit.zeroHasValue) return false;
  bool changed = false;
  for (int i = 0; i < option.field.entries; ++i) {
    const double value = ReadOptionEntry(record, option, i);
    const double limited = Limited(value, option.limit);
    if (limited != value || std::isnan(value)) {
      WriteOptionEntry(record, option, i, limited);
      changed = true;
    }
  }
  return changed;
}

bool LimitOptionByKey(OptionsRecord& record, std::string_view key) {
  const OptionDescriptor* option = FindOption(key);
  return option != nullptr && LimitOption(record, *option);
}

void LimitAllOptions(OptionsRecord& record) {
  for (const OptionDescriptor& option : kOptions) (void)LimitOption(record, option);
}

bool SameOptions(const OptionsRecord& a, const OptionsRecord& b) {
  return std::memcmp(&a, &b, sizeof(OptionsRecord)) == 0;
}

}  // namespace vq
