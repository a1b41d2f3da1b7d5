/*
 * Shows one light-table item in a pane, either as a part of its picture around a point or as its
 * EXIF fields drawn into a bitmap. ShowItem drives the work: a new item gets its picture and
 * profile loaded, a plan says which part goes where, Compose draws that part into view_, and
 * painting only copies view_ to the window. The last item and the last rectangles are remembered
 * so that repeated calls can skip work, so whatever makes the loaded picture stale must clear
 * lastItem_. InfoGridPane builds on this for a single file, using a grid of its own that holds at
 * most one item.
 */
#include "lighttable/info_pane.h"

#include <algorithm>

#include "color/profile_file.h"
#include "color/profile_refs.h"
#include "core/module_instance.h"
#include "formats/image_reader_factory.h"
#include "lighttable/exif_pane.h"
#include "lighttable/light_table_callbacks.h"
#include "lighttable/light_table_drawing.h"
#include "lighttable/light_table_pane_host.h"
#include "lighttable/light_table_shell.h"
#include "lighttable/resource_ids.h"
#include "lighttable/thumbnail_grid_pane.h"
#include "lighttable/thumbnail_item.h"
#include "pipeline/oriented_drawing.h"
#include "ui/bitmap_drawing.h"
#include "ui/dib_section.h"
#include "ui/gdi_handles.h"

