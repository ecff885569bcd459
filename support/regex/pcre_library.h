#pragma once
// Run-time binding of the PCRE library ("pcre64.dll" in 64-bit code, "pcre32.dll" in 32-bit
// code). Nothing links the engine: the library is loaded by full path on first use and each
// export is bound on its first call. A missing library or export makes the wrappers return
// their "unbound" value instead of failing.
//
// Where the library is looked for, in this order:
//   1. the folder given to SetPcreLibraryFolder (the hook library passes the program folder
//      that the center publishes);
//   2. the folder a provider set with SetPcreLibraryFolderProvider returns;
//   3. only when this code runs in the process's main executable (the programs themselves):
//      the folder of that executable.
// Code inside a DLL (the hook library in a foreign process) never falls back to the host
// program's folder, and no search path or current directory is ever used: a foreign program
// may ship a different library of the same name. Relative folders are refused.
#include <windows.h>

#include <cstdint>
#include <string>

struct real_pcre;
struct pcre_extra;

namespace cadrelle {

using TPcreH = real_pcre*;
using TPcre_extraH = pcre_extra*;
using TPcre_tableH = const unsigned char*;

using PcreFolderProvider = std::wstring (*)();

// File name of the library for this build.
const wchar_t* PcreLibraryFileName() noexcept;

void SetPcreLibraryFolder(const std::wstring& folder);
// The provider runs under the lock when the library is loaded and no folder was set; it
// must not call back into this binding's loader. Null removes it.
void SetPcreLibraryFolderProvider(PcreFolderProvider provider) noexcept;
HMODULE LoadPcreLibrary() noexcept;
void UnloadPcreLibrary() noexcept;
void LockPcre() noexcept;
void UnlockPcre() noexcept;
bool HasPcreLibraryFolder() noexcept;
bool IsPcreAvailable() noexcept;
bool BindPcreFunction(const char* exportName, void** slot) noexcept;

// Full path the library was loaded from; empty when none is loaded.
std::wstring PcreLibraryPath();
// Changes every time a loaded library is unloaded, so that holders of library memory can
// tell that their pointers belong to a library that is gone.
std::uint32_t PcreLibraryGeneration() noexcept;
// For a caller that holds the lock already (a PcreLockScope): whether the library is loaded
// (loading it when it is not) and its generation, without taking the lock again.
bool PcreAvailableWhileLocked(std::uint32_t& generation) noexcept;

// Holds the lock for a scope.
class PcreLockScope {
 public:
  PcreLockScope() noexcept { LockPcre(); }
  PcreLockScope(const PcreLockScope&) = delete;
  PcreLockScope& operator=(const PcreLockScope&) = delete;
  ~PcreLockScope() { UnlockPcre(); }
};

TPcreH PcreCompile(const char* pattern, int options, const char** errorText, int* errorOffset,
                   TPcre_tableH tables) noexcept;
TPcre_extraH PcreStudy(TPcreH code, int options, const char** errorText) noexcept;
int PcreExec(TPcreH code, const pcre_extra* extra, const char* subject, int length,
             int startOffset, int options, int* offsets, int offsetCount) noexcept;
int PcreDfaExec(TPcreH code, const pcre_extra* extra, const char* subject, int length,
                int startOffset, int options, int* offsets, int offsetCount, int* workspace,
                int workspaceCount) noexcept;
int PcreFullInfo(TPcreH code, const pcre_extra* extra, int what, void* where) noexcept;
TPcre_tableH PcreMakeTables() noexcept;
const char* PcreSetLocale(int category, const char* locale) noexcept;
void PcreFreeEx(const void* memory) noexcept;

// Stack bytes one level of the backtracking matcher's recursion takes in the loaded library;
// 0 when the library cannot tell.
int PcreMatchFrameSize() noexcept;

}  // namespace cadrelle
