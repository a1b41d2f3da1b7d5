#include "host/clipboard_formats.h"

namespace vq {

// The system keeps the table of registered formats: a name registered again returns the id
// it was given the first time, so nothing is cached here.
void RegisterClipboardFormats() {
  (void)ScanParametersFormat();
  (void)MultiImageFormat();
}

CLIPFORMAT ScanParametersFormat() {
  return static_cast<CLIPFORMAT>(RegisterClipboardFormatA(kScanParametersFormatName));
}

FORMATETC GlobalFormat(CLIPFORMAT format) {
  return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

}  // namespace vq
