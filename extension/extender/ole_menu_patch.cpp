#include "extension/extender/ole_menu_patch.h"

#include <windows.h>

#include <cstring>

#include "support/os/loaded_modules.h"

namespace cadrelle::hook {
namespace {

#if CADRELLE_BITS == 32
constexpr wchar_t kPatchedAtom[] = L"Tarnwell_OleSetMenuDescriptorPatched";
// xor eax, eax; dec eax; ret 14h
constexpr unsigned char kFailAtOnce[] = {0x31, 0xC0, 0x48, 0xC2, 0x14, 0x00};

bool PageWritable(const void* address) noexcept {
  MEMORY_BASIC_INFORMATION info{};
  if (::VirtualQuery(address, &info, sizeof(info)) != sizeof(info) || info.State != MEM_COMMIT) return false;
  const DWORD protect = info.Protect & 0xFF;
  return protect == PAGE_READWRITE || protect == PAGE_WRITECOPY || protect == PAGE_EXECUTE_READWRITE ||
         protect == PAGE_EXECUTE_WRITECOPY;
}
#endif

}  // namespace

bool OleMenuPatchWanted() noexcept {
  return IsModuleLoaded(L"msvbvm50.dll") || IsModuleLoaded(L"msvbvm60.dll");
}

void PatchOleSetMenuDescriptor() noexcept {
#if CADRELLE_BITS == 32
  if (::FindAtomW(kPatchedAtom)) return;
  const HMODULE ole = ::GetModuleHandleW(L"ole32.dll");
  void* entry = ole ? reinterpret_cast<void*>(::GetProcAddress(ole, "OleSetMenuDescriptor")) : nullptr;
  // A writable entry was changed by someone else already; it is left alone.
  if (!entry || PageWritable(entry)) return;
  DWORD previous = 0;
  if (!::VirtualProtect(entry, 4096, PAGE_EXECUTE_WRITECOPY, &previous)) return;
  std::memcpy(entry, kFailAtOnce, sizeof(kFailAtOnce));
  DWORD ignored = 0;
  ::VirtualProtect(entry, 4096, previous, &ignored);
  ::FlushInstructionCache(::GetCurrentProcess(), entry, sizeof(kFailAtOnce));
  ::AddAtomW(kPatchedAtom);
#endif
}

}  // namespace cadrelle::hook
