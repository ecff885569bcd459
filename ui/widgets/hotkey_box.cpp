#include "ui/widgets/hotkey_box.h"

#include <commctrl.h>

#include "support/keys/key_names.h"
#include "support/keys/shortcut_text.h"

namespace cadrelle::widgets {

namespace hotkey_box {

std::uint16_t ShortCutOfRaw(WORD raw) {
  std::uint16_t value = LOBYTE(raw);
  const BYTE flags = HIBYTE(raw);
  if (flags & HOTKEYF_SHIFT) value |= kShortCutShift;
  if (flags & HOTKEYF_CONTROL) value |= kShortCutCtrl;
  if (flags & HOTKEYF_ALT) value |= kShortCutAlt;
  return value;
}

WORD RawOfShortCut(std::uint16_t value) {
  BYTE flags = 0;
  if (value & kShortCutShift) flags |= HOTKEYF_SHIFT;
  if (value & kShortCutCtrl) flags |= HOTKEYF_CONTROL;
  if (value & kShortCutAlt) flags |= HOTKEYF_ALT;
  // The field names its key by the layout; without the flag Page Up reads "Num 9".
  if (IsExtendedKey(LOBYTE(value))) flags |= HOTKEYF_EXT;
  return MAKEWORD(LOBYTE(value), flags);
}

bool IsSpecialKey(WPARAM key) {
  switch (key) {
    case VK_BACK: case VK_TAB: case VK_RETURN: case VK_PAUSE: case VK_ESCAPE: case VK_SPACE: case VK_DELETE:
    case VK_F1:
      return true;
    default:
      return false;
  }
}

bool IsAltKey(WPARAM key) { return key == VK_MENU || key == VK_LMENU || key == VK_RMENU; }

}  // namespace hotkey_box

using namespace hotkey_box;

HotKeyBox::HotKeyBox() {
  SetTabStop(true);
  SetBounds(0, 0, 121, 19);
}

void HotKeyBox::CreateParams(WindowParams& params) {
  UseCommonControls(ICC_HOTKEY_CLASS);
  params.className = HOTKEY_CLASSW;
  params.style = WS_CHILD | WS_CLIPSIBLINGS;
  params.exStyle |= WS_EX_CLIENTEDGE;
}

void HotKeyBox::HandleCreated() {
  ::SendMessageW(HandleIfExists(), HKM_SETRULES, invalidKeys_, MAKELPARAM(modifiers_, 0));
  ::SendMessageW(HandleIfExists(), HKM_SETHOTKEY, RawOfShortCut(shortCut_), 0);
}

WORD HotKeyBox::Raw() const {
  HWND window = HandleIfExists();
  return window ? LOWORD(::SendMessageW(window, HKM_GETHOTKEY, 0, 0)) : RawOfShortCut(shortCut_);
}

void HotKeyBox::SetRaw(WORD value) {
  shortCut_ = ShortCutOfRaw(value);
  if (HWND window = HandleIfExists()) ::SendMessageW(window, HKM_SETHOTKEY, value, 0);
}

std::uint16_t HotKeyBox::ShortCut() const { return ShortCutOfRaw(Raw()); }

void HotKeyBox::SetShortCut(std::uint16_t value) { SetRaw(RawOfShortCut(value)); }

void HotKeyBox::SetInvalidKeys(unsigned combinations) {
  invalidKeys_ = combinations;
  if (HWND window = HandleIfExists()) ::SendMessageW(window, HKM_SETRULES, invalidKeys_, MAKELPARAM(modifiers_, 0));
}

void HotKeyBox::SetModifiers(unsigned modifiers) {
  modifiers_ = modifiers;
  if (HWND window = HandleIfExists()) ::SendMessageW(window, HKM_SETRULES, invalidKeys_, MAKELPARAM(modifiers_, 0));
}

void HotKeyBox::AddAlt() {
  const WORD raw = Raw();
  SetRaw(MAKEWORD(LOBYTE(raw), HIBYTE(raw) | HOTKEYF_ALT));
}

LRESULT HotKeyBox::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      // Tab, Escape, Enter and F1 reach the field instead of the dialog.
      return DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTCHARS;
    case WM_KEYDOWN:
      if (IsSpecialKey(wParam)) {
        SetRaw(MAKEWORD(static_cast<BYTE>(wParam), HIBYTE(Raw())));
        OnChange(*this);
        return 0;
      }
      break;
    case WM_CHAR:
    case WM_SYSCHAR:
      return 0;  // nothing is typed into a hot-key field
    case WM_SYSKEYDOWN:
      if (IsAltKey(wParam) && !(invalidKeys_ & kInvalidAltCombinations)) {
        // Swallowed, so no window menu opens; the key-up posted here adds Alt once the
        // key-down is through.
        if (!(lParam & 0x40000000)) {
          ++syntheticAltUps_;
          ::PostMessageW(HandleIfExists(), WM_SYSKEYUP, VK_MENU, 0xC0000001);
          SetRaw(MAKEWORD(0, HIBYTE(Raw())));
          altHeld_ = true;
        }
        return 0;
      }
      break;
    case WM_SYSKEYUP:
      if (IsAltKey(wParam)) {
        if (syntheticAltUps_ > 0 && lParam == static_cast<LPARAM>(0xC0000001)) {
          --syntheticAltUps_;
          AddAlt();
          OnChange(*this);
          return 0;
        }
        if (altHeld_) {
          altHeld_ = false;
          const BYTE key = LOBYTE(Raw());
          if (key == 0 || key == 1 || key == VK_SHIFT || key == VK_CONTROL) {
            SetRaw(MAKEWORD(0, HIBYTE(Raw())));
            OnChange(*this);
          }
          return 0;
        }
      }
      break;
    default:
      break;
  }
  const LRESULT result = WinWidget::WndProc(message, wParam, lParam);
  if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && altHeld_) {
    AddAlt();
    OnChange(*this);
  }
  return result;
}

bool HotKeyBox::ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
    shortCut_ = ShortCutOfRaw(Raw());
    OnChange(*this);
    result = 0;
    return true;
  }
  return WinWidget::ReflectedMessage(message, wParam, lParam, result);
}

}  // namespace cadrelle::widgets
