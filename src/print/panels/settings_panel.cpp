/*
 * Runs the print layout's settings panel: its tabs, source strip, printer controls, image
 * properties and the resolution slider. Window messages reach OnMessage, which passes commands to
 * the options, template and profile parts before handling them itself. These parts and the source
 * browser share one settings object, read from the store in Init and written back in Close. Edits
 * of an item take an undo snapshot, change its millimetre position or pixel rectangles, then
 * refresh the page view and fields. Writing fields raises a counter so their change notices aren't
 * taken for typing; half-typed numbers wait for a timer.
 */
#include "print/panels/settings_panel.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "color/colour_service.h"
#include "color/proof_confirm_dialog.h"
#include "color/proof_profile_manager.h"
#include "color/resource_ids.h"
#include "core/app_folders.h"
#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "lighttable/folder_tree_view.h"
#include "lighttable/info_pane.h"
#include "print/items/placed_image_measures.h"
#include "print/layout_panel.h"
#include "print/layout_services.h"
#include "print/page/item_commands.h"
#include "print/page/new_item_placement.h"
#include "print/page/resolution_resize.h"
#include "print/panels/print_layout_settings.h"
#include "print/panels/resolution_slider.h"
#include "print/panels/options_page.h"
#include "print/panels/printer_profile_rows.h"
#include "print/panels/source_browser.h"
#include "print/panels/template_page.h"
#include "print/panels/themed_group_boxes.h"
#include "print/print_layout_host.h"
#include "print/printing/layout_print_run.h"
#include "print/printing/printer_device.h"
#include "print/text/caption_painter.h"
#include "print/resource_ids.h"
#include "core/resource_ids.h"
#include "ui/alerts.h"
#include "ui/alpha_blend.h"
#include "ui/dialog_items.h"
#include "ui/dialog_number_field.h"
#include "ui/message_dialogs.h"
#include "ui/module_resources.h"
#include "print/window/proof_marks.h"
#include "ui/progress_window.h"

namespace vq {
namespace {

constexpr char kSliderClass[] = "QZSlider";
constexpr int kSliderPositionSlot = 0;
// Both slots are offsets into the window's extra bytes, which the class reserves as two LONG_PTRs;
// a further slot needs cbWndExtra raised in ResolutionSliderClass.
constexpr int kSliderStateSlot = sizeof(LONG_PTR);
// The slider tells the panel of a press on it with this notification.
constexpr WORD kSliderPressed = 0x7001;

// The track picture's background, left out when it is drawn, and its opacity when disabled.
constexpr std::uint32_t kSliderTrackKey = 0xC0C0C0;
constexpr std::uint8_t kEnabledTrackOpacity = 255;
constexpr std::uint8_t kDisabledTrackOpacity = 128;

// What a printing run borrows of the shell: the captions with the pictures' EXIF and IPTC
// values, and the pictures read through the processing chain.
struct RunParts {
  CaptionPainter captions{PrintLayoutHostOf().captionMetadata};
  // Null when the host offers no picture source. A print job gets raw pointers to both members, so
  // the RunParts object must live until the run has ended.
  std::unique_ptr<PrintPictureSource> pictures =
      PrintLayoutHostOf().printPictures ? PrintLayoutHostOf().printPictures() : nullptr;
  // The progress text names the colour mode the pictures print in.
  [[nodiscard]] int ProgressPrefix() const { return pictures ? pictures->ColourModeNameId() : 0; }
};

// The group boxes drawn on the tab control's texture.
constexpr int kThemedGroups[] = {IDC_PRINT_PANEL_PRINTER_GROUP, IDC_PRINT_PANEL_LAYOUT,
                                 IDC_PRINT_PANEL_PROPERTIES_GROUP, IDC_PRINT_PANEL_GENERATE_GROUP,
                                 IDC_PRINT_PANEL_MODIFIERS_GROUP};

// The timer polls for a waiting edit, so an edit takes effect up to about a quarter of a second
// after its own delay has run out.
constexpr UINT_PTR kPanelTimer = 5011;
constexpr UINT kPanelTimerPeriod = 250;
constexpr int kNoEdit = -32000;
constexpr DWORD kDefaultEditDelay = 2000;
// This delay just waits for a pause in the typing, whereas the longer default is used for values
// that were refused or pulled back, giving time to correct them.
constexpr DWORD kResolutionEditDelay = 1300;
constexpr UINT_PTR kBrowserSubclass = 1;
constexpr UINT_PTR kPreviewSubclass = 2;
constexpr double kLowestCm = 0.1, kHighestCm = 999.9;
constexpr std::size_t kMaxLayoutFilePath = 255;
// The system's display profile that pictures without a profile are first shown through.
constexpr char kDefaultPictureProfile[] = "sRGB Color Space Profile.icm";

// ShowPage shows or hides these together. A control added to the first tab must be listed here, or
// it stays visible on the other tabs.
const int kGeneralPage[] = {
    IDC_PRINT_PANEL_BROWSER,
    IDC_PRINT_PANEL_BROWSER_SCROLLER,
    IDC_PRINT_PANEL_BROWSER_TYPE,
    IDC_PRINT_PANEL_BROWSER_UP,
    IDC_PRINT_PANEL_PRINTER_GROUP,
    IDC_PRINT_PANEL_PRINTERS,
    IDC_PRINT_PANEL_PRINTER_PROPERTIES,
    IDC_PRINT_PANEL_PRINTER_INFO,
    IDC_PRINT_PANEL_PROFILE_LABEL,
    IDC_PRINT_PANEL_PRINTER_PROFILE,
    IDC_PRINT_PANEL_INTENT_LABEL,
    IDC_PRINT_PANEL_INTENT,
    IDC_PRINT_PANEL_PAGE_SETUP,
    IDC_PRINT_PANEL_LAYOUT,
    IDC_PRINT_PANEL_FIX_LONGER,
    IDC_PRINT_PANEL_FIX_SHORTER,
    IDC_PRINT_PANEL_FIX_RESOLUTION,
    IDC_PRINT_PANEL_FIX_BOTH,
    IDC_PRINT_PANEL_FIX_ORIGINAL,
    IDC_PRINT_PANEL_LONGER_SIDE,
    IDC_PRINT_PANEL_LONGER_UNIT,
    IDC_PRINT_PANEL_SHORTER_SIDE,
    IDC_PRINT_PANEL_SHORTER_UNIT,
    IDC_PRINT_PANEL_FIXED_RESOLUTION,
    IDC_PRINT_PANEL_FIXED_DPI_LABEL,
    IDC_PRINT_PANEL_PROPERTIES_GROUP,
    IDC_PRINT_PANEL_PROPERTIES_LABEL,
    IDC_PRINT_PANEL_SCALE,
    IDC_PRINT_PANEL_WIDTH,
    IDC_PRINT_PANEL_HEIGHT,
    IDC_PRINT_PANEL_SIZE_UNIT,
    IDC_PRINT_PANEL_PIXEL_WIDTH,
    IDC_PRINT_PANEL_PIXEL_TIMES,
    IDC_PRINT_PANEL_PIXEL_HEIGHT,
    IDC_PRINT_PANEL_PIXEL_LABEL,
    IDC_PRINT_PANEL_SLIDER,
    IDC_PRINT_PANEL_RESOLUTION,
    IDC_PRINT_PANEL_DPI_LABEL,
    IDC_PRINT_PANEL_PREVIEW,
};

// GetKeyState answers for the moment of the message being handled, not for the key right now; the
// slider's drag loop asks GetAsyncKeyState for the latter.
bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// The track picture across the slider's width, its grey left out, faded when disabled.
void DrawSliderTrack(HDC dc, const RECT& client, bool enabled) {
  const GdiObject<HBITMAP> track(static_cast<HBITMAP>(LoadImageA(
      ModuleInstance(), MAKEINTRESOURCEA(IDB_PRINT_SLIDER_TRACK), IMAGE_BITMAP, 0, 0, 0)));
  BITMAP info{};
  if (track.Get() == nullptr || GetObjectA(track.Get(), sizeof info, &info) == 0) return;
  // Stretched to the slider, so that its marks stand where the knob's steps lie.
  const int width = client.right, height = info.bmHeight;
  const GdiObject<HBITMAP> wide(CreateCompatibleBitmap(dc, width, height));
  {
    // The inner block ends both selections before the blend, because GDI allows a bitmap to be
    // selected into just one device context at a time. Within it, each selection is declared after
    // its context and so is undone first.
    const UniqueCreatedDc source(CreateCompatibleDC(dc));
    const UniqueSelection sourcePicture = SelectInto(source.Get(), track.Get());
    const UniqueCreatedDc target(CreateCompatibleDC(dc));
    const UniqueSelection targetPicture = SelectInto(target.Get(), wide.Get());
    // This mode drops or repeats pixels without mixing them, so the key grey stays exact and can
    // still be left out by the blend; an averaging mode would leave grey fringes round the marks.
    SetStretchBltMode(target.Get(), COLORONCOLOR);
    StretchBlt(target.Get(), 0, 0, width, height, source.Get(), 0, 0, info.bmWidth, height,
               SRCCOPY);
  }
  // Only the width is stretched. The picture keeps its own height and is centred: 10 pixels high
  // in a 24 pixel slider, it starts at 7.
  const int top = (client.bottom - height) / 2;
  (void)AlphaBlendBitmap(dc, wide.Get(), RECT{0, top, width, top + height},
                         enabled ? kEnabledTrackOpacity : kDisabledTrackOpacity, kSliderTrackKey);
}

// Multiplying turns centimetres into the shown unit and dividing turns them back: 12.7 cm gives 5
// inches. The stored values stay in centimetres whatever the unit.
double DisplayPerCm(LengthUnit unit) { return unit == LengthUnit::kInch ? 1 / 2.54 : 1.0; }

std::string LoadText(int id) {
  char text[256] = {};
  LoadStringA(ModuleInstance(), id, text, sizeof text);
  return text;
}

// The slider's look, drawn off screen: the panel's background under it (asked for as a
// static's), the track picture, full when enabled and faded when not, and the knob.
void PaintSlider(HWND slider) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(slider, &ps);
  RECT client{};
  GetClientRect(slider, &client);
  const int width = client.right, height = client.bottom;
  // A slider without any area has nothing to draw, and the bitmap calls below need a real size.
  // EndPaint still runs, as each BeginPaint needs it.
  if (width > 0 && height > 0) {
    const GdiObject<HBITMAP> canvas(CreateCompatibleBitmap(dc, width, height));
    const UniqueCreatedDc memory(CreateCompatibleDC(dc));
    const UniqueSelection chosen = SelectInto(memory.Get(), canvas.Get());
    // The panel's WM_CTLCOLORSTATIC handling supplies a brush for the surface behind the slider
    // and gets the off-screen context, since that is where the brush is used; null falls back to
    // the button colour.
    const auto background = reinterpret_cast<HBRUSH>(
        SendMessageA(GetParent(slider), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(memory.Get()),
                     reinterpret_cast<LPARAM>(slider)));
    FillRect(memory.Get(), &client,
             background != nullptr ? background : GetSysColorBrush(COLOR_BTNFACE));
    const bool enabled = IsWindowEnabled(slider) != FALSE;
    DrawSliderTrack(memory.Get(), client, enabled);
    // A disabled slider shows no knob at all, so the position left in its slot from an earlier
    // picture isn't shown as a value.
    if (enabled) {
      const auto position =
          static_cast<std::int32_t>(GetWindowLongPtrA(slider, kSliderPositionSlot));
      const auto state = static_cast<SliderKnobState>(GetWindowLongPtrA(slider, kSliderStateSlot));
      const IntRect k = SliderKnobRect(position, height);
      RECT knob{k.left, k.top, k.right, k.bottom};
      FillRect(memory.Get(), &knob,
               GetSysColorBrush(state == SliderKnobState::kNormal ? COLOR_BTNFACE : COLOR_3DLIGHT));
      DrawEdge(memory.Get(), &knob, state == SliderKnobState::kPressed ? EDGE_SUNKEN : EDGE_RAISED,
               BF_RECT);
    }
    BitBlt(dc, 0, 0, width, height, memory.Get(), 0, 0, SRCCOPY);
  }
  EndPaint(slider, &ps);
}

void SetKnobState(HWND slider, SliderKnobState state) {
  if (static_cast<SliderKnobState>(GetWindowLongPtrA(slider, kSliderStateSlot)) == state) return;
  SetWindowLongPtrA(slider, kSliderStateSlot, static_cast<LONG_PTR>(state));
  InvalidateRect(slider, nullptr, FALSE);
  UpdateWindow(slider);
}

// The right and bottom edges lie outside: a knob at position 20 in a slider 24 pixels high covers
// x 20 to 26 and y 5 to 18.
bool OverKnob(HWND slider, POINT client) {
  RECT r{};
  GetClientRect(slider, &r);
  const IntRect k = SliderKnobRect(
      static_cast<std::int32_t>(GetWindowLongPtrA(slider, kSliderPositionSlot)), r.bottom);
  return client.x >= k.left && client.x < k.right && client.y >= k.top && client.y < k.bottom;
}

LRESULT SliderBody(HWND slider, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      PaintSlider(slider);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_ENABLE:
      InvalidateRect(slider, nullptr, FALSE);
      return 0;
    case WM_MOUSEMOVE: {
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const auto current =
          static_cast<SliderKnobState>(GetWindowLongPtrA(slider, kSliderStateSlot));
      SetKnobState(slider,
                   HoverKnobState(current, OverKnob(slider, p), (wParam & MK_LBUTTON) != 0));
      // Leave tracking ends once it has fired, so it is asked for again on each move; without it
      // the knob could stay hot after the pointer has gone.
      TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, slider, 0};
      TrackMouseEvent(&track);
      return 0;
    }
    case WM_MOUSELEAVE:
      // With the button still held, the pressed look stays on until the pointer comes back or the
      // drag's end resets it.
      if (!KeyDown(VK_LBUTTON)) SetKnobState(slider, SliderKnobState::kNormal);
      return 0;
    case WM_LBUTTONDOWN:
      // Sent, not posted: the panel runs any drag inside this call and returns here when the
      // button is up. The slider does no tracking itself.
      SendMessageA(GetParent(slider), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(slider), kSliderPressed),
                   reinterpret_cast<LPARAM>(slider));
      return 0;
    default:
      return DefWindowProcA(slider, message, wParam, lParam);
  }
}

