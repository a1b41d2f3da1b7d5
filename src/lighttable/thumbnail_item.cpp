/*
 * Holds one cell of a thumbnail pane: the file's bitmap, its rectangles, its selection and loading
 * flags, its orientation change and its colour profile. A load runs while pending_ is set;
 * LoadThumbnail makes the bitmap itself and TakeReadThumbnail accepts one already rendered, and
 * both hand it to AdoptThumbnail, which stores it through SetFileInfo. Draw then composes the cell
 * in an off-screen bitmap and copies it to the pane, asking the owner pane for layout, size class
 * and scroll position. Orientation changes are applied while drawing, until
 * ApplyPendingOrientationToBitmap turns the bitmap itself. The colour-matched copy in
 * shownThumbnail_ derives from thumbnail_ and the profile, so code that changes either must call
 * ForgetShownThumbnail.
 */
#include "lighttable/thumbnail_item.h"

#include <shellapi.h>
#include <commoncontrols.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "color/profile_refs.h"
#include "core/module_instance.h"
#include "core/platform_rect.h"
#include "formats/image_reader_factory.h"
#include "lighttable/light_table_drawing.h"
#include "lighttable/light_table_pane_host.h"
#include "lighttable/light_table_shell.h"
#include "lighttable/resource_ids.h"
#include "lighttable/thumbnail_grid_pane.h"
#include "pipeline/gdiplus_canvas.h"
#include "pipeline/oriented_drawing.h"
#include "ui/bitmap_drawing.h"
#include "ui/dib_section.h"
#include "ui/gdi_bitmaps.h"
#include "ui/gdi_handles.h"
#include "ui/shell_services.h"

