// The window extender on real windows of this process, driven as the rule dispatcher drives it
// (a stand-in owner that takes it down when asked): parts from rule text, the handler chain
// around the window's procedure, release requests from nested calls, the ends of an
// extender, the window services, the colour-scheme notice and the alive check of its
// subclassing with its event-log lines.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "extension/extender/caption_menu_bar.h"
#include "extension/extender/colour_scheme_change.h"
#include "extension/extender/noninvasive_windows.h"
#include "extension/extender/ole_menu_patch.h"
#include "extension/extender/window_extender.h"
#include "extension/registration/extension_classes.h"
#include "extension/tests/helpers/extender_owner.h"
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
#include "support/tests/helpers/pump.h"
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

using testing::PumpUntil;

using probe::StandInOwner;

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
    // One whose window went has been taken down already.
    for (const RefPtr<IWindowExtender>& extender : std::vector(owner_->held))
      if (extender->GetWnd()) owner_->OnClose(extender, kUnregRecheck);
    owner_->held.clear();
    window_.reset();
    probe::SetWatchHook(nullptr);
    probe::SetSink(nullptr);
  }

  // An extender made from the rule text and attached to the window as the dispatcher does it;
  // the owner holds it.
  RefPtr<TWindowExtender> Extend(const std::string& text) { return owner_->Extend(text, W()).Query<TWindowExtender>(); }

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
  owner_->held.clear();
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
  const std::string window =
      std::string("Dropping;") + WideToAnsi(kWindowClass) + ";" + testing::LogHandle(W()) + ";TWindowExtender;";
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


// ---- child windows, the caption menu bar and the size-move tooltip --------------------------

std::map<UINT, int> g_childSeen;

LRESULT CALLBACK ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ++g_childSeen[message];
  return ::DefWindowProcW(window, message, wParam, lParam);
}

void RegisterChildClass(const wchar_t* name) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &ChildProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = name;
  ::RegisterClassW(&wc);
}

// A child handler that logs what it sees of the watched message and of WM_DESTROY.
class LoggingChildHandler : public RefCounted<IOffice2007MenuBarMessageHandler> {
 public:
  LoggingChildHandler(std::vector<std::string>& log, std::string name, bool consume)
      : log_(log), name_(std::move(name)), consume_(consume) {}
  bool BeforeChildMessage(HWND, TMessage& message) override {
    if (!Logged(message.Msg)) return false;
    log_.push_back("before " + name_ + Suffix(message.Msg));
    return consume_;
  }
  void AfterChildMessage(HWND, TMessage& message, bool beforeHandled) override {
    if (Logged(message.Msg)) log_.push_back("after " + name_ + Suffix(message.Msg) + (beforeHandled ? " 1" : " 0"));
  }
  void WindowSubclassed() override { log_.push_back("subclassed " + name_); }

 private:
  static bool Logged(UINT msg) { return msg == kWatchedMessage || msg == WM_DESTROY; }
  static std::string Suffix(UINT msg) { return msg == WM_DESTROY ? " destroy" : ""; }
  std::vector<std::string>& log_;
  std::string name_;
  bool consume_;
};

constexpr wchar_t kPlainChildClass[] = L"CadrelleCaptionChild";

