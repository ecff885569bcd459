#pragma once
// The hot-keys plug-in ("/plugins/Hotkeys"): registers the center's system-wide hot keys from
// "/Options/HotKeys" (and every other hot-key source) on the handler window. A press sends the
// item's center commands to the handler window, hands the key to a foreground window that a
// rule governs (its own hot-key triggers react), or else starts the item's program.
#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "center/core/window_message_listener.h"
#include "center/plugins/plugin.h"

namespace cadrelle::center {

// wParam of the service message that hands a hot key (lParam its id) to a hooked window.
inline constexpr WPARAM kServiceHotkeyPressed = 15;
// wParam of the service message that asks a window whether a rule governs it (answer 42).
inline constexpr WPARAM kServiceIsRuleWindow = 10;
inline constexpr LRESULT kServiceRuleWindowAnswer = 42;

class THotkeysPlugin : public TPlugin, public virtual ICCWindowMessageListener {
 public:
  std::string_view ModelClassName() const override { return "THotkeysPlugin"; }

  // The hot keys are registered again once the reload is over (posted), of the options or
  // of the rules alone.
  void AfterConfigReload(bool reloadOptions) override;
  // Without a reload to follow, the hot keys are registered again (posted).
  void SettingsChanged(bool reloadConfig) override;
  // --- ICCWindowMessageListener: WM_HOTKEY and the posted re-registration ---
  void WindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  // Every enabled item of every enabled source with a hot key other than "0" and no
  // compatibility mode. One registration (and one atom reference) per hot-key text; the
  // command ids of all its items are kept in item order. A combination registered before stays
  // registered throughout; those no item wants any more are let go at the end.
  void RegisterHotkeys();
  void UnregisterHotkeys();
  // A press of the hot key with that id, as WM_HOTKEY brings it.
  void HotkeyPressed(ATOM id);

  // What is registered: the hot-key text of every id, and the commands of an id.
  std::map<ATOM, std::string> RegisteredHotkeys() const;
  std::vector<std::int32_t> CommandsOf(ATOM id) const;

 protected:
  void Initialize() override;
  void SetOwner(IBOMObjectOwner* owner) override;
  void ClearOwner() override;

 private:
  struct Registration {
    ATOM id = 0;
    std::string text;
    RefPtr<IBOMObject> item;  // the first item of the hot key
  };
  const Registration* Find(ATOM id) const;
  // A rule governs the window: its entry in the window registry names one, or (without the
  // registry) the window's hook library says so.
  bool IsRuleWindow(HWND window);
  void PostRegister();

  std::vector<Registration> registered_;
  std::map<ATOM, std::vector<std::int32_t>> commands_;
  bool listening_ = false;
};

}  // namespace cadrelle::center
