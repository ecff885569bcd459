// The window extender on real windows of this process, driven as the rule dispatcher drives it
// (a stand-in owner that takes it down when asked): parts from rule text, the handler chain
// around the window's procedure, release requests from nested calls, the ends of an
// extender, the window services, the colour-scheme notice and the alive check of its
// subclassing with its event-log lines.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "extension/extender/colour_scheme_change.h"
#include "extension/extender/noninvasive_windows.h"
#include "extension/extender/ole_menu_patch.h"
#include "extension/extender/window_extender.h"
#include "extension/registration/extension_classes.h"
#include "extension/tests/helpers/probe_parts.h"
#include "hookengine/dispatcher/process_hook.h"
#include "hookengine/framework/agent.h"
#include "hookengine/framework/framework_classes.h"
#include "hookengine/framework/item_registry.h"
#include "hookengine/messages/library_messages.h"
#include "hookengine/tests/helpers/logging_client.h"
#include "support/os/version_flags.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/line_io.h"
#include "support/text/encoding.h"
#include "support/text/hex_text.h"
#include "support/win/unique_handle.h"

namespace cadrelle::hook {
namespace {

using probe::kWatchedMessage;

constexpr wchar_t kWindowClass[] = L"CadrelleExtendedWindow";
constexpr UINT kUnwatchedMessage = WM_APP + 10;

// Calls of the class procedure per message, and the thread's last error as the procedure
// found it for the watched message.
std::map<UINT, int> g_seen;
DWORD g_errorAtEntry = 0;

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kWatchedMessage) g_errorAtEntry = ::GetLastError();
  ++g_seen[message];
  return ::DefWindowProcW(window, message, wParam, lParam);
}

std::string Hex(const std::string& text) { return AnsiBytesToHex(text); }

// The text of an event-log line as the stand-in center reports it: "notify EventLogger 75
// <text> <sender> <verified>".
std::string LoggedText(const std::string& line) {
  std::string text = line.substr(std::string("notify EventLogger 75 ").size());
  for (int i = 0; i < 2; ++i) text.erase(std::min(text.size(), text.find_last_of(' ')));
  return text;
}

// Pumps this thread's messages until done() holds; false when it did not within a generous
// guard (for a broken build, not a timing expectation).
template <class Done>
bool PumpUntil(Done done) {
  const ULONGLONG deadline = ::GetTickCount64() + 20000;
  while (!done()) {
    const ULONGLONG now = ::GetTickCount64();
    if (now >= deadline) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 50)),
                                QS_ALLINPUT);
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
  }
  return true;
}

// The rule dispatcher as the extender sees it: holds the extender as its collection does,
// notes each release request, and takes the extender down under its exclusive access.
class StandInOwner : public TAbstractItem, public IWindowExtenderOwner {
 public:
  struct Close {
    int kind;
    int nesting;
  };
  void OnClose(const RefPtr<IWindowExtender>& extender, int unregKind) override {
    closes.push_back({unregKind, extender->WindowProcNestingCount()});
    held.reset();
    ExclusiveAccess access(*extender);
    extender->DetachWindow();
    extender->Unbind();
    extender->Done();
  }

  std::vector<Close> closes;
  RefPtr<IWindowExtender> held;
};

