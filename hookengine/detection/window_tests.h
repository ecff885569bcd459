#pragma once
// Cheap tests of the windows the thread hooks see (class atoms instead of class names).
#include <windows.h>

#include <cstddef>

namespace cadrelle::hook {

inline constexpr wchar_t kConsoleObserverClass[] = L"Tarnwell_ConsolePatch_ObserverClass";

// The window's parent is the message-only root.
bool IsMessageOnlyChild(HWND window) noexcept;
// The floating caption-button window or the toggle window.
bool IsCaptionButtonWindow(HWND window) noexcept;
// A hidden utility window of the library or the programs.
bool IsUtilityWindow(HWND window) noexcept;

// The window whose extender should see a click on (or the mouse over) a child or owned
// window: the root of a child that is not MDI-child-like (unless the root is a utility
// window), else the root owner of an owned window that is no utility window and has no
// extender of its own. False for the caption-button windows and anything else.
bool GetRootForChildClick(HWND window, HWND& root);

// The class name of the window into the buffer (empty when it cannot be read). The thread
// hooks compare names this way, without allocating; none of the names they look for is one
// that normalization changes.
template <std::size_t N>
const wchar_t* ReadClassName(HWND window, wchar_t (&buffer)[N]) noexcept {
  if (::GetClassNameW(window, buffer, static_cast<int>(N)) <= 0) buffer[0] = L'\0';
  return buffer;
}

// The window a console observer window acts for (kept in its GWLP_USERDATA), or nullptr.
HWND ObservedConsoleWindow(HWND observer) noexcept;

}  // namespace cadrelle::hook
