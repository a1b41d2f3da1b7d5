/*
 * Runs the panel's template page, where a template is chosen, laid on one page or all, made from a
 * page or a grid, and deleted. Init has to come first, since it sets the window, opens the store
 * and fills the tree. After that OnCommand and OnNotify pass the user's actions to State, whose
 * relative name of the chosen template ties the tree, the buttons and the page together. Changes
 * to a page go through ApplyToPage and end with a refresh of the panel. While the code itself
 * alters controls, a counter keeps their messages from being taken for the user's.
 */
#include "print/panels/template_page.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "core/module_instance.h"
#include "print/resource_ids.h"
#include "print/templates/page_templates.h"
#include "print/templates/template_store.h"
#include "ui/dialog_items.h"
#include "ui/dialog_number_field.h"
#include "ui/message_dialogs.h"

namespace vq {
namespace {

constexpr std::int16_t kFewestFrames = 2, kMostFrames = 99;

// Show goes through exactly this list, so a control added to the page must be entered here or it
// will not appear and vanish with the others.
const int kTemplatePageControls[] = {
    IDC_PRINT_PANEL_TEMPLATE_FOR_NEW,
    IDC_PRINT_PANEL_TEMPLATES,
    IDC_PRINT_PANEL_TEMPLATE_NEW,
    IDC_PRINT_PANEL_TEMPLATE_DELETE,
    IDC_PRINT_PANEL_GENERATE_GROUP,
    IDC_PRINT_PANEL_ACROSS,
    IDC_PRINT_PANEL_TIMES,
    IDC_PRINT_PANEL_DOWN,
    IDC_PRINT_PANEL_GRID_LABEL,
    IDC_PRINT_PANEL_TEMPLATE_GENERATE,
    IDC_PRINT_PANEL_MODIFIERS_GROUP,
    IDC_PRINT_PANEL_SPACING_LABEL,
    IDC_PRINT_PANEL_SPACING,
    IDC_PRINT_PANEL_UNIT,
    IDC_PRINT_PANEL_CROP_TO_FILL,
    IDC_PRINT_PANEL_ROTATE_TO_FIT,
    IDC_PRINT_PANEL_TEMPLATE_TO_PAPER,
    IDC_PRINT_PANEL_TEMPLATE_TO_ALL,
};

// The controls that act on the chosen template: off while none is chosen.
const int kChosenTemplateControls[] = {
    IDC_PRINT_PANEL_TEMPLATE_TO_ALL, IDC_PRINT_PANEL_TEMPLATE_DELETE,
    IDC_PRINT_PANEL_TEMPLATE_TO_PAPER, IDC_PRINT_PANEL_CROP_TO_FILL, IDC_PRINT_PANEL_ROTATE_TO_FIT};

// Text beyond 255 characters is cut off, and an id without a string gives an empty text, since the
// buffer starts zeroed.
std::string LoadText(int id) {
  char text[256] = {};
  LoadStringA(ModuleInstance(), id, text, sizeof text);
  return text;
}

}  // namespace

// Pairs the paper's size in millimetres with its size in whole placement pixels, each side rounded
// to the nearest by itself.
ViewScale PlacementScale(const PaperGeometry& paper) {
  return {paper.widthMm, paper.heightMm,
          static_cast<std::int32_t>(std::lround(paper.widthMm * kPlacementPixelsPerMm)),
          static_cast<std::int32_t>(std::lround(paper.heightMm * kPlacementPixelsPerMm))};
}

SlotFilling MakeSlotFilling(const PrintLayoutSettings& settings, const PaperGeometry& paper,
                            const TemplatePage::BitmapRatio& ratio) {
  SlotFilling filling;
  filling.rotateToFit = settings.rotateToFit != 0;
  filling.cropToFill = settings.cropToFill != 0;
  filling.scale = PlacementScale(paper);
  filling.paperHeightMm = paper.heightMm;
  // The width to height ratio comes from the callback if it knows the file, else from the
  // picture's rectangle: 300 by 200 gives 1.5, which integer division would make 1. A rectangle
  // without height counts as square. The callback is captured by value, so the filling does not
  // depend on the caller's copy.
  filling.bitmapRatio = [ratio](const PlacedImageState& item) {
    const auto r = ratio ? ratio(item.base.path) : std::nullopt;
    if (r) return *r;
    const IntRect& p = item.base.pictureRect;
    return p.bottom > p.top ? double(p.right - p.left) / (p.bottom - p.top) : 1.0;
  };
  return filling;
}

// The page's working state. The layout services and the settings are held by reference and must
// outlive it.
struct TemplatePage::State {
  State(LayoutServices& l, PrintLayoutSettings& s, BitmapRatio r)
      : layout(l), settings(s), ratio(std::move(r)) {}