class Extender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterLibraryMessages();
    RegisterFrameworkItemClasses();
    RegisterExtensionItemClasses();
    probe::RegisterProbeParts();
    WNDCLASSW wc{};
    wc.lpfnWndProc = &CountingProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kWindowClass;
    ::RegisterClassW(&wc);
  }

  void SetUp() override {
    probe::SetSink([this](const std::string& line) { lines_.push_back(line.substr(6)); });
    window_.reset(::CreateWindowExW(0, kWindowClass, L"Extended", WS_OVERLAPPEDWINDOW, 60, 60, 200, 150, nullptr,
                                    nullptr, ::GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(window_);
    g_seen.clear();
  }

  void TearDown() override {
    if (owner_->held && owner_->held->GetWnd()) {
      const RefPtr<IWindowExtender> extender = owner_->held;
      owner_->OnClose(extender, kUnregRecheck);
    }
    owner_->held.reset();
    window_.reset();
    probe::SetWatchHook(nullptr);
    probe::SetSink(nullptr);
  }

  // An extender made from the rule text and attached to the window as the dispatcher does it;
  // the owner holds it.
  RefPtr<TWindowExtender> Extend(const std::string& text) {
    RefPtr<IWindowExtender> extender = CreateObjectOfClassAs<IWindowExtender>(text, kWindowExtenderType);
    if (!extender) return nullptr;
    {
      ExclusiveAccess access(*extender);
      extender->Init(RefPtr<IItem>(static_cast<IWindowExtenderOwner*>(owner_.get())));
      extender->Bind();
      extender->AttachWindow(W());
    }
    owner_->held = extender;
    return extender.Query<TWindowExtender>();
  }

  HWND W() const { return window_.get(); }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageW(W(), message, wParam, lParam);
  }
  std::vector<std::string> TakeLines() { return std::exchange(lines_, {}); }
  bool Reported(const std::string& line) const { return std::find(lines_.begin(), lines_.end(), line) != lines_.end(); }

  RefPtr<StandInOwner> owner_ = MakeRef<StandInOwner>();
  win::Window window_;
  std::vector<std::string> lines_;
};

TEST_F(Extender, RuleTextGivesOnePartPerNameAndItsOtherParametersDecoded) {
  const RefPtr<TWindowExtender> extender =
      Extend("\\window_rule_name=" + Hex("Office\\Word") + "\\other=414243" +
             "\\action=PROBEACTION{\\name=A\\timer=1}\\action=NOSUCHACTION{\\name=B}"
             "\\trigger=PROBETRIGGER{\\name=T\\watch=" + std::to_string(kUnwatchedMessage) + "}"
             "\\trigger=PROBETRIGGER{\\name=T\\consume=1}\\toolbox=NOSUCHTOOLBOX");
  ASSERT_TRUE(extender);
  EXPECT_EQ(extender->GetActions()->Count(), 1);
  EXPECT_EQ(extender->GetTriggers()->Count(), 1);
  EXPECT_FALSE(extender->GetToolbox());
  // Timer ids start at 0 outside the hosts that want them raised (hooked_program_test.cpp).
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"attach A", "timer A 0", "attach T"}));
  // The second text extended the first trigger: it watches the other message and consumes it.
  Send(kUnwatchedMessage);
  EXPECT_EQ(g_seen[kUnwatchedMessage], 0);
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"before T", "after T 1"}));
  EXPECT_EQ(extender->GetParamDefault("other", "-"), "ABC");
  EXPECT_EQ(extender->GetParamDefault("window_rule_name", "-"), "Office\\Word");
  EXPECT_EQ(extender->GetParamDefault("absent", "-"), "-");
  const std::wstring path = extender->GetRegistryParamsPath();
  EXPECT_EQ(path, L"SOFTWARE\\Tarnwell\\Cadrelle\\WindowRules\\Office_Word");
  // Extenders are numbered as they are made.
  const RefPtr<IWindowExtender> next = CreateObjectOfClassAs<IWindowExtender>("", kWindowExtenderType);
  const std::string name = extender->GetName();
  ASSERT_EQ(name.rfind("WindowExtender", 0), 0u);
  EXPECT_EQ(next->GetName(), "WindowExtender" + std::to_string(std::stoi(name.substr(14)) + 1));
}

TEST_F(Extender, EveryHandlerSeesTheMessageBeforeAndAfterTheWindowsProcedure) {
  ASSERT_TRUE(Extend("\\trigger=PROBETRIGGER{\\name=T1}\\trigger=PROBETRIGGER{\\name=T2\\consume=1}"));
  TakeLines();
  Send(kWatchedMessage);
  // Consumed by the second: the window's procedure did not see it, and both handlers saw it
  // afterwards as consumed.
  EXPECT_EQ(g_seen[kWatchedMessage], 0);
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"before T1", "before T2", "after T1 1", "after T2 1"}));
  Send(kUnwatchedMessage);
  EXPECT_EQ(g_seen[kUnwatchedMessage], 1);
  // The alive query is answered by the extender alone.
  EXPECT_EQ(Send(Messages().ServiceMessage, service::IsExtended), service::kExtendedAnswer);
  EXPECT_EQ(g_seen[Messages().ServiceMessage], 0);
  EXPECT_TRUE(TakeLines().empty());
}

