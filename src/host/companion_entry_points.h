#pragma once
// The binding of the companion dialog library, kept in the plug-in's state block so that it
// survives between host calls. Every entry is null while the library is absent.
#include <windows.h>

#include <cstdint>

#include "host/companion_records.h"

namespace vq {

// The library's entry points, all with the C calling convention.
using CompanionGetVersion = int(__cdecl*)();
using CompanionRunLoop = void(__cdecl*)();
using CompanionCreateBasic = void(__cdecl*)(BasicModeRecord* record);
using CompanionInitBasic = void(__cdecl*)(int flags);
using CompanionSignal = void(__cdecl*)(CompanionMessage* message);
using CompanionCreateHotFolder = void(__cdecl*)(void* state);
using CompanionSignalImage = void(__cdecl*)(void* image);
using CompanionSaveFile = std::uint8_t(__cdecl*)(const void* target, const void* source);
using CompanionCreateWizard = void(__cdecl*)(PrinterWizardRecord* record);
using CompanionAnswerStatus = void(__cdecl*)(bool present);
using CompanionNotify = void(__cdecl*)(int unused);
using CompanionSendLab = void(__cdecl*)(void* entries, int count);

struct CompanionEntryPoints {
  HANDLE companionThread;
  CompanionGetVersion getVersion;
  CompanionRunLoop createApplication;
  CompanionRunLoop quitApplication;
  CompanionCreateBasic createVVXQD;
  CompanionInitBasic initVVXQD;
  CompanionSignal signalToVVXQD;
  CompanionCreateHotFolder createHotFolderDialog;
  CompanionSignal signalToHotFolderDialog;
  CompanionSignalImage signalImageToHotFolderDialog;
  CompanionSaveFile VVXQSaveFileAsPSD;
  CompanionCreateWizard createPrinterWizard;
  CompanionAnswerStatus signalAnswerIT8StatusToPrinterWizard;
  CompanionNotify signalIT8CalibIsFinishedToPrinterWizard;
  CompanionNotify signalScanIsFinishedToPrinterWizard;
  CompanionSendLab sentLabToPrinterWizard;
  std::uint8_t basicDialogOpen;
  std::uint8_t posNegRequests;
  std::uint8_t calibrationRequested;
  std::uint8_t scanRequestedByWizard;
  // The target the wizard last asked to measure (columns, rows, patch count).
  std::uint32_t targetLayoutWord;
  // The loaded library, freed before it is loaded again.
  HMODULE library;
};

}  // namespace vq
