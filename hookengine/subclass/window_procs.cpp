#include "hookengine/subclass/window_procs.h"

namespace cadrelle::hook {
namespace {

WindowProcEntries Bind() {
  WindowProcEntries e;
  if (HMODULE user32 = ::GetModuleHandleW(L"user32.dll")) {
    e.DefWindowProcA = reinterpret_cast<WNDPROC>(::GetProcAddress(user32, "DefWindowProcA"));
    e.DefWindowProcW = reinterpret_cast<WNDPROC>(::GetProcAddress(user32, "DefWindowProcW"));
    e.CallWindowProcA = reinterpret_cast<void*>(::GetProcAddress(user32, "CallWindowProcA"));
    e.CallWindowProcW = reinterpret_cast<void*>(::GetProcAddress(user32, "CallWindowProcW"));
  }
  if (!e.DefWindowProcA) e.DefWindowProcA = &::DefWindowProcA;
  if (!e.DefWindowProcW) e.DefWindowProcW = &::DefWindowProcW;
  if (!e.CallWindowProcA) e.CallWindowProcA = reinterpret_cast<void*>(&::CallWindowProcA);
  if (!e.CallWindowProcW) e.CallWindowProcW = reinterpret_cast<void*>(&::CallWindowProcW);
  return e;
}

}  // namespace

const WindowProcEntries& BindWindowProcEntries() {
  static const WindowProcEntries entries = Bind();
  return entries;
}

WNDPROC DefaultWindowProc(bool unicode) {
  const auto& e = BindWindowProcEntries();
  return unicode ? e.DefWindowProcW : e.DefWindowProcA;
}

void* CallWindowProcEntry(bool unicode) {
  const auto& e = BindWindowProcEntries();
  return unicode ? e.CallWindowProcW : e.CallWindowProcA;
}

void ValidateWndProc(bool unicode, WNDPROC& procedure) {
  if (!procedure || ::IsBadCodePtr(reinterpret_cast<FARPROC>(procedure))) procedure = DefaultWindowProc(unicode);
}

}  // namespace cadrelle::hook
