/*
 * Receives drags over the preview: a frame's scan parameters move or copy a frame, while files are
 * passed on to the parent window. DragEnter decides which of the two a drag carries, and DragOver,
 * DragLeave and Drop rely on that decision. The feedback is drawn inverted, so every outline has
 * to be drawn a second time, with the same rectangle and style, before its data changes. The
 * moving outline is also the result: Drop turns its corner into the frame's new place. Call
 * RearmPreviewDropTarget before a new drag, because the start point is otherwise kept from the
 * earlier one.
 */
#include "host/frame_contexts.h"
#include "host/preview_drop_target.h"

#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "core/callback_guard.h"
#include "core/win32_handles.h"
#include "host/clipboard_formats.h"
#include "host/com_object.h"
#include "host/data_objects.h"
#include "host/preview_drop_rules.h"
#include "pipeline/frame_outlines.h"
#include "pipeline/frame_sanitizer.h"

namespace vq {

namespace {

OutlineRect ToOutline(const IntRect& r) { return {r.left, r.top, r.right, r.bottom}; }

IntRect Offset(const IntRect& r, DragOffset d) {
  return {r.left + d.dx, r.top + d.dy, r.right + d.dx, r.bottom + d.dy};
}

class PreviewDropTarget final : public ComObject<IDropTarget> {
 public:
  explicit PreviewDropTarget(FramePreview* preview) : preview_(preview) {}

