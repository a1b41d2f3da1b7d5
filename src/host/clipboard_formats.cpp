#include "host/clipboard_formats.h"

namespace vq {

namespace {

CLIPFORMAT scanParameters = 0;
CLIPFORMAT multiImage = 0;

}  // namespace

void RegisterClipboardFormats() {
  if (!scanParameters)
    scanParameters = static_cast<CLIPFORMAT>(RegisterClipboardFormatA(kScanParametersFormatName));
  if (!multiImage)
    multiImage = static_cast<CLIPFORMAT>(RegisterClipboardFormatA(kMultiImageFormatName));
}

CLIPFORMAT ScanParametersFormat() {
  RegisterClipboardFormats();
  return scanParameters;
}

CLIPFORMAT MultiImageFormat() {
  RegisterClipboardFormats();
  return multiImage;
}

FORMATETC GlobalFormat(CLIPFORMAT format) {
  return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

}  // namespace vq
