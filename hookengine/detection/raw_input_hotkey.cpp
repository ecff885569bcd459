#include "hookengine/detection/raw_input_hotkey.h"

#include "hookengine/messages/library_messages.h"
#include "support/keys/hotkeys.h"
#include "support/os/product_names.h"
#include "support/os/system_bindings.h"
#include "support/text/encoding.h"

namespace cadrelle::hook {
namespace {

std::uint8_t g_modifiers = 0;

std::uint8_t ModifierBit(USHORT key) noexcept {
  switch (key) {
    case VK_LWIN:
    case VK_RWIN:
      return 1;
    case VK_CONTROL:
      return 2;
    case VK_SHIFT:
      return 4;
    case VK_MENU:
      return 8;
    default:
      return 0;
  }
}

}  // namespace

std::uint32_t TrackRawKey(std::uint8_t& modifiers, USHORT virtualKey, USHORT flags) noexcept {
  const bool released = (flags & RI_KEY_BREAK) != 0;
  if (const std::uint8_t bit = ModifierBit(virtualKey)) {
    modifiers = released ? static_cast<std::uint8_t>(modifiers & ~bit) : static_cast<std::uint8_t>(modifiers | bit);
    return 0;
  }
  if (released) return 0;
  return static_cast<std::uint32_t>(virtualKey) | (static_cast<std::uint32_t>(modifiers) << 16);
}

std::wstring HotKeyAtomName(std::uint32_t hotKey) {
  return std::wstring(L"TWHotkey_") + kProductGuid + AnsiToWide(HotKeyToCodeText(hotKey));
}

void RawInputHotKey(HRAWINPUT input) noexcept {
  try {
    RAWINPUT data{};
    UINT size = sizeof(data);
    const UINT read = GetRawInputDataDyn(input, RID_INPUT, &data, &size, sizeof(RAWINPUTHEADER));
    if (read == 0 || read == static_cast<UINT>(-1) || data.header.dwType != RIM_TYPEKEYBOARD) return;
    const std::uint32_t hotKey = TrackRawKey(g_modifiers, data.data.keyboard.VKey, data.data.keyboard.Flags);
    if (!hotKey) return;
    if (const ATOM atom = ::GlobalFindAtomW(HotKeyAtomName(hotKey).c_str()))
      ::SendNotifyMessageW(::GetForegroundWindow(), Messages().ServiceMessage, service::HotKeyPressed, atom);
  } catch (...) {
  }
}

}  // namespace cadrelle::hook
