#pragma once
// What the center sets up so that hook-library code inside low-integrity processes can reach
// it: the per-rule registry key and the center's own process object.
#include <windows.h>

namespace cadrelle::center {

// The process token holds SeDebugPrivilege (an elevated administrator), enabled or not.
bool HasDebugPrivilege();

// Creates HKCU "SOFTWARE\Tarnwell\Cadrelle\WindowRules" when missing and labels it low
// integrity, so that hook-library code in low-integrity processes can write the per-rule
// values below it. False when the key or its label could not be set.
bool SetWindowRulesKeyLowIntegrity();

// Gives the center's process the DACL that lets everyone wait on it and the low-integrity
// label (Windows Vista and later); false when the system refused.
bool ApplyProcessSecurity();

}  // namespace cadrelle::center
