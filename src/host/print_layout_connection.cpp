/*
 * Fills one table of callbacks for the print layout and installs it, then registers the functions
 * that open the layout and print contact sheets. The lambdas that need program state ask for it
 * when they are called, not when they are connected, so they follow later changes to settings and
 * companion entry points.
 */
#include "host/print_layout_connection.h"

#include <cstring>
#include <span>
#include <string>

#include "core/callback_guard.h"
#include "formats/batch_output_path.h"
#include "color/colour_options.h"
#include "host/about_box.h"
#include "host/caption_metadata.h"
#include "host/companion_entry_points.h"
#include "host/data_objects.h"
#include "host/drop_source.h"
#include "host/drop_targets.h"
#include "host/help_system.h"
#include "host/module_version.h"
#include "host/plugin_state_block.h"
#include "host/print_pictures.h"
#include "host/source_entry_selection.h"
#include "host/welcome_dialog.h"
#include "lighttable/print_layout_launch.h"
#include "print/print_layout_open.h"
#include "print/printing/contact_sheet.h"
#include "print/print_layout_host.h"
#include "ui/module_resources.h"

namespace vq {

void ConnectPrintLayout() {
  PrintLayoutHost host;
  host.preferencesStore = [] { return PluginState().preferencesStore; };
  host.versionText = [] { return GetModuleVersionText(); };
  host.showWelcome = [] { ShowWelcome(true); };
  // The span covers a single local link, which lives until the menu call returns.
  host.helpMenu = [](HWND owner) {
    const HelpLink link = InitHelpLink(HelpType::Movie, "MoviePagolin", 0, 0, true);
    ShowHelpMenuAtCursor(std::span<const HelpLink>(&link, 1), owner);
  };
  host.helpDocument = [] { OpenGuide("GuidePagolin"); };
  host.aboutBox = [](HWND owner) { (void)ShowAboutBox(false, owner, true); };
  host.createDropTarget = CreateLayoutDropTarget;
  host.dragRecord = DragMultiImageRecord;
  host.droppedFilePaths = DroppedFilePaths;
  // Unlike the lambdas around it, this is evaluated now: one loader is made here and kept in the
  // table.
  host.captionMetadata =
      CaptionMetadataCache(FieldMapCaptionMetadata(LoadModuleString), 64).Loader();
  host.printPictures = MakePrintPictureSource;
  host.internalProfile = [] {
    // Bound by reference so that sizeof gives the size of the array and not of a pointer; strnlen
    // then stops at the end of a field with no terminating zero.
    const auto& field = PluginState().settings.options.CMS_Profile_Internal;
    return std::string(field, strnlen(field, sizeof field));
  };
  host.askImageFile = [](HWND owner) { return AskForImageFile(owner); };
  host.askPdfPath = [](HWND owner, std::string* path) {
    return GetBatchOutputPath(owner, path, BatchOutputKind::PrintToFile);
  };
  // Tells whether the save entry point is there at the moment of asking; savePages checks again
  // for itself and reports false without it.
  host.pageSaverBound = [] { return PluginState().companion.VVXQSaveFileAsPSD != nullptr; };
  host.savePages = [](const void* pages, const char* path) {
    const CompanionSaveFile save = PluginState().companion.VVXQSaveFileAsPSD;
    // No exception of the library's comes through; one counts as a failed save.
    return save != nullptr &&
           GuardCallback("VVXQSaveFileAsPSD", false, [&] { return save(pages, path) != 0; });
  };
  host.inputProfilePath = [] {
    const PluginStateBlock& state = PluginState();
    return ScannerProfileFor(state.settings.options, state.transparencyMode != 0);
  };
  // Gives the address of the stored option, not a copy of its value.
  host.proofConfirmOption = [] { return &PluginState().settings.options.DontWarn_Confirm_Print; };
  // The table is moved away here, so every callback must be set above this line.
  SetPrintLayoutHost(std::move(host));
  SetPrintLayoutOpener(&RunPrintLayout, &GetPrintLayoutPanel);
  SetContactSheetPrinter(&PrintContactSheet);
}

}  // namespace vq
