// The minimize action: its parameters, operations, life cycle on the window, the window's
// icons and the registry values of the screen-edge icon.
#include "extension/actions/alt_minimize_action.h"

#include <charconv>
#include <string>

#include "foundation/base/registry_routines.h"
#include "hookengine/framework/operation.h"
#include "hookengine/framework/param_values.h"
#include "support/menus/popup_menu.h"
#include "support/text/brace_lists.h"
#include "support/windows/window_class.h"
#include "support/windows/window_icons.h"
#include "support/windows/window_owners.h"

namespace cadrelle::hook {
namespace {

constexpr char kImageTray[] = "MINTOTRAY";
constexpr char kImageEdge[] = "MINTOEDGE";
constexpr wchar_t kLeftValue[] = L"MinToEdge_IconWndLeft";
constexpr wchar_t kTopValue[] = L"MinToEdge_IconWndTop";
constexpr wchar_t kTransparencyValue[] = L"MinToEdge_IconWndTransparency";

bool Flag(const std::string& value) { return ParamBool(Value(value), false); }

// A decimal integer as the registry keeps it; false for anything else.
bool ParseDecimal(const std::wstring& text, int& value) {
  std::string narrow;
  for (wchar_t c : text) {
    if (c > 0x7F) return false;
    narrow += static_cast<char>(c);
  }
  const char* first = narrow.data();
  const char* last = first + narrow.size();
  int parsed = 0;
  const auto [end, error] = std::from_chars(first, last, parsed);
  if (error != std::errc() || end != last || narrow.empty()) return false;
  value = parsed;
  return true;
}

int ReadRegistryInt(const std::wstring& key, const wchar_t* name, int defaultValue) {
  std::wstring text;
  int value = defaultValue;
  if (!RegistryReadString(HKEY_CURRENT_USER, key, name, text) || !ParseDecimal(text, value)) return defaultValue;
  return value;
}

HICON CopyOf(const win::Icon& icon) noexcept { return icon ? ::CopyIcon(icon.get()) : nullptr; }

}  // namespace

TEAAltMinimizeAction::TEAAltMinimizeAction() = default;
TEAAltMinimizeAction::~TEAAltMinimizeAction() = default;

void TEAAltMinimizeAction::Initialize() {
  trayIcon_ = MakeRef<TTrayIcon>();
  edgeIcon_ = MakeRef<TEdgeIcon>();
  TMessageHandlerAction::Initialize();
  checkWMShowWindow_ = true;
  edgeIcon_->SetUseLargeIcon(false);
  edgeIcon_->SetKeepIconOnTop(true);
}

void TEAAltMinimizeAction::InitParam(const std::string& name, const std::string& value) {
  if (name == "tray_icon_mode") {
    trayIcon_->SetPermanentIcon(SameTextAscii(value, "permanent"));
    trayIcon_->SetNoTrayIcon(SameTextAscii(value, "nothing"));
  } else if (name == "edge_icon_mode") {
    edgeIcon_->SetUsePreview(SameTextAscii(value, "preview"));
  } else if (name == "permanent_edge_icon") {
    edgeIcon_->SetPermanentIcon(Flag(value));
  } else if (name == "use_large_icon") {
    edgeIcon_->SetUseLargeIcon(Flag(value));
  } else if (name == "keep_icon_on_top") {
    edgeIcon_->SetKeepIconOnTop(Flag(value));
  } else if (name == "save_icon_pos") {
    edgeIcon_->SetSaveIconPosition(Flag(value));
  } else if (name == "prevent_restore") {
    preventRestore_ = Flag(value);
  } else if (name == "use_double_click") {
    trayIcon_->SetUseDoubleClick(Flag(value));
    edgeIcon_->SetUseDoubleClick(Flag(value));
  } else if (name == "use_custom_icon") {
    useCustomIcon_ = Flag(value);
  } else if (name == "new_window_icon") {
    if (useCustomIcon_) customIconLargeStr_ = value;
  } else if (name == "new_window_icon_small") {
    if (useCustomIcon_) customIconStr_ = value;
  } else {
    TMessageHandlerAction::InitParam(name, value);
  }
}

void TEAAltMinimizeAction::AddOperations() {
  AddOperation(NewOperation(kAltMinimizeOn, kImageTray, kImageTray, ""));
  AddOperation(NewOperation(kAltMinimizeOff, kImageTray, kImageTray, ""));
  SelectOperation(kAltMinimizeOff, nullptr);
}

void TEAAltMinimizeAction::UpdateOperationInfo(const RefPtr<IOperation>& operation, const RefPtr<IAgent>& context) {
  if (!operation || !SameTextAscii(operation->GetName(), kAltMinimizeOn)) return;
  const std::string mode = ParamText(GetAgentParamValue(context, "minimize_mode", Value("tray")));
  const bool edge = SameTextAscii(mode, "edge");
  if (!edge && !SameTextAscii(mode, "tray")) return;
  operation->SetCaption(GetLocalizedParam(edge ? "AMA_OnScreen" : "AMA_ToTray", ""));
  operation->SetImage(edge ? kImageEdge : kImageTray);
  operation->SetDownImage(edge ? kImageEdge : kImageTray);
}

bool TEAAltMinimizeAction::IsProperWindow(HWND window) {
  return TMessageHandlerAction::IsProperWindow(window) && GetWindowClassName(window) != kExcel7Class;
}

void TEAAltMinimizeAction::AttachWindow() {
  TMessageHandlerAction::AttachWindow();
  ReadIconPosition();
  DropWindowIcons();
  if (useCustomIcon_) {
    if (RefPtr<IWindowHandler> handler = WindowHandler()) {
      customIcon_.reset(handler->GetSpecialIcon(customIconStr_));
      customIconLarge_.reset(handler->GetSpecialIcon(customIconLargeStr_));
    }
  }
  StoreMainWndRect();
  const RefPtr<IIconOwner> self(this);
  edgeIcon_->Init(self);
  trayIcon_->Init(self);
  isWindowActive_ = IsForegroundWindow(Window());
}

void TEAAltMinimizeAction::DetachWindow() {
  const RefPtr<IAction> hold(this);
  traceDeactivateTimer_.Release();
  if (minimized_) {
    SetLogContextName("DetachWindow");
    ExecuteOperation(kAltMinimizeOff, nullptr);
  }
  edgeIcon_->Done();
  trayIcon_->Done();
  customIcon_.reset();
  customIconLarge_.reset();
  DropWindowIcons();
  SaveParamsToRegistry();
  FreeIconMenu();
  TMessageHandlerAction::DetachWindow();
}

void TEAAltMinimizeAction::Done() {
  // The icons hold the action as their owner until they are done.
  edgeIcon_->Done();
  trayIcon_->Done();
  TMessageHandlerAction::Done();
}

void TEAAltMinimizeAction::StoreMainWndRect() {
  const HWND window = Window();
  RECT rect{};
  if (!window || !::GetWindowRect(window, &rect)) return;
  RefPtr<IWindowHandler> handler = WindowHandler();
  if (handler && handler->IsMDI()) {
    // An MDI child's place counts in its MDI client's coordinates.
    ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  }
  mainWndRect_ = rect;
}

// The window's icons serve only the icons that stand in for it once it is hidden (or a
// permanent one): they are copied from the window when first asked for, so that neither a
// program's start nor an attachment (ten programs at once on a rule change) pays for icons
// that most windows never show.
void TEAAltMinimizeAction::DropWindowIcons() {
  windowIcon_.reset();
  windowIconLoaded_ = false;
  windowIconLarge_.reset();
  windowIconLargeLoaded_ = false;
}

HICON TEAAltMinimizeAction::GetIcon() {
  if (useCustomIcon_ && customIcon_) return CopyOf(customIcon_);
  if (!windowIconLoaded_) {
    if (const HWND window = Window()) windowIcon_.reset(GetWindowSmallIcon(window));
    windowIconLoaded_ = true;
  }
  return CopyOf(windowIcon_);
}

HICON TEAAltMinimizeAction::GetLargeIcon() {
  if (useCustomIcon_ && customIconLarge_) return CopyOf(customIconLarge_);
  if (!windowIconLargeLoaded_) {
    if (const HWND window = Window()) windowIconLarge_.reset(GetWindowLargeIcon(window, true));
    windowIconLargeLoaded_ = true;
  }
  return CopyOf(windowIconLarge_);
}

void TEAAltMinimizeAction::ReadIconPosition() {
  RefPtr<IWindowHandler> handler = WindowHandler();
  const std::wstring key = handler ? handler->GetRegistryParamsPath() : std::wstring();
  edgeIcon_->SetLeft(key.empty() ? kNoIconPosition : ReadRegistryInt(key, kLeftValue, kNoIconPosition));
  edgeIcon_->SetTop(key.empty() ? kNoIconPosition : ReadRegistryInt(key, kTopValue, kNoIconPosition));
  edgeIcon_->SetTransparency(key.empty() ? 0 : ReadRegistryInt(key, kTransparencyValue, 0));
}

void TEAAltMinimizeAction::SaveParamsToRegistry() {
  const TEdgeIcon& edge = *edgeIcon_;
  if (!edge.PermanentIcon() && !edge.SaveIconPosition() && edge.Transparency() == 0) return;
  RefPtr<IWindowHandler> handler = WindowHandler();
  const std::wstring key = handler ? handler->GetRegistryParamsPath() : std::wstring();
  if (key.empty()) return;
  // A failed write is not worth more than the try.
  if (edge.Left() != kNoIconPosition)
    RegistryWriteString(HKEY_CURRENT_USER, key, kLeftValue, std::to_wstring(edge.Left()));
  if (edge.Top() != kNoIconPosition) RegistryWriteString(HKEY_CURRENT_USER, key, kTopValue, std::to_wstring(edge.Top()));
  if (edge.Transparency() != 0)
    RegistryWriteString(HKEY_CURRENT_USER, key, kTransparencyValue, std::to_wstring(edge.Transparency()));
}

void TEAAltMinimizeAction::CheckPermanencyState(bool show) {
  trayIcon_->CheckPermanencyState(show);
  edgeIcon_->CheckPermanencyState(show);
}

}  // namespace cadrelle::hook
