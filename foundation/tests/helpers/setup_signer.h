#pragma once
// The update tests' pinned signer: the digest of the certificate that signs the test setups
// (center/CMakeLists.txt writes it beside the programs), made the machine's pinned update
// signer for the life of the object and removed again afterwards.
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "foundation/update/setup_files.h"
#include "support/os/product_names.h"
#include "support/tests/helpers/child_process.h"
#include "support/text/encoding.h"

namespace cadrelle::testing {

// "sha256 Fingerprint=AB:CD:..." as openssl writes it: the part after "=".
inline std::wstring TestSetupSigner() {
  std::ifstream in(WideToUtf8(ProgramFolder() + L"test_setup_signer.txt"));
  std::stringstream text;
  text << in.rdbuf();
  std::string line = text.str();
  line = line.substr(line.find('=') + 1);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return Utf8ToWide(line);
}

inline bool WriteSetupSigners(const std::wstring& value) {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRegistryRoot, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  const LONG result =
      value.empty() ? ::RegDeleteValueW(key, kUpdateSignersValue)
                    : ::RegSetValueExW(key, kUpdateSignersValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

class PinnedTestSigner {
 public:
  PinnedTestSigner() : pinned_(WriteSetupSigners(TestSetupSigner())) {}
  ~PinnedTestSigner() { WriteSetupSigners({}); }
  PinnedTestSigner(const PinnedTestSigner&) = delete;
  PinnedTestSigner& operator=(const PinnedTestSigner&) = delete;
  bool Pinned() const { return pinned_; }

 private:
  bool pinned_;
};

}  // namespace cadrelle::testing
