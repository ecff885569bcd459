#include "hookengine/subclass/thunk_users.h"

#include <windows.h>

#include "hookengine/subclass/subclass_atoms.h"

namespace cadrelle::hook {
namespace {

struct Search {
  void* thunk;
  DWORD processId;
  ATOM property;
  bool found = false;
};

bool WindowReaches(HWND window, const Search& s) {
  const LONG_PTR procedure = ::IsWindowUnicode(window) ? ::GetWindowLongPtrW(window, GWLP_WNDPROC)
                                                       : ::GetWindowLongPtrA(window, GWLP_WNDPROC);
  if (reinterpret_cast<void*>(procedure) == s.thunk) return true;
  return s.property && ::GetPropW(window, MAKEINTATOM(s.property)) == s.thunk;
}

BOOL CALLBACK VisitChild(HWND window, LPARAM param) {
  auto& s = *reinterpret_cast<Search*>(param);
  if (WindowReaches(window, s)) s.found = true;
  return s.found ? FALSE : TRUE;
}

BOOL CALLBACK VisitTopLevel(HWND window, LPARAM param) {
  auto& s = *reinterpret_cast<Search*>(param);
  DWORD processId = 0;
  ::GetWindowThreadProcessId(window, &processId);
  if (processId != s.processId) return TRUE;
  if (WindowReaches(window, s)) {
    s.found = true;
    return FALSE;
  }
  ::EnumChildWindows(window, &VisitChild, param);
  return s.found ? FALSE : TRUE;
}

}  // namespace

bool IsThunkInUse(void* thunk) {
  Search s{thunk, ::GetCurrentProcessId(), AddSubclassingAtoms().ObjectInstance};
  ::EnumWindows(&VisitTopLevel, reinterpret_cast<LPARAM>(&s));
  for (HWND w = nullptr; !s.found && (w = ::FindWindowExW(HWND_MESSAGE, w, nullptr, nullptr)) != nullptr;)
    VisitTopLevel(w, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

}  // namespace cadrelle::hook
