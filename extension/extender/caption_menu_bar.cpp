// The caption menu bar: searched for among the window's children while a part wants it (up to
// 20 attempts, the first after 300 ms, then once a second), subclassed for the parts once
// found, and re-checked every 300 ms while subclassed (fully every 2 s): a menu bar that goes,
// hides or moves off the caption starts a new search.
#include "extension/extender/caption_menu_bar.h"

#include <cstdlib>
#include <mutex>
#include <string>

#include "extension/extender/extender_internals.h"
#include "support/os/host_switches.h"
#include "support/os/version_flags.h"
#include "support/text/brace_lists.h"
#include "support/windows/window_class.h"
#include "support/windows/window_dpi.h"

namespace cadrelle::hook {
namespace {

using Lock = win::CriticalSectionLock;

constexpr int kSearchAttempts = 20;

MenuBarTiming g_timing;
std::mutex g_observerLock;
MenuBarAttemptObserver g_observer;

std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  return text;
}

LONG ScreenYOf(HWND child, POINT clientPoint) {
  ::ClientToScreen(child, &clientPoint);
  return clientPoint.y;
}

bool HasChildOfClass(HWND parent, const wchar_t* className) {
  return ::FindWindowExW(parent, nullptr, className, nullptr) != nullptr;
}

BOOL CALLBACK EnumMenuBarCandidate(HWND child, LPARAM param) {
  auto& search = *reinterpret_cast<MenuBarSearch*>(param);
  return IsCaptionMenuBarWindow(child, search, Host().HostHasMso) ? FALSE : TRUE;
}

}  // namespace

int MenuBarShift(bool win10OrGreater, UINT monitorDpi) noexcept {
  return win10OrGreater ? (static_cast<int>(monitorDpi) - 96) / 24 : 0;
}

MenuBarSearch NewMenuBarSearch(HWND window) {
  MenuBarSearch search;
  RECT bounds{};
  ::GetWindowRect(window, &bounds);
  POINT client{0, 0};
  ::ClientToScreen(window, &client);
  search.windowTop = bounds.top;
  search.clientTop = client.y;
  search.shift = MenuBarShift(OSFlags().IsWin10OrGreater,
                              GetMonitorDpi(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)));
  return search;
}

bool IsCaptionMenuBarWindow(HWND child, MenuBarSearch& search, bool hostHasMso) {
  const std::wstring upper = Upper(GetNormalizedClassName(child));
  const bool mainUiChild = upper == L"MAINUIWND" && GetNormalizedClassName(::GetParent(child)) == L"MJFrame" &&
                           !HasChildOfClass(child, L"JRiver Owner Draw Class");
  bool isMenuBar = false;
  if (upper == L"NETUIHWND" || upper == L"JRIVER OWNER DRAW CLASS" || mainUiChild ||
      upper == L"ADIMPAPPLICATIONFRAME") {
    const LONG y = ScreenYOf(child, {0, 0});
    isMenuBar = (hostHasMso && (y == search.windowTop || y == search.clientTop)) ||
                y == search.windowTop - search.shift || y == search.clientTop - search.shift;
  } else if (upper == L"GXWINDOW" || upper.rfind(L"BCGPRIBBONBAR:", 0) == 0) {
    isMenuBar = std::labs(ScreenYOf(child, {4, 0}) - search.windowTop) <= 4;
  } else if (upper == L"TADVTOOLBARPAGER") {
    const LONG y = ScreenYOf(child, {-1, -1});
    isMenuBar = y == search.windowTop || y == search.clientTop;
  }
  if (isMenuBar) search.found = child;
  return isMenuBar;
}

const MenuBarTiming& MenuBarSearchTiming() noexcept { return g_timing; }
void SetMenuBarSearchTimingForTests(const MenuBarTiming& timing) noexcept { g_timing = timing; }
void SetMenuBarAttemptObserverForTests(MenuBarAttemptObserver observer) {
  std::lock_guard<std::mutex> lock(g_observerLock);
  g_observer = std::move(observer);
}

// ---- the extender's side ----------------------------------------------------------------

void TWindowExtender::Office2007SubclassingSubscribe(const RefPtr<IOffice2007MenuBarMessageHandler>& handler) {
  if (!handler) return;
  Lock lock(subclassedWindowsLock_);
  menuBarHandlers_.push_back(handler);
  if (!menuBarSubscriptionEnabled_) {
    menuBarSubscriptionEnabled_ = true;
    StartOffice2007MenuBarSearch();
  }
}

