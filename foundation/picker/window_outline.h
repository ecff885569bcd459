#pragma once
// What the window picker outlines: the window under the cursor reduced to the window the user
// means, and the outline itself, drawn by inverting so that drawing it again removes it.
#include <windows.h>

namespace cadrelle {

// The outermost window whose parents hold it as a child. With stopAtMdi the walk stops at the
// first MDI child or captioned child window (child and caption set, popup clear), the start
// window tested first.
HWND GetPickableAncestor(HWND window, bool stopAtMdi) noexcept;

inline constexpr int kOutlineWidth = 3;

// Inverts four bands kOutlineWidth pixels wide along the edges of the whole window (its own
// window DC): top and bottom over the full width, left and right between them. Nothing for a
// window that is gone or has an empty rectangle.
void InvertWindowFrame(HWND window) noexcept;

}  // namespace cadrelle
