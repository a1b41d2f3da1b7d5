#pragma once
// Object-style modal dialogs: an object owns one dialog template, runs it modally and turns
// the dialog's messages into virtual calls. It remembers where its window was, opens there
// again, and owns the bitmaps that it sets into buttons. One dialog procedure serves every
// object; the object is bound to its window by the dialog's initial parameter and found
// again through the window's DWLP_USER.
#include <windows.h>

#include <cstdint>
#include <map>
#include <string>

#include "core/win32_handles.h"
#include "ui/hyperlink_control.h"

namespace vq {

class DialogBase {
 public:
  explicit DialogBase(HWND owner);
  virtual ~DialogBase();
  DialogBase(const DialogBase&) = delete;
  DialogBase& operator=(const DialogBase&) = delete;

  virtual void Reset();
  virtual bool OnInitDialog();
  // A result of 0 or more ends the dialog with it. Trackbar scrolling arrives here too,
  // with the trackbar's item id, and never ends the dialog.
  virtual int OnCommand(WPARAM itemOrWParam, WPARAM wParam, LPARAM lParam);
  virtual void OnNotify(WPARAM wParam, LPARAM lParam);
  virtual void OnDestroy();
  virtual void OnDropFiles(HWND window, WPARAM drop, LPARAM lParam);
  virtual void UpdateControls() = 0;

  // -1 without a template id or when the dialog cannot be made.
  INT_PTR RunModal();
  INT_PTR ShowOrRun();
  [[nodiscard]] bool IsRunning() const { return running_ != 0; }
  void SetDialogId(std::int32_t id) { dialogId_ = id; }
  [[nodiscard]] std::int32_t DialogId() const { return dialogId_; }
  void SetStoredPosition(POINT topLeft);
  [[nodiscard]] POINT GetStoredPosition() const;
  [[nodiscard]] HWND WindowHandle() const { return window_; }
  bool DestroyDialogWindow();
  void MoveWindowTo(int left, int top, int right, int bottom);
  bool PlaceAfter(bool activate, HWND after);

  [[nodiscard]] bool IsItemChecked(int item) const;
  void SetItemChecked(int item, bool checked);
  LRESULT SendItemUserMessage(int item);
  void SetTrackbarPos(int item, int position);
  void SetTrackbarRange(int item, int minimum, int maximum);
  [[nodiscard]] int ReadItemInteger(int item) const;
  void SetItemInteger(int item, int value);
  void SetItemTextFromId(int item, int dialogId, int stringId);
  void SetTitleFromId(int dialogId, int stringId);
  void EnableDialogItem(int item, bool enable);
  // Loads the bitmap once (a failed load is remembered as null) and shows it in the button.
  void SetItemBitmap(int item, std::int16_t bitmapId);

 protected:
  // Destroys the window, forgets the stored place and deletes the cached bitmaps.
  void CloseDialogWindow();

 private:
  // The body of the one dialog procedure: finds the object and hands the message to it.
  static INT_PTR Route(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR RunTemplate(HWND owner);

  std::uint8_t initialised_ = 0;
  HWND window_ = nullptr;
  HWND owner_ = nullptr;
  std::int16_t top_ = 0;
  std::int16_t left_ = 0;
  std::int16_t height_ = 0;
  std::int16_t width_ = 0;  // 0: no size stored
  std::int32_t dialogId_ = 0;
  std::map<std::int16_t, GdiObject<HBITMAP>> bitmapCache_;
  std::uint8_t running_ = 0;
  std::uint8_t restorePosition_ = 0;
};

// A message with two links under their captions (dialog 481).
class LinkMessageDialog : public DialogBase {
 public:
  LinkMessageDialog();
  ~LinkMessageDialog() override;

  void Reset() override;
  bool OnInitDialog() override;
  int OnCommand(WPARAM itemOrWParam, WPARAM wParam, LPARAM lParam) override;
  void UpdateControls() override {}

  void SetFirstCaptionId(std::int16_t id);
  void SetSecondCaptionId(std::int16_t id);

  std::int16_t messageId = 0;
  std::string firstTarget;
  std::string secondTarget;

 protected:
  HyperlinkControl& FirstLink() { return firstLink_; }
  HyperlinkControl& SecondLink() { return secondLink_; }

 private:
  // Without a first link its caption and link go and the rest moves up into their place.
  static void DropFirstLink(HWND window);

  std::int16_t firstCaptionId_ = 0;
  std::int16_t secondCaptionId_ = 0;
  HyperlinkControl firstLink_;
  HyperlinkControl secondLink_;
};

}  // namespace vq
