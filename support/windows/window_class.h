#pragma once
// Recognising kinds of foreign windows by class name, class atom and window property. Every
// routine answers an empty or false value when the window is gone or a call fails.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace cadrelle {

// Class atoms (and the one property atom) that the hook engine registers at load. A class atom
// equals what RegisterClipboardFormat gives for the class name, so a window's class can be
// tested with GetClassWord(GCW_ATOM) instead of reading and comparing its name. Zero atoms
// never match.
struct WindowClassAtoms {
  ATOM tApplication = 0;
  ATOM objApp = 0;
  ATOM coreWindow = 0;              // "Windows.UI.Core.CoreWindow"
  ATOM metroFrameWindow = 0;        // "TW_MetroFrameWindow"
  ATOM applicationFrameWindow = 0;  // "ApplicationFrameWindow"
  ATOM modernStickyTopWindow = 0;   // "Modern_Sticky_Top_Window"
  ATOM cabinetWClass = 0;
  ATOM exploreWClass = 0;
  ATOM brisolaContainerWindow = 0;  // "Tarnwell_BrisolaContainerWindow"
  ATOM mapToParentProperty = 0;     // property "{F5C8B9D3-736F-4773-890A-789C4FB52FD0}"
};
void SetWindowClassAtoms(const WindowClassAtoms& atoms) noexcept;
const WindowClassAtoms& ClassAtoms() noexcept;

inline constexpr wchar_t kConsoleWindowClass[] = L"ConsoleWindowClass";
inline constexpr wchar_t kBaseBarClass[] = L"BaseBar";
inline constexpr wchar_t kNuiDialogClass[] = L"NUIDialog";
inline constexpr wchar_t kExcel7Class[] = L"EXCEL7";
inline constexpr wchar_t kOfficeMainClasses[] = L";XLMAIN;OMain;";
inline constexpr wchar_t kOfficeDocumentPrefix[] = L"MS-SDI";
inline constexpr wchar_t kAcrobatMainClasses[] = L";AdobeAcrobat;";
inline constexpr wchar_t kAcrobatDocumentClass[] = L"AcrobatOffscreenDocumentWnd";
inline constexpr wchar_t kIgnoreWindowProperty[] = L"{6F14E666-E183-453D-8955-004CA85D9BE0}";

std::wstring GetWindowClassName(HWND window);
bool IsHwndWrapperClassName(std::wstring_view name) noexcept;
bool IsHwndWrapperWindow(HWND window);
bool IsDevenvHwndWrapperWindow(HWND window);
bool IsChromiumClassName(std::wstring_view name) noexcept;
// The class for rule matching: a WPF host loses its per-run GUID and gains " - " and the
// normalized class of its first child.
std::wstring GetNormalizedClassName(HWND window);

ATOM GetWindowClassAtom(HWND window) noexcept;
bool IsCoreWindow(HWND window) noexcept;
bool IsApplicationFrameWindow(HWND window) noexcept;  // Windows 10 or later only
bool IsMetroFrameWindow(HWND window) noexcept;
bool IsExplorerWindow(HWND window) noexcept;
bool IsBrisolaContainer(HWND window) noexcept;
bool IsAppOwnerWindow(HWND window) noexcept;  // "TApplication" or "obj_App"
bool IsPackagedProcess(DWORD processId) noexcept;
bool IsPackagedAppWindow(HWND window) noexcept;
bool IsModernAppWindow(HWND window) noexcept;

bool IsCsrssConsoleClassName(std::wstring_view name) noexcept;  // before Windows 7 only
bool IsCsrssConsoleWindow(HWND window);
bool IsOfficeSdiFrameClass(std::wstring_view name) noexcept;  // "PP" digits "FrameClass"
bool HasIgnoreWindowMark(HWND window) noexcept;
HWND FindBrisolaMainWindow() noexcept;
HWND GetProgmanWindow() noexcept;
bool IsMdiChildLike(DWORD style, DWORD exStyle) noexcept;

// ";A;B;" style lists: whether ";" + name + ";" is in the list.
bool ClassInList(std::wstring_view name, std::wstring_view list);

using THandles = std::vector<HWND>;
// A position below 0 (or past the end) appends.
void InsertHandle(THandles& handles, HWND handle, int position);
int IndexOfHandle(const THandles& handles, HWND handle) noexcept;

}  // namespace cadrelle
