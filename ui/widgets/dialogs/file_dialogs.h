#pragma once
// The system's open and save dialogs owned by a given window: each build's own OPENFILENAMEW,
// no hook and no template (the Explorer-style dialog as the system draws it), and a buffer
// that fits a multi-selection. A selection the buffer cannot hold is reported
// (EDialogError), never cut.
#include <windows.h>
#include <commdlg.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace cadrelle::widgets {

class EDialogError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TOpenDialogEx {
 public:
  explicit TOpenDialogEx(HWND ownerWindow) noexcept : ownerWindow_(ownerWindow) {}
  virtual ~TOpenDialogEx() = default;

  HWND OwnerWindow() const noexcept { return ownerWindow_; }
  // "Text files|*.txt|All files|*.*", as the documents write filters.
  std::wstring filter;
  int filterIndex = 1;
  std::wstring initialDir;
  std::wstring title;
  std::wstring defaultExt;
  std::wstring fileName;
  // The program's current folder stays what it was.
  DWORD options = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
  // Characters of the file-name buffer: 0 takes 260, or 32768 with OFN_ALLOWMULTISELECT.
  std::size_t bufferChars = 0;

  // The chosen files (full paths; one unless several were selected); empty until a choice.
  const std::vector<std::wstring>& Files() const noexcept { return files_; }
  // True when the user chose; false when cancelled. EDialogError when the dialog failed or the
  // choice did not fit the buffer.
  bool Execute();

 protected:
  virtual BOOL Run(OPENFILENAMEW& dialog) { return ::GetOpenFileNameW(&dialog); }

 private:
  HWND ownerWindow_;
  std::vector<std::wstring> files_;
};

class TSaveDialogEx : public TOpenDialogEx {
 public:
  using TOpenDialogEx::TOpenDialogEx;

 protected:
  BOOL Run(OPENFILENAMEW& dialog) override { return ::GetSaveFileNameW(&dialog); }
};

}  // namespace cadrelle::widgets
