// The window picker in the tests' virtual desktop (the whole program runs there), dragged with
// SendInput over the windows of window_targets.exe and checked on screen pixels.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/picker/find_window.h"
#include "foundation/picker/window_outline.h"
#include "support/tests/helpers/child_process.h"

namespace cadrelle {
namespace {

constexpr COLORREF kGrey = RGB(192, 192, 192);       // the helper windows' background
constexpr COLORREF kInverted = RGB(63, 63, 63);      // the same, inverted

// Pumps this thread's messages until the condition holds or the time passes (on a busy machine
// another program's drawing can take seconds).
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

void SendMouse(DWORD flags, POINT at = {}) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  if (flags & MOUSEEVENTF_MOVE) {
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    input.mi.dwFlags |= MOUSEEVENTF_ABSOLUTE;
    input.mi.dx = (at.x * 65536 + width / 2) / width;
    input.mi.dy = (at.y * 65536 + height / 2) / height;
  }
  ::SendInput(1, &input, sizeof(input));
}

void SendKey(WORD key) {
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
  inputs[0].ki.wVk = inputs[1].ki.wVk = key;
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  ::SendInput(2, inputs, sizeof(INPUT));
}

COLORREF ScreenPixel(int x, int y) {
  HDC screen = ::GetDC(nullptr);
  const COLORREF color = ::GetPixel(screen, x, y);
  ::ReleaseDC(nullptr, screen);
  return color;
}

POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The frame bands of a window with a flat grey face: inverted or not, read at the middle of
// each band, with a point well inside that never changes.
bool Outlined(const RECT& r) {
  const POINT c = Centre(r);
  return ScreenPixel(c.x, r.top + 1) == kInverted && ScreenPixel(c.x, r.bottom - 2) == kInverted &&
         ScreenPixel(r.left + 1, c.y) == kInverted && ScreenPixel(r.right - 2, c.y) == kInverted &&
         ScreenPixel(r.left + 4, c.y) == kGrey && ScreenPixel(c.x, r.top + 3) == kGrey;
}
bool Plain(const RECT& r) {
  const POINT c = Centre(r);
  return ScreenPixel(c.x, r.top + 1) == kGrey && ScreenPixel(c.x, r.bottom - 2) == kGrey &&
         ScreenPixel(r.left + 1, c.y) == kGrey && ScreenPixel(r.right - 2, c.y) == kGrey;
}

struct Target {
  HWND window = nullptr;
  RECT rect{};
};

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(window, message, wParam, lParam);
}

