#pragma once
// The companion dialog library beside the plug-in and its user-interface thread. When the
// library is absent every feature that needs it is unavailable, without a message.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "host/companion_records.h"

namespace vq {

struct FrameSettings;
struct ScanControlWindow;

// Loads and binds the library; 0 when nothing was bound, the version minus 2 when the
// library is of another version.
int LoadCompanionLibrary();

// Runs the library's user-interface loop on its own thread; nothing when it is not bound or
// the thread already runs.
void StartCompanionThread();

// Asks the library's loop to end and waits for its thread, serving messages sent to this
// thread meanwhile; nothing without a thread.
void StopCompanionThread();

// Messages to the Basic dialog; nothing when the library is not bound.
void SendCompanionMessage(const CompanionMessage& message);
void SendCompanionSignal(CompanionCode code);
void SendCompanionShort(CompanionCode code, std::int16_t value);
void SendCompanionDouble(CompanionCode code, double value);
void SendCompanionText(CompanionCode code, std::string_view text);
// The address fills the payload's first 4 bytes on 32-bit builds and its first 8 on 64-bit ones.
void SendCompanionPointer(CompanionCode code, const void* address);

// "Vornaquill", the active image source and " v" with the module's file version.
[[nodiscard]] std::string BuildCompanionTitle();

// Fills the record from the scan window and the current frame `frame`, when there is one
// (snapping the frame's resolution and scale to what the Basic dialog offers).
void BuildBasicModeRecord(BasicModeRecord& record, FrameSettings* frame);
// Sends the Basic dialog a fresh state record, valid for the call only.
void SendBasicModeRecord();
void OpenBasicDialog();
// OpenBasicDialog with every exception dropped; what callers use.
void OpenBasicDialogGuarded();

void BuildPrinterWizardRecord(PrinterWizardRecord& record);
// All five printer-wizard entries are bound.
[[nodiscard]] bool IsPrinterWizardAvailable();

// The system's message entry, called by the library on its own thread. That thread touches
// no window and no state: it posts a copy of the request to the scan-control window, whose
// thread serves it; without that window the request is dropped.
void CompanionCallback(const void* request);
// Serves a request on the windows' thread, on the scan-control window `scan`.
void HandleCompanionRequest(ScanControlWindow& scan, const LibraryRequest& request);
// The posted request: its lParam is a copied LibraryRequest that the receiver frees. A private
// message rather than a command, so that a long operation can serve it alone.
inline constexpr UINT kCompanionRequestMessage = WM_APP + 2;
// Serves the posted request `lParam` and frees it.
void ServePostedCompanionRequest(ScanControlWindow& scan, LPARAM lParam);
// Serves the requests waiting in the window's queue, while a long operation runs.
void ServeWaitingCompanionRequests(ScanControlWindow& scan);
// Frees, unserved, the requests waiting for a window that is being destroyed.
void DropWaitingCompanionRequests(HWND scanWindow);

// Chooses the positive (kind 0, 1) or negative (kind 2) entry of the General page's
// positive/negative list on `generalPage` (nothing without it), counting the choice in
// `counter` when given.
void SelectPosNegEntry(HWND generalPage, int kind, std::uint8_t* counter);

}  // namespace vq
