#pragma once
// The owners of every Win32 resource the project holds, each a UniqueHandle. This is the one
// file that calls the platform's release functions; closing keeps the thread's last error,
// so that an owner going out of scope after a failed call does not hide that call's error.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>
#include <winspool.h>

#include "core/unique_handle.h"

namespace vq {
namespace win32_close {

// Runs a release call with the caller's GetLastError put back afterwards.
template <auto Fn, class... Args>
void KeepingLastError(Args... args) noexcept {
  const DWORD error = GetLastError();
  Fn(args...);
  SetLastError(error);
}

template <class H, auto Fn>
struct Traits {
  using Handle = H;
  static constexpr Handle Invalid() noexcept { return Handle{}; }
  static void Close(Handle handle) noexcept { KeepingLastError<Fn>(handle); }
};

// Kernel handles: both null and INVALID_HANDLE_VALUE mean "none".
struct Kernel {
  using Handle = HANDLE;
  static Handle Invalid() noexcept { return nullptr; }
  static bool IsValid(Handle handle) noexcept {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
  }
  static void Close(Handle handle) noexcept { KeepingLastError<CloseHandle>(handle); }
};

// Find handles of FindFirstFile: INVALID_HANDLE_VALUE means "none".
struct Find {
  using Handle = HANDLE;
  static Handle Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static bool IsValid(Handle handle) noexcept {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
  }
  static void Close(Handle handle) noexcept { KeepingLastError<FindClose>(handle); }
};

// A DC taken from a window with GetDC, given back with ReleaseDC; reads as its HDC.
struct WindowDcHandle {
  HWND window = nullptr;
  HDC dc = nullptr;
  operator HDC() const noexcept { return dc; }  // NOLINT(google-explicit-constructor)
  friend bool operator==(const WindowDcHandle&, const WindowDcHandle&) = default;
};
struct WindowDcTraits {
  using Handle = WindowDcHandle;
  static constexpr Handle Invalid() noexcept { return {}; }
  static bool IsValid(const Handle& handle) noexcept { return handle.dc != nullptr; }
  static void Close(Handle handle) noexcept {
    KeepingLastError<ReleaseDC>(handle.window, handle.dc);
  }
};

// An object selected into a DC; at the end the object it displaced is selected back.
struct SelectionHandle {
  HDC dc = nullptr;
  HGDIOBJ previous = nullptr;
  friend bool operator==(const SelectionHandle&, const SelectionHandle&) = default;
};
struct Selection {
  using Handle = SelectionHandle;
  static constexpr Handle Invalid() noexcept { return {}; }
  static bool IsValid(const Handle& handle) noexcept { return handle.previous != nullptr; }
  static void Close(Handle handle) noexcept {
    KeepingLastError<SelectObject>(handle.dc, handle.previous);
  }
};

// A palette selected into a DC, put back the same way.
struct PaletteSelectionHandle {
  HDC dc = nullptr;
  HPALETTE previous = nullptr;
  friend bool operator==(const PaletteSelectionHandle&, const PaletteSelectionHandle&) = default;
};
struct PaletteSelection {
  using Handle = PaletteSelectionHandle;
  static constexpr Handle Invalid() noexcept { return {}; }
  static bool IsValid(const Handle& handle) noexcept { return handle.previous != nullptr; }
  static void Close(Handle handle) noexcept {
    KeepingLastError<SelectPalette>(handle.dc, handle.previous, FALSE);
  }
};

// A global-memory block locked for access; unlocked at the end. Reads as its bytes.
struct GlobalLockHandle {
  HGLOBAL block = nullptr;
  void* bytes = nullptr;
  friend bool operator==(const GlobalLockHandle&, const GlobalLockHandle&) = default;
};
struct GlobalLockTraits {
  using Handle = GlobalLockHandle;
  static constexpr Handle Invalid() noexcept { return {}; }
  static bool IsValid(const Handle& handle) noexcept { return handle.bytes != nullptr; }
  static void Close(Handle handle) noexcept { KeepingLastError<GlobalUnlock>(handle.block); }
};

inline void ReleaseInterface(IUnknown* object) noexcept { object->Release(); }
template <class Interface>
struct Com {
  using Handle = Interface*;
  static constexpr Handle Invalid() noexcept { return nullptr; }
  static void Close(Handle object) noexcept { ReleaseInterface(object); }
};

inline void FreeTaskMemory(void* memory) noexcept { CoTaskMemFree(memory); }

}  // namespace win32_close

// GDI objects: bitmaps, brushes, pens, fonts, regions, palettes.
template <class H>
using GdiObject = UniqueHandle<win32_close::Traits<H, DeleteObject>>;
// A DC made with CreateCompatibleDC or CreateDC: deleted.
using UniqueCreatedDc = UniqueHandle<win32_close::Traits<HDC, DeleteDC>>;
// A window's DC taken with GetDC: released.
using UniqueWindowDc = UniqueHandle<win32_close::WindowDcTraits>;
using UniqueSelection = UniqueHandle<win32_close::Selection>;
using UniquePaletteSelection = UniqueHandle<win32_close::PaletteSelection>;
using UniqueHook = UniqueHandle<win32_close::Traits<HHOOK, UnhookWindowsHookEx>>;
using UniqueExceptionHandler =
    UniqueHandle<win32_close::Traits<PVOID, RemoveVectoredExceptionHandler>>;
using KernelHandle = UniqueHandle<win32_close::Kernel>;
using UniqueFind = UniqueHandle<win32_close::Find>;
using UniqueModule = UniqueHandle<win32_close::Traits<HMODULE, FreeLibrary>>;
using UniqueIcon = UniqueHandle<win32_close::Traits<HICON, DestroyIcon>>;
using UniqueCursor = UniqueHandle<win32_close::Traits<HCURSOR, DestroyCursor>>;
using UniqueWindow = UniqueHandle<win32_close::Traits<HWND, DestroyWindow>>;
using UniqueMenu = UniqueHandle<win32_close::Traits<HMENU, DestroyMenu>>;
using UniqueImageList = UniqueHandle<win32_close::Traits<HIMAGELIST, ImageList_Destroy>>;
using UniqueGlobal = UniqueHandle<win32_close::Traits<HGLOBAL, GlobalFree>>;
using UniqueGlobalLock = UniqueHandle<win32_close::GlobalLockTraits>;
// An open printer of the spooler.
using UniquePrinter = UniqueHandle<win32_close::Traits<HANDLE, ClosePrinter>>;
using UniqueRegistryKey = UniqueHandle<win32_close::Traits<HKEY, RegCloseKey>>;
// A view of a file mapping, unmapped by its owner.
using UniqueMappedView = UniqueHandle<win32_close::Traits<void*, UnmapViewOfFile>>;
using UniqueTaskMemory = UniqueHandle<win32_close::Traits<void*, win32_close::FreeTaskMemory>>;
template <class Interface>
using ComPtr = UniqueHandle<win32_close::Com<Interface>>;

// GetDC on `window` (the screen's DC for null); empty when it failed.
[[nodiscard]] inline UniqueWindowDc TakeWindowDc(HWND window) noexcept {
  return UniqueWindowDc({window, GetDC(window)});
}

// Selects `object` into `dc` until the owner goes; empty (nothing selected) when either is
// null or the selection failed.
[[nodiscard]] inline UniqueSelection SelectInto(HDC dc, HGDIOBJ object) noexcept {
  if (dc == nullptr || object == nullptr) return {};
  return UniqueSelection({dc, SelectObject(dc, object)});
}

[[nodiscard]] inline UniquePaletteSelection SelectPaletteInto(HDC dc, HPALETTE palette,
                                                              bool background) noexcept {
  if (dc == nullptr || palette == nullptr) return {};
  return UniquePaletteSelection({dc, SelectPalette(dc, palette, background ? TRUE : FALSE)});
}

// Locks `block` until the owner goes; empty when the block is null or cannot be locked.
[[nodiscard]] inline UniqueGlobalLock LockGlobal(HGLOBAL block) noexcept {
  if (block == nullptr) return {};
  return UniqueGlobalLock({block, GlobalLock(block)});
}

// Gives back one lock of `block` that GlobalLock took and handed out elsewhere: for an
// interface whose lock and unlock are two separate calls, as a host's handle procedures are.
inline void UnlockGlobal(HGLOBAL block) noexcept {
  win32_close::GlobalLockTraits::Close({block, nullptr});
}

// Holds `object` with a reference of its own (AddRef now, Release with the owner).
template <class Interface>
[[nodiscard]] ComPtr<Interface> ShareInterface(Interface* object) noexcept {
  if (object != nullptr) object->AddRef();
  return ComPtr<Interface>(object);
}

}  // namespace vq
