#pragma once
// A window method: a member function of an object that handles one window's messages. The hook
// engine's thunks (hookengine/subclass/thunk_pool.h) turn a method into a window procedure, so a
// window reaches its object without window properties or a global table; the programs' handler
// windows (foundation/app/handler_window.h) keep it in the window's extra bytes. Its names keep
// the hook namespace they were made in.
#include <windows.h>

namespace cadrelle::hook {

// The message as a window method sees it; the window procedure returns Result. The layout is
// read and written by the thunks' machine code: never reorder.
struct WindowMessage {
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
  LRESULT Result;
};
static_assert(sizeof(WindowMessage) == 4 * sizeof(void*));

// The code of a window method: called with the object, the window and the message record.
// It must never throw (BindWindowMethod wraps member functions so that nothing escapes).
using WindowMethodCode = void (*)(void* object, HWND window, WindowMessage* message);

struct WindowMethod {
  WindowMethodCode code = nullptr;
  void* object = nullptr;
};

namespace detail {
template <class T, void (T::*Member)(HWND, WindowMessage&)>
void CallWindowMember(void* object, HWND window, WindowMessage* message) noexcept {
  try {
    (static_cast<T*>(object)->*Member)(window, *message);
  } catch (...) {
    // Nothing crosses a window procedure; the message keeps the Result set before the throw.
  }
}
}  // namespace detail

// The window method of object->*Member, with the exception guard every window procedure needs.
template <auto Member, class T>
WindowMethod BindWindowMethod(T* object) {
  return {&detail::CallWindowMember<T, Member>, object};
}

}  // namespace cadrelle::hook
