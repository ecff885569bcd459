// The per-thread hooks inside one process: one record per thread, removal from the thread
// itself or handed over to it, the busy count of a hand-over on every way it can end; and the
// window tests of detection (system classes, top-level windows, raw-input keys), the caption
// bookkeeping of the rule dispatcher and the table that guards records sent in messages.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "hookengine/app/embedded_application.h"
#include "hookengine/detection/raw_input_hotkey.h"
#include "hookengine/detection/system_window_classes.h"
#include "hookengine/detection/top_level_window.h"
#include "hookengine/dispatcher/window_registry.h"
#include "hookengine/entry/hook_procs.h"
#include "hookengine/entry/host_process.h"
#include "hookengine/messages/library_messages.h"
#include "hookengine/storage/process_storage.h"
#include "hookengine/threads/record_table.h"
#include "hookengine/threads/thread_hook_list.h"
#include "support/os/busy_counter.h"
#include "support/win/unique_handle.h"

namespace cadrelle::hook {
namespace {

// A thread of this test that runs jobs posted to it between pumping its messages, so that
// notices sent to its windows are handled in it.
class PumpingThread {
 public:
  PumpingThread() {
    std::promise<DWORD> started;
    auto id = started.get_future();
    thread_ = std::thread([this, &started] { Run(started); });
    id_ = id.get();
  }
  ~PumpingThread() { Stop(); }

  DWORD Id() const { return id_; }

  // Runs the job in the thread after every notice sent to it before; waits for it.
  void Run(std::function<void()> job) {
    std::promise<void> done;
    auto finished = done.get_future();
    auto* posted = new Job{std::move(job), &done};  // owned by the thread once posted
    if (!::PostThreadMessageW(id_, kRunJob, 0, reinterpret_cast<LPARAM>(posted))) {
      delete posted;
      return;
    }
    finished.wait();
  }
  void Stop() {
    if (!thread_.joinable()) return;
    ::PostThreadMessageW(id_, WM_QUIT, 0, 0);
    thread_.join();
  }

 private:
  static constexpr UINT kRunJob = WM_APP + 40;
  struct Job {
    std::function<void()> body;
    std::promise<void>* done;
  };

  void Run(std::promise<DWORD>& started) {
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    started.set_value(::GetCurrentThreadId());
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
      if (msg.message == kRunJob && !msg.hwnd) {
        std::unique_ptr<Job> job(reinterpret_cast<Job*>(msg.lParam));
        job->body();
        job->done->set_value();
        continue;
      }
      ::DispatchMessageW(&msg);
    }
  }

  std::thread thread_;
  DWORD id_ = 0;
};

HWND UnhookWindowOf(DWORD threadId) {
  for (HWND w = nullptr; (w = ::FindWindowExA(HWND_MESSAGE, w, kUnhookWindowClass, nullptr)) != nullptr;)
    if (::GetWindowThreadProcessId(w, nullptr) == threadId) return w;
  return nullptr;
}

class ThreadHooks : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLibraryMessages();
    OpenProcessStorage();
    CheckHostProcess();
    InitThreadHookSlot();
    ASSERT_TRUE(CurrentProcessStorage().stubState && CurrentProcessStorage().stubState->Active);
    // The application decides which WinEvent hooks a thread gets: here the name change.
    previous_ = UnpublishEmbeddedApplication();
    PublishEmbeddedApplication(TEmbeddedApplication::Create({}));
    busy_ = GetBusyCount();
  }
  void TearDown() override {
    list_.Clear();
    UnpublishEmbeddedApplication();
    PublishEmbeddedApplication(previous_);
  }

  TThreadLocalHookList list_;
  RefPtr<IEmbeddedApplication> previous_;
  std::intptr_t busy_ = 0;
};

TEST_F(ThreadHooks, AThreadGetsOneRecordWithItsUnhookWindowAndLosesItWhenItEnds) {
  DWORD id = 0;
  bool second = false;
  std::thread worker([&] {
    id = ::GetCurrentThreadId();
    ASSERT_TRUE(list_.HookThread(id));
    second = list_.HookThread(id);
    EXPECT_EQ(list_.Count(), 1u);
    EXPECT_NE(UnhookWindowOf(id), nullptr);
  });
  worker.join();
  EXPECT_TRUE(second);
  EXPECT_TRUE(list_.IsHooked(id));
  // Its hooks ended with the thread: the record goes without a hand-over.
  list_.UnhookThread(id);
  EXPECT_FALSE(list_.IsHooked(id));
  EXPECT_EQ(GetBusyCount(), busy_);
}

