#pragma once
// The contract between the rule dispatcher and the window extenders it creates: an extender
// is made from a rule's parameter text (type name "WINDOWEXTENDER"), attached to one window,
// and taken down by its owner under its own exclusive access. An extender also implements
// IMessageHandler (the thread hooks feed it the messages of a window it serves without
// subclassing) and, optionally, messenger::ServerMessageRedirector (center commands addressed
// to its window).
#include <windows.h>

#include <string_view>

#include "hookengine/framework/item_interfaces.h"

namespace cadrelle::hook {

inline constexpr char kWindowExtenderType[] = "WINDOWEXTENDER";

class IWindowExtender : public virtual ISlave {
 public:
  static constexpr std::string_view kIID = "{995883F5-3888-4545-9208-5E539CC20ABB}";
  virtual HWND GetWnd() = 0;
  virtual void AttachWindow(HWND window) = 0;
  virtual void DetachWindow() = 0;
  // How many calls of the extender's window procedure are running.
  virtual int WindowProcNestingCount() = 0;
  virtual void RequestExclusiveAccess() = 0;
  virtual void ReleaseExclusiveAccess() = 0;
  virtual void ReapplyRule() = 0;
};

// The owner of the extenders (the rule dispatcher).
class IWindowExtenderOwner : public virtual IItem {
 public:
  static constexpr std::string_view kIID = "{4F9A419D-AA8A-4871-AE2E-B4397F863276}";
  // The extender asks to be taken down; unregKind as for IProcessHook::UnregisterWindow.
  virtual void OnClose(const RefPtr<IWindowExtender>& extender, int unregKind) = 0;
};

// Holds an extender's exclusive access for a scope; released on every way out.
class ExclusiveAccess {
 public:
  explicit ExclusiveAccess(IWindowExtender& extender) : extender_(extender) { extender_.RequestExclusiveAccess(); }
  ExclusiveAccess(const ExclusiveAccess&) = delete;
  ExclusiveAccess& operator=(const ExclusiveAccess&) = delete;
  ~ExclusiveAccess() { extender_.ReleaseExclusiveAccess(); }

 private:
  IWindowExtender& extender_;
};

}  // namespace cadrelle::hook
