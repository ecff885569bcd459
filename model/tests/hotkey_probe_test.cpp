// The hot-key collision probe against a hot key that a real second process holds.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/tests/helpers/child_process.h"
#include "model/options/hotkey_probe.h"
#include "support/keys/hotkeys.h"

namespace cadrelle {
namespace {

using testing::ChildProcess;

// Why a probe answered "taken": the registration's own error and whether the center's atom for
// the key exists. Other tests of this prefix hold Ctrl+Alt+F9..F12 (the Hotkeys plug-in's and the
// center's keys), so the probe's keys here use modifier sets nobody else registers.
std::string Why(const char* text) {
  const std::uint32_t hotKey = TextToHotKey(text);
  std::string why = std::string(text) + ": ";
  if (::RegisterHotKey(nullptr, 9, HotKeyFlagsToModifiers(hotKey), hotKey & 0xFFFF)) {
    ::UnregisterHotKey(nullptr, 9);
    why += "free now";
  } else {
    why += "RegisterHotKey error " + std::to_string(::GetLastError());
  }
  why += ::GlobalFindAtomW(HotkeyAtomName(text).c_str()) ? ", atom present" : ", no atom";
  return why;
}

TEST(HotkeyProbe, AHotKeyHeldByAnotherProcessIsTaken) {
  const char* text = "Ctrl+Shift+Alt+122";  // F11
  EXPECT_FALSE(IsHotKeyTakenByOtherProgram(text)) << Why(text);
  // The probe undid its own registration: the key is still free for anyone.
  ASSERT_TRUE(::RegisterHotKey(nullptr, 7, MOD_CONTROL | MOD_SHIFT | MOD_ALT, VK_F11));
  ::UnregisterHotKey(nullptr, 7);

  {
    ChildProcess holder;
    ASSERT_TRUE(holder.Start(testing::ProgramFolder() + L"options_test_helper.exe",
                             L"hold-hotkey Ctrl+Shift+Alt+122"));
    // A Wine process start can take seconds on a loaded machine; the wait ends at the answer.
    ASSERT_EQ(holder.WaitFor("held ", 60000), std::optional<std::string>("held 1"));
    EXPECT_TRUE(IsHotKeyTakenByOtherProgram(text)) << Why(text);
    // Another modifier set is another hot key.
    EXPECT_FALSE(IsHotKeyTakenByOtherProgram("Ctrl+Shift+122")) << Why("Ctrl+Shift+122");

    // Held by the center's own Hotkeys plug-in (it keeps the atom): not another program.
    const ATOM atom = ::GlobalAddAtomW(HotkeyAtomName(text).c_str());
    ASSERT_NE(atom, 0);
    EXPECT_FALSE(IsHotKeyTakenByOtherProgram(text));
    ::GlobalDeleteAtom(atom);

    holder.Send("quit");
    ASSERT_EQ(holder.WaitFor("released", 60000), std::optional<std::string>("released"));
    ::WaitForSingleObject(holder.Process(), 60000);
  }
  EXPECT_FALSE(IsHotKeyTakenByOtherProgram(text)) << Why(text);
}

TEST(HotkeyProbe, NoKeyIsNeverTaken) {
  EXPECT_FALSE(IsHotKeyTakenByOtherProgram("0"));
  EXPECT_FALSE(IsHotKeyTakenByOtherProgram(""));
  EXPECT_EQ(HotkeyAtomName("Win+190"),
            L"TWHotkey_{AB8B5D3D-BCDE-4C8D-A14E-7254025A1F97}Win+190");
  EXPECT_EQ(HotKeyFlagsToModifiers(0x000F0041), static_cast<UINT>(MOD_WIN | MOD_CONTROL |
                                                                  MOD_SHIFT | MOD_ALT));
}

}  // namespace
}  // namespace cadrelle
