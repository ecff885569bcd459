// Child windows that draw parts of the extended window's caption (ribbons, skins, the input
// window of an application frame): the extender subclasses them for its parts and shows each
// of their messages to the parts' child handlers before and after the child's own procedure.
// Also the extender's own child handling: the caption menu bar's handlers and the double
// clicks on an application frame's input window.
#include <windows.h>
#include <windowsx.h>

#include <cstdlib>

#include "extension/extender/extender_internals.h"
#include "support/windows/window_method.h"
#include "support/windows/window_hit_test.h"

namespace cadrelle::hook {
namespace {

using Lock = win::CriticalSectionLock;

constexpr wchar_t kInputSinkClass[] = L"ApplicationFrameInputSinkWindow";
// WM_LBUTTONDOWN - WM_NCLBUTTONDBLCLK, the same for the right and middle buttons.
constexpr UINT kClientToNonClientDoubleClick = WM_LBUTTONDOWN - WM_NCLBUTTONDBLCLK;

DWORD TickDistance(DWORD a, DWORD b) { return a >= b ? a - b : b - a; }

}  // namespace

TWindowExtender::ChildRecord* TWindowExtender::FindChildRecord(HWND child) {
  for (auto& entry : subclassedWindows_)
    if (entry.first == child) return entry.second.get();
  return nullptr;
}

void TWindowExtender::SubclassChildWindow(HWND child, const RefPtr<IChildMessageHandler>& handler) {
  if (!handler || !::IsWindow(child)) return;
  // The lock is held across the child's own procedure: a child of another thread could wait
  // for the window's thread while that thread waits for the lock.
  const HWND window = GetWnd();
  if (!window || ::GetWindowThreadProcessId(child, nullptr) != ::GetWindowThreadProcessId(window, nullptr)) return;
  Lock lock(subclassedWindowsLock_);
  ChildRecord* record = FindChildRecord(child);
  if (!record) {
    auto made = std::make_unique<ChildRecord>();
    made->hook = std::make_unique<TWHook>(child, BindWindowMethod<&TWindowExtender::ChildWndProc>(this));
    record = made.get();
    subclassedWindows_.emplace_back(child, std::move(made));
  }
  record->handlers.push_back(handler);
}

void TWindowExtender::UnsubclassChildWindow(HWND child, const IChildMessageHandler* handler) {
  Lock lock(subclassedWindowsLock_);
  for (auto it = subclassedWindows_.begin(); it != subclassedWindows_.end(); ++it) {
    if (it->first != child) continue;
    ChildRecord* record = it->second.get();
    if (record) {
      auto& handlers = record->handlers;
      if (!handler) {
        handlers.clear();
      } else {
        for (auto h = handlers.rbegin(); h != handlers.rend(); ++h) {
          if (h->get() != handler) continue;
          handlers.erase(std::next(h).base());
          break;
        }
      }
      if (!handlers.empty()) return;
      if (record->hook) {
        record->hook->UnhookWindow();
        if (childNesting_ > 0) retiredChildHooks_.push_back(std::move(record->hook));
      }
    }
    subclassedWindows_.erase(it);
    return;
  }
}

std::size_t TWindowExtender::SubclassedChildCount() {
  Lock lock(subclassedWindowsLock_);
  return subclassedWindows_.size();
}

std::size_t TWindowExtender::ChildHandlerCount(HWND child) {
  Lock lock(subclassedWindowsLock_);
  const ChildRecord* record = FindChildRecord(child);
  return record ? record->handlers.size() : 0;
}

void TWindowExtender::ChildWndProc(HWND child, WindowMessage& message) {
  const RefPtr<IWindowExtender> hold(this);
  PerMonitorDpiScope dpi;
  Lock lock(subclassedWindowsLock_);
  ++childNesting_;
  TMessage current{message.Msg, message.WParam, message.LParam, message.Result};
  // Each step finds the record again: a handler may subclass or unsubclass from here. Every
  // handler is held for its call.
  bool handled = false;
  for (std::size_t i = 0;; ++i) {
    const ChildRecord* record = FindChildRecord(child);
    if (!record || i >= record->handlers.size()) break;
    const RefPtr<IChildMessageHandler> handler = record->handlers[i];
    try {
      handled = handler->BeforeChildMessage(child, current) || handled;
    } catch (...) {
    }
  }
  if (!handled) {
    // A record that went meanwhile left its hook retired: the message still reaches the child.
    TWHook* hook = nullptr;
    if (const ChildRecord* record = FindChildRecord(child)) hook = record->hook.get();
    for (auto it = retiredChildHooks_.rbegin(); !hook && it != retiredChildHooks_.rend(); ++it)
      if ((*it)->Handle() == child) hook = it->get();
    if (hook) {
      WindowMessage passed{current.Msg, current.WParam, current.LParam, current.Result};
      try {
        hook->CallOldProc(child, passed);
      } catch (...) {
      }
      current.Result = passed.Result;
    }
  }
  if (const ChildRecord* record = FindChildRecord(child)) {
    for (std::size_t i = record->handlers.size(); i-- > 0;) {
      record = FindChildRecord(child);
      if (!record) break;
      if (i >= record->handlers.size()) continue;
      const RefPtr<IChildMessageHandler> handler = record->handlers[i];
      try {
        handler->AfterChildMessage(child, current, handled);
      } catch (...) {
      }
    }
  }
  if (current.Msg == WM_DESTROY) UnsubclassChildWindow(child, nullptr);
  if (--childNesting_ == 0) retiredChildHooks_.clear();
  message.Msg = current.Msg;
  message.WParam = current.WParam;
  message.LParam = current.LParam;
  message.Result = current.Result;
}

// ---- the extender's own child handling -----------------------------------------------------

void TWindowExtender::SubclassAppFrameInputSink() {
  const HWND sink = ::FindWindowExW(GetWnd(), nullptr, kInputSinkClass, nullptr);
  if (!sink) return;
  appFrameInputSinkWnd_ = sink;
  SubclassChildWindow(sink, RefPtr<IChildMessageHandler>(this));
}

void TWindowExtender::UnsubclassAppFrameInputSink() {
  if (!appFrameInputSinkWnd_) return;
  UnsubclassChildWindow(appFrameInputSinkWnd_, this);
  appFrameInputSinkWnd_ = nullptr;
}

// Presses on an application frame's input window: the second press of one button within the
// double-click time over the caption is the caption's double click.
bool TWindowExtender::InputSinkBeforeMessage(HWND child, TMessage& message, bool& handled) {
  const UINT msg = message.Msg;
  const DWORD now = ::GetTickCount();
  const DWORD elapsed = TickDistance(now, inputSinkButtonDownTime_);
  const DWORD doubleClickTime = ::GetDoubleClickTime();
  if (inputSinkButtonDownMsg_ != msg) {
    // A press right after a double click is its tail: swallowed.
    handled = inputSinkButtonDownMsg_ == 0 && inputSinkButtonDownTime_ != 0 && elapsed <= doubleClickTime;
    inputSinkButtonDownMsg_ = msg;
    inputSinkButtonDownTime_ = now;
    return true;
  }
  if (elapsed > doubleClickTime) {
    inputSinkButtonDownTime_ = now;
    handled = false;
    return true;
  }
  inputSinkButtonDownMsg_ = 0;
  // The press's own place: the cursor may have moved on since (and under Wine GetCursorPos can
  // answer an earlier place).
  POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
  ::ClientToScreen(child, &p);
  const HWND window = GetWnd();
  if (NonClientHitTest(p, window) != HTCLIENT || CaptionHitTest(p, window) != HTCAPTION) {
    handled = false;
    return true;
  }
  TMessage doubleClick{msg - kClientToNonClientDoubleClick, HTCAPTION,
                       static_cast<LPARAM>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y))), 0};
  if (BeforeMessage(doubleClick)) {
    handled = true;
    return true;
  }
  return false;  // not consumed: the menu-bar handlers see the press
}

