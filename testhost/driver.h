#pragma once
// Drives the real plug-in the way a person and an editor would: the acquisition runs on a
// host thread of its own (through the stand-in host's session), while the test thread finds
// its windows and controls, sends commands and real mouse and key input, and waits on
// conditions with a time limit. A message box that nobody expected ends the wait with a
// failure that carries its text. Each driver works in a settings folder of its own.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <stop_token>
#include <thread>
#include <vector>

#include "testhost/host_session.h"

namespace vq::testhost {

// The folder in which the application keeps its data folders (preferences, previews, logs)
// instead of the platform's application-data folders, when set. Read with
// GetEnvironmentVariable: the plug-in's C runtime keeps its own copy of the environment.
inline constexpr const wchar_t* kSettingsRootVariable = L"VQ_SETTINGS_ROOT";
// Set to "1", the light table stays closed at start whatever the options say.
inline constexpr const wchar_t* kNoLightTableAtStartVariable = L"VQ_NO_LIGHT_TABLE_AT_START";
// The plug-in module to load, when set; otherwise Vornaquill.8ba beside the program.
inline constexpr const wchar_t* kPluginPathVariable = L"VQ_PLUGIN";

[[nodiscard]] std::filesystem::path DefaultPluginPath();

// A message box: a dialog with the platform's message text item.
[[nodiscard]] bool IsMessageBox(HWND window);
// Its text, the line breaks read as blanks.
[[nodiscard]] std::string MessageBoxText(HWND box);

struct DriverOptions {
  std::uint32_t signature = SignatureOf("8BIM");
  bool offerAdvanceState = true;
  std::filesystem::path plugin;                // empty: DefaultPluginPath()
  std::chrono::milliseconds timeLimit{15000};  // for waits that name none
  // The Assign Profile question of an image without a profile is answered with its default
  // (no colour management), as a user who does not care about it would; tests of the
  // question itself turn this off.
  bool answerAssignProfile = true;
  // The light table opens at start as the options ask (by default it does); otherwise the
  // run starts on the main window, as most tests want it.
  bool openLightTableAtStart = false;
};

class Driver final {
 public:
  using Milliseconds = std::chrono::milliseconds;
  using HostScript = std::function<void(HostSession&)>;
  using WindowMatch = std::function<bool(HWND)>;

  explicit Driver(DriverOptions options = {});
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;
  // Ends a run that is still going (answering its message boxes, closing its windows),
  // unloads the plug-in and removes the settings folder.
  ~Driver();

  // Loads the plug-in and runs the script on a new host thread that owns the host's window;
  // without a script, one whole acquisition. Returns once the host thread is running. A start
  // after the last run ended unloads the module first: the host was started again.
  [[nodiscard]] bool Start(HostScript script = {});
  // Waits for the host thread to finish; false on time-out or an unexpected message box.
  [[nodiscard]] bool WaitForEnd(Milliseconds limit = Milliseconds::zero());
  [[nodiscard]] bool Ended() const { return ended_; }
  // The acquisition's outcome (default script), valid once the run has ended.
  [[nodiscard]] const AcquisitionOutcome& Outcome() const { return outcome_; }

  [[nodiscard]] DWORD HostThreadId() const { return hostThreadId_; }
  [[nodiscard]] HWND HostWindow() const { return hostWindow_; }
  [[nodiscard]] HMODULE PluginHandle() const;
  [[nodiscard]] const std::filesystem::path& SettingsRoot() const { return settingsRoot_; }

  // Windows of the host thread, top-level ones only, the host's own window excluded.
  [[nodiscard]] std::vector<HWND> HostThreadWindows() const;
  [[nodiscard]] HWND FindHostThreadWindow(const WindowMatch& match) const;
  [[nodiscard]] HWND WaitForWindow(const WindowMatch& match,
                                   Milliseconds limit = Milliseconds::zero());
  [[nodiscard]] static HWND Control(HWND window, int id);
  // A descendant whose text, without '&' marks, equals `text`.
  [[nodiscard]] static HWND ChildWithText(HWND window, const std::string& text);
  // A visible descendant with the control id, at any depth (controls on pages).
  [[nodiscard]] static HWND VisibleDescendant(HWND window, int id);
  [[nodiscard]] static std::string Text(HWND window);
  [[nodiscard]] static std::string ClassName(HWND window);
  // The position of the entry of a combo box with exactly that text, or -1.
  [[nodiscard]] static int ComboIndex(HWND combo, const std::string& text);
  // Chooses a combo box's entry as the user would: the box tells its owner of the change.
  static bool ChooseEntry(HWND combo, int index);

