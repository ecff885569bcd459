#pragma once
// A hot-key field (the system's hot-key control) that also takes the keys the system control
// keeps for itself: Backspace, Tab, Enter, Pause, Escape, Space, Delete and F1 become the key
// of the hot key, and Alt pressed alone gives the Alt modifier without opening the window
// menu (unless Alt combinations are invalid). The value is a short cut: the virtual key in
// the low byte, kShortCutShift, kShortCutCtrl and kShortCutAlt above it.
#include <cstdint>

#include <windows.h>
#include <commctrl.h>

#include "ui/widgets/win_widget.h"

namespace cadrelle::widgets {

// The rules' bits in the order of their names "hcNone" ... "hcShiftCtrlAlt" (HKCOMB_*), and
// the modifiers' in the order "hkShift", "hkCtrl", "hkAlt", "hkExt" (HOTKEYF_*).
inline constexpr unsigned kInvalidAltCombinations = HKCOMB_A | HKCOMB_SA | HKCOMB_CA | HKCOMB_SCA;

class HotKeyBox : public WinWidget {
 public:
  HotKeyBox();
  std::uint16_t ShortCut() const;
  void SetShortCut(std::uint16_t value);
  unsigned InvalidKeys() const noexcept { return invalidKeys_; }
  void SetInvalidKeys(unsigned combinations);
  unsigned Modifiers() const noexcept { return modifiers_; }
  void SetModifiers(unsigned modifiers);
  EventSlot<HotKeyBox&> OnChange;

 protected:
  void CreateParams(WindowParams& params) override;
  void HandleCreated() override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  // The control's own value: key in the low byte, HOTKEYF_* in the high byte.
  WORD Raw() const;
  void SetRaw(WORD value);
  void AddAlt();

  std::uint16_t shortCut_ = 0;
  unsigned invalidKeys_ = 0;
  unsigned modifiers_ = 0;
  bool altHeld_ = false;
  int syntheticAltUps_ = 0;
};

}  // namespace cadrelle::widgets
