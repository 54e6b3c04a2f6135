#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// Declared for Windows 8.1 and later, which alone send it.
#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace ravelmoor::win32 {

// Pixels per inch as this program sees them. The manifest makes it aware
// of each monitor's own DPI (per-monitor v2 where the system has it), so
// windows work in device pixels and are told of a new DPI by
// WM_DPICHANGED. The calls that give a monitor's or a window's DPI are
// newer than Windows 7 and are looked up when first needed; without them
// every monitor has the system's DPI.

// The system's DPI: the primary monitor's when the program started.
int SystemDpi();

// A monitor's DPI, or the system's where the system cannot tell.
int MonitorDpi(HMONITOR monitor);

// The primary monitor's DPI: the dialogs open there.
int PrimaryMonitorDpi();

// The DPI a window is laid out for: its monitor's.
int WindowDpi(HWND window);

// The new DPI that WM_DPICHANGED carries.
inline int DpiOfMessage(WPARAM wParam) { return LOWORD(wParam); }

}  // namespace ravelmoor::win32
