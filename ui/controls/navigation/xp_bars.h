#pragma once
// The navigation column: "xpbars", a scroll box of "xpbar" task-pane bars (content tag
// "page"), one of which is the current page ("CurrentPage"): selected and expanded, focused
// unless a control inside it was revealed. Other bars keep their own collapsed state.
#include <string_view>

#include "ui/controls/ui_control.h"

namespace cadrelle {

class TUIXPBarsCollection : public TUIControl {
 public:
  bool HasContext() override;
  void RevealChild(IUIControl* child) override;
  RefPtr<IUIControl> CurrentPage() const { return currentPage_; }

 protected:
  void Initialize() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  RefPtr<IBOMObject> FindChild(std::string_view name) override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  void DestroyControl() override;
  std::string GetOwnContext() override;

 private:
  void CurrentPageChanged(const std::string& name);

  RefPtr<IUIControl> currentPage_;
  bool revealing_ = false;
};

class TUIXPBarControl : public TUIControl {
 public:
  void RevealChild(IUIControl* child) override;

 protected:
  void Initialize() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  void SuspendResizeTracking() override;
  void ScaleForDpi(int newPpi, int oldPpi) override;
  void StoreBoundsToParams() override;

 private:
  void LoadIcon();
  void LinkStyleManager();
};

// Registers "xpbars" and "xpbar". Call once at start, after the control classes.
void RegisterXPBarClasses();

}  // namespace cadrelle
