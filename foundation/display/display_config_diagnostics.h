#pragma once
// Diagnostics of the monitor model's build from the display configuration: while the build
// runs, copies of the raw paths and modes lie in memory registered for error reports, so that
// a crash report carries them; an exception that the build catches is reported as a fault
// with the paths and modes on the reporting stack.
#include <windows.h>

#include <memory>

#include "foundation/display/display_config_snapshot.h"

namespace cadrelle {

class DisplaySystem;

class DisplayConfigReportBlocks {
 public:
  // Copies the arrays into freshly committed memory and registers them, with a header block
  // that locates them, when the system offers the registration.
  DisplayConfigReportBlocks(const TDisplayConfigPaths& paths, const TDisplayConfigModes& modes);
  // Unregisters and frees the blocks.
  ~DisplayConfigReportBlocks();
  DisplayConfigReportBlocks(const DisplayConfigReportBlocks&) = delete;
  DisplayConfigReportBlocks& operator=(const DisplayConfigReportBlocks&) = delete;

 private:
  struct Blocks;
  std::unique_ptr<Blocks> blocks_;
};

// Remembers the last exception raised on the constructing thread until destroyed (the record
// is cleared at both ends). The process-wide handler behind it is installed once.
class RaisedExceptionMemory {
 public:
  RaisedExceptionMemory();
  ~RaisedExceptionMemory();
  RaisedExceptionMemory(const RaisedExceptionMemory&) = delete;
  RaisedExceptionMemory& operator=(const RaisedExceptionMemory&) = delete;

  // The remembered record; false when nothing was raised (or the run time raises its
  // exceptions without the system, as 32-bit builds do).
  bool Last(EXCEPTION_RECORD& record) const;
};

// Code of the record reported when no raised exception was remembered.
inline constexpr DWORD kDisplayConfigFaultCode = 0xE0CCD001;

// Reports a fault of the build through the system: the remembered exception (or a record of
// its own), the current thread context, and on this stack a record of the paths and modes
// between the markers "StackCCD", "Paths", "Modes" and "End" (at most 64 paths, 16 modes).
void ReportDisplayConfigFault(DisplaySystem& system, const TDisplayConfigPaths& paths,
                              const TDisplayConfigModes& modes,
                              const RaisedExceptionMemory& memory);

}  // namespace cadrelle
