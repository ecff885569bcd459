#pragma once
// The executable behind a process or a window, and processes and modules found by name.
#include <windows.h>

#include <string>
#include <string_view>

namespace cadrelle {

// The full path; with allowLimited a process that refuses full query rights is asked with
// limited rights. When all fails, the bare executable name from a process snapshot.
std::wstring GetProcessImagePath(DWORD processId, bool allowLimited);
// The path of the window's process (for a console window seen from a console host, of the
// attached console process), in its long form.
std::wstring GetWindowProcessPath(HWND window, bool allowLimited);
std::wstring GetLongPath(std::wstring_view path);
// The process whose lower-cased executable name equals name (and whose parent is parentId
// when that is not 0); the own process when name is the host's; 0 when none.
DWORD FindProcessIdByExeName(std::wstring_view name, DWORD parentId);
HMODULE FindOwnModule(std::wstring_view name);
// The folder of the module's file (null: the process's executable), with a trailing backslash.
std::wstring ModuleFolder(HMODULE module);

}  // namespace cadrelle
