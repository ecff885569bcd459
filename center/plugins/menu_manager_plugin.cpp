#include "center/plugins/menu_manager_plugin.h"

#include "center/core/window_icon.h"
#include "foundation/icons/icon_images.h"
#include "foundation/messages/declarations.h"
#include "model/options/option_params.h"
#include "support/graphics/icon.h"
#include "support/keys/hotkeys.h"
#include "support/keys/shortcut_text.h"
#include "support/windows/window_dpi.h"

namespace cadrelle::center {
namespace {

constexpr char kHotKeysPath[] = "/Options/HotKeys";
constexpr char kNoHotKey[] = "0";
constexpr WPARAM kShowMenuServiceCommand = 58;
constexpr int kDefaultImageSize = 16;

std::wstring DoubleAmpersands(const std::wstring& caption) {
  std::wstring doubled;
  doubled.reserve(caption.size());
  for (const wchar_t ch : caption) {
    doubled += ch;
    if (ch == L'&') doubled += L'&';
  }
  return doubled;
}

// The desktop is laid out right to left.
bool DesktopIsRightToLeft() noexcept {
  const HWND desktop = ::FindWindowW(L"Progman", nullptr);
  return desktop && (::GetWindowLongW(desktop, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
}

// A flag that is set while its owner shows a menu.
class ShowingScope {
 public:
  ShowingScope(std::atomic<bool>& showing, std::atomic<DWORD>& thread) noexcept : showing_(showing), thread_(thread) {
    showing_ = true;
    thread_ = ::GetCurrentThreadId();
  }
  ShowingScope(const ShowingScope&) = delete;
  ShowingScope& operator=(const ShowingScope&) = delete;
  ~ShowingScope() {
    showing_ = false;
    thread_ = 0;
  }

 private:
  std::atomic<bool>& showing_;
  std::atomic<DWORD>& thread_;
};

}  // namespace

std::wstring HotKeyTextToDisplayText(std::string_view text) { return HotKeyToText(TextToHotKey(text)); }

TMenuManagerPlugin::~TMenuManagerPlugin() { FreeMenu(); }

void TMenuManagerPlugin::Initialize() {
  TPlugin::Initialize();
  typeName_ = "MenuManagerPlugin";
  extra_ = -1;
}

void TMenuManagerPlugin::ClearOwner() {
  // The owners are released: a click that comes later finds nobody to tell.
  owners_.clear();
  TPlugin::ClearOwner();
}

void TMenuManagerPlugin::FreeMenu() noexcept {
  menu_.reset();
  images_.reset();
}

TCustomImageList* TMenuManagerPlugin::RequireImages() {
  if (!menu_) return nullptr;
  if (!images_) {
    const int size = MulDiv(kDefaultImageSize, static_cast<int>(dpi_), USER_DEFAULT_SCREEN_DPI);
    images_ = TCustomImageList::CreateSize(size, size);
    if (const HIMAGELIST list = CreateScreenImageList(size, size, 4, false, true)) images_->SetHandle(list);
  }
  if (menu_->Images() != images_.get()) menu_->SetImages(images_.get());
  return images_.get();
}

bool TMenuManagerPlugin::Build(ICCMenuOwner* owner, int kind, int extra, bool useIcons, bool scaledImages) {
  FreeMenu();
  if (!owner) return false;
  menu_ = MakeComponent<TPopupMenu>(nullptr);
  // Captions are shown as the owners give them: no accelerator letters are added.
  menu_->SetAutoHotkeys(TMenuAutoFlag::maManual);
  if (scaledImages) {
    RequireImages();
    useIcons_ = true;
  } else {
    useIcons_ = useIcons;
  }
  kind_ = kind;
  extra_ = extra;
  owners_.clear();
  added_ = 0;
  return owner->BuildMenu(kind, extra, this, menu_->Items());
}

TMenuItem* TMenuManagerPlugin::AddItem(TMenuItem* parent, const std::wstring& caption, int command,
                                       ICCMenuOwner* owner) {
  if (!menu_ || !parent || parent->GetParentMenu() != menu_.get()) return nullptr;
  auto item = MakeComponent<TMenuItem>(nullptr);
  item->SetCaption(DoubleAmpersands(caption));
  item->SetTag(static_cast<std::intptr_t>(owners_.size()));
  owners_.push_back({RefPtr<ICCMenuOwner>(owner), kind_, extra_, command});
  item->SetOnClick([this](TComponent& sender) { ItemClicked(static_cast<TMenuItem&>(sender)); });
  TMenuItem* added = parent->Add(std::move(item));
  ++added_;
  return added;
}

void TMenuManagerPlugin::ItemClicked(TMenuItem& item) {
  const std::intptr_t tag = item.Tag();
  if (tag < 0 || static_cast<std::size_t>(tag) >= owners_.size()) return;
  // A copy: the owner may build the next menu while it runs the command.
  const MenuOwnerEntry entry = owners_[static_cast<std::size_t>(tag)];
  if (entry.owner) entry.owner->ExecuteCommand(entry.kind, entry.extra, entry.command);
}

void TMenuManagerPlugin::SetItemImage(TMenuItem* item, HICON icon) {
  if (!useIcons_ || !item || !icon || !menu_) return;
  TCustomImageList* images = RequireImages();
  if (!images) return;
  TIcon added;
  if (adaptIcons_ && DesktopIsRightToLeft()) {
    // A copy at the list's size, mirrored; both copies go once the list has the image.
    TIcon sized;
    sized.SetHandle(static_cast<HICON>(::CopyImage(icon, IMAGE_ICON, images->Width(), images->Height(), 0)));
    if (sized.Empty()) return;
    added.SetHandle(MirrorIcon(sized.Handle(), true));
  } else {
    // The caller keeps its icon: the list gets a copy.
    added.SetHandle(::CopyIcon(icon));
  }
  if (added.Empty()) return;
  const int index = images->AddIcon(&added);
  if (index >= 0) item->SetImageIndex(index);
}

void TMenuManagerPlugin::SetItemState(TMenuItem* item, MenuItemState state, bool value) {
  if (!item) return;
  switch (state) {
    case MenuItemState::Checked: item->SetChecked(value); break;
    case MenuItemState::Default: item->SetDefault(value); break;
    case MenuItemState::Enabled: item->SetEnabled(value); break;
    case MenuItemState::Radio: item->SetRadioItem(value); break;
    case MenuItemState::WideCaption: item->SetWideString(value); break;
    case MenuItemState::Selected: item->SetSelected(value); break;
  }
}

void TMenuManagerPlugin::SetItemShortCut(TMenuItem* item, const std::wstring& text) {
  if (item) item->SetShortCut(TextToShortCut(text));
}

void TMenuManagerPlugin::SetItemHotkeyText(TMenuItem* item, const std::string& hotkeyName) {
  if (!item || hotkeyName.empty()) return;
  const RefPtr<IBOMObject> hotkeys = FindByPath(kHotKeysPath);
  if (!hotkeys || !OptionBool(*hotkeys, "Enabled", false)) return;
  const RefPtr<IBOMObject> hotkey = hotkeys->FindByPath(hotkeyName);
  if (!hotkey || !OptionBool(*hotkey, "Enabled", false)) return;
  const std::string text = OptionText(*hotkey, "hotkey", kNoHotKey);
  if (text.empty() || text == kNoHotKey) return;
  SetItemShortCut(item, HotKeyTextToDisplayText(text));
}

HMENU TMenuManagerPlugin::BuildMenu(ICCMenuOwner* owner, int kind, bool useIcons, int extra) {
  if (showing_) return nullptr;
  dpi_ = GetSystemDpi();
  adaptIcons_ = false;
  if (!Build(owner, kind, extra, useIcons, false)) {
    FreeMenu();
    return nullptr;
  }
  TMenuItem* root = menu_->Items();
  root->ReduceSeparators(false);
  root->RefillMenuHandle();
  return menu_->Handle();
}

bool TMenuManagerPlugin::OnHandlerThread() {
  const RefPtr<ICCApplication> application = Application();
  return !application || application->IsMainThread();
}

void TMenuManagerPlugin::ShowMenu(int x, int y) {
  if (menu_) menu_->Popup(x, y);
}

void TMenuManagerPlugin::ShowPopupMenu(int x, int y, ICCMenuOwner* owner, int kind, int extra, HWND ownerWindow,
                                       bool adaptIcons) {
  // The owner table has no lock and the pump below can re-enter: one menu at a time.
  if (showing_) return;
  ShowingScope scope(showing_, showingThread_);
  adaptIcons_ = adaptIcons;
  dpi_ = GetMonitorDpi(::MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST), 0);
  if (Build(owner, kind, extra, true, true)) {
    if (ownerWindow) ::SetForegroundWindow(ownerWindow);
    if (OnHandlerThread()) {
      ShowMenu(x, y);
    } else {
      // Another thread shows the menu from its own queue, once what is waiting there ran.
      const UINT service = GetSuiteNames().serviceMessage;
      if (menu_->WindowHandle()) ::SetFocus(menu_->WindowHandle());
      ::PostThreadMessageW(::GetCurrentThreadId(), service, kShowMenuServiceCommand, 0);
      MSG msg;
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!msg.hwnd && msg.message == service && msg.wParam == kShowMenuServiceCommand) {
          ShowMenu(x, y);
          continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
    }
    if (ownerWindow) ::SendMessageW(ownerWindow, WM_NULL, 0, 0);
  } else {
    FreeMenu();
  }
  extra_ = -1;
}

void TMenuManagerPlugin::ExecuteMenuCommand(int command) {
  if (!menu_ || command <= 0 || command > 0xFFFF) return;
  if (TMenuItem* item = menu_->FindItem(static_cast<std::uintptr_t>(command), TFindItemKind::fkCommand)) item->Click();
}

void TMenuManagerPlugin::CancelMenu() {
  if (!showing_ || !menu_) return;
  if (showingThread_.load() == ::GetCurrentThreadId())
    ::EndMenu();
  else if (const HWND window = menu_->WindowHandle())
    ::PostMessageW(window, WM_CANCELMODE, 0, 0);
}

}  // namespace cadrelle::center
