#include "center/plugins/log_console_window_plugin.h"

#include "center/core/center_menu_interfaces.h"
#include "foundation/app/app_routines.h"
#include "foundation/app/config_requests.h"
#include "foundation/base/desktop_windows.h"
#include "foundation/languages/multi_languages.h"
#include "foundation/lock/file_access_mutex.h"
#include "foundation/messages/declarations.h"
#include "foundation/storage/share_aware_write_stream.h"
#include "model/rules/model_routines.h"
#include "support/text/encoding.h"
#include "support/text/packed_values.h"
#include "support/win/unique_handle.h"
#include "support/windows/process_path.h"
#include "support/windows/window_class.h"
#include "support/windows/window_info.h"
#include "support/windows/window_text.h"

namespace cadrelle::center {
namespace {

constexpr char kMenuManagerPath[] = "../MenuManager";
constexpr wchar_t kConfigurationParameter[] = L"\\MainWindowName=-undefined-\\MainWindowUIElementName=-undefined-";
// A larger file is no log of this plug-in: it is not read.
constexpr DWORD kMaxLogFileBytes = 64u << 20;

std::wstring ConfigFile() {
  const std::wstring folder = ConfigFolder();
  return folder.empty() ? std::wstring() : folder + kEventLogFileName;
}

std::string ReadWholeFile(const std::wstring& path) {
  win::FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return {};
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 || size.QuadPart > kMaxLogFileBytes) return {};
  std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  if (!::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) return {};
  bytes.resize(read);
  return bytes;
}

std::int32_t KnownRuleKind(std::int32_t kind) noexcept { return kind >= kLogRuleNone && kind <= kLogRuleVD ? kind : kLogRuleNone; }

}  // namespace

TWindowInfo LogEventWindowInfo(int command, const TEvent& event) {
  TWindowInfo info;
  if (command == kLogModifyRule && event.RuleKind == kLogRuleDefault) return info;
  info.Wnd = HandleFromPacked<HWND>(0xFFFFFFFFu);
  info.FileName = event.FileName;
  info.WindowClass = event.WindowClass;
  info.WindowCaption = event.Caption;
  return info;
}

TLogConsoleWindowPlugin::~TLogConsoleWindowPlugin() = default;

void TLogConsoleWindowPlugin::Initialize() {
  TPlugin::Initialize();
  typeName_ = "LogConsoleWindowPlugin";
  window_ = std::make_unique<TLogConsoleWindow>(*this);
}

void TLogConsoleWindowPlugin::SetOwner(IBOMObjectOwner* owner) {
  TPlugin::SetOwner(owner);
  if (!IsAttached()) return;
  const RefPtr<ICCApplication> application = Application();
  if (!application) return;
  if (const auto owners = FindByPath("/").Query<ICCMenuOwnerRegistry>()) owners->AddMenuOwner(RefPtr<ICCMenuOwner>(this));
  application->AddWindowMessageListener(RefPtr<ICCWindowMessageListener>(this));
  listening_ = true;
  {
    RefPtr<ICCMenuManager> manager = FindByPath(kMenuManagerPath).Query<ICCMenuManager>();
    std::lock_guard<std::mutex> guard(managerLock_);
    menuManager_ = std::move(manager);
  }
  ReadEnabled();
  Load();
}

void TLogConsoleWindowPlugin::ClearOwner() {
  const RefPtr<ICCApplication> application = Application();
  if (application) {
    HideLogWindow();
    if (registeredClass_) ::UnregisterClassW(kLogWindowClass, ::GetModuleHandleW(nullptr));
    registeredClass_ = false;
    if (const auto owners = FindByPath("/").Query<ICCMenuOwnerRegistry>()) owners->RemoveMenuOwner(this);
    if (listening_) application->RemoveWindowMessageListener(this);
    if (const HWND handler = application->GetHandlerWindow()) ::KillTimer(handler, kLogSaveTimer);
  }
  listening_ = false;
  {
    RefPtr<ICCMenuManager> manager;
    std::lock_guard<std::mutex> guard(managerLock_);
    manager.swap(menuManager_);
  }
  window_->ForgetContext();
  if (application && events_.IsModified()) Save();
  events_.Clear();
  events_.ExchangeModified(false);
  saveArmed_ = false;
  TPlugin::ClearOwner();
}

RefPtr<ICCMenuManager> TLogConsoleWindowPlugin::MenuManager() {
  std::lock_guard<std::mutex> guard(managerLock_);
  return menuManager_;
}

// ---- options ------------------------------------------------------------------------------

