// A second process for the options tests, driven line by line:
//   "hold-hotkey <text>" registers the hot key and answers "held 1" (or "held 0");
//   "hold-instance <name>" takes the single-instance section and answers "owner 1" (or 0);
// both then keep what they hold until the line "quit" or the end of input. A held hot key is
// given back before the process answers "released" and ends, so a test need not wait for the
// system's clean-up of an ended process.
#include <windows.h>

#include <string>

#include "foundation/app/single_instance.h"
#include "support/tests/helpers/line_io.h"
#include "model/options/hotkey_probe.h"
#include "support/keys/hotkeys.h"
#include "support/text/encoding.h"

using namespace cadrelle;
using cadrelle::testing::Emit;
using cadrelle::testing::ReadLine;

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 64;
  const std::wstring mode = argv[1];
  bool heldHotKey = false;
  if (mode == L"hold-hotkey") {
    const std::string text = WideToAnsi(argv[2]);
    const std::uint32_t hotKey = TextToHotKey(text);
    const bool held =
        ::RegisterHotKey(nullptr, 1, HotKeyFlagsToModifiers(hotKey), hotKey & 0xFFFF) != FALSE;
    heldHotKey = held;
    Emit(std::string("held ") + (held ? "1" : "0"));
  } else if (mode == L"hold-instance") {
    SingleAppInstance instance(argv[2]);
    Emit(std::string("owner ") + (instance.CheckAndRegister() ? "0" : "1"));
  } else {
    return 64;
  }
  std::string line;
  while (ReadLine(line) && line != "quit") {
  }
  if (heldHotKey) {
    ::UnregisterHotKey(nullptr, 1);
    Emit("released");
  }
  return 0;
}