// A handler that is held by nobody but the chain and leaves it during its call; it notes
// whether it was still alive after leaving, and when it went.
class LeavingHandler : public RefCounted<IMessageHandler> {
 public:
  struct Notes {
    bool freed = false;
    bool freedInCall = true;
  };
  LeavingHandler(IWindowHandler& chain, Notes& notes) : chain_(chain), notes_(notes) {}
  ~LeavingHandler() override { notes_.freed = true; }
  bool BeforeMessage(TMessage& message) override {
    if (message.Msg != kWatchedMessage) return false;
    chain_.DetachMessageHandler(this);
    notes_.freedInCall = notes_.freed;
    return false;
  }
  void AfterMessage(TMessage&, bool) override {}

 private:
  IWindowHandler& chain_;
  Notes& notes_;
};

TEST_F(Extender, AHandlerThatLeavesTheChainDuringItsCallNeitherVanishesNorHidesTheNext) {
  const RefPtr<TWindowExtender> extender = Extend("\\trigger=PROBETRIGGER{\\name=T}");
  ASSERT_TRUE(extender);
  LeavingHandler::Notes notes;
  {
    // Placed before the trigger in the chain.
    const RefPtr<IMessageHandler> trigger = extender->GetTriggers()->GetItems(0).Query<IMessageHandler>();
    extender->DetachMessageHandler(trigger.get());
    extender->AttachMessageHandler(MakeRef<LeavingHandler>(*extender, notes));
    extender->AttachMessageHandler(trigger);
  }
  TakeLines();
  Send(kWatchedMessage);
  EXPECT_FALSE(notes.freedInCall);
  EXPECT_TRUE(notes.freed);
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"before T", "after T 0"}));
}

TEST_F(Extender, ItsOwnWorkLeavesTheThreadsLastErrorAtZero) {
  ASSERT_TRUE(Extend("\\trigger=PROBETRIGGER{\\name=T\\spoil=1}"));
  g_errorAtEntry = 12345;
  ::SetLastError(0);
  Send(kWatchedMessage);
  const DWORD after = ::GetLastError();
  EXPECT_EQ(g_seen[kWatchedMessage], 1);
  EXPECT_EQ(g_errorAtEntry, 0u);
  EXPECT_EQ(after, 0u);
}

TEST_F(Extender, AReleaseFromANestedCallWaitsUntilTheNestingFalls) {
  ASSERT_TRUE(Extend("\\trigger=PROBETRIGGER{\\name=T}"));
  std::size_t closesInside = 99;
  probe::SetWatchHook([&](const std::string&, HWND window) {
    ::SendMessageW(window, Messages().ServiceMessage, service::ReleaseWindow, kUnregRecheckAndOffer);
    closesInside = owner_->closes.size();
  });
  Send(kWatchedMessage);
  probe::SetWatchHook(nullptr);
  EXPECT_EQ(closesInside, 0u);
  EXPECT_TRUE(owner_->closes.empty());
  ASSERT_TRUE(PumpUntil([&] { return !owner_->closes.empty(); }));
  ASSERT_EQ(owner_->closes.size(), 1u);
  EXPECT_EQ(owner_->closes[0].kind, kUnregRecheckAndOffer);
  EXPECT_EQ(owner_->closes[0].nesting, 1);
  EXPECT_TRUE(Reported("freed T"));
  // The window's own procedure gets its messages again, nobody else does.
  TakeLines();
  Send(kWatchedMessage);
  EXPECT_EQ(g_seen[kWatchedMessage], 2);
  EXPECT_TRUE(TakeLines().empty());
}

