#pragma once
// The window-menu trigger ("WINDOWMENUTRIGGER", also "RULESETTINGSWMTRIGGER"): puts the commands
// of the rule's actions into the window's own system menu while it is open and runs the one the
// user picks. Each time the system menu is about to open, the items are built afresh from the
// actions' menu descriptions (one "WINDOWMENUAGENT" per action), led by a separator and inserted
// before the menu's first separator (at the end when it has none); when the menu closes they are
// taken out again. The item tree stays until the next opening, so that the command of a chosen
// item, which arrives after the menu closed, still finds it.
//
// Decisions beyond the plain design:
//   - a command is the trigger's only as WM_SYSCOMMAND (WM_COMMAND only for application frames,
//     whose menu is not the system's), and only with an id that the last opening inserted: a
//     program's later WM_COMMAND with the same number is its own;
//   - no item takes an id that the system menu already holds: such a tree is made again with
//     other ids (the program's own item would otherwise be removed or taken over); an item still
//     colliding after that is left out;
//   - the items are removed by position, only those that this trigger inserted.
//
// Hosts: chrome.exe rebuilds its window menu while it handles WM_INITMENUPOPUP, so there the
// items are added after its handling; foxit reader.exe and mindmanager.exe draw a ribbon over
// their caption, whose right click opens the window menu through the extender's caption-menu-bar
// service (none until the extender serves child windows).
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "hookengine/framework/agent.h"
#include "hookengine/framework/trigger.h"
#include "support/components/component.h"

namespace cadrelle {
class TMenuItem;
class TPopupMenu;
}  // namespace cadrelle

namespace cadrelle::hook {

inline constexpr char kWindowMenuTriggerType[] = "WINDOWMENUTRIGGER";
inline constexpr char kWindowMenuAgentType[] = "WINDOWMENUAGENT";

class IEAWindowMenuAgent : public virtual IAgent {
 public:
  static constexpr std::string_view kIID = "{C6D43D34-3D75-4021-9EC7-CB60DBD3E71C}";
  // Appends the items of the agent's action for that kind of menu (nothing for a null parent,
  // a missing action or an empty description); each item carries the kind as its tag.
  virtual void AddMenuItems(TMenuItem* parent, TMenuKind kind) = 0;
};

class TEAWindowMenuAgent : public TEAAgent, public IEAWindowMenuAgent {
 public:
  std::string GetTypeName() const override { return kWindowMenuAgentType; }
  void AddMenuItems(TMenuItem* parent, TMenuKind kind) override;

 private:
  void MenuItemClick(TComponent& item);
};

class TEAWindowMenuTrigger : public TEATrigger, public IOffice2007MenuBarMessageHandler {
 public:
  TEAWindowMenuTrigger();
  ~TEAWindowMenuTrigger() override;

  bool IsProperWindow(HWND window) override;
  void AttachWindow() override;
  void DetachWindow() override;
  void Done() override;
  bool BeforeMessage(TMessage& message) override;
  void AfterMessage(TMessage& message, bool beforeHandled) override;

  // The ribbon child of the hosts that draw one over their caption.
  bool BeforeChildMessage(HWND child, TMessage& message) override;
  void AfterChildMessage(HWND, TMessage&, bool) override {}
  void WindowSubclassed() override {}

  // The item tree of the last opening (nullptr before the first and after detaching).
  TPopupMenu* InnerWindowMenu() const noexcept { return innerWindowMenu_.get(); }

 protected:
  void Initialize() override;
  // "Caption": hex of the ANSI bytes of the options submenu's caption.
  void InitParam(const std::string& name, const std::string& value) override;

 private:
  HWND Window() const;
  HMENU SystemMenu() const;
  void BuildWindowMenuItems();
  // The tree made by the agents; nullptr when they gave nothing.
  ComponentPtr<TPopupMenu> MakeItemTree();
  void InsertMenuItems(TMenuItem* parent, HMENU menu, int position, bool topLevel);
  void RemoveWindowMenuItems(bool freeInner);
  void ReenableWindowMenuItems(HMENU menu);
  // The item of the last opening with that command id, when it was inserted.
  TMenuItem* ShownItem(UINT id) const;

  ComponentPtr<TPopupMenu> innerWindowMenu_;
  std::vector<HMENU> subMenus_;       // inserted at the top level of the system menu
  std::vector<UINT> insertedIds_;     // every command id inserted by the last opening
  std::vector<UINT> systemMenuIds_;   // the ids the system menu held before it
  std::string optionsMenuCaption_;
  HWND liveMailCaptionWindow_ = nullptr;
  bool isGoogleChrome_ = false;
  bool officeSubscribed_ = false;
};

}  // namespace cadrelle::hook
