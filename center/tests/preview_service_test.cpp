// The preview service under the stand-in application: captures of windows painted in known
// colours, the paint into a preview window (checked on its pixels), the size answers, merged
// requests, excluded classes, the sweep of windows that are gone, the state that follows
// desktop composition, and the refusal of windows of other processes.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "center/plugins/preview_service_plugin.h"
#include "center/plugins/preview_windows.h"
#include "center/tests/helpers/painted_window.h"
#include "center/tests/plugin_app_fixture.h"
#include "center/tests/plugin_test_app.h"
#include "support/os/dwm_bindings.h"
#include "support/os/product_names.h"
#include "support/os/system_bindings.h"
#include "support/tests/helpers/pump.h"
#include "support/win/scoped_dc.h"
#include "support/win/unique_handle.h"

namespace cadrelle::center {
namespace {

using cadrelle::testing::PumpPosted;
using cadrelle::testing::PumpUntil;
using cadrelle::testing::TPluginTestApp;

using cadrelle::testing::kBlue;
using cadrelle::testing::kRed;
using cadrelle::testing::IsMarginGrey;
using cadrelle::testing::Near;
using cadrelle::testing::PaintedWindow;
using cadrelle::testing::PixelAt;
using cadrelle::testing::PreviewWindow;

std::string PreviewDocument(bool enabled) {
  return testing::PluginDocument(std::string(R"(<PreviewService type="object"><Enabled type="object" ParamValue=")") +
                                     (enabled ? "-1" : "0") + R"("/></PreviewService>)",
                                 {"PreviewService"});
}


BOOL g_composition = FALSE;
HRESULT WINAPI FakeComposition(BOOL* enabled) {
  *enabled = g_composition;
  return S_OK;
}

class PreviewService : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    BindSystemFunctions();
    BindDwmFunctions();
  }
  void SetUp() override {
    g_composition = FALSE;
    composition_ = std::make_unique<ScopedDwmFunction>("DwmIsCompositionEnabled", reinterpret_cast<FARPROC>(&FakeComposition));
    app_ = TPluginTestApp::Load(PreviewDocument(true));
    app_->SetRunning(true);
    ASSERT_TRUE(app_->AttachTree());
    Plugin()->SetDelays(200, 50);
    app_->Broadcast(kBroadcastStarted);
  }
  void TearDown() override {
    if (app_) app_->DetachTree();
    app_.reset();
    composition_.reset();
  }
  RefPtr<TPreviewServicePlugin> Plugin() {
    return app_->FindByPath("plugins/PreviewService").Query<TPreviewServicePlugin>();
  }
  HWND Service() { return ::FindWindowExA(HWND_MESSAGE, nullptr, kPreviewServiceWindowClass, nullptr); }
  LRESULT Send(UINT message, HWND source, LPARAM lParam = 0) {
    return ::SendMessageW(Service(), message, reinterpret_cast<WPARAM>(source), lParam);
  }
  // Asks for a capture and waits for it.
  bool Capture(PaintedWindow& source) {
    const int before = source.prints;
    Send(kPreviewRequestUpdate, source.get());
    return PumpUntil([&] { return source.prints > before && Plugin()->FindPreview(source.get()); });
  }

  // A capture that the service schedules after everything before it, with the event's delay,
  // which is longer than a request's: once it is done, every capture timer set before it has
  // fired (timers fire in the order they fall due).
  void Fence() {
    PaintedWindow fence(L"CadrellePreviewFence", 40, 30);
    ::PostMessageW(app_->GetHandlerWindow(), ::RegisterWindowMessageW(kWinEventMessageName), EVENT_OBJECT_SHOW,
                   reinterpret_cast<LPARAM>(fence.get()));
    EXPECT_TRUE(PumpUntil([&] { return fence.prints > 0; })) << "the fence's capture did not come";
  }

  RefPtr<TPluginTestApp> app_;
  std::unique_ptr<ScopedDwmFunction> composition_;
};