TEST_F(Extender, AReleaseStillNestedAfterItsRepostsIsCarriedOutWhileTheCallRuns) {
  // Only the owner holds the extender, as the dispatcher's collection does.
  ASSERT_TRUE(Extend("\\trigger=PROBETRIGGER{\\name=T}"));
  probe::SetWatchHook([&](const std::string&, HWND window) {
    // The window procedure stays nested while its queue is pumped: the request comes back
    // again and again until it is carried out regardless.
    ::SendMessageW(window, Messages().ServiceMessage, service::ReleaseWindow, kUnregDeactivation);
    PumpUntil([&] { return !owner_->closes.empty(); });
  });
  Send(kWatchedMessage);
  probe::SetWatchHook(nullptr);
  ASSERT_EQ(owner_->closes.size(), 1u);
  EXPECT_EQ(owner_->closes[0].kind, kUnregDeactivation);
  EXPECT_EQ(owner_->closes[0].nesting, 2);
  // The owner let go inside the call; the running calls finished on the extender they held,
  // and it went when the outer one returned. The message went no further.
  EXPECT_EQ(lines_, (std::vector<std::string>{"attach T", "before T", "detach T", "freed T"}));
  EXPECT_EQ(g_seen[kWatchedMessage], 0);
}

TEST_F(Extender, TheWindowsEndEndsItsExtender) {
  ASSERT_TRUE(Extend("\\action=PROBEACTION{\\name=A}\\trigger=PROBETRIGGER{\\name=T}"));
  TakeLines();
  window_.reset();
  ASSERT_EQ(owner_->closes.size(), 1u);
  EXPECT_EQ(owner_->closes[0].kind, kUnregDestroyed);
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"detach T", "detach A", "freed T", "freed A"}));
}

// So the dispatcher ends every extender when the library unloads: Unbind and Done alone.
TEST_F(Extender, DoneOnAnAttachedExtenderDetachesItFirst) {
  RefPtr<TWindowExtender> extender = Extend("\\action=PROBEACTION{\\name=A}\\trigger=PROBETRIGGER{\\name=T}");
  ASSERT_TRUE(extender);
  TakeLines();
  {
    ExclusiveAccess access(*extender);
    extender->Unbind();
    extender->Done();
  }
  EXPECT_EQ(extender->GetWnd(), nullptr);
  EXPECT_EQ(extender->GetServiceWnd(), nullptr);
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"detach T", "detach A"}));
  Send(kWatchedMessage);
  EXPECT_EQ(g_seen[kWatchedMessage], 1);
  EXPECT_TRUE(TakeLines().empty());
  owner_->held.reset();
  extender.reset();
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"freed T", "freed A"}));
}

class Subscriber : public RefCounted<IPropChangeSubscriber, IServerMessageReceiver> {
 public:
  void OnPropChanged(std::string_view name, std::uintptr_t value) override {
    seen.push_back(std::string(name) + "=" + std::to_string(value));
  }
  void OnServerMessage(std::int32_t code, const std::string& data) override {
    seen.push_back(std::to_string(code) + ":" + data);
  }
  std::vector<std::string> seen;
};

TEST_F(Extender, PropertiesTellEverySubscriberOfEveryChange) {
  const RefPtr<TWindowExtender> extender = Extend("");
  ASSERT_TRUE(extender);
  const RefPtr<Subscriber> first = MakeRef<Subscriber>(), second = MakeRef<Subscriber>();
  extender->PropChangeSubscribe(first);
  extender->PropChangeSubscribe(second);
  extender->PropChangeSubscribe(first);
  EXPECT_EQ(extender->GetProp("Alpha", 7), 7u);
  extender->SetProp("Alpha", 1);
  extender->SetProp("alpha", 1);  // the same value, another letter case: told again
  EXPECT_EQ(extender->GetProp("ALPHA", 7), 1u);
  extender->RemoveProp("Alpha");  // told nobody
  EXPECT_EQ(extender->GetProp("Alpha", 7), 7u);
  extender->PropChangeUnsubscribe(first.get());
  extender->SetProp("Beta", 2);
  EXPECT_EQ(first->seen, (std::vector<std::string>{"Alpha=1", "Alpha=1", "alpha=1", "alpha=1", "Beta=2"}));
  EXPECT_EQ(second->seen, (std::vector<std::string>{"Alpha=1", "alpha=1", "Beta=2"}));
}