// The pixels and resolution of picture files, read once per file.
class FileSizes {
 public:
  explicit FileSizes(const PrintSourceCallbacks& sources) : sources_(sources) {}
  std::optional<ImageFileSize> Of(const std::string& path) {
    // A file that couldn't be read is remembered too, as an empty entry, so it isn't tried again
    // on each refresh. Forget is the way to have it read anew.
    if (const auto found = known_.find(path); found != known_.end()) return found->second;
    std::optional<ImageFileSize> size;
    // The host's callback takes the place of reading the file here; if it finds nothing, the file
    // isn't tried directly.
    if (sources_.getPrintFileSize) {
      size = sources_.getPrintFileSize(path);
    } else if (ImageFileSize read; GetImageFileSize(path, read)) {
      size = read;
    }
    // A size with a zero or negative side counts as none, which lets callers divide by either
    // side.
    if (size && (size->size.width <= 0 || size->size.height <= 0)) size.reset();
    known_[path] = size;
    return size;
  }
  void Forget(const std::string& path) { known_.erase(path); }

 private:
  const PrintSourceCallbacks& sources_;
  std::map<std::string, std::optional<ImageFileSize>> known_;
};

class SettingsPanel final : public LayoutPanel {
 public:
  // The template, option and profile parts are given references to the settings, and FileSizes one
  // to the layout's callbacks. Members are built in the order of their declarations below, so
  // those they refer to stand before them.
  explicit SettingsPanel(LayoutServices& layout)
      : layout_(layout),
        sizes_(layout.Sources()),
        templates_(layout, settings_,
                   [this](const std::string& path) { return BitmapRatio(path); }),
        options_(layout, settings_),
        profiles_(settings_) {}
  ~SettingsPanel() override {
    if (panel_ != nullptr) KillTimer(panel_, kPanelTimer);
  }

  bool Init(HWND panel) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  void Refresh() override {
    UpdateImageProperties(nullptr, true);
    MarkPageImages();
  }
  [[nodiscard]] int SelectedSourceCount() const override {
    return static_cast<int>(SelectedFiles().size());
  }
  bool AddSelectedFilesToPage(bool tryRotated) override;
  // Asking for the ids also tells PlaceFiles to leave the views alone. No undo snapshot is taken
  // here, so a caller that wants the step to be undoable takes its own.
  std::vector<std::uint32_t> PlaceFilesOnPage(const std::vector<std::string>& paths) override {
    std::vector<std::uint32_t> ids;
    (void)PlaceFiles(paths, false, &ids);
    return ids;
  }
  [[nodiscard]] SlotFilling SlotFillingOptions() override {
    return MakeSlotFilling(settings_, layout_.Paper(),
                           [this](const std::string& path) { return BitmapRatio(path); });
  }
  [[nodiscard]] TextFont DefaultTextFont() const override { return settings_.defaultFont; }
  void RefreshFile(const std::string& path) override {
    sizes_.Forget(path);
    Refresh();
  }
  [[nodiscard]] std::string ItemInfo(const PlacedImageState& item) override;
  [[nodiscard]] std::string DefaultProfileName() const override {
    return settings_.defaultColourProfile;
  }
  void Close() override;
  void StepScale(int delta) override;
  bool BrowserKey(int key, bool alt) override {
    return sources_ != nullptr && sources_->OnKey(static_cast<UINT>(key), alt);
  }
  void OpenBrowserSelection() override {
    if (sources_ != nullptr) sources_->OpenSelection();
  }
  [[nodiscard]] std::string CurrentLayoutFile() const override { return settings_.lastDocument; }
  void SetCurrentLayoutFile(const std::string& path) override {
    settings_.lastDocument = path.substr(0, kMaxLayoutFilePath);
  }
  // The browser control's messages: its painting and presses.
  LRESULT OnBrowserMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
  // The image preview's painting.
  LRESULT OnPreviewMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  // Raised while the panel writes its own edits, whose change notices it then ignores.
  struct SelfUpdate {
    // Changing an edit's text sends EN_CHANGE before the call returns, so the notice arrives while
    // the counter is above zero and OnCommand passes over it. A counter instead of a flag lets
    // such scopes nest without the inner one ending the outer.
    explicit SelfUpdate(int& counter) : counter_(counter) { ++counter_; }
    ~SelfUpdate() { counter_ = std::max(counter_ - 1, 0); }
    SelfUpdate(const SelfUpdate&) = delete;
    SelfUpdate& operator=(const SelfUpdate&) = delete;
    int& counter_;
  };

  struct Geometry {
    // Both are in view pixels. For a cropped item the picture can reach beyond the item's frame.
    IntRect item{}, picture{};
  };

  [[nodiscard]] ResourceFile Store() const {
    const PrintLayoutHost& host = PrintLayoutHostOf();
    return host.preferencesStore ? host.preferencesStore() : ResourceFile{};
  }
  [[nodiscard]] ViewScale Scale() const { return PlacementScale(layout_.Paper()); }
  [[nodiscard]] Geometry GeometryOf(const PlacedImageState& item) const;
  [[nodiscard]] std::vector<std::string> SelectedFiles() const;
  [[nodiscard]] std::optional<double> BitmapRatio(const std::string& path) {
    const auto file = sizes_.Of(path);
    if (!file || file->size.height <= 0) return std::nullopt;
    return static_cast<double>(file->size.width) / file->size.height;
  }
  [[nodiscard]] std::optional<ResolutionDrag> BeginDrag(const PlacedImageState& item, bool alt);

  void PlaceSourceControls();
  void BuildBrowser();
  // The page's selected pictures marked in the source strip.
  void MarkPageImages();
  // The one file chosen in the source browser shows in the image preview; else none.
  void ShowSelectedInPreview();
  // The preview made again from its file (its profile changed).
  void ReloadImagePreview();
  // The strip's menu at the screen point: all its files, or the chosen ones, placed on the
  // current page. None for the templates.
  void ShowStripMenu(POINT screen);

  // The new items' ids go to `ids` when given.
  bool PlaceFiles(const std::vector<std::string>& paths, bool tryRotated,
                  std::vector<std::uint32_t>* ids = nullptr);
  OverflowAnswer AskOverflow() const;