std::string TLogConsoleWindowPlugin::OptionText(const char* name, const char* fallback) {
  Value value;
  ReadOption(name, Value(fallback), value);
  try {
    return value.ToAnsi();
  } catch (...) {
    return fallback;
  }
}

void TLogConsoleWindowPlugin::ReadEnabled() {
  Value value;
  ReadOption("Enabled", Value(false), value);
  bool enabled = false;
  try {
    enabled = value.ToBool();
  } catch (...) {
  }
  enabled_ = enabled;
}

LogWindowLayout TLogConsoleWindowPlugin::ReadLayout() {
  LogWindowLayout layout;
  layout.position = ParseWindowPosition(OptionText("window_position", "100,100,700,500"));
  layout.widths = ParseColumnWidths(OptionText("column_widths", ""));
  layout.shown = ParseColumnsEnabled(OptionText("columns_enabled", ""));
  return layout;
}

void TLogConsoleWindowPlugin::SaveWindowSettings() {
  if (!window_->Handle()) return;
  const LogWindowLayout layout = window_->CurrentLayout();
  WriteOption("window_position", Value(FormatWindowPosition(layout.position)));
  WriteOption("column_widths", Value(FormatColumnWidths(layout.widths)));
  WriteOption("columns_enabled", Value(FormatColumnsEnabled(layout.shown)));
}

std::wstring TLogConsoleWindowPlugin::CaptionText() const {
  std::wstring caption = GetLanguageString(L"LCW_ConsoleWindowCaption", L"%appname% Log (%%s)");
  const std::wstring state = enabled_ ? GetLanguageString(L"LCW_LoggingOn", L"logging on")
                                      : GetLanguageString(L"LCW_LoggingOff", L"logging off");
  // The language text is used as a format of one text argument; nothing else in it is a
  // directive (a translation cannot make the caption read memory).
  const std::size_t at = caption.find(L"%s");
  if (at != std::wstring::npos) caption.replace(at, 2, state);
  return caption;
}

void TLogConsoleWindowPlugin::AfterConfigReload(bool reloadOptions) {
  TPlugin::AfterConfigReload(reloadOptions);
  ReadEnabled();
  if (!reloadOptions || !window_->Handle()) return;
  window_->SetTitles();
  window_->SetCaption(CaptionText());
  ::PostMessageW(window_->Handle(), kLogWindowRefillMessage, 0, 0);
}

void TLogConsoleWindowPlugin::SettingsChanged(bool) {
  ReadEnabled();
  window_->SetCaption(CaptionText());
}

// ---- events -------------------------------------------------------------------------------

void TLogConsoleWindowPlugin::LogRuleEvent(HWND window, bool recheck, std::int32_t ruleKind, const std::string& ruleName,
                                           const std::string& windowClass, const std::string& caption,
                                           const std::string& fileName) {
  if (!enabled_ || !IsCenterRunning()) return;
  TEvent event;
  if (!windowClass.empty() && !fileName.empty()) {
    event.WindowClass = BoundedEventText(windowClass);
    event.Caption = BoundedEventText(caption);
    event.FileName = BoundedEventText(fileName);
  } else {
    if (!window || !::IsWindow(window)) return;
    std::wstring text;
    event.Caption = GetWindowTextDirect(window, text) ? BoundedEventText(WideToAnsi(text)) : std::string("???");
    event.WindowClass = BoundedEventText(WideToAnsi(GetNormalizedClassName(window)));
    event.FileName = BoundedEventText(WideToAnsi(GetWindowProcessPath(window, true)));
  }
  event.Time = LogTimeNow();
  event.Window = window;
  event.Style = static_cast<std::uint32_t>(::GetWindowLongW(window, GWL_STYLE));
  event.ExStyle = static_cast<std::uint32_t>(::GetWindowLongW(window, GWL_EXSTYLE));
  event.RuleName = BoundedEventText(ruleName);
  event.RuleKind = KnownRuleKind(ruleKind);
  event.EventKind = recheck ? kLogEventCaptionChanged : kLogEventNewWindow;
  const HWND target = window_->PostTarget();
  events_.Append(std::move(event), target != nullptr);
  if (target) ::PostMessageW(target, kLogWindowAddRowsMessage, 0, 0);
  Changed();
}

void TLogConsoleWindowPlugin::Changed() {
  if (saveArmed_.exchange(true)) return;
  const RefPtr<ICCApplication> application = Application();
  const HWND handler = application ? application->GetHandlerWindow() : nullptr;
  if (!handler) {
    saveArmed_ = false;
    return;
  }
  // A timer belongs to the window's thread: from another thread the window arms it itself.
  if (application->IsMainThread())
    ::SetTimer(handler, kLogSaveTimer, saveDelay_, nullptr);
  else
    ::PostMessageW(handler, kLogArmSaveMessage, 0, 0);
}