TEST_F(Extender, ChildHandlersSeeTheChildsMessagesAroundItsOwnProcedure) {
  std::vector<std::string> log;  // outlives the handlers
  RegisterChildClass(kPlainChildClass);
  const RefPtr<TWindowExtender> extender = Extend("");
  ASSERT_TRUE(extender);
  HWND child = ::CreateWindowExW(0, kPlainChildClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, W(), nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(child);
  const auto first = MakeRef<LoggingChildHandler>(log, "1", true);
  const auto second = MakeRef<LoggingChildHandler>(log, "2", false);
  extender->SubclassChildWindow(child, first);
  extender->SubclassChildWindow(child, second);
  extender->SubclassChildWindow(child, nullptr);
  EXPECT_EQ(extender->SubclassedChildCount(), 1u);
  EXPECT_EQ(extender->ChildHandlerCount(child), 2u);
  g_childSeen.clear();
  ::SendMessageW(child, kWatchedMessage, 0, 0);
  // The first consumed it: the child's procedure did not see it; the after-handlers ran last
  // to first.
  EXPECT_EQ(g_childSeen[kWatchedMessage], 0);
  EXPECT_EQ(log, (std::vector<std::string>{"before 1", "before 2", "after 2 1", "after 1 1"}));

  // Destroyed while subclassed: the handlers see WM_DESTROY, then the child is let go.
  log.clear();
  ::DestroyWindow(child);
  EXPECT_EQ(log, (std::vector<std::string>{"before 1 destroy", "before 2 destroy", "after 2 destroy 1",
                                           "after 1 destroy 1"}));
  EXPECT_EQ(extender->SubclassedChildCount(), 0u);

  // The last registration goes first; the child is unsubclassed with its last handler, and its
  // procedure is its own again.
  child = ::CreateWindowExW(0, kPlainChildClass, L"", WS_CHILD, 0, 0, 50, 20, W(), nullptr,
                            ::GetModuleHandleW(nullptr), nullptr);
  extender->SubclassChildWindow(child, second);
  extender->SubclassChildWindow(child, first);
  extender->SubclassChildWindow(child, second);
  extender->UnsubclassChildWindow(child, second.get());
  log.clear();
  ::SendMessageW(child, kWatchedMessage, 0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"before 2", "before 1", "after 1 1", "after 2 1"}));
  extender->UnsubclassChildWindow(child, first.get());
  extender->UnsubclassChildWindow(child, second.get());
  EXPECT_EQ(extender->SubclassedChildCount(), 0u);
  log.clear();
  g_childSeen.clear();
  ::SendMessageW(child, kWatchedMessage, 0, 0);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(g_childSeen[kWatchedMessage], 1);
  ::DestroyWindow(child);

  // A child of another thread is not subclassed: the lock held across its procedure could
  // deadlock the two threads.
  std::atomic<HWND> foreign{nullptr};
  std::atomic<bool> checked{false}, done{false};
  std::thread other([&] {
    foreign = ::CreateWindowExW(WS_EX_NOPARENTNOTIFY, kPlainChildClass, L"", WS_CHILD, 0, 0, 10, 10, W(), nullptr,
                                ::GetModuleHandleW(nullptr), nullptr);
    while (!checked) ::SwitchToThread();
    ::DestroyWindow(foreign);
    done = true;
  });
  // This thread answers what the other one sends its window meanwhile.
  const bool made = PumpUntil([&] { return foreign.load() != nullptr; });
  if (made) {
    extender->SubclassChildWindow(foreign, first);
    EXPECT_EQ(extender->SubclassedChildCount(), 0u);
  }
  checked = true;
  PumpUntil([&] { return done.load(); });
  other.join();
  EXPECT_TRUE(made);
}