  void Rearm() { firstEnter_ = true; }

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keyState, POINTL point,
                                      DWORD* effect) override {
    return GuardCallback("PreviewDropTarget::DragEnter", E_UNEXPECTED, [&]() -> HRESULT {
      if (!effect) return E_INVALIDARG;
      FORMATETC format = GlobalFormat(ScanParametersFormat());
      // Compared with S_OK exactly, since S_FALSE is also a success code but does not mean that
      // the format is there.
      accepted_ = data && data->QueryGetData(&format) == S_OK;
      FORMATETC files = GlobalFormat(CF_HDROP);
      // Scan parameters win when the data offers both formats.
      files_ = !accepted_ && data && data->QueryGetData(&files) == S_OK;
      if (files_) {
        *effect &= DROPEFFECT_COPY;
        return S_OK;
      }
      const DWORD granted = PreviewDropEffect(keyState, *effect);
      // Taken once per arming. A drag that leaves and comes back keeps its start point and
      // outline, so the offset still counts from the first entry.
      if (firstEnter_ && HasFrame()) {
        start_ = ClientPoint(point);
        offset_ = {0, 0};
        outline_ = moving_ = DisplayedArea(*preview_, preview_->frames->Head());
        firstEnter_ = false;
      }
      // Puts the outlines on the screen; DragLeave or Drop takes them off with the same call.
      if (accepted_) DrawAll();
      *effect = accepted_ ? granted : DROPEFFECT_NONE;
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL point, DWORD* effect) override {
    return GuardCallback("PreviewDropTarget::DragOver", E_UNEXPECTED, [&]() -> HRESULT {
      if (!effect) return E_INVALIDARG;
      if (files_) {
        *effect &= DROPEFFECT_COPY;
        return S_OK;
      }
      *effect = accepted_ ? PreviewDropEffect(keyState, *effect) : DROPEFFECT_NONE;
      if (*effect == DROPEFFECT_NONE || !HasFrame()) return S_OK;
      const POINT at = ClientPoint(point);
      if (at.x == start_.x && at.y == start_.y) return S_OK;
      const DragOffset wanted{at.x - start_.x, at.y - start_.y};
      // The clamp gets the outline at its starting place, because the wanted offset is the whole
      // way from the start and not the last step.
      const DragOffset offset =
          ClampDragOffset(ToOutline(outline_), ToOutline(ClientRectOf(*preview_)), wanted);
      // A mouse that moves on beyond the clamped limit changes nothing, so the erase and redraw
      // are saved.
      if (offset.dx == offset_.dx && offset.dy == offset_.dy) return S_OK;
      DrawOutline(moving_, preview_->outlineStyle);  // inverted: drawing it again erases it
      offset_ = offset;
      // Counted from the fixed outline, so steps do not add up: with a left edge at 10, offsets of
      // 5 and then 8 give 15 and then 18.
      moving_ = Offset(outline_, offset_);
      DrawOutline(moving_, preview_->outlineStyle);
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE DragLeave() override {
    return GuardCallback("PreviewDropTarget::DragLeave", E_UNEXPECTED, [&]() -> HRESULT {
      // Must come before the flag is cleared, which records that outlines are on the screen. Their
      // rectangles are kept for a return of the drag.
      if (accepted_) DrawAll();
      accepted_ = false;
      files_ = false;
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keyState, POINTL,
                                 DWORD* effect) override {
    return GuardCallback("PreviewDropTarget::Drop", E_UNEXPECTED, [&]() -> HRESULT {
      if (!effect) return E_INVALIDARG;
      if (std::exchange(files_, false)) return DropFiles(data, effect);
      // Worked out while accepted_ still holds, as it is cleared just below.
      const DWORD granted = accepted_ ? PreviewDropEffect(keyState, *effect) : DROPEFFECT_NONE;
      // Erases the outlines before the frame list changes and the preview is repainted.
      if (accepted_) DrawAll();
      accepted_ = false;
      *effect = granted;
      if (granted == DROPEFFECT_NONE || !HasFrame()) {
        *effect = DROPEFFECT_NONE;
        return E_INVALIDARG;
      }
      // Read for a move as well: data that yields no settings refuses the drop, although a move
      // then changes only the head frame's place.
      std::optional<FrameSettings> taken = DroppedFrameSettings(data, SanitizeContext());
      if (!taken) {
        *effect = DROPEFFECT_NONE;
        return E_INVALIDARG;
      }
      FrameSettings& dropped = *taken;
      // A copy takes the settings from the dropped data, loses the name mark and goes to the front
      // of the list. A move leaves the list as it is and shifts its head frame.
      if (granted == DROPEFFECT_COPY) {
        dropped.hasName = 0;
        MoveAreaToOutline(dropped);
        preview_->frames->PrependFrameCopy(dropped);
      } else {
        MoveAreaToOutline(preview_->frames->Head());
      }
      InvalidateRect(preview_->previewItem, nullptr, FALSE);
      return S_OK;
    });
  }

 private:
  // Files dropped from other programs go to the main window as a files drop: they are opened
  // after the drag has ended, not inside it.
  HRESULT DropFiles(IDataObject* data, DWORD* effect) const {
    *effect = DROPEFFECT_NONE;
    FORMATETC format = GlobalFormat(CF_HDROP);
    STGMEDIUM medium{};
    // Nothing has been received at this point, so there is no medium to release.
    if (const HRESULT got = data->GetData(&format, &medium); FAILED(got)) return got;
    // The window frees the copy it is handed; the medium stays the data object's to free.
    UniqueGlobal copy;
    if (const UniqueGlobalLock from = LockGlobal(medium.hGlobal)) {
      const SIZE_T size = GlobalSize(medium.hGlobal);
      copy.Reset(GlobalAlloc(GMEM_MOVEABLE, size));
      if (const UniqueGlobalLock to = LockGlobal(copy.Get())) {
        std::memcpy(to.Get().bytes, from.Get().bytes, size);
      } else {
        copy.Reset();
      }
    }
    // The source lock ended with the block above, so the memory is unlocked before it is released.
    ReleaseStgMedium(&medium);
    const HWND window = GetParent(preview_->previewItem);
    // The copy is given up only after the message has been posted. If there is no window or
    // posting fails, it still belongs to this function.
    if (!copy || window == nullptr ||
        !PostMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(copy.Get()), 0)) {
      return E_INVALIDARG;
    }
    (void)copy.Release();
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }

  [[nodiscard]] FrameSanitizeContext SanitizeContext() const {
    // Without a view, the source size keeps the context's own initial values.
    FrameSanitizeContext context;
    context.descratchDefaults = CurrentDescratchDefaults();
    if (preview_->view != nullptr) {
      context.sourceWidth = preview_->view->scanExtent.x;
      context.sourceHeight = preview_->view->scanExtent.y;
    }
    return context;
  }

  // Guards the uses of the list's head, which needs a list with at least one frame.
  [[nodiscard]] bool HasFrame() const {
    return preview_ && preview_->frames && !preview_->frames->Empty();
  }

  POINT ClientPoint(POINTL point) const {
    // Drag calls give screen coordinates, while the outlines are in the preview item's own.
    POINT p{point.x, point.y};
    ScreenToClient(preview_->previewItem, &p);
    return p;
  }

  void DrawOutline(const IntRect& rect, std::int16_t style) {
    const PreviewItemDc dc(*preview_, nullptr);
    if (!dc) return;
    // The style is lent to the preview for this drawing only. The inner block ends the pen's life
    // before the old style returns and before the device context goes.
    const std::int16_t previous = preview_->outlineStyle;
    SetOutlineStyle(*preview_, style);
    {
      const OutlinePen pen(*preview_, dc.Get());
      DrawFrameOutlines(*preview_, dc.Get(), rect, nullptr);
    }
    SetOutlineStyle(*preview_, previous);
  }

  // The outlines of a drag: the frame where it was, grey, and the outline in the preview's
  // style where it was and where it is now. Drawing them all again takes them away.
  void DrawAll() {
    // Erasing works only while both rectangles and the preview's style are the same as when they
    // were drawn.
    DrawOutline(outline_, kOutlineStyleOther);
    DrawOutline(outline_, preview_->outlineStyle);
    DrawOutline(moving_, preview_->outlineStyle);
  }

  // The frame keeps its size; its first corner goes where the moving outline's is.
  void MoveAreaToOutline(FrameSettings& frame) const {
    // The mapping takes a rectangle, so the corner is passed as one pixel in the order top, left,
    // bottom, right: a left of 40 and a top of 25 give 25, 40, 26, 41. Only the position of the
    // mapped result is used.
    const FramePreviewMapping mapping(*preview_);
    const ShortRect corner{
        static_cast<std::int16_t>(moving_.top), static_cast<std::int16_t>(moving_.left),
        static_cast<std::int16_t>(moving_.top + 1), static_cast<std::int16_t>(moving_.left + 1)};
    const RectD target = mapping.PreviewToScan(corner);
    RectD area = AreaOf(frame);
    area.x = target.x;
    area.y = target.y;
    SetArea(&frame, area);
    SetAreaCopy(&frame, area);  // the dragging code takes the frame's place from the copy
  }

  // Borrowed, not owned: it has to stay valid for as long as drag calls can arrive.
  FramePreview* preview_;
  bool accepted_ = false;
  bool files_ = false;  // the drag carries files, not a frame
  bool firstEnter_ = true;
  // The mouse position at the first entry, in client coordinates; offsets are measured from it.
  POINT start_{};
  IntRect outline_{};
  IntRect moving_{};
  // The clamped offset last drawn, which DragOver compares with the new one.
  DragOffset offset_{0, 0};
};

}  // namespace

IDropTarget* CreatePreviewDropTarget(FramePreview* preview) {
  // Gives null when memory runs out instead of throwing.
  return new (std::nothrow) PreviewDropTarget(preview);
}

void RearmPreviewDropTarget(IDropTarget* target) {
  // A null pointer or a drop target of another class fails the cast and is left alone.
  if (auto* preview = dynamic_cast<PreviewDropTarget*>(target)) preview->Rearm();
}

}  // namespace vq