void TLogConsoleWindowPlugin::WindowMessage(UINT message, WPARAM wParam, LPARAM, LRESULT&) {
  if (message == kLogArmSaveMessage) {
    if (const HWND handler = GetHandlerWindow()) ::SetTimer(handler, kLogSaveTimer, saveDelay_, nullptr);
  } else if (message == WM_TIMER && wParam == kLogSaveTimer) {
    if (const HWND handler = GetHandlerWindow()) ::KillTimer(handler, kLogSaveTimer);
    Save();
  }
}

void TLogConsoleWindowPlugin::Load() {
  const std::wstring path = ConfigFile();
  if (path.empty()) return;
  std::string bytes;
  {
    TFileAccessMutex lock(path);
    bytes = ReadWholeFile(path);
  }
  if (!bytes.empty()) events_.Load(ParseEventFile(bytes));
}

void TLogConsoleWindowPlugin::Save() {
  // The next change after this save arms the timer again.
  saveArmed_ = false;
  const std::vector<TEvent> events = events_.TakeForSave();
  const std::wstring path = ConfigFile();
  if (path.empty()) return;
  const std::string text = FormatEventFile(events);
  try {
    TFileAccessMutex lock(path);
    TShareAwareFileWriteStream out(path);
    out.Write(text.data(), text.size());
    out.Commit();
    ++saves_;
  } catch (...) {
    // Another program held the file so that it could not be replaced (a reader that does not
    // share its deletion, say): the events stay unsaved and the save is tried again after the
    // delay, or at the detach.
    ++failedSaves_;
    events_.ExchangeModified(true);
    if (listening_) Changed();
  }
}

// ---- the window ---------------------------------------------------------------------------

void TLogConsoleWindowPlugin::ShowLogWindow() {
  if (window_->Handle()) {
    if (!window_->IsVisible()) window_->Show();
    return;
  }
  bool registered = false;
  window_->Create(ReadLayout(), CaptionText(), enabled_, registered);
  registeredClass_ = registeredClass_ || registered;
}

void TLogConsoleWindowPlugin::HideLogWindow() {
  if (!window_->Handle()) return;
  SaveWindowSettings();
  window_->Destroy();
}

void TLogConsoleWindowPlugin::CheckBoxSwitched(bool enabled) {
  Log(enabled ? "Enable" : "Disable", {"LogWindow"});
  enabled_ = enabled;
  WriteOption("Enabled", Value(enabled));
  window_->SetCaption(CaptionText());
}

void TLogConsoleWindowPlugin::CloseRequested() {
  HideLogWindow();
  Log("HideLogWindow", {"LogWindow"});
}

void TLogConsoleWindowPlugin::ShowColumnMenu(POINT at) {
  if (const RefPtr<ICCMenuManager> manager = MenuManager())
    manager->ShowPopupMenu(at.x, at.y, this, kUnhideMenuKind, kLogColumnMenuExtra, nullptr, true);
}

void TLogConsoleWindowPlugin::ShowRowMenu(POINT at) {
  if (const RefPtr<ICCMenuManager> manager = MenuManager())
    manager->ShowPopupMenu(at.x, at.y, this, kUnhideMenuKind, kLogRowMenuExtra, nullptr, true);
}

void TLogConsoleWindowPlugin::RowMenuCommand(int command) { RowCommand(command); }

void TLogConsoleWindowPlugin::RowDoubleClicked(const std::wstring& thirdColumnText, const TEvent& event) {
  if (const RefPtr<ICCApplication> application = Application())
    application->OpenConfiguration(kBringToFrontFlag | kConfigRequestMainWindow, std::string(),
                                   LogEventUIContext(event.RuleKind, thirdColumnText));
}

void TLogConsoleWindowPlugin::DialogWindowChanged(HWND dialog) {
  if (const RefPtr<ICCApplication> application = Application()) application->SetDialogWindow(dialog);
}

// ---- menus --------------------------------------------------------------------------------

