#include "host/drop_source.h"

#include <new>
#include <utility>

#include "core/win32_handles.h"
#include "host/com_object.h"

namespace vq {

namespace {

class DropSource final : public ComObject<IDropSource> {
 public:
  DropSource() = default;
  explicit DropSource(ComPtr<IDragSourceHelper> helper) : helper_(std::move(helper)) {}

  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keyState) override {
    if (escapePressed) return DRAGDROP_S_CANCEL;
    if (!(keyState & MK_LBUTTON)) return DRAGDROP_S_DROP;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

 private:
  ComPtr<IDragSourceHelper> helper_;
};

}  // namespace

IDropSource* CreateDropSource() { return new (std::nothrow) DropSource(); }

IDropSource* CreateDragImageHelper(SHDRAGIMAGE* image, IDataObject* data) {
  ComPtr<IDragSourceHelper> helper;
  if (FAILED(CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IDragSourceHelper, helper.OutVoid())) ||
      !helper || FAILED(helper->InitializeFromBitmap(image, data))) {
    helper.Reset();
    if (image) {
      // The helper did not take the bitmap, so it goes here.
      const GdiObject<HBITMAP> refused(std::exchange(image->hbmpDragImage, nullptr));
    }
  }
  return new (std::nothrow) DropSource(std::move(helper));
}

}  // namespace vq