TEST_F(ThreadHooks, AnotherThreadHandsTheRecordToItsThread) {
  PumpingThread worker;
  HWND unhookWindow = nullptr;
  worker.Run([&] {
    list_.HookThread(::GetCurrentThreadId());
    unhookWindow = UnhookWindowOf(::GetCurrentThreadId());
  });
  ASSERT_NE(unhookWindow, nullptr);
  // Any process can send the notice: an lParam the library did not make is ignored.
  int notARecord = 0;
  ::SendNotifyMessageA(unhookWindow, Messages().ServiceMessage, service::RemoveWinEventHooks,
                       reinterpret_cast<LPARAM>(&notARecord));
  worker.Run([] {});
  EXPECT_TRUE(::IsWindow(unhookWindow));
  EXPECT_EQ(GetBusyCount(), busy_);
  list_.UnhookThread(worker.Id());
  // The hand-over holds a busy count until the thread has removed its WinEvent hooks.
  EXPECT_EQ(GetBusyCount(), busy_ + 1);
  worker.Run([] {});
  EXPECT_FALSE(::IsWindow(unhookWindow));
  EXPECT_EQ(GetBusyCount(), busy_);
  EXPECT_EQ(list_.Count(), 0u);
}

TEST_F(ThreadHooks, AHandOverThatCannotBeDeliveredGivesBackItsCount) {
  enum class End { WindowGone, DetachProcedure, Silently };
  struct Case {
    const char* what;
    End end;
  } cases[] = {
      // The unhook window went before the notice: the sender takes the record back.
      {"window gone", End::WindowGone},
      // The notice is queued and the thread ends through the library's detach procedure.
      {"thread detaches", End::DetachProcedure},
      // The notice is queued and the thread ends without a word: the next clear sweeps it.
      {"thread vanishes", End::Silently},
  };
  for (const Case& c : cases) {
    std::promise<DWORD> hooked;
    std::promise<void> release;
    std::thread worker([&] {
      const DWORD self = ::GetCurrentThreadId();
      list_.HookThread(self);
      if (c.end == End::WindowGone) ::DestroyWindow(UnhookWindowOf(self));
      hooked.set_value(self);
      // Pumps nothing while the other thread hands the record over.
      release.get_future().wait();
      if (c.end == End::DetachProcedure) UnhookCurrentThread();
    });
    const DWORD id = hooked.get_future().get();
    list_.UnhookThread(id);
    release.set_value();
    worker.join();
    if (c.end == End::Silently) {
      EXPECT_EQ(GetBusyCount(), busy_ + 1) << c.what;
      list_.Clear();
    }
    EXPECT_EQ(GetBusyCount(), busy_) << c.what;
    EXPECT_EQ(UnhookWindowOf(id), nullptr) << c.what;
  }
}

TEST_F(ThreadHooks, HookCurrentThreadHooksAgainAfterTheListWasCleared) {
  auto list = std::make_shared<TThreadLocalHookList>();
  PublishThreadHookList(list);
  PumpingThread worker;
  bool first = false, again = false;
  worker.Run([&] { first = HookCurrentThread() && HookCurrentThread(); });
  EXPECT_TRUE(first);
  EXPECT_TRUE(list->IsHooked(worker.Id()));
  list->Clear();
  worker.Run([] {});  // the WinEvent hooks were handed over
  EXPECT_FALSE(list->IsHooked(worker.Id()));
  worker.Run([&] { again = HookCurrentThread(); });
  EXPECT_TRUE(again);
  EXPECT_TRUE(list->IsHooked(worker.Id()));
  UnpublishThreadHookList();
  list->Clear();
  worker.Run([] {});
  EXPECT_EQ(GetBusyCount(), busy_);
}

