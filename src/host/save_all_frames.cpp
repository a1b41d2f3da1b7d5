// The save-to-file run: each frame goes through the file writing under its own name.
#include <windows.h>

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "core/resource_file.h"
#include "core/resource_ids.h"
#include "formats/image_file_writing.h"
#include "formats/output_format.h"
#include "formats/output_naming.h"
#include "formats/output_options.h"
#include "host/output_location.h"
#include "jobs/job_run.h"
#include "jobs/resource_ids.h"
#include "pipeline/current_source.h"
#include "host/plugin_state_block.h"
#include "formats/resource_ids.h"
#include "pipeline/resource_ids.h"
#include "pipeline/run_status.h"
#include "ui/frame_settings.h"
#include "ui/message_dialogs.h"
#include "ui/alerts.h"
#include "ui/module_resources.h"
#include "ui/progress_window.h"
#include "ui/small_records.h"

namespace vq {
namespace {

std::optional<WriterType> WriterFor(OutputFormat format) {
  switch (format) {
    case OutputFormat::Tiff:
      return WriterType::Tiff;
    case OutputFormat::Dcs:
    case OutputFormat::Eps:
      return WriterType::EpsOrDcs;
    case OutputFormat::Jpeg:
      return WriterType::Jpeg;
    case OutputFormat::Jpeg2000:
    case OutputFormat::Pdf:
      break;
  }
  return std::nullopt;
}

std::int32_t ProgressTitle(OutputFormat format) {
  switch (format) {
    case OutputFormat::Jpeg:
      return IDS_SAVE_JPEG_PROGRESS;
    case OutputFormat::Dcs:
      return IDS_SAVE_DCS_PROGRESS;
    case OutputFormat::Eps:
      return IDS_SAVE_EPS_PROGRESS;
    default:
      break;
  }
  return IDS_SAVE_TIFF_PROGRESS;
}

// With batch saving every stored frame of the current unit; otherwise the current frame.
std::vector<FrameSettings> FramesToSave(const PluginStateBlock& state) {
  std::vector<FrameSettings> frames;
  if (state.settings.options.SaveFile_Batch != 0) {
    const FourCC type = FrameRecordType(
        FrameRecordFamily::EditedFrame,
        state.transparencyMode != 0 ? FrameSource::Transparency : FrameSource::Reflective, 0);
    const std::int32_t count = CountRecords(state.deviceStore, type);
    for (std::int32_t index = 1; index <= count; ++index) {
      FrameSettings frame{};
      std::uint32_t size = 0;
      if (GetIndRecordSize(state.deviceStore, type, index, &size) && size == sizeof frame &&
          ReadIndRecord(state.deviceStore, type, index, &frame, sizeof frame)) {
        frames.push_back(frame);
      }
    }
  }
  if (frames.empty()) frames.push_back(state.settings.currentSettings);
  return frames;
}

OutputDataKind DataKindOf(const FrameSettings& frame, const SettingsArea& settings) {
  OutputDataKind data;
  data.bitsPerSample = frame.bitsPerSample;
  data.grey = frame.colorMode != FrameColorMode::Color;
  data.colourModelRgb = settings.options.General_Colour_Model_RGBModel != 0;
  data.outputModeLab = OutputModeOf(settings.options) == OutputColourMode::Lab;
  return data;
}

std::string FrameName(const FrameSettings& frame) {
  if (frame.hasName == 0) return {};
  return std::string(frame.name, strnlen(frame.name, sizeof frame.name));
}

void ShowRefusal(int textId) {
  ShowComposedAlert(PluginState().moduleInstance, IDS_ERROR_CAPTION, textId);
}

// A processing run that could not start tells its reason after the start failure's text.
void ShowSaveFailure(int textId) {
  if (run_status::FollowsStartFailure(static_cast<MessageId>(textId))) {
    ShowComposedAlert(PluginState().moduleInstance, IDS_ERROR_CAPTION, IDS_PROCESSING_START_FAILED,
                      textId);
  } else {
    ShowRefusal(textId);
  }
}

// The file a frame of the run is written to (`plate` of a DCS written as plate files).
std::string FrameFileName(const FrameSettings& frame, OutputFormat format,
                          const std::string& location, std::int32_t number, std::int32_t count,
                          int plate) {
  const PluginStateBlock& state = PluginState();
  std::string name = location;
  const bool batch = state.settings.options.SaveFile_Batch != 0;
  BuildOutputFileName(format, name, plate, batch ? FrameName(frame) : std::string(), number, count,
                      NamingOptionsOf(state.settings.options));
  return name;
}

// Every file the run writes, in order: each frame's, or each of its plates for a DCS
// written as plate files.
std::vector<std::string> RunFileNames(const std::vector<FrameSettings>& frames, OutputFormat format,
                                      const std::string& location) {
  const bool plates =
      format == OutputFormat::Dcs && LoadDcsOptions(PluginState().preferencesStore).multipleFiles;
  const auto count = static_cast<std::int32_t>(frames.size());
  std::vector<std::string> names;
  for (std::int32_t i = 0; i < count; ++i) {
    for (int plate = kCompositePlate; plate < (plates ? kPlateCount : 1); ++plate) {
      names.push_back(FrameFileName(frames[static_cast<std::size_t>(i)], format, location, i + 1,
                                    count, plate));
    }
  }
  return names;
}

// Whether a file the run would write is the picture it reads: then nothing is written.
bool WouldReplaceSource(const std::vector<std::string>& names) {
  const SourceImageState& source = CurrentSourceImage();
  if (!source.HasSource()) return false;
  const std::string sourcePath = source.SourcePath().string();
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& name) { return IsSameFile(name, sourcePath); });
}