  LayoutServices& layout;
  PrintLayoutSettings& settings;
  BitmapRatio ratio;
  HWND panel = nullptr;
  std::unique_ptr<TemplateFolderAccess> folder;
  // Built on *folder and declared after it, so that it is destroyed first.
  std::unique_ptr<PrintTemplateStore> store;
  std::vector<std::string> rows;  // the tree's template files, by item value - 1
  std::string chosen;             // relative name of the chosen template
  // The last accepted grid counts, which ReadCount falls back on when a field holds no valid
  // number.
  std::int16_t countX = kFewestFrames, countY = kFewestFrames;
  // Above 0 while the code changes controls itself. OnNotify and the spacing field then ignore the
  // messages this causes. As a count, it also allows such stretches to nest.
  int selfUpdate = 0;

  [[nodiscard]] HWND Tree() const { return GetDlgItem(panel, IDC_PRINT_PANEL_TEMPLATES); }

  [[nodiscard]] TemplatePaper Paper() const {
    const PaperGeometry& p = layout.Paper();
    TemplatePaper paper;
    paper.widthMm = p.widthMm;
    paper.heightMm = p.heightMm;
    // The area's edges become left, top, width and height: edges at 10 and 200 give a width of
    // 190.
    paper.contentMm = {static_cast<double>(p.area.left), static_cast<double>(p.area.top),
                       static_cast<double>(p.area.right - p.area.left),
                       static_cast<double>(p.area.bottom - p.area.top)};
    paper.fitToPaper = settings.fitToPaper != 0;
    paper.distanceXMm = settings.minDistanceXMm;
    paper.distanceYMm = settings.minDistanceYMm;
    return paper;
  }

  [[nodiscard]] SlotFilling Filling() const {
    return MakeSlotFilling(settings, layout.Paper(), ratio);
  }

  // Without a folder the store stays null. The methods that use it test for that, except SavePage,
  // which leaves the test to its callers.
  void Open() {
    folder = OpenTemplatesFolder();
    if (folder == nullptr) return;
    store = std::make_unique<PrintTemplateStore>(*folder);
    if (const Status opened = store->Open([](std::uint16_t id) { return LoadText(id); });
        !opened.IsOk()) {
      ShowFailure(opened);
    }
  }

  void ShowFailure(const Status& status) const {
    const std::string text = LoadText(status.Message());
    (void)RunMessageDialog(panel, MessageIcon::Stop, LoadText(IDS_PRINT_TEMPLATE_FAILED).c_str(),
                           text.c_str(), MessageButtons::Ok);
  }

