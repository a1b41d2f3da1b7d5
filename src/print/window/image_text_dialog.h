#pragma once
// The image-text dialog, opened for the copyright notice: one text over the pictures with
// its font, colour, placement, alignment, quarter turns and mirroring, given to the pictures
// of a scope (the selected ones, the page's or every page's), each with the element values of
// its own file. Every change is seen on the page; Cancel puts the texts back. Named presets
// of the settings are kept in the preferences store.
#include <windows.h>

#include <optional>

#include "core/resource_file.h"
#include "print/documents/meta_elements.h"
#include "print/layout_services.h"

namespace vq {

// The scopes, as the dialog's list shows them.
enum class ImageTextScope : int { kNone = 1, kSelected = 2, kPage = 3, kAllPages = 4 };

struct ImageTextRequest {
  ResourceFile store;              // the presets' store; none leaves them out
  CaptionMetadataLoader metadata;  // the element values of a picture's file
  TextFont defaultFont;            // a text not yet given one starts with it
  ImageTextScope scope = ImageTextScope::kPage;
  int block = 1;  // the text over the picture
  // The dialog opens beside this (screen pixels): the chosen picture, or the page.
  RECT anchor{0, 0, 0, 0};
};

// Runs the dialog (an undo snapshot taken first); the scope chosen on OK, nothing when
// cancelled.
std::optional<ImageTextScope> RunImageTextDialog(HWND owner, LayoutServices& layout,
                                                 const ImageTextRequest& request);

}  // namespace vq
