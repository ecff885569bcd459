#include "hookengine/tests/test_parts.h"

#include <algorithm>

#include "hookengine/framework/framework_classes.h"
#include "hookengine/framework/item_from_text.h"
#include "hookengine/framework/item_registry.h"
#include "hookengine/framework/part_lifecycle.h"
#include "hookengine/messages/library_messages.h"
#include "support/menus/popup_list.h"
#include "support/windows/window_class.h"

namespace cadrelle::hook::test {
namespace {

PartJournal* g_journal = nullptr;

void Freed(const std::string& name) {
  if (g_journal) ++g_journal->freed[name];
}

// An operation whose end the journal sees.
class CountedOperation : public TOperation {
 public:
  ~CountedOperation() override { Freed("operation " + GetName()); }
};

RefPtr<IOperation> NewCountedOperation(const char* name) {
  RefPtr<CountedOperation> operation = TAbstractObject::Create<CountedOperation>();
  operation->SetName(name);
  operation->SetImage(name);
  operation->SetDownImage(name);
  operation->SetCaption(std::string("Caption ") + name);
  return operation;
}

const wchar_t kWindowClass[] = L"CadrelleTestPartsWindow";

void RegisterWindowClass(WNDPROC proc) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = kWindowClass;
  ::RegisterClassW(&wc);
}

}  // namespace

PartJournal* Journal() { return g_journal; }
void SetJournal(PartJournal* journal) { g_journal = journal; }
void Note(const std::string& text) {
  if (g_journal) g_journal->calls.push_back(text);
}

void RegisterTestParts() {
  static const bool registered = [] {
    RegisterLibraryMessages();
    RegisterFrameworkItemClasses();
    RegisterItemClass(ClassRef<TestAction>, "TESTACTION");
    RegisterItemClass(ClassRef<TestHandlerAction>, "TESTHANDLERACTION");
    RegisterItemClass(ClassRef<TestTrigger>, "TESTTRIGGER");
    RegisterItemClass(ClassRef<TestAgent>, "TESTAGENT");
    RegisterItemClass(ClassRef<TestOtherAgent>, "TESTOTHERAGENT");
    RegisterItemClass(ClassRef<TestExtender>, "TESTEXTENDER");
    return true;
  }();
  (void)registered;
}

// --- TestAction ---

TestAction::~TestAction() { Freed("action " + GetName()); }

void TestAction::AddOperations() {
  for (const char* name : {"A", "B", "C"}) AddOperation(NewCountedOperation(name));
}

void TestAction::InitParam(const std::string& name, const std::string& value) {
  if (name == "fail") {
    fail_ = value;
  } else if (name == "menu") {
    menu_ = value;
  } else if (name == "popup") {
    popup_ = value == "1";
  } else if (name == "policy") {
    SetLoggingPolicy(value == "anyway" ? TLoggingPolicy::lpLogAnyway
                     : value == "skip" ? TLoggingPolicy::lpSkipAnyway
                                       : TLoggingPolicy::lpSuccessfulOnly);
  } else {
    TEAAction::InitParam(name, value);
  }
}

bool TestAction::ApplyOperation(std::string_view name, const RefPtr<IAgent>&) {
  Note("apply " + GetName() + "." + std::string(name));
  return name != fail_;
}

bool TestAction::ExecuteMenuCommand(std::string_view name, const RefPtr<IAgent>& context, TMenuKind kind) {
  Note("command " + GetName() + "." + std::string(name));
  const bool handled = TEAAction::ExecuteMenuCommand(name, context, kind);
  return ExecuteOperation(name, context) || handled;
}

void TestAction::ShowContextMenu(TUIContext uiContext, const RefPtr<IAgent>& context) {
  Note("menu " + GetName());
  if (popup_) TEAAction::ShowContextMenu(uiContext, context);
}

// --- TestHandlerAction ---

TestHandlerAction::~TestHandlerAction() { Freed("action " + GetName()); }

void TestHandlerAction::AddOperations() {
  for (const char* name : {"A", "B", "C"}) AddOperation(NewCountedOperation(name));
}

// --- TestAgent ---

TestAgent::~TestAgent() { Freed("agent " + GetName()); }

void TestAgent::Execute() {
  Note("run " + GetName());
  TEAAgent::Execute();
}

void TestAgent::OnUpdate(IPublisher*) { Note("update " + GetName()); }

// --- TestTrigger ---

TestTrigger::~TestTrigger() { Freed("trigger " + GetName()); }

void TestTrigger::Initialize() {
  TEATrigger::Initialize();
  SetDefaultAgentType("TESTAGENT");
}