class WindowPicker : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    helper_ = std::make_unique<testing::ChildProcess>();
    ASSERT_TRUE(helper_->Start(testing::ProgramFolder() + L"window_targets.exe", L"picker"));
    ASSERT_TRUE(helper_->WaitFor("ready", 20000)) << helper_->Transcript();
    for (;;) {
      auto line = helper_->WaitFor("window ", 0);
      if (!line) break;
      std::istringstream in(line->substr(7));
      std::string kind;
      std::uintptr_t handle = 0;
      Target t;
      in >> kind >> handle >> t.rect.left >> t.rect.top >> t.rect.right >> t.rect.bottom;
      t.window = reinterpret_cast<HWND>(handle);
      targets_[kind] = t;
    }
    WNDCLASSW wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"PickerHost";
    ::RegisterClassW(&wc);
    host_ = ::CreateWindowExW(WS_EX_TOPMOST, L"PickerHost", L"picker host", WS_POPUP | WS_CAPTION | WS_VISIBLE, 560,
                              440, 200, 120, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  }
  static void TearDownTestSuite() {
    ::DestroyWindow(host_);
    helper_.reset();
  }

  void SetUp() override {
    ASSERT_EQ(targets_.size(), 8u) << helper_->Transcript();
    picker_ = std::make_unique<TFindWindow>(host_, 20, 20);
    picker_->BeforeSelectWindow = [this](TFindWindow&, HWND& window, bool& cancel) {
      before_.push_back(window);
      if (window == cancelFor_) cancel = true;
    };
    picker_->AfterSelectWindow = [this](TFindWindow&, HWND window) { after_.push_back(window); };
    picker_->CancelSelectWindow = [this](TFindWindow&) { ++cancels_; };
    ::SetForegroundWindow(host_);
    ASSERT_TRUE(PumpUntil([] { return ::GetForegroundWindow() == host_; }));
  }

  void TearDown() override {
    SendMouse(MOUSEEVENTF_LEFTUP);
    PumpUntil([this] { return !picker_->Picking(); });
    picker_.reset();
  }

  POINT ControlCentre() const {
    RECT r;
    ::GetWindowRect(picker_->Handle(), &r);
    return Centre(r);
  }

  void MoveTo(POINT at) {
    cursor_ = at;
    // Wine moves the X pointer after the input, and the desktop's thread turns the X server's
    // motion events back into input, late: for a moment the cursor is back at its former
    // place. The move is therefore sent again once the desktop has answered a message (it has
    // read those events by then), and this thread takes its messages only after that.
    for (int round = 0; round < 2; ++round) {
      SendMouse(MOUSEEVENTF_MOVE, at);
      DWORD_PTR result = 0;
      ::SendMessageTimeoutW(::GetDesktopWindow(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
    }
    ASSERT_TRUE(PumpUntil([at] {
      POINT now;
      ::GetCursorPos(&now);
      return std::abs(now.x - at.x) <= 1 && std::abs(now.y - at.y) <= 1;
    })) << at.x << "," << at.y;
  }

  // The left button released where the drag left the cursor, the point in the input (a button's
  // input without one lands where Wine's cursor is, now and then a former place:
  // docs/platform.md).
  void Release() { SendMouse(MOUSEEVENTF_LEFTUP | MOUSEEVENTF_MOVE, cursor_); }

  // What the thread's input state is, for failure messages.
  std::string State() const {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    std::ostringstream text;
    text << " cursor " << cursor.x << "," << cursor.y << " capture " << ::GetCapture() << " foreground "
         << ::GetForegroundWindow() << " picking " << picker_->Picking() << " control " << picker_->Handle()
         << " host " << host_ << " asked";
    for (HWND window : before_) text << " " << window;
    return text.str();
  }

  // Presses the left button on the control and waits until the pick runs and has asked about
  // the control's own place (moved by a pixel there); the record starts after that.
  void StartDrag() {
    MoveTo(ControlCentre());
    // With its point: a late echo of an earlier move cannot come between the move and the press.
    SendMouse(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_MOVE, ControlCentre());
    ASSERT_TRUE(PumpUntil([this] { return picker_->Picking() && ::GetCapture() == picker_->Handle(); })) << State();
    const HWND own[] = {picker_->Handle(), host_};
    const auto asked = [&] { return !before_.empty() && (before_.back() == own[0] || before_.back() == own[1]); };
    // Made again when the picker missed it (as in DragOver).
    for (int attempt = 0; attempt < 3 && !asked(); ++attempt) {
      ASSERT_NO_FATAL_FAILURE(MoveTo({ControlCentre().x + 1 + attempt % 2, ControlCentre().y + 1}));
      PumpUntil(asked, std::chrono::seconds(5));
    }
    ASSERT_TRUE(asked()) << State();
    before_.clear();
    after_.clear();
  }

  // Moves over the target and waits until the picker has asked about the expected window
  // (the target itself unless given). The picker reads the cursor when a move message comes:
  // when the last one came while a late echo had the cursor elsewhere, no later message tells
  // it the cursor is back, and the move is made again (by a pixel and back: a move to where
  // the cursor already is makes no message).
  void DragOver(const char* kind, HWND expected = nullptr, POINT offset = {}) {
    if (!expected) expected = Window(kind);
    POINT at = Centre(targets_[kind].rect);
    at.x += offset.x;
    at.y += offset.y;
    const auto asked = [&] { return !before_.empty() && before_.back() == expected; };
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (attempt > 0) {
        ASSERT_NO_FATAL_FAILURE(MoveTo({at.x + 1, at.y + 1}));
      }
      ASSERT_NO_FATAL_FAILURE(MoveTo(at));
      if (PumpUntil(asked, std::chrono::seconds(5))) return;
    }
    FAIL() << kind << State();
  }

  static HWND Window(const char* kind) { return targets_[kind].window; }
  static const RECT& Rect(const char* kind) { return targets_[kind].rect; }

  static std::unique_ptr<testing::ChildProcess> helper_;
  static std::map<std::string, Target> targets_;
  static HWND host_;
  std::unique_ptr<TFindWindow> picker_;
  std::vector<HWND> before_;
  std::vector<HWND> after_;
  int cancels_ = 0;
  HWND cancelFor_ = nullptr;
  POINT cursor_{};  // where MoveTo last put the cursor: the place a button's input carries
};

