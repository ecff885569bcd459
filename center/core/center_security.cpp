#include "center/core/center_security.h"

#include <aclapi.h>

#include <vector>

#include "foundation/lock/shared_object_security.h"
#include "support/os/version_flags.h"
#include "support/win/unique_handle.h"

namespace cadrelle::center {
namespace {

constexpr wchar_t kWindowRulesKey[] = L"SOFTWARE\\Tarnwell\\Cadrelle\\WindowRules";
constexpr wchar_t kWindowRulesObject[] = L"CURRENT_USER\\SOFTWARE\\Tarnwell\\Cadrelle\\WindowRules";

}  // namespace

bool HasDebugPrivilege() {
  HANDLE raw = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw)) return false;
  win::Handle token(raw);
  LUID debug{};
  if (!::LookupPrivilegeValueW(nullptr, SE_DEBUG_NAME, &debug)) return false;
  DWORD size = 0;
  ::GetTokenInformation(token.get(), TokenPrivileges, nullptr, 0, &size);
  if (size < sizeof(TOKEN_PRIVILEGES)) return false;
  std::vector<unsigned char> buffer(size);
  if (!::GetTokenInformation(token.get(), TokenPrivileges, buffer.data(), size, &size)) return false;
  const auto* privileges = reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer.data());
  for (DWORD i = 0; i < privileges->PrivilegeCount; ++i) {
    const LUID& luid = privileges->Privileges[i].Luid;
    if (luid.LowPart == debug.LowPart && luid.HighPart == debug.HighPart) return true;
  }
  return false;
}

bool SetWindowRulesKeyLowIntegrity() {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, kWindowRulesKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
    return false;
  ::RegCloseKey(key);
  if (!OSFlags().IsWinVistaOrGreater) return true;
  return ::SetNamedSecurityInfoW(const_cast<LPWSTR>(kWindowRulesObject), SE_REGISTRY_KEY, LABEL_SECURITY_INFORMATION,
                                 nullptr, nullptr, nullptr, const_cast<PACL>(LowMandatoryLabelSacl())) ==
         ERROR_SUCCESS;
}

bool ApplyProcessSecurity() {
  if (!OSFlags().IsWinVistaOrGreater) return true;
  const SECURITY_ATTRIBUTES* sync = GetSharedObjectSecurity().SyncSecurity();
  PACL dacl = nullptr;
  BOOL present = FALSE, defaulted = FALSE;
  if (sync && sync->lpSecurityDescriptor)
    ::GetSecurityDescriptorDacl(sync->lpSecurityDescriptor, &present, &dacl, &defaulted);
  // Without a DACL of our own the process keeps its default one and only gets the label.
  const SECURITY_INFORMATION what = LABEL_SECURITY_INFORMATION | (present && dacl ? DACL_SECURITY_INFORMATION : 0);
  return ::SetSecurityInfo(::GetCurrentProcess(), SE_KERNEL_OBJECT, what, nullptr, nullptr,
                           present ? dacl : nullptr, const_cast<PACL>(LowMandatoryLabelSacl())) == ERROR_SUCCESS;
}

}  // namespace cadrelle::center