namespace vq {
namespace {

constexpr int kLoadSizeCode = 6;  // 512 pixels

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

RECT RectOf(const IntRect& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

// The profile reference is made once here and later only reset, so TakeProfile and MatchToDisplay
// can use it without a null test.
InfoPane::InfoPane(HWND dialog, int controlId, WNDPROC windowProc)
    : LightTablePane(dialog, controlId, windowProc),
      fileProfile_(std::make_unique<ColorProfileRef>()) {
  SetPaneKind(PaneKind::kInfo);
  SetFrameStyle(PaneFrame::kRaisedEdge);
}

void InfoPane::OnParentResized() {
  RefreshBackBuffer();
  // The view is made again for the new size when the item shows next.
  lastItem_ = nullptr;
  // With no view DrawContents draws nothing, so a bitmap of the old size is never copied into the
  // new area.
  view_ = {};
}

void InfoPane::SetDisplaySize(int size) {
  if (size == displaySize_) return;
  displaySize_ = size;
  lastItem_ = nullptr;  // the next item is loaded for the new size
  // The picture goes as well as the view, since EXIF text and thumbnails are loaded in different
  // ways and one cannot stand in for the other.
  image_ = {};
  view_ = {};
  Paint();
}

int InfoPane::GetDisplaySize() const { return displaySize_; }

void InfoPane::SetInfoFlag(std::uint8_t flag) { flag_ = flag; }

std::uint8_t InfoPane::GetInfoFlag() const { return flag_; }

void InfoPane::DrawOrientedBitmap(HBITMAP bitmap, HDC dc, const RECT& target, bool flipHorizontal,
                                  bool flipVertical, bool quarterTurn) {
  // The order changes here: the orientation takes the quarter turn first, while this method's
  // parameters have it last.
  const PendingOrientation orientation{quarterTurn, flipHorizontal, flipVertical};
  DrawBitmapFitted(bitmap, dc, target, orientation.Switches());
}

GdiObject<HBITMAP> InfoPane::RenderExifImage(const std::string& path, const RECT& rect) {
  // This pane gets no dialog and no control; it serves only to draw the fields into a bitmap of
  // the given size.
  ExifPane exif(nullptr, 0, nullptr);
  exif.SetShortLabels(true);
  const LightTableCallbacks* callbacks = Host() != nullptr ? Host()->Callbacks() : nullptr;
  if (callbacks != nullptr && callbacks->readExifFields)
    exif.SetExifReader(callbacks->readExifFields);
  const std::span<const ExifFieldKey> fields = InfoPaneExifFields();
  exif.SetFieldFilter({fields.begin(), fields.end()});
  (void)exif.SetExifFile(path, false);
  return exif.RenderInto({Width(rect), Height(rect)});
}

void InfoPane::LoadPicture(const std::string& path) {
  // Cleared first, so each early return leaves image_ empty, which ShowItem takes as not loaded.
  image_ = {};
  imageSize_ = {};
  RECT inner{};
  GetInnerClientRect(&inner);
  // The text is rendered at the size of the inner area, so Compose can copy it without scaling.
  if (displaySize_ == kInfoExifText) {
    image_ = RenderExifImage(path, inner);
    imageSize_ = {Width(inner), Height(inner)};
    return;
  }
  const LightTableCallbacks* callbacks = Host() != nullptr ? Host()->Callbacks() : nullptr;
  ItemThumbnail made = MakeItemThumbnail(callbacks, path, kLoadSizeCode, loadMode_);
  // A placeholder counts as a failure, so the item is not remembered and the real picture is tried
  // again on a later call.
  if (!made.hasImage || made.placeholder || !made.bitmap) return;
  image_ = std::move(made.bitmap);
  imageSize_ = {Width(made.rect), Height(made.rect)};
}

void InfoPane::ShowSizeText(const std::string& path) {
  const HWND dialog = GetDialogWindow();
  // Only the magnifier control writes this text. An empty path or an unanswered query clears it,
  // so the size of an earlier item does not linger.
  if (dialog == nullptr || GetControlId() != IDC_LIGHT_TABLE_MAGNIFIER) return;
  const LightTableCallbacks* callbacks = Host() != nullptr ? Host()->Callbacks() : nullptr;
  ImageFileSize size;
  const bool answered = !path.empty() && callbacks != nullptr && callbacks->getImageFileSize &&
                        callbacks->getImageFileSize(path, size);
  const std::string text =
      answered ? ImageSizeText(size.size.width, size.size.height, size.byteSize) : std::string();
  SetDlgItemTextA(dialog, IDC_LIGHT_TABLE_IMAGE_SIZE, text.c_str());
}

// The item's profile, or, where its grid keeps none (a grid that shows its thumbnails
// unmatched), the one its file carries, read once per item shown.
void InfoPane::TakeProfile(ThumbnailItem& item) {
  // The reference is reset before its bytes are cleared, and the bytes stay in a member while it
  // is in use. That order holds good even if the reference only points at them.
  fileProfile_->Reset();
  fileProfileData_.clear();
  if (item.GetColorProfile().IsValid()) return;
  fileProfileData_ = EmbeddedProfileOf(item.Path());
  // The default profile is the last resort, after the item's own and the embedded one. If its file
  // cannot be read the data is emptied, and the picture stays unmatched.
  if (fileProfileData_.empty() && defaultProfile_) {
    const std::string path = defaultProfile_();
    if (!path.empty() && !ReadWholeFile(path, fileProfileData_)) fileProfileData_.clear();
  }
  if (!fileProfileData_.empty()) {
    fileProfile_->SetMemory(fileProfileData_.data(),
                            static_cast<std::uint32_t>(fileProfileData_.size()));
  }
}

// Where the picture cannot be matched it is shown as the file gives it.
void InfoPane::MatchToDisplay(HBITMAP bitmap, ThumbnailItem& item) {
  const auto& match = LightTableShellOf().matchBitmapToDisplay;
  ColorProfileRef& profile =
      item.GetColorProfile().IsValid() ? item.GetColorProfile() : *fileProfile_;
  if (!match || !profile.IsValid()) return;
  (void)match(bitmap, profile, GetDialogWindow());
}

// The view of the inner area: the pane's background with the image's shown part on it.
bool InfoPane::MakeBlankView(HDC screen) {
  RECT inner{};
  GetInnerClientRect(&inner);
  // Made compatible with the screen's DC, because one made from a fresh memory DC would be
  // monochrome.
  view_ = GdiObject<HBITMAP>(CreateCompatibleBitmap(screen, Width(inner), Height(inner)));
  if (!view_) return false;
  // This selection ends with the method. A bitmap can be selected into only one DC at a time, and
  // both callers select view_ again afterwards.
  const MemoryDcSelection drawn(screen, view_.Get());
  if (!drawn) return false;
  const RECT all{0, 0, Width(inner), Height(inner)};
  FillRect(drawn.Dc(), &all, GetSysColorBrush(COLOR_BTNFACE));
  return true;
}

void InfoPane::Compose(const InfoViewPlan& plan, ThumbnailItem& item) {
  const UniqueWindowDc screen = TakeWindowDc(nullptr);
  // Each call builds a new view, so a failure further down leaves the plain background and not the
  // previous picture.
  if (!MakeBlankView(screen.Get().dc)) return;
  const MemoryDcSelection target(screen.Get().dc, view_.Get());
  if (!target) return;
  if (displaySize_ == kInfoExifText) {
    const MemoryDcSelection source(screen.Get().dc, image_.Get());
    if (source) BitBlt(target.Dc(), 0, 0, imageSize_.cx, imageSize_.cy, source.Dc(), 0, 0, SRCCOPY);
    return;
  }
  // The whole image at its shown scale, turned as the item shows it, matched to the display
  // when the item has a profile, then the part.
  HBITMAP made = nullptr;
  void* bits = nullptr;
  if (!CreateRectDib(nullptr, {0, 0, plan.scaledWidth, plan.scaledHeight}, &made, &bits, 24))
    return;
  // Takes ownership at once, so the returns below do not leak the bitmap.
  GdiObject<HBITMAP> scaled(made);
  {
    // The inner scope releases the bitmap from its DC before it is matched to the display and
    // selected a second time as the source.
    const MemoryDcSelection drawn(screen.Get().dc, scaled.Get());
    if (!drawn) return;
    const PendingOrientation& pending = item.Pending();
    DrawOrientedBitmap(image_.Get(), drawn.Dc(), {0, 0, plan.scaledWidth, plan.scaledHeight},
                       pending.flipHorizontal, pending.flipVertical, pending.quarterTurn);
  }
  MatchToDisplay(scaled.Get(), item);
  const MemoryDcSelection source(screen.Get().dc, scaled.Get());
  if (!source) return;
  // Copies without scaling: the size comes from the target rectangle alone, as the image already
  // has its shown scale.
  BitBlt(target.Dc(), plan.target.left, plan.target.top, Width(RectOf(plan.target)),
         Height(RectOf(plan.target)), source.Dc(), plan.source.left, plan.source.top, SRCCOPY);
}

void InfoPane::ShowMagnified(const ThumbnailPixels& pixels, const IntRect& target) {
  // The next item shown over a grid starts afresh.
  lastItem_ = nullptr;
  image_ = {};
  lastSource_ = lastTarget_ = {-1, -1, -1, -1};
  const UniqueWindowDc screen = TakeWindowDc(nullptr);
  if (!MakeBlankView(screen.Get().dc)) return;
  if (!pixels.Empty()) {
    const MemoryDcSelection drawn(screen.Get().dc, view_.Get());
    if (!drawn) return;
    const BITMAPINFO info = TopDownBitmapInfo(pixels.width, pixels.height);
    // Draws the pixels 1:1 at the target's top-left corner; whatever reaches past the view is
    // clipped by the bitmap.
    SetDIBitsToDevice(drawn.Dc(), target.left, target.top, static_cast<DWORD>(pixels.width),
                      static_cast<DWORD>(pixels.height), 0, 0, 0, static_cast<UINT>(pixels.height),
                      pixels.pixels.data(), &info, DIB_RGB_COLORS);
  }
  Paint();
}

void InfoPane::ShowItem(ThumbnailItem* item, POINT point, bool force) {
  const bool fresh = item != lastItem_;
  if (fresh) {
    const std::string path = item != nullptr ? item->Path() : std::string();
    image_ = {};
    view_ = {};
    if (item != nullptr) {
      LoadPicture(path);
      // EXIF text is not colour matched, so its profile is not looked for, which saves reading the
      // file again.
      if (image_ && displaySize_ != kInfoExifText) TakeProfile(*item);
    }
    ShowSizeText(path);
  }
  // A picture that could not be loaded (its file being written, say) is loaded again when
  // the item is shown next.
  lastItem_ = image_ ? item : nullptr;
  // Only a fresh item repaints here. Since a failed load is not remembered, the same item counts
  // as fresh on the next call and is loaded again.
  if (item == nullptr || !image_) {
    lastSource_ = lastTarget_ = {-1, -1, -1, -1};
    if (fresh) Paint();
    return;
  }
  RECT inner{};
  GetInnerClientRect(&inner);
  // For EXIF text the plan is the whole bitmap at the origin, whatever the point. For a picture
  // the quarter turn goes into the plan because it swaps the sides.
  const InfoViewPlan plan =
      displaySize_ == kInfoExifText
          ? InfoViewPlan{imageSize_.cx,
                         imageSize_.cy,
                         {0, 0, imageSize_.cx, imageSize_.cy},
                         {0, 0, imageSize_.cx, imageSize_.cy}}
          : PlanInfoView(imageSize_.cx, imageSize_.cy, item->Pending().quarterTurn, displaySize_,
                         Width(inner), Height(inner), {point.x, point.y}, item->GetScale());
  const RECT source = RectOf(plan.source);
  const RECT target = RectOf(plan.target);
  // Rectangles alone do not tell of each change: a new pending flip leaves them equal, and force
  // is how a caller gets the view composed again.
  if (!fresh && !force && EqualRect(&source, &lastSource_) && EqualRect(&target, &lastTarget_))
    return;  // the same view is on screen
  lastSource_ = source;
  lastTarget_ = target;
  Compose(plan, *item);
  Paint();
}

void InfoPane::DrawContents(HDC given) {
  if (!view_) return;
  const WindowDc dc(Control(), given);
  if (!dc) return;
  RECT inner{};
  GetInnerClientRect(&inner);
  const MemoryDcSelection source(dc.Get(), view_.Get());
  if (!source) return;
  // The view holds only the inner area, so its origin lands at the inner corner and the frame
  // stays untouched.
  BitBlt(dc.Get(), inner.left, inner.top, Width(inner), Height(inner), source.Dc(), 0, 0, SRCCOPY);
}

InfoPane::~InfoPane() = default;

InfoGridPane::InfoGridPane(HWND dialog, int controlId, WNDPROC windowProc)
    : InfoPane(dialog, controlId, windowProc),
      grid_(std::make_unique<ThumbnailGridPane>(dialog, controlId, nullptr)) {
  SetDisplaySize(4);
}

InfoGridPane::~InfoGridPane() = default;

// Unlike the base class this keeps the last item and the view, so the composed picture stays until
// ShowInfoFile is called again.
void InfoGridPane::OnParentResized() { RefreshBackBuffer(); }

bool InfoGridPane::SetInfoFile(const std::string& path) {
  if (path == path_) return false;
  // This also clears lastItem_. Otherwise a new item allocated at the old one's address would pass
  // for the same item, and the old picture would stay.
  ShowItem(nullptr, {}, false);  // the old item is about to go
  if (item_ != nullptr) {
    (void)grid_->RemoveItem(item_, true);
    item_ = nullptr;
  }
  path_ = path;
  if (!path.empty()) {
    const IntRect thumb{0, 0, 128, 128};
    const IntRect cell = CellForSquare(thumb, CellLayout{});
    auto* item = new ThumbnailItem(GetDialogWindow(), GetControlId(), grid_.get());
    item->SetFileInfo({}, RectOf(thumb), RectOf(cell), false, path);
    item->SetDisplayPath(path);
    item->SetSelectable(false);
    item->SetScale(1.0f);
    // The raw pointer is handed to the grid and not deleted by this class; item_ only refers to it
    // and is cleared whenever the item is removed.
    grid_->AppendItem(item);
    item_ = item;
  }
  // Only asks for a repaint. The new file's picture is loaded when ShowInfoFile runs.
  if (Control() != nullptr) InvalidateRect(Control(), nullptr, FALSE);
  return true;
}

// Zero width and height without a default-size flag load the bitmap at its own size. If the load
// fails the handle is empty and DrawContents draws no placeholder.
void InfoGridPane::SetPlaceholderBitmap(int bitmapId) {
  placeholder_ = GdiObject<HBITMAP>(static_cast<HBITMAP>(
      ::LoadImageA(ModuleInstance(), MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0, 0, 0)));
}

void InfoGridPane::ShowInfoFile() {
  if (!IsVisible()) return;
  if (item_ == nullptr) {
    ShowItem(nullptr, {}, false);
    return;
  }
  const RECT& thumb = item_->ThumbRect();
  // Aims at the middle of the thumbnail, (64, 64) for one at 0 to 128, and forces a new view so
  // that a changed orientation shows.
  ShowItem(item_, {(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2}, true);
}

void InfoGridPane::SetGridColorManaged(bool on) { grid_->SetColorManaged(on); }

void InfoGridPane::DrawContents(HDC given) {
  // The placeholder appears only in a visible pane without a file; otherwise the base class copies
  // its view.
  if (item_ != nullptr || !IsVisible()) {
    InfoPane::DrawContents(given);
    return;
  }
  if (!placeholder_) return;
  const WindowDc dc(Control(), given);
  if (!dc) return;
  RECT inner{};
  GetInnerClientRect(&inner);
  const SavedClipRegion clip(dc.Get());
  // The placeholder is drawn at its own size from the inner corner, so without this clip a large
  // one would run over the frame.
  IntersectClipRect(dc.Get(), inner.left, inner.top, inner.right, inner.bottom);
  const MemoryDcSelection source(dc.Get(), placeholder_.Get());
  if (!source) return;
  BITMAP info{};
  GetObjectA(placeholder_.Get(), sizeof info, &info);
  BitBlt(dc.Get(), inner.left, inner.top, info.bmWidth, info.bmHeight, source.Dc(), 0, 0, SRCCOPY);
}

}  // namespace vq
