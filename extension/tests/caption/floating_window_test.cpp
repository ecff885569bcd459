// The caption buttons' floating window. Wine has no desktop composition, so the trigger never
// makes one on its own there; these tests make it through the trigger's test entry point on a
// window of this process extended as the rule dispatcher extends windows, and check its window
// procedure and z-order guard.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "extension/captionbuttons/caption_button_trigger.h"
#include "extension/extender/window_extender.h"
#include "extension/registration/extension_classes.h"
#include "extension/tests/helpers/extender_owner.h"
#include "extension/tests/helpers/probe_parts.h"
#include "hookengine/dispatcher/icon_pool.h"
#include "support/tests/helpers/pump.h"
#include "support/tests/helpers/screen_pixels.h"
#include "support/text/packed_values.h"
#include "hookengine/framework/framework_classes.h"
#include "hookengine/framework/item_registry.h"
#include "hookengine/messages/library_messages.h"
#include "support/windows/window_dpi.h"
#include "support/windows/window_geometry.h"
#include "support/win/unique_handle.h"

namespace cadrelle::hook {
namespace {

constexpr wchar_t kClass[] = L"CadrelleFloatingWindowTarget";

using probe::StandInOwner;

using testing::PumpUntil;

class FloatingWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterLibraryMessages();
    RegisterFrameworkItemClasses();
    RegisterExtensionItemClasses();
    WNDCLASSW wc{};
    wc.lpfnWndProc = &::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    ::RegisterClassW(&wc);
  }
  void SetUp() override {
    window_.reset(::CreateWindowExW(0, kClass, L"Floating", WS_OVERLAPPEDWINDOW, 100, 100, 400, 200, nullptr, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(window_);
    ::ShowWindow(W(), SW_SHOWNOACTIVATE);
    const RefPtr<IWindowExtender> extender = owner_->Extend("\\trigger=CAPTIONBUTTONTRIGGER{\\name=CaptionButtons}", W());
    ASSERT_TRUE(extender);
    trigger_ = probe::CaptionTrigger(extender);
    ASSERT_TRUE(trigger_);
    ASSERT_TRUE(trigger_->IsAttached());
    trigger_->CreateFloatingWindowForTests();
    ASSERT_TRUE(trigger_->FloatingWindowReady());
    floating_ = trigger_->FloatingWindow();
    ASSERT_TRUE(::IsWindowVisible(floating_));
  }
  void TearDown() override {
    trigger_.reset();
    owner_->CloseAll();
    window_.reset();
  }
  HWND W() const { return window_.get(); }
  static RECT Rect(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return r;
  }

  RefPtr<StandInOwner> owner_ = MakeRef<StandInOwner>();
  win::Window window_;
  RefPtr<TEACaptionButtonTrigger> trigger_;
  HWND floating_ = nullptr;
};

TEST_F(FloatingWindow, AHideFromAnotherThreadBecomesAShowAndItGoesWithItsWindow) {
  std::atomic<bool> done{false};
  std::thread other([&] {
    ::ShowWindow(floating_, SW_HIDE);
    done = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
  other.join();
  EXPECT_TRUE(::IsWindowVisible(floating_));
  // The window hides itself: the floating window goes with it.
  ::ShowWindow(W(), SW_HIDE);
  EXPECT_FALSE(::IsWindowVisible(floating_));
  ::ShowWindow(W(), SW_SHOWNOACTIVATE);
  EXPECT_TRUE(::IsWindowVisible(floating_));
}

TEST_F(FloatingWindow, ItStaysRightAboveItsWindowWhenThatTurnsTopmost) {
  ::SetWindowPos(W(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(::GetWindow(W(), GW_HWNDPREV), floating_);
  ::SetWindowPos(W(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

TEST_F(FloatingWindow, ItsRegionEndsAtTheWindowsEdges) {
  const RECT window = Rect(W()), floating = Rect(floating_);
  // It reaches beyond the window's right edge by its drawing margin.
  EXPECT_GT(floating.right, window.right);
  RECT box{};
  ASSERT_NE(::GetWindowRgnBox(floating_, &box), ERROR);
  EXPECT_EQ(floating.left + box.right, window.right);
  EXPECT_GE(floating.left + box.left, window.left);
  // It follows a move of the window.
  ::SetWindowPos(W(), nullptr, 60, 80, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  const RECT moved = Rect(W()), follows = Rect(floating_);
  ASSERT_NE(::GetWindowRgnBox(floating_, &box), ERROR);
  EXPECT_EQ(follows.left + box.right, moved.right);
  EXPECT_EQ(follows.right - follows.left, trigger_->ButtonsBlockWidth() + 14);
}

TEST_F(FloatingWindow, AfterADpiChangeItsHeightIsTheScaledCaptionHeightAlone) {
  RefPtr<IWindowHandler> handler = trigger_->GetWindowHandler();
  ASSERT_TRUE(handler);
  const int scaled =
      ::MulDiv(GetCaptionHeight(W(), 2), handler->GetWindowNonClientDPI(), static_cast<int>(GetSystemDpi()));
  EXPECT_EQ(trigger_->FloatingWindowHeight(), scaled + 14);
  RECT suggested = Rect(W());
  ::SendMessageW(W(), 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(trigger_->FloatingWindowHeight(), scaled);
}

// The buttons of a window of this process, with the pool holding the trigger's skin: each paints
// its colour into the frame through the window DC.
TEST(CaptionButtonsInThisProcess, PaintIntoTheFrameWithTheSkinsSet) {
  RegisterLibraryMessages();
  RegisterFrameworkItemClasses();
  RegisterExtensionItemClasses();
  probe::RegisterProbeParts();
  WNDCLASSW wc{};
  wc.lpfnWndProc = &::DefWindowProcW;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = kClass;
  ::RegisterClassW(&wc);
  std::vector<std::string> lines;
  probe::SetSink([&](const std::string& line) { lines.push_back(line); });
  const RefPtr<IIconPoolControl> pool = CreateIconPool();
  ASSERT_TRUE(pool);
  std::string skins;
  AppendPackedValue(skins, std::string("Probe"));
  AppendPackedValue(skins, std::string());
  pool->SetIconManagerParamsString(skins, 96);
  win::Window window(::CreateWindowExW(0, kClass, L"Painted", WS_OVERLAPPEDWINDOW, 100, 100, 400, 200, nullptr, nullptr,
                                       ::GetModuleHandleW(nullptr), nullptr));
  ::ShowWindow(window.get(), SW_SHOWNOACTIVATE);
  RefPtr<StandInOwner> owner = MakeRef<StandInOwner>();
  ASSERT_TRUE(owner->Extend("\\trigger=CAPTIONBUTTONTRIGGER{\\name=CaptionButtons\\skin=Probe"
                            "\\agent={\\type=PROBECAPTIONBUTTON\\name=red\\colour=ff0000}}",
                            window.get()));
  EXPECT_TRUE(PumpUntil([&] { return !lines.empty(); }));
  ASSERT_FALSE(lines.empty());
  RECT r{};
  ASSERT_EQ(std::sscanf(lines.back().c_str(), "probe painted red %ld %ld %ld %ld", &r.left, &r.top, &r.right, &r.bottom), 4)
      << lines.back();
  ::RedrawWindow(window.get(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_TRUE(PumpUntil([&] { return testing::FindColour(r, 0xFF0000).count == (r.right - r.left) * (r.bottom - r.top); }));
  owner->CloseAll();
  WithdrawIconPool(pool.get());
  probe::SetSink(nullptr);
}

}  // namespace
}  // namespace cadrelle::hook
