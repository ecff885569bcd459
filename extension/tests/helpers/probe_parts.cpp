#include "extension/tests/helpers/probe_parts.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "extension/actions/taskbar_action.h"
#include "extension/snap/snap_window_action.h"
#include "hookengine/framework/action.h"
#include "hookengine/framework/item_registry.h"
#include "hookengine/framework/menu_text.h"
#include "hookengine/framework/operation.h"
#include "hookengine/framework/trigger.h"
#include "support/tests/helpers/line_io.h"
#include "support/timers/window_timers.h"

namespace cadrelle::hook::probe {
namespace {

Sink& CurrentSink() {
  static Sink sink;
  return sink;
}

WatchHook& CurrentWatchHook() {
  static WatchHook hook;
  return hook;
}

}  // namespace

void Report(const std::string& text) {
  const std::string line = "probe " + text;
  if (const Sink& sink = CurrentSink()) {
    sink(line);
    return;
  }
  static const bool toOutput = ::GetEnvironmentVariableW(L"CADRELLE_PLUGIN_PROBE", nullptr, 0) > 0;
  if (!toOutput) return;
  const std::string output = line + "\n";
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), output.data(), static_cast<DWORD>(output.size()), &written,
              nullptr);
}

namespace {

class ProbeTrigger : public TEATrigger, public IOffice2007MenuBarMessageHandler {
 public:
  ~ProbeTrigger() override { Report("freed " + GetName()); }

  void AttachWindow() override {
    TEATrigger::AttachWindow();
    Report("attach " + GetName());
    if (const RefPtr<IWindowHandler> handler = GetWindowHandler(); handler && menuBar_)
      handler->Office2007SubclassingSubscribe(RefPtr<IOffice2007MenuBarMessageHandler>(this));
  }
  void DetachWindow() override {
    Report("detach " + GetName());
    if (const RefPtr<IWindowHandler> handler = GetWindowHandler(); handler && menuBar_)
      handler->Office2007SubclassingUnsubscribe(this);
    TEATrigger::DetachWindow();
  }
  bool BeforeChildMessage(HWND, TMessage&) override { return false; }
  void AfterChildMessage(HWND, TMessage&, bool) override {}
  void WindowSubclassed() override {
    const RefPtr<IWindowHandler> handler = GetWindowHandler();
    Report("subclassed " + GetName() + " " + cadrelle::testing::HexHandle(handler ? handler->GetOffice2007MenuBarWnd() : nullptr));
  }
  bool BeforeMessage(TMessage& message) override {
    if (!Watched(message)) return false;
    Report("before " + GetName());
    if (const WatchHook& hook = CurrentWatchHook()) {
      const RefPtr<IWindowHandler> handler = GetWindowHandler();
      hook(GetName(), handler ? handler->GetWnd() : nullptr);
    }
    Spoil();
    return consume_;
  }
  void AfterMessage(TMessage& message, bool beforeHandled) override {
    if (!Watched(message)) return;
    Report("after " + GetName() + (beforeHandled ? " 1" : " 0"));
    Spoil();
  }

 protected:
  void InitParam(const std::string& name, const std::string& value) override {
    if (name == "watch")
      watch_ = static_cast<UINT>(std::strtoul(value.c_str(), nullptr, 0));
    else if (name == "wparam")
      wParam_ = static_cast<int>(std::strtol(value.c_str(), nullptr, 0));
    else if (name == "consume")
      consume_ = value == "1";
    else if (name == "spoil")
      spoil_ = value == "1";
    else if (name == "menubar")
      menuBar_ = value == "1";
    else
      TEATrigger::InitParam(name, value);
  }

 private:
  bool Watched(const TMessage& message) const {
    return message.Msg == watch_ && (wParam_ < 0 || message.WParam == static_cast<WPARAM>(wParam_));
  }
  void Spoil() const {
    if (spoil_) ::SetLastError(ERROR_ACCESS_DENIED);
  }

  UINT watch_ = kWatchedMessage;
  int wParam_ = -1;
  bool consume_ = false;
  bool spoil_ = false;
  bool menuBar_ = false;  // wants the caption menu bar
};

class ProbeAction : public TEAAction {
 public:
  ~ProbeAction() override { Report("freed " + GetName()); }
  std::string ClassName() const override { return "TProbeAction"; }
  void AttachWindow() override {
    TEAAction::AttachWindow();
    Report("attach " + GetName());
    if (!timer_) return;
    const RefPtr<IWindowHandler> handler = WindowHandler();
    const TTimer* timer = handler ? handler->CreateNewTimer() : nullptr;
    Report("timer " + GetName() + " " + (timer ? std::to_string(timer->TimerId()) : std::string("none")));
  }
  void DetachWindow() override {
    Report("detach " + GetName());
    TEAAction::DetachWindow();
  }

