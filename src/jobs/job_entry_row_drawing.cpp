/*
 * Paints an owner-drawn list row in a memory bitmap and copies it to the list in one step.
 * LoadJobRowResources has to fill the font and icons beforehand; each row then only reads them.
 * DrawJobEntryRow gets the texts and icon choices from JobEntryRow and paints from back to front:
 * background, thumbnail, icon column, state icon, text. Units, thumbnail correction and the
 * profile question are taken from the job manager host at every drawing, so a redraw picks up
 * changed settings.
 */
#include "jobs/job_entry_row_drawing.h"

#include "core/module_instance.h"
#include "jobs/job_entry_thumbnail.h"
#include "jobs/job_manager_host.h"
#include "jobs/resource_ids.h"
#include "ui/alpha_blend.h"
#include "ui/module_resources.h"

namespace vq {
namespace {

constexpr int kMargin = 6;     // of the thumbnail and the text from the row's edges
constexpr int kIconLeft = 60;  // the icon column
constexpr int kIconStep = 18;  // between the icons' tops
constexpr int kIconSide = 14;
constexpr int kTextLeft = 74;
constexpr int kFontPoints = 7;
constexpr std::uint32_t kIconBackground = 0x00ffffffu;  // drawn over the list's white

// The order must follow the JobRowIcon enumerators, because DrawIcon uses the enumerator as the
// index: Running is 7 and finds the eighth bitmap. A new icon needs a place here, in the
// enumeration and in kJobRowIconCount.
constexpr std::array<int, kJobRowIconCount> kIconBitmaps{IDB_JOB_ROW_AUTOMATIC_FRAME,
                                                         IDB_JOB_ROW_AUTOMATIC,
                                                         IDB_JOB_ROW_GRADATION,
                                                         IDB_JOB_ROW_COLOUR_CORRECTION,
                                                         IDB_JOB_ROW_OUTPUT_LAB_CMYK,
                                                         IDB_JOB_ROW_OUTPUT_CMYK,
                                                         IDB_JOB_ROW_OUTPUT_RGB,
                                                         IDB_JOB_ROW_RUNNING,
                                                         IDB_JOB_ROW_DONE,
                                                         IDB_JOB_ROW_FAILED};

void DrawIcon(HDC dc, const JobRowResources& resources, JobRowIcon icon, int left, int top) {
  const HBITMAP bitmap = resources.icons[static_cast<std::size_t>(icon)].Get();
  // An icon that did not load is left out; the caller still moves on, so its place in the column
  // stays blank.
  if (bitmap == nullptr) return;
  const RECT place{left, top, left + kIconSide, top + kIconSide};
  (void)AlphaBlendBitmap(dc, bitmap, place, 255, kIconBackground);
}

void DrawThumbnail(HDC dc, const JobItem& entry, const RECT& row) {
  const RECT box{row.left + kMargin, row.top + kMargin, row.left + kMargin + kThumbnailSide,
                 row.top + kMargin + kThumbnailSide};
  if (!entry.HasThumbnail()) {
    FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
    return;
  }
  const JobManagerHost& host = JobManagerHostOf();
  // The correction is applied at drawing time to the thumbnail kept in the entry; without a host
  // function a default correction is used.
  const JobThumbnail shown = CorrectedJobThumbnail(
      entry.thumbnail, entry.settings,
      host.thumbnailCorrection ? host.thumbnailCorrection() : FrameAreaCorrection{});
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = shown.width;
  info.bmiHeader.biHeight = -shown.height;  // rows from the top
  info.bmiHeader.biPlanes = 1;
  // At 32 bits a row is always a multiple of four bytes, as a DIB demands, so the rows need no
  // padding.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // Centred in its box.
  const int left = box.left + (kThumbnailSide - shown.width) / 2;
  const int top = box.top + (kThumbnailSide - shown.height) / 2;
  SetDIBitsToDevice(dc, left, top, static_cast<DWORD>(shown.width),
                    static_cast<DWORD>(shown.height), 0, 0, 0, static_cast<UINT>(shown.height),
                    shown.pixels.data(), &info, DIB_RGB_COLORS);
}

// Selection and focus are separate bits and may both be set. The selected area is inset by 2 and
// the focus frame by 4, so the frame lies inside the sunken edge. System and stock brushes are
// shared and must not be deleted.
void DrawBackground(HDC dc, const RECT& row, UINT state) {
  FillRect(dc, &row, GetSysColorBrush(COLOR_WINDOW));
  if ((state & ODS_SELECTED) != 0) {
    RECT inner = row;
    InflateRect(&inner, -2, -2);
    FillRect(dc, &inner,
             GetSysColor(COLOR_WINDOW) == RGB(255, 255, 255)
                 ? GetSysColorBrush(COLOR_BTNFACE)
                 : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawEdge(dc, &inner, BDR_SUNKENOUTER, BF_RECT);
  }
  if ((state & ODS_FOCUS) != 0) {
    RECT focus = row;
    InflateRect(&focus, -4, -4);
    FrameRect(dc, &focus, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
}

void DrawLines(HDC dc, const JobRowContent& content, const RECT& row, int rightEdge) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  TEXTMETRICA metrics{};
  // The metrics are those of the font selected in the DC, so the caller has to select the row font
  // first.
  GetTextMetricsA(dc, &metrics);
  const int line = metrics.tmHeight;
  const int lines = static_cast<int>(content.lines.size());
  RECT text{row.left + kTextLeft, 0, rightEdge, 0};
  // About a third of the height left over goes above the text, so the block sits higher than the
  // middle.
  text.top = row.top + kMargin + (row.bottom - row.top - lines * line - 14) / 3;
  for (const std::string& shown : content.lines) {
    text.bottom = text.top + line;
    // DT_NOPREFIX keeps an ampersand in a frame name from turning into an underline.
    DrawTextA(dc, shown.c_str(), -1, &text,
              DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    text.top += line + 1;
  }
}

}  // namespace

void LoadJobRowResources(JobRowResources& resources, HWND list) {
  for (std::size_t i = 0; i < kIconBitmaps.size(); ++i) {
    resources.icons[i].Reset(static_cast<HBITMAP>(
        LoadImageA(ModuleInstance(), MAKEINTRESOURCEA(kIconBitmaps[i]), IMAGE_BITMAP, 0, 0, 0)));
  }
  const UniqueWindowDc screen = TakeWindowDc(list);
  // A negative height asks for the character height without the internal leading. Seven points at
  // 96 dots per inch are 7 * 96 / 72 = 9.33, so the height is -9.
  const int height = -MulDiv(kFontPoints, GetDeviceCaps(screen.Get(), LOGPIXELSY), 72);
  resources.font.Reset(CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH | FF_SWISS, "Small Fonts"));
}

void DrawJobEntryRow(const DRAWITEMSTRUCT& draw, JobItem* entry, const JobRowResources& resources) {
  const RECT& target = draw.rcItem;
  const int width = target.right - target.left;
  const int height = target.bottom - target.top;
  // Drawn aside first, so that a redrawn row does not flicker.
  const UniqueCreatedDc memory(CreateCompatibleDC(draw.hDC));
  // Made compatible with the list's DC and not the memory DC, which starts with a monochrome
  // bitmap and would yield a monochrome canvas. The DC, bitmap and selection are declared in this
  // order because destruction runs backwards: GDI cannot delete a bitmap that is still selected.
  const GdiObject<HBITMAP> canvas(CreateCompatibleBitmap(draw.hDC, width, height));
  const UniqueSelection selected = SelectInto(memory.Get(), canvas.Get());
  if (!selected) return;
  const HDC dc = memory.Get();
  // All drawing below uses coordinates from zero; only the final copy knows where the row lies in
  // the list.
  const RECT row{0, 0, width, height};
  DrawBackground(dc, row, draw.itemState);
  if (entry != nullptr) {
    const JobManagerHost& host = JobManagerHostOf();
    const JobRowContent content = JobEntryRow(
        *entry, host.rowUnits ? host.rowUnits() : JobRowUnits{},
        [](int id) { return LoadModuleString(id); }, host.printerProfileIsRgb);
    DrawThumbnail(dc, *entry, row);
    int top = row.top + kMargin;
    for (JobRowIcon icon : content.column) {
      DrawIcon(dc, resources, icon, row.left + kIconLeft, top);
      top += kIconStep;
    }
    int rightEdge = row.right - kMargin;
    if (content.state) {
      // The state icon takes its 14 pixels and a gap of 2 from the text. In a row 300 wide the
      // icon spans 280 to 294 and the text ends at 278.
      rightEdge -= kIconSide + 2;
      DrawIcon(dc, resources, *content.state, rightEdge + 2, row.top + (height - kIconSide) / 2);
    }
    const UniqueSelection font = SelectInto(dc, resources.font.Get());
    DrawLines(dc, content, row, rightEdge);
  }
  BitBlt(draw.hDC, target.left, target.top, width, height, dc, 0, 0, SRCCOPY);
}

}  // namespace vq
