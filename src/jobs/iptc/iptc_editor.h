#pragma once
// The IPTC editor: a modal dialog that edits the IPTC data of one image, or of several at
// once, one section page at a time, with templates saved to and loaded from files.
#include <windows.h>

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "jobs/iptc/iptc_stream.h"

namespace vq {

// One image of a run, prepared by the caller.
struct IptcEditorEntry {
  std::string path;
  std::string displayName;           // shown while stepping through several images
  std::optional<IptcStream> given;   // the caller's data; without it the reader's
  std::optional<IptcStream> edited;  // the result; none until the image was edited
  bool editable = true;              // whether OK is offered
  std::function<IptcStream(const std::string& path)> reader;
  HWND owner = nullptr;
};

// Runs the editor over the entries (stepping through them when `several`); true after OK,
// with the results in the entries' edited streams. Cancel leaves every entry unedited.
// False at once while another run of the editor is open.
[[nodiscard]] bool RunIptcEditor(std::span<IptcEditorEntry> entries, bool several);

}  // namespace vq
