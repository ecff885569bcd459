// The application's own services: work from a worker thread runs on the main thread (its
// error travels back), a released form goes after the messages before it, the hint window
// follows the mouse and stays until it leaves, form classes by name.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "ui/widgets/form_registry.h"
#include "ui/widgets/graphic_widget.h"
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
  ASSERT_TRUE(Foreground(form.HandleIfExists()));
  POINT inside{50, 40}, outside{200, 150};
  ::ClientToScreen(form.HandleIfExists(), &inside);
  ::ClientToScreen(form.HandleIfExists(), &outside);
  ASSERT_TRUE(testing::MouseTo(inside));
  ASSERT_TRUE(PumpUntil([&] { return app.Hints().Current() == &tip && ::IsWindowVisible(app.Hints().Handle()); }));
  // A tool tip of the system would hide on its own after a while; this one stays.
  POINT nearby{inside.x + 3, inside.y + 2};
  ASSERT_TRUE(testing::MouseTo(nearby));
  Fence();
  EXPECT_EQ(app.Hints().Current(), &tip);
  EXPECT_TRUE(::IsWindowVisible(app.Hints().Handle()));
  ASSERT_TRUE(testing::MouseTo(outside));
  EXPECT_TRUE(PumpUntil([&] { return app.Hints().Current() == nullptr; }));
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
