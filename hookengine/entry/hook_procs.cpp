#include "hookengine/entry/hook_procs.h"

#include <algorithm>
#include <atomic>

#include "hookengine/detection/console_window.h"
#include "hookengine/detection/system_window_classes.h"
#include "hookengine/detection/window_tests.h"
#include "hookengine/entry/hook_stubs.h"
#include "hookengine/entry/host_process.h"
#include "hookengine/entry/queue_detection.h"
#include "hookengine/entry/sent_message_detection.h"
#include "hookengine/messages/library_messages.h"
#include "hookengine/messenger/messenger_client.h"
#include "hookengine/storage/process_storage.h"
#include "hookengine/threads/thread_hook_list.h"
#include "support/os/busy_counter.h"
#include "support/os/host_switches.h"

namespace cadrelle::hook {
namespace {

volatile bool g_startPending = false;
ThreadDetachProcedure volatile g_threadDetach = nullptr;

using messenger::MessengerClient;

// Whether a new center is there is a window search: far too dear for every hook call of a
// program with no center. It is asked on a clock instead, on the first hook call once the
// interval has passed since the last time.
constexpr DWORD kRestartCheckIntervalMs = 1000;
std::atomic<DWORD> g_lastRestartCheck{0};

bool RestartCheckDue() {
  const DWORD now = ::GetTickCount();
  DWORD last = g_lastRestartCheck.load(std::memory_order_relaxed);
  if (now - last < kRestartCheckIntervalMs) return false;
  // One of the threads that find it due runs it.
  return g_lastRestartCheck.compare_exchange_strong(last, now, std::memory_order_relaxed);
}

// When the library dropped its work for a center that went away and a new center's server
// window exists, a hook call starts a new client thread; once it runs, the hooks work again.
// A starting center's wake asks at once: the clock may have just been spent by a message that
// came before the center's window existed, and an idle program gets no later one.
void RestartCheck(MessengerClient* client, bool woken = false) {
  if (!g_startPending || !client || !(woken || RestartCheckDue()) || !client->NeedRestart()) return;
  client->Restart();
  if (client->GetState() == messenger::kStateEnded) return;
  g_startPending = false;
  SetSharedHookStubsActive(CurrentProcessStorage().stubState, true);
  SetThreadDetachProcedure(&UnhookCurrentThread);
}

// The messenger's own threads and the desktop window manager are left alone by the thread
// hooks; asked only where a hook is about to act, since it takes the client's reference.
bool LeaveThreadAlone() { return Host().HostIsDwm || messenger::IsMessengerThread(::GetCurrentThreadId()); }

bool StopsHooking(const MSG& message) {
  return message.message == WM_QUIT ||
         (message.message == Messages().Handshake && message.wParam == handshake::StopOldThread);
}

}  // namespace

void SetStartPending(bool pending) { g_startPending = pending; }
bool StartPending() { return g_startPending; }
void SetThreadDetachProcedure(ThreadDetachProcedure procedure) { g_threadDetach = procedure; }
ThreadDetachProcedure GetThreadDetachProcedure() { return g_threadDetach; }

namespace {
constexpr int kMaxDropWorkProcedures = 8;
std::atomic<void (*)() noexcept> g_dropWork[kMaxDropWorkProcedures];
std::atomic<int> g_dropWorkCount{0};
}  // namespace

void AddDropWorkProcedure(void (*procedure)() noexcept) {
  for (int i = 0; i < g_dropWorkCount.load(); ++i)
    if (g_dropWork[i].load() == procedure) return;
  const int index = g_dropWorkCount.fetch_add(1);
  if (index < kMaxDropWorkProcedures) g_dropWork[index] = procedure;
}

void RunDropWorkProcedures() {
  const int count = std::min(g_dropWorkCount.load(), kMaxDropWorkProcedures);
  for (int i = 0; i < count; ++i)
    if (auto procedure = g_dropWork[i].load()) procedure();
}

void DropLibraryWork() {
  RunDropWorkProcedures();
  g_startPending = true;
  SetSharedHookStubsActive(CurrentProcessStorage().stubState, false);
}

namespace {

// A queued message the library handled reaches no window procedure.
void Swallow(MSG& message) {
  message.message = WM_NULL;
  message.wParam = 0;
  message.lParam = 0;
}

}  // namespace

// Every procedure counts itself in the busy counter for its whole run, so the library is not
// let go while one of them is inside it, and always passes the call on. Nothing escapes them.

LRESULT CALLBACK GetMessageHookProc(int code, WPARAM wParam, LPARAM lParam) {
  BusyScope busy;
  auto* message = reinterpret_cast<MSG*>(lParam);
  try {
    // A peek that leaves the message queued sees it again when it is taken: it runs then, once.
    if (code >= 0 && (wParam & PM_REMOVE) && message && message->message == Messages().ServiceMessage) {
      // Anyone can post the wake: all it can do is run the check for a new center once more,
      // and only while the library's work is dropped.
      if (message->wParam == service::CenterStarted) {
        Swallow(*message);
        RestartCheck(MessengerClient::Current().get(), true);
        return 0;
      }
      if (HandleQueuedServiceCommand(*message)) {
        Swallow(*message);
        return 0;
      }
    }
  } catch (...) {
  }
  try {
    const auto client = MessengerClient::Current();
    RestartCheck(client.get());
    // The messenger's own threads, the desktop window manager and a library that dropped
    // its work only pass calls on.
    if (!g_startPending && !Host().HostIsDwm &&
        !messenger::IsMessengerThread(client.get(), ::GetCurrentThreadId())) {
      // The first message-hook call of the process starts the messenger client.
      if (client && client->GetState() == messenger::kStateSuspended) client->ResumeClientThread();
      if (!message || !StopsHooking(*message)) HookCurrentThread();
      if (code >= 0 && message) DetectFromQueue(*message, wParam);
    }
  } catch (...) {
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK ShellHookProc(int code, WPARAM wParam, LPARAM lParam) {
  BusyScope busy;
  try {
    const auto client = MessengerClient::Current();
    RestartCheck(client.get());
    if (code >= 1 && ::IsWindow(reinterpret_cast<HWND>(wParam)) &&
        !messenger::IsMessengerThread(client.get(), ::GetCurrentThreadId()))
      HookCurrentThread();
  } catch (...) {
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK CallWndProcHookProc(int code, WPARAM wParam, LPARAM lParam) {
  BusyScope busy;
  try {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (message && message->hwnd) {
      if (Host().HostIsConhost && !RecordedConsoleWindow() && !LeaveThreadAlone()) NoteConsoleWindow(message->hwnd);
      if (code >= 0) DetectFromSentMessage(*message);
      FeedNoninvasiveBefore(*message);
    }
  } catch (...) {
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK CallWndProcRetHookProc(int code, WPARAM wParam, LPARAM lParam) {
  BusyScope busy;
  try {
    const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (message && message->hwnd) DetectAfterSentMessage(code, *message);
  } catch (...) {
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK WinEventProc(HWINEVENTHOOK, DWORD event, HWND window, LONG objectId, LONG childId, DWORD, DWORD) {
  BusyScope busy;
  try {
    if (g_startPending || objectId != OBJID_WINDOW || childId != CHILDID_SELF) return;
    if (event != EVENT_OBJECT_SHOW && event != EVENT_OBJECT_NAMECHANGE) return;
    if (!::IsWindow(window) || (::GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) || IsCaptionButtonWindow(window))
      return;
    wchar_t className[256];
    if (IsSystemWindowClass(ReadClassName(window, className))) return;
    const bool light = CurrentDetectionModes().light;
    if (event == EVENT_OBJECT_SHOW) {
      // The message hook sees the window through this message and offers it.
      if (light) ::PostMessageW(window, WM_NULL, 0, 0);
    } else if (light) {
      ::PostMessageW(window, Messages().ServiceMessage, service::CaptionChanged, 0);
    } else {
      ::SendNotifyMessageW(window, Messages().ServiceMessage, service::CaptionChanged, 0);
    }
  } catch (...) {
  }
}

}  // namespace cadrelle::hook