  void ShowPage(int page);
  void ShowUnitLabels();
  void ShowSizeDefaults();
  void FillPrinterList();
  void ShowPrinterState();
  void AfterPrinterChange();
  // The print dialog, then the pages chosen there on its printer and paper.
  void PrintPages(PrinterDevice& printer);
  // The save dialog, then every page into the chosen PDF file through the companion library.
  void PrintPagesToFile();
  [[nodiscard]] LayoutPrintJob PrintJob(std::int32_t firstPage, std::int32_t lastPage,
                                        CaptionPainter& captions,
                                        PrintPictureSource* pictures) const;
  void SayFailure(const Status& status) const;
  // The proof of a print on the printer, while proof printing is on and its transforms can be
  // built for the chosen printer profile; null otherwise.
  [[nodiscard]] std::unique_ptr<PrintProof> StartProof() const;
  // False, said, while proof printing is on but cannot end in a printer profile: nothing is
  // printed then, rather than a print that is no proof.
  [[nodiscard]] bool ProofCanPrint() const;
  // True unless proof printing is on and the user, asked, declines; not asked once the
  // option "don't ask again" is set.
  [[nodiscard]] bool ConfirmProofPrinting() const;
  // What the proof left: where its CMYK copies are, or what went wrong with them.
  void SayProofDone(const PrintProof& proof, const Status& printed) const;
  void OnCommand(int id, int code);

  void ArmDeferredEdit(int control, DWORD delay);
  void ClearDeferredEdit() {
    deferredControl_ = kNoEdit;
    deferredDeadline_ = 0;
  }
  void CommitDeferredEdit(bool now);
  // The number in the edit as centimetres within the range; false (and the clamped value)
  // when it was not valid.
  bool ReadCmEdit(int control, double fallbackCm, double* cm);
  void OnSizeDefaultEdited(int control);

  void UpdateImageProperties(const IntRect* dragged, bool update);
  void OnItemSizeEdited(bool commit);
  void ApplyResolution(PlacedImageState& item, std::int32_t resolution);
  // The picture's new rectangles, its partner carried along and the fields written.
  void ApplyResize(PlacedImageState& item, const ResolutionDrag& drag,
                   const ResolutionResult& resized);
  void ApplyResolutionEdit();
  void ApplyScaleEdit();
  [[nodiscard]] std::int32_t TypedScale(const ResolutionDrag& drag) const;
  void TrackResolutionSlider(HWND slider);
  void SetSlider(std::int32_t resolution);
  [[nodiscard]] std::int32_t SliderUsable() const;

  LayoutServices& layout_;
  FileSizes sizes_;
  HWND panel_ = nullptr;
  // The live copy that the panel's parts work on through references; changes reach the store only
  // in Close.
  PrintLayoutSettings settings_;
  std::unique_ptr<SourceBrowser> sources_;
  std::unique_ptr<InfoGridPane> preview_;
  TemplatePage templates_;
  PanelOptionsPage options_;
  PrinterProfileRows profiles_;
  ThemedGroupBoxes groups_;
  int selfUpdate_ = 0;
  int deferredControl_ = kNoEdit;
  DWORD deferredDeadline_ = 0;
  bool sizeGesture_ = false;  // the undo snapshot of a typed size is taken
  bool widthTyped_ = true;    // the size field typed in last: the other one follows
  DWORD lastClick_ = 0;
};

LRESULT BrowserMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                       DWORD_PTR panel) {
  // The panel's address came in as the subclass's reference data, so the panel must outlive the
  // control or the subclass must be gone first; WM_NCDESTROY removes it.
  return reinterpret_cast<SettingsPanel*>(panel)->OnBrowserMessage(control, message, wParam,
                                                                   lParam);
}
constexpr auto kBrowserProc = Guarded<"PrintBrowserProc", BrowserMessage, 0>::Proc;
LRESULT PreviewMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                       DWORD_PTR panel) {
  return reinterpret_cast<SettingsPanel*>(panel)->OnPreviewMessage(control, message, wParam,
                                                                   lParam);
}
constexpr auto kPreviewProc = Guarded<"PrintPreviewProc", PreviewMessage, 0>::Proc;
constexpr auto kSliderProc = WindowProc<"PrintSliderProc", SliderBody>;

SettingsPanel::Geometry SettingsPanel::GeometryOf(const PlacedImageState& item) const {
  Geometry g;
  // The millimetre position is what counts; the stored pixel rectangles may come from another
  // scale and serve just for the picture's proportions within its frame.
  g.item = MmToViewRect(item.positionMm, Scale());
  const PlacedPicture& base = item.base;
  // An empty frame or picture gives no proportions to map from, so the picture is then taken to
  // fill the frame.
  const bool stored = base.itemRect.right > base.itemRect.left &&
                      base.itemRect.bottom > base.itemRect.top &&
                      base.pictureRect.right > base.pictureRect.left;
  // The picture keeps its place against the frame when the frame moved or was resized.
  g.picture =
      stored ? MapRectBetweenFrames(false, base.itemRect, base.pictureRect, g.item) : g.item;
  return g;
}

std::vector<std::string> SettingsPanel::SelectedFiles() const {
  return sources_ != nullptr ? sources_->SelectedFiles() : std::vector<std::string>{};
}

std::optional<ResolutionDrag> SettingsPanel::BeginDrag(const PlacedImageState& item, bool alt) {
  // Texts have no pixels and slots no file, so neither has a resolution to change; callers treat
  // the empty result as nothing to do, as they do for a file whose size can't be read.
  if (item.freeText != 0 || item.IsTemplateSlot()) return std::nullopt;
  const auto file = sizes_.Of(item.base.path);
  if (!file) return std::nullopt;
  const Geometry g = GeometryOf(item);
  // One or three quarter turns put the file's width along the item's height, so an odd count is
  // passed on to swap the sides; two turns don't.
  return BeginResolutionDrag(g.picture, g.item, item.positionMm, item.cropMode != 0, alt,
                             file->size, (item.base.quarterTurns & 1) != 0,
                             static_cast<std::int32_t>(std::lround(file->resolution)), Scale());
}

bool SettingsPanel::Init(HWND panel) {
  panel_ = panel;
  // Pictures without a profile of their own are taken as sRGB until the user picks another.
  settings_ = LoadPrintLayoutSettings(
      Store(), DefaultPrintLayoutSettings(true, FindMonitorProfileByName(kDefaultPictureProfile)));
  PlaceSourceControls();
  // The template store first: the source strip's templates are the store's.
  templates_.Init(panel);
  preview_ = std::make_unique<InfoGridPane>(panel, IDC_PRINT_PANEL_PREVIEW, nullptr);
  preview_->SetDefaultProfileSource([this] { return DefaultProfileName(); });
  SetWindowSubclass(GetDlgItem(panel, IDC_PRINT_PANEL_PREVIEW), kPreviewProc, kPreviewSubclass,
                    reinterpret_cast<DWORD_PTR>(this));
  // After the preview and the templates, because the browser's callbacks use both.
  BuildBrowser();
  FillPrinterList();
  // Before ShowPrinterState, which calls ShowState on these rows and needs the window that Init
  // gives them.
  profiles_.Init(panel);
  ShowPrinterState();
  ShowSizeDefaults();
  ShowUnitLabels();
  UpdateImageProperties(nullptr, true);
  options_.Init(panel);
  ShowPage(1);
  groups_.Attach(panel, IDC_PRINT_PANEL_TABS, kThemedGroups);
  SetTimer(panel, kPanelTimer, kPanelTimerPeriod, nullptr);
  return true;
}

std::string SettingsPanel::ItemInfo(const PlacedImageState& item) {
  if (item.freeText != 0) return LoadText(IDS_PRINT_FREE_TEXT);
  std::optional<PixelSize> pixels;
  if (const auto file = sizes_.Of(item.base.path)) {
    const Geometry g = GeometryOf(item);
    // An uncropped picture fills its frame, so the frame is passed twice; a cropped one needs its
    // own rectangle to tell how many of the file's pixels lie in the frame.
    pixels = ItemPixelSize(g.item, item.cropMode != 0 ? g.picture : g.item, file->size,
                           (item.base.quarterTurns & 1) != 0);
  }
  std::string albums;
  if (!MakeAlbumsFolder(albums)) albums.clear();
  return ItemInfoText(item.base.path, albums, item.positionMm.width, item.positionMm.height,
                      settings_.displayUnit, pixels);
}

void SettingsPanel::Close() {
  // First the browser's folder, so that whatever it puts into the shared settings goes into the
  // record saved next.
  if (sources_ != nullptr) sources_->StoreFolder();
  const ResourceFile store = Store();
  if (!store.IsNull()) (void)SavePrintLayoutSettings(store, settings_);
  KillTimer(panel_, kPanelTimer);
  groups_.Detach();
}

