#include "support/os/shutdown_fault_trap.h"

namespace cadrelle {
namespace {

const BYTE* g_moduleStart = nullptr;
const BYTE* g_moduleEnd = nullptr;

LONG CALLBACK TrapHandler(EXCEPTION_POINTERS* info) {
  const auto* address = static_cast<const BYTE*>(info->ExceptionRecord->ExceptionAddress);
  // Only faults in this library's own code; the host's exceptions are its own business.
  if (address < g_moduleStart || address >= g_moduleEnd) return EXCEPTION_CONTINUE_SEARCH;
  DWORD result = 3;  // the reporting library or function is missing
  if (HMODULE faultrep = ::LoadLibraryW(L"Faultrep.dll")) {
    using ReportFaultFn = DWORD(WINAPI*)(EXCEPTION_POINTERS*, DWORD);
    if (auto report = reinterpret_cast<ReportFaultFn>(
            reinterpret_cast<void*>(::GetProcAddress(faultrep, "ReportFault"))))
      result = report(info, 0);
  }
  ::ExitProcess(ShutdownFaultTrap::ExitCodeForReport(result));
}

}  // namespace

UINT ShutdownFaultTrap::ExitCodeForReport(DWORD r) noexcept {
  return (r == 0 || r == 1 || r == 2 || r == 6 || r == 7) ? 0 : 216;
}

ShutdownFaultTrap::ShutdownFaultTrap(HMODULE module) noexcept {
  if (!module) return;
  const auto* base = reinterpret_cast<const BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  g_moduleStart = base;
  g_moduleEnd = base + nt->OptionalHeader.SizeOfImage;
  handler_ = ::AddVectoredExceptionHandler(1, &TrapHandler);
}

ShutdownFaultTrap::~ShutdownFaultTrap() {
  if (handler_) ::RemoveVectoredExceptionHandler(handler_);
}

}  // namespace cadrelle
