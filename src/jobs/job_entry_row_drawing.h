#pragma once
// Drawing a job list row: the entry's corrected thumbnail, its icons and four lines of text
// in a small font, into an off-screen bitmap and then onto the list.
#include <windows.h>

#include <array>

#include "core/win32_handles.h"
#include "jobs/job_entry_row.h"

namespace vq {

inline constexpr int kJobRowIconCount = 10;

// The font and icons of the rows, made with the window.
struct JobRowResources {
  GdiObject<HFONT> font;
  std::array<GdiObject<HBITMAP>, kJobRowIconCount> icons;
};
void LoadJobRowResources(JobRowResources& resources, HWND list);

// The row of `entry` (none: an empty row) as the list item `draw` asks for.
void DrawJobEntryRow(const DRAWITEMSTRUCT& draw, JobItem* entry, const JobRowResources& resources);

}  // namespace vq
