#include "center/core/companion_events.h"

#include "support/win/unique_handle.h"

namespace cadrelle::center {
namespace {

constexpr CompanionEvent kEvents[] = {CompanionEvent::Startup, CompanionEvent::Shutdown,
                                      CompanionEvent::NeedRelogin};

// Main thread only: made by the start-up code, used by the hook-library steps.
win::Handle g_events[3];

}  // namespace

bool CreateCompanionEvents() {
  bool all = true;
  for (int i = 0; i < 3; ++i) {
    if (!g_events[i]) g_events[i].reset(::CreateEventW(nullptr, FALSE, FALSE, CompanionEventName(kEvents[i]).c_str()));
    all = all && g_events[i];
  }
  return all;
}

void CloseCompanionEvents() {
  for (auto& event : g_events) event.reset();
}

HANDLE CompanionEventHandle(CompanionEvent event) { return g_events[static_cast<int>(event)].get(); }

}  // namespace cadrelle::center