bool TWindowExtender::BeforeChildMessage(HWND child, TMessage& message) {
  bool result = false;
  if (child && child == appFrameInputSinkWnd_ &&
      (message.Msg == WM_LBUTTONDOWN || message.Msg == WM_RBUTTONDOWN || message.Msg == WM_MBUTTONDOWN)) {
    if (InputSinkBeforeMessage(child, message, result)) return result;
  }
  Lock lock(subclassedWindowsLock_);
  // A menu bar that goes is searched for again at once.
  if (message.Msg == WM_DESTROY && menuBarRecheckTimer_) menuBarRecheckTimer_->SetInterval(10);
  for (std::size_t i = 0; i < menuBarHandlers_.size(); ++i) {
    const RefPtr<IOffice2007MenuBarMessageHandler> handler = menuBarHandlers_[i];
    result = handler->BeforeChildMessage(child, message) || result;
  }
  return result;
}

void TWindowExtender::AfterChildMessage(HWND child, TMessage& message, bool beforeHandled) {
  Lock lock(subclassedWindowsLock_);
  for (std::size_t i = 0; i < menuBarHandlers_.size(); ++i) {
    const RefPtr<IOffice2007MenuBarMessageHandler> handler = menuBarHandlers_[i];
    handler->AfterChildMessage(child, message, beforeHandled);
  }
}

}  // namespace cadrelle::hook
