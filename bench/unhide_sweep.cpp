// How soon a window that was destroyed while hidden leaves the unhide menu: the window
// registry's entry of the window (which carries what the menu shows) goes with a sweep of the
// center's sweeper. Departures per second against the plainest wait of one second, the sweep
// interval the center is built with (a fixed figure: a slower sweeper must show); a departure
// within four seconds is the goal.
#include <windows.h>

#include <cstdio>
#include <string>

#include "bench/harness.h"
#include "center/plugins/unhide_window_plugin.h"
#include "center/plugins/window_registry_plugin.h"
#include "center/tests/plugin_test_app.h"
#include "support/text/packed_values.h"
#include "support/win/unique_handle.h"

namespace {

using namespace cadrelle;

constexpr DWORD kSweepIntervalMs = 1000;
// A departure takes up to one sweep (a ratio of 1 to 2); the quick run fails a departure slower
// than about 7 s, which a sweeper ten times slower than built always is.
constexpr double kQuickGuard = 0.15;

constexpr char kDocument[] = R"(<App>
  <Options type="object">
    <Registry type="object"><PluginsOptions type="object"></PluginsOptions></Registry>
  </Options>
  <plugins><content>
    <plugin name="WindowRegistry" type="WindowRegistryPlugin"/>
    <plugin name="UnhideWindow" type="UnhideWindowPlugin"/>
  </content></plugins>
</App>)";

void Pump() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
}

// The report of a hook library that hid the window behind a notification-area icon.
std::string Hidden(HWND window) {
  const std::wstring caption = L"Hidden window";
  return PackValues({PackedHandle(window), std::string("tray"),
                     std::string(reinterpret_cast<const char*>(caption.data()), caption.size() * sizeof(wchar_t))});
}

}  // namespace

int main() {
  RefPtr<testing::TPluginTestApp> app = testing::TPluginTestApp::Load(kDocument);
  app->SetRunning(true);
  if (!app->AttachTree()) {
    std::printf("unhide_sweep: the plug-ins did not attach\n");
    return 1;
  }
  const auto registry = app->FindByPath("plugins/WindowRegistry").Query<center::TWindowRegistryPlugin>();
  const auto unhide = app->FindByPath("plugins/UnhideWindow").Query<center::TUnhideWindowPlugin>();
  center::RequestContext self;
  self.senderProcessId = ::GetCurrentProcessId();
  // As the server marks a hook library's request whose reply window is the sender's own: the
  // unhide receiver takes hidden windows only from a verified sender, about its own windows.
  self.verified = true;
  int status = 0;
  const bench::PairTimes times = bench::TimePair(
      [&](long n) {
        for (long k = 0; k < n; ++k) {
          HWND window = nullptr;
          bench::Untimed([&] {
            window = ::CreateWindowExW(0, L"STATIC", L"Hidden window", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr,
                                       nullptr, nullptr);
            registry->GetWindowItem(window);
            std::string result;
            unhide->Notify(center::kUnhideWindowHidden, Hidden(window), result, self);
            std::string caption;
            if (!registry->FindWindowItem(window)->GetParam(center::kUnhideCaptionParam, caption)) status = 2;
          });
          ::DestroyWindow(window);
          const double start = bench::Seconds();
          while (registry->FindWindowItem(window)) {
            Pump();
            ::Sleep(1);
            if (bench::Seconds() - start > 30) {
              std::printf("unhide_sweep: the destroyed window is still listed after 30 s\n");
              status = 3;
              return;
            }
          }
        }
      },
      [&](long n) {
        for (long k = 0; k < n; ++k) ::Sleep(kSweepIntervalMs);
      });
  bench::Report("a destroyed hidden window leaves the unhide list", 1 / times.subject, 1 / times.baseline,
                "departures", bench::AtLeast(0.25, kQuickGuard));
  app->DetachTree();
  return bench::ExitCode(status);
}
