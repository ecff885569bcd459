#include "ui/widgets/dialogs/choose_dialogs.h"

#include <commdlg.h>

#include "foundation/base/window_routines.h"

namespace cadrelle::widgets {

namespace choose_dialogs {

// The hook of both dialogs: centre the dialog over its owner as it opens, nothing else.
UINT_PTR CALLBACK CentreOnOpen(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    try {
      CenterWindow(dialog);
    } catch (...) {
      // Placement is a nicety; the dialog works where the system put it.
    }
  }
  return 0;
}

}  // namespace choose_dialogs

bool TColorDialogEx::Execute() {
  CHOOSECOLORW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = ownerWindow_;
  dialog.rgbResult = ColorToRGB(color);
  dialog.lpCustColors = customColors.data();
  dialog.Flags = options | CC_ENABLEHOOK;
  dialog.lpfnHook = choose_dialogs::CentreOnOpen;
  if (!::ChooseColorW(&dialog)) return false;
  color = static_cast<TColor>(dialog.rgbResult);
  return true;
}

bool TFontDialogEx::Execute() {
  LOGFONTW logFont = font.LogFont();
  CHOOSEFONTW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = ownerWindow_;
  dialog.lpLogFont = &logFont;
  dialog.rgbColors = ColorToRGB(font.Color());
  dialog.Flags = options | CF_INITTOLOGFONTSTRUCT | CF_ENABLEHOOK;
  dialog.lpfnHook = choose_dialogs::CentreOnOpen;
  if (!::ChooseFontW(&dialog)) return false;
  font.SetLogFont(logFont);
  font.SetColor(static_cast<TColor>(dialog.rgbColors));
  return true;
}

}  // namespace cadrelle::widgets