  void FillTree() {
    const HWND tree = Tree();
    // Emptying the tree and selecting a row both send selection messages. Unless they are ignored,
    // a mere refill would clear the choice or lay the template on the page again.
    ++selfUpdate;
    TreeView_DeleteAllItems(tree);
    rows.clear();
    HTREEITEM select = nullptr;
    if (store != nullptr) {
      const TemplatePaper paper = Paper();
      std::map<std::string, HTREEITEM> folders;
      // The store counts its templates from 1. Each name is split at its backslashes, and a folder
      // item is made the first time its path turns up: "A\B\x" makes "A", then "B" under it, then
      // the leaf "x". The map is keyed by the whole path, so folders of the same name under
      // different parents stay apart.
      for (std::size_t n = 1; n <= store->Count(); ++n) {
        const std::string& name = store->At(n)->RelativeName();
        HTREEITEM parent = TVI_ROOT;
        std::size_t start = 0;
        for (std::size_t cut = name.find('\\'); cut != std::string::npos;
             cut = name.find('\\', start)) {
          const std::string path = name.substr(0, cut);
          auto [at, made] = folders.try_emplace(path, nullptr);
          if (made) at->second = Insert(parent, name.substr(start, cut - start), 0);
          parent = at->second;
          start = cut + 1;
        }
        rows.push_back(name);
        const std::string label =
            TemplateTreeLabel(name.substr(start), store->CountFixedSizeCopies(name, paper));
        // The name was added to rows just before, so the size is its place counted from 1. Folder
        // items carry 0, which lets OnNotify tell them from templates.
        const HTREEITEM leaf = Insert(parent, label, static_cast<LPARAM>(rows.size()));
        if (name == chosen) select = leaf;
      }
      // Folders are expanded only now because an item without children cannot be.
      for (const auto& [path, item] : folders) TreeView_Expand(tree, item, TVE_EXPAND);
    }
    if (select != nullptr) TreeView_SelectItem(tree, select);
    --selfUpdate;
    EnableChoice();
  }

