#pragma once
// Process helpers of the programs: executable paths, parent process, sessions, waits.
#include <windows.h>

#include <cstdint>
#include <string>

#include "support/win/unique_handle.h"

namespace cadrelle {

// Full path of a process's executable. The own process: its module file name. Otherwise the
// main module's file name through a query-and-read handle (unless `allowLimited` is set and
// this process runs under WOW64, where that read sees the wrong modules); failing that, with
// `allowLimited`, the full image name through a limited-query handle; failing that, the bare
// executable file name from a process snapshot. Empty when all fail.
std::wstring GetProcessExePath(DWORD processId, bool allowLimited);
// The executable file name of the parent of `processId`; empty when either is not found.
std::wstring GetParentProcessExeName(DWORD processId);

// The window's process opened with `access`; none on failure.
win::UniqueHandle<win::KernelHandleTraits> OpenWindowProcess(HWND window, DWORD access);
// Sets the processor affinity of the window's process when both are non-zero.
bool SetWindowProcessAffinity(HWND window, DWORD_PTR mask);
// The object was signalled within the time.
bool WaitForObject(HANDLE handle, DWORD milliseconds);
// The session is a remote one.
bool IsRemoteSession();

// Session of a process; -1 when the system function is missing or fails.
int GetProcessSessionId(DWORD processId);
int GetCurrentSessionId();

// CRC-32 of the whole file read in 4096-byte blocks; 0 when it cannot be opened. A read
// error ends the loop with the CRC of the blocks read so far.
std::uint32_t Crc32OfFile(const std::wstring& path);

}  // namespace cadrelle
