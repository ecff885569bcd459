// The preview service's paint of a stored preview (request 34182 to its window: the whole
// round trip, the halftone scaling, the grey margin and the copy into the preview window)
// for ten windows, against a plain BitBlt of the same size into the same windows; and the
// memory the service keeps per preview.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/harness.h"
#include "center/plugins/preview_service_plugin.h"
#include "center/tests/plugin_test_app.h"
#include "support/os/dwm_bindings.h"
#include "support/os/system_bindings.h"
#include "support/win/scoped_dc.h"
#include "support/win/unique_handle.h"

namespace {

using namespace cadrelle;
using cadrelle::center::TPreviewServicePlugin;

constexpr int kWindows = 10;
constexpr int kSourceWidth = 320, kSourceHeight = 200;
constexpr int kPreviewWidth = 160, kPreviewHeight = 100;

constexpr char kDocument[] = R"(<App>
  <Options type="object">
    <Registry type="object"><PluginsOptions type="object">
      <PreviewService type="object"><Enabled type="object" ParamValue="-1"/></PreviewService>
    </PluginsOptions></Registry>
  </Options>
  <plugins><content><plugin name="PreviewService" type="PreviewServicePlugin"/></content></plugins>
</App>)";

HRESULT WINAPI CompositionOff(BOOL* enabled) {
  *enabled = FALSE;
  return S_OK;
}

LRESULT CALLBACK SourceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PRINTCLIENT || message == WM_PAINT) {
    PAINTSTRUCT paint{};
    HDC dc = message == WM_PAINT ? ::BeginPaint(window, &paint) : reinterpret_cast<HDC>(wParam);
    RECT client{};
    ::GetClientRect(window, &client);
    win::Brush brush(::CreateSolidBrush(RGB(30, 120, 200)));
    ::FillRect(dc, &client, brush.get());
    if (message == WM_PAINT) ::EndPaint(window, &paint);
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

void Pump() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
}

}  // namespace

int main() {
  BindSystemFunctions();
  BindDwmFunctions();
  ScopedDwmFunction composition("DwmIsCompositionEnabled", reinterpret_cast<FARPROC>(&CompositionOff));
  RefPtr<testing::TPluginTestApp> app = testing::TPluginTestApp::Load(kDocument);
  app->SetRunning(true);
  if (!app->AttachTree()) {
    std::printf("preview_service: the plug-in did not attach\n");
    return 1;
  }
  const auto plugin = app->FindByPath("plugins/PreviewService").Query<TPreviewServicePlugin>();
  plugin->SetDelays(10, 0);
  app->Broadcast(center::kBroadcastStarted);
  const HWND service = plugin->ServiceWindow();
  if (!service) {
    std::printf("preview_service: the service did not start\n");
    return 1;
  }

  WNDCLASSW wc{};
  wc.lpfnWndProc = &SourceProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"CadrellePreviewBenchSource";
  ::RegisterClassW(&wc);
  std::vector<win::Window> sources, previews;
  for (int i = 0; i < kWindows; ++i) {
    sources.emplace_back(::CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 10 * i, 10 * i,
                                           kSourceWidth, kSourceHeight, nullptr, nullptr, wc.hInstance, nullptr));
    previews.emplace_back(::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 400 + 10 * i, 10 * i,
                                            kPreviewWidth, kPreviewHeight, nullptr, nullptr, nullptr, nullptr));
  }
  // Every source captured before anything is measured.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    int ready = 0;
    for (auto& source : sources) {
      if (plugin->FindPreview(source.get())) {
        ++ready;
      } else {
        ::SendMessageW(service, center::kPreviewRequestUpdate, reinterpret_cast<WPARAM>(source.get()), 0);
      }
    }
    if (ready == kWindows) break;
    if (std::chrono::steady_clock::now() > deadline) {
      std::printf("preview_service: only %d of %d windows were captured\n", ready, kWindows);
      return 1;
    }
    Pump();
    ::Sleep(5);
  }
  for (int i = 0; i < kWindows; ++i) {
    if (::SendMessageW(service, center::kPreviewPaint, reinterpret_cast<WPARAM>(sources[i].get()),
                       reinterpret_cast<LPARAM>(previews[i].get())) != 1) {
      std::printf("preview_service: a paint was refused\n");
      return 1;
    }
  }

  win::WindowDc screen(nullptr);
  win::MemoryDc picture(::CreateCompatibleDC(screen.get()));
  win::Bitmap bitmap(::CreateCompatibleBitmap(screen.get(), kPreviewWidth, kPreviewHeight));
  win::SelectObjectScope select(picture.get(), bitmap.get());
  const bench::PairTimes paint = bench::TimePair(
      [&](long n) {
        for (long r = 0; r < n; ++r)
          for (int i = 0; i < kWindows; ++i)
            ::SendMessageW(service, center::kPreviewPaint, reinterpret_cast<WPARAM>(sources[i].get()),
                           reinterpret_cast<LPARAM>(previews[i].get()));
      },
      [&](long n) {
        for (long r = 0; r < n; ++r)
          for (int i = 0; i < kWindows; ++i) {
            win::WindowDc dc(previews[i].get());
            ::BitBlt(dc.get(), 0, 0, kPreviewWidth, kPreviewHeight, picture.get(), 0, 0, SRCCOPY);
          }
      });
  // The halftone scaling, the grey margin and the off-screen buffer against one copy: no design
  // target, the goal holds today's level (docs/performance.md). Levelled again once the test
  // display had X resources: the bare copy's DC stopped searching resource files at every font
  // selection and became three times cheaper, the preview's paint a sixth.
  bench::Report("paint of 10 previews (34182) vs BitBlt", 1 / paint.subject, 1 / paint.baseline, "rounds",
                bench::AtLeast(0.005, 0.002));

  const auto previewsHeld = plugin->Previews()->Count();
  const double perPreview = static_cast<double>(center::TWindowPreviewItem::MemoryInUse()) / kWindows;
  const double raw = 4.0 * kSourceWidth * kSourceHeight;
  if (!(perPreview > 0)) {
    bench::NotMeasured("memory per preview", "no picture memory");
  } else {
    std::printf("%-48s %14.0f bytes  raw picture %10.0f bytes  ratio %6.3f (%zu previews held)\n",
                "memory per preview", perPreview, raw, perPreview / raw, previewsHeld);
    // A preview keeps its window's picture once, as captured: memory does not move with the
    // machine's load, so the guard is the goal.
    bench::Check("memory per preview", std::to_string(static_cast<long long>(perPreview)) + " bytes", perPreview / raw,
                 bench::AtMost(1.0, 1.0, "of the raw picture"));
  }
  app->DetachTree();
  return bench::ExitCode();
}
