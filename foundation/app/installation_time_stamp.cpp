#include "foundation/app/installation_time_stamp.h"

#include <windows.h>

#include "foundation/base/registry_routines.h"
#include "support/os/product_names.h"
#include "support/text/encoding.h"

namespace cadrelle {

std::string ReadInstallationTimeStamp() {
  std::wstring value;
  if (RegistryReadString(HKEY_CURRENT_USER, kRegistryRoot, L"InstallationTimeStamp", value) && !value.empty()) {
    return WideToAnsi(value);
  }
  value.clear();
  RegistryReadString(HKEY_LOCAL_MACHINE, kRegistryRoot, L"InstallationTimeStamp", value);
  return WideToAnsi(value);
}

}  // namespace cadrelle
