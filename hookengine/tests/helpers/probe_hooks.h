#pragma once
// A test build of the hook library (hookprobe.dll unless another is named) loaded into the
// test program, with its global hooks installed while the object lives. The library stays loaded for the life of the
// process: its messenger client thread would unload it at some later moment otherwise.
#include <windows.h>

#include <string>

#include "support/tests/helpers/child_process.h"

namespace cadrelle::testing {

inline constexpr wchar_t kProbeLibrary[] = L"hookprobe.dll";

class ProbeHooks {
 public:
  explicit ProbeHooks(const wchar_t* library = kProbeLibrary) {
    const std::wstring path = ProgramFolder() + library;
    module_ = ::LoadLibraryW(path.c_str());
    if (!module_) return;
    HMODULE pinned = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, path.c_str(), &pinned);
    install_ = reinterpret_cast<Export>(reinterpret_cast<void*>(::GetProcAddress(module_, "InstallMainHooks")));
    uninstall_ = reinterpret_cast<Export>(reinterpret_cast<void*>(::GetProcAddress(module_, "UninstallMainHooks")));
    installed_ = install_ && install_() == -1;
  }
  ~ProbeHooks() {
    if (installed_) uninstall_();
  }
  ProbeHooks(const ProbeHooks&) = delete;
  ProbeHooks& operator=(const ProbeHooks&) = delete;
  bool Installed() const { return installed_; }

 private:
  using Export = LONG(WINAPI*)();
  HMODULE module_ = nullptr;
  Export install_ = nullptr;
  Export uninstall_ = nullptr;
  bool installed_ = false;
};

}  // namespace cadrelle::testing