void TestTrigger::InitParam(const std::string& name, const std::string& value) {
  if (name == "refuse")
    refuse_ = value == "1";
  else
    TEATrigger::InitParam(name, value);
}

// --- TestExtender ---

TestExtender::TestExtender() : actions_(MakeRef<TEAActions>()), triggers_(MakeRef<TEATriggers>()) {
  RegisterWindowClass(&TestExtender::ServiceProc);
  window_.reset(::CreateWindowExW(0, kWindowClass, L"Test parts", WS_OVERLAPPEDWINDOW, 100, 100,
                                  300, 200, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr));
  serviceWindow_.reset(::CreateWindowExW(0, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE,
                                         nullptr, ::GetModuleHandleW(nullptr), nullptr));
  ::SetWindowLongPtrW(serviceWindow_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  timers_.SetWindowHandle(serviceWindow_.get());
}

TestExtender::~TestExtender() { Freed("extender"); }

void TestExtender::InitParam(const std::string& name, const std::string& value) {
  TAbstractItem::InitParam(name, value);
  if (name == "action")
    AddOrExtendItem(*actions_, value);
  else if (name == "trigger")
    AddOrExtendItem(*triggers_, value);
  else
    params_[name] = value;
}

void TestExtender::Build() {
  const RefPtr<IItem> self(this);
  InitParts(*actions_, self);
  InitParts(*triggers_, self);
  BindParts(*actions_);
  BindParts(*triggers_);
  AttachParts(*actions_, GetWnd());
  AttachParts(*triggers_, GetWnd());
}

void TestExtender::TearDown() {
  // As the extender does: its timers end before its parts let the window go.
  timers_.SetWindowHandle(nullptr);
  timers_.Clear();
  timerList_.clear();
  DetachParts(*triggers_);
  DetachParts(*actions_);
  UnbindParts(*triggers_);
  UnbindParts(*actions_);
  DoneParts(*triggers_);
  DoneParts(*actions_);
  serviceWindow_.reset();
  window_.reset();
}

std::wstring TestExtender::GetWndClassName() { return GetNormalizedClassName(window_.get()); }

void TestExtender::AttachMessageHandler(const RefPtr<IMessageHandler>& handler) {
  if (handler) handlers_.push_back(handler);
}

void TestExtender::DetachMessageHandler(const IMessageHandler* handler) {
  for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
    if (it->get() == handler) {
      handlers_.erase(std::next(it).base());
      return;
    }
  }
}

bool TestExtender::SendToHandlers(TMessage& message) {
  const auto handlers = handlers_;
  bool handled = false;
  for (const auto& handler : handlers) handled = handler->BeforeMessage(message) || handled;
  for (const auto& handler : handlers) handler->AfterMessage(message, handled);
  return handled;
}

bool TestExtender::AnyTimerEnabled() const {
  return std::any_of(timerList_.begin(), timerList_.end(), [](const TTimer* timer) { return timer->Enabled(); });
}

TTimer* TestExtender::CreateNewTimer() {
  TTimer* timer = timers_.CreateNewTimer();
  if (timer) timerList_.push_back(timer);
  return timer;
}

std::string TestExtender::GetParamDefault(std::string_view name, std::string_view defaultValue) {
  auto it = params_.find(std::string(name));
  return it != params_.end() ? it->second : std::string(defaultValue);
}

void TestExtender::RegisterSpecialAgent(const RefPtr<IAgent>& agent, std::uintptr_t id) {
  specialAgents_.emplace_back(id, agent);
}

void TestExtender::UnregisterSpecialAgent(const IAgent* agent) {
  for (auto it = specialAgents_.rbegin(); it != specialAgents_.rend(); ++it) {
    if (it->second.get() == agent) {
      specialAgents_.erase(std::next(it).base());
      return;
    }
  }
}

RefPtr<IAgent> TestExtender::GetSpecialAgent(std::uintptr_t id) {
  for (const auto& entry : specialAgents_)
    if (entry.first == id) return entry.second;
  return nullptr;
}

LRESULT CALLBACK TestExtender::ServiceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<TestExtender*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self && message == WM_TIMER) {
    // The interval the tick was armed with, before the timer's work re-arms it.
    for (TTimer* timer : self->timerList_)
      if (timer->TimerId() == static_cast<int>(wParam))
        Note("tick " + std::to_string(timer->Interval()));
    self->timers_.ProcessMessage(message, wParam);
    return 0;
  }
  // Menus shown for the window send their commands here, as to the extender's service window.
  if (self && PopupList()) {
    MenuMessage menuMessage{message, wParam, lParam, 0};
    PopupList()->ProcessMessage(window, menuMessage);
    return menuMessage.Result;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace cadrelle::hook::test
