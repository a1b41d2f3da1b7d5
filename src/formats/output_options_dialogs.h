#pragma once
// The option dialogs of the JPEG and DCS output formats: they edit the stored option records
// of the preferences store. Each returns IDOK when the user kept the changes, else IDCANCEL
// (or -1 when the dialog could not be made).
#include <windows.h>

#include "core/resource_file.h"

namespace vq {

[[nodiscard]] int OpenDcsOptionsDialog(HWND owner, ResourceFile store);
[[nodiscard]] int OpenJpegOptionsDialog(HWND owner, ResourceFile store);

}  // namespace vq
