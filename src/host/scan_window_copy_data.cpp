/*
 * Turns a WM_COPYDATA payload into a call of the session's openImage and answers TRUE only when
 * that call succeeds.
 */
#include "host/scan_window_copy_data.h"

#include <cstdint>
#include <optional>
#include <span>

#include "host/open_image_request.h"
#include "host/scan_window_session.h"
#include "host/scan_window_view.h"

namespace vq {

BOOL TakeCopyDataRequest(const ScanWindowSession& s, const COPYDATASTRUCT* data) {
  // An empty busy counts as idle, but without openImage every request is refused before its bytes
  // are read.
  if (data == nullptr || data->lpData == nullptr || !s.openImage || (s.busy && s.busy())) {
    return FALSE;
  }
  const auto bytes = std::span(static_cast<const std::uint8_t*>(data->lpData), data->cbData);
  const std::optional<OpenImageRequest> request = ParseOpenImageRequest(bytes, s.sourceCount);
  if (!request) {
    return FALSE;
  }
  const bool opened = s.openImage(request->path, request->sourceSelector);
  if (opened) {
    RefreshScanWindow();
  }
  return opened ? TRUE : FALSE;
}

}  // namespace vq