TEST_F(PreviewService, APreviewIsPaintedScaledWithItsAspectRatioAndGreyBeside) {
  ASSERT_TRUE(Plugin()->IsActive());
  ASSERT_NE(Service(), nullptr);
  PaintedWindow source(L"CadrellePreviewSource", 200, 100);
  win::Window wide = PreviewWindow(200, 50);
  win::Window tall = PreviewWindow(100, 100);
  EXPECT_EQ(Send(kPreviewSetWindow, source.get(), reinterpret_cast<LPARAM>(wide.get())), 0);
  ASSERT_TRUE(Capture(source));
  EXPECT_EQ(Send(kPreviewGetSize, source.get()), MAKELONG(200, 100));
  EXPECT_EQ(Send(kPreviewHasSize, source.get()), 1);

  // Wider than the picture: 100 x 50 in the middle, grey left and right.
  EXPECT_EQ(Send(kPreviewPaint, source.get(), reinterpret_cast<LPARAM>(wide.get())), 1);
  EXPECT_TRUE(IsMarginGrey(PixelAt(wide.get(), 10, 25))) << std::hex << PixelAt(wide.get(), 10, 25);
  EXPECT_TRUE(Near(PixelAt(wide.get(), 70, 25), kRed)) << std::hex << PixelAt(wide.get(), 70, 25);
  EXPECT_TRUE(Near(PixelAt(wide.get(), 130, 25), kBlue)) << std::hex << PixelAt(wide.get(), 130, 25);
  EXPECT_TRUE(IsMarginGrey(PixelAt(wide.get(), 190, 25)));
  // Taller than the picture: 100 x 50 in the middle, grey above and below.
  EXPECT_EQ(Send(kPreviewPaint, source.get(), reinterpret_cast<LPARAM>(tall.get())), 1);
  EXPECT_TRUE(IsMarginGrey(PixelAt(tall.get(), 50, 10))) << std::hex << PixelAt(tall.get(), 50, 10);
  EXPECT_TRUE(Near(PixelAt(tall.get(), 25, 50), kRed));
  EXPECT_TRUE(Near(PixelAt(tall.get(), 75, 50), kBlue));
  EXPECT_TRUE(IsMarginGrey(PixelAt(tall.get(), 50, 90)));
}

TEST_F(PreviewService, RequestsWithinTheDelayMakeOneCapture) {
  PaintedWindow source(L"CadrellePreviewSource", 120, 80);
  ASSERT_TRUE(Capture(source));
  const int before = source.prints;
  for (int i = 0; i < 5; ++i) Send(kPreviewRequestUpdate, source.get());
  ASSERT_TRUE(PumpUntil([&] { return source.prints > before; }));
  Fence();
  EXPECT_EQ(source.prints, before + 1);
}

TEST_F(PreviewService, WithoutAPreviewTheSizeIsTheNormalPlacementOrFiftyByForty) {
  PaintedWindow hidden(L"CadrellePreviewSource", 160, 90, false);  // not suitable: no preview
  RECT frame{};
  ::GetWindowRect(hidden.get(), &frame);
  EXPECT_EQ(Send(kPreviewGetSize, hidden.get()), MAKELONG(frame.right - frame.left, frame.bottom - frame.top));
  EXPECT_EQ(Send(kPreviewHasSize, hidden.get()), 1);
  win::Window empty(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(Send(kPreviewGetSize, empty.get()), MAKELONG(50, 40));
  EXPECT_EQ(Send(kPreviewHasSize, empty.get()), 0);

  // Without a preview the window's icon is painted on grey; still answered with 1.
  win::Window preview = PreviewWindow(64, 64);
  EXPECT_EQ(Send(kPreviewPaint, hidden.get(), reinterpret_cast<LPARAM>(preview.get())), 1);
  EXPECT_TRUE(IsMarginGrey(PixelAt(preview.get(), 1, 1)));
}

TEST_F(PreviewService, ShellAndToolTipClassesAreNeverCaptured) {
  EXPECT_TRUE(IsExcludedPreviewClass(L"Shell_TrayWnd"));
  EXPECT_TRUE(IsExcludedPreviewClass(L"tooltips_class32"));
  EXPECT_TRUE(IsExcludedPreviewClass(L"OleDdeWndClass 0x######## "));
  EXPECT_FALSE(IsExcludedPreviewClass(L"OleDdeWndClass 0x00001234 "));
  EXPECT_FALSE(IsExcludedPreviewClass(L"Shell"));
  EXPECT_FALSE(IsExcludedPreviewClass(L"Notepad"));

  PaintedWindow tray(L"Shell_TrayWnd", 120, 30);
  ASSERT_FALSE(IsPreviewableWindow(tray.get()));
  Send(kPreviewSetWindow, tray.get(), reinterpret_cast<LPARAM>(tray.get()));
  Send(kPreviewRequestUpdate, tray.get());
  ::SendMessageW(Service(), WM_TIMER, reinterpret_cast<WPARAM>(tray.get()), 0);
  Fence();
  EXPECT_EQ(tray.prints, 0);
  EXPECT_FALSE(Plugin()->FindPreview(tray.get()));
}

TEST_F(PreviewService, ThePreviewOfAWindowThatIsGoneIsSweptAway) {
  PaintedWindow source(L"CadrellePreviewSource", 100, 60);
  ASSERT_TRUE(Capture(source));
  const std::int32_t key = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(source.get()));
  ASSERT_TRUE(Plugin()->Previews()->Contains(key));
  source.Destroy();
  EXPECT_TRUE(PumpUntil([&] { return !Plugin()->Previews()->Contains(key); }, 3000));
}