// The browser takes the hidden image list's place less its scroll bar, the source list the
// hidden combo box's row less the up button.
void SettingsPanel::PlaceSourceControls() {
  const auto rectOf = [&](int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(panel_, id), &r);
    MapWindowPoints(nullptr, panel_, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  const RECT list = rectOf(IDC_PRINT_PANEL_IMAGES);
  const RECT combo = rectOf(IDC_PRINT_PANEL_FOLDER);
  const auto place = [&](int id, int x, int y, int w, int h) {
    SetWindowPos(GetDlgItem(panel_, id), nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  // The last 16 pixels of the list's width go to the scroll bar: a list from 10 to 210 gives a
  // strip 184 wide and a bar from 194.
  place(IDC_PRINT_PANEL_BROWSER, list.left, list.top, list.right - list.left - 16,
        list.bottom - list.top);
  place(IDC_PRINT_PANEL_BROWSER_SCROLLER, list.right - 16, list.top, 16, list.bottom - list.top);
  // Of the 22 pixels taken off, 17 are for the up button and 5 stay as a gap. For a combo box the
  // height given includes the opened list, hence 200.
  place(IDC_PRINT_PANEL_BROWSER_TYPE, combo.left, combo.top, combo.right - combo.left - 22, 200);
  place(IDC_PRINT_PANEL_BROWSER_UP, combo.right - 17, combo.top, 17, combo.bottom - combo.top);
  for (const int hidden :
       {IDC_PRINT_PANEL_IMAGE_LIST_LABEL, IDC_PRINT_PANEL_FOLDER, IDC_PRINT_PANEL_IMAGES}) {
    ShowWindow(GetDlgItem(panel_, hidden), SW_HIDE);
  }
}

void SettingsPanel::BuildBrowser() {
  SourceBrowser::Actions actions;
  actions.snapshot = [this] { layout_.SaveUndoSnapshot(SnapshotKind::kUndoable); };
  actions.placeFiles = [this](const std::vector<std::string>& paths) {
    // The snapshot comes before the placing, so one undo takes back all the files placed together.
    layout_.SaveUndoSnapshot(SnapshotKind::kUndoable);
    (void)PlaceFiles(paths, true);
  };
  actions.holdsTemplate = [this](const std::string& name) {
    return templates_.HoldsTemplate(name);
  };
  actions.chooseTemplate = [this](const std::string& name) { templates_.ChooseTemplate(name); };
  // Chosen files dragged onto the page are placed where they are dropped.
  actions.dragFiles = [this](int, std::vector<std::uint8_t> record, GdiObject<HBITMAP> image,
                             POINT hotSpot, POINT screen) {
    return layout_.DragSourceFiles(std::move(record), std::move(image), hotSpot, screen);
  };
  actions.sourceChanged = [this] {
    ShowSelectedInPreview();
    MarkPageImages();
    layout_.RefreshPageControls();
  };
  sources_ = std::make_unique<SourceBrowser>(layout_.Sources(), settings_, std::move(actions));
  // Called on the stored pointer, after the assignment: callbacks that run during Init then find
  // sources_ set.
  sources_->Init(panel_);
  SetWindowSubclass(GetDlgItem(panel_, IDC_PRINT_PANEL_BROWSER), kBrowserProc, kBrowserSubclass,
                    reinterpret_cast<DWORD_PTR>(this));
}

void SettingsPanel::MarkPageImages() {
  if (sources_ == nullptr) return;
  const LayoutPages& pages = layout_.Pages();
  std::vector<std::string> paths;
  for (const PlacedImageState& item : pages.items) {
    if (item.page == pages.currentPage && item.base.selected != 0 && item.freeText == 0 &&
        !item.IsTemplateSlot()) {
      paths.push_back(item.base.path);
    }
  }
  sources_->MarkFiles(paths);
}

LRESULT SettingsPanel::OnBrowserMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The pair clears the update region, without which WM_PAINT would keep coming; the tree then
      // does its own drawing.
      BeginPaint(control, &ps);
      EndPaint(control, &ps);
      if (FolderTreeView* tree = sources_->Current()) tree->PaintTree();
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      MapWindowPoints(control, panel_, &p, 1);
      // The strip's keys and select-all act on it from now on.
      layout_.SetLastClickedArea(IDC_PRINT_PANEL_BROWSER);
      sources_->StripPressed();
      // Taken before the tree handles the press, which may change the selection; the comparison
      // below needs the old one.
      const auto before = SelectedFiles();
      const DWORD now = GetTickCount();
      if (FolderTreeView* tree = sources_->Current()) {
        (void)tree->OnTreeMouseDown(p.x, p.y, message == WM_LBUTTONDBLCLK);
      }
      sources_->AfterPress();
      // A second click on the same file soon after places the chosen files.
      const auto after = SelectedFiles();
      // Counted by hand as well, since a window class without CS_DBLCLKS gets no double-click
      // message. The selection must be unchanged, so quick clicks on two different files count as
      // separate presses; the unsigned difference stays right when the tick count wraps.
      const bool again =
          !after.empty() && after == before && now - lastClick_ <= GetDoubleClickTime();
      lastClick_ = now;
      if (message == WM_LBUTTONDBLCLK || again) {
        if (!after.empty()) (void)AddSelectedFilesToPage(true);
      }
      ShowSelectedInPreview();
      layout_.RefreshPageControls();
      return 0;
    }
    case WM_RBUTTONDOWN: {
      POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(control, &screen);
      layout_.RefreshPageControls();
      ShowStripMenu(screen);
      return 0;
    }
    case WM_NCDESTROY:
      // The last message of the window: the subclass is taken off here and the message still goes
      // on to the next procedure.
      RemoveWindowSubclass(control, kBrowserProc, kBrowserSubclass);
      break;
    default:
      break;
  }
  return DefSubclassProc(control, message, wParam, lParam);
}

LRESULT SettingsPanel::OnPreviewMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(control, &ps);
      EndPaint(control, &ps);
      if (preview_ != nullptr) preview_->DrawContents(nullptr);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_NCDESTROY:
      RemoveWindowSubclass(control, kPreviewProc, kPreviewSubclass);
      break;
    default:
      break;
  }
  return DefSubclassProc(control, message, wParam, lParam);
}

void SettingsPanel::ShowSelectedInPreview() {
  if (preview_ == nullptr) return;
  const auto files = SelectedFiles();
  // Selected rows are counted apart from files: a folder chosen along with one file gives one file
  // but two rows, and the preview then stays empty.
  std::size_t chosen = 0;
  if (const FolderTreeView* tree = sources_ != nullptr ? sources_->Current() : nullptr) {
    for (const FolderNode& node : tree->Nodes().Rows()) chosen += node.selected ? 1 : 0;
  }
  const std::string path = files.size() == 1 && chosen == 1 ? files.front() : std::string();
  if (preview_->SetInfoFile(path)) {
    preview_->ShowInfoFile();
    InvalidateRect(GetDlgItem(panel_, IDC_PRINT_PANEL_PREVIEW), nullptr, FALSE);
  }
}

// Clearing the file first makes the same path count as a change, so the preview is built anew.
void SettingsPanel::ReloadImagePreview() {
  if (preview_ == nullptr) return;
  (void)preview_->SetInfoFile({});
  ShowSelectedInPreview();
}

void SettingsPanel::ShowStripMenu(POINT screen) {
  if (sources_ == nullptr || sources_->Kind() == ImageSourceKind::kTemplates) return;
  const std::vector<std::string> all = sources_->AllFiles();
  const std::vector<std::string> chosen = sources_->SelectedFiles();
  const UniqueMenu menu(CreatePopupMenu());
  if (!menu) return;
  const auto add = [&](int id, int text, bool enabled) {
    const std::string label = LoadText(text);
    AppendMenuA(menu.Get(), MF_STRING | (enabled ? 0 : MF_GRAYED), static_cast<UINT_PTR>(id),
                label.c_str());
  };
  add(IDM_PRINT_PLACE_ALL_FILES, IDS_PRINT_PLACE_ALL_FILES, !all.empty());
  add(IDM_PRINT_PLACE_SELECTED_FILES, IDS_PRINT_PLACE_SELECTED_FILES, !chosen.empty());
  // TPM_RETURNCMD hands the chosen id back here instead of sending a WM_COMMAND; closing the menu
  // without a choice gives 0, and nothing is placed.
  const int command = TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN,
                                     screen.x, screen.y, 0, panel_, nullptr);
  const std::vector<std::string>* files = command == IDM_PRINT_PLACE_ALL_FILES        ? &all
                                          : command == IDM_PRINT_PLACE_SELECTED_FILES ? &chosen
                                                                                      : nullptr;
  if (files == nullptr || files->empty()) return;
  layout_.SaveUndoSnapshot(SnapshotKind::kUndoable);
  (void)PlaceFiles(*files, true);
  MarkPageImages();
}

bool SettingsPanel::AddSelectedFilesToPage(bool tryRotated) {
  const auto files = SelectedFiles();
  if (files.empty()) return false;
  layout_.SaveUndoSnapshot(SnapshotKind::kUndoable);
  return PlaceFiles(files, tryRotated);
}

OverflowAnswer SettingsPanel::AskOverflow() const {
  const std::string text = LoadText(IDS_PRINT_PAGE_FULL);
  switch (RunMessageDialog(layout_.PageWindow(), MessageIcon::Note, text.c_str(), "",
                           MessageButtons::NewCancelOverlap)) {
    case MessageAnswer::Right:
      return OverflowAnswer::kNewPage;
    case MessageAnswer::Left:
      return OverflowAnswer::kOverlap;
    default:
      return OverflowAnswer::kCancel;
  }
}

// Places the files in three steps: each readable file gets a first size, PlanNewItems finds places
// for them among the items already there, and the planned items are then added. Files without a
// size are skipped silently.
bool SettingsPanel::PlaceFiles(const std::vector<std::string>& paths, bool tryRotated,
                               std::vector<std::uint32_t>* ids) {
  const ViewScale scale = Scale();
  const PrintableArea& a = layout_.Paper().area;
  PlacementArea area;
  area.printable =
      MmToViewRect({static_cast<double>(a.left), static_cast<double>(a.top),
                    static_cast<double>(a.right - a.left), static_cast<double>(a.bottom - a.top)},
                   scale);
  area.spacingX = static_cast<std::int32_t>(settings_.minDistanceXMm * kPlacementPixelsPerMm);
  area.spacingY = static_cast<std::int32_t>(settings_.minDistanceYMm * kPlacementPixelsPerMm);

  LayoutPages& pages = layout_.Pages();
  std::vector<std::string> placeable;
  std::vector<NewItemShape> shapes;
  std::vector<InitialRects> rects;
  for (const std::string& path : paths) {
    const auto file = sizes_.Of(path);
    if (!file) continue;
    const auto initial = InitialItemSize(file->size.width, file->size.height, file->resolution,
                                         settings_.Placement(), scale);
    if (!initial) continue;
    // The three vectors grow together, so a plan entry's source index fits each of them even after
    // files were skipped.
    placeable.push_back(path);
    shapes.push_back({initial->item, {0, 0, 0, 0}});
    rects.push_back(*initial);
  }
  std::vector<IntRect> occupied;
  for (const PlacedImageState& item : pages.items) {
    if (item.page == pages.currentPage) occupied.push_back(MmToViewRect(item.positionMm, scale));
  }
  OverflowQuestion question;
  PlacementHost host;
  host.askOverflow = [this] { return AskOverflow(); };
  host.insertPage = [&] {
    pages.InsertPageAfter(pages.currentPage);
    layout_.RefreshPageControls();
  };
  // Remembered before planning, because insertPage changes the pages meanwhile, while pageStep
  // counts from the page where the placing began.
  const std::int16_t firstPage = pages.currentPage;
  const PlacementPlan plan =
      PlanNewItems(area, std::move(occupied), shapes, tryRotated, question, host);
  for (const PlannedItem& planned : plan.items) {
    const InitialRects& r = rects[planned.source];
    PlacedImageState item;
    item.base.path = placeable[planned.source];
    item.originId = item.base.path;
    item.base.isPicture = 1;
    item.page = static_cast<std::int16_t>(firstPage + planned.pageStep);
    item.cropMode = settings_.sizeMode == PlacementSize::kExactSize ? 1 : 0;
    IntRect picture = r.picture;
    // A turned picture swaps its axes: edges 0, 0, 150, 100 become 0, 0, 100, 150. The angle and
    // the quarter turns are set together so that they agree.
    if (planned.place.turned) {
      picture = {picture.top, picture.left, picture.bottom, picture.right};
      item.base.quarterTurns = 1;
      item.base.angle = TurnAngle(0, 1);
    }
    // The first rectangles have a corner of their own. The shift moves the frame's corner to the
    // planned place, and the picture gets the same shift, so a cropped picture keeps its overhang:
    // a frame at 5 planned for 105 shifts both by 100.
    const std::int32_t dx =
        planned.place.rect.left - (planned.place.turned ? r.item.top : r.item.left);
    const std::int32_t dy =
        planned.place.rect.top - (planned.place.turned ? r.item.left : r.item.top);
    // Frame and picture are stored as a pair, from which GeometryOf later derives the picture's
    // place when the frame has changed.
    item.base.itemRect = planned.place.rect;
    item.base.pictureRect = {picture.left + dx, picture.top + dy, picture.right + dx,
                             picture.bottom + dy};
    item.positionMm = ViewRectToMm(planned.place.rect, scale);
    item.uniqueId = NextUniqueId(pages.items);
    // 0 means that no new id was free; the items are numbered afresh and an id is asked for again.
    if (item.uniqueId == 0) {
      RenumberItems(pages.items);
      item.uniqueId = NextUniqueId(pages.items);
    }
    if (ids != nullptr) ids->push_back(item.uniqueId);
    AddItemKeepingPartners(pages.items, std::move(item));
  }
  // A caller that asks for the ids places the items further and shows them itself.
  if (ids == nullptr) {
    layout_.RefreshPageControls();
    layout_.RefreshPageView();
  }
  // Whatever the plan held when it was cancelled has still been added, though the result is then
  // false.
  return !plan.items.empty() && !plan.cancelled;
}

