#include "support/os/dynamic_export.h"

#include <cstdint>
#include <cstring>

namespace cadrelle {
namespace {

const IMAGE_EXPORT_DIRECTORY* ExportDirectory(HMODULE module) noexcept {
  if (!module) return nullptr;
  const auto* base = reinterpret_cast<const BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE) return nullptr;
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  if (!dir.VirtualAddress || dir.Size < sizeof(IMAGE_EXPORT_DIRECTORY)) return nullptr;
  return reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
}

DWORD ImageSize(HMODULE module) noexcept {
  const auto* base = reinterpret_cast<const BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  return nt->OptionalHeader.SizeOfImage;
}

bool InImage(HMODULE module, const BYTE* p, size_t length) noexcept {
  const auto* base = reinterpret_cast<const BYTE*>(module);
  return p >= base && p + length <= base + ImageSize(module);
}

std::uint32_t Read32(const BYTE* p) noexcept {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof(v));
  return v;
}

// True when text is the module's own file name (the stub's first argument).
bool NamesModule(HMODULE module, const BYTE* text) noexcept {
  char path[MAX_PATH];
  const DWORD n = ::GetModuleFileNameA(module, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return false;
  const char* name = path + n;
  while (name > path && name[-1] != '\\' && name[-1] != '/') --name;
  const size_t length = std::strlen(name);
  if (!InImage(module, text, length + 1)) return false;
  return ::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name, static_cast<int>(length),
                          reinterpret_cast<const char*>(text), static_cast<int>(length)) == CSTR_EQUAL &&
         text[length] == 0;
}

}  // namespace

bool IsUnimplementedStub(HMODULE module, FARPROC function) noexcept {
  if (!module || !function) return false;
  const auto* code = reinterpret_cast<const BYTE*>(function);
#if defined(_WIN64)
  // sub rsp,28h; lea rcx,[module name]; lea rdx,[function name]; call unimplemented
  constexpr size_t kLength = 4 + 7 + 7 + 5;
  if (!InImage(module, code, kLength)) return false;
  static constexpr BYTE kSub[] = {0x48, 0x83, 0xEC, 0x28};
  if (std::memcmp(code, kSub, 4) != 0 || code[4] != 0x48 || code[5] != 0x8D || code[6] != 0x0D ||
      code[11] != 0x48 || code[12] != 0x8D || code[13] != 0x15 || code[18] != 0xE8) {
    return false;
  }
  const BYTE* moduleName = code + 11 + static_cast<std::int32_t>(Read32(code + 7));
  return NamesModule(module, moduleName);
#else
  // (padding) sub esp,0Ch; mov [esp+4],function name; mov [esp],module name; call unimplemented
  size_t skip = 0;
  while (skip < 16 && InImage(module, code + skip, 1) && code[skip] == 0x90) ++skip;
  code += skip;
  constexpr size_t kLength = 3 + 8 + 7 + 5;
  if (!InImage(module, code, kLength)) return false;
  static constexpr BYTE kHead[] = {0x83, 0xEC, 0x0C, 0xC7, 0x44, 0x24, 0x04};
  if (std::memcmp(code, kHead, sizeof(kHead)) != 0 || code[11] != 0xC7 || code[12] != 0x04 || code[13] != 0x24 ||
      code[18] != 0xE8) {
    return false;
  }
  const auto* moduleName = reinterpret_cast<const BYTE*>(static_cast<std::uintptr_t>(Read32(code + 14)));
  return NamesModule(module, moduleName);
#endif
}

FARPROC FindExportByName(HMODULE module, const char* name) noexcept {
  if (!module || !name) return nullptr;
  FARPROC p = ::GetProcAddress(module, name);
  return IsUnimplementedStub(module, p) ? nullptr : p;
}

FARPROC FindUnnamedExport(HMODULE module, WORD ordinal) noexcept {
  const IMAGE_EXPORT_DIRECTORY* exports = ExportDirectory(module);
  if (!exports || ordinal < exports->Base) return nullptr;
  const DWORD index = ordinal - exports->Base;
  if (index >= exports->NumberOfFunctions) return nullptr;
  const auto* base = reinterpret_cast<const BYTE*>(module);
  const auto* functions = reinterpret_cast<const DWORD*>(base + exports->AddressOfFunctions);
  if (functions[index] == 0) return nullptr;
  const auto* nameOrdinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
    if (nameOrdinals[i] == index) return nullptr;
  }
  // GetProcAddress resolves forwarded exports for us.
  FARPROC p = ::GetProcAddress(module, MAKEINTRESOURCEA(ordinal));
  return IsUnimplementedStub(module, p) ? nullptr : p;
}

FARPROC FindExport(HMODULE module, const char* name, WORD ordinal) noexcept {
  FARPROC p = name ? FindExportByName(module, name) : nullptr;
  if (!p && ordinal) p = FindUnnamedExport(module, ordinal);
  return p;
}

}  // namespace cadrelle