TEST(WindowDetection, SystemWindowClassesNeedTheWholeName) {
  struct Case {
    const wchar_t* name;
    bool system;
  } cases[] = {
      {L"OleMainThreadWndClass", true},
      {L"OleMainThreadWndClass 0x######## ", true},
      {L"OleMainThreadWndClassX", false},
      {L"MainThreadWndClass", false},
      {L"olemainthreadwndclass", false},
      {L"Button", true},
      {L"CiceroUIWndFrame", true},
      {L"ForegroundStaging", true},
      {L"Notepad", false},
      {L"Button;IME", false},
      {L"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSystemWindowClass(c.name), c.system) << std::wstring(c.name).size();
}

TEST(WindowDetection, TopLevelApplicationWindows) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"CadrelleTopLevelProbe";
  ::RegisterClassW(&wc);
  win::Window parent(::CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                       nullptr, wc.hInstance, nullptr));
  ASSERT_TRUE(parent);
  struct Case {
    const char* what;
    DWORD style, exStyle;
    bool child, owned;
    bool expected;
  } cases[] = {
      {"overlapped", WS_OVERLAPPEDWINDOW, 0, false, false, true},
      {"popup", WS_POPUP, 0, false, false, true},
      {"owned popup", WS_POPUP, 0, false, true, true},
      {"child", WS_CHILD, 0, true, false, false},
      {"child tool window", WS_CHILD, WS_EX_TOOLWINDOW, true, false, false},
      {"owned tool window", WS_POPUP, WS_EX_TOOLWINDOW, false, true, true},
      {"MDI-like child", WS_CHILD | WS_CAPTION, 0, true, false, true},
      {"MDI child", WS_CHILD, WS_EX_MDICHILD, true, false, true},
  };
  for (const Case& c : cases) {
    win::Window w(::CreateWindowExW(c.exStyle & ~WS_EX_MDICHILD, wc.lpszClassName, L"", c.style, 0, 0, 10, 10,
                                    c.child || c.owned ? parent.get() : nullptr, nullptr, wc.hInstance, nullptr));
    ASSERT_TRUE(w) << c.what;
    if (c.exStyle & WS_EX_MDICHILD)
      ::SetWindowLongPtrW(w.get(), GWL_EXSTYLE, ::GetWindowLongPtrW(w.get(), GWL_EXSTYLE) | WS_EX_MDICHILD);
    EXPECT_EQ(IsTopLevelAppWindow(w.get()), c.expected) << c.what;
  }
}

TEST(WindowDetection, RawInputKeysTrackModifiersAndNameTheHotKeyAtom) {
  std::uint8_t modifiers = 0;
  EXPECT_EQ(TrackRawKey(modifiers, VK_CONTROL, RI_KEY_MAKE), 0u);
  EXPECT_EQ(TrackRawKey(modifiers, VK_MENU, RI_KEY_MAKE), 0u);
  EXPECT_EQ(modifiers, 0x0A);
  // A key press carries the modifiers held; its release gives nothing.
  EXPECT_EQ(TrackRawKey(modifiers, 'K', RI_KEY_MAKE), 0x000A004Bu);
  EXPECT_EQ(TrackRawKey(modifiers, 'K', RI_KEY_BREAK), 0u);
  EXPECT_EQ(TrackRawKey(modifiers, VK_CONTROL, RI_KEY_BREAK), 0u);
  EXPECT_EQ(TrackRawKey(modifiers, VK_RWIN, RI_KEY_MAKE), 0u);
  EXPECT_EQ(modifiers, 0x09);
  EXPECT_EQ(HotKeyAtomName(0x000A004B), L"TWHotkey_{AB8B5D3D-BCDE-4C8D-A14E-7254025A1F97}Ctrl+Alt+75");
}

TEST(RuleDispatcherBookkeeping, CaptionChangesRematchThreeTimes) {
  WindowRegistry registry;
  HWND w = reinterpret_cast<HWND>(0x1234);
  EXPECT_FALSE(registry.NoteCaption(w, "a").has_value());  // not registered
  ASSERT_TRUE(registry.Add(w, "a"));
  EXPECT_FALSE(registry.Add(w, "b"));
  EXPECT_FALSE(registry.NoteCaption(w, "a").has_value());  // the recorded caption
  int rematches = 0;
  for (const char* caption : {"b", "c", "d", "e", "f"}) {
    const std::optional<int> count = registry.NoteCaption(w, caption);
    ASSERT_TRUE(count.has_value()) << caption;
    if (*count < kCaptionRematchLimit) ++rematches;
  }
  EXPECT_EQ(rematches, 3);
  registry.RaiseCaptionChanges(w, kCaptionChangesStopped);
  EXPECT_EQ(registry.NoteCaption(w, "g"), kCaptionChangesStopped);
}