std::unique_ptr<testing::ChildProcess> WindowPicker::helper_;
std::map<std::string, Target> WindowPicker::targets_;
HWND WindowPicker::host_ = nullptr;

TEST_F(WindowPicker, OutlineInvertsBandsAndASecondDrawRestoresThem) {
  ASSERT_TRUE(PumpUntil([] { return Plain(Rect("plain")); }));
  InvertWindowFrame(Window("plain"));
  EXPECT_TRUE(PumpUntil([] { return Outlined(Rect("plain")); }));
  const RECT& r = Rect("plain");
  EXPECT_EQ(ScreenPixel(r.left + 2, r.top + 20), kInverted);  // three pixels wide
  EXPECT_EQ(ScreenPixel(r.left + 3, r.top + 20), kGrey);
  EXPECT_EQ(ScreenPixel(r.left + 20, r.bottom - 3), kInverted);
  EXPECT_EQ(ScreenPixel(r.left + 20, r.bottom - 4), kGrey);
  EXPECT_EQ(ScreenPixel(r.left, r.top), kInverted);  // corners once, not twice
  EXPECT_EQ(ScreenPixel(r.right - 1, r.bottom - 1), kInverted);
  InvertWindowFrame(Window("plain"));
  EXPECT_TRUE(PumpUntil([] { return Plain(Rect("plain")); }));
  EXPECT_EQ(ScreenPixel(r.left, r.top), kGrey);
  InvertWindowFrame(nullptr);  // nothing happens
}

TEST_F(WindowPicker, DragReportsEachNewWindowOnceAndACancellingHandlerKeepsTheOutline) {
  RECT control;
  ::GetWindowRect(picker_->Handle(), &control);
  const POINT face{control.left + 15, control.top + 8};  // on the crosshair's upper arm
  ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(face.x, face.y) == RGB(0, 0, 0); }));
  ASSERT_NO_FATAL_FAILURE(StartDrag());
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(face.x, face.y) == kGrey; }));  // the "on" picture

  ASSERT_NO_FATAL_FAILURE(DragOver("plain"));
  MoveTo({Centre(Rect("plain")).x + 7, Centre(Rect("plain")).y + 3});  // the same window again
  ASSERT_NO_FATAL_FAILURE(DragOver("other"));
  EXPECT_EQ(before_, (std::vector<HWND>{Window("plain"), Window("other")}));
  EXPECT_EQ(after_, before_);
  EXPECT_EQ(picker_->CurrentWindow(), Window("other"));
  EXPECT_TRUE(PumpUntil([] { return Outlined(Rect("other")) && Plain(Rect("plain")); }));

  cancelFor_ = Window("plain");
  ASSERT_NO_FATAL_FAILURE(DragOver("plain"));
  EXPECT_EQ(after_.size(), 2u);  // nothing reported
  EXPECT_EQ(picker_->CurrentWindow(), Window("other"));
  EXPECT_TRUE(Outlined(Rect("other")));
  EXPECT_TRUE(Plain(Rect("plain")));

  Release();
  ASSERT_TRUE(PumpUntil([this] { return !picker_->Picking(); }));
  EXPECT_EQ(cancels_, 0);
  EXPECT_EQ(after_.back(), Window("other"));  // the pick's result
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_TRUE(PumpUntil([] { return Plain(Rect("other")); }));
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(face.x, face.y) == RGB(0, 0, 0); }));  // "off" again
}

