// Subclassing real windows: hooking, unhooking and hooking again with other subclassers in the
// chain, the thunk a window keeps, the return of thunks of destroyed windows (ServiceMessage
// 65), and utility windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "hookengine/messages/library_messages.h"
#include "hookengine/subclass/subclass_atoms.h"
#include "hookengine/subclass/thunk_pool.h"
#include "hookengine/subclass/utility_window.h"
#include "hookengine/subclass/window_hook.h"
#include "support/win/unique_handle.h"

namespace cadrelle::hook {
namespace {

constexpr UINT kProbe = WM_APP + 5;

// Each link of the chain stamps the probe's answer, so one SendMessage shows the whole chain:
// the class procedure answers 1, every link shifts the answer left and adds its digit.
LRESULT CALLBACK ClassProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == kProbe) return 1;
  return ::DefWindowProcW(w, m, wp, lp);
}

struct Extender {
  LRESULT digit;
  TWHook* hook = nullptr;
  int calls = 0;
  void WndProc(HWND w, WindowMessage& m) {
    if (m.Msg == kProbe) ++calls;
    hook->CallOldProc(w, m);
    if (m.Msg == kProbe) m.Result = m.Result * 10 + digit;
  }
};

// A foreign subclasser in the old style: keeps the procedure it replaced and calls it.
struct Subclasser {
  static inline WNDPROC previous = nullptr;
  static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    const LRESULT r = ::CallWindowProcW(previous, w, m, wp, lp);
    return m == kProbe ? r * 10 + 9 : r;
  }
  static void Install(HWND w) {
    previous = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
  }
};

