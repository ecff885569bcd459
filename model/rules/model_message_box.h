#pragma once
// The one way the rule model (and the center's start-up) reports a problem to the user: a
// modal message box. Tests (and programs without a desktop) install their own function so that
// nothing ever waits on a box.
#include <windows.h>

#include <string>

namespace cadrelle {

// text, caption, MB_* flags; the result of the box.
using ModelMessageBoxFunction = int (*)(const std::wstring& text, const std::wstring& caption,
                                        unsigned type);

// Installs a function (null restores the system box) and returns the one installed before.
ModelMessageBoxFunction SetModelMessageBox(ModelMessageBoxFunction function) noexcept;
// A box without owner window.
int ShowModelMessageBox(const std::wstring& text, const std::wstring& caption, unsigned type);
// A box owned by a window (null: none); an installed function sees it as any other box.
int ShowModelMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned type);

}  // namespace cadrelle
