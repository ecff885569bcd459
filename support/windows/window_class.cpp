#include "support/windows/window_class.h"

#include <algorithm>
#include <atomic>

#include "support/os/host_switches.h"
#include "support/os/system_bindings.h"
#include "support/os/version_flags.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

WindowClassAtoms g_atoms;
std::atomic<HWND> g_progman{nullptr};

constexpr std::wstring_view kHwndWrapperPrefix = L"HwndWrapper[";
// The class ends in a GUID that differs per run, and its closing bracket: both go, so the name
// stays the same from run to run.
constexpr size_t kGuidSuffixLength = 36 + 1;
// WPF hosts nest rarely more than twice; the bound only guards against a hostile chain.
constexpr int kMaxNormalizeDepth = 16;

bool AtomIs(HWND window, ATOM atom) noexcept { return atom && GetWindowClassAtom(window) == atom; }

std::wstring NormalizedClassName(HWND window, int depth) {
  std::wstring name = GetWindowClassName(window);
  if (!IsHwndWrapperClassName(name)) return name;
  name.resize(name.size() - kGuidSuffixLength);
  HWND child = ::GetWindow(window, GW_CHILD);
  if (child && depth < kMaxNormalizeDepth) name += L" - " + NormalizedClassName(child, depth + 1);
  return name;
}

}  // namespace

void SetWindowClassAtoms(const WindowClassAtoms& atoms) noexcept { g_atoms = atoms; }
const WindowClassAtoms& ClassAtoms() noexcept { return g_atoms; }

std::wstring GetWindowClassName(HWND window) {
  wchar_t buffer[256];
  const int n = ::GetClassNameW(window, buffer, static_cast<int>(std::size(buffer)));
  return n > 0 ? std::wstring(buffer, static_cast<size_t>(n)) : std::wstring();
}

bool IsHwndWrapperClassName(std::wstring_view name) noexcept {
  return name.size() > 50 && name.starts_with(kHwndWrapperPrefix) && name.ends_with(L']');
}

bool IsHwndWrapperWindow(HWND window) { return IsHwndWrapperClassName(GetWindowClassName(window)); }

bool IsDevenvHwndWrapperWindow(HWND window) { return Host().HostIsDevenv && IsHwndWrapperWindow(window); }

bool IsChromiumClassName(std::wstring_view name) noexcept {
  return name.find(L"Chrome_WidgetWin_") != std::wstring_view::npos ||
         name.find(L"YandexBrowser_WidgetWin_") != std::wstring_view::npos;
}

std::wstring GetNormalizedClassName(HWND window) { return NormalizedClassName(window, 0); }

ATOM GetWindowClassAtom(HWND window) noexcept {
  return window ? static_cast<ATOM>(::GetClassWord(window, GCW_ATOM)) : 0;
}

bool IsCoreWindow(HWND window) noexcept { return AtomIs(window, g_atoms.coreWindow); }

bool IsApplicationFrameWindow(HWND window) noexcept {
  return OSFlags().IsWin10OrGreater && AtomIs(window, g_atoms.applicationFrameWindow);
}

bool IsMetroFrameWindow(HWND window) noexcept { return AtomIs(window, g_atoms.metroFrameWindow); }

bool IsExplorerWindow(HWND window) noexcept {
  const ATOM atom = GetWindowClassAtom(window);
  return atom && (atom == g_atoms.cabinetWClass || atom == g_atoms.exploreWClass);
}

bool IsBrisolaContainer(HWND window) noexcept { return AtomIs(window, g_atoms.brisolaContainerWindow); }

bool IsAppOwnerWindow(HWND window) noexcept {
  const ATOM atom = GetWindowClassAtom(window);
  return atom && (atom == g_atoms.tApplication || atom == g_atoms.objApp);
}

bool IsPackagedProcess(DWORD processId) noexcept {
  if (processId == 0) return false;
  win::Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return false;
  UINT32 length = 0;
  return GetApplicationUserModelIdDyn(process.get(), &length, nullptr) == ERROR_INSUFFICIENT_BUFFER;
}

bool IsPackagedAppWindow(HWND window) noexcept {
  DWORD processId = 0;
  if (!::GetWindowThreadProcessId(window, &processId)) return false;
  return IsPackagedProcess(processId);
}

bool IsModernAppWindow(HWND window) noexcept {
  if (IsApplicationFrameWindow(window)) return true;
  const ATOM atom = GetWindowClassAtom(window);
  if (atom && (atom == g_atoms.coreWindow || atom == g_atoms.modernStickyTopWindow)) return true;
  return OSFlags().IsWin10OrGreater && IsPackagedAppWindow(window);
}

bool IsCsrssConsoleClassName(std::wstring_view name) noexcept {
  return !OSFlags().IsWin7OrGreater && name == kConsoleWindowClass;
}

bool IsCsrssConsoleWindow(HWND window) {
  if (OSFlags().IsWin7OrGreater) return false;
  try {
    return IsCsrssConsoleClassName(GetNormalizedClassName(window));
  } catch (...) {
    return false;
  }
}

bool IsOfficeSdiFrameClass(std::wstring_view name) noexcept {
  constexpr std::wstring_view prefix = L"PP", suffix = L"FrameClass";
  if (name.size() <= prefix.size() + suffix.size()) return false;
  if (!name.starts_with(prefix) || !name.ends_with(suffix)) return false;
  const std::wstring_view middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  return std::all_of(middle.begin(), middle.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

bool HasIgnoreWindowMark(HWND window) noexcept { return ::GetPropW(window, kIgnoreWindowProperty) != nullptr; }

HWND FindBrisolaMainWindow() noexcept { return ::FindWindowW(L"Tarnwell_BrisolaMainWindow", L""); }

HWND GetProgmanWindow() noexcept {
  HWND progman = g_progman.load();
  if (!progman || !::IsWindow(progman)) {
    progman = ::FindWindowW(L"Progman", nullptr);
    g_progman.store(progman);
  }
  return progman;
}

bool IsMdiChildLike(DWORD style, DWORD exStyle) noexcept {
  if (exStyle & WS_EX_MDICHILD) return true;
  return (style & WS_CHILD) && (style & WS_CAPTION) == WS_CAPTION && !(style & WS_POPUP);
}

bool ClassInList(std::wstring_view name, std::wstring_view list) {
  std::wstring framed;
  framed.reserve(name.size() + 2);
  framed += L';';
  framed += name;
  framed += L';';
  return list.find(framed) != std::wstring_view::npos;
}

void InsertHandle(THandles& handles, HWND handle, int position) {
  if (position < 0 || static_cast<size_t>(position) >= handles.size()) {
    handles.push_back(handle);
  } else {
    handles.insert(handles.begin() + position, handle);
  }
}

int IndexOfHandle(const THandles& handles, HWND handle) noexcept {
  auto it = std::find(handles.begin(), handles.end(), handle);
  return it == handles.end() ? -1 : static_cast<int>(it - handles.begin());
}

}  // namespace cadrelle