TEST_F(Extender, CenterCommandsReachTheReceiverOfTheirName) {
  const RefPtr<TWindowExtender> extender = Extend("");
  ASSERT_TRUE(extender);
  const RefPtr<Subscriber> first = MakeRef<Subscriber>(), second = MakeRef<Subscriber>();
  extender->Subscribe(L"Receiver", first);
  extender->Subscribe(L"RECEIVER", second);  // the name is taken
  extender->Subscribe(L"Other", second);
  extender->OnMessageFromServer(W(), L"receiver", 5, "five");
  extender->OnMessageFromServer(W(), L"", 6, "nobody");
  extender->OnMessageFromServer(W(), L"Other", 7, "seven");
  extender->Unsubscribe(second.get());
  extender->OnMessageFromServer(W(), L"Other", 8, "gone");
  extender->Unsubscribe(L"Receiver");
  extender->OnMessageFromServer(W(), L"Receiver", 9, "gone");
  EXPECT_EQ(first->seen, (std::vector<std::string>{"5:five"}));
  EXPECT_EQ(second->seen, (std::vector<std::string>{"7:seven"}));
}

TEST_F(Extender, SpecialAgentsAndIconsAreFoundByTheirKeys) {
  const std::vector<BYTE> andMask(32, 0xFF), xorMask(32, 0);
  const HICON icon = ::CreateIcon(::GetModuleHandleW(nullptr), 16, 16, 1, 1, andMask.data(), xorMask.data());
  ASSERT_TRUE(icon);
  const auto value = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(icon));
  const std::string bytes{static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                          static_cast<char>(value >> 24)};
  const RefPtr<TWindowExtender> extender = Extend("\\special_icons={Tray=" + Hex(bytes) + ";Other=00000000}");
  ASSERT_TRUE(extender);
  const HICON copy = extender->GetSpecialIcon("TRAY");
  EXPECT_TRUE(copy);
  EXPECT_TRUE(::DestroyIcon(copy));
  EXPECT_EQ(extender->GetSpecialIcon("Other"), nullptr);
  EXPECT_EQ(extender->GetSpecialIcon("Absent"), nullptr);
  ::DestroyIcon(icon);

  const RefPtr<IAgent> a = TAbstractObject::Create<TEAAgent>(), b = TAbstractObject::Create<TEAAgent>();
  extender->RegisterSpecialAgent(a, 3);
  extender->RegisterSpecialAgent(b, 3);
  extender->RegisterSpecialAgent(b, 4);
  EXPECT_EQ(extender->GetSpecialAgent(3), a);
  extender->UnregisterSpecialAgent(b.get());  // its last registration
  EXPECT_EQ(extender->GetSpecialAgent(4), nullptr);
  extender->UnregisterSpecialAgent(a.get());
  EXPECT_EQ(extender->GetSpecialAgent(3), b);
  EXPECT_EQ(extender->GetSpecialAgent(5), nullptr);
}

