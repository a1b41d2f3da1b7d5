// The stand-in editor: a window, the plug-in loaded by its entry alone, one acquisition,
// and every image it hands over saved as a file.
//
//   VornaquillHost [--plugin MODULE] [--out FOLDER] [--signature CODE] [--no-advance-state]
//                  [IMAGE]
//
// IMAGE is dropped on the plug-in's first window that accepts files.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "testhost/driver.h"
#include "testhost/file_drop.h"
#include "testhost/host_session.h"
#include "testhost/image_file.h"

namespace {

using vq::testhost::HostOptions;

constexpr UINT_PTR kDropTimer = 1;
constexpr UINT kDropPollMs = 100;

struct Arguments {
  std::filesystem::path plugin = vq::testhost::DefaultPluginPath();
  std::filesystem::path outFolder;
  std::filesystem::path image;
  std::uint32_t signature = vq::SignatureOf("RIZi");
  bool advanceState = true;
};

std::filesystem::path imageToDrop;
HWND hostWindow = nullptr;

BOOL CALLBACK FindDropTarget(HWND window, LPARAM found) {
  if (window != hostWindow && IsWindowVisible(window) &&
      (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

// Runs inside the plug-in's message loop, which dispatches the host's timer too.
void CALLBACK OfferImage(HWND window, UINT, UINT_PTR timer, DWORD) {
  HWND target = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindDropTarget, reinterpret_cast<LPARAM>(&target));
  if (target != nullptr) {
    KillTimer(window, timer);
    RECT bounds{};
    GetClientRect(target, &bounds);
    if (!vq::testhost::PostFileDrop(target, {imageToDrop},
                                    POINT{bounds.right / 2, bounds.bottom / 2})) {
      std::fprintf(stderr, "could not hand %s to the plug-in\n", imageToDrop.string().c_str());
    }
  }
}

bool ParseArguments(int argc, wchar_t** argv, Arguments* out) {
  for (int i = 1; i < argc; ++i) {
    const std::wstring argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == L"--plugin" && hasValue) {
      out->plugin = argv[++i];
    } else if (argument == L"--out" && hasValue) {
      out->outFolder = argv[++i];
    } else if (argument == L"--signature" && hasValue && std::wstring(argv[i + 1]).size() == 4) {
      const std::wstring code = argv[++i];
      const char text[5] = {char(code[0]), char(code[1]), char(code[2]), char(code[3]), '\0'};
      out->signature = vq::SignatureOf(text);
    } else if (argument == L"--no-advance-state") {
      out->advanceState = false;
    } else if (!argument.starts_with(L"--") && out->image.empty()) {
      out->image = argument;
    } else {
      return false;
    }
  }
  return true;
}

const char* SelectorName(std::int16_t selector) {
  static const char* const names[] = {"about",  "start",   "continue",
                                      "finish", "prepare", "finalize"};
  return selector >= 0 && selector < 6 ? names[selector] : "other";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  Arguments arguments;
  if (!ParseArguments(argc, argv, &arguments)) {
    std::fprintf(stderr,
                 "usage: VornaquillHost [--plugin MODULE] [--out FOLDER] [--signature CODE] "
                 "[--no-advance-state] [IMAGE]\n");
    return 2;
  }
  std::string error;
  auto plugin = vq::testhost::PluginModule::Load(arguments.plugin, &error);
  if (!plugin) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  hostWindow = vq::testhost::CreateHostWindow(L"Vornaquill Host", 800, 600);
  if (!arguments.image.empty()) {
    imageToDrop = std::filesystem::absolute(arguments.image);
    SetTimer(hostWindow, kDropTimer, kDropPollMs, OfferImage);
  }

  HostOptions options;
  options.signature = arguments.signature;
  options.offerAdvanceState = arguments.advanceState;
  options.hostWindow = hostWindow;
  vq::testhost::AcquisitionOutcome outcome;
  {
    vq::testhost::HostSession session(plugin->Entry(), options);
    outcome = session.RunAcquisition();
  }
  KillTimer(hostWindow, kDropTimer);

  for (const vq::testhost::SelectorCall& call : outcome.calls) {
    if (call.selector != static_cast<std::int16_t>(vq::AcquireSelector::Continue) ||
        call.result != 0) {
      std::printf("%s: %d\n", SelectorName(call.selector), call.result);
    }
  }
  std::filesystem::path folder = arguments.outFolder;
  if (folder.empty()) {
    folder = arguments.image.empty() ? std::filesystem::current_path()
                                     : std::filesystem::absolute(arguments.image).parent_path();
  }
  const std::string stem =
      arguments.image.empty() ? "acquired" : arguments.image.stem().string() + "-acquired";
  bool saved = true;
  for (const vq::testhost::AcquiredImage& image : outcome.images) {
    const std::filesystem::path path = vq::testhost::UnusedImagePath(folder, stem);
    if (vq::testhost::SavePam(image, path, &error)) {
      std::printf("saved %s (%d x %d, %d bits, %d planes)\n", path.string().c_str(), image.columns,
                  image.rows, image.depth, image.planes);
    } else {
      std::fprintf(stderr, "%s\n", error.c_str());
      saved = false;
    }
  }
  if (!outcome.protocolError.empty()) {
    std::fprintf(stderr, "protocol error: %s\n", outcome.protocolError.c_str());
  }
  DestroyWindow(hostWindow);
  return saved && outcome.failedResult == 0 && outcome.protocolError.empty() ? 0 : 1;
}