void SettingsPanel::ShowPage(int page) {
  for (const int id : kGeneralPage)
    ShowWindow(GetDlgItem(panel_, id), page == 1 ? SW_SHOW : SW_HIDE);
  if (page == 1) {
    if (sources_ != nullptr) sources_->UpdateUpButton();
    // Its profile may have changed while it was hidden.
    if (preview_ != nullptr) preview_->ShowInfoFile();
  }
  templates_.Show(page == 2);
  options_.Show(page == 3);
  // Opening the template tab itself takes the snapshot, so changes made there can be undone back
  // to this point.
  if (page == 2) layout_.SaveUndoSnapshot(SnapshotKind::kUndoable);
}

void SettingsPanel::ShowUnitLabels() {
  const std::string unit = LoadText(settings_.displayUnit == LengthUnit::kInch ? IDS_PRINT_UNIT_INCH
                                                                               : IDS_PRINT_UNIT_CM);
  for (const int id :
       {IDC_PRINT_PANEL_LONGER_UNIT, IDC_PRINT_PANEL_SHORTER_UNIT, IDC_PRINT_PANEL_SIZE_UNIT}) {
    SetItemTextIfChanged(panel_, id, unit.c_str());
  }
}

void SettingsPanel::ShowSizeDefaults() {
  // Without the guard, the text written here would come back as typing, and a rounded value in
  // inches would replace the exact centimetres.
  const SelfUpdate self(selfUpdate_);
  const struct {
    int id;
    PlacementSize mode;
  } radios[] = {{IDC_PRINT_PANEL_FIX_LONGER, PlacementSize::kLongSide},
                {IDC_PRINT_PANEL_FIX_SHORTER, PlacementSize::kShortSide},
                {IDC_PRINT_PANEL_FIX_BOTH, PlacementSize::kExactSize},
                {IDC_PRINT_PANEL_FIX_ORIGINAL, PlacementSize::kOwnResolution},
                {IDC_PRINT_PANEL_FIX_RESOLUTION, PlacementSize::kFixedResolution}};
  for (const auto& radio : radios) {
    CheckDlgButton(panel_, radio.id,
                   settings_.sizeMode == radio.mode ? BST_CHECKED : BST_UNCHECKED);
  }
  const double perCm = DisplayPerCm(settings_.displayUnit);
  SetItemFloatIfChanged(panel_, IDC_PRINT_PANEL_LONGER_SIDE, settings_.longSideCm * perCm, 1);
  SetItemFloatIfChanged(panel_, IDC_PRINT_PANEL_SHORTER_SIDE, settings_.shortSideCm * perCm, 1);
  SetItemFloatIfChanged(panel_, IDC_PRINT_PANEL_FIXED_RESOLUTION, settings_.fixedResolution, 1);
}

void SettingsPanel::FillPrinterList() {
  const HWND list = GetDlgItem(panel_, IDC_PRINT_PANEL_PRINTERS);
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  int widest = 0;
  // Widths are measured in the list's own font, since the device context may have another one
  // selected. The widest name plus 20 pixels sets the width of the opened list, so long names
  // aren't cut.
  const UniqueWindowDc dc = TakeWindowDc(list);
  const UniqueSelection font =
      SelectInto(dc.Get(), reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0)));
  for (const std::string& name : ListPrinters()) {
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SIZE extent{};
    GetTextExtentPoint32A(dc.Get(), name.c_str(), static_cast<int>(name.size()), &extent);
    widest = std::max(widest, static_cast<int>(extent.cx));
  }
  SendMessageA(list, CB_SETDROPPEDWIDTH, widest + 20, 0);
}

void SettingsPanel::ShowPrinterState() {
  PrinterDevice* printer = layout_.Printer();
  const std::string name = printer != nullptr ? printer->DeviceName() : std::string();
  const HWND list = GetDlgItem(panel_, IDC_PRINT_PANEL_PRINTERS);
  // The search starts at -1 to cover the whole list. No name, or one not listed, ends in a
  // selection of -1, which leaves the box empty.
  const LRESULT row = name.empty() ? CB_ERR
                                   : SendMessageA(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                  reinterpret_cast<LPARAM>(name.c_str()));
  SendMessageA(list, CB_SETCURSEL, row == CB_ERR ? static_cast<WPARAM>(-1) : row, 0);
  const auto paper = printer != nullptr ? printer->DescribePaper() : std::nullopt;
  SetItemTextIfChanged(panel_, IDC_PRINT_PANEL_PRINTER_INFO, paper ? paper->c_str() : "");
  // The list stays usable while the device has no name yet, so that a printer can be picked; the
  // properties and the page setup need a named one.
  const bool any = SendMessageA(list, CB_GETCOUNT, 0, 0) > 0 && printer != nullptr;
  EnableItem(panel_, IDC_PRINT_PANEL_PRINTERS, any);
  EnableItem(panel_, IDC_PRINT_PANEL_PRINTER_PROPERTIES, !name.empty());
  EnableItem(panel_, IDC_PRINT_PANEL_PAGE_SETUP, !name.empty());
  profiles_.ShowState();
}

// The paper of a new printer or page setup: the page view and the items follow it.
void SettingsPanel::AfterPrinterChange() {
  if (PrinterDevice* printer = layout_.Printer()) layout_.ChangePaper(PrinterPaper(*printer));
  ShowPrinterState();
  // Last, because the sizes shown are worked out with a scale that depends on the paper just
  // changed.
  UpdateImageProperties(nullptr, true);
}

LayoutPrintJob SettingsPanel::PrintJob(std::int32_t firstPage, std::int32_t lastPage,
                                       CaptionPainter& captions,
                                       PrintPictureSource* pictures) const {
  LayoutPrintJob job;
  // The job borrows the pages, captions and pictures by pointer, so they must stay alive and
  // unmoved until the run returns.
  job.layout = &layout_.Pages();
  job.paper = layout_.Paper();
  job.firstPage = firstPage;
  job.lastPage = lastPage;
  job.captions = &captions;
  job.pictures = pictures;
  job.stopRequested = [] { return PollProgressCancel(); };
  job.heldWindows = {layout_.PanelWindow(), layout_.PageWindow()};
  // UpdateProgress answers whether to stop and the job asks whether to go on, hence the negation.
  job.keepGoing = [](std::int32_t sent, std::int32_t total) {
    return !UpdateProgress(sent, total, 0, 0, 0, false);
  };
  return job;
}

void SettingsPanel::SayFailure(const Status& status) const {
  if (!status && status.Code() != StatusCode::Cancelled) {
    ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, status.Message(), false, panel_);
  }
}

// The print dialog's printer and paper become the layout's; the pages it names then go out
// on that printer. A failure is said, never passed as a print.
void SettingsPanel::PrintPages(PrinterDevice& printer) {
  if (!ProofCanPrint() || !ConfirmProofPrinting()) return;
  std::optional<PrintDialogChoice> choice = printer.RunPrintDialog(layout_.Pages().pageCount);
  if (!choice) return;
  // Printer and paper are taken over even when the dialog gives no context to print on; only the
  // printing itself is left out then.
  AfterPrinterChange();
  if (!choice->context) return;
  RunParts parts;
  LayoutPrintJob job =
      PrintJob(choice->firstPage, choice->lastPage, parts.captions, parts.pictures.get());
  // The proof folder is emptied only now that the print is confirmed. Line art is printed
  // black and white, never through a proof.
  const std::unique_ptr<PrintProof> proof =
      parts.pictures && !parts.pictures->PrintsLineArt() ? StartProof() : nullptr;
  if (proof) SayFailure(proof->PrepareCopies());
  EmbeddedProfileNames profileNames;
  job.proofLines = ProofMarksOf(layout_.Pages(), printer.DeviceName(), profileNames);
  // The printer's own profile matches what goes to it (a proof ends in it itself); a file
  // takes the pages as they are.
  job.proof = proof.get();
  // Proof and printer match exclude each other; with both, the pages would be converted to the
  // printer's colours twice.
  if (!proof) job.colours = profiles_.Match();
  OpenProgress(true, IDS_PRINT_PRINTING, parts.ProgressPrefix(), panel_, false);
  const Status printed = PrintLayoutPages(choice->context.Get(), job);
  CloseProgress();
  SayFailure(printed);
  if (proof) SayProofDone(*proof, printed);
}

bool SettingsPanel::ProofCanPrint() const {
  ProofProfileManager* manager = InstalledProofProfileManager();
  if (manager == nullptr || !manager->IsProofActive()) return true;
  // The printer profile chosen now is handed over first, so that the answer below applies to it.
  profiles_.ShareWithProof();
  if (manager->IsReadyForRows()) return true;
  ShowAlert(ModuleInstance(), IDS_ERROR_CAPTION, IDS_PROOF_NEEDS_PRINTER, false, panel_);
  return false;
}

