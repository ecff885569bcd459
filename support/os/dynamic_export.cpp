#include "support/os/dynamic_export.h"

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

}  // namespace

FARPROC FindExportByName(HMODULE module, const char* name) noexcept {
  if (!module || !name) return nullptr;
  return ::GetProcAddress(module, name);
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
  return ::GetProcAddress(module, MAKEINTRESOURCEA(ordinal));
}

FARPROC FindExport(HMODULE module, const char* name, WORD ordinal) noexcept {
  FARPROC p = name ? FindExportByName(module, name) : nullptr;
  if (!p && ordinal) p = FindUnnamedExport(module, ordinal);
  return p;
}

}  // namespace cadrelle