namespace vq {
namespace {

IntRect ToPixel(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
RECT ToRect(const IntRect& r) { return {r.left, r.top, r.right, r.bottom}; }

RECT Offset(RECT r, int dx, int dy) {
  OffsetRect(&r, dx, dy);
  return r;
}

RECT Shrunk(RECT r, int dx, int dy) {
  InflateRect(&r, -dx, -dy);
  return r;
}

// A top-down section of the given size and depth; null when it cannot be made.
GdiObject<HBITMAP> NewSection(int width, int height, int bits) {
  HBITMAP bitmap = nullptr;
  void* pixels = nullptr;
  // A zero or negative size becomes one pixel, so an empty rectangle still asks for a real bitmap.
  // CreateBitmapCopy limits its target the same way, which keeps the two in step.
  const RECT r{0, 0, std::max(1, width), std::max(1, height)};
  if (!CreateRectDib(nullptr, r, &bitmap, &pixels, bits)) return {};
  return GdiObject<HBITMAP>(bitmap);
}

struct BadgeArt {
  int image;
  int mask;
};

// A size class outside 1 to 4 gives image 0, which DrawTypeBadge takes as a sign to draw neither
// the badge nor the markers beside it.
BadgeArt BadgeFor(int sizeClass) {
  switch (sizeClass) {
    case 1:
      return {IDB_LT_BADGE_32, IDB_LT_BADGE_32_MASK};
    case 2:
      return {IDB_LT_BADGE_64, IDB_LT_BADGE_64_MASK};
    case 3:
      return {IDB_LT_BADGE_96, IDB_LT_BADGE_96_MASK};
    case 4:
      return {IDB_LT_BADGE_128, IDB_LT_BADGE_128_MASK};
    default:
      return {0, 0};
  }
}

// Loads the bitmap just to measure it and frees it again. Callers test for a width of 0 to learn
// that the art could not be loaded.
SIZE ResourceBitmapSize(int id) {
  const GdiObject<HBITMAP> art(LoadBitmapA(ModuleInstance(), MAKEINTRESOURCEA(id)));
  return art ? BitmapSize(art.Get()) : SIZE{0, 0};
}

// Masked art with its top-left at (x, y), or its top-right there with `fromRight`.
void DrawArt(HDC dc, int x, int y, int image, int mask, bool fromRight) {
  if (image == 0) return;
  const SIZE size = ResourceBitmapSize(image);
  if (size.cx == 0) return;
  // With `fromRight`, x is the right edge: art 16 wide at x = 100 covers 84 to 100.
  const int left = fromRight ? x - size.cx : x;
  DrawResourceBitmap(dc, {left, y, left + size.cx, y + size.cy}, image, mask);
}

// Both slash kinds end the folder part. Just the last extension goes, so "a.b.jpg" becomes "a.b",
// and a name whose one dot comes first, such as ".jpg", stays whole instead of becoming empty.
std::string FileNameOf(const std::string& path, bool withoutExtension) {
  const std::size_t slash = path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (withoutExtension) {
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
  }
  return name;
}

// DT_NOPREFIX keeps an ampersand in a file name visible instead of turning it into an underline.
// The previous text colour and background mode are put back because the caller goes on drawing
// with the same context.
void DrawLine(HDC dc, const std::string& text, RECT box, COLORREF colour) {
  const SelectedFont font(dc, "Arial", 8, 0);
  const int mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF previous = SetTextColor(dc, colour);
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &box,
            DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  SetTextColor(dc, previous);
  SetBkMode(dc, mode);
}

// The shell's icon of the file: from the extra-large list for larger thumbnails, else 32
// by 32.
UniqueIcon ShellIcon(const std::string& path, bool large, int* side) {
  SHFILEINFOA info{};
  // Any failure on the extra-large route falls through to the 32-pixel request below, so `side` is
  // written just before an icon is returned and keeps the caller's value otherwise.
  if (large && SHGetFileInfoA(path.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX) != 0) {
    using GetImageListFn = HRESULT(WINAPI*)(int, REFIID, void**);
    HMODULE shell = GetModuleHandleA("shell32.dll");
    constexpr WORD kGetImageListOrdinal = 727;
    // The function is looked up by ordinal at run time, so a shell library without it leaves a
    // null pointer and leads to the smaller icon rather than to a failed start.
    const auto getList = reinterpret_cast<GetImageListFn>(reinterpret_cast<void*>(
        shell ? GetProcAddress(shell, MAKEINTRESOURCEA(kGetImageListOrdinal)) : nullptr));
    IImageList* list = nullptr;
    constexpr int kExtraLarge = 2;
    // The image-list interface, named here: not every import library carries it.
    constexpr GUID kImageListInterface = {
        0x46eb5926, 0x582e, 0x4017, {0x9f, 0xdf, 0xe8, 0x99, 0x8d, 0xaa, 0x09, 0x50}};
    if (getList &&
        SUCCEEDED(getList(kExtraLarge, kImageListInterface, reinterpret_cast<void**>(&list)))) {
      // Releases the image list when the scope ends. The icon taken from it is a separate handle
      // that must be destroyed, hence the UniqueIcon.
      const ComPtr<IImageList> owned(list);
      HICON icon = nullptr;
      int cx = 0;
      int cy = 0;
      if (SUCCEEDED(list->GetIcon(info.iIcon, ILD_TRANSPARENT, &icon)) && icon) {
        list->GetIconSize(&cx, &cy);
        *side = cx;
        return UniqueIcon(icon);
      }
    }
  }
  // SHGFI_ICON creates an icon handle that the receiver must destroy, unlike the index request
  // above, which makes none.
  if (SHGetFileInfoA(path.c_str(), 0, &info, sizeof info, SHGFI_ICON | SHGFI_LARGEICON) == 0)
    return {};
  *side = 32;
  return UniqueIcon(info.hIcon);
}

}  // namespace

// The profile reference exists from construction on, so GetColorProfile and ReleaseColorProfile
// can dereference it without a check.
ThumbnailItem::ThumbnailItem(HWND dialog, int controlId, ThumbnailGridPane* owner)
    : dialog_(dialog),
      controlId_(controlId),
      owner_(owner),
      profile_(std::make_unique<ColorProfileRef>()) {}

ThumbnailItem::~ThumbnailItem() {
  // A drag's item entry that names this item must not outlive it.
  if (owner_ != nullptr && owner_->Host() != nullptr) owner_->Host()->ForgetDraggedItem(this);
}

// The copy gets its own bitmap and belongs to the given pane. Its cell is worked out anew from the
// thumbnail rectangle, because that pane may show other header, name or caption lines. List links,
// mark, caption and display path are not passed on.
std::unique_ptr<ThumbnailItem> ThumbnailItem::Clone(HWND dialog, int controlId,
                                                    ThumbnailGridPane* owner) const {
  auto copy = std::make_unique<ThumbnailItem>(dialog, controlId, owner);
  RECT cell{};
  copy->CellRectForSquare(thumbRect_, &cell);
  copy->SetFileInfo(CreateBitmapCopy(false), thumbRect_, cell, hasImage_, path_);
  copy->selectable_ = selectable_;
  copy->selected_ = selected_;
  copy->scale_ = scale_;
  copy->pending_ = pending_;
  // The switches are passed on as a new change of one turn or none, not as the quarterTurns count
  // that GetOrientationState reports.
  copy->AddOrientationChange(orientation_.quarterTurn ? 1 : 0, orientation_.flipHorizontal,
                             orientation_.flipVertical);
  return copy;
}

// Unlike Clone, this takes over the owner and the list links too, while the neighbours still point
// at `o`; the caller has to settle the links. The dialog and control id stay this item's own.
void ThumbnailItem::CopyFrom(const ThumbnailItem& o) {
  owner_ = o.owner_;
  previous_ = o.previous_;
  next_ = o.next_;
  thumbnail_ = o.CreateBitmapCopy(false);
  ForgetShownThumbnail();
  thumbRect_ = o.thumbRect_;
  bitmapRect_ = o.bitmapRect_;
  cellRect_ = o.cellRect_;
  scale_ = o.scale_;
  hasImage_ = o.hasImage_;
  selectable_ = o.selectable_;
  selected_ = o.selected_;
  bandMarked_ = o.bandMarked_;
  path_ = o.path_;
  displayPath_ = o.displayPath_;
  orientation_ = o.orientation_;
  mark_ = o.mark_;
  pending_ = o.pending_;
  userValue_ = o.userValue_;
  caption_ = o.caption_;
  duplicateName_ = o.duplicateName_;
  thumbnailFromDisplayPath_ = o.thumbnailFromDisplayPath_;
  hidden_ = o.hidden_;
  rawCacheState_ = o.rawCacheState_;
  rawCachePresent_ = o.rawCachePresent_;
  cached_ = o.cached_;
  progressValue_ = o.progressValue_;
  progressTotal_ = o.progressTotal_;
  // The profile is dropped rather than taken over, since the one in `o` was set from the address
  // of data that `o` holds. LoadColorProfile can fetch it again for this item.
  ReleaseColorProfile();
  angle_ = o.angle_;
}

HWND ThumbnailItem::GetDialogWindow() const { return dialog_; }
void ThumbnailItem::SetDialogWindow(HWND dialog) { dialog_ = dialog; }
ThumbnailGridPane* ThumbnailItem::GetOwnerPane() const { return owner_; }
void ThumbnailItem::SetOwnerPane(ThumbnailGridPane* owner) { owner_ = owner; }
void ThumbnailItem::SetControlId(int id) { controlId_ = id; }
void ThumbnailItem::SetLayoutValue(std::int16_t) {}
std::int16_t ThumbnailItem::GetLayoutValue() const { return 0; }
void ThumbnailItem::SetPlacement(double, double, double, double) {}

void ThumbnailItem::GetPlacement(double* x, double* y, double* width, double* height) const {
  for (double* out : {x, y, width, height})
    if (out) *out = 0.0;
}

// Turns the four corners of the placement about its centre and takes their extent. A placement of
// 40 by 20 at (0, 0) turned by 90 degrees has its centre at (20, 10) and gives x 10, y -10, width
// 20 and height 40. The search starts from the centre, which lies inside and so cannot widen the
// result. Null outputs are skipped.
void ThumbnailItem::GetRotatedBounds(double* x, double* y, double* width, double* height) const {
  double px = 0, py = 0, pw = 0, ph = 0;
  GetPlacement(&px, &py, &pw, &ph);
  const double cx = px + pw / 2;
  const double cy = py + ph / 2;
  double minX = cx, maxX = cx, minY = cy, maxY = cy;
  for (const auto& [cornerX, cornerY] :
       {std::pair{px, py}, {px + pw, py}, {px + pw, py + ph}, {px, py + ph}}) {
    const PointD p = RotatePointDegrees(cornerX, cornerY, -angle_, cx, cy);
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  if (x) *x = minX;
  if (y) *y = minY;
  if (width) *width = maxX - minX;
  if (height) *height = maxY - minY;
}

void ThumbnailItem::SetLayoutFlag(bool) {}
bool ThumbnailItem::GetLayoutFlag() const { return false; }
bool ThumbnailItem::UsesDisplayPathThumbnail() const { return thumbnailFromDisplayPath_; }
void ThumbnailItem::SetUseDisplayPathThumbnail(bool on) { thumbnailFromDisplayPath_ = on; }
bool ThumbnailItem::HasDuplicateName() const { return duplicateName_; }
void ThumbnailItem::SetDuplicateName(bool on) { duplicateName_ = on; }
std::int16_t ThumbnailItem::GetUserValue() const { return userValue_; }
void ThumbnailItem::SetUserValue(std::int16_t value) { userValue_ = value; }

// A hidden item never counts as pending here, whereas IsAwaitingThumbnail ignores hiding. With
// `withoutBitmap`, an item that already shows a provisional bitmap is left out as well.
bool ThumbnailItem::IsPending(bool withoutBitmap) const {
  if (hidden_ || !pending_) return false;
  return !(withoutBitmap && thumbnail_);
}

bool ThumbnailItem::IsAwaitingThumbnail(bool withoutBitmap) const {
  return withoutBitmap ? pending_ && !thumbnail_ : pending_;
}

// Clears the cached flag whichever way pending is set, so a caller that wants the item marked as
// cached must call SetThumbnailCached afterwards.
void ThumbnailItem::SetPending(bool on) {
  pending_ = on;
  cached_ = false;
}

bool ThumbnailItem::IsHidden() const { return hidden_; }
void ThumbnailItem::SetHidden(bool on) { hidden_ = on; }
std::int32_t ThumbnailItem::GetRawCacheState() const { return rawCacheState_; }
void ThumbnailItem::SetRawCacheState(std::int32_t state) { rawCacheState_ = state; }
std::int32_t ThumbnailItem::HasRawCache() const { return rawCachePresent_; }
void ThumbnailItem::SetHasRawCache(std::int32_t present) { rawCachePresent_ = present; }
bool ThumbnailItem::IsThumbnailCached() const { return cached_; }
void ThumbnailItem::SetThumbnailCached(bool on) { cached_ = on; }
void ThumbnailItem::SetProgressValue(std::int32_t value) { progressValue_ = value; }
void ThumbnailItem::SetProgressTotal(std::int32_t total) { progressTotal_ = total; }

// The class used for reading is not always the class shown: the zoom grid reads at its own class,
// the page view at 6, and the others at 4 whatever class they display, with drawing fitting the
// bitmap to the cell.
int ThumbnailItem::LoadSizeClass() const {
  if (owner_ && owner_->GetPaneKind() == PaneKind::kZoomGrid) return owner_->GetSizeClass();
  if (owner_ && owner_->GetPaneKind() == PaneKind::kPageView) return 6;
  return 4;
}

// Returns whether a real bitmap arrived, which differs from being finished: a bitmap that is not
// cached leaves the item pending, so a later call can replace it. An item that is not pending is
// left untouched.
bool ThumbnailItem::LoadThumbnail(ThumbnailLoad mode, bool forceSelectable,
                                  bool keepFileOrientation) {
  if (!pending_) return false;
  const int sizeClass = LoadSizeClass();
  const LightTableCallbacks* callbacks =
      owner_ && owner_->Host() ? owner_->Host()->Callbacks() : nullptr;

  ItemThumbnail made;
  if (!displayPath_.empty() && thumbnailFromDisplayPath_)
    made = MakeItemThumbnail(callbacks, displayPath_, sizeClass, static_cast<int>(mode));
  // A placeholder from the display path counts as a failure, so the item's own path gets its turn.
  // If that fails too, its result is still adopted below.
  if (!made.bitmap || made.placeholder)
    made = MakeItemThumbnail(callbacks, path_, sizeClass, static_cast<int>(mode));
  // Both answers are worked out before AdoptThumbnail, because the move empties `made`.
  const bool gotBitmap = made.bitmap && !made.placeholder;
  // Loading ends with a cached thumbnail, with a file that holds no image, or when a kCache load
  // finds no bitmap. Example: a bitmap with hasImage set and cached clear gives false, and
  // pending_ stays on.
  const bool done = made.cached || !made.hasImage || (!gotBitmap && mode == ThumbnailLoad::kCache);
  AdoptThumbnail(std::move(made), forceSelectable, keepFileOrientation);
  if (done) pending_ = false;
  return gotBitmap;
}

bool ThumbnailItem::TakeReadThumbnail(const RenderedThumbnail& rendered, bool final) {
  // A thumbnail of the display path's file is not what the reader read.
  if (!pending_ || (!displayPath_.empty() && thumbnailFromDisplayPath_)) return false;
  ItemThumbnail made = ItemThumbnailFrom(rendered, LoadSizeClass());
  if (made.placeholder) return false;
  AdoptThumbnail(std::move(made), true, true);
  // cached_ was just set by AdoptThumbnail from this result. A thumbnail that is neither final nor
  // cached leaves the item pending, so that the next one is not turned away at the top.
  if (final || cached_) pending_ = false;
  return true;
}

void ThumbnailItem::AdoptThumbnail(ItemThumbnail made, bool forceSelectable,
                                   bool keepFileOrientation) {
  // The orientation from the file is taken only when no switch is set yet, so a change already
  // waiting on the item is not overwritten by a late thumbnail.
  if (keepFileOrientation && !orientation_.Any() && made.hasImage)
    SetOrientation(made.quarterTurn, made.flipHorizontal, made.flipVertical);
  hasImage_ = made.hasImage;
  cached_ = made.cached;
  const RECT thumb = thumbRect_;
  const RECT cell = cellRect_;
  // The path is unchanged, so this does not reload the colour profile. It does refresh
  // bitmapRect_, which the sizing below reads.
  SetFileInfo(std::move(made.bitmap), thumb, cell, hasImage_, path_);
  // In the zoom grid the thumbnail rectangle takes the bitmap's size as it will be shown, centred
  // on the old rectangle. A bitmap of 300 by 200 with a quarter turn gives a rectangle of 200 by
  // 300. The cell rectangle stays as it was.
  if (owner_ && owner_->GetPaneKind() == PaneKind::kZoomGrid && thumbnail_) {
    const bool turn = orientation_.quarterTurn;
    const LONG w = turn ? RectHeight(bitmapRect_) : RectWidth(bitmapRect_);
    const LONG h = turn ? RectWidth(bitmapRect_) : RectHeight(bitmapRect_);
    if (w != RectWidth(thumbRect_) || h != RectHeight(thumbRect_)) {
      RECT sized{0, 0, w, h};
      CenterRectOn(&sized, thumbRect_);
      thumbRect_ = sized;
    }
  }
  // An item without an image stays unselectable unless forced, and once it is no longer pending
  // IsUnreadable reports it.
  selectable_ = forceSelectable || hasImage_;
}

bool ThumbnailItem::HasEmbeddedProfile() const { return embeddedProfile_; }
ColorProfileRef& ThumbnailItem::GetColorProfile() { return *profile_; }

void ThumbnailItem::ReleaseColorProfile() {
  // The reference is reset before the buffers are cleared, because it was given their addresses by
  // LoadEmbeddedProfile or LoadPaneProfile.
  profile_->Reset();
  ForgetShownThumbnail();
  profileData_.clear();
  profileFileName_.clear();
  embeddedProfile_ = false;
}

// A profile embedded in the file wins over the pane's one. False means that neither was found and
// the item is left without a profile.
bool ThumbnailItem::LoadColorProfile() {
  ReleaseColorProfile();
  if (LoadEmbeddedProfile() || LoadPaneProfile()) return true;
  ReleaseColorProfile();
  return false;
}

bool ThumbnailItem::LoadEmbeddedProfile() {
  ReleaseColorProfile();
  profileData_ = EmbeddedProfileOf(path_);
  if (profileData_.empty()) return false;
  // The profile is set from the address of profileData_, so that vector must not be changed or
  // cleared while the reference is in use.
  profile_->SetMemory(profileData_.data(), static_cast<std::uint32_t>(profileData_.size()));
  embeddedProfile_ = true;
  return true;
}

bool ThumbnailItem::LoadPaneProfile() {
  ReleaseColorProfile();
  std::string name;
  if (owner_ == nullptr || !owner_->GetProfileFileName(&name) || name.empty()) return false;
  // The name is kept in a member first, so that the pointer handed to SetFile outlives this call.
  profileFileName_ = name;
  profile_->SetFile(profileFileName_.c_str());
  return true;
}

// Gives an empty vector and size 0 when there is no valid profile or it yields no data. The bytes
// are a copy, so they survive ReleaseColorProfile.
std::vector<std::uint8_t> ThumbnailItem::CopyColorProfileData(std::uint32_t* size) {
  std::vector<std::uint8_t> copy;
  const void* data = nullptr;
  std::uint32_t length = 0;
  if (profile_->IsValid()) profile_->GetMemory(&data, &length);
  if (data != nullptr && length > 0) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    copy.assign(bytes, bytes + length);
  }
  if (size) *size = static_cast<std::uint32_t>(copy.size());
  return copy;
}

void ThumbnailItem::SetMark(std::int32_t mark) { mark_ = mark; }
std::int32_t ThumbnailItem::GetMark() const { return mark_; }
// Any value is stored. CreateBitmapCopy divides by it and ignores zero and negative values.
void ThumbnailItem::SetScale(float scale) { scale_ = scale; }
float ThumbnailItem::GetScale() const { return scale_; }

GdiObject<HBITMAP> ThumbnailItem::CreateBitmapCopy(bool scaled) const {
  if (!thumbnail_) return {};
  int width = RectWidth(bitmapRect_);
  int height = RectHeight(bitmapRect_);
  if (scaled && scale_ > 0.0f && scale_ != 1.0f) {
    width = static_cast<int>(width / scale_);
    height = static_cast<int>(height / scale_);
  }
  GdiObject<HBITMAP> copy = NewSection(width, height, 24);
  if (!copy) return {};
  const RECT target{0, 0, std::max(1, width), std::max(1, height)};
  // Equal sizes allow a plain copy; comparing the right and bottom edges is enough because both
  // rectangles start at 0.
  const bool done = target.right == bitmapRect_.right && target.bottom == bitmapRect_.bottom
                        ? CopyBitmapRect(thumbnail_.Get(), {0, 0}, copy.Get(), target)
                        : StretchBitmapHalftone(nullptr, thumbnail_.Get(), bitmapRect_, copy.Get(),
                                                target, false);
  return done ? std::move(copy) : GdiObject<HBITMAP>{};
}

void ThumbnailItem::SetOrientation(bool quarterTurn, bool flipHorizontal, bool flipVertical) {
  orientation_.Set(quarterTurn, flipHorizontal, flipVertical);
}

void ThumbnailItem::AddOrientationChange(std::int16_t turns, bool flipHorizontal,
                                         bool flipVertical) {
  orientation_.Add(turns, flipHorizontal, flipVertical);
}

void ThumbnailItem::GetPendingOrientation(bool* quarterTurn, bool* flipHorizontal,
                                          bool* flipVertical) const {
  if (quarterTurn) *quarterTurn = orientation_.quarterTurn;
  if (flipHorizontal) *flipHorizontal = orientation_.flipHorizontal;
  if (flipVertical) *flipVertical = orientation_.flipVertical;
}

void ThumbnailItem::GetOrientationState(std::int16_t* quarterTurns, bool* flipHorizontal,
                                        bool* flipVertical) const {
  if (quarterTurns) *quarterTurns = orientation_.quarterTurns;
  if (flipHorizontal) *flipHorizontal = orientation_.stateFlipHorizontal;
  if (flipVertical) *flipVertical = orientation_.stateFlipVertical;
}

// Meant for the moment after the file itself has been turned: the bitmap is turned by the same
// switches and they are then cleared, since drawing would otherwise turn it a second time.
void ThumbnailItem::ApplyPendingOrientationToBitmap() {
  if (!thumbnail_) {
    SetOrientation(false, false, false);  // the file holds the change now
    return;
  }
  GdiObject<HBITMAP> turned;
  // On failure the switches stay set, so the old bitmap is still drawn turned.
  if (!CreateOrientedBitmap(thumbnail_.Get(), &turned, orientation_.Switches())) return;
  thumbnail_ = std::move(turned);
  ForgetShownThumbnail();
  // Swaps width and height, so 160 by 120 becomes 120 by 160. This has to come before the switches
  // are cleared, as it reads quarterTurn.
  if (orientation_.quarterTurn) bitmapRect_ = {0, 0, bitmapRect_.bottom, bitmapRect_.right};
  SetOrientation(false, false, false);
}

void ThumbnailItem::SetSelectable(bool on) { selectable_ = on; }
bool ThumbnailItem::IsSelectable() const { return selectable_; }
bool ThumbnailItem::IsSelected() const { return selected_; }

// Returns the state that was really set, which is false for an unselectable item even when `on` is
// true.
bool ThumbnailItem::SetSelected(bool on) {
  selected_ = on && selectable_;
  return selected_;
}

void ThumbnailItem::ToggleSelected() { (void)SetSelected(!selected_); }

// Kept apart from selected_, so marking items under a rubber band does not alter the selection,
// although drawing highlights both alike.
bool ThumbnailItem::SetBandMarked(bool on) {
  bandMarked_ = on && selectable_;
  return bandMarked_;
}

bool ThumbnailItem::IsBandMarked() const { return bandMarked_; }
// A pending item is not yet judged; it counts as unreadable only after loading has ended without
// making it selectable.
bool ThumbnailItem::IsUnreadable() const { return !selectable_ && !pending_; }
bool ThumbnailItem::HasThumbnail() const { return static_cast<bool>(thumbnail_); }

// The rectangle helpers below ask the pane for its lines at each call. The stored cellRect_ does
// not follow a change of those settings by itself; it has to be set again through Reframe or
// SetFileInfo.
CellLayout ThumbnailItem::Layout() const {
  if (owner_ == nullptr) return {};
  return {owner_->ShowsHeader(), owner_->ShowsNames(), owner_->ShowsCaptions()};
}

void ThumbnailItem::CellRectFromThumbRect(int left, int top, int right, int bottom,
                                          RECT* out) const {
  *out = ToRect(CellFromThumb({left, top, right, bottom}, Layout()));
}

void ThumbnailItem::ThumbRectFromCellRect(RECT* out, int left, int top, int right,
                                          int bottom) const {
  *out = ToRect(ThumbFromCell({left, top, right, bottom}, Layout()));
}

void ThumbnailItem::GetNameLineRect(int left, int top, int right, int bottom, RECT* out) const {
  *out = ToRect(NameLineOf({left, top, right, bottom}, Layout()));
}

void ThumbnailItem::GetCaptionLineRect(int left, int top, int right, int bottom, RECT* out) const {
  *out = ToRect(CaptionLineOf({left, top, right, bottom}, Layout()));
}

void ThumbnailItem::CellRectForSquare(const RECT& rect, RECT* out) const {
  *out = ToRect(CellForSquare(ToPixel(rect), Layout()));
}

void ThumbnailItem::SetCaption(const std::string& caption) { caption_ = caption; }
const std::string& ThumbnailItem::GetCaption() const { return caption_; }
void ThumbnailItem::SetDisplayPath(const std::string& path) { displayPath_ = path; }
const std::string& ThumbnailItem::GetDisplayPath() const { return displayPath_; }

// Takes ownership of the bitmap and measures it, so bitmapRect_ matches what is held; an empty
// handle gives a zero rectangle.
void ThumbnailItem::SetFileInfo(GdiObject<HBITMAP> thumbnail, const RECT& thumbRect,
                                const RECT& cellRect, bool hasImage, const std::string& path) {
  // The comparison must come before path_ is overwritten below. Case is ignored, so the same file
  // under another spelling does not cause a profile reload.
  const bool newPath = CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, path.c_str(), -1,
                                      path_.c_str(), -1) != CSTR_EQUAL;
  thumbnail_ = std::move(thumbnail);
  ForgetShownThumbnail();
  thumbRect_ = thumbRect;
  cellRect_ = cellRect;
  hasImage_ = hasImage;
  path_ = path;
  const SIZE size = thumbnail_ ? BitmapSize(thumbnail_.Get()) : SIZE{0, 0};
  bitmapRect_ = {0, 0, size.cx, size.cy};
  // Comes last because LoadEmbeddedProfile reads the profile from path_, which must already name
  // the new file.
  if (newPath && owner_ && owner_->IsColorManaged()) (void)LoadColorProfile();
}

void ThumbnailItem::Reframe(const RECT& thumbRect, const RECT& cellRect) {
  thumbRect_ = thumbRect;
  cellRect_ = cellRect;
  ForgetShownThumbnail();
}

// The bitmap handle stays the item's property: the caller must not delete it, and it is gone once
// the thumbnail is replaced or deleted. Null outputs are skipped.
void ThumbnailItem::GetFileInfo(HBITMAP* thumbnail, RECT* thumbRect, RECT* cellRect, bool* hasImage,
                                std::string* path) const {
  if (thumbnail) *thumbnail = thumbnail_.Get();
  if (thumbRect) *thumbRect = thumbRect_;
  if (cellRect) *cellRect = cellRect_;
  if (hasImage) *hasImage = hasImage_;
  if (path) *path = path_;
}

// Both rectangles move together, because Draw finds the thumbnail's place inside the cell from the
// difference between them.
void ThumbnailItem::OffsetItem(int dx, int dy) {
  OffsetRect(&thumbRect_, dx, dy);
  OffsetRect(&cellRect_, dx, dy);
}

// pending_ and bitmapRect_ are left alone, so LoadThumbnail fetches a new bitmap only if the item
// is also marked as pending.
void ThumbnailItem::DeleteThumbnail() {
  thumbnail_.Reset();
  ForgetShownThumbnail();
}

bool ThumbnailItem::IsVisibleInPane() const {
  if (owner_ == nullptr || !owner_->IsVisible()) return false;
  if (owner_->GetPaneKind() == PaneKind::kZoomGrid) return true;
  RECT pane{};
  owner_->GetPaneRect(&pane);
  // The cell rectangle does not include scrolling, so it is moved to the pane's position less the
  // scroll offset before it is compared with the pane.
  const RECT cell = Offset(cellRect_, pane.left - owner_->GetScrollPosition(false),
                           pane.top - owner_->GetScrollPosition(true));
  // PtInRect leaves out the right and bottom edges, hence the corners one pixel further in.
  for (const POINT corner :
       {POINT{cell.left, cell.top}, POINT{cell.right - 1, cell.top},
        POINT{cell.left, cell.bottom - 1}, POINT{cell.right - 1, cell.bottom - 1}}) {
    if (PtInRect(&pane, corner)) return true;
  }
  // A cell larger than the pane can show without a corner inside it. With a pane of 0 to 100 both
  // ways, a cell from -10 to 110 across and 20 to 60 down passes no corner test but is caught
  // here.
  const bool across = cell.left < pane.left && cell.right > pane.right && cell.bottom > pane.top &&
                      cell.top < pane.bottom;
  const bool down = cell.top < pane.top && cell.bottom > pane.bottom && cell.right > pane.left &&
                    cell.left < pane.right;
  return across || down;
}

void ThumbnailItem::DrawMark(HDC dc, int, int top, int right, int) {
  if (mark_ == 0) return;
  const bool header = owner_ && owner_->ShowsHeader();
  DrawArt(dc, right, top, header ? IDB_LT_MARK_HEADER : IDB_LT_MARK,
          header ? IDB_LT_MARK_HEADER_MASK : IDB_LT_MARK_MASK, true);
}

void ThumbnailItem::DrawRawCacheStateMarker(HDC dc, int left, int top, int, int) {
  if (rawCacheState_ != 1) return;
  const bool header = owner_ && owner_->ShowsHeader();
  DrawArt(dc, left, top, header ? IDB_LT_RAW_CACHE_STATE_HEADER : IDB_LT_RAW_CACHE_STATE,
          header ? IDB_LT_RAW_CACHE_HEADER_MASK : IDB_LT_RAW_CACHE_MASK, false);
}

void ThumbnailItem::DrawRawCacheMarker(HDC dc, int left, int top, int, int) {
  if (rawCachePresent_ != 1) return;
  const bool header = owner_ && owner_->ShowsHeader();
  DrawArt(dc, left, top, header ? IDB_LT_RAW_CACHE_HEADER : IDB_LT_RAW_CACHE,
          header ? IDB_LT_RAW_CACHE_HEADER_MASK : IDB_LT_RAW_CACHE_MASK, false);
}

void ThumbnailItem::DrawTypeBadge(HDC dc, int x, int y) {
  const int sizeClass = owner_ ? owner_->GetSizeClass() : 2;
  const BadgeArt art = BadgeFor(sizeClass);
  if (art.image == 0) return;
  // Without its art the badge is a plain box in the header band that still names the type.
  constexpr SIZE kPlainBadge{28, kHeaderBand};
  SIZE size = ResourceBitmapSize(art.image);
  if (size.cx == 0) size = kPlainBadge;
  if (badgeId_ != art.image || !badge_) {
    badge_ = NewSection(size.cx, size.cy, 24);
    badgeId_ = art.image;
    const MemoryDcSelection paint(dc, badge_.Get());
    if (!paint) return;
    const RECT box{0, 0, size.cx, size.cy};
    const bool light = (selected_ || bandMarked_) && hasImage_;
    FillRect(
        paint.Dc(), &box,
        light ? static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)) : GetSysColorBrush(COLOR_BTNFACE));
    DrawResourceBitmap(paint.Dc(), box, art.image, art.mask);
    const SelectedFont font(paint.Dc(), "Arial", 7, 0);
    const std::string text = BadgeText(path_);
    RECT textBox = box;
    SetBkMode(paint.Dc(), TRANSPARENT);
    SetTextColor(paint.Dc(), RGB(0, 0, 0));
    DrawTextA(paint.Dc(), text.c_str(), static_cast<int>(text.size()), &textBox,
              DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  const MemoryDcSelection source(dc, badge_.Get());
  if (source) BitBlt(dc, x, y, size.cx, size.cy, source.Dc(), 0, 0, SRCCOPY);
  if (sizeClass == 1) return;
  // The drawing context starts at the cell's own corner, so the right limit comes from the width:
  // a cell from 100 to 260 gives 156, not 256.
  const int right = RectWidth(cellRect_) - 4;
  DrawMark(dc, x, y + 1, right, y + size.cy);
  // With the plain badge, 28 wide and drawn at x = 4, the marker starts at 38.
  const int markerLeft = x + size.cx + 6;
  // Any state other than 0 takes the place of the cache-present marker, even though only state 1
  // has art to draw. Draw makes the same choice for cells without a header.
  if (rawCacheState_ != 0) {
    DrawRawCacheStateMarker(dc, markerLeft, y + 2, right, y + size.cy);
  } else {
    DrawRawCacheMarker(dc, markerLeft, y + 2, right, y + size.cy);
  }
}

void ThumbnailItem::DrawCellBackground(HDC dc, const RECT& cell) {
  COLORREF colour = GetSysColor(COLOR_BTNFACE);
  if (owner_ && owner_->GetPaneKind() == PaneKind::kZoomGrid) {
    COLORREF custom = 0;
    const int setting = owner_->Host() ? owner_->Host()->ZoomBackground(&custom) : 0;
    const COLORREF colours[] = {RGB(255, 255, 255), RGB(0, 0, 0), 0x7F7F7F, custom};
    // The setting counts from 1, so 3 picks the grey entry. With any other value, including the 0
    // used when there is no host, nothing is filled.
    if (setting < 1 || setting > 4) return;
    colour = colours[setting - 1];
  } else if ((selected_ || bandMarked_) && hasImage_) {
    colour = RGB(255, 255, 255);
  }
  const GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
  if (owner_ && owner_->GetPaneKind() == PaneKind::kPageView) {
    FillRotatedRect(dc, cell, nullptr, brush.Get(), -angle_);
  } else {
    FillRect(dc, &cell, brush.Get());
  }
}

// Clearing the tried flag as well lets the next draw attempt a match again, even after an earlier
// one failed.
void ThumbnailItem::ForgetShownThumbnail() {
  shownThumbnail_.Reset();
  shownThumbnailTried_ = false;
}

// In a colour-managed pane the thumbnail is shown matched from its profile to the display's,
// through a copy made once: the item's own thumbnail stays as the file gave it. Where no
// match can be made it is shown as it is.
HBITMAP ThumbnailItem::ThumbnailForDisplay() {
  if (!owner_ || !owner_->IsColorManaged() || !profile_->IsValid()) return thumbnail_.Get();
  if (!shownThumbnailTried_) {
    // Set before the attempt, so a match that fails is not repeated at each draw.
    shownThumbnailTried_ = true;
    const auto& match = LightTableShellOf().matchBitmapToDisplay;
    GdiObject<HBITMAP> copy = match ? CreateBitmapCopy(false) : GdiObject<HBITMAP>{};
    const HWND window = dialog_ != nullptr ? dialog_ : owner_->Control();
    if (copy && match(copy.Get(), *profile_, window)) shownThumbnail_ = std::move(copy);
  }
  return shownThumbnail_ ? shownThumbnail_.Get() : thumbnail_.Get();
}

// The orientation switches are applied on the way to the screen and the stored bitmap stays
// unturned. Without a bitmap, a file known to hold an image shows its shell icon, and one without
// an image shows just the background.
void ThumbnailItem::DrawThumbnailOrIcon(HDC dc, const RECT& thumb) {
  if (thumbnail_) {
    DrawBitmapFitted(ThumbnailForDisplay(), dc, thumb, orientation_.Switches());
    return;
  }
  if (!hasImage_) return;
  int side = 0;
  const bool large = owner_ && owner_->GetSizeClass() >= 2;
  const UniqueIcon icon = ShellIcon(path_, large, &side);
  if (!icon) return;
  // Centres the icon: a thumbnail from 10 to 170 and a side of 48 give x = 66, so the icon ends at
  // 114.
  const int x = (thumb.left + thumb.right - side) / 2;
  const int y = (thumb.top + thumb.bottom - side) / 2;
  DrawIconEx(dc, x, y, icon.Get(), side, side, 0, nullptr, DI_NORMAL);
}

// Both counters at 0 mean no bar at all, while just one of them at 0 shows an empty frame. The bar
// covers the lowest eight pixels of the thumbnail.
void ThumbnailItem::DrawProgressBar(HDC dc, const RECT& thumb) const {
  if (progressValue_ == 0 && progressTotal_ == 0) return;
  constexpr int kBarHeight = 8;
  const RECT bar{thumb.left, thumb.bottom - kBarHeight, thumb.right, thumb.bottom};
  FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  FrameRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // This also keeps a total of 0 out of the division below.
  if (progressValue_ == 0 || progressTotal_ == 0) return;
  RECT done = Shrunk(bar, 1, 1);
  // The limits keep the fill inside the frame when the value passes the total. In a bar 162 wide
  // the inside is 160, so 3 of 4 fills 120 pixels.
  const double share = std::clamp(static_cast<double>(progressValue_) / progressTotal_, 0.0, 1.0);
  done.right = done.left + static_cast<LONG>(std::lround(share * RectWidth(done)));
  const GdiObject<HBRUSH> blue(CreateSolidBrush(RGB(49, 106, 197)));
  FillRect(dc, &done, blue.Get());
}

void ThumbnailItem::DrawTexts(HDC dc, const RECT& cell) {
  const CellLayout layout = Layout();
  if (layout.names) {
    const std::string& shown = displayPath_.empty() ? path_ : displayPath_;
    RECT line{};
    GetNameLineRect(cell.left, cell.top, cell.right, cell.bottom, &line);
    // The extension is left out when there is a header, as the badge there already names the type.
    // Red marks an item with an orientation switch set, including one taken over from its file.
    DrawLine(dc, FileNameOf(shown, layout.header), line,
             orientation_.Any() ? RGB(255, 0, 0) : RGB(0, 0, 0));
  }
  if (layout.captions) {
    RECT line{};
    GetCaptionLineRect(cell.left, cell.top, cell.right, cell.bottom, &line);
    // Only the first line of a caption fits; without a line break find_first_of gives npos and the
    // whole text is kept.
    const std::string first = caption_.substr(0, caption_.find_first_of("\r\n"));
    DrawLine(dc, first.empty() ? "<>" : first, line, RGB(0, 0, 0));
  }
}

// Builds the whole cell off-screen before one copy to the window, so half-drawn stages never show.
// Hidden items, items without a pane and items scrolled out of sight return before any bitmap is
// made.
void ThumbnailItem::Draw(HDC given) {
  if (hidden_ || owner_ == nullptr || !IsVisibleInPane()) return;
  const WindowDc target(owner_->Control(), given);
  if (!target) return;
  const SavedClipRegion clip(target.Get());
  const int width = RectWidth(cellRect_);
  const int height = RectHeight(cellRect_);
  GdiObject<HBITMAP> picture = NewSection(width, height, 24);
  if (!picture) return;
  {
    // The inner scope ends this selection before the picture is used below, because GDI allows a
    // bitmap to be selected into just one device context at a time.
    const MemoryDcSelection cellDc(target.Get(), picture.Get());
    if (!cellDc) return;
    HDC dc = cellDc.Dc();
    SetBkColor(dc, GetSysColor(COLOR_MENU));
    const RECT cell{0, 0, width, height};
    // Moves the thumbnail into the cell's own coordinates: a cell at (200, 100) with its thumbnail
    // at (210, 130) draws it at (10, 30).
    const RECT thumb = Offset(thumbRect_, -cellRect_.left, -cellRect_.top);
    DrawCellBackground(dc, cell);
    if (owner_->ShowsHeader()) DrawTypeBadge(dc, 4, 4);
    DrawThumbnailOrIcon(dc, thumb);
    DrawProgressBar(dc, thumb);
    if (owner_->ShowsFrames()) {
      RECT edge = cell;
      const bool album = owner_->GetPaneKind() == PaneKind::kAlbum;
      DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT | (album ? 0 : BF_SOFT));
      if (owner_->GetPaneKind() != PaneKind::kPageView && (selected_ || bandMarked_)) {
        HBRUSH highlight = GetSysColorBrush(COLOR_HIGHLIGHT);
        // FrameRect draws lines one pixel wide, so two nested frames make a border of two pixels
        // inside the raised edge.
        for (const int inset : {2, 3}) {
          const RECT frame = Shrunk(cell, inset, inset);
          FrameRect(dc, &frame, highlight);
        }
      }
    }
    // With a header, DrawTypeBadge has already drawn the mark and markers. Without one they lie
    // over the thumbnail, so they must be drawn after it.
    if (!owner_->ShowsHeader()) {
      const RECT inner = Shrunk(cell, 5, 5);
      DrawMark(dc, inner.left, inner.top, inner.right, inner.bottom);
      if (rawCacheState_ != 0) {
        DrawRawCacheStateMarker(dc, inner.left, inner.top, inner.right, inner.bottom);
      } else if (rawCachePresent_ != 0) {
        const RECT marker = Shrunk(cell, 5, 3);
        DrawRawCacheMarker(dc, marker.left, marker.top, marker.right, marker.bottom);
      }
    }
    DrawTexts(dc, cell);
  }
  const int x = cellRect_.left - owner_->GetScrollPosition(false);
  const int y = cellRect_.top - owner_->GetScrollPosition(true);
  if (angle_ != 0.0) {
    // Without a GDI+ session a turned cell falls through to the plain copy below and appears
    // unturned.
    if (GdiPlusSession* session = Shell().gdiPlus ? Shell().gdiPlus() : nullptr) {
      // A turned cell (the print layout's) turns about its own centre.
      GdiplusCanvas canvas(*session, target.Get());
      canvas.RotateCanvas(static_cast<float>(x + width / 2.0), static_cast<float>(y + height / 2.0),
                          angle_);
      canvas.DrawBitmapOnCanvas(picture.Get(), {x, y, x + width, y + height});
      return;
    }
  }
  const MemoryDcSelection source(target.Get(), picture.Get());
  if (source) BitBlt(target.Get(), x, y, width, height, source.Dc(), 0, 0, SRCCOPY);
}

// Changes this item's side of the link and nothing else, so whoever edits the list must set the
// neighbour's side too. The destructor neither unlinks the item nor deletes its neighbours.
void ThumbnailItem::SetPreviousItem(ThumbnailItem* item) { previous_ = item; }
ThumbnailItem* ThumbnailItem::GetPreviousItem() const { return previous_; }
void ThumbnailItem::SetNextItem(ThumbnailItem* item) { next_ = item; }
ThumbnailItem* ThumbnailItem::GetNextItem() const { return next_; }
double ThumbnailItem::GetAngle() const { return angle_; }
// The angle is in degrees and leaves the stored rectangles unturned; it takes effect in Draw,
// DrawCellBackground and GetRotatedBounds.
void ThumbnailItem::SetAngle(double degrees) { angle_ = degrees; }

}  // namespace vq
