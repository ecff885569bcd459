#pragma once
// Starting a program with the ordinary user's rights even when the center runs elevated.
#include <string>

namespace cadrelle::center {

// Through the desktop shell's own ShellExecute (the shell runs unelevated), else with a copy
// of the process token lowered to medium integrity. False when neither started it.
bool RunUnelevated(const std::wstring& fileName, const std::wstring& parameters, const std::wstring& folder);
// The second way alone (tests: Wine's shell has no desktop browser to ask).
bool RunAtMediumIntegrity(const std::wstring& fileName, const std::wstring& parameters, const std::wstring& folder);

}  // namespace cadrelle::center
