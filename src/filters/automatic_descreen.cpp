/*
 * Runs the whole-image descreening for the current frame. The settings are gathered while the
 * frame still holds the descreening geometry, the engine works on the file with callbacks into the
 * services, and the saved geometry is then put back whatever the engine reports. The caller's
 * sizes, the frame's output size and its filter type change after a completed run alone.
 */
#include "filters/automatic_descreen.h"

#include <string>
#include <utility>

namespace vq {

namespace {

// The table the shell installed; empty entries until then.
AutomaticDescreenServices& Installed() {
  static AutomaticDescreenServices services;
  return services;
}

TempImageDescreenSettings SettingsOf(const FrameSettings& frame, const SavedDescreenGeometry& saved,
                                     std::int32_t lastRuling) {
  TempImageDescreenSettings s;
  // Read before the geometry is restored: this is the descreening resolution, while
  // savedInputResolution below is the one the frame had before the switch.
  s.inputResolution = frame.outputResolution;
  s.referenceResolution = frame.filterDialogValue;
  s.screenRatio = frame.filterParameter;
  s.inputScreen = frame.inputScreen;
  s.detectScreen = frame.autoDescreenSettingB == 1;
  s.retainEdges = frame.retainEdges != 0;
  s.retainText = frame.retainText != 0;
  s.sensitivity = frame.autoDescreenSensitivity;
  s.adaptation = frame.autoDescreenAdaptation;
  s.filterWindow = frame.descreenWindow;
  // An odd number of quarter turns swaps the sides: a saved 2000 x 3000 with one turn becomes a
  // target of 3000 x 2000.
  const bool turned = saved.quarterTurns == 1 || saved.quarterTurns == 3;
  s.targetWidth = turned ? saved.outputHeight : saved.outputWidth;
  s.targetHeight = turned ? saved.outputWidth : saved.outputHeight;
  s.savedInputResolution = saved.outputResolution;
  s.savedHorizontalScale = saved.scaleX;
  s.lastScreenRuling = lastRuling;
  return s;
}

void RestoreGeometry(FrameSettings& frame, const SavedDescreenGeometry& saved) {
  frame.qFactor = saved.qFactor;
  frame.screenRuling = saved.screenRuling;
  frame.outputResolution = saved.outputResolution;
  frame.scaleX = saved.scaleX;
  frame.scaleY = saved.scaleY;
}

}  // namespace

void SetAutomaticDescreenServices(AutomaticDescreenServices services) {
  Installed() = std::move(services);
}

bool DescreenAutomatic(const char* path, std::uint16_t& width, std::uint16_t& height,
                       std::uint32_t& rowBytes, std::uint8_t bits) {
  return DescreenAutomatic(Installed(), path, width, height, rowBytes, bits);
}

bool DescreenAutomatic(const AutomaticDescreenServices& services, const char* path,
                       std::uint16_t& width, std::uint16_t& height, std::uint32_t& rowBytes,
                       std::uint8_t bits) {
  if (path == nullptr || !services.currentFrame || !services.savedGeometry) return false;
  FrameSettings* frame = services.currentFrame();
  const std::optional<SavedDescreenGeometry> saved = services.savedGeometry();
  if (frame == nullptr || !saved) return false;

  const TempImageDescreenSettings settings =
      SettingsOf(*frame, *saved, services.lastScreenRuling ? services.lastScreenRuling() : 0);
  TempImageDescreenServices engine;
  if (services.setScreenRatio) {
    // The engine hands over a ruling and gets back the ratio the service left in the frame. The
    // lambda borrows both `services` and `frame`, so it must not outlive this call.
    engine.setScreenRatio = [&services, frame](double ruling) {
      services.setScreenRatio(*frame, ruling);
      return frame->filterParameter;
    };
  }
  engine.classicFilter = services.classicFilter;
  engine.progress = services.progress;
  engine.path = ChooseSimdPath(services.processorHasSse);
  engine.workers = services.workers;
  // A working copy, so the caller's sizes stay as they were when the run does not complete.
  TempImageSize size{width, height, static_cast<std::int32_t>(rowBytes)};
  const TempImageDescreenStatus status = DescreenTempImage(path, size, bits, settings, engine);
  // Comes before the status is looked at, so a failed or cancelled run restores the frame too.
  RestoreGeometry(*frame, *saved);
  if (status == TempImageDescreenStatus::OutOfMemory && services.showOutOfMemory) {
    services.showOutOfMemory();
  }
  if (status != TempImageDescreenStatus::Done) return false;

  width = static_cast<std::uint16_t>(size.width);
  height = static_cast<std::uint16_t>(size.height);
  rowBytes = static_cast<std::uint32_t>(size.rowBytes);
  frame->outputWidth = static_cast<std::uint16_t>(settings.targetWidth);
  frame->outputHeight = static_cast<std::uint16_t>(settings.targetHeight);
  if (frame->autoDescreenSettingA == 1) frame->filterType = FilterType::UnsharpMask;
  // Comes last so that the service sees the restored geometry, the new output size and the final
  // filter type.
  if (services.describeDescreened) {
    services.describeDescreened(*frame, settings.targetWidth, settings.targetHeight);
  }
  return true;
}

}  // namespace vq