bool SettingsPanel::ConfirmProofPrinting() const {
  const ProofProfileManager* manager = InstalledProofProfileManager();
  if (manager == nullptr || !manager->IsProofActive()) return true;
  const PrintLayoutHost& host = PrintLayoutHostOf();
  // The pointer leads to the host's option itself. The dialog is given it too, and null when the
  // host keeps no such option, in which case the question is asked each time.
  std::uint8_t* dontAskAgain = host.proofConfirmOption ? host.proofConfirmOption() : nullptr;
  if (dontAskAgain != nullptr && *dontAskAgain != 0) return true;
  return RunProofConfirmDialog(panel_, dontAskAgain);
}

std::unique_ptr<PrintProof> SettingsPanel::StartProof() const {
  ProofProfileManager* manager = InstalledProofProfileManager();
  if (manager == nullptr || !manager->IsProofActive()) return nullptr;
  profiles_.ShareWithProof();
  if (!manager->HasProofTransforms()) return nullptr;
  return std::make_unique<PrintProof>(*manager);
}

void SettingsPanel::SayProofDone(const PrintProof& proof, const Status& printed) const {
  if (printed.Code() == StatusCode::Cancelled) return;
  if (proof.CopyFailed()) SayFailure({StatusCode::WriteFailed, IDS_PRINT_PROOF_COPY_FAILED});
  if (proof.Unproofed()) SayFailure({StatusCode::Failed, IDS_PRINT_PROOF_UNPROOFED});
  if (proof.CopiesWritten() == 0) return;
  std::string folder = proof.Folder();
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  // The copies hold the press's inks: they are named by its reference profile.
  const ProofProfileManager* manager = InstalledProofProfileManager();
  const std::string reference = manager != nullptr ? manager->GetReferenceName() : std::string();
  // The text must hold two %s, the reference name first and the folder second; a translation that
  // changes their number or order breaks the call.
  const std::string format = LoadModuleString(IDS_PRINT_PROOF_SAVED);
  // Large enough for the whole text, as each %s gives way to its value: a 20-character format with
  // values of 5 and 10 makes 31 characters in a buffer of 36.
  std::string text(format.size() + reference.size() + folder.size() + 1, '\0');
  const int length =
      std::snprintf(text.data(), text.size(), format.c_str(), reference.c_str(), folder.c_str());
  // snprintf returns the length without its final zero, or a negative number on failure, which
  // leaves an empty text.
  text.resize(length > 0 ? std::min<std::size_t>(length, text.size() - 1) : 0);
  (void)RunMessageDialog(panel_, MessageIcon::Note, text.c_str(), "", MessageButtons::Ok);
}

// Every page into the PDF file chosen in the save dialog; nothing is written when the run is
// cancelled, and a failure is said.
void SettingsPanel::PrintPagesToFile() {
  const PrintLayoutHost& host = PrintLayoutHostOf();
  // The command does nothing unless the host can ask for a path and save pages and reports its
  // page saver as bound.
  if (!host.askPdfPath || !host.savePages || !host.pageSaverBound || !host.pageSaverBound()) {
    return;
  }
  std::string path;
  if (!host.askPdfPath(panel_, &path)) return;
  char scratch[MAX_PATH] = {};
  if (GetTempPathA(sizeof scratch, scratch) == 0) {
    SayFailure({StatusCode::WriteFailed, IDS_PRINT_PDF_FAILED});
    return;
  }
  RunParts parts;
  // All pages go out here, from 1 to the count. Neither a proof nor a printer match is set, since
  // a file has no printer to match.
  const LayoutPrintJob job =
      PrintJob(1, layout_.Pages().pageCount, parts.captions, parts.pictures.get());
  OpenProgress(true, IDS_PRINT_PRINTING, parts.ProgressPrefix(), panel_, false);
  const Status written = PrintLayoutToFile(job, path, scratch, host.savePages);
  CloseProgress();
  SayFailure(written);
}

void SettingsPanel::OnCommand(int id, int code) {
  // Each part returns true for a command that is its own. The order matters: what the options or
  // templates claim isn't seen by the code further down.
  if (options_.OnCommand(id, code)) {
    if (id == IDC_PRINT_PANEL_DEFAULT_PROFILE && code == CBN_SELCHANGE) ReloadImagePreview();
    return;
  }
  if (templates_.OnCommand(id, code)) return;
  if (profiles_.OnCommand(id, code)) {
    // A proof page names the printer profile: it shows the one just chosen.
    if (id == IDC_PRINT_PANEL_PRINTER_PROFILE && code == CBN_SELCHANGE) layout_.RefreshPageView();
    return;
  }
  PrinterDevice* printer = layout_.Printer();
  switch (id) {
    case IDC_PRINT_PANEL_BROWSER_TYPE:
      if (code == CBN_SELCHANGE && sources_ != nullptr) sources_->OnSourceSelected();
      return;
    case IDC_PRINT_PANEL_BROWSER_UP:
      if (code == BN_CLICKED && sources_ != nullptr) sources_->GoUpOneLevel();
      return;
    case IDC_PRINT_PANEL_PRINTERS:
      if (code == CBN_SELCHANGE && printer != nullptr) {
        char name[256] = {};
        GetDlgItemTextA(panel_, IDC_PRINT_PANEL_PRINTERS, name, sizeof name);
        layout_.SaveUndoSnapshot(SnapshotKind::kFinal);
        // If the printer can't be selected, the list is set back to the one still in use.
        if (printer->SelectPrinter(name))
          AfterPrinterChange();
        else
          ShowPrinterState();
      }
      return;
    case IDC_PRINT_PANEL_PRINTER_PROPERTIES:
      if (code == BN_CLICKED && printer != nullptr && printer->RunPrinterProperties()) {
        AfterPrinterChange();
      }
      return;
    case IDC_PRINT_PANEL_PAGE_SETUP:
      if (code == BN_CLICKED && printer != nullptr && printer->RunPageSetup()) AfterPrinterChange();
      return;
    case IDC_PRINT_PANEL_PRINT:
      if (code == BN_CLICKED && printer != nullptr) {
        layout_.SaveUndoSnapshot(SnapshotKind::kFinal);
        PrintPages(*printer);
      }
      return;
    case IDC_PRINT_PANEL_PDF:
      if (code == BN_CLICKED) {
        layout_.SaveUndoSnapshot(SnapshotKind::kFinal);
        PrintPagesToFile();
      }
      return;
    case IDC_PRINT_PANEL_FIX_LONGER:
    case IDC_PRINT_PANEL_FIX_SHORTER:
    case IDC_PRINT_PANEL_FIX_BOTH:
    case IDC_PRINT_PANEL_FIX_ORIGINAL:
    case IDC_PRINT_PANEL_FIX_RESOLUTION:
      if (code == BN_CLICKED) {
        settings_.sizeMode = id == IDC_PRINT_PANEL_FIX_LONGER     ? PlacementSize::kLongSide
                             : id == IDC_PRINT_PANEL_FIX_SHORTER  ? PlacementSize::kShortSide
                             : id == IDC_PRINT_PANEL_FIX_BOTH     ? PlacementSize::kExactSize
                             : id == IDC_PRINT_PANEL_FIX_ORIGINAL ? PlacementSize::kOwnResolution
                                                                  : PlacementSize::kFixedResolution;
      }
      return;
    case IDC_PRINT_PANEL_LONGER_SIDE:
    case IDC_PRINT_PANEL_SHORTER_SIDE:
    case IDC_PRINT_PANEL_FIXED_RESOLUTION:
      if (code == EN_CHANGE && selfUpdate_ == 0) OnSizeDefaultEdited(id);
      return;
    case IDC_PRINT_PANEL_WIDTH:
    case IDC_PRINT_PANEL_HEIGHT:
      if (code == EN_CHANGE && selfUpdate_ == 0) OnItemSizeEdited(false);
      // Leaving the field ends the typing, so the next change takes a snapshot of its own.
      if (code == EN_KILLFOCUS) sizeGesture_ = false;
      return;
    case IDC_PRINT_PANEL_RESOLUTION:
    case IDC_PRINT_PANEL_SCALE:
      // These wait for a pause: typing 300 passes through 3 and 30, and each would resize the
      // picture at once.
      if (code == EN_CHANGE && selfUpdate_ == 0) ArmDeferredEdit(id, kResolutionEditDelay);
      return;
    default:
      return;
  }
}

bool SettingsPanel::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  switch (message) {
    case WM_COMMAND:
      // The slider's own notice comes as a WM_COMMAND and is caught before OnCommand; the call
      // lasts as long as the drag.
      if (LOWORD(wParam) == IDC_PRINT_PANEL_SLIDER && HIWORD(wParam) == kSliderPressed) {
        TrackResolutionSlider(reinterpret_cast<HWND>(lParam));
        *result = TRUE;
        return true;
      }
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      // The frame's own commands (print, undo, close) go on to the layout.
      return LOWORD(wParam) == IDC_PRINT_PANEL_PRINT;
    case WM_MEASUREITEM:
      if (wParam != IDC_PRINT_PANEL_BROWSER_TYPE) return false;
      SourceBrowser::MeasureSourceRow(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      *result = TRUE;
      return true;
    case WM_DRAWITEM:
      if (wParam != IDC_PRINT_PANEL_BROWSER_TYPE) return false;
      SourceBrowser::DrawSourceRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      *result = TRUE;
      return true;
      return LOWORD(wParam) == IDC_PRINT_PANEL_PRINT || LOWORD(wParam) == IDC_PRINT_PANEL_PDF;
    case WM_CTLCOLORSTATIC:
      if (const HBRUSH brush = groups_.StaticBackground(reinterpret_cast<HDC>(wParam),
                                                        reinterpret_cast<HWND>(lParam))) {
        *result = reinterpret_cast<INT_PTR>(brush);
        return true;
      }
      return false;
    case WM_TIMER:
      if (wParam != kPanelTimer) return false;
      CommitDeferredEdit(false);
      *result = TRUE;
      return true;
    case WM_VSCROLL:
      // Other scroll bars can send this message to the panel too, so the sender is compared with
      // the strip's own.
      if (sources_ != nullptr && sources_->Current() != nullptr &&
          reinterpret_cast<HWND>(lParam) == GetDlgItem(panel_, IDC_PRINT_PANEL_BROWSER_SCROLLER)) {
        (void)sources_->Current()->HandleTreeScroll(wParam, reinterpret_cast<HWND>(lParam));
        *result = TRUE;
        return true;
      }
      return false;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (templates_.OnNotify(*header)) return false;
      if (header->idFrom == IDC_PRINT_PANEL_TABS && header->code == TCN_SELCHANGE) {
        // The tab control counts from 0 and ShowPage from 1.
        ShowPage(static_cast<int>(SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0)) + 1);
      }
      return false;
    }
    default:
      return false;
  }
}

