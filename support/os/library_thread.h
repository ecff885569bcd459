#pragma once
// Threads of the hook library. Each one holds a load reference on the library and counts in
// the busy counter while it runs, so the library cannot be unloaded under it; the reference is
// released by FreeLibraryAndExitThread as the thread ends.
#include <windows.h>

#include <cstdint>

#include "support/os/library_module.h"

namespace cadrelle {

using LibraryThreadCallback = DWORD (*)(void* parameter);

// Starts a thread that runs callback(parameter) while the library is pinned. When handle is
// given it receives the thread handle, which the caller then closes. When the thread cannot be
// created the pin is given back at once and false is returned.
bool StartLibraryThread(SECURITY_ATTRIBUTES* security, LibraryThreadCallback callback, void* parameter,
                        HANDLE* handle = nullptr) noexcept;

// With takeReference: one load reference on the module holding this code. Always increments
// the busy counter; returns the new count.
std::intptr_t PinLibrary(bool takeReference) noexcept;
// Decrements the busy counter. With releaseReference the calling thread ends through
// FreeLibraryAndExitThread(library, exitCode) and the call does not return.
std::intptr_t UnpinLibrary(bool releaseReference, DWORD exitCode) noexcept;

// Makes thread creation fail, so tests can reach the path where a thread cannot be started.
void FailLibraryThreadCreationForTests(bool fail) noexcept;

}  // namespace cadrelle
