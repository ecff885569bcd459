#pragma once
// Registered window messages, property atoms and class-name atoms of the hook library, taken
// once at load. Values are read without locks afterwards.
#include <windows.h>

#include <cstddef>

namespace cadrelle::hook {

struct LibraryMessages {
  UINT Handshake = 0;
  UINT ServiceMessage = 0;
  UINT WinEventMessage = 0;
  UINT TrayIcon = 0;
  UINT TaskbarCreated = 0;
};

// Global atoms used as window-property names.
struct PropertyAtoms {
  ATOM WindowProcess = 0;  // on a console window: the id of the console host acting for it
  ATOM NoRematch = 0;
  ATOM RuleCrc = 0;
  ATOM RuleCrcValid = 0;
  ATOM BlockVisibilityState = 0;
  ATOM MoveToMonitorWithMouse = 0;
  ATOM Mark23CF = 0;
  ATOM MarkD22F = 0;
  ATOM MarkDC10 = 0;
  ATOM MarkEC41 = 0;
  ATOM Noninvasive = 0;
  ATOM RectMappingParent = 0;
};

// Class atoms of window classes the library recognises without reading class names.
enum class KnownClass : std::size_t {
  MessengerClient, ConfigMessengerClient, TApplication, ObjApp, FloatingWindow, ToggleWindow,
  CoreWindow, MetroFrameWindow, ApplicationFrameWindow, ModernStickyTopWindow, Message,
  BrisolaContainerWindow, VirtualDesktopTaskbar, MultiMonitorTaskbar, CabinetWClass,
  ExploreWClass, PUtilWindow, PUtilWindowW, Count
};

// Commands in the wParam of ServiceMessage.
namespace service {
inline constexpr WPARAM ExtenderAttached = 1, OfferWindow = 2, ReleaseWindow = 3,
    CaptionButtonsChanged = 4, MinimizeAsSystem = 5, CaptionChanged = 6, TrayIconRemoved = 7,
    IsExtended = 10, HotKeyPressed = 15, DeferredAfterMessage = 19, ClickReported = 21,
    ActionRunsOperation = 23, OfferLater = 24, RenewSubclassing = 30, SetCursor = 31,
    CaptureMouse = 33, ReleaseCapture = 34, CreateToggleWindow = 35, DestroyToggleWindow = 36,
    DisplaysChanged = 40, WorkAreaChanged = 41, HookTitleBar = 46, TitleBarColours = 47,
    RecomputeColourScheme = 49, RefreshFrameColours = 55, ShowPendingMenu = 58,
    RefreshTaskbarButton = 59, ReturnThunk = 65, RemoveWinEventHooks = 66, RecheckRule = 67,
    // Posted by a center that starts running to every top-level window: a library whose client
    // ended looks for the center now instead of at the program's next message, which a program
    // left alone never gets. The message hook takes it out of the queue; nothing else sees it.
    CenterStarted = 68;
inline constexpr LRESULT kExtendedAnswer = 42;
// lParam of RecheckRule: release and offer the window only when its rule changed (any other
// value: also when it did not).
inline constexpr LPARAM kRecheckIfChanged = 1;
}  // namespace service

// Handshake wParam values.
namespace handshake {
inline constexpr WPARAM Register = 4, ProcessHandle = 5;      // to the server
inline constexpr WPARAM Hello = 0, Goodbye = 1, Quit = 2;     // from the server, low word
inline constexpr WPARAM StopOldThread = 3;                    // thread message of Restart
}  // namespace handshake

// Registers the messages and adds the atoms in the load order of the library. Idempotent.
void RegisterLibraryMessages();
// Deletes, once each, the atoms the library owns (the seven marked for deletion at unload).
void DeleteLibraryAtoms();

const LibraryMessages& Messages();
const PropertyAtoms& Atoms();
// The class atom of a known window class (the value RegisterClipboardFormat gives its name).
ATOM ClassAtom(KnownClass which);
// True when the window's class atom is the known class's atom.
bool IsWindowOfClass(HWND window, KnownClass which);

}  // namespace cadrelle::hook
