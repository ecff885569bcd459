#pragma once
// The dialog "CHECK_FOR_UPDATES_DIALOG" of an update check: the status text, a link, the
// update and close buttons; its layout grows with its texts and never shrinks.
#include <windows.h>

#include <string>

namespace cadrelle {

class TUpdateChecker;

// Identifiers of the dialog's items and its private messages.
inline constexpr int kUpdatePictureItem = 1000;
inline constexpr int kUpdateStatusItem = 1001;
inline constexpr int kUpdateLinkItem = 1002;
inline constexpr int kUpdateSettingsItem = 1003;
inline constexpr UINT kUpdateLinkMessage = 0x83EA;    // the link was clicked: open it
inline constexpr UINT kUpdateStatusMessage = 0x83EB;  // the loader thread left a status text

struct UpdateDialogState {
  std::wstring status;
  std::wstring link;
  std::wstring closeCaption;
  std::wstring updateCaption;
  bool updateShown = false;
};

// Runs the dialog modally over the owner for the checker; its result, or IDOK when the dialog
// could not be shown ("no dialog" lets an automatic check go on). While one is open, a second
// call activates it and answers IDOK.
INT_PTR ShowUpdateDialog(HWND owner, TUpdateChecker* checker);
void RefreshUpdateDialog(HWND dialog, const UpdateDialogState& state);
// The close button takes the default-button style from the update button and the focus.
void FocusCloseButton(HWND dialog);
// Opens the link in the browser, or hands it to the opener a test set.
void OpenUpdateLink(const std::wstring& url);

}  // namespace cadrelle
