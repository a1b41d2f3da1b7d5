/*
 * Connects the dialog with the descreening and sharpening code through the callbacks of the tool
 * host. Each function fetches what it needs from the host at the time of the call, returns false
 * before touching the frame if something is absent, and otherwise passes the work on.
 */
#include "filters/sharpen_dialog_links.h"

#include <vector>

#include "filters/auto_sharpen.h"
#include "filters/descreen_preview.h"
#include "filters/sharpen_tool_host.h"

namespace vq {
namespace {

// Null both when the host has no such callback and when the callback returns null, so callers need
// a single test.
DescreenState* State() {
  const SharpenToolHost& host = SharpenToolHostOf();
  return host.descreenState ? host.descreenState() : nullptr;
}
DescreenPreviewState* Preview() {
  const SharpenToolHost& host = SharpenToolHostOf();
  return host.descreenPreview ? host.descreenPreview() : nullptr;
}

}  // namespace

bool TakeDescreenPreviewGeometry(FrameSettings& frame) {
  DescreenState* state = State();
  DescreenPreviewState* preview = Preview();
  if (state == nullptr || preview == nullptr) return false;
  const SharpenToolHost& host = SharpenToolHostOf();
  // Without a device callback the list is empty and the switch still goes ahead.
  const std::vector<std::int16_t> resolutions =
      host.rulingDevice ? host.rulingDevice().resolutions : std::vector<std::int16_t>{};
  TakeDescreenPreviewGeometry(frame, resolutions, *preview, *state);
  return true;
}

bool RestoreDescreenPreviewGeometry(FrameSettings& frame) {
  DescreenPreviewState* preview = Preview();
  // Restoring is refused unless a switch is in force, as there would be no kept values to give
  // back.
  if (preview == nullptr || !preview->geometryInForce) return false;
  RestoreDescreenPreviewGeometry(frame, *preview);
  return true;
}

bool SetDialogScreenRatio(FrameSettings& frame, double ruling) {
  DescreenState* state = State();
  if (state == nullptr) return false;
  SetScreenRatio(frame, ruling, *state);
  return true;
}

bool ApplyDialogAutoSharpen(FrameSettings& frame) {
  const SharpenToolHost& host = SharpenToolHostOf();
  if (!host.sharpenTable) return false;
  const std::span<const SharpenRow> table = host.sharpenTable(frame);
  // An empty table leaves the frame's present sharpening values alone.
  if (table.empty()) return false;
  ComputeAutoSharpen(frame, table);
  return true;
}

}  // namespace vq