void SettingsPanel::ArmDeferredEdit(int control, DWORD delay) {
  deferredControl_ = control;
  // Each further keystroke moves the deadline on, so the time counts from the last one. A delay of
  // 0 stands for the default of 2,000 ms.
  deferredDeadline_ = GetTickCount() + (delay == 0 ? kDefaultEditDelay : delay);
}

void SettingsPanel::CommitDeferredEdit(bool now) {
  if (deferredControl_ == kNoEdit) return;
  // The signed difference survives the wrap of the tick count: with a deadline of 0x100 and a
  // count of 0xFFFFFF00 it is -512, so the edit still waits.
  if (!now && static_cast<LONG>(GetTickCount() - deferredDeadline_) < 0) return;
  const int control = deferredControl_;
  // Cleared before the edit is applied, because applying it may arm a new one, which a later
  // clearing would lose.
  ClearDeferredEdit();
  switch (control) {
    case IDC_PRINT_PANEL_RESOLUTION:
      ApplyResolutionEdit();
      return;
    case IDC_PRINT_PANEL_SCALE:
      ApplyScaleEdit();
      return;
    case IDC_PRINT_PANEL_WIDTH:
    case IDC_PRINT_PANEL_HEIGHT:
      OnItemSizeEdited(true);
      return;
    default:
      // The clamped value replaces what was typed.
      ShowSizeDefaults();
      SendDlgItemMessageA(panel_, control, EM_SETSEL, 0, -1);
      MessageBeep(MB_OK);
      return;
  }
}

bool SettingsPanel::ReadCmEdit(int control, double fallbackCm, double* cm) {
  const double perCm = DisplayPerCm(settings_.displayUnit);
  bool invalid = false;
  // The fallback goes in and the result comes out in the shown unit. With inches, 5 reads as 12.7
  // cm; with centimetres, 1000 is clamped to 999.9 and reported as invalid.
  const double typed =
      ReadNumberField(panel_, control, fallbackCm * perCm, &invalid, nullptr) / perCm;
  *cm = std::clamp(typed, kLowestCm, kHighestCm);
  return !invalid && typed == *cm;
}

void SettingsPanel::OnSizeDefaultEdited(int control) {
  bool valid = false;
  if (control == IDC_PRINT_PANEL_FIXED_RESOLUTION) {
    bool invalid = false;
    const double typed =
        ReadNumberField(panel_, control, settings_.fixedResolution, &invalid, nullptr);
    settings_.fixedResolution = std::clamp(typed, kLowestCm, kHighestCm);
    valid = !invalid && typed == settings_.fixedResolution;
  } else {
    // The same member is fallback and result. That works because the fallback is passed by value,
    // and it means a clamped number is stored at once, even while the field still shows what was
    // typed.
    double& side =
        control == IDC_PRINT_PANEL_LONGER_SIDE ? settings_.longSideCm : settings_.shortSideCm;
    valid = ReadCmEdit(control, side, &side);
  }
  if (valid) {
    if (deferredControl_ == control) ClearDeferredEdit();
  } else {
    ArmDeferredEdit(control, 0);
  }
}

std::int32_t SettingsPanel::SliderUsable() const {
  RECT r{};
  GetClientRect(GetDlgItem(panel_, IDC_PRINT_PANEL_SLIDER), &r);
  return SliderUsableWidth(r.right);
}

