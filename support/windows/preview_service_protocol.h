#pragma once
// What the center's preview service and its clients in the hook libraries (the screen-edge
// icon's preview) say to each other: the service's message-only window and its messages. The
// client finds the window by class among the message-only windows and sends with
// SendMessageTimeout. wParam is always the source window (the window to preview).
#include <windows.h>

namespace cadrelle::preview_service {

inline constexpr char kWindowClass[] = "kzr_PreviewServiceWindow";

inline constexpr UINT kSetPreviewWindow = 34179;   // lParam: the preview window repainted after captures
inline constexpr UINT kClearPreviewWindow = 34180;  // no preview window any more
inline constexpr UINT kRequestUpdate = 34181;       // capture soon; lParam 1: the last active popup's
inline constexpr UINT kPaint = 34182;               // lParam: the preview window to paint; answers 1
inline constexpr UINT kGetSize = 34183;             // answers width | height << 16
inline constexpr UINT kHasSize = 34184;             // 1, or 0 without preview and normal size

// Served only when the source, the preview window (and, for a child preview window, its
// parent, into which it is drawn) belong to one process.

}  // namespace cadrelle::preview_service
