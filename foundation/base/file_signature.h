#pragma once
#include <string>

namespace cadrelle {

// The file carries an Authenticode signature the system trusts (generic verify action, no
// user interface, no revocation check). False when it does not, or the check is unavailable.
bool IsFileSignatureValid(const std::wstring& path);

// The SHA-256 digest of the certificate that signed the file (64 upper-case hexadecimal
// digits), when its signature verifies as above; empty otherwise. A trusted signature says
// only that someone the system trusts signed the file; this says who.
std::wstring VerifiedFileSigner(const std::wstring& path);

}  // namespace cadrelle