  HTREEITEM Insert(HTREEITEM parent, const std::string& text, LPARAM row) const {
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    // The tree view copies the text during the insertion, so the string is not written to and may
    // go afterwards.
    insert.item.pszText = const_cast<char*>(text.c_str());
    insert.item.lParam = row;
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(Tree(), TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
  }

  void EnableChoice() const {
    const bool any = !chosen.empty() && store != nullptr && store->Contains(chosen);
    const TemplateChoice choice =
        any ? TemplateChoiceFor(store->KindOf(chosen), chosen) : TemplateChoice{};
    // All five controls first follow whether a template is chosen. The next two calls then narrow
    // delete and fit to paper by the template's kind, so they have to come after.
    for (const int id : kChosenTemplateControls) EnableItem(panel, id, any);
    EnableItem(panel, IDC_PRINT_PANEL_TEMPLATE_DELETE, choice.deletable);
    EnableItem(panel, IDC_PRINT_PANEL_TEMPLATE_TO_PAPER, choice.fitToPaper);
  }

  // The template's empty frames replace the page's, and the page's pictures go into them.
  void ApplyToPage(std::int16_t page, const PrintTemplate* t) {
    LayoutPages& pages = layout.Pages();
    (void)ApplyTemplateToPage(pages.items, page, t, Paper(), settings.defaultFont);
    (void)FillTemplateSlots(pages.items, page, Filling());
  }

  void AfterPageChange() const {
    layout.RefreshPageControls();
    layout.RefreshPageView();
  }

  void Choose(const std::string& name) {
    chosen = name;
    EnableChoice();
    const PrintTemplate* t = store != nullptr ? store->FindByName(name) : nullptr;
    if (t == nullptr) return;
    // The snapshot comes before the settings and the page change, and after the null test, so an
    // unknown name leaves no undo step.
    layout.SaveUndoSnapshot(SnapshotKind::kUndoable);
    if (settings.useTemplateForNewPages != 0) settings.newPageTemplate = name;
    ApplyToPage(layout.Pages().currentPage, t);
    AfterPageChange();
  }

  void ApplyToAllPages() {
    const PrintTemplate* t = store != nullptr ? store->FindByName(chosen) : nullptr;
    if (t == nullptr) return;
    const std::string warning = LoadText(IDS_PRINT_TEMPLATE_TO_ALL_ASK);
    // Only MessageAnswer::Right goes on, here and in DeleteChosen. Every other answer leaves
    // things as they are.
    if (RunMessageDialog(panel, MessageIcon::Caution, warning.c_str(), "",
                         MessageButtons::OkCancel) != MessageAnswer::Right) {
      return;
    }
    for (std::int16_t page = 1; page <= layout.Pages().pageCount; ++page) ApplyToPage(page, t);
    AfterPageChange();
  }

  // The current page saved under `path` in place of a template of that name.
  bool SavePage(const std::string& name, const std::string& path) {
    LayoutPages& pages = layout.Pages();
    const PaperGeometry& paper = layout.Paper();
    // A template records whole millimetres: paper 215.9 wide is stored as 216.
    const TemplateRecord record = SavePageAsTemplate(
        pages.items, pages.currentPage, name, static_cast<std::int32_t>(std::lround(paper.widthMm)),
        static_cast<std::int32_t>(std::lround(paper.heightMm)));
    if (const Status saved = store->SaveTemplate(record, path); !saved.IsOk()) {
      ShowFailure(saved);
      return false;
    }
    chosen = path;
    return true;
  }

  void NewFromPage() {
    if (store == nullptr) return;
    char typed[256] = {};
    // The copy stops one short of the buffer's size, so the zero that ends the text survives even
    // a long proposal.
    ProposedTemplateName(GetTickCount()).copy(typed, sizeof typed - 1);
    if (!PromptForName(typed, panel, IDS_PRINT_TEMPLATE_NAME)) return;
    const std::string name = typed;
    // A cancelled prompt or a name that yields no path ends here, before the undo snapshot is
    // taken.
    const auto path = TemplateFilePath(kUserTemplateFolder, name);
    if (!path) return;
    layout.SaveUndoSnapshot(SnapshotKind::kUndoable);
    (void)SavePage(name, *path);
    AfterPageChange();
    FillTree();
  }

  void DeleteChosen() {
    if (store == nullptr || chosen.empty() ||
        !TemplateChoiceFor(store->KindOf(chosen), chosen).deletable) {
      return;
    }
    // The question shows the bare name: "A\Grid.v2.x" becomes "Grid.v2", as only the last
    // extension goes. A name without a backslash is kept from its start, because npos + 1 is 0.
    std::string title = chosen.substr(chosen.find_last_of('\\') + 1);
    title = title.substr(0, title.find_last_of('.'));
    char question[512] = {};
    wsprintfA(question, LoadText(IDS_PRINT_TEMPLATE_DELETE_ASK).c_str(), title.c_str());
    if (RunMessageDialog(panel, MessageIcon::Caution, question, "", MessageButtons::YesNo) !=
        MessageAnswer::Right) {
      return;
    }
    if (const Status removed = store->DeleteTemplateFile(chosen); !removed.IsOk()) {
      ShowFailure(removed);
      return;
    }
    // The store's entry goes only after the file has been deleted, so a failure above leaves both
    // the row and the choice in place.
    store->Remove(chosen);
    chosen.clear();
    settings.newPageTemplate.clear();
    FillTree();
  }

  std::int16_t ReadCount(int id, std::int16_t current) const {
    bool invalid = false;
    const double typed = ReadNumberField(panel, id, current, &invalid, nullptr);
    if (invalid) return current;
    // Valid numbers are forced into the range of 2 to 99 and lose their fraction: 1 becomes 2, 150
    // becomes 99 and 3.7 becomes 3.
    return static_cast<std::int16_t>(std::clamp<double>(typed, kFewestFrames, kMostFrames));
  }

  void ShowCounts() {
    ++selfUpdate;
    SetItemFloatIfChanged(panel, IDC_PRINT_PANEL_ACROSS, countX, 0);
    SetItemFloatIfChanged(panel, IDC_PRINT_PANEL_DOWN, countY, 0);
    --selfUpdate;
  }

  void Generate() {
    if (store == nullptr) return;
    countX = ReadCount(IDC_PRINT_PANEL_ACROSS, countX);
    countY = ReadCount(IDC_PRINT_PANEL_DOWN, countY);
    const TemplatePaper paper = Paper();
    const GridLayoutCell cell =
        GridLayoutCellSize(paper.contentMm, settings.minDistanceXMm, countX, countY);
    if (cell.fellBack) MessageBeep(MB_OK);
    // The cell may carry other counts than those typed, with a beep when it fell back. The fields
    // are set to the counts really used.
    countX = cell.countX;
    countY = cell.countY;
    ShowCounts();
    const std::string name = GridLayoutName(cell);
    PrintTemplate grid;
    grid.LoadFromRecord(GridLayoutTemplate(cell), name);
    layout.SaveUndoSnapshot(SnapshotKind::kUndoable);
    // The grid has to be on the page before SavePage runs, since the template is saved from the
    // page and not from the record.
    ApplyToPage(layout.Pages().currentPage, &grid);
    // The path does not depend on the grid's size, so a new grid takes the place of the last one.
    // The result of the deletion is ignored, so a file that is not there yet does not stop the
    // saving.
    const std::string path = GridLayoutTemplatePath();
    (void)store->DeleteTemplateFile(path);
    store->Remove(path);
    (void)SavePage(name, path);
    AfterPageChange();
    FillTree();
  }

  void ShowOptions() {
    CheckDlgButton(panel, IDC_PRINT_PANEL_CROP_TO_FILL, settings.cropToFill);
    CheckDlgButton(panel, IDC_PRINT_PANEL_ROTATE_TO_FIT, settings.rotateToFit);
    CheckDlgButton(panel, IDC_PRINT_PANEL_TEMPLATE_FOR_NEW, settings.useTemplateForNewPages);
    CheckDlgButton(panel, IDC_PRINT_PANEL_TEMPLATE_TO_PAPER, settings.fitToPaper);
    const bool inch = settings.displayUnit == LengthUnit::kInch;
    ++selfUpdate;
    SetItemTextIfChanged(panel, IDC_PRINT_PANEL_UNIT,
                         LoadText(inch ? IDS_PRINT_UNIT_INCH : IDS_PRINT_UNIT_CM).c_str());
    // Distances are kept in millimetres: 5 is shown as 0.50 in centimetres and 0.20 in inches.
    SetItemFloatIfChanged(panel, IDC_PRINT_PANEL_SPACING,
                          settings.minDistanceXMm / (inch ? 25.4 : 10.0), 2);
    --selfUpdate;
    ShowCounts();
  }

  // False when the field holds no valid distance; the distances then stay.
  bool ReadSpacing() {
    const bool inch = settings.displayUnit == LengthUnit::kInch;
    // The number of display units in a centimetre. Typing 0.5 inch gives 1.27 cm, which is stored
    // as 12 whole millimetres for both directions.
    const double perCm = inch ? 1 / 2.54 : 1.0;
    bool invalid = false;
    const double typed = ReadNumberField(panel, IDC_PRINT_PANEL_SPACING,
                                         settings.minDistanceXMm / 10.0 * perCm, &invalid, nullptr);
    const double cm = typed / perCm;
    if (invalid || cm < 0.1 || cm > 999.9) return false;
    settings.minDistanceXMm = settings.minDistanceYMm = static_cast<std::int32_t>(cm * 10);
    return true;
  }
};

TemplatePage::TemplatePage(LayoutServices& layout, PrintLayoutSettings& settings, BitmapRatio ratio)
    : state_(std::make_unique<State>(layout, settings, std::move(ratio))) {}

TemplatePage::~TemplatePage() = default;

// The window is set before the store is opened because a failure message needs it as its owner.
// The stored name is taken over before the tree is filled, so that its row is selected without the
// template being applied to the page.
void TemplatePage::Init(HWND panel) {
  state_->panel = panel;
  state_->Open();
  state_->chosen = state_->settings.newPageTemplate;
  state_->ShowOptions();
  state_->FillTree();
}

void TemplatePage::Show(bool show) {
  for (const int id : kTemplatePageControls)
    ShowWindow(GetDlgItem(state_->panel, id), show ? SW_SHOW : SW_HIDE);
}

bool TemplatePage::OnCommand(int id, int code) {
  State& s = *state_;
  const bool clicked = code == BN_CLICKED;
  // Copies a check box into its setting as 0 or 1, and only on a click, so other notifications
  // from the button change nothing.
  const auto flag = [&](std::uint8_t& value) {
    if (clicked) value = IsDlgButtonChecked(s.panel, id) == BST_CHECKED ? 1 : 0;
  };
  switch (id) {
    case IDC_PRINT_PANEL_TEMPLATE_NEW:
      if (clicked) s.NewFromPage();
      return true;
    case IDC_PRINT_PANEL_TEMPLATE_DELETE:
      if (clicked) s.DeleteChosen();
      return true;
    case IDC_PRINT_PANEL_TEMPLATE_GENERATE:
      if (clicked) s.Generate();
      return true;
    case IDC_PRINT_PANEL_TEMPLATE_TO_ALL:
      if (clicked) s.ApplyToAllPages();
      return true;
    case IDC_PRINT_PANEL_CROP_TO_FILL:
    case IDC_PRINT_PANEL_ROTATE_TO_FIT:
    case IDC_PRINT_PANEL_TEMPLATE_TO_PAPER:
      flag(id == IDC_PRINT_PANEL_CROP_TO_FILL    ? s.settings.cropToFill
           : id == IDC_PRINT_PANEL_ROTATE_TO_FIT ? s.settings.rotateToFit
                                                 : s.settings.fitToPaper);
      // The current template is laid on the page again with the new options.
      if (clicked && !s.chosen.empty()) s.Choose(s.chosen);
      return true;
    case IDC_PRINT_PANEL_TEMPLATE_FOR_NEW:
      flag(s.settings.useTemplateForNewPages);
      // Switching the option on takes the current choice at once, and Choose keeps the name up to
      // date from then on. Switching it off forgets the name.
      if (clicked) s.settings.newPageTemplate = s.settings.useTemplateForNewPages ? s.chosen : "";
      return true;
    case IDC_PRINT_PANEL_SPACING:
      // The spacing is read when the field loses the focus, so a half-typed number never reaches
      // the page. A valid distance is stored even when no template is chosen to be laid again.
      if (code == EN_KILLFOCUS && s.selfUpdate == 0 && s.ReadSpacing() && !s.chosen.empty())
        s.Choose(s.chosen);
      return true;
    default:
      return false;
  }
}

bool TemplatePage::OnNotify(const NMHDR& header) {
  State& s = *state_;
  if (header.idFrom != IDC_PRINT_PANEL_TEMPLATES || header.code != TVN_SELCHANGEDA) return false;
  if (s.selfUpdate != 0) return true;
  const auto& changed = reinterpret_cast<const NMTREEVIEWA&>(header);
  const auto row = static_cast<std::size_t>(changed.itemNew.lParam);
  // Row 0 is a folder or no selection at all, and clears the choice without touching the page.
  if (row == 0 || row > s.rows.size()) {
    s.chosen.clear();
    s.EnableChoice();
  } else {
    s.Choose(s.rows[row - 1]);
  }
  return true;
}

bool TemplatePage::HoldsTemplate(const std::string& relativeName) const {
  return state_->store != nullptr && state_->store->Contains(relativeName);
}

void TemplatePage::ChooseTemplate(const std::string& relativeName) {
  // The test keeps an unknown name from replacing the current choice, since Choose stores the name
  // before looking it up.
  if (HoldsTemplate(relativeName)) state_->Choose(relativeName);
}

}  // namespace vq
