#include "foundation/base/file_signature.h"

#include <windows.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

// Bound at run time: most processes never check a signature.
struct WinTrust {
  using VerifyFn = LONG(WINAPI*)(HWND, GUID*, LPVOID);
  using ProvDataFn = CRYPT_PROVIDER_DATA*(WINAPI*)(HANDLE);
  using SignerFn = CRYPT_PROVIDER_SGNR*(WINAPI*)(CRYPT_PROVIDER_DATA*, DWORD, BOOL, DWORD);

  WinTrust() : module(LoadLibraryExW(L"wintrust.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
    if (!module) return;
    verify = reinterpret_cast<VerifyFn>(GetProcAddress(module.get(), "WinVerifyTrust"));
    provData = reinterpret_cast<ProvDataFn>(GetProcAddress(module.get(), "WTHelperProvDataFromStateData"));
    signer = reinterpret_cast<SignerFn>(GetProcAddress(module.get(), "WTHelperGetProvSignerFromChain"));
  }
  win::Module module;
  VerifyFn verify = nullptr;
  ProvDataFn provData = nullptr;
  SignerFn signer = nullptr;
};

const WinTrust& Trust() {
  static const WinTrust trust;
  return trust;
}

std::wstring Sha256Hex(const BYTE* data, DWORD size) {
  HCRYPTPROV provider = 0;
  if (!CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)) return {};
  std::wstring text;
  HCRYPTHASH hash = 0;
  if (CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash)) {
    BYTE digest[32] = {};
    DWORD length = sizeof digest;
    if (CryptHashData(hash, data, size, 0) && CryptGetHashParam(hash, HP_HASHVAL, digest, &length, 0) &&
        length == sizeof digest) {
      static const wchar_t digits[] = L"0123456789ABCDEF";
      for (BYTE b : digest) {
        text += digits[b >> 4];
        text += digits[b & 15];
      }
    }
    CryptDestroyHash(hash);
  }
  CryptReleaseContext(provider, 0);
  return text;
}

// Verifies the file and, while the verification's state is open, hands its signer's
// certificate to `inspect` (null when the signature does not verify).
template <class Inspect>
bool VerifyFile(const std::wstring& path, Inspect inspect) {
  const WinTrust& trust = Trust();
  if (!trust.verify || path.empty()) return false;
  WINTRUST_FILE_INFO file{};
  file.cbStruct = sizeof(file);
  file.pcwszFilePath = path.c_str();
  WINTRUST_DATA data{};
  data.cbStruct = sizeof(data);
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  const LONG result = trust.verify(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  PCCERT_CONTEXT certificate = nullptr;
  if (result == ERROR_SUCCESS && trust.provData && trust.signer) {
    if (CRYPT_PROVIDER_DATA* provider = trust.provData(data.hWVTStateData)) {
      const CRYPT_PROVIDER_SGNR* signer = trust.signer(provider, 0, FALSE, 0);
      if (signer && signer->csCertChain > 0 && signer->pasCertChain) certificate = signer->pasCertChain[0].pCert;
    }
  }
  if (result == ERROR_SUCCESS) inspect(certificate);
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  trust.verify(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  return result == ERROR_SUCCESS;
}

}  // namespace

bool IsFileSignatureValid(const std::wstring& path) {
  return VerifyFile(path, [](PCCERT_CONTEXT) {});
}

std::wstring VerifiedFileSigner(const std::wstring& path) {
  std::wstring digest;
  VerifyFile(path, [&](PCCERT_CONTEXT certificate) {
    if (certificate && certificate->pbCertEncoded)
      digest = Sha256Hex(certificate->pbCertEncoded, certificate->cbCertEncoded);
  });
  return digest;
}

}  // namespace cadrelle
