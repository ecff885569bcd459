#pragma once
// The control tests' pieces: a stand-in model window (a control whose widget is a form, which
// routes short cuts to the focused control and drives a DPI change down the tree as the model
// window does), a panel that counts its children's geometry notices, a command that counts
// its runs, an element that accepts drops when told to, and building trees of controls.
#include <windows.h>

#include <memory>
#include <mutex>
#include <string>

#include "foundation/objectmodel/bom_object.h"
#include "support/graphics/colors.h"
#include "support/objects/class_registry.h"
#include "ui/controls/commands/control_command_registration.h"
#include "ui/controls/control_routines.h"
#include "ui/controls/ui_control.h"
#include "ui/core/commands/command_registration.h"
#include "ui/core/commands/ui_command.h"
#include "ui/core/dataflow/dataflow_registration.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/button.h"
#include "ui/widgets/form.h"
#include "ui/widgets/modal/scale_control_tree.h"

namespace cadrelle::controltest {

class TStandInWindow;

// The form of the stand-in window.
class StandInForm : public widgets::Form {
 public:
  explicit StandInForm(TStandInWindow& window) : window_(window) {}

 protected:
  void DpiChanged(int newDpi, const RECT& suggested) override;

 private:
  TStandInWindow& window_;
};

class TStandInWindow : public TUIControl, public virtual IUIWindow {
 public:
  widgets::Form* GetForm() override { return dynamic_cast<widgets::Form*>(ExistingControl()); }
  void SetActiveControl(IUIControl* control) override {
    active_ = RefPtr<IUIControl>(control);
    if (auto* windowed = control ? dynamic_cast<widgets::WinWidget*>(control->GetControl()) : nullptr)
      windowed->SetFocus();
  }
  RefPtr<IUIControl> GetActiveUIControl() override { return active_; }
  RefPtr<IUIWindow> GetWindow() override { return RefPtr<IUIWindow>(this); }
  // What the control tests do not drive: the root, opening and closing.
  RefPtr<IUI> GetOwnerUI() override { return nullptr; }
  bool IsModal() override { return false; }
  void Open(IUIElement*, IUIElement*, const std::string&, HWND) override {}
  void Close(bool) override {}
  void Apply() override {}
  void RestoreIfMinimized() override {}
  void BringToFront() override {}
  void PostAsyncRefresh(IUIElement*, const std::string&, const Value&) override {}

 protected:
  std::unique_ptr<widgets::Widget> CreateControl() override {
    auto form = std::make_unique<StandInForm>(*this);
    // Keys go to the focused control's short cuts first, as the model window routes them.
    form->SetShortcutHandler([](const MSG& message) {
      for (HWND w = ::GetFocus(); w; w = ::GetParent(w))
        if (widgets::WinWidget* widget = widgets::WinWidget::FromHandle(w))
          if (auto* control = dynamic_cast<TUIControl*>(widget->Owner())) return control->HandleShortcut(message);
      return false;
    });
    return form;
  }
  void ClearOwner() override {
    active_.reset();
    TUIControl::ClearOwner();
  }

