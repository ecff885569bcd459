// The application's own services: work from a worker thread runs on the main thread (its
// error travels back), a released form goes after the messages before it, the hint window
// follows the mouse and stays until it leaves or its pause ends, in the font the program's
// handler gives it, F1 asks for the active form's help, form classes by name.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "support/tests/helpers/screen_pixels.h"
#include "ui/widgets/form_registry.h"
#include "ui/widgets/graphic_widget.h"
#include "ui/widgets/text_metrics.h"
#include "ui/widgets/tests/widget_test_support.h"

namespace cadrelle::widgets {
namespace {

class ApplicationServices : public test::WidgetTest {};

TEST_F(ApplicationServices, WorkerJobsRunOnTheMainThread) {
  const DWORD mainThread = ::GetCurrentThreadId();
  DWORD ranOn = 0;
  std::string workerError;
  bool workerDone = false;
  std::thread worker([&] {
    app.Synchronize([&] { ranOn = ::GetCurrentThreadId(); });
    try {
      app.Synchronize([] { throw std::runtime_error("failed on the main thread"); });
    } catch (const std::runtime_error& e) {
      workerError = e.what();
    }
    app.Queue([] { throw std::runtime_error("queued job failed"); });
    app.Queue([&] { workerDone = true; });
  });
  ASSERT_TRUE(PumpUntil([&] { return workerDone; }));
  worker.join();
  EXPECT_EQ(ranOn, mainThread);
  EXPECT_EQ(workerError, "failed on the main thread");
  ASSERT_EQ(errors.size(), 1u) << "the queued job's error was not reported";
  EXPECT_EQ(errors[0], L"queued job failed");
}

TEST_F(ApplicationServices, ReleasedFormGoesAfterTheMessagesBeforeIt) {
  bool destroyed = false, earlierHandled = false;
  Form* form = app.Adopt(std::make_unique<Form>());
  form->SetBounds(10, 10, 100, 100);
  form->Handle();
  HWND window = form->HandleIfExists();
  form->OnDestroy.Set([&](Form&) {
    EXPECT_TRUE(earlierHandled);
    destroyed = true;
  });
  app.Queue([&] { earlierHandled = true; });
  form->Release();
  EXPECT_TRUE(::IsWindow(window)) << "released at once";
  ASSERT_TRUE(PumpUntil([&] { return destroyed; }));
  EXPECT_FALSE(::IsWindow(window));
}

TEST_F(ApplicationServices, HintStaysUntilTheMouseLeavesTheWidget) {
  Form form;
  form.SetBounds(80, 80, 300, 200);
  form.SetShowHint(true);
  GraphicWidget tip;
  tip.SetBounds(20, 20, 100, 60);
  tip.SetHint(L"A hint");
  tip.SetParent(&form);
  form.Show();
  app.Hints().SetHidePause(HintWindow::kNeverHide);
  ASSERT_TRUE(Foreground(form.HandleIfExists()));
  POINT inside{50, 40}, outside{200, 150};
  ::ClientToScreen(form.HandleIfExists(), &inside);
  ::ClientToScreen(form.HandleIfExists(), &outside);
  ASSERT_TRUE(testing::MouseTo(inside));
  // Also posted: the cursor helper's own pump may have handled the real move.
  ::PostMessageW(form.HandleIfExists(), WM_MOUSEMOVE, 0, MAKELPARAM(50, 40));
  ASSERT_TRUE(PumpUntil([&] { return app.Hints().Current() == &tip && ::IsWindowVisible(app.Hints().Handle()); }));
  // Owned by the form it speaks for: a tip of no owner is a top-level window with a taskbar
  // button of its own, left blank there after the tip hides.
  EXPECT_EQ(::GetWindow(app.Hints().Handle(), GW_OWNER), form.HandleIfExists());
  // A tool tip of the system would hide on its own after a while; this one stays.
  POINT nearby{inside.x + 3, inside.y + 2};
  ASSERT_TRUE(testing::MouseTo(nearby));
  Fence();
  EXPECT_EQ(app.Hints().Current(), &tip);
  EXPECT_TRUE(::IsWindowVisible(app.Hints().Handle()));
  ASSERT_TRUE(testing::MouseTo(outside));
  EXPECT_TRUE(PumpUntil([&] { return app.Hints().Current() == nullptr; }));
  app.Hints().SetHidePause(HintWindow::kDefaultHidePause);
}

bool& TimerFired() {
  static bool fired = false;
  return fired;
}
void CALLBACK NoteTimer(HWND, UINT, UINT_PTR, DWORD) { TimerFired() = true; }

// The rows of the rectangle that hold text: pixels of the text colour.
int TextRows(const RECT& area) {
  const std::vector<DWORD> pixels = testing::CaptureScreen(area);
  const int width = area.right - area.left;
  const COLORREF text = ::GetSysColor(COLOR_INFOTEXT);
  const DWORD wanted = (GetRValue(text) << 16) | (GetGValue(text) << 8) | GetBValue(text);
  int rows = 0;
  for (std::size_t row = 0; width > 0 && row < pixels.size() / width; ++row)
    for (int x = 0; x < width; ++x)
      if (pixels[row * width + x] == wanted) {
        ++rows;
        break;
      }
  return rows;
}

TEST_F(ApplicationServices, AHintHidesAfterItsPauseAndShowsInTheFontTheHandlerGives) {
  Form form;
  form.SetBounds(80, 80, 300, 200);
  form.SetShowHint(true);
  GraphicWidget tip;
  tip.SetBounds(20, 20, 100, 60);
  tip.SetHint(L"Hint Hg");
  tip.SetParent(&form);
  form.Show();
  ASSERT_TRUE(Foreground(form.HandleIfExists()));
  POINT inside{50, 40}, outside{200, 150};
  const POINT nearby{53, 42};  // in the form's client area
  for (POINT* p : {&inside, &outside}) ::ClientToScreen(form.HandleIfExists(), p);
  auto shown = [&] { return app.Hints().Current() == &tip && ::IsWindowVisible(app.Hints().Handle()); };
  // Off the widget, also where the virtual desktop reports the real move late.
  auto leave = [&] {
    ASSERT_TRUE(testing::MouseTo(outside));
    ::PostMessageW(form.HandleIfExists(), WM_MOUSEMOVE, 0, MAKELPARAM(200, 150));
    Fence();
  };
  // Onto the widget, also where the real move was handled by the cursor helper's own pump,
  // which the hint never sees.
  auto enter = [&] {
    ASSERT_TRUE(testing::MouseTo(inside));
    ::PostMessageW(form.HandleIfExists(), WM_MOUSEMOVE, 0, MAKELPARAM(50, 40));
  };
  // Waits for a timer of the thread: what would have happened by then has.
  auto waitMs = [&](UINT ms) {
    TimerFired() = false;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, ms, &NoteTimer);
    EXPECT_TRUE(PumpUntil([] { return TimerFired(); }));
    ::KillTimer(nullptr, timer);
  };
  int rows[2] = {};
  std::vector<const Widget*> asked;
  int size = 8;
  bool allow = true;
  app.Hints().SetOnShowHint([&](std::wstring& hint, bool& canShow, const Widget& control) {
    asked.push_back(&control);
    canShow = allow;
    FontDescription font = app.Hints().Font();
    font.size = size;
    app.Hints().SetFont(font);
    hint += L"!";
  });
  for (int round = 0; round < 2; ++round) {
    size = round == 0 ? 8 : 16;
    app.Hints().SetHidePause(HintWindow::kNeverHide);
    enter();
    ASSERT_TRUE(PumpUntil(shown));
    RECT area{};
    ::GetWindowRect(app.Hints().Handle(), &area);
    ASSERT_TRUE(testing::SettledScreen(area));
    rows[round] = TextRows(area);
    leave();
    // The pause ends the hint (asked for, so it showed), and moves on the widget do not bring
    // it back. (Posted moves: the virtual desktop may report a real one at the place before for
    // a while.)
    app.Hints().SetHidePause(300);
    const std::size_t before = asked.size();
    enter();
    ASSERT_TRUE(PumpUntil([&] { return asked.size() > before; }));
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindowVisible(app.Hints().Handle()) && !app.Hints().Current(); }));
    const std::size_t asks = asked.size();
    ::PostMessageW(form.HandleIfExists(), WM_MOUSEMOVE, 0, MAKELPARAM(nearby.x, nearby.y));
    waitMs(100);
    EXPECT_FALSE(::IsWindowVisible(app.Hints().Handle()));
    EXPECT_EQ(asked.size(), asks);
    leave();
  }
  ASSERT_GE(asked.size(), 2u);
  for (const Widget* control : asked) EXPECT_EQ(control, &tip);
  EXPECT_GT(rows[0], 4);
  EXPECT_GT(rows[1], rows[0] * 3 / 2) << "16 points against 8";

  // Never hides on its own.
  app.Hints().SetHidePause(HintWindow::kNeverHide);
  enter();
  ASSERT_TRUE(PumpUntil(shown));
  waitMs(700);
  EXPECT_TRUE(shown());
  leave();
  ASSERT_TRUE(PumpUntil([&] { return app.Hints().Current() == nullptr; }));
  // The handler may forbid it, and is not asked again while the mouse stays.
  allow = false;
  const std::size_t asks = asked.size();
  enter();
  ASSERT_TRUE(PumpUntil([&] { return asked.size() > asks; }));
  Fence();
  EXPECT_EQ(app.Hints().Current(), nullptr);
  const std::size_t refused = asked.size();
  ::PostMessageW(form.HandleIfExists(), WM_MOUSEMOVE, 0, MAKELPARAM(nearby.x, nearby.y));
  Fence();
  EXPECT_EQ(asked.size(), refused);
  ASSERT_TRUE(testing::MouseTo(outside));
  app.Hints().SetOnShowHint({});
  app.Hints().SetHidePause(HintWindow::kDefaultHidePause);
}