  // Posts the command a click on control `id` would send to `window`.
  bool Command(HWND window, int id);
  // Real input through the system's input queue, to the window brought to the front.
  bool Click(HWND control);
  bool ClickAt(HWND window, POINT client, bool rightButton = false, int clicks = 1);
  // A left click at a screen point as it lies, without bringing a window to the front: for
  // a window disabled under a modal dialog.
  bool ClickAtScreen(POINT screen);
  // A left click with the keys held down around it (Alt, Shift, Ctrl...): the window sees
  // them held while it takes the click.
  bool ClickHolding(HWND window, POINT client, std::initializer_list<WORD> keys);
  // `pace` is the pause before the press, between the moves, while the pointer rests on the
  // end and before the release: a window that tracks the mouse by polling the button sees it
  // held while the cursor moves.
  bool Drag(HWND window, POINT fromClient, POINT toClient,
            Milliseconds pace = Milliseconds::zero());
  // A drag through screen points as they lie, without bringing a window to the front (for a
  // window disabled under a modal dialog), pausing `pace` at each point. The keys (Shift,
  // Alt...) are held from before the press until after the release.
  bool DragThroughScreen(const std::vector<POINT>& path, Milliseconds pace,
                         std::initializer_list<WORD> keys = {});
  // A paced drag that stops on its end with the button still held, so that what the window
  // shows during a drag can be looked at; ReleaseButton ends it.
  bool DragAndHold(HWND window, POINT fromClient, POINT toClient, Milliseconds pace);
  bool ReleaseButton();
  // A paced drag whose press is taken with the keys held (the window reads them as the
  // button goes down); the moves that follow may lose them.
  bool DragHolding(HWND window, POINT fromClient, POINT toClient, std::initializer_list<WORD> keys,
                   Milliseconds pace);
  bool PressKey(WORD key, std::initializer_list<WORD> modifiers = {});
  // Enter from the numeric keypad (an extended key).
  bool PressKeypadEnter();
  bool TypeText(const std::string& text);
  // Replaces a field's text as a hand would: clicks it until it holds the run's focus (a
  // click lost under load would send the keys to the field typed before), selects the old
  // text with keys and types the new.
  bool ReplaceText(HWND field, const std::string& text);
  bool DropFile(HWND window, const std::filesystem::path& file);

  // Polls `condition` until it holds; false on time-out or on an unexpected message box,
  // which is answered so that the run can go on.
  [[nodiscard]] bool WaitUntil(const std::function<bool()>& condition,
                               Milliseconds limit = Milliseconds::zero());
  // Waits until the host thread takes messages from its queue again: work that holds it
  // (a prescan, which drops clicks on the plug-in's window meanwhile) has ended.
  [[nodiscard]] bool WaitUntilIdle(Milliseconds limit = Milliseconds::zero());
  // Waits for an expected message box, answers it with `button` and returns its text.
  [[nodiscard]] std::optional<std::string> WaitForMessageBox(
      Milliseconds limit = Milliseconds::zero(), int button = IDOK);

  // What went wrong last, for the test's message.
  [[nodiscard]] const std::string& Failure() const { return failure_; }

  // Brings the window to the front and the cursor onto its client point.
  bool PointAt(HWND window, POINT client);

 private:
  bool BringToFront(HWND window);
  // A message box not answered yet.
  HWND FindMessageBox();
  void Answer(HWND box, int button);
  void Fail(std::string text);
  Milliseconds LimitOr(Milliseconds limit) const;
  void EndRun();
  // Answers the Assign Profile question while the host thread runs.
  void AnswerAssignProfile(std::stop_token stop) const;
  [[nodiscard]] HWND FindAssignProfile() const;

  DriverOptions options_;
  std::filesystem::path settingsRoot_;
  // The plug-in makes the folder of an image it opens the current one, which keeps that
  // folder from being removed: the driver's own is restored before the settings go.
  std::wstring startFolder_;
  std::optional<PluginModule> plugin_;
  std::thread hostThread_;
  std::jthread assignProfileAnswerer_;
  std::atomic<bool> ended_{false};
  DWORD hostThreadId_ = 0;
  HWND hostWindow_ = nullptr;
  AcquisitionOutcome outcome_;
  std::string failure_;
  std::vector<HWND> answered_;  // message boxes answered and not yet gone
};

}  // namespace vq::testhost
