#pragma once
// While the library shuts down, a fault in its own code must not bring up the host's crash
// handling with a half-unloaded library on the stack: it is reported to Windows Error Reporting
// and the process ends (exit code 0 when the report went through, else 216).
#include <windows.h>

namespace cadrelle {

class ShutdownFaultTrap {
 public:
  explicit ShutdownFaultTrap(HMODULE module) noexcept;
  ShutdownFaultTrap(const ShutdownFaultTrap&) = delete;
  ShutdownFaultTrap& operator=(const ShutdownFaultTrap&) = delete;
  ~ShutdownFaultTrap();

  // Exit code for a ReportFault result.
  static UINT ExitCodeForReport(DWORD reportResult) noexcept;

 private:
  void* handler_ = nullptr;
};

}  // namespace cadrelle
