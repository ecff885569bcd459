#pragma once
// What the center and its 64-bit companion must agree on to hand the hook libraries to
// Windows: the file names, where the temporary copies live, the companion's load modes and
// the three events they signal each other with.
#include <string>
#include <string_view>

namespace cadrelle {

inline constexpr wchar_t kHookLibrary32FileName[] = L"kzremb.dll";
inline constexpr wchar_t kHookLibrary64FileName[] = L"kzremb64.dll";
inline constexpr wchar_t kCompanionProgramFileName[] = L"CadrelleCenter64.exe";

// The third number on the companion's command line: where it loads its library from.
inline constexpr int kCompanionModeTemporaryCopy = 0;
inline constexpr int kCompanionModeProgramFolder = 1;

enum class CompanionEvent {
  Startup,      // the companion has installed its hooks
  Shutdown,     // the companion ended early, or the center tells it to end
  NeedRelogin,  // its library cannot be installed before the user logs on again
};

// "Local\" + product GUID + "_CC64StartupEvent" and its sisters.
std::wstring CompanionEventName(CompanionEvent event);

// "%temp%\" + the file name, expanded; empty when the result does not fit MAX_PATH.
std::wstring HookLibraryCopyPath(std::wstring_view fileName);

}  // namespace cadrelle