TEST_F(ApplicationServices, F1AsksForTheActiveFormsHelpFile) {
  std::vector<std::pair<UINT, ULONG_PTR>> requests;
  std::vector<std::wstring> files;
  bool answer = true;
  app.SetOnHelp([&](UINT command, ULONG_PTR data) {
    requests.emplace_back(command, data);
    files.push_back(app.CurrentHelpFile());
    return answer;
  });
  app.SetHelpFile(L"application.htm");
  struct Case {
    const wchar_t* formHelp;
    const wchar_t* expected;
  };
  for (const Case& c : {Case{L"userinterface/tell.htm", L"userinterface/tell.htm"}, Case{L"", L"application.htm"}}) {
    Form form;
    form.SetBounds(100, 100, 200, 150);
    form.SetHelpFile(c.formHelp);
    form.Show();
    ASSERT_TRUE(Foreground(form.HandleIfExists()));
    requests.clear();
    files.clear();
    test::SendKey(VK_F1);
    ASSERT_TRUE(PumpUntil([&] { return !requests.empty(); }));
    Fence();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], (std::pair<UINT, ULONG_PTR>{HELP_CONTEXT, 0}));
    EXPECT_EQ(files[0], c.expected);
  }
  app.SetOnHelp({});
  app.SetHelpFile({});
}

TEST(FormRegistry, FormsByClassName) {
  ClearFormClasses();
  struct Probe : Form {
    explicit Probe(HWND parent) { SetWndParent(parent); }
  };
  RegisterFormClass<Probe>(L"TProbeForm");
  EXPECT_TRUE(IsFormClassRegistered(L"tprobeform"));
  EXPECT_THROW(RegisterFormClass<Probe>(L"TPROBEFORM"), std::logic_error);
  const HWND parent = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234));
  auto form = CreateFormByClassName(L"TProbeForm", parent);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->WndParent(), parent);
  EXPECT_FALSE(CreateFormByClassName(L"TNoSuchForm", nullptr));
  ClearFormClasses();
}

}  // namespace
}  // namespace cadrelle::widgets
