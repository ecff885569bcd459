#pragma once
// The hot-key trigger ("HOTKEYSTRIGGER", also "RULESETTINGSHKTRIGGER") and its agents
// ("HOTKEYSAGENT"). The library registers no hot keys: the center owns the system-wide ones and
// the message hook watches raw keyboard input; both name a pressed hot key by the global atom
// "TWHotkey_" + product GUID + its code text (Ctrl+Alt+65) and tell the foreground window with
// ServiceMessage 15, the atom in lParam. The trigger runs the agents of that atom; each agent
// holds a reference on its atom while it is attached, so the atom lives while any extended
// window or the center needs it, and tells its action's operations which hot key runs them
// (the menus show it) unless the rule marks the hot key "Custom".
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "hookengine/detection/raw_input_hotkey.h"  // HotKeyAtomName
#include "hookengine/framework/agent.h"
#include "hookengine/framework/trigger.h"

namespace cadrelle::hook {

inline constexpr char kHotKeysTriggerType[] = "HOTKEYSTRIGGER";
inline constexpr char kHotKeysAgentType[] = "HOTKEYSAGENT";

class IHotKeysAgent : public virtual IAgent {
 public:
  static constexpr std::string_view kIID = "{1FABC1E0-A7A6-11D9-9971-0040059A0608}";
  virtual std::uint32_t GetHotKeyInfo() = 0;
  virtual ATOM GetAtom() = 0;
};

class TEAHotKeysAgent : public TEAAgent, public IHotKeysAgent {
 public:
  std::string GetTypeName() const override { return kHotKeysAgentType; }
  std::uint32_t GetHotKeyInfo() override { return hotKey_; }
  ATOM GetAtom() override { return atom_; }
  // Tells the action's operations the hot key ("Custom" "0" only); a show_ui agent whose
  // action has no extended UI loses its hot key and so never attaches.
  void Bind() override;
  // Attached only with a key and its atom.
  void AttachWindow() override;
  void DetachWindow() override;

 protected:
  // "hotkey": the code text.
  void InitParam(const std::string& name, const std::string& value) override;

 private:
  std::uint32_t hotKey_ = 0;
  ATOM atom_ = 0;
};

class TEAHotKeysTrigger : public TEATrigger {
 public:
  // Only with agents.
  bool IsProperWindow(HWND window) override;
  // ServiceMessage 15 is always the trigger's: the agents of its atom run (none for atom 0).
  bool BeforeMessage(TMessage& message) override;
  // Agents of another atom wait for their own notice.
  void PrepareAgents() override;

 protected:
  void Initialize() override;

 private:
  ATOM currentAtom_ = 0;
};

}  // namespace cadrelle::hook
