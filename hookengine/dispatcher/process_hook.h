#pragma once
// IProcessHook: the rule dispatcher as the hook procedures and the window extenders reach it.
// The dispatcher publishes it process-wide while it is active; when nothing is published the
// paths that need it do nothing.
#include <windows.h>

#include <string_view>

#include "hookengine/framework/window_extender.h"
#include "support/objects/ref_ptr.h"
#include "support/windows/window_class.h"

namespace cadrelle::hook {

// Why a window is offered to the dispatcher.
enum class TExtensionReason { erDefault, erCaptionChanged, erDestroyed };

// Release kinds of UnregisterWindow (the lParam of ServiceMessage 3).
inline constexpr int kUnregRecheck = 0;
inline constexpr int kUnregDeactivation = 1;
inline constexpr int kUnregDestroyed = 2;
inline constexpr int kUnregGone = 3;
inline constexpr int kUnregRecheckAndOffer = 4;

class IProcessHook : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{30DDE8EE-6C22-46AD-AD7E-64050503F3C2}";
  virtual bool IsActive() = 0;
  virtual void RegisterWindow(HWND window, TExtensionReason reason) = 0;
  virtual void UnregisterWindow(HWND window, int unregKind) = 0;
  virtual void CheckVisibleWindow(HWND window, bool ignoreVisibility) = 0;
  virtual bool HasWindowExtender(HWND window) = 0;
  virtual RefPtr<IWindowExtender> GetWindowExtender(HWND window) = 0;
  virtual void OnCaptionChanged(HWND window) = 0;
  virtual bool WindowIsUnbinding(HWND window) = 0;
  virtual bool HasWindowParams(HWND window) = 0;
  virtual THandles GetExtendedWindowsList() = 0;
  virtual void RecheckWindowRule(HWND window, bool force) = 0;
  // True when an offer for the default reason would change nothing: the window is
  // registered, waits for no extender and was matched with the current rules and its current
  // caption. The hook procedures ask this first, so that the messages of a window that has
  // no rule cost no matching.
  virtual bool IsWindowSettled(HWND window) = 0;
};

void PublishProcessHook(RefPtr<IProcessHook> hook);
// Withdraws the published interface; the caller's result may hold its last reference.
RefPtr<IProcessHook> WithdrawProcessHook();
// The published interface, or null. ProcessHookPublished answers without a lock, so that the
// hook procedures can skip their work for most messages.
RefPtr<IProcessHook> CurrentProcessHook();
bool ProcessHookPublished() noexcept;

// Count of the window extenders of the process (kept by the dispatcher), read without a
// lock: with none, the paths that feed extenders skip their window tests.
void SetWindowExtenderCount(int count) noexcept;
bool AnyWindowExtenders() noexcept;

}  // namespace cadrelle::hook