class Subclassing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &ClassProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"CadrelleSubclassProbe";
    ::RegisterClassW(&wc);
    WNDCLASSA wca{};
    wca.lpfnWndProc = &::DefWindowProcA;
    wca.hInstance = ::GetModuleHandleW(nullptr);
    wca.lpszClassName = "CadrelleSubclassProbeA";
    ::RegisterClassA(&wca);
  }
  void SetUp() override {
    window_.reset(::CreateWindowExW(0, L"CadrelleSubclassProbe", L"", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr,
                                    nullptr, ::GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(window_);
  }
  HWND W() const { return window_.get(); }
  LRESULT Probe() const { return ::SendMessageW(W(), kProbe, 0, 0); }
  void* WindowProc() const { return reinterpret_cast<void*>(::GetWindowLongPtrW(W(), GWLP_WNDPROC)); }
  void* ThunkProperty() const { return ::GetPropW(W(), MAKEINTATOM(AddSubclassingAtoms().ObjectInstance)); }

  win::Window window_;
};

std::unique_ptr<TWHook> Hook(HWND w, Extender& e) {
  auto hook = std::make_unique<TWHook>(w, BindWindowMethod<&Extender::WndProc>(&e));
  e.hook = hook.get();
  return hook;
}

TEST_F(Subclassing, HookUnhookAndHookAgainReuseTheThunkWithASubclasserOnTop) {
  Extender first{2};
  auto hook = Hook(W(), first);
  void* thunk = hook->NewWndProc();
  EXPECT_EQ(WindowProc(), thunk);
  EXPECT_EQ(Probe(), 12);

  Subclasser::Install(W());
  EXPECT_EQ(Probe(), 129);

  hook.reset();  // the thunk stays in the chain, forwarding
  EXPECT_EQ(ProcessThunkPool().StateOf(thunk), ThunkState::Forwarding);
  EXPECT_EQ(ThunkProperty(), thunk);
  EXPECT_EQ(Probe(), 19);

  Extender second{3};
  hook = Hook(W(), second);
  EXPECT_EQ(hook->NewWndProc(), thunk);
  EXPECT_EQ(hook->OldWndProc(), reinterpret_cast<WNDPROC>(&ClassProc));
  EXPECT_EQ(reinterpret_cast<void*>(::GetWindowLongPtrW(W(), GWLP_WNDPROC)),
            reinterpret_cast<void*>(&Subclasser::Proc));
  EXPECT_EQ(Probe(), 139);
  EXPECT_EQ(first.calls, 2);
  EXPECT_EQ(second.calls, 1);

  hook->SetEnabled(false);
  EXPECT_EQ(Probe(), 19);
  hook->SetEnabled(true);
  EXPECT_EQ(Probe(), 139);
  EXPECT_EQ(hook->NewWndProc(), thunk);
}

TEST_F(Subclassing, UnhookingADestroyedWindowReturnsItsThunk) {
  Extender e{2};
  auto hook = Hook(W(), e);
  void* thunk = hook->NewWndProc();
  window_.reset();
  hook.reset();
  EXPECT_EQ(ProcessThunkPool().StateOf(thunk), ThunkState::Free);
}

TEST_F(Subclassing, AnAnsiWindowIsHookedThroughTheAnsiCalls) {
  win::Window ansi(::CreateWindowExA(0, "CadrelleSubclassProbeA", "", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                                     ::GetModuleHandleW(nullptr), nullptr));
  ASSERT_TRUE(ansi);
  Extender e{4};
  auto hook = Hook(ansi.get(), e);
  EXPECT_FALSE(hook->UnicodeWindow());
  EXPECT_TRUE(::SetWindowTextA(ansi.get(), "caf\xE9"));
  char text[16] = {};
  ::GetWindowTextA(ansi.get(), text, sizeof(text));
  EXPECT_STREQ(text, "caf\xE9");
  hook.reset();
  ::SetWindowTextA(ansi.get(), "abc");
  ::GetWindowTextA(ansi.get(), text, sizeof(text));
  EXPECT_STREQ(text, "abc");
}

TEST_F(Subclassing, AnOldProcedureWhoseCodeIsGoneIsReplacedByTheDefaultProcedure) {
  // A procedure in memory that goes away, as a module that is unloaded.
  auto* code = static_cast<std::uint8_t*>(
      ::VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
  ASSERT_NE(code, nullptr);
  void* target = reinterpret_cast<void*>(&::DefWindowProcW);
#if CADRELLE_BITS == 64
  code[0] = 0x48;  // mov rax, DefWindowProcW; jmp rax
  code[1] = 0xB8;
  std::memcpy(code + 2, &target, 8);
  code[10] = 0xFF;
  code[11] = 0xE0;
#else
  code[0] = 0xB8;  // mov eax, DefWindowProcW; jmp eax
  std::memcpy(code + 1, &target, 4);
  code[5] = 0xFF;
  code[6] = 0xE0;
#endif
  ::SetWindowLongPtrW(W(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(code));
  Extender e{2};
  auto hook = Hook(W(), e);
  ::VirtualFree(code, 0, MEM_RELEASE);
  hook.reset();
  EXPECT_TRUE(::SetWindowTextW(W(), L"still here"));
  wchar_t text[32] = {};
  ::GetWindowTextW(W(), text, 32);
  EXPECT_STREQ(text, L"still here");
}

TEST_F(Subclassing, RehookWithoutConnectForwardsToTheClassProcedure) {
  Extender e{2};
  auto hook = Hook(W(), e);
  hook->RehookWindow(false);
  EXPECT_FALSE(hook->Enabled());
  EXPECT_EQ(ThunkProperty(), nullptr);
  EXPECT_EQ(Probe(), 1);
  hook->RehookWindow(true);  // a new thunk on top of the forwarder
  EXPECT_TRUE(hook->Enabled());
  EXPECT_EQ(Probe(), 12);
  const ATOM rehooked = AddSubclassingAtoms().Rehooked;
  EXPECT_EQ(::GetPropW(W(), MAKEINTATOM(rehooked)), reinterpret_cast<HANDLE>(1));
  hook->RehookWindow(false);  // marked: nothing happens
  EXPECT_TRUE(hook->Enabled());
  EXPECT_EQ(Probe(), 12);
  hook.reset();
  EXPECT_EQ(::GetPropW(W(), MAKEINTATOM(rehooked)), nullptr);
}

TEST_F(Subclassing, RehookFromScratchKeepsTheOldThunkCallableAndOutOfThePool) {
  Extender e{2};
  auto hook = Hook(W(), e);
  void* old = hook->NewWndProc();
  // A program replaces the procedure without chaining, then our alive check re-hooks.
  ::SetWindowLongPtrW(W(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ClassProc));
  hook->RehookWindowFromScratch();
  EXPECT_TRUE(hook->Enabled());
  EXPECT_NE(hook->NewWndProc(), old);
  EXPECT_EQ(Probe(), 12);
  EXPECT_EQ(ProcessThunkPool().StateOf(old), ThunkState::Retired);
  // Whoever kept the old thunk still reaches the window's previous procedure through it.
  EXPECT_EQ(::CallWindowProcW(reinterpret_cast<WNDPROC>(old), W(), kProbe, 0, 0), 1);
  EXPECT_FALSE(ReturnThunkIfUnused(old));
  FreeObjectInstance(old);
  EXPECT_EQ(ProcessThunkPool().StateOf(old), ThunkState::Retired);
  EXPECT_EQ(e.calls, 1);
}

TEST_F(Subclassing, ReturnThunkIfUnusedActsOnlyOnThunksOfDestroyedWindows) {
  Extender e{2};
  auto hook = Hook(W(), e);
  void* thunk = hook->NewWndProc();
  EXPECT_FALSE(ReturnThunkIfUnused(thunk));  // bound
  Subclasser::Install(W());
  hook.reset();
  EXPECT_FALSE(ReturnThunkIfUnused(thunk));  // in the chain below the subclasser (property)
  ::SetWindowLongPtrW(W(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(thunk));
  ::RemovePropW(W(), MAKEINTATOM(AddSubclassingAtoms().ObjectInstance));
  EXPECT_FALSE(ReturnThunkIfUnused(thunk));  // the window's own procedure
  EXPECT_EQ(Probe(), 1);
  window_.reset();
  EXPECT_TRUE(ReturnThunkIfUnused(thunk));
  EXPECT_FALSE(ReturnThunkIfUnused(thunk));
  EXPECT_EQ(ProcessThunkPool().StateOf(thunk), ThunkState::Free);
}

TEST_F(Subclassing, ForwardersInLiveWindowsOfEveryKindAreNotReturned) {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  win::Window messageOnly(::CreateWindowExW(0, L"CadrelleSubclassProbe", L"", 0, 0, 0, 5, 5, HWND_MESSAGE, nullptr,
                                            instance, nullptr));
  HWND child = ::CreateWindowExW(0, L"CadrelleSubclassProbe", L"", WS_CHILD, 0, 0, 5, 5, W(), nullptr, instance,
                                 nullptr);
  ASSERT_TRUE(messageOnly && child);
  const ATOM property = AddSubclassingAtoms().ObjectInstance;
  std::vector<void*> thunks;
  for (HWND w : {W(), messageOnly.get(), child}) {
    Extender e{2};
    {
      auto hook = Hook(w, e);
      thunks.push_back(hook->NewWndProc());
    }
    EXPECT_FALSE(ReturnThunkIfUnused(thunks.back()));  // named by the property
    ::RemovePropW(w, MAKEINTATOM(property));
    EXPECT_FALSE(ReturnThunkIfUnused(thunks.back()));  // still the window's procedure
    EXPECT_EQ(::SendMessageW(w, kProbe, 0, 0), 1);
  }
  messageOnly.reset();
  window_.reset();  // and its child
  for (void* thunk : thunks) EXPECT_TRUE(ReturnThunkIfUnused(thunk));
}

// The message hook's part of ServiceMessage 65, in a test window's loop.
TEST_F(Subclassing, APostedReturnRequestIsHonouredOnlyForAnUnusedForwarder) {
  RegisterLibraryMessages();
  const UINT service = Messages().ServiceMessage;
  Extender e{2};
  auto hook = Hook(W(), e);
  void* thunk = hook->NewWndProc();
  hook.reset();
  win::Window other(::CreateWindowExW(0, L"CadrelleSubclassProbe", L"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                                      ::GetModuleHandleW(nullptr), nullptr));
  Extender boundUser{3};
  auto bound = Hook(other.get(), boundUser);
  std::uint8_t junk[64] = {};
  const LPARAM requests[] = {reinterpret_cast<LPARAM>(thunk), reinterpret_cast<LPARAM>(bound->NewWndProc()),
                             reinterpret_cast<LPARAM>(junk), reinterpret_cast<LPARAM>(thunk) + 3, 0};
  auto pump = [&] {
    int returned = 0;
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == service && msg.wParam == service::ReturnThunk)
        returned += ReturnThunkIfUnused(reinterpret_cast<void*>(msg.lParam)) ? 1 : 0;
      else
        ::DispatchMessageW(&msg);
    }
    return returned;
  };
  for (LPARAM request : requests) ::PostMessageW(other.get(), service, service::ReturnThunk, request);
  EXPECT_EQ(pump(), 0);  // the thunk is still the procedure of a live window
  EXPECT_EQ(Probe(), 1);
  EXPECT_EQ(::SendMessageW(other.get(), kProbe, 0, 0), 13);
  window_.reset();
  for (LPARAM request : requests) ::PostThreadMessageW(::GetCurrentThreadId(), service, service::ReturnThunk, request);
  EXPECT_EQ(pump(), 1);
  EXPECT_EQ(ProcessThunkPool().StateOf(thunk), ThunkState::Free);
  EXPECT_EQ(ProcessThunkPool().StateOf(bound->NewWndProc()), ThunkState::Bound);
  EXPECT_EQ(::SendMessageW(other.get(), kProbe, 0, 0), 13);
}

struct Service {
  int calls = 0;
  DWORD thread = 0;
  void WndProc(HWND w, WindowMessage& m) {
    if (m.Msg == kProbe) {
      ++calls;
      m.Result = 77;
      return;
    }
    m.Result = ::DefWindowProcA(w, m.Msg, m.WParam, m.LParam);
  }
};

TEST(UtilityWindow, MessagesReachTheMethodAndDestroyReturnsTheThunk) {
  Service s;
  HWND w = CreateUtilityWindow(BindWindowMethod<&Service::WndProc>(&s), HWND_MESSAGE, nullptr, WS_POPUP,
                               WS_EX_TOOLWINDOW);
  ASSERT_NE(w, nullptr);
  char name[128] = {};
  ::GetClassNameA(w, name, sizeof(name));
  EXPECT_STREQ(name, kUtilityWindowClass);
  EXPECT_EQ(::GetParent(w), nullptr);
  EXPECT_EQ(::SendMessageW(w, kProbe, 0, 0), 77);
  EXPECT_EQ(s.calls, 1);
  void* thunk = reinterpret_cast<void*>(::GetWindowLongPtrA(w, 0));
  EXPECT_EQ(ProcessThunkPool().StateOf(thunk), ThunkState::Bound);
  HWND copy = w;
  DestroyUtilityWindow(w);
  EXPECT_EQ(w, nullptr);
  EXPECT_FALSE(::IsWindow(copy));
  EXPECT_EQ(ProcessThunkPool().StateOf(thunk), ThunkState::Free);
  DestroyUtilityWindow(w);
  DestroyUtilityWindow(copy);

  HWND plain = CreateUtilityWindow({}, HWND_MESSAGE, "CadrelleOwnUtilityClass", 0, 0);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(::SendMessageW(plain, kProbe, 0, 0), 0);
  DestroyUtilityWindow(plain);
}

TEST(UtilityWindow, AWindowOfAnotherThreadIsClosedThroughItsOwnQueue) {
  Service s;
  // The owner keeps its own copy of the handle (the main thread's copy is cleared by the
  // destroy call) and says whether the close reached it while it was still pumping messages:
  // its window would die at thread exit anyway.
  struct Owner {
    HWND window = nullptr;  // written before `ready` is set, read after
    bool closedWhilePumping = false;  // written before the thread ends, read after join
  } owner;
  win::Handle ready(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  ASSERT_TRUE(ready);
  std::thread thread([&owner, &s, readyEvent = ready.get()] {
    const HWND own =
        CreateUtilityWindow(BindWindowMethod<&Service::WndProc>(&s), nullptr, nullptr, WS_POPUP, 0);
    owner.window = own;
    ::SetEvent(readyEvent);
    if (!own) return;
    MSG msg;
    while (::IsWindow(own) &&
           ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0) {
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    }
    owner.closedWhilePumping = !::IsWindow(own);
  });
  const bool started = ::WaitForSingleObject(ready.get(), 10000) == WAIT_OBJECT_0 && owner.window;
  void* thunk = nullptr;
  const HWND copy = started ? owner.window : nullptr;
  if (started) {
    thunk = reinterpret_cast<void*>(::GetWindowLongPtrA(copy, 0));
    HWND w = copy;
    DestroyUtilityWindow(w);  // DestroyWindow refuses another thread's window
    EXPECT_EQ(w, nullptr);
  }
  thread.join();  // before any assertion can return
  ASSERT_TRUE(started);
  EXPECT_TRUE(owner.closedWhilePumping);
  EXPECT_FALSE(::IsWindow(copy));
  EXPECT_EQ(ProcessThunkPool().StateOf(thunk), ThunkState::Free);
}

}  // namespace
}  // namespace cadrelle::hook