TEST_F(PreviewService, WindowsOfOtherProcessesAreNeitherSourceNorTargetOfAPaint) {
  PaintedWindow source(L"CadrellePreviewSource", 100, 60);
  ASSERT_TRUE(Capture(source));
  const HWND foreign = ::GetDesktopWindow();  // the desktop belongs to another process under Wine too
  DWORD foreignProcess = 0;
  ::GetWindowThreadProcessId(foreign, &foreignProcess);
  if (foreignProcess == ::GetCurrentProcessId()) GTEST_SKIP() << "the desktop window is this process's";
  win::Window preview = PreviewWindow(60, 40);
  EXPECT_EQ(Send(kPreviewPaint, foreign, reinterpret_cast<LPARAM>(preview.get())), 0);
  EXPECT_EQ(Send(kPreviewPaint, source.get(), reinterpret_cast<LPARAM>(foreign)), 0);
  EXPECT_EQ(Send(kPreviewSetWindow, source.get(), reinterpret_cast<LPARAM>(foreign)), 0);
  EXPECT_EQ(Plugin()->FindPreview(source.get())->GetPreviewWindow(), nullptr);
  EXPECT_FALSE(Plugin()->FindPreviewForWindow(source.get(), foreignProcess));
}

TEST_F(PreviewService, TheServiceRunsOnlyWhileCompositionIsOffTheCenterRunsAndTheOptionIsOn) {
  ASSERT_TRUE(Plugin()->IsActive());
  g_composition = TRUE;
  ::SendMessageW(app_->GetHandlerWindow(), WM_DWMCOMPOSITIONCHANGED, 0, 0);
  EXPECT_FALSE(Plugin()->IsActive());
  EXPECT_EQ(Service(), nullptr);

  // Composition goes off: the service starts and captures the windows after the delay.
  PaintedWindow source(L"CadrellePreviewSource", 100, 60);
  g_composition = FALSE;
  ::SendMessageW(app_->GetHandlerWindow(), WM_DWMCOMPOSITIONCHANGED, 0, 0);
  ASSERT_TRUE(Plugin()->IsActive());
  EXPECT_TRUE(PumpUntil([&] { return source.prints > 0 && Plugin()->FindPreview(source.get()); }));

  // Suspended: gone; resumed: back.
  app_->SetRunning(false);
  app_->Broadcast(kBroadcastSuspended);
  EXPECT_FALSE(Plugin()->IsActive());
  EXPECT_FALSE(CurrentPreviewService());
  app_->SetRunning(true);
  app_->Broadcast(kBroadcastResumed);
  EXPECT_TRUE(Plugin()->IsActive());
  EXPECT_TRUE(CurrentPreviewService());

  // The option off: stopped at the next state check.
  Plugin()->WriteOption("Enabled", Value(false));
  Plugin()->SettingsChanged(false);
  PumpUntil([&] { return !Plugin()->IsActive(); }, 2000);
  EXPECT_FALSE(Plugin()->IsActive());
}

TEST_F(PreviewService, WindowsTheHookLibrariesSawAppearAreCapturedAfterTheDelay) {
  PaintedWindow source(L"CadrellePreviewSource", 100, 60);
  const int before = source.prints;
  const UINT winEvent = ::RegisterWindowMessageW(L"WinEventMessage_{AB8B5D3D-BCDE-4C8D-A14E-7254025A1F97}");
  ::PostMessageW(app_->GetHandlerWindow(), winEvent, EVENT_OBJECT_SHOW, reinterpret_cast<LPARAM>(source.get()));
  EXPECT_TRUE(PumpUntil([&] { return source.prints > before; }));
}

TEST_F(PreviewService, TheEndOfAMoveOrARestoreSchedulesACapture) {
  // Captures after an event without a delay: the service posts its timer's message at once, so
  // the fence's event, given after, proves that the one before it had its effect.
  Plugin()->SetDelays(0, 50);
  PaintedWindow source(L"CadrellePreviewSource", 100, 60);
  PaintedWindow fence(L"CadrellePreviewFence", 40, 30);
  ASSERT_TRUE(Capture(source));
  for (const DWORD event : {DWORD{EVENT_SYSTEM_MOVESIZEEND}, DWORD{EVENT_SYSTEM_MINIMIZEEND}}) {
    const int before = source.prints;
    const int fenceBefore = fence.prints;
    // An event about a part of the window is not the window's.
    ::NotifyWinEvent(event, source.get(), OBJID_CLIENT, CHILDID_SELF);
    ::NotifyWinEvent(event, fence.get(), OBJID_WINDOW, CHILDID_SELF);
    ASSERT_TRUE(PumpUntil([&] { return fence.prints > fenceBefore; })) << event;
    EXPECT_EQ(source.prints, before);
    ::NotifyWinEvent(event, source.get(), OBJID_WINDOW, CHILDID_SELF);
    EXPECT_TRUE(PumpUntil([&] { return source.prints > before; })) << event;
  }
  // Not while the center is suspended.
  app_->SetRunning(false);
  app_->Broadcast(kBroadcastSuspended);
  EXPECT_FALSE(Plugin()->IsActive());
}

}  // namespace
}  // namespace cadrelle::center