void TWindowExtender::Office2007SubclassingUnsubscribe(const IOffice2007MenuBarMessageHandler* handler) {
  Lock lock(subclassedWindowsLock_);
  for (auto it = menuBarHandlers_.rbegin(); it != menuBarHandlers_.rend(); ++it) {
    if (it->get() != handler) continue;
    menuBarHandlers_.erase(std::next(it).base());
    break;
  }
  if (!menuBarHandlers_.empty()) return;
  UnsubclassOffice2007MenuBar();
  if (menuBarTimer_) menuBarTimer_->SetEnabled(false);
  menuBarSubscriptionEnabled_ = false;
}

bool TWindowExtender::MenuBarSearching() const noexcept { return menuBarTimer_ && menuBarTimer_->Enabled(); }

void TWindowExtender::StartOffice2007MenuBarSearch() {
  if (!menuBarTimer_) {
    menuBarTimer_ = CreateNewTimer();
    if (!menuBarTimer_) return;  // no window (any more)
    menuBarTimer_->SetOnTimer([this](TTimer&) { Office2007TimerNotify(); });
  }
  menuBarTimer_->SetInterval(g_timing.first);
  menuBarTimerHitsLeft_ = kSearchAttempts;
  menuBarTimer_->SetEnabled(true);
}

void TWindowExtender::RestartOffice2007MenuBarSearch() {
  if (menuBarRecheckTimer_) menuBarRecheckTimer_->SetEnabled(false);
  UnsubclassOffice2007MenuBar();
  StartOffice2007MenuBarSearch();
}

void TWindowExtender::Office2007TimerNotify() {
  const HWND window = GetWnd();
  if (!menuBarTimer_ || !window) return;
  const unsigned interval = menuBarTimer_->Interval();
  menuBarTimer_->SetEnabled(false);
  {
    std::lock_guard<std::mutex> lock(g_observerLock);
    if (g_observer) g_observer(window, interval);
  }
  MenuBarSearch search = NewMenuBarSearch(window);
  ::EnumChildWindows(window, &EnumMenuBarCandidate, reinterpret_cast<LPARAM>(&search));
  menuBarWindow_ = search.found && ::IsWindowVisible(search.found) ? search.found : nullptr;
  if (menuBarWindow_) {
    SubclassChildWindow(menuBarWindow_, RefPtr<IChildMessageHandler>(this));
    if (!menuBarRecheckTimer_) {
      menuBarRecheckTimer_ = CreateNewTimer();
      if (menuBarRecheckTimer_) menuBarRecheckTimer_->SetOnTimer([this](TTimer&) { Office2007RecheckTimerNotify(); });
    }
    if (menuBarRecheckTimer_) {
      menuBarRecheckTimer_->SetInterval(g_timing.recheck);
      menuBarRecheckTimer_->SetEnabled(true);
    }
    Lock lock(subclassedWindowsLock_);
    for (std::size_t i = 0; i < menuBarHandlers_.size(); ++i) {
      const RefPtr<IOffice2007MenuBarMessageHandler> handler = menuBarHandlers_[i];
      try {
        handler->WindowSubclassed();
      } catch (...) {
      }
    }
    return;
  }
  if (--menuBarTimerHitsLeft_ > 0) {
    menuBarTimer_->SetInterval(g_timing.next);
    menuBarTimer_->SetEnabled(true);
  } else {
    menuBarTimerHitsLeft_ = 0;
  }
}

void TWindowExtender::Office2007RecheckTimerNotify() {
  const HWND window = GetWnd();
  if (!window || !::IsWindowVisible(window) || !menuBarWindow_) return;
  bool stillValid = ::IsWindowVisible(menuBarWindow_) != FALSE;
  const DWORD now = ::GetTickCount();
  const DWORD since = now >= menuBarFullRecheckTime_ ? now - menuBarFullRecheckTime_ : menuBarFullRecheckTime_ - now;
  if (stillValid && since > g_timing.fullRecheck) {
    MenuBarSearch search = NewMenuBarSearch(window);
    stillValid = IsCaptionMenuBarWindow(menuBarWindow_, search, Host().HostHasMso);
    menuBarFullRecheckTime_ = now;
  }
  if (menuBarRecheckTimer_ && menuBarRecheckTimer_->Interval() != g_timing.recheck)
    menuBarRecheckTimer_->SetInterval(g_timing.recheck);
  if (!stillValid) RestartOffice2007MenuBarSearch();
}

void TWindowExtender::UnsubclassOffice2007MenuBar() {
  if (!menuBarWindow_) return;
  if (menuBarRecheckTimer_) menuBarRecheckTimer_->SetEnabled(false);
  if (menuBarTimer_) menuBarTimer_->SetEnabled(false);
  const HWND menuBar = std::exchange(menuBarWindow_, nullptr);
  UnsubclassChildWindow(menuBar, this);
  if (::IsWindow(menuBar))
    ::RedrawWindow(menuBar, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_NOINTERNALPAINT | RDW_NOERASE | RDW_UPDATENOW | RDW_FRAME);
}

}  // namespace cadrelle::hook