// Existing files the run would write are replaced only when the user says yes, asked once
// for all of them before anything is written: by the file's name when a single file is
// made, else for all.
bool MayReplaceExisting(const std::vector<std::string>& names, bool several) {
  const bool exists = std::any_of(names.begin(), names.end(), [](const std::string& name) {
    return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
  });
  if (!exists) return true;
  const HMODULE module = PluginState().moduleInstance;
  char question[kResourceTextCapacity] = {};
  LoadResourceText(module, several ? IDS_SAVE_REPLACE_SOME : IDS_SAVE_REPLACE_ONE, question,
                   kResourceTextCapacity);
  std::string text = question;
  if (const std::size_t at = text.find("%s"); at != std::string::npos) {
    const std::string& last = names.back();
    const std::size_t slash = last.find_last_of("\\/");
    text.replace(at, 2, slash == std::string::npos ? last : last.substr(slash + 1));
  }
  return RunMessageDialog(PluginState().mainWindow, MessageIcon::Caution, text.c_str(), "",
                          MessageButtons::CancelReplace) == MessageAnswer::Middle;
}

// Writes one frame under its name; the output location is the chosen one again afterwards.
// Frames take their own names only in a batch: a single file has the name the user chose.
Status SaveFrame(const FrameSettings& frame, OutputFormat format, WriterType type,
                 const std::string& location, std::int32_t number, std::int32_t count,
                 bool* cancelled) {
  PluginStateBlock& state = PluginState();
  const std::string name = FrameFileName(frame, format, location, number, count, kCompositePlate);
  if (!WriteOutputLocation(state.preferencesStore, name)) return kWriteFailed;
  state.settings.currentSettings = frame;
  const Status code =
      WriteImageFile(type, number, count, cancelled, kImageSizeHint, kDisplaySizeHint, false);
  if (!WriteOutputLocation(state.preferencesStore, location)) return kWriteFailed;
  return code;
}

bool SaveFrames() {
  PluginStateBlock& state = PluginState();
  OptionsRecord& options = state.settings.options;
  const OutputFormat format = OutputFormatOfCode(options.SaveFile_FileFormat);
  const std::optional<WriterType> type = WriterFor(format);
  const std::optional<std::string> location = ReadOutputLocation(state.preferencesStore);
  if (!type) {
    ShowRefusal(IDS_SAVE_FORMAT_UNWRITABLE);
    return false;
  }
  if (!location) {
    ShowRefusal(IDS_SAVE_NO_LOCATION);
    return false;
  }
  const std::vector<FrameSettings> frames = FramesToSave(state);
  for (const FrameSettings& frame : frames) {
    if (const Status refusal = TestOutputFormat(format, DataKindOf(frame, state.settings));
        !refusal) {
      ShowRefusal(refusal.Message());
      return false;
    }
  }
  const std::vector<std::string> names = RunFileNames(frames, format, *location);
  if (WouldReplaceSource(names)) {
    (void)ShowAlert(state.moduleInstance, IDS_WARNING_CAPTION, IDS_OUTPUT_REPLACES_SOURCE, false,
                    state.mainWindow);
    return false;
  }
  const bool plates = names.size() > frames.size();
  if (!MayReplaceExisting(names, options.SaveFile_Batch != 0 || plates)) return false;
  const FrameSettings current = state.settings.currentSettings;
  const auto count = static_cast<std::int32_t>(frames.size());
  const HWND owner = state.mainWindow;
  (void)OpenProgress(true, ProgressTitle(format), 0, owner, true);
  bool saved = true;
  for (std::int32_t i = 0; i < count && saved; ++i) {
    bool cancelled = false;
    const Status code = SaveFrame(frames[static_cast<std::size_t>(i)], format, *type, *location,
                                  i + 1, count, &cancelled);
    saved = code.IsOk();
    if (saved) {
      // The running number of the naming pattern counts every image written.
      ++options.SaveFile_Save_FileExt_ID;
    } else if (!cancelled && code.Code() != StatusCode::Cancelled) {
      ShowSaveFailure(code.Message() != 0 ? code.Message() : IDS_SAVE_WRITE_FAILED);
    }
  }
  CloseProgress();
  state.settings.currentSettings = current;
  return saved;
}

}  // namespace

bool SaveAllFrames() {
  const FrameSettings current = PluginState().settings.currentSettings;
  try {
    return SaveFrames();
  } catch (const std::bad_alloc&) {
    CloseProgress();
    PluginState().settings.currentSettings = current;
    ShowRefusal(IDS_SAVE_WRITE_FAILED);
    return false;
  }
}

}  // namespace vq