TEST_F(Extender, WindowStateFollowsTheWindowsMessages) {
  const RefPtr<TWindowExtender> extender = Extend("");
  ASSERT_TRUE(extender);
  EXPECT_FALSE(extender->InSizeMoveLoop());
  Send(WM_ENTERSIZEMOVE);
  EXPECT_TRUE(extender->InSizeMoveLoop());
  Send(WM_EXITSIZEMOVE);
  EXPECT_FALSE(extender->InSizeMoveLoop());
  EXPECT_GT(extender->GetWindowDPI(), 0);
  EXPECT_GT(extender->GetWindowNonClientDPI(), 0);

  // Every DPI change gets the armed rectangle until the reset.
  const RECT target{10, 20, 210, 170};
  extender->SetTargetRectForDPIChange(target);
  for (int i = 0; i < 2; ++i) {
    RECT suggested{1, 2, 3, 4};
    Send(WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_TRUE(::EqualRect(&suggested, &target)) << i;
  }
  extender->ResetTargetRectForDPIChange();
  RECT suggested{1, 2, 3, 4};
  const RECT unchanged = suggested;
  Send(WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_TRUE(::EqualRect(&suggested, &unchanged));
}

// The colour scheme is followed from Windows 10 on.
class ColourScheme : public Extender {
 protected:
  void SetUp() override {
    Extender::SetUp();
    OverrideWindowsVersionForTests(10, 0, 19045, 0);
  }
  void TearDown() override {
    Extender::TearDown();
    RestoreDetectedWindowsVersion();
  }
};

TEST_F(ColourScheme, ABurstOfChangesGivesOneNoticeAfterTheLast) {
  const RefPtr<TWindowExtender> extender =
      Extend("\\trigger=PROBETRIGGER{\\name=T\\watch=" + std::to_string(Messages().ServiceMessage) +
             "\\wparam=" + std::to_string(service::RefreshFrameColours) + "}");
  ASSERT_TRUE(extender);
  TakeLines();
  Send(WM_WININICHANGE, 0, 0);
  Send(WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(L"Other"));
  EXPECT_EQ(extender->ColorizationChangeTimer(), nullptr);
  // Sent without a pause for the queue: the timer cannot tick in between, each change
  // restarts it.
  Send(WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(L"immersivecolorset"));
  Send(WM_THEMECHANGED);
  Send(WM_DWMCOLORIZATIONCOLORCHANGED);
  Send(WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
  Send(WM_THEMECHANGED);
  const TTimer* timer = extender->ColorizationChangeTimer();
  ASSERT_TRUE(timer);
  EXPECT_TRUE(timer->Enabled());
  EXPECT_EQ(timer->Interval(), 300u);
  EXPECT_TRUE(TakeLines().empty());
  ASSERT_TRUE(PumpUntil([&] { return Reported("before T"); }));
  // Its tick stopped it: no second notice can follow.
  EXPECT_FALSE(timer->Enabled());
  EXPECT_EQ(std::count(lines_.begin(), lines_.end(), "before T"), 1);
}

TEST(ColourSchemeChange, IsTheThemeTheColourisationOrTheImmersiveColourSet) {
  struct Case {
    UINT message;
    const void* text;
    bool unicode;
    bool expected;
  } cases[] = {
      {WM_THEMECHANGED, nullptr, true, true},
      {WM_DWMCOLORIZATIONCOLORCHANGED, nullptr, false, true},
      {WM_WININICHANGE, L"ImmersiveColorSet", true, true},
      {WM_WININICHANGE, L"IMMERSIVECOLORSET", true, true},
      {WM_WININICHANGE, "immersivecolorset", false, true},
      {WM_WININICHANGE, L"ImmersiveColorSetX", true, false},
      {WM_WININICHANGE, L"intl", true, false},
      {WM_WININICHANGE, nullptr, true, false},
      {WM_SETTEXT, L"ImmersiveColorSet", true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsColourSchemeChange(c.message, reinterpret_cast<LPARAM>(c.text), c.unicode), c.expected)
        << c.message << " " << (c.unicode ? WideToAnsi(static_cast<const wchar_t*>(c.text ? c.text : L""))
                                          : static_cast<const char*>(c.text));
}

TEST(NoninvasiveMode, IsForListedClassesAndHosts) {
  struct Case {
    const wchar_t* className;
    const wchar_t* hostPath;
    bool smartMax;
    bool expected;
  } cases[] = {
      {L"indesign", L"c:\\program files\\adobe\\indesign.exe", false, true},
      {L"InDesign", L"c:\\program files\\adobe\\indesign.exe", false, false},
      {L"Flash11.5", L"c:\\x\\player.exe", false, true},
      {L"Flash1", L"c:\\x\\player.exe", false, false},
      {L"Premiere Pro", L"c:\\x\\premiere.exe", false, true},
      {L"HwndWrapper[Jing.exe;;] - WindowsForms10.Window.8", L"c:\\jing\\jing.exe", false, true},
      {L"Dialog", L"c:\\program files\\ptc\\creo 9\\parametric.exe", false, true},
      {L"Main", L"c:\\program files\\ptc\\creo 9\\parametric.exe", false, false},
      {L"Dialog", L"c:\\tools\\creoview.exe", false, true},
      {L"Dialog", L"c:\\program files\\other\\app.exe", false, false},
      {L"Main", L"c:\\tools\\winbox.exe", false, true},
      {L"Main", L"c:\\tools\\winbox64.exe", false, false},
      {L"Main", L"c:\\program files\\other\\app.exe", true, true},
      {L"", L"c:\\program files\\other\\app.exe", false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NeedsNoninvasiveMode(c.className, c.hostPath, c.smartMax), c.expected)
        << WideToAnsi(c.className) << " in " << WideToAnsi(c.hostPath);
}

using OleSetMenuDescriptorFn = HRESULT(WINAPI*)(HANDLE, HWND, HWND, void*, void*);

// The runtime that asks for the patch is 32-bit only; the 64-bit build leaves the function as
// it is.
TEST(OleMenuPatch, MakesTheMenuDescriptorFailAtOnceIn32BitProcessesOnly) {
  const HMODULE ole = ::LoadLibraryW(L"ole32.dll");
  ASSERT_TRUE(ole);
  auto* entry = reinterpret_cast<const unsigned char*>(::GetProcAddress(ole, "OleSetMenuDescriptor"));
  ASSERT_TRUE(entry);
  const std::vector<unsigned char> before(entry, entry + 6);
  PatchOleSetMenuDescriptor();
  PatchOleSetMenuDescriptor();
#if CADRELLE_BITS == 32
  EXPECT_NE(std::vector<unsigned char>(entry, entry + 6), before);
  EXPECT_TRUE(::FindAtomW(L"Tarnwell_OleSetMenuDescriptorPatched"));
  // Fails at once and takes its five arguments off the stack (a wrong count would unbalance
  // the caller's stack).
  const auto function = reinterpret_cast<OleSetMenuDescriptorFn>(const_cast<unsigned char*>(entry));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(function(nullptr, nullptr, nullptr, nullptr, nullptr), -1);
#else
  EXPECT_EQ(std::vector<unsigned char>(entry, entry + 6), before);
  EXPECT_FALSE(::FindAtomW(L"Tarnwell_OleSetMenuDescriptorPatched"));
#endif
}

// A program that puts its own window procedure back after every message: the extender hooks
// it again four times, then logs one warning and leaves it.
TEST_F(Extender, AWindowThatDropsItsSubclassingIsHookedAgainFourTimesThenLogged) {
  testing::ChildProcess center;
  ASSERT_TRUE(center.Start(testing::ProgramFolder() + L"messenger_test_host.exe") && center.WaitFor("ready "));
  ASSERT_TRUE(center.Ask("accept", "accepting"));
  testing::LoggingClient client;
  ASSERT_TRUE(client.WaitRegistered()) << center.Transcript();

  ASSERT_TRUE(Extend("\\window_rule_name=" + Hex("Dropping") + "\\trigger=PROBETRIGGER{\\name=T}"));
  char handle[16];
  std::snprintf(handle, sizeof(handle), "%08X", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(W())));
  const std::string window = std::string("Dropping;") + WideToAnsi(kWindowClass) + ";" + handle + ";TWindowExtender;";
  int replaced = 0;
  auto putOwnProcedureBack = [&] {
    if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(W(), GWLP_WNDPROC)) != &CountingProc) {
      ::SetWindowLongPtrW(W(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc));
      ++replaced;
    }
  };
  // One message at a time, the procedure put back after each.
  const ULONGLONG deadline = ::GetTickCount64() + 20000;
  while (center.Count("notify EventLogger 75 ") < 2 && ::GetTickCount64() < deadline) {
    putOwnProcedureBack();
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG msg;
    if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
  }
  const std::string prefix = testing::EventLogPrefix();
  const std::vector<std::string> expected = {window + "AttachWindow;-",
                                             window + "CheckExtenderTimerNotify;[WARNING] Rehook count exceeded"};
  for (const std::string& line : expected) {
    const auto received = center.WaitFor("notify EventLogger 75 ", 1000);
    ASSERT_TRUE(received) << center.Transcript();
    EXPECT_EQ(LoggedText(*received), prefix + line);
  }
  // The first subclassing and the four after it.
  EXPECT_EQ(replaced, 5);
  center.Ask("close", "closed");
}

}  // namespace
}  // namespace cadrelle::hook
