#pragma once
// The main window's side of a change of the image source: after a drop or a pick from the
// source list (the open dialog behind "Open image..." among them), the new image becomes the
// source in use with its own device store, the window is fitted to it and shows it, and the
// scan-control window follows.
#include <windows.h>

#include <filesystem>

namespace vq {

// Makes entry `position` of the source list the source in use and shows it; the first entry
// asks for a file. False when nothing changed (cancelled, the same image kept, or refused).
bool ActivateListedSource(HWND window, int position);

// A file dropped on the window: it joins the recent images and becomes the source in use as
// one opened from the light table would. False, with the previous source kept, when it
// cannot be opened.
bool OpenDroppedImage(HWND window, const std::filesystem::path& file);

}  // namespace vq