TEST_F(WindowPicker, ChildSelectionOffOutlinesTheDialogAndMdiSelectionTheMdiChild) {
  picker_->SetCanSelectChildWindows(false);
  ASSERT_NO_FATAL_FAILURE(StartDrag());
  ASSERT_NO_FATAL_FAILURE(DragOver("button", Window("dialog")));
  ASSERT_NO_FATAL_FAILURE(DragOver("mdiinner", Window("frame")));
  picker_->SetCanSelectMDIWindows(true);
  ASSERT_NO_FATAL_FAILURE(DragOver("mdiinner", Window("mdichild"), {5, 5}));
  EXPECT_EQ(after_, (std::vector<HWND>{Window("dialog"), Window("frame"), Window("mdichild")}));

  picker_->SetCanSelectChildWindows(true);  // the window under the cursor itself
  ASSERT_NO_FATAL_FAILURE(DragOver("button"));
  EXPECT_EQ(after_.back(), Window("button"));
}

TEST_F(WindowPicker, RightButtonEscapeAndALostCaptureCancelWithoutAnOutline) {
  const std::function<void()> cancellers[] = {
      [this] {
        SendMouse(MOUSEEVENTF_RIGHTDOWN | MOUSEEVENTF_MOVE, cursor_);
        SendMouse(MOUSEEVENTF_RIGHTUP | MOUSEEVENTF_MOVE, cursor_);
      },
      [] { SendKey(VK_ESCAPE); },
      [] { ::SetCapture(host_); },
  };
  int round = 0;
  for (const auto& cancel : cancellers) {
    SCOPED_TRACE(round++);
    cancels_ = 0;
    ASSERT_NO_FATAL_FAILURE(StartDrag());
    ASSERT_NO_FATAL_FAILURE(DragOver("other"));
    ASSERT_TRUE(PumpUntil([] { return Outlined(Rect("other")); }));
    const std::size_t reported = after_.size();
    cancel();
    ASSERT_TRUE(PumpUntil([this] { return cancels_ == 1 && !picker_->Picking(); }));
    EXPECT_EQ(after_.size(), reported);
    EXPECT_EQ(picker_->CurrentWindow(), nullptr);
    EXPECT_NE(::GetCapture(), picker_->Handle());
    EXPECT_TRUE(PumpUntil([] { return Plain(Rect("other")); }));
    ::ReleaseCapture();
    Release();
  }
}

TEST_F(WindowPicker, AWindowDestroyedWhileOutlinedIsSkipped) {
  ASSERT_NO_FATAL_FAILURE(StartDrag());
  ASSERT_NO_FATAL_FAILURE(DragOver("victim"));
  ASSERT_EQ(picker_->CurrentWindow(), Window("victim"));
  const std::string handle = std::to_string(reinterpret_cast<std::uintptr_t>(Window("victim")));
  ASSERT_TRUE(helper_->Ask("destroy " + handle, "destroyed " + handle));
  ASSERT_TRUE(PumpUntil([] { return !::IsWindow(Window("victim")); }));
  ASSERT_NO_FATAL_FAILURE(DragOver("other"));
  EXPECT_EQ(after_.back(), Window("other"));
  EXPECT_TRUE(PumpUntil([] { return Outlined(Rect("other")); }));
  Release();
  ASSERT_TRUE(PumpUntil([this] { return !picker_->Picking(); }));
  EXPECT_TRUE(PumpUntil([] { return Plain(Rect("other")); }));
}

}  // namespace
}  // namespace cadrelle
