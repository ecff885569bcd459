#pragma once
// Looking up functions that some Windows versions lack. A name is always preferred; an
// ordinal is only taken when the module exports it without a name, because the same ordinal
// can be an unrelated named function in another build of the module.
#include <windows.h>

#include <string>
#include <vector>

namespace cadrelle {

// Exports that an emulating system lists but only implements as a stub that ends the process
// when called count as missing.
FARPROC FindExportByName(HMODULE module, const char* name) noexcept;
// The export at this ordinal, or nil when it is missing or carries a name.
FARPROC FindUnnamedExport(HMODULE module, WORD ordinal) noexcept;
// Name first; the unnamed ordinal only when the name is missing and ordinal is not 0.
FARPROC FindExport(HMODULE module, const char* name, WORD ordinal) noexcept;

// Recognises the emulator's stub for an unimplemented export: code that loads the module's own
// file name and the function's name and calls the routine that aborts the process.
bool IsUnimplementedStub(HMODULE module, FARPROC function) noexcept;

// What a binding table found, for diagnostics and tests.
struct BindingStatus {
  std::string module;
  std::string function;  // the name, or "#<ordinal>" for an unnamed export
  bool attempted = false;  // the condition for binding held
  bool found = false;
};
using BindingReport = std::vector<BindingStatus>;

// Typed view of a bound pointer.
template <typename F>
F As(FARPROC p) noexcept {
  return reinterpret_cast<F>(reinterpret_cast<void*>(p));
}

}  // namespace cadrelle