 protected:
  bool HasMenuOfKind(TMenuKind kind, const RefPtr<IAgent>&) override {
    if (kind == TMenuKind::mkCaptionButton) return !buttonMenu_.empty();
    return !menu_.empty() && kind == TMenuKind::mkNormal;
  }
  std::string GetMenuStructure(TMenuKind kind, const RefPtr<IAgent>& context) override {
    if (!HasMenuOfKind(kind, context)) return {};
    const std::string& caption = kind == TMenuKind::mkCaptionButton ? buttonMenu_ : menu_;
    return MenuItemPair(MakeMenuItemText("probe_" + GetName(), caption, true, false, true));
  }
  bool ExecuteMenuCommand(std::string_view command, const RefPtr<IAgent>& context, TMenuKind kind) override {
    if (TEAAction::ExecuteMenuCommand(command, context, kind)) return true;
    Report("menu " + GetName() + " " + std::string(command));
    return ExecuteOperation("RUN", context);
  }
  void AddOperations() override { AddOperation(NewOperation("RUN", "", "", "Run", 0)); }
  void InitParam(const std::string& name, const std::string& value) override {
    if (name == "timer")
      timer_ = value == "1";
    else if (name == "menu")
      menu_ = value;
    else if (name == "buttonmenu")
      buttonMenu_ = value;
    else if (name == "image")
      SetRunImage(value);
    else if (name == "downimage")
      SetRunDownImage(value);
    else
      TEAAction::InitParam(name, value);
  }
  bool ApplyOperation(std::string_view, const RefPtr<IAgent>& context) override {
    Report("apply " + GetName() + " " + (context ? context->GetName() : std::string("-")));
    return true;
  }

 private:
  void SetRunImage(const std::string& image) {
    RefPtr<IOperations> operations = GetOperations();
    if (RefPtr<IOperation> run = operations ? operations->GetItems(ItemIndex("RUN")) : nullptr) {
      run->SetImage(image);
      run->SetDownImage(image);
    }
  }
  // After "image": the pressed glyph of its own.
  void SetRunDownImage(const std::string& image) {
    RefPtr<IOperations> operations = GetOperations();
    if (RefPtr<IOperation> run = operations ? operations->GetItems(ItemIndex("RUN")) : nullptr) run->SetDownImage(image);
  }

  bool timer_ = false;
  std::string menu_;
  std::string buttonMenu_;
};

std::string HandleText(HWND window) {
  char text[16];
  std::snprintf(text, sizeof(text), "%08X", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(window)));
  return text;
}

// The real taskbar calls, each reported with its result.
bool RecordedDeleteTab(HWND window) noexcept {
  const bool result = DefaultTaskbarTabCalls().deleteTab(window);
  try {
    Report("taskbar delete " + HandleText(window) + (result ? " 1" : " 0"));
  } catch (...) {
  }
  return result;
}
bool RecordedAddTab(HWND window) noexcept {
  const bool result = DefaultTaskbarTabCalls().addTab(window);
  try {
    Report("taskbar add " + HandleText(window) + (result ? " 1" : " 0"));
  } catch (...) {
  }
  return result;
}

}  // namespace

void SetSink(Sink sink) { CurrentSink() = std::move(sink); }
void SetWatchHook(WatchHook hook) { CurrentWatchHook() = std::move(hook); }

void RegisterProbeParts() {
  static const bool registered = [] {
    RegisterItemClass(ClassRef<ProbeTrigger>, "PROBETRIGGER");
    RegisterItemClass(ClassRef<ProbeAction>, "PROBEACTION");
    // No rule text of the system names the snap action; the tests attach it by this name.
    RegisterItemClass(ClassRef<TSnapWindowAction>, kSnapWindowActionTestType);
    RegisterProbeCaptionButton();
    SetTaskbarTabCalls({&RecordedDeleteTab, &RecordedAddTab});
    return true;
  }();
  (void)registered;
}

}  // namespace cadrelle::hook::probe
