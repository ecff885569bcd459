#include "support/os/crypto_random.h"

#include <windows.h>

#include <climits>

namespace cadrelle {

bool CryptoRandom(void* buffer, std::size_t size) noexcept {
  // RtlGenRandom (advapi32's SystemFunction036), bound by name: the system's generator on every
  // supported Windows, without the provider handles of the other interfaces.
  using GenRandom = BOOLEAN(WINAPI*)(PVOID, ULONG);
  static const GenRandom generate = [] {
    HMODULE module = ::GetModuleHandleW(L"advapi32.dll");
    if (!module) module = ::LoadLibraryW(L"advapi32.dll");
    return module ? reinterpret_cast<GenRandom>(reinterpret_cast<void*>(::GetProcAddress(module, "SystemFunction036")))
                  : nullptr;
  }();
  if (!buffer || size > ULONG_MAX) return false;
  return generate && generate(buffer, static_cast<ULONG>(size));
}

}  // namespace cadrelle