// A child of the window at this height in screen coordinates.
HWND ChildAtScreenTop(HWND parent, const wchar_t* className, LONG screenTop) {
  POINT origin{0, 0};
  ::ClientToScreen(parent, &origin);
  return ::CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE, 10, screenTop - origin.y, 120, 30, parent,
                           nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

TEST_F(Extender, CaptionMenuBarsAreTheRibbonChildrenAtTheCaptionsTop) {
  for (const wchar_t* name : {L"NetUIHWND", L"GXWINDOW", L"BCGPRibbonBar:Main", L"TAdvToolBarPager"})
    RegisterChildClass(name);
  RegisterChildClass(kPlainChildClass);
  EXPECT_EQ(MenuBarShift(true, 144), 2);
  EXPECT_EQ(MenuBarShift(true, 96), 0);
  EXPECT_EQ(MenuBarShift(false, 144), 0);
  const MenuBarSearch base = NewMenuBarSearch(W());
  ASSERT_GT(base.clientTop, base.windowTop);
  struct Case {
    const wchar_t* className;
    LONG top;  // screen top of the child's client area
    int shift;
    bool mso;
    bool found;
  } cases[] = {
      // Office ribbons at the window's top: only with mso.dll loaded or without a shift.
      {L"NetUIHWND", base.windowTop, 2, false, false},
      {L"NetUIHWND", base.windowTop, 2, true, true},
      {L"NetUIHWND", base.windowTop, 0, false, true},
      // At 144 DPI (shift 2) a ribbon two pixels above the client top.
      {L"NetUIHWND", base.clientTop - 2, 2, false, true},
      {L"NetUIHWND", base.clientTop - 1, 2, false, false},
      {L"NetUIHWND", base.clientTop, 0, false, true},
      // Other vendors' ribbons within 4 pixels of the window's top, measured at (4, 0).
      {L"GXWINDOW", base.windowTop + 5, 0, false, false},
      {L"GXWINDOW", base.windowTop + 4, 0, false, true},
      {L"BCGPRibbonBar:Main", base.windowTop - 3, 0, false, true},
      // Measured at (-1, -1).
      {L"TAdvToolBarPager", base.clientTop + 1, 0, false, true},
      {L"TAdvToolBarPager", base.clientTop, 0, false, false},
      {kPlainChildClass, base.windowTop, 0, true, false},
  };
  for (const Case& c : cases) {
    win::Window child(ChildAtScreenTop(W(), c.className, c.top));
    ASSERT_TRUE(child);
    MenuBarSearch search = base;
    search.shift = c.shift;
    EXPECT_EQ(IsCaptionMenuBarWindow(child.get(), search, c.mso), c.found)
        << WideToAnsi(c.className) << " at " << c.top - base.windowTop << " shift " << c.shift << " mso " << c.mso;
    EXPECT_EQ(search.found, c.found ? child.get() : nullptr);
  }
}

class CaptionMenuBar : public Extender {
 protected:
  void SetUp() override {
    Extender::SetUp();
    RegisterChildClass(L"NetUIHWND");
    SetMenuBarSearchTimingForTests({20, 30, 20, 2000});
    SetMenuBarAttemptObserverForTests([this](HWND window, unsigned interval) {
      if (window == W()) attempts_.push_back(interval);
    });
  }
  void TearDown() override {
    Extender::TearDown();
    SetMenuBarAttemptObserverForTests(nullptr);
    SetMenuBarSearchTimingForTests({});
  }
  std::vector<std::string> log_;
  std::vector<unsigned> attempts_;
};

TEST_F(CaptionMenuBar, WithoutAMenuBarTheSearchGivesUpAfterTwentyAttempts) {
  const RefPtr<TWindowExtender> extender = Extend("");
  ASSERT_TRUE(extender);
  const auto handler = MakeRef<LoggingChildHandler>(log_, "H", false);
  extender->Office2007SubclassingSubscribe(handler);
  EXPECT_TRUE(extender->MenuBarSearching());
  ASSERT_TRUE(PumpUntil([&] { return !extender->MenuBarSearching(); }));
  std::vector<unsigned> expected(20, 30);
  expected[0] = 20;
  EXPECT_EQ(attempts_, expected);
  EXPECT_EQ(extender->MenuBarSearchAttemptsLeft(), 0);
  EXPECT_EQ(extender->GetOffice2007MenuBarWnd(), nullptr);
  EXPECT_TRUE(log_.empty());
  extender->Office2007SubclassingUnsubscribe(handler.get());
}

TEST_F(CaptionMenuBar, AFoundMenuBarIsSubclassedForItsHandlersAndSearchedAgainWhenItGoes) {
  const RefPtr<TWindowExtender> extender = Extend("");
  ASSERT_TRUE(extender);
  // Only a visible menu bar is taken.
  ::ShowWindow(W(), SW_SHOWNOACTIVATE);
  const MenuBarSearch base = NewMenuBarSearch(W());
  HWND ribbon = ChildAtScreenTop(W(), L"NetUIHWND", base.clientTop);
  ASSERT_TRUE(ribbon);
  const auto first = MakeRef<LoggingChildHandler>(log_, "1", false);
  const auto second = MakeRef<LoggingChildHandler>(log_, "2", false);
  extender->Office2007SubclassingSubscribe(first);
  extender->Office2007SubclassingSubscribe(second);
  ASSERT_TRUE(PumpUntil([&] { return extender->GetOffice2007MenuBarWnd() != nullptr; }));
  EXPECT_EQ(extender->GetOffice2007MenuBarWnd(), ribbon);
  EXPECT_EQ(attempts_, std::vector<unsigned>{20});
  EXPECT_EQ(log_, (std::vector<std::string>{"subclassed 1", "subclassed 2"}));
  log_.clear();
  ::SendMessageW(ribbon, kWatchedMessage, 0, 0);
  EXPECT_EQ(log_, (std::vector<std::string>{"before 1", "before 2", "after 1 0", "after 2 0"}));

  // The ribbon goes: the re-check starts a new search at once.
  ::DestroyWindow(ribbon);
  ASSERT_TRUE(PumpUntil([&] { return attempts_.size() >= 2; }));
  EXPECT_EQ(attempts_[1], 20u);
  EXPECT_EQ(extender->GetOffice2007MenuBarWnd(), nullptr);
  EXPECT_EQ(extender->SubclassedChildCount(), 0u);

  // A new ribbon is found; the last handler to leave lets it go and stops.
  ribbon = ChildAtScreenTop(W(), L"NetUIHWND", base.clientTop);
  ASSERT_TRUE(PumpUntil([&] { return extender->GetOffice2007MenuBarWnd() == ribbon; }));
  extender->Office2007SubclassingUnsubscribe(first.get());
  EXPECT_EQ(extender->GetOffice2007MenuBarWnd(), ribbon);
  extender->Office2007SubclassingUnsubscribe(second.get());
  EXPECT_EQ(extender->GetOffice2007MenuBarWnd(), nullptr);
  EXPECT_EQ(extender->SubclassedChildCount(), 0u);
  EXPECT_FALSE(extender->MenuBarSearching());
}

// The text a tracking tooltip shows for the window's tool.
std::wstring TooltipText(HWND tooltip, HWND window) {
  wchar_t text[128] = {};
  TTTOOLINFOW info{};
  info.cbSize = sizeof(info);
  info.hwnd = window;
  info.uId = reinterpret_cast<UINT_PTR>(window);
  info.lpszText = text;
  ::SendMessageW(tooltip, TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&info));
  return text;
}

