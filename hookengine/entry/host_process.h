#pragma once
// How the library finds windows in this process, decided once per load from the host
// executable: normal, light (no call-window-procedure hooks) or deferred offer.
#include <string>

namespace cadrelle::hook {

struct DetectionModes {
  bool light = false;     // windows found through the message hook and window-show events only
  bool deferred = false;  // window-position changes are offered later through ServiceMessage 24
};

// Pure rule for tests: the lower-cased host file name, its file description and which of the
// telltale modules are loaded.
struct HostFacts {
  std::wstring lowerName;
  std::wstring fileDescription;
  bool fixVersionDllLoaded = false;
  bool nviewLoaded = false;
};
DetectionModes DecideDetectionModes(const HostFacts& facts);

// Runs once per process load (a second call returns at once): decides the modes from the real
// host and prepares the shared hook stubs.
void CheckHostProcess();
const DetectionModes& CurrentDetectionModes();

}  // namespace cadrelle::hook
