/*
 * Receives OLE drags for three windows. FileDropTarget runs the common course: DragEnter decides
 * whether the data is accepted and keeps it, DragOver asks Effect at each new point, and DragLeave
 * or Drop clears the kept state. The derived targets change the accepted formats, the effect and
 * the final Take. Register creates a target and ties it to its window.
 */
#include "host/drop_targets.h"

#include <commctrl.h>
#include <shlobj.h>

#include <new>

#include "host/clipboard_formats.h"
#include "core/callback_guard.h"
#include "core/win32_handles.h"
#include "host/com_object.h"
#include "host/data_objects.h"
#include "jobs/job_drop.h"
#include "lighttable/light_table_drop.h"
#include "print/layout_drop.h"

namespace vq {

namespace {

// What the three targets share: the window, the shell's drop helper for its drag images,
// the data being dragged while it is accepted, and the focus rectangle last drawn.
class FileDropTarget : public ComObject<IDropTarget> {
 public:
  // The shell helper is optional: if it cannot be created, `helper_` stays null and the callbacks
  // skip it.
  explicit FileDropTarget(HWND window) : window_(window) {
    (void)CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER,
                           IID_IDropTargetHelper, helper_.OutVoid());
  }
  ~FileDropTarget() override { RevokeDragDrop(window_); }

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keyState, POINTL point,
                                      DWORD* effect) override {
    return GuardCallback("FileDropTarget::DragEnter", E_UNEXPECTED, [&]() -> HRESULT {
      if (!effect) return E_INVALIDARG;
      if (helper_) {
        POINT p{point.x, point.y};
        helper_->DragEnter(window_, data, &p, *effect);
      }
      // State from an earlier drag is cleared before anything else looks at it. The rectangle is
      // forgotten without drawing, because drawing it here would invert the pixels again.
      accepted_ = false;
      focus_ = RECT{};
      // Runs before the format test, so a derived target's enter step also happens for data that
      // is then refused.
      EnterDrag(point);
      if (Accepts(data)) {
        accepted_ = true;
        // Must come before Effect, whose versions read the data through `data_` or Dragged().
        data_ = ShareInterface(data);
        *effect = Effect(keyState, point, *effect);
      } else {
        *effect = DROPEFFECT_NONE;
      }
      return S_OK;
    });
  }
  // OLE passes no data object here, so the answer rests on `accepted_` and `data_` from DragEnter.
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL point, DWORD* effect) override {
    return GuardCallback("FileDropTarget::DragOver", E_UNEXPECTED, [&]() -> HRESULT {
      if (!effect) return E_INVALIDARG;
      if (helper_) {
        POINT p{point.x, point.y};
        helper_->DragOver(&p, *effect);
      }
      *effect = accepted_ ? Effect(keyState, point, *effect) : DROPEFFECT_NONE;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    return GuardCallback("FileDropTarget::DragLeave", E_UNEXPECTED, [&]() -> HRESULT {
      if (helper_) helper_->DragLeave();
      LeaveDrag();
      // The rectangle goes while the window still shows what it was drawn on.
      EraseFocus();
      data_.Reset();
      accepted_ = false;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keyState, POINTL point,
                                 DWORD* effect) override {
    return GuardCallback("FileDropTarget::Drop", E_UNEXPECTED, [&]() -> HRESULT {
      if (helper_ && effect) {
        POINT p{point.x, point.y};
        helper_->Drop(data, &p, *effect);
      }
      // Erased before Take, which may change the window: inverting over repainted pixels would
      // leave a rectangle behind instead of removing it.
      EraseFocus();
      // Take is not called for refused data. `data_` is released only after it returns, so
      // Dragged() still works during the drop.
      const bool taken = accepted_ && Take(data, keyState, point);
      data_.Reset();
      accepted_ = false;
      if (!taken && effect) *effect = DROPEFFECT_NONE;
      return taken ? S_OK : E_INVALIDARG;
    });
  }

 protected:
  [[nodiscard]] HWND Window() const { return window_; }

  // Either format is enough: the program's own image record or a list of files from the shell.
  virtual bool Accepts(IDataObject* data) {
    return FindDataObjectFormat(data, MultiImageFormat()) || FindDataObjectFormat(data, CF_HDROP);
  }
  // The effect at the point while the data is accepted.
  virtual DWORD Effect(DWORD, POINTL point, DWORD) {
    // LightTableDropHit fills in the effect and the rectangle to mark. A miss removes the old
    // mark, so no rectangle stays where a drop is impossible.
    DWORD effect = DROPEFFECT_NONE;
    RECT rect{};
    int control = 0;
    if (!LightTableDropHit(data_.Get(), point, &effect, &rect, &control)) {
      EraseFocus();
      return DROPEFFECT_NONE;
    }
    MoveFocus(rect);
    return effect;
  }
  virtual bool Take(IDataObject* data, DWORD, POINTL point) { return LightTableDrop(data, point); }
  virtual void EnterDrag(POINTL) {}
  virtual void LeaveDrag() {}

  IDataObject* Dragged() const { return data_.Get(); }

 private:
  void DrawFocus(const RECT& rect) {
    // An empty rectangle stands for nothing drawn, which lets the callers below erase without
    // asking first.
    if (IsRectEmpty(&rect)) return;
    if (const UniqueWindowDc dc = TakeWindowDc(window_)) DrawFocusRect(dc.Get(), &rect);
  }
  // The focus rectangle is drawn by inversion: drawing it again erases it.
  void MoveFocus(const RECT& rect) {
    // Drawing the same rectangle twice would remove it and put it back, so a pointer moving within
    // one place draws nothing.
    if (EqualRect(&rect, &focus_)) return;
    DrawFocus(focus_);
    focus_ = rect;
    DrawFocus(focus_);
  }
  void EraseFocus() {
    DrawFocus(focus_);
    // Emptying the record makes a second erase harmless; otherwise it would draw the rectangle
    // again.
    focus_ = RECT{};
  }

  // Not owned: the target never destroys this window.
  HWND window_;
  ComPtr<IDropTargetHelper> helper_;
  ComPtr<IDataObject> data_;
  bool accepted_ = false;
  RECT focus_{};
};

// Takes scan parameters as well as the common formats. Its Effect draws no focus rectangle and
// offers a copy or nothing.
class JobDropTarget final : public FileDropTarget {
 public:
  using FileDropTarget::FileDropTarget;

 protected:
  bool Accepts(IDataObject* data) override {
    return FileDropTarget::Accepts(data) || FindDataObjectFormat(data, ScanParametersFormat());
  }
  DWORD Effect(DWORD, POINTL point, DWORD) override {
    return CanDropOnJobList(Dragged(), point) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  }
  bool Take(IDataObject* data, DWORD, POINTL point) override { return DropOnJobList(data, point); }
};

// Adds a picture of its own, dragged through an image list, to the common course. `images_` is
// empty when there is no such picture, and the image steps are then skipped while dropping still
// works.
class LayoutDropTarget final : public FileDropTarget {
 public:
  explicit LayoutDropTarget(HWND window) : FileDropTarget(window) {}
  // Ends a picture drag that is still open before the image list is freed with the members.
  ~LayoutDropTarget() override { EndImage(); }

  void BeginImage(SIZE size, HBITMAP bitmap, HBITMAP mask, POINT hotSpot) {
    // An earlier picture drag is closed before its list is replaced.
    EndImage();
    images_.Reset(ImageList_Create(size.cx, size.cy, ILC_COLOR24 | ILC_MASK, 1, 0));
    if (!images_) return;
    ImageList_Add(images_.Get(), bitmap, mask);
    ImageList_BeginDrag(images_.Get(), 0, hotSpot.x, hotSpot.y);
    shown_ = true;
  }
  void EndImage() {
    if (!images_) return;
    // The drag ends before its image list is destroyed, since the drag still uses it.
    ImageList_EndDrag();
    images_.Reset();
    shown_ = false;
  }

 protected:
  void EnterDrag(POINTL point) override {
    if (!images_) return;
    const POINT at = WindowPoint(point);
    ImageList_DragEnter(Window(), at.x, at.y);
    shown_ = true;
  }
  void LeaveDrag() override {
    if (images_) ImageList_DragLeave(Window());
    shown_ = false;
  }
  DWORD Effect(DWORD keyState, POINTL point, DWORD) override {
    if (images_) {
      POINT client{point.x, point.y};
      ScreenToClient(Window(), &client);
      // The picture is visible only over the page control. `shown_` remembers the last state, so
      // show and hide are called on a change and not at each mouse move.
      const bool overPage = LayoutControlAt(client.x, client.y) == kLayoutPageControl;
      if (overPage != shown_) {
        ImageList_DragShowNolock(overPage ? TRUE : FALSE);
        shown_ = overPage;
      }
      const POINT at = WindowPoint(point);
      if (overPage) ImageList_DragMove(at.x, at.y);
    }
    DWORD effect = DROPEFFECT_NONE;
    return LayoutDropEffect(Dragged(), point, keyState, &effect) ? effect : DROPEFFECT_NONE;
  }
  bool Take(IDataObject* data, DWORD keyState, POINTL point) override {
    // The picture leaves the screen before the drop changes the layout beneath it.
    EndImage();
    return LayoutDrop(data, point, keyState);
  }

 private:
  // The image list draws in window coordinates: the client point moved by the frame and
  // the caption.
  POINT WindowPoint(POINTL point) const {
    POINT p{point.x, point.y};
    ScreenToClient(Window(), &p);
    // With a frame of 4 and a caption of 19 pixels, client point (10, 20) becomes (14, 43).
    p.x += GetSystemMetrics(SM_CXFRAME);
    p.y += GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
    return p;
  }

  UniqueImageList images_;
  bool shown_ = false;
};

// The new object starts with one reference, which goes to the caller; a successful registration
// adds its own. If registering fails, Release gives up that single reference and the object is
// freed.
template <class Target>
IDropTarget* Register(HWND window) {
  auto* target = new (std::nothrow) Target(window);
  if (!target) return nullptr;
  if (FAILED(RegisterDragDrop(window, target))) {
    target->Release();
    return nullptr;
  }
  return target;
}

}  // namespace

IDropTarget* CreateFileDropTarget(HWND window) { return Register<FileDropTarget>(window); }
IDropTarget* CreateLayoutDropTarget(HWND window) { return Register<LayoutDropTarget>(window); }
IDropTarget* CreateJobDropTarget(HWND window) { return Register<JobDropTarget>(window); }

}  // namespace vq