 private:
  RefPtr<IUIControl> active_;
};

inline void StandInForm::DpiChanged(int newDpi, const RECT&) {
  const int oldDpi = FormPixelsPerInch();
  if (newDpi == oldDpi) return;
  window_.BroadcastEvent(kEventSuspendResizeTracking, 0, nullptr);
  SetPixelsPerInch(newDpi);
  window_.BroadcastEvent(kEventDpiChanged, newDpi, reinterpret_cast<void*>(static_cast<intptr_t>(oldDpi)));
  widgets::ScaleControlTree(*this, newDpi, oldDpi);
  window_.BroadcastEvent(kEventStoreBounds, 0, nullptr);
}

// A container that counts what its children tell it of their geometry.
class TCountingPanel : public TUIControl {
 public:
  void ChildResized(IUIControl*, bool constraintsChanged) override { ++(constraintsChanged ? constraints : bounds); }
  int bounds = 0, constraints = 0;
};

// A control whose widget is a push button (natural size 75 x 25).
class TButtonControl : public TUIControl {
 protected:
  std::unique_ptr<widgets::Widget> CreateControl() override { return std::make_unique<widgets::Button>(); }
};

// A command that counts its runs; its "Enabled" param decides whether it runs.
class TProbeCommand : public TUICommand {
 public:
  void Execute() override { ++runs; }
  int runs = 0;
};

// An element that enables "AcceptData" when its param "Accepts" is true and counts the drops
// it takes.
class TDropElement : public TUIElement {
 public:
  void UpdateCommand(IUICommand* command, IUIElement* sender) override {
    if (command && command->GetName() == "AcceptData") command->SetEnabled(ParamBool(this, "Accepts", false));
  }
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override {
    if (command && command->GetName() == "AcceptData" && ParamBool(this, "Accepts", false)) {
      ++drops;
      lastData = command->GetParamDef("DataObject", Value());
    }
  }
  int drops = 0;
  Value lastData;
};

// The system DPI of the test's prefix, for the programs it starts while it lives. The test
// program runs in a prefix of its own: the value reaches no other program.
class ScopedLogPixels {
 public:
  explicit ScopedLogPixels(DWORD dpi) {
    ::RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", REG_DWORD, &dpi, sizeof dpi);
  }
  ScopedLogPixels(const ScopedLogPixels&) = delete;
  ScopedLogPixels& operator=(const ScopedLogPixels&) = delete;
  ~ScopedLogPixels() { ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels"); }
};

inline void EnsureControlClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterObjectModelClasses(ObjectModelHost::Config);
    RegisterUIElementClasses();
    RegisterCommandClasses();
    RegisterDataflowClasses();
    RegisterControlClasses();
    RegisterControlCommandClasses();
    RegisterObjectClass(ClassRef<TStandInWindow>, "test_uiwindow");
    RegisterObjectClass(ClassRef<TCountingPanel>, "test_countingpanel");
    RegisterObjectClass(ClassRef<TButtonControl>, "test_button");
    RegisterObjectClass(ClassRef<TProbeCommand>, "test_probecommand");
    RegisterObjectClass(ClassRef<TDropElement>, "test_dropelement");
  });
}

// A control made from a type text ("bomuicontrol{Align=alTop\Color=clRed}"), added to the
// parent's content (attached when the parent is).
template <typename T = TUIControl>
RefPtr<T> AddControl(IBOMObject* parent, std::string_view typeText, std::string_view name) {
  RefPtr<IBOMObject> made = CreateBOMObject(typeText, name);
  RefPtr<T> control = made.Query<T>();
  if (!control) return nullptr;
  auto node = RefPtr<IBOMObject>(parent).Query<TBOMObject>();
  node->AddContentItem(made);
  if (node->IsAttached())
    if (auto slave = made.Query<IBOMObjectSlave>()) slave->Attach(node.get());
  return control;
}

// A command made from a type text, added to the holder's "commands" child (made when missing).
inline RefPtr<IBOMObject> AddCommandNode(IBOMObject* holder, std::string_view typeText, std::string_view name) {
  auto node = RefPtr<IBOMObject>(holder).Query<TBOMObject>();
  RefPtr<IBOMObject> commands = node->GetChildren()->GetItemByName("commands");
  if (!commands) {
    commands = CreateBOMObject("commands");
    node->GetChildren()->Add(commands);
  }
  RefPtr<IBOMObject> made = CreateBOMObject(typeText, name);
  if (made) commands.Query<TBOMObject>()->AddContentItem(made);
  return made;
}

// The stand-in window, attached as a root.
inline RefPtr<TStandInWindow> MakeWindow(std::string_view typeText = "test_uiwindow{Left=40\\Top=40\\Width=420\\Height=330}") {
  RefPtr<TStandInWindow> window = CreateBOMObject(typeText, "window").Query<TStandInWindow>();
  return window;
}

// A colour as screen captures give it (0x00RRGGBB).
inline DWORD ScreenRgb(TColor color) {
  const COLORREF c = ColorToRGB(color);
  return (static_cast<DWORD>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

inline void AttachRoot(IBOMObject* root) { RefPtr<IBOMObject>(root).Query<IBOMObjectSlave>()->Attach(nullptr); }
inline void DetachRoot(IBOMObject* root) { RefPtr<IBOMObject>(root).Query<IBOMObjectSlave>()->Detach(); }

}  // namespace cadrelle::controltest