bool TLogConsoleWindowPlugin::BuildMenu(int kind, int extra, ICCMenuManager* manager, TMenuItem* parent) {
  if (!manager || !parent || kind == kMergedCenterMenuKind) return false;
  switch (extra) {
    case kLogTrayMenuExtra: {
      const bool visible = window_->IsVisible();
      return manager->AddItem(parent,
                              visible ? GetLanguageString(L"AppCCMenu_HideConsoleWindow", L"Hide log window")
                                      : GetLanguageString(L"AppCCMenu_ShowConsoleWindow", L"Show log window"),
                              visible ? kLogHideWindow : kLogShowWindow, this) != nullptr;
    }
    case kLogColumnMenuExtra:
      for (int c = 0; c < kLogColumnCount; ++c)
        if (TMenuItem* item = manager->AddItem(parent, LogColumnTitle(c), c, this))
          manager->SetItemState(item, MenuItemState::Checked, window_->ShownColumns()[c]);
      return true;
    case kLogRowMenuExtra: {
      manager->AddItem(parent, GetLanguageString(L"LCW_CopyCellToClipboard", L"Copy"), kLogCopyCell, this);
      if (TMenuItem* item = manager->AddItem(
              parent, GetLanguageString(L"LCW_CopyLineToClipboard", L"Copy line to Clipboard"), kLogCopyLine, this))
        manager->SetItemShortCut(item, L"Ctrl+C");
      manager->AddItem(parent, L"-", 0, nullptr);
      if (TMenuItem* item = manager->AddItem(parent, GetLanguageString(L"LCW_Find", L"Find..."), kLogFind, this))
        manager->SetItemShortCut(item, L"Ctrl+F");
      if (TMenuItem* item = manager->AddItem(parent, GetLanguageString(L"LCW_FindNext", L"Find next"), kLogFindNext, this)) {
        manager->SetItemShortCut(item, L"F3");
        manager->SetItemState(item, MenuItemState::Enabled, window_->FindWasOpened());
      }
      manager->AddItem(parent, L"-", 0, nullptr);
      manager->AddItem(parent, GetLanguageString(L"LCW_ModifyRule", L"Modify the rule of this window..."),
                       kLogModifyRule, this);
      manager->AddItem(parent, GetLanguageString(L"LCW_CreateRule", L"Create a rule for this window..."),
                       kLogCreateRule, this);
      manager->AddItem(parent, GetLanguageString(L"LCW_CreateExclusion", L"Exclude this window..."),
                       kLogCreateExclusion, this);
      manager->AddItem(parent, L"-", 0, nullptr);
      manager->AddItem(parent, GetLanguageString(L"LCW_ClearLog", L"Clear log"), kLogClear, this);
      return true;
    }
    default:
      return false;
  }
}

void TLogConsoleWindowPlugin::ExecuteCommand(int, int extra, int command) {
  switch (extra) {
    case kLogTrayMenuExtra:
      if (command == kLogShowWindow)
        ShowLogWindow();
      else
        HideLogWindow();
      Log(command == kLogShowWindow ? "ShowLogWindow" : "HideLogWindow", {"ContextMenu"});
      return;
    case kLogColumnMenuExtra:
      if (command < 0 || command >= kLogColumnCount) return;
      window_->ToggleColumn(command);
      SaveWindowSettings();
      return;
    case kLogRowMenuExtra:
      RowCommand(command);
      return;
    default:
      return;
  }
}

void TLogConsoleWindowPlugin::RowCommand(int command) {
  switch (command) {
    case kLogCopyLine:
      CopyTextToClipboard(WideToAnsi(window_->ContextLine()));
      return;
    case kLogCopyCell:
      CopyTextToClipboard(WideToAnsi(window_->ContextCell()));
      return;
    case kLogFind:
      window_->OpenFind();
      return;
    case kLogFindNext:
      window_->FindNext();
      return;
    case kLogClear:
      events_.Clear();
      window_->Refill();
      Changed();
      return;
    case kLogModifyRule:
    case kLogCreateRule:
    case kLogCreateExclusion:
      OpenRuleSettings(command);
      return;
    default:
      return;
  }
}

void TLogConsoleWindowPlugin::OpenRuleSettings(int command) {
  const RefPtr<ICCApplication> application = Application();
  const std::optional<TEvent>& event = window_->ContextEvent();
  if (!application || !event) return;
  const TWindowInfo info = LogEventWindowInfo(command, *event);
  const int request = command == kLogModifyRule   ? kConfigRequestEditRule
                      : command == kLogCreateRule ? kConfigRequestNewRule
                                                  : kConfigRequestExclusion;
  application->OpenConfiguration(kBringToFrontFlag | request, PackWindowInfo(info), kConfigurationParameter);
  Log(command == kLogModifyRule ? "ModifySpecific" : command == kLogCreateRule ? "CreateSpecific" : "CreateExclusion",
      {"LogItemContextMenu", WindowInfoToParamText(info)});
}

}  // namespace cadrelle::center
