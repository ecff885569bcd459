#pragma once
#include <string>

namespace cadrelle {

// The file carries an Authenticode signature the system trusts (generic verify action, no
// user interface, no revocation check). False when it does not, or the check is unavailable.
bool IsFileSignatureValid(const std::wstring& path);

}  // namespace cadrelle