TEST_F(Extender, TheSizeMoveTooltipShowsItsLinesBesideTheCursorInsideTheWorkArea) {
  const RefPtr<TWindowExtender> extender = Extend("");
  ASSERT_TRUE(extender);
  RECT work{};
  ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  ASSERT_TRUE(::SetCursorPos(work.left + 100, work.top + 100));
  extender->HideSizeMoveTooltip(0);
  EXPECT_EQ(extender->GetSizeMoveTooltipWindow(), nullptr);
  extender->ShowSizeMoveTooltip(0, L"A");
  const HWND tooltip = extender->GetSizeMoveTooltipWindow();
  ASSERT_TRUE(tooltip);
  EXPECT_TRUE(::IsWindowVisible(tooltip));
  EXPECT_EQ(TooltipText(tooltip, W()), L"A");
  extender->ShowSizeMoveTooltip(1, L"B");
  EXPECT_EQ(TooltipText(tooltip, W()), L"A\r\nB");
  RECT r{};
  ::GetWindowRect(tooltip, &r);
  EXPECT_GE(r.top, work.top + 100 + 10);  // below the cursor

  // At the right edge it moves left; at the bottom it goes above the cursor.
  ASSERT_TRUE(::SetCursorPos(work.right - 3, work.top + 100));
  extender->ShowSizeMoveTooltip(1, L"B2");
  ::GetWindowRect(tooltip, &r);
  EXPECT_LE(r.right, work.right);
  EXPECT_LT(r.left, work.right - 3 - (r.right - r.left) / 2);
  ASSERT_TRUE(::SetCursorPos(work.left + 100, work.bottom - 3));
  extender->ShowSizeMoveTooltip(1, L"B3");
  ::GetWindowRect(tooltip, &r);
  EXPECT_LT(r.top, work.bottom - 3);
  EXPECT_LE(r.bottom, work.bottom);

  extender->HideSizeMoveTooltip(0);
  EXPECT_EQ(TooltipText(tooltip, W()), L"B3");
  extender->HideSizeMoveTooltip(1);
  EXPECT_EQ(extender->GetSizeMoveTooltipWindow(), nullptr);
  EXPECT_FALSE(::IsWindow(tooltip));
}

TEST_F(Extender, TheSizeMoveTooltipGoesWithTheWindow) {
  const RefPtr<TWindowExtender> extender = Extend("");
  ASSERT_TRUE(extender);
  extender->ShowSizeMoveTooltip(1, L"only");
  const HWND tooltip = extender->GetSizeMoveTooltipWindow();
  ASSERT_TRUE(tooltip);
  window_.reset();
  EXPECT_FALSE(::IsWindow(tooltip));
}

}  // namespace
}  // namespace cadrelle::hook
