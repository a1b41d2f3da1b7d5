// Runs a tool dialog in the frame on a frame of the test's own: one tool dialog at a time,
// Cancel gives the frame back exactly, OK keeps the edit, and undo exchanges with the undo
// copy so that a second undo redoes.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "ui/accelerator_ids.h"
#include "ui/resource_ids.h"
#include "ui/tool_dialog_frame.h"

using namespace vq;

namespace {

// The shell's side: one frame, one undo copy, and a note of what the frame asked for.
struct FakeShell {
  FrameSettings frame{};
  FrameSettings undo{};
  bool running = false;
  int ends = 0;
  int previews = 0;

  FakeShell() {
    ToolDialogHost host;
    host.begin = [this](ReferenceSample) {
      if (running) return false;
      running = true;
      return true;
    };
    host.end = [this] {
      running = false;
      ++ends;
    };
    host.currentFrame = [this] { return &frame; };
    host.saveUndo = [this] { undo = frame; };
    host.swapUndo = [this] { std::swap(frame, undo); };
    host.recomputePreview = [this](bool) { ++previews; };
    SetToolDialogHost(std::move(host));
  }
  ~FakeShell() { SetToolDialogHost({}); }
  FakeShell(const FakeShell&) = delete;
  FakeShell& operator=(const FakeShell&) = delete;
};

// A tool whose steps are posted to it as it opens; each step runs in the dialog's loop.
class ProbeTool : public ToolDialog {
 public:
  explicit ProbeTool(std::vector<std::function<void(ProbeTool&)>> steps)
      : ToolDialog(nullptr, IDD_DELETE_RECORDS, ReferenceSample::CorrectedBase),
        steps_(std::move(steps)) {}

  void Edit(std::int16_t brightness) {
    TakeUndoCopy();
    Frame().tone[0].brightness = brightness;
    RefreshPreview();
  }
  void Post(int command) { PostMessageA(Window(), WM_COMMAND, command, 0); }

  int shown = 0;
  std::int16_t shownBrightness = 0;
  INT_PTR nested = 0;

 protected:
  bool OnInit() override {
    PostMessageA(Window(), kNextStep, 0, 0);
    return true;
  }
  void ShowSettings() override {
    ++shown;
    shownBrightness = Frame().tone[0].brightness;
  }
  bool OnMessage(UINT message, WPARAM, LPARAM, INT_PTR*) override {
    if (message != kNextStep || next_ >= steps_.size()) return false;
    steps_[next_++](*this);
    if (next_ < steps_.size()) PostMessageA(Window(), kNextStep, 0, 0);
    return true;
  }

 private:
  static constexpr UINT kNextStep = WM_APP + 1;
  std::vector<std::function<void(ProbeTool&)>> steps_;
  std::size_t next_ = 0;
};

}  // namespace

TEST_CASE("Cancel gives the frame back exactly, OK keeps the edit") {
  FakeShell shell;
  shell.frame.tone[0].brightness = 7;
  shell.frame.tone[2].contrast = -3;
  const FrameSettings before = shell.frame;

  ProbeTool cancelled({[](ProbeTool& t) { t.Edit(40); }, [](ProbeTool& t) { t.Post(IDCANCEL); }});
  CHECK(cancelled.Run() == IDCANCEL);
  CHECK(std::memcmp(&shell.frame, &before, sizeof before) == 0);
  CHECK(cancelled.shown == 2);  // shown as it opened and again as given back
  CHECK_FALSE(shell.running);
  CHECK(shell.previews >= 2);  // after the edit and after the restore

  ProbeTool kept({[](ProbeTool& t) { t.Edit(40); }, [](ProbeTool& t) { t.Post(IDOK); }});
  CHECK(kept.Run() == IDOK);
  CHECK(shell.frame.tone[0].brightness == 40);
  CHECK(shell.frame.tone[2].contrast == -3);
  CHECK(shell.ends == 2);
}

TEST_CASE("undo exchanges with the copy taken before the action, and a second undo redoes") {
  FakeShell shell;
  shell.frame.tone[0].brightness = 5;
  std::int16_t afterUndo = 0;
  std::int16_t afterRedo = 0;
  ProbeTool tool({[](ProbeTool& t) { t.Edit(60); }, [](ProbeTool& t) { t.Post(IDM_ACCEL_UNDO); },
                  [&](ProbeTool& t) { afterUndo = t.shownBrightness; },
                  [](ProbeTool& t) { t.Post(IDM_ACCEL_UNDO); },
                  [&](ProbeTool& t) {
                    afterRedo = t.shownBrightness;
                    t.Post(IDOK);
                  }});
  CHECK(tool.Run() == IDOK);
  CHECK(afterUndo == 5);
  CHECK(afterRedo == 60);
  CHECK(shell.frame.tone[0].brightness == 60);
}

TEST_CASE("a second tool dialog does not open while one runs, nor without the shell") {
  {
    FakeShell shell;
    INT_PTR second = 0;
    ProbeTool outer({[&](ProbeTool& t) {
      ProbeTool inner({[](ProbeTool& i) { i.Post(IDOK); }});
      second = inner.Run();
      t.Post(IDOK);
    }});
    CHECK(outer.Run() == IDOK);
    CHECK(second == -1);
    CHECK(shell.ends == 1);  // only the dialog that opened gives the slot back
  }
  ProbeTool alone({[](ProbeTool& t) { t.Post(IDOK); }});
  CHECK(alone.Run() == -1);
}
