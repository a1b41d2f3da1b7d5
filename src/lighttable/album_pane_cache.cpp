// The album's camera-raw cache button in its title band: start the conversion of the
// album's camera raw files, stop it, and what it has done.
#include <algorithm>
#include <cstdio>

#include "core/platform_rect.h"
#include "core/raw_cache.h"
#include "lighttable/album_pane.h"
#include "lighttable/light_table_drawing.h"
#include "lighttable/light_table_pane_host.h"
#include "lighttable/resource_ids.h"
#include "ui/gdi_handles.h"
#include "ui/module_resources.h"

namespace vq {

namespace {

constexpr int kButtonLeft = 12;     // from the canvas's left edge
constexpr int kButtonPicture = 12;  // the pictures' side
constexpr int kButtonMargin = 3;    // around the picture
constexpr int kTextGap = 5;         // between the button and its text
constexpr int kStatusPoints = 8;

// Zero stands for no picture, and DrawCacheStatus then leaves out the button.
int PictureOf(AlbumPane::CacheState state) {
  switch (state) {
    case AlbumPane::CacheState::kWaiting:
      return IDB_LT_CACHE_START;
    case AlbumPane::CacheState::kConverting:
      return IDB_LT_CACHE_STOP;
    case AlbumPane::CacheState::kStopping:
      return IDB_LT_CACHE_STOPPING;
    case AlbumPane::CacheState::kIdle:
      break;
  }
  return 0;
}

}  // namespace

void AlbumPane::SetCacheProgress(int done, int total) {
  cacheDone_ = done;
  cacheTotal_ = total;
  // Only an idle pane starts to wait. With (0, 5) idle becomes waiting, while (2, 5) during a
  // conversion changes the counts and leaves the state alone.
  if (total > 0 && cacheState_ == CacheState::kIdle) cacheState_ = CacheState::kWaiting;
  // (0, 0) resets from whatever state the pane is in, so it also ends a running display.
  if (done == 0 && total == 0) cacheState_ = CacheState::kIdle;
  if (cacheState_ == CacheState::kWaiting) cacheUsage_ = CacheUsagePercent();
  DrawFrame(nullptr);
}

AlbumPane::CacheState AlbumPane::GetCacheState() const { return cacheState_; }

int AlbumPane::DrawCacheStatus(HDC dc, const RECT& title) {
  RECT base{};
  ThumbnailGridPane::GetInnerRect(&base);
  RECT pane{};
  GetPaneRect(&pane);
  OffsetRect(&base, -pane.left, -pane.top);
  int textLeft = base.left + kButtonLeft;
  const int picture = PictureOf(cacheState_);
  // Cleared on each drawing, so a button that is no longer shown cannot be clicked.
  cacheButton_ = {};
  if (picture != 0) {
    const int middle = (title.top + title.bottom) / 2;
    // With the frame's left at 0 and a title from 3 to 23, the picture spans 12 to 24 across and 7
    // to 19 down. The button around it spans 9 to 27 and 4 to 22, and the text starts at 32.
    const RECT image{textLeft, middle - kButtonPicture / 2, textLeft + kButtonPicture,
                     middle - kButtonPicture / 2 + kButtonPicture};
    cacheButton_ = {image.left - kButtonMargin, image.top - kButtonMargin,
                    image.right + kButtonMargin, image.bottom + kButtonMargin};
    const UINT pushed = cacheState_ == CacheState::kStopping ? DFCS_PUSHED : 0;
    RECT face = cacheButton_;
    DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | pushed);
    DrawResourceBitmap(dc, image, picture, 0);
    textLeft = cacheButton_.right + kTextGap;
  }
  if (cacheState_ == CacheState::kWaiting) cacheUsage_ = CacheUsagePercent();
  char text[128] = {};
  // The two strings take different arguments: the converted text needs two integers, the usage
  // text one. A changed resource has to keep that count.
  const std::string format = LoadModuleString(cacheState_ == CacheState::kConverting ||
                                                      cacheState_ == CacheState::kStopping
                                                  ? IDS_LT_CACHE_CONVERTED
                                                  : IDS_LT_CACHE_USED);
  if (cacheState_ == CacheState::kConverting || cacheState_ == CacheState::kStopping) {
    std::snprintf(text, sizeof text, format.c_str(), cacheDone_, cacheTotal_);
  } else if (cacheUsage_ >= 0) {
    std::snprintf(text, sizeof text, format.c_str(), cacheUsage_);
  }
  const SelectedFont font(dc, "Arial", kStatusPoints, 0);
  SetBkMode(dc, TRANSPARENT);
  RECT line{textLeft, title.top, (title.left + title.right) / 3, title.bottom};
  const UINT lineFormat = DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  DrawTextA(dc, text, -1, &line, lineFormat);
  if (text[0] == 0) return picture != 0 ? cacheButton_.right : title.left;
  RECT used = line;
  DrawTextA(dc, text, -1, &used, lineFormat | DT_CALCRECT);
  // DrawText clips at the line's right edge, so a longer text ends there and the title may begin
  // after it.
  return std::min(used.right, line.right);
}

// A click on the button starts the conversion, or stops it (the builder then counts again).
bool AlbumPane::OnCacheButton(POINT point) {
  if (IsRectEmpty(&cacheButton_) || !PtInRect(&cacheButton_, point)) return false;
  LightTablePaneHost* host = Host();
  if (cacheState_ == CacheState::kWaiting) {
    // The state changes before the host is called, so progress reported from then on finds the
    // conversion running and the button already shows its stop picture.
    cacheState_ = CacheState::kConverting;
    DrawFrame(nullptr);
    if (host) host->StartAlbumRawCache(true);
  } else if (cacheState_ == CacheState::kConverting) {
    cacheState_ = CacheState::kStopping;
    DrawFrame(nullptr);
    if (host) host->StopAlbumRawCache();
    // Back to idle before the recount, because SetCacheProgress moves only an idle pane to
    // waiting. Left in the stopping state, the button would not offer a new start.
    cacheState_ = CacheState::kIdle;
    DrawFrame(nullptr);
    if (host) host->StartAlbumRawCache(false);
  }
  // A click while stopping does nothing but is still consumed, so it does not reach the items.
  return true;
}

}  // namespace vq