TEST(RuleDispatcherBookkeeping, AWindowIsSettledUntilItsRulesOrItsCaptionChange) {
  WindowRegistry registry;
  HWND w = reinterpret_cast<HWND>(0x5678);
  registry.Add(w, "Title");
  EXPECT_FALSE(registry.IsSettled(w, 7));  // never matched
  registry.NoteMatch(w, 7, "Title");
  EXPECT_TRUE(registry.IsSettled(w, 7));
  EXPECT_FALSE(registry.IsSettled(w, 8));
  registry.NoteCaption(w, "Other");
  EXPECT_FALSE(registry.IsSettled(w, 7));
  registry.NoteMatch(w, 7, "Other");
  EXPECT_TRUE(registry.IsSettled(w, 7));
  // Once caption changes no longer re-match the window, neither does a new caption.
  registry.RaiseCaptionChanges(w, kCaptionChangesStopped);
  registry.NoteCaption(w, "Third");
  EXPECT_TRUE(registry.IsSettled(w, 7));
  EXPECT_TRUE(registry.Remove(w));
  EXPECT_FALSE(registry.IsSettled(w, 7));
}

// A program that peeks at its queue without taking the message (PM_NOREMOVE) shows the message
// hook the same message twice: a queued service command must run once, when it is taken.
TEST(QueuedServiceCommands, RunWhenTheMessageIsTakenNotWhenItIsPeekedAt) {
  RegisterLibraryMessages();
  const bool wasPending = StartPending();
  SetStartPending(true);  // the hook procedure's other work stays out of this test
  win::Window window(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
  ASSERT_TRUE(window);
  ::ReleaseCapture();
  MSG message{window.get(), Messages().ServiceMessage, service::CaptureMouse, reinterpret_cast<LPARAM>(window.get())};

  GetMessageHookProc(HC_ACTION, PM_NOREMOVE, reinterpret_cast<LPARAM>(&message));
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(message.message, Messages().ServiceMessage);

  GetMessageHookProc(HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(&message));
  EXPECT_EQ(::GetCapture(), window.get());
  EXPECT_EQ(message.message, static_cast<UINT>(WM_NULL));
  ::ReleaseCapture();
  SetStartPending(wasPending);
}

// A starting center posts its wake to every top-level window of the desktop: in a hooked
// program the message hook takes it, with the library's work dropped or running, and the
// program's window procedure never sees it (it is the program's own message once only peeked at).
TEST(QueuedServiceCommands, TheCentersWakeReachesNoWindowProcedure) {
  RegisterLibraryMessages();
  const bool wasPending = StartPending();
  struct Case {
    bool pending;
    UINT removeFlags;
    UINT seen;
  };
  const UINT wake = Messages().ServiceMessage;
  // (Only peeked at with the work running, the message would go on to the hook's other work,
  // which stays out of this test.)
  for (const Case& c : {Case{true, PM_REMOVE, WM_NULL}, Case{false, PM_REMOVE, WM_NULL}, Case{true, PM_NOREMOVE, wake}}) {
    SetStartPending(c.pending);
    MSG message{nullptr, wake, service::CenterStarted, 0};
    GetMessageHookProc(HC_ACTION, c.removeFlags, reinterpret_cast<LPARAM>(&message));
    EXPECT_EQ(message.message, c.seen) << "pending " << c.pending << ", remove flags " << c.removeFlags;
  }
  SetStartPending(wasPending);
}

TEST(RecordTable, OnlyRecordsItMadeAreClaimed) {
  RecordTable<int> table;
  int* first = table.Add(std::make_unique<int>(1));
  int* second = table.Add(std::make_unique<int>(2));
  int outside = 3;
  EXPECT_EQ(table.Claim(&outside), nullptr);
  EXPECT_EQ(table.Claim(nullptr), nullptr);
  std::unique_ptr<int> claimed = table.Claim(first);
  ASSERT_NE(claimed, nullptr);
  EXPECT_EQ(*claimed, 1);
  EXPECT_EQ(table.Claim(first), nullptr);  // once only
  EXPECT_EQ(table.ClaimIf([](int v) { return v == 2; }).size(), 1u);
  EXPECT_EQ(table.Claim(second), nullptr);
  EXPECT_EQ(table.Count(), 0u);
}

}  // namespace
}  // namespace cadrelle::hook
