#pragma once
// Names the center shares with the console helper programs.
#include <windows.h>

#include <cstdint>

namespace cadrelle {

struct ConsoleNames {
  UINT patchMessage = 0;              // "Tarnwell_ConsolePatch_Message"
  std::uint32_t observerAtom = 0;     // "Tarnwell_ConsolePatch_Observer", before Windows 7 only
};

// Center start: registers the message and, before Windows 7, adds the observer atom.
void InitConsoleDeclarations();
const ConsoleNames& GetConsoleNames() noexcept;

}  // namespace cadrelle
