/*
 * Runs OLE drags from this program. DragMultiImageRecord wraps the record in a data object, picks
 * a source with or without the shell's drag image, and blocks in DoDragDrop until the drag ends.
 * The bitmap passes from hand to hand on the way, and each failure path before the helper accepts
 * it deletes it.
 */
#include "host/drop_source.h"

#include <new>
#include <utility>

#include "core/win32_handles.h"
#include "host/com_object.h"
#include "host/data_objects.h"
#include "lighttable/drag_record_data.h"

namespace vq {

namespace {

class DropSource final : public ComObject<IDropSource> {
 public:
  DropSource() = default;
  explicit DropSource(ComPtr<IDragSourceHelper> helper) : helper_(std::move(helper)) {}

  // Escape is tested first, so it cancels even when the left button is released at the same
  // moment.
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keyState) override {
    if (escapePressed) return DRAGDROP_S_CANCEL;
    if (!(keyState & MK_LBUTTON)) return DRAGDROP_S_DROP;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

 private:
  // Held as long as the source lives, so the drag-image helper lasts through the drag; null for a
  // plain source.
  ComPtr<IDragSourceHelper> helper_;
};

}  // namespace

IDropSource* CreateDropSource() { return new (std::nothrow) DropSource(); }

IDropSource* CreateDragImageHelper(SHDRAGIMAGE* image, IDataObject* data) {
  ComPtr<IDragSourceHelper> helper;
  if (FAILED(CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IDragSourceHelper, helper.OutVoid())) ||
      !helper || FAILED(helper->InitializeFromBitmap(image, data))) {
    // A helper that refused the bitmap is dropped, and the source is then made without one.
    helper.Reset();
    if (image) {
      // The helper did not take the bitmap, so it goes here.
      const GdiObject<HBITMAP> refused(std::exchange(image->hbmpDragImage, nullptr));
    }
  }
  return new (std::nothrow) DropSource(std::move(helper));
}

// Takes `image` in every case, also when it returns false; the caller must not delete it
// afterwards.
bool DragMultiImageRecord(std::span<const std::uint8_t> record, DWORD allowed, HBITMAP image,
                          POINT hotSpot) {
  const ComPtr<IDataObject> data(
      CreateDataObject(MultiImageFormat(), record.data(), record.size()));
  if (!data) {
    const GdiObject<HBITMAP> unused(image);
    return false;
  }
  SHDRAGIMAGE picture{};
  BITMAP bits{};
  // GetObjectA supplies the size that the helper needs. A handle it cannot describe is deleted
  // below, and `picture` stays empty, which selects the plain source.
  if (image != nullptr && GetObjectA(image, sizeof bits, &bits) != 0) {
    picture = {{bits.bmWidth, bits.bmHeight}, hotSpot, image, RGB(190, 190, 190)};
  } else if (image != nullptr) {
    const GdiObject<HBITMAP> unused(image);
  }
  const ComPtr<IDropSource> source(
      picture.hbmpDragImage ? CreateDragImageHelper(&picture, data.Get()) : CreateDropSource());
  if (!source) return false;
  DWORD effect = DROPEFFECT_NONE;
  // Both tests are needed: a cancelled drag ends with another code, and a drop that the target
  // refused can still leave the effect at none.
  return DoDragDrop(data.Get(), source.Get(), allowed, &effect) == DRAGDROP_S_DROP &&
         effect != DROPEFFECT_NONE;
}

}  // namespace vq
