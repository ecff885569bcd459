#include "ui/widgets/dialogs/file_dialogs.h"

#include <commdlg.h>
#include <cderr.h>

#include <string>

namespace cadrelle::widgets {

namespace file_dialogs {

// "a|b|c|d" as the dialog wants it: each part ended by a null, the list by another.
std::wstring FilterList(const std::wstring& filter) {
  if (filter.empty()) return {};
  std::wstring list = filter;
  for (wchar_t& c : list)
    if (c == L'|') c = L'\0';
  list.push_back(L'\0');
  list.push_back(L'\0');
  return list;
}

}  // namespace file_dialogs

bool TOpenDialogEx::Execute() {
  const bool multi = (options & OFN_ALLOWMULTISELECT) != 0;
  const std::size_t chars = bufferChars ? bufferChars : (multi ? 32768 : MAX_PATH);
  std::vector<wchar_t> buffer(std::max<std::size_t>(chars, 2), L'\0');
  if (fileName.size() >= buffer.size())
    throw EDialogError("the file name does not fit the dialog's buffer of " + std::to_string(buffer.size()) +
                       " characters");
  fileName.copy(buffer.data(), fileName.size());
  const std::wstring filters = file_dialogs::FilterList(filter);

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;  // this build's own layout
  dialog.hwndOwner = ownerWindow_;
  dialog.lpstrFilter = filters.empty() ? nullptr : filters.c_str();
  dialog.nFilterIndex = static_cast<DWORD>(filterIndex);
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = static_cast<DWORD>(buffer.size());
  dialog.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
  dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
  dialog.lpstrDefExt = defaultExt.empty() ? nullptr : defaultExt.c_str();
  dialog.Flags = (options | OFN_EXPLORER) & ~static_cast<DWORD>(OFN_ENABLEHOOK | OFN_ENABLETEMPLATE |
                                                                OFN_ENABLETEMPLATEHANDLE);
  if (!Run(dialog)) {
    const DWORD error = ::CommDlgExtendedError();
    if (error == 0) return false;  // cancelled
    if (error == FNERR_BUFFERTOOSMALL) {
      const unsigned needed = *reinterpret_cast<const WORD*>(buffer.data());
      throw EDialogError("the chosen file names need " + std::to_string(needed) + " characters; the buffer holds " +
                         std::to_string(buffer.size()));
    }
    throw EDialogError("the file dialog failed (error " + std::to_string(error) + ")");
  }
  filterIndex = static_cast<int>(dialog.nFilterIndex);
  files_.clear();
  // One path, or (several chosen) the folder followed by the names, each ended by a null.
  const wchar_t* p = buffer.data();
  const std::wstring first = p;
  p += first.size() + 1;
  if (!multi || *p == L'\0') {
    files_.push_back(first);
  } else {
    const std::wstring folder = first.empty() || first.back() == L'\\' ? first : first + L'\\';
    while (*p) {
      const std::wstring name = p;
      files_.push_back(folder + name);
      p += name.size() + 1;
    }
  }
  fileName = files_.front();
  return true;
}

}  // namespace cadrelle::widgets
