#pragma once
// The title-bar colours of packaged applications, whose frames (application frame windows)
// take the colours that the application set on its view's title bar or that the system keeps
// for it in the registry; and the process-wide patch, inside the frame host, that tells each
// frame window when those colours change (it posts the window ServiceMessage 47).
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "extension/captionbuttons/title_bar_colours.h"

namespace cadrelle::hook {

// The colours a view's title bar reports (bytes A, R, G, B), each when it has one.
struct ViewTitleBarColours {
  std::optional<std::uint32_t> inactiveBackground, background, buttonBackground, buttonForeground,
      buttonPressedBackground, buttonPressedForeground, buttonHoverBackground, buttonHoverForeground,
      buttonInactiveBackground, buttonInactiveForeground;
};

// Stored colours of the application ("PersistedTitleBarData"), by value name; false when none.
using StoredTitleBarColour = bool (*)(const std::wstring& appId, const std::wstring& value, std::uint32_t& colour);

// The frame's scheme: the defaults of mode 1 in scheme, then each colour from the view, else
// from the stored data, else the default; a light or dark title for a view flagged dark
// without a background of its own; button backgrounds equal to their title colour dropped.
void ApplyViewTitleBarColours(const ViewTitleBarColours& view, const std::wstring& appId, bool viewFlagD,
                              const ColorSchemeInputs& inputs, StoredTitleBarColour stored, TWin10ColorScheme& scheme);

// The view's title-bar colours of an application frame window; false when the window has no
// view that answers (no twinapi, not a packaged application's frame).
bool ReadViewTitleBarColours(HWND window, ViewTitleBarColours& colours, bool& viewFlagD);

// Installs the frame host's patch once per process (Windows 10 above build 10239); a no-op
// where the frame objects cannot be had or do not live in ApplicationFrame.dll.
void HookApplicationFrameTitleBar() noexcept;
// Puts the patched entry back (when the library drops its work and at its end).
void UnhookApplicationFrameTitleBar() noexcept;
bool ApplicationFrameTitleBarHooked() noexcept;

}  // namespace cadrelle::hook
