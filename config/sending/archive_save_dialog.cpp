#include <windows.h>
#include <commdlg.h>

#include <algorithm>

#include "config/sending/send_config.h"

namespace cadrelle::config {

std::wstring ChooseArchiveFile(HWND owner, const std::wstring& proposedName) {
  static constexpr wchar_t kFilter[] = L"ZIP archives (*.zip)\0*.zip\0All files (*.*)\0*.*\0";
  std::wstring file(MAX_PATH + 1, L'\0');
  std::copy_n(proposedName.begin(), std::min<std::size_t>(proposedName.size(), MAX_PATH), file.begin());
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = kFilter;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
  if (!::GetSaveFileNameW(&dialog)) return {};
  return file.substr(0, file.find(L'\0'));
}

}  // namespace cadrelle::config
