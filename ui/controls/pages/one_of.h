#pragma once
// Controls that show exactly one of their child controls: "oneof" switches between its pages
// by name ("CurrentChild") and by the commands "NextChild" and "PrevChild"; "dynamic" shows
// the panel its bound element names for its "DynamicContext", made from the UI definitions on
// first use and kept for reuse. Only the current child is ever realized. Rules: docs/tabular.md.
#include <string_view>

#include "ui/controls/ui_control.h"

namespace cadrelle {

class TUIOneOfAbstract : public TUIControl {
 public:
  RefPtr<IUIControl> CurrentChild() const { return currentChild_; }

 protected:
  void Initialize() override;
  RefPtr<IBOMObject> FindChild(std::string_view name) override;
  void AfterAttach() override;
  void DestroyControl() override;
  void RealizeChildren() override;
  void UnrealizeChildren() override;

  virtual void SetCurrentChild(IUIControl* child);
  virtual void CurrentChildChanged(IUIControl* oldChild);

 private:
  RefPtr<IUIControl> currentChild_;
};

class TUIOneOfContainerControl : public TUIOneOfAbstract {
 public:
  bool HasContext() override;
  void RevealChild(IUIControl* child) override;
  void UpdateCommand(IUICommand* command, IUIElement* sender) override;
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;

 protected:
  void Initialize() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  void SetupControl() override;
  std::string GetOwnContext() override;
  void CurrentChildChanged(IUIControl* oldChild) override;

 private:
  // The next (or previous) child after the current one whose "Hidden" is not true.
  RefPtr<IUIControl> NeighbourChild(bool forward);
};

class TUIDynamicContentControl : public TUIOneOfAbstract {
 protected:
  void Initialize() override;
  void BindUIElement(IUIElement* previous) override;
};

// Registers "oneof" and "dynamic". Call once at start, after the control classes.
void RegisterOneOfClasses();

}  // namespace cadrelle