void SettingsPanel::SetSlider(std::int32_t resolution) {
  const HWND slider = GetDlgItem(panel_, IDC_PRINT_PANEL_SLIDER);
  SetWindowLongPtrA(slider, kSliderPositionSlot, DpiToSliderPos(resolution, SliderUsable()));
  RedrawWindow(slider, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Fills the fields from the current item, or from the rectangle given in place of its frame. With
// update false just the sizes and pixel counts are written, and resolution, scale and slider stay
// as the caller has set them.
void SettingsPanel::UpdateImageProperties(const IntRect* dragged, bool update) {
  const SelfUpdate self(selfUpdate_);
  PlacedImageState* item = layout_.CurrentItem();
  if (item != nullptr && item->freeText != 0) item = nullptr;
  const double perCm = DisplayPerCm(settings_.displayUnit);
  std::optional<PixelSize> pixels;
  std::int32_t fileResolution = 0;
  RectD sizeMm{0, 0, 0, 0};
  if (item != nullptr) {
    const Geometry g = GeometryOf(*item);
    const IntRect frame = dragged != nullptr ? *dragged : g.item;
    sizeMm = dragged != nullptr ? ViewRectToMm(*dragged, Scale()) : item->positionMm;
    // Millimetres to centimetres, then to the shown unit: 127 mm gives 12.7 cm or 5 inches.
    SetItemFloatIfChanged(panel_, IDC_PRINT_PANEL_WIDTH, sizeMm.width / 10 * perCm, 1);
    SetItemFloatIfChanged(panel_, IDC_PRINT_PANEL_HEIGHT, sizeMm.height / 10 * perCm, 1);
    // A slot has a size but no picture, so its pixel and resolution fields end up empty.
    if (!item->IsTemplateSlot()) {
      if (const auto file = sizes_.Of(item->base.path)) {
        // Uncropped, the whole picture fills the frame, dragged or not.
        const IntRect& picture = item->cropMode != 0 ? g.picture : frame;
        pixels = ItemPixelSize(frame, picture, file->size, (item->base.quarterTurns & 1) != 0);
        fileResolution = static_cast<std::int32_t>(std::lround(file->resolution));
      }
    }
  } else {
    SetItemTextIfChanged(panel_, IDC_PRINT_PANEL_WIDTH, "");
    SetItemTextIfChanged(panel_, IDC_PRINT_PANEL_HEIGHT, "");
  }
  if (pixels) {
    SetItemLongIfChanged(panel_, IDC_PRINT_PANEL_PIXEL_WIDTH, pixels->width, true);
    SetItemLongIfChanged(panel_, IDC_PRINT_PANEL_PIXEL_HEIGHT, pixels->height, true);
  } else {
    SetItemTextIfChanged(panel_, IDC_PRINT_PANEL_PIXEL_WIDTH, "");
    SetItemTextIfChanged(panel_, IDC_PRINT_PANEL_PIXEL_HEIGHT, "");
  }
  if (!update) return;
  // Everything in this last part hangs on a known resolution: without a readable file there is
  // none, and the three controls are switched off and the two fields emptied.
  const auto resolution =
      pixels ? PrintResolution(*pixels, sizeMm.width, sizeMm.height) : std::nullopt;
  const auto scale = resolution ? ScalePercent(fileResolution, *resolution) : std::nullopt;
  for (const int id : {IDC_PRINT_PANEL_SCALE, IDC_PRINT_PANEL_RESOLUTION, IDC_PRINT_PANEL_SLIDER}) {
    EnableItem(panel_, id, resolution.has_value());
  }
  if (resolution) {
    SetItemLongIfChanged(panel_, IDC_PRINT_PANEL_RESOLUTION, *resolution, true);
    SetItemLongIfChanged(panel_, IDC_PRINT_PANEL_SCALE, scale.value_or(0), true);
    SetSlider(*resolution);
  } else {
    SetItemTextIfChanged(panel_, IDC_PRINT_PANEL_RESOLUTION, "");
    SetItemTextIfChanged(panel_, IDC_PRINT_PANEL_SCALE, "");
    RedrawItem(panel_, IDC_PRINT_PANEL_SLIDER);
  }
}

void SettingsPanel::OnItemSizeEdited(bool commit) {
  const HWND focus = GetFocus();
  if (!commit) {
    // The field with the focus is the one typed in. The answer is kept, because a commit from the
    // timer may come when the focus is elsewhere.
    if (focus == GetDlgItem(panel_, IDC_PRINT_PANEL_WIDTH)) {
      widthTyped_ = true;
    } else if (focus == GetDlgItem(panel_, IDC_PRINT_PANEL_HEIGHT)) {
      widthTyped_ = false;
    } else {
      return;
    }
  }
  const bool widthTyped = widthTyped_;
  PlacedImageState* item = layout_.CurrentItem();
  if (item == nullptr) return;
  // One snapshot for the whole typing, not one per key.
  if (!sizeGesture_) {
    layout_.SaveUndoSnapshot(SnapshotKind::kUndoable);
    // It stays set until the field loses the focus, so one undo goes back to the size before the
    // typing began.
    sizeGesture_ = true;
  }
  double widthCm = 0, heightCm = 0;
  const bool widthValid = ReadCmEdit(IDC_PRINT_PANEL_WIDTH, item->positionMm.width / 10, &widthCm);
  const bool heightValid =
      ReadCmEdit(IDC_PRINT_PANEL_HEIGHT, item->positionMm.height / 10, &heightCm);
  // An invalid or too large number changes nothing on the page. While typing it gets the default
  // delay to be finished; on the commit it is selected and a beep is given.
  if (!widthValid || !heightValid) {
    if (commit) {
      SendDlgItemMessageA(panel_, widthValid ? IDC_PRINT_PANEL_HEIGHT : IDC_PRINT_PANEL_WIDTH,
                          EM_SETSEL, 0, -1);
      MessageBeep(MB_OK);
    } else {
      ArmDeferredEdit(widthValid ? IDC_PRINT_PANEL_HEIGHT : IDC_PRINT_PANEL_WIDTH, 0);
    }
    return;
  }
  // Slots and cropped items take width and height as typed. Other pictures keep their proportions,
  // so the side not typed last follows the other.
  const bool keepsBoth = item->IsTemplateSlot() || item->cropMode != 0;
  const RectD sized = ItemSizeFromEdit(item->positionMm, widthCm, heightCm, keepsBoth, widthTyped);
  const RectD inside = MoveRectInside(sized, layout_.Paper().area);
  item->positionMm = inside;
  if (!keepsBoth) {
    const SelfUpdate self(selfUpdate_);
    const double perCm = DisplayPerCm(settings_.displayUnit);
    SetItemFloatIfChanged(panel_, widthTyped ? IDC_PRINT_PANEL_HEIGHT : IDC_PRINT_PANEL_WIDTH,
                          (widthTyped ? inside.height : inside.width) / 10 * perCm, 1);
  }
  // Any difference means the paper's area forced another place or size. While typing that just
  // arms a later commit, which then gives the beep if it still holds.
  const bool moved = inside.x != sized.x || inside.y != sized.y || inside.width != sized.width ||
                     inside.height != sized.height;
  if (moved && commit) MessageBeep(MB_OK);
  if (moved && !commit) ArmDeferredEdit(IDC_PRINT_PANEL_WIDTH, 0);
  if (commit) ClearDeferredEdit();
  layout_.RefreshPageView();
  UpdateImageProperties(nullptr, true);
}

void SettingsPanel::ApplyResolution(PlacedImageState& item, std::int32_t resolution) {
  const auto drag = BeginDrag(item, false);
  if (!drag) return;
  const auto resized =
      ResizeForResolution(*drag, std::max(resolution, kLowestTypedResolution), Scale());
  if (!resized) return;
  {
    const SelfUpdate self(selfUpdate_);
    // The slider goes to the resolution reached, which can differ from the one asked for.
    SetSlider(resized->resolution);
  }
  ApplyResize(item, *drag, *resized);
}

void SettingsPanel::ApplyResize(PlacedImageState& item, const ResolutionDrag& drag,
                                const ResolutionResult& resized) {
  {
    const SelfUpdate self(selfUpdate_);
    SetItemLongIfChanged(panel_, IDC_PRINT_PANEL_RESOLUTION, resized.resolution, true);
    if (const auto scale = ScalePercent(drag.fileResolution, resized.resolution)) {
      SetItemLongIfChanged(panel_, IDC_PRINT_PANEL_SCALE, *scale, true);
    }
  }
  item.base.itemRect = resized.item;
  item.base.pictureRect = resized.picture;
  // In a crop drag the frame stays and just the picture within it grows or shrinks; otherwise the
  // frame itself changes, and with it the item's place in millimetres.
  if (!drag.crop) {
    // The frame changed: a slot holding the picture, or the picture in a slot, follows.
    const RectD before = item.positionMm;
    // The old position was copied above, since the partner is mapped from the old frame to the new
    // one.
    item.positionMm = resized.itemMm;
    PageItems& items = layout_.Pages().items;
    // The index comes from the address, so the item passed in must be an element of this vector,
    // not a copy.
    const auto index = static_cast<std::size_t>(&item - items.data());
    if (const auto partner = PartnerOf(items, index)) {
      PlacedImageState& other = items[*partner];
      // Measured before MapPartnerRects moves the partner, as its picture is then mapped from this
      // rectangle to the new one.
      const IntRect oldItem = MmToViewRect(other.positionMm, Scale());
      (void)MapPartnerRects(items, index, before);
      const IntRect newItem = MmToViewRect(other.positionMm, Scale());
      other.base.pictureRect =
          MapRectBetweenFrames(other.cropMode == 0, oldItem, other.base.pictureRect, newItem);
      other.base.itemRect = newItem;
    }
  }
  layout_.RefreshPageView();
  // The resolution and scale were written above and the slider by the caller, so they aren't
  // worked out again from the rounded rectangles.
  UpdateImageProperties(nullptr, false);
}

void SettingsPanel::ApplyResolutionEdit() {
  PlacedImageState* item = layout_.CurrentItem();
  if (item == nullptr) return;
  const auto drag = BeginDrag(*item, false);
  if (!drag) return;
  const auto current = CurrentPrintResolution(*drag);
  // An empty field yields the current resolution, or 300 when there is none.
  const double typed =
      ReadNumberField(panel_, IDC_PRINT_PANEL_RESOLUTION, current.value_or(300), nullptr, nullptr);
  // Taken after the checks above, so an edit given up there leaves no undo step.
  layout_.SaveUndoSnapshot(SnapshotKind::kUndoable);
  ApplyResolution(*item, static_cast<std::int32_t>(std::max(typed, 10.0)));
}

// The scale field's number, or the picture's current scale while the field holds none.
std::int32_t SettingsPanel::TypedScale(const ResolutionDrag& drag) const {
  const auto current = CurrentPrintResolution(drag);
  const auto scale = current ? ScalePercent(drag.fileResolution, *current) : std::nullopt;
  const double typed =
      ReadNumberField(panel_, IDC_PRINT_PANEL_SCALE, scale.value_or(100), nullptr, nullptr);
  return static_cast<std::int32_t>(std::lround(typed));
}

void SettingsPanel::ApplyScaleEdit() {
  PlacedImageState* item = layout_.CurrentItem();
  if (item == nullptr) return;
  const auto drag = BeginDrag(*item, false);
  if (!drag) return;
  // A scale is carried out as a resolution, so the rest of the way is shared with the resolution
  // field.
  const auto resolution = ResolutionForScale(drag->fileResolution, TypedScale(*drag));
  if (!resolution) return;  // a scale of 0 keeps the current one
  layout_.SaveUndoSnapshot(SnapshotKind::kUndoable);
  ApplyResolution(*item, *resolution);
}

void SettingsPanel::StepScale(int delta) {
  const LayoutPages& pages = layout_.Pages();
  // Just one selected item can be stepped; with several, the current item would change while the
  // others stay.
  if (CountSelectedOnPage(pages.items, pages.currentPage, true) != 1) return;
  PlacedImageState* item = layout_.CurrentItem();
  if (item == nullptr) return;
  const auto drag = BeginDrag(*item, false);
  if (!drag) return;
  // The step counts from the number in the field, so a scale typed but not yet applied is its
  // starting point.
  const auto resolution = ResolutionForScaleStep(drag->fileResolution, TypedScale(*drag), delta);
  if (!resolution) return;
  layout_.SaveUndoSnapshot(SnapshotKind::kUndoable);
  ApplyResolution(*item, *resolution);
}

// Modal while the button holds the knob: the picture is resized live for the resolution
// the knob stands at.
void SettingsPanel::TrackResolutionSlider(HWND slider) {
  // The pointer is read in screen coordinates, here and in the loop, so both can be subtracted
  // without converting.
  POINT start{};
  GetCursorPos(&start);
  POINT inSlider = start;
  ScreenToClient(slider, &inSlider);
  // A press beside the knob does nothing; the knob doesn't jump to it.
  if (!OverKnob(slider, inSlider)) return;
  PlacedImageState* item = layout_.CurrentItem();
  if (item == nullptr) return;
  // Alt is read once, at the press, and holds for the whole drag.
  const auto drag = BeginDrag(*item, KeyDown(VK_MENU));
  if (!drag) return;
  // One snapshot before the loop covers the whole drag, however many sizes it passes through.
  layout_.SaveUndoSnapshot(SnapshotKind::kUndoable);
  SetKnobState(slider, SliderKnobState::kPressed);
  SetCapture(slider);
  const std::int32_t usable = SliderUsable();
  const auto startPosition =
      static_cast<std::int32_t>(GetWindowLongPtrA(slider, kSliderPositionSlot));
  LONG lastX = start.x;
  // Mouse messages are thrown away below, so the button is asked for directly.
  while ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0) {
    POINT now{};
    GetCursorPos(&now);
    if (now.x != lastX) {
      lastX = now.x;
      // Counted from where the drag began, so the knob keeps its distance to the pointer: from 40,
      // a move of 15 pixels to the right gives 55, and the clamp holds it between 0 and the usable
      // width.
      const std::int32_t position =
          std::clamp<std::int32_t>(startPosition + now.x - start.x, 0, usable);
      const std::int32_t wanted = SliderPosToDpi(position, usable);
      // Each step starts again from the state at the press, so rounding errors don't add up over a
      // long drag.
      if (const auto resized = ResizeForResolution(*drag, wanted, Scale())) {
        {
          const SelfUpdate self(selfUpdate_);
          // If the resize gave another resolution than wanted, the knob stands at that one.
          // Otherwise it keeps the pointer's exact position, since converting there and back
          // through whole percentages could shift it by some pixels.
          SetWindowLongPtrA(slider, kSliderPositionSlot,
                            resized->resolution != wanted
                                ? DpiToSliderPos(resized->resolution, usable)
                                : position);
          RedrawWindow(slider, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        }
        ApplyResize(*item, *drag, *resized);
      }
    }
    // Only painting goes on while the knob is held.
    MSG message;
    // Dispatching just these keeps queued commands and timers from changing the items, to one of
    // which the loop holds a pointer.
    while (PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
      DispatchMessageA(&message);
    // Clicks and moves made during the drag would otherwise reach the controls after it.
    while (PeekMessageA(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
    // Waits for input or 10 ms at most, so the loop doesn't use a whole processor while the
    // pointer rests.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  ReleaseCapture();
  SetKnobState(slider, SliderKnobState::kNormal);
  layout_.RefreshPageView();
  // The steps of the drag passed false; this full update brings the slider, resolution and scale
  // in line with the item as it now is.
  UpdateImageProperties(nullptr, true);
}

}  // namespace

ResolutionSliderClass::ResolutionSliderClass() {
  WNDCLASSEXA existing{sizeof existing};
  // Registering the same name twice in one module fails, so an existing class is used as it
  // stands.
  if (GetClassInfoExA(ModuleInstance(), kSliderClass, &existing)) return;
  WNDCLASSEXA slider{sizeof slider};
  slider.lpfnWndProc = kSliderProc;
  // Room for the knob's position and state. Windows zeroes these bytes, so a new slider starts at
  // position 0 with the normal look.
  slider.cbWndExtra = 2 * sizeof(LONG_PTR);
  slider.hInstance = ModuleInstance();
  slider.hCursor = LoadCursor(nullptr, IDC_ARROW);
  slider.lpszClassName = kSliderClass;
  registered_ = RegisterClassExA(&slider) != 0;
}

ResolutionSliderClass::~ResolutionSliderClass() {
  // Only a class registered by this object is removed; sliders still open would make the call
  // fail.
  if (registered_) UnregisterClassA(kSliderClass, ModuleInstance());
}

std::unique_ptr<LayoutPanel> CreateLayoutPanel(LayoutServices& layout) {
  // The panel keeps a reference to the layout, which must outlive it. It is usable once Init has
  // run.
  return std::make_unique<SettingsPanel>(layout);
}

}  // namespace vq
