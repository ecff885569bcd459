#include "center/core/configuration_verbs.h"

#include <windows.h>

#include <utility>

#include "foundation/app/app_routines.h"
#include "foundation/backup/configuration_backup.h"
#include "support/os/product_names.h"

namespace cadrelle::center {
namespace {

constexpr DWORD kWaitStepMs = 500;

void ShowError(const std::wstring& text, const wchar_t* caption) {
  ::MessageBoxW(nullptr, text.c_str(), caption, MB_OK | MB_TOPMOST | MB_ICONERROR);
}

}  // namespace

void BackupVerb(const std::wstring& archive) {
  std::wstring error;
  if (!BackupConfiguration(kProductAbbreviation, archive, error, false, {}, false)) {
    ShowError(error, L"Error backing up the configuration");
  }
}

bool RestoreVerb(const std::wstring& archive) {
  // A restart of the center this process became runs the command line again: restoring the
  // archive once more would undo what was changed since, and end the center.
  static bool handled = false;
  if (std::exchange(handled, true)) return false;
  constexpr wchar_t kCaption[] = L"Error restoring the configuration";
  const bool centerRan = IsCenterInstanceActive();
  if (centerRan) {
    SendCenterCommand(kCenterCommandUnload, {});
    const ULONGLONG deadline = ::GetTickCount64() + kCenterEndWaitMs;
    while (IsCenterInstanceActive()) {
      // A center that does not end would have its files and key replaced under it.
      if (::GetTickCount64() >= deadline) {
        ShowError(L"The running center did not end; nothing was restored.", kCaption);
        return true;
      }
      ::Sleep(kWaitStepMs);
    }
  }
  std::wstring error;
  if (!RestoreConfiguration(kProductAbbreviation, archive, error)) ShowError(error, kCaption);
  return !centerRan;
}

}  // namespace cadrelle::center
