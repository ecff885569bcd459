#pragma once
// The hidden handler window of an application object: an ordinary hidden top-level window
// (other processes find it by class and title, so not a message-only one) whose messages go to
// a window method of the object. Both programs' application objects have one (the center's and
// the configuration program's), so it sits below both; its window procedure is an
// ordinary one that finds the method in the window's extra bytes (the thunks of the hook
// engine are for windows of other code, which a program's own window class does not need).
// Its names keep the hook namespace they were made in.
#include <windows.h>

#include <string>

#include "support/windows/window_method.h"

namespace cadrelle::hook {

class HandlerWindow {
 public:
  HandlerWindow() = default;
  HandlerWindow(const HandlerWindow&) = delete;
  HandlerWindow& operator=(const HandlerWindow&) = delete;
  // The method's object is usually gone by now: the window is handed to the default procedure
  // before it is destroyed.
  ~HandlerWindow();

  // Creates the window on this thread (once); false when it cannot be made.
  bool Create(WindowMethod method, const std::string& className, const std::string& title);
  void Destroy();
  HWND Handle() const noexcept { return window_; }

  // The default handling of a message the method does not handle.
  static void CallDefaultHandler(HWND window, WindowMessage& message);

 private:
  HWND window_ = nullptr;
  WindowMethod method_;  // the window's extra bytes point here
};

// Gives an object class (the application objects of both programs) its handler window: the
// window's messages go to HandlerWindowProc, its class and title come from the two operations.
template <class Base>
class WithHandlerWindow : public Base {
 public:
  // Creates the window on this thread; false when it cannot be made.
  bool CreateHandlerWindow() {
    return handlerWindow_.Create(BindWindowMethod<&WithHandlerWindow::HandlerWindowProc>(this),
                                 GetHandlerWindowClassName(), GetHandlerWindowTitle());
  }
  void DestroyHandlerWindow() { handlerWindow_.Destroy(); }
  HWND HandlerWindow() const noexcept { return handlerWindow_.Handle(); }

 protected:
  // Sets message.Result; messages it does not handle go to CallDefaultHandler.
  virtual void HandlerWindowProc(HWND window, WindowMessage& message) = 0;
  virtual std::string GetHandlerWindowClassName() = 0;
  virtual std::string GetHandlerWindowTitle() = 0;
  static void CallDefaultHandler(HWND window, WindowMessage& message) {
    hook::HandlerWindow::CallDefaultHandler(window, message);
  }

 private:
  hook::HandlerWindow handlerWindow_;  // qualified: the accessor's name hides the class
};

}  // namespace cadrelle::hook
