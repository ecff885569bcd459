// The minimize action's two operations: hiding the window into an icon and bringing it back,
// the clicks of the icons, and the center's notices of both.
#include <string>

#include "extension/actions/alt_minimize_action.h"
#include "extension/actions/thread_windows.h"
#include "hookengine/framework/param_values.h"
#include "hookengine/messages/library_messages.h"
#include "hookengine/messenger/messenger_client.h"
#include "support/text/brace_lists.h"
#include "support/text/encoding.h"
#include "support/text/packed_values.h"
#include "support/windows/window_class.h"
#include "support/windows/window_geometry.h"
#include "support/windows/window_owners.h"
#include "support/windows/window_text.h"

namespace cadrelle::hook {
namespace {

constexpr char kUnhideReceiver[] = "UnhideWindow";
constexpr int kWindowHidden = 16;
constexpr int kWindowRestored = 17;
constexpr UINT kTextTimeout = 100;
constexpr std::size_t kMaxNoticeCaption = 1024;

// Sets a flag for a scope and puts the value it had back.
class FlagScope {
 public:
  FlagScope(bool& flag, bool value) noexcept : flag_(flag), previous_(flag) { flag_ = value; }
  ~FlagScope() { flag_ = previous_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
  bool previous_;
};

// Windows whose own minimize command must not reach them a second time while the action
// hides them: browsers of that family, MFC frames of that build and old console windows.
bool IsSpecialWindow(HWND window) {
  const std::wstring name = GetWindowClassName(window);
  return name == L"MozillaUIWindowClass" || name == L"MozillaWindowClass" || IsCsrssConsoleWindow(window) ||
         name.find(L"Afx:00400000:8:00010013") != std::wstring::npos;
}

void BlockMinimizeMessage(const RefPtr<IAgent>& context) {
  if (context) context->SetParamValue("block_message", Value(true));
}

}  // namespace

bool TEAAltMinimizeAction::ApplyOperation(std::string_view operationName, const RefPtr<IAgent>& context) {
  const HWND window = Window();
  const bool special = context && window && IsSpecialWindow(window);
  if (insideApplyOperation_) {
    // The minimize notice of the hide itself runs the action again: only the trigger that
    // started it is told to keep the window's own minimize command away.
    if (special) BlockMinimizeMessage(context);
    return false;
  }
  const RefPtr<IAction> hold(this);
  FlagScope inside(insideApplyOperation_, true);
  if (SameTextAscii(operationName, kAltMinimizeOn)) return HideWindow(window, context, special);
  if (SameTextAscii(operationName, kAltMinimizeOff)) {
    RestoreWindow(window);
    return true;
  }
  return false;
}

bool TEAAltMinimizeAction::HideWindow(HWND window, const RefPtr<IAgent>& context, bool special) {
  // Without an agent, or for a mode that names no icon, the window would be hidden with no way
  // back for the user: it goes to the notification area instead. A notification icon the user
  // switched off stays off.
  std::string mode = "tray";
  if (context) mode = ParamText(context->GetParamValue("minimize_mode", Value("tray")));
  RefPtr<IIcon> icon;
  if (SameTextAscii(mode, "edge")) {
    icon = edgeIcon_;
    mode = "edge";
  } else {
    icon = trayIcon_;
    mode = "tray";
  }
  windowState_ = GetWindowShowState(window);
  StoreMainWndRect();
  bool minimizedByProgram = false;
  {
    FlagScope quiet(checkWMShowWindow_, false);
    const HWND owner = ::GetWindow(window, GW_OWNER);
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
    if (!(style & WS_MINIMIZEBOX) || (owner && IsWindowOfClass(owner, KnownClass::ObjApp))) {
      ShowThreadWindows(window, SW_HIDE);
    } else if (RefPtr<IWindowHandler> handler = WindowHandler()) {
      // The program minimizes itself, unseen by the window's handlers.
      TMessage minimize{WM_SYSCOMMAND, SC_MINIMIZE, 0, 0};
      handler->CallOriginalWndProc(minimize);
      minimizedByProgram = true;
      if (special) BlockMinimizeMessage(context);
    }
    ::SendMessageW(window, Messages().ServiceMessage, service::MinimizeAsSystem, 0);
    icon->Show();
    ::ShowWindow(window, SW_HIDE);
    HideOwnerAppWindow(window);
    ShowOfficeSdiWindows(window, false);
    ShowAcrobatSdiWindows(window, false);
    std::wstring caption = GetWindowTextTimeoutW(window, kTextTimeout);
    if (caption.size() > kMaxNoticeCaption) caption.resize(kMaxNoticeCaption);
    TellCenter(kWindowHidden, PackValues({PackedHandle(window), mode, caption}));
  }
  minimized_ = true;
  // The program has minimized already: its own minimize command, still on its way when a
  // minimize trigger started this, would only show the hidden window again.
  if (minimizedByProgram) BlockMinimizeMessage(context);
  return true;
}

void TEAAltMinimizeAction::RestoreWindow(HWND window) {
  if (!minimized_) return;
  {
    FlagScope quiet(checkWMShowWindow_, false);
    if (window && ::IsWindow(window) && !skipRestoration_) {
      ::ShowWindow(window, SW_SHOWNA);
      const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
      if (style & WS_MINIMIZEBOX) {
        if (RefPtr<IWindowHandler> handler = WindowHandler()) {
          TMessage restore{WM_SYSCOMMAND, SC_RESTORE, 0, 0};
          handler->CallOriginalWndProc(restore);
        }
        // At detach the extender has let go of the window's procedure already: the program
        // gets the command the plain way, or the window would come back minimized.
        if (::IsIconic(window)) ::SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
      } else {
        ShowThreadWindows(window, SW_SHOWNA);
        ::PostMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
        ::BringWindowToTop(window);
      }
      RestoreOwnerAppWindow(window);
      ShowOfficeSdiWindows(window, true);
      ShowAcrobatSdiWindows(window, true);
      ::SetForegroundWindow(window);
    }
  }
  if (!trayIcon_->PermanentIcon()) trayIcon_->Hide();
  if (!edgeIcon_->PermanentIcon()) edgeIcon_->Hide();
  TellCenter(kWindowRestored, PackInteger(static_cast<std::int32_t>(PackedHandle(window))));
  minimized_ = false;
}

void TEAAltMinimizeAction::TellCenter(int code, const std::string& data) {
  std::shared_ptr<messenger::MessengerClient> client = messenger::MessengerClient::Current();
  if (client) client->SendMessage(std::string_view(kUnhideReceiver), code, std::string_view(data), 0, nullptr);
}

void TEAAltMinimizeAction::IconicModeOn(std::string_view mode) {
  const RefPtr<IAgent> context = MakeMessageAgent(nullptr, "\\minimize_mode=" + std::string(mode) + "\\transient=-1");
  ExecuteOperation(kAltMinimizeOn, context);
}

void TEAAltMinimizeAction::IconicModeOff() { ExecuteOperation(kAltMinimizeOff, nullptr); }

void TEAAltMinimizeAction::LeftMouseClick(std::string_view context, bool keepVisible) {
  const RefPtr<IAction> hold(this);
  SetLogContextName(context == "tray" ? "TrayIcon" : "ScreenIcon");
  if (minimized_) {
    IconicModeOff();
    return;
  }
  const HWND window = Window();
  if (!isWindowActive_) {
    if (::IsIconic(window) || !::IsWindowVisible(window)) ::ShowWindow(window, SW_RESTORE);
    ::SetForegroundWindow(window);
    LogOperation("ACTIVATEWINDOW", nullptr);
  } else if (!keepVisible) {
    IconicModeOn(context);
  }
}

void TEAAltMinimizeAction::SetIconCaptured(bool value) {
  iconCaptured_ = value;
  if (value) return;
  traceDeactivateTimer_.Stop();
  isWindowActive_ = IsForegroundWindow(Window());
}

void TEAAltMinimizeAction::OnTraceDeactivateTimer() {
  traceDeactivateTimer_.Stop();
  if (IsAttached() && (!iconCaptured_ || trayIcon_->UseDoubleClick())) isWindowActive_ = IsForegroundWindow(Window());
}

}  // namespace cadrelle::hook
