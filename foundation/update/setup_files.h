#pragma once
// The setup programs of this product that the update check downloads and the center starts.
#include <string>
#include <vector>

namespace cadrelle {

inline constexpr wchar_t kSetupFileName[] = L"kzrsetup.exe";

// The folder the downloaded setups wait in, one subfolder per version text: "Updates\" below
// the product's common data folder (with a trailing backslash); empty when there is none.
std::wstring GetUpdatesFolder();
// Makes the updates folder when `create` and it is missing, and gives it the DACL that keeps
// each version folder and setup to the user who downloaded it (SecureFolderForItsMakers): the
// setups are what other users' centers start, while the product's common folder above is
// shared by everyone. True when the folder exists with that DACL.
bool SecureUpdatesFolder(bool create);
std::wstring GetUpdateSetupPath(const std::wstring& version);

// The setting (HKEY_LOCAL_MACHINE, product key, written by the installation) that names the
// certificates whose setups are taken: SHA-256 digests of the certificates in hexadecimal,
// separated by ";", "," or blanks. Without it no downloaded setup is taken.
inline constexpr wchar_t kUpdateSignersValue[] = L"UpdateSigners";
// The digests of that setting, upper-case, in order.
std::vector<std::wstring> PinnedSetupSigners();

// The file carries a signature the system accepts, made with a pinned certificate, and its
// version block names this product and its maker (case ignored).
bool IsProductSetupFile(const std::wstring& path);
// The version text of the setup's version block (ProductVersion, else FileVersion).
std::wstring GetSetupVersionText(const std::wstring& path);

// The setup's switches: silent or very silent, the center started afterwards on request, and
// the program folder to install into (unless a debugger watches this program).
std::wstring GetSetupCommandLine(bool verySilent, bool alwaysRunCenter);

}  // namespace cadrelle
