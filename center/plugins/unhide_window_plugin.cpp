#include "center/plugins/unhide_window_plugin.h"

#include <charconv>

#include "center/messenger/center_server.h"
#include "foundation/base/packed_readers.h"
#include "foundation/base/window_descriptions.h"
#include "foundation/languages/multi_languages.h"
#include "support/menus/menu_item.h"
#include "support/text/encoding.h"
#include "support/text/hex_text.h"
#include "support/text/packed_values.h"
#include "support/win/scoped_dc.h"
#include "support/windows/window_icons.h"

namespace cadrelle::center {
namespace {

constexpr char kWindowRegistryPath[] = "../WindowRegistry";
constexpr char kMenuManagerPath[] = "../MenuManager";
constexpr char kNoMode[] = "-undefined-";
constexpr char kTrayMode[] = "tray";
constexpr char kEdgeMode[] = "edge";
constexpr int kCaptionLetters = 80;  // captions are cut to the width of this many "M"

// The caption cut at a word with an ellipsis to the width of 80 letters "M" in the default
// GUI font.
std::wstring ShortenedCaption(const std::wstring& caption) {
  if (caption.empty()) return caption;
  win::WindowDc screen(nullptr);
  if (!screen) return caption;
  const HGDIOBJ old = ::SelectObject(screen.get(), ::GetStockObject(DEFAULT_GUI_FONT));
  const std::wstring letters(kCaptionLetters, L'M');
  SIZE limit{};
  ::GetTextExtentPoint32W(screen.get(), letters.c_str(), kCaptionLetters, &limit);
  // DT_MODIFYSTRING writes the shortened text and may need four characters more.
  std::wstring buffer = caption + std::wstring(4, L'\0');
  RECT r{0, 0, limit.cx, 100};
  ::DrawTextW(screen.get(), buffer.data(), static_cast<int>(caption.size()), &r,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_WORD_ELLIPSIS | DT_MODIFYSTRING);
  ::SelectObject(screen.get(), old);
  buffer.resize(buffer.find(L'\0') == std::wstring::npos ? buffer.size() : buffer.find(L'\0'));
  return buffer;
}

// The caption a registry item recorded for its window.
std::wstring RecordedCaption(IWindowParamsItem& item) {
  std::string wide;
  if (item.GetParam(kUnhideWideCaptionParam, wide)) return HexToWideBytes(wide);
  return AnsiToWide(item.GetParamDef(kUnhideCaptionParam, ""));
}

std::string IconText(HICON icon) { return std::to_string(static_cast<std::int32_t>(PackedHandle(icon))); }

void DestroyIconText(const std::string& text) noexcept {
  if (const HICON icon = UnhideIconOf(text)) ::DestroyIcon(icon);
}

}  // namespace

HICON UnhideIconOf(const std::string& text) noexcept {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value == 0) return nullptr;
  return HandleFromPacked<HICON>(static_cast<std::uint32_t>(value));
}

void TUnhideWindowPlugin::Initialize() {
  TPlugin::Initialize();
  typeName_ = "UnhideWindowPlugin";
}

void TUnhideWindowPlugin::SetOwner(IBOMObjectOwner* owner) {
  TPlugin::SetOwner(owner);
  if (!IsAttached() || !Application()) return;
  const RefPtr<ICCApplication> application = Application();
  application->AddWindowMessageListener(RefPtr<ICCWindowMessageListener>(this));
  listening_ = true;
  if (const auto owners = FindByPath("/").Query<ICCMenuOwnerRegistry>()) owners->AddMenuOwner(RefPtr<ICCMenuOwner>(this));
  RegisterMessageHandler("UnhideWindow", RefPtr<ICCMessageHandler>(this), VerifiedSendersOnly());
  RefPtr<ICCWindowRegistry> registry = FindByPath(kWindowRegistryPath).Query<ICCWindowRegistry>();
  if (registry) registry->AddListener(RefPtr<IGCNotificationReceiver>(this));
  RefPtr<ICCMenuManager> manager = FindByPath(kMenuManagerPath).Query<ICCMenuManager>();
  std::lock_guard<std::mutex> guard(registryLock_);
  registry_ = std::move(registry);
  menuManager_ = std::move(manager);
}

void TUnhideWindowPlugin::ClearOwner() {
  RefPtr<ICCWindowRegistry> registry;
  RefPtr<ICCMenuManager> manager;
  {
    std::lock_guard<std::mutex> guard(registryLock_);
    registry.swap(registry_);
    manager.swap(menuManager_);
  }
  manager.reset();
  if (registry) registry->RemoveListener(this);
  UnregisterMessageHandler(this);
  if (const RefPtr<ICCApplication> application = Application()) {
    if (const auto owners = FindByPath("/").Query<ICCMenuOwnerRegistry>()) owners->RemoveMenuOwner(this);
    if (listening_) application->RemoveWindowMessageListener(this);
  }
  listening_ = false;
  TPlugin::ClearOwner();
}

RefPtr<ICCMenuManager> TUnhideWindowPlugin::MenuManager() {
  std::lock_guard<std::mutex> guard(registryLock_);
  return menuManager_;
}

RefPtr<ICCWindowRegistry> TUnhideWindowPlugin::WindowRegistry() {
  std::lock_guard<std::mutex> guard(registryLock_);
  return registry_;
}

int TUnhideWindowPlugin::Notify(std::int32_t code, const std::string& data, std::string&,
                                const RequestContext& context) {
  if (code != kUnhideWindowHidden && code != kUnhideWindowRestored) return kNotifyHandled;
  const RefPtr<ICCWindowRegistry> registry = WindowRegistry();
  if (!registry) return kNotifyHandled;
  std::size_t position = 0;
  std::uint32_t packedWindow = 0;
  if (!UnpackCardinal(data, position, packedWindow)) return kNotifyHandled;
  const HWND window = HandleFromPacked<HWND>(packedWindow);
  // Only the verified process the system gives the window may report it hidden or shown.
  if (!context.VerifiedSenderOwnsWindow(window)) return kNotifyRefused;
  // Only windows the center already knows: a report never adds one.
  const RefPtr<IWindowParamsItem> item = registry->FindWindowItem(window);
  if (!item) return kNotifyHandled;
  if (code == kUnhideWindowRestored) {
    WindowRestored(*item);
    return kNotifyHandled;
  }
  std::string mode;
  std::wstring caption;
  if (!UnpackAnsiString(data, position, mode) || !UnpackWideString(data, position, caption)) return kNotifyHandled;
  WindowHidden(*item, window, mode, caption);
  return kNotifyHandled;
}

void TUnhideWindowPlugin::WindowHidden(IWindowParamsItem& item, HWND window, const std::string& mode,
                                       const std::wstring& caption) {
  item.SetParam(kMinimizeModeParam, mode);
  const std::string ansi = WideToAnsi(caption);
  item.SetParam(kUnhideCaptionParam, ansi);
  // The ANSI caption alone would lose what the code page cannot hold.
  if (AnsiToWide(ansi) != caption)
    item.SetParam(kUnhideWideCaptionParam, WideBytesToHex(caption));
  else
    item.DeleteParam(kUnhideWideCaptionParam);
  const HICON icon = GetWindowSmallIcon(window);
  std::string previous;
  item.ExchangeParam(kUnhideIconParam, icon ? IconText(icon) : std::string("0"), previous);
  DestroyIconText(previous);
  // The window may have gone while its icon was copied, after the sweep took the icon of its
  // item: then this copy is the item's last and goes too.
  if (!item.IsAlive()) {
    std::string late;
    if (item.ExchangeParam(kUnhideIconParam, "0", late)) DestroyIconText(late);
  }
}

void TUnhideWindowPlugin::WindowRestored(IWindowParamsItem& item) {
  std::string icon;
  if (item.TakeParam(kUnhideIconParam, icon)) DestroyIconText(icon);
  item.DeleteParam(kUnhideCaptionParam);
  item.DeleteParam(kUnhideWideCaptionParam);
  item.DeleteParam(kMinimizeModeParam);
}

void TUnhideWindowPlugin::ItemRemoved(IGCCollectionItem* item) {
  const auto params = dynamic_cast<IWindowParamsItem*>(item);
  if (!params) return;
  std::string icon;
  if (params->ExchangeParam(kUnhideIconParam, "0", icon)) DestroyIconText(icon);
}

void TUnhideWindowPlugin::WindowMessage(UINT message, WPARAM wParam, LPARAM, LRESULT&) {
  if (message != WM_COMMAND || wParam != kShowUnhideMenuCommand) return;
  const RefPtr<ICCMenuManager> manager = MenuManager();
  if (!manager) return;
  Log("ShowPopupMenu", {"Hotkey"});
  POINT at{};
  ::GetCursorPos(&at);
  manager->ShowPopupMenu(at.x, at.y, this, kUnhideMenuKind, static_cast<int>(kShowUnhideMenuCommand),
                         GetHandlerWindow(), true);
}

int TUnhideWindowPlugin::AddWindowItems(ICCMenuManager& manager, TMenuItem* target, const GCSnapshot& snapshot,
                                        const std::string& mode) {
  int added = 0;
  for (const GCSnapshotEntry& entry : snapshot) {
    const auto item = entry.item.Query<IWindowParamsItem>();
    if (!item || item->GetParamDef(kMinimizeModeParam, kNoMode) != mode) continue;
    if (!UnhideIconOf(item->GetParamDef(kUnhideIconParam, "0"))) continue;
    const std::wstring caption = ShortenedCaption(RecordedCaption(*item));
    const bool plain = AnsiToWide(WideToAnsi(caption)) == caption;
    const int command = static_cast<int>(PackedHandle(item->GetWindow()));
    TMenuItem* menuItem =
        manager.AddItem(target, plain ? caption : AnsiToWide(WideBytesToHex(caption)), command, this);
    if (!menuItem) continue;
    if (!plain) manager.SetItemState(menuItem, MenuItemState::WideCaption, true);
    // The sweeper may destroy the icon of a window that went: the image is copied while the
    // item holds it.
    item->UseParam(kUnhideIconParam, [&](const std::string& text) {
      if (const HICON icon = UnhideIconOf(text)) manager.SetItemImage(menuItem, icon);
    });
    ++added;
  }
  return added;
}

bool TUnhideWindowPlugin::BuildMenu(int kind, int extra, ICCMenuManager* manager, TMenuItem* parent) {
  if (!manager || !parent || kind == kMergedCenterMenuKind || !IsCenterRunning()) return false;
  TMenuItem* target = parent;
  if (extra == 0) {
    target = manager->AddItem(parent, GetLanguageString(L"AppCCMenu_Unhide", L"Unhide"), 0, nullptr);
    if (!target) return false;
    manager->SetItemHotkeyText(target, "ShowUnhideMenu");
  }
  TMenuItem* all =
      manager->AddItem(target, GetLanguageString(L"AppCCMenu_UnhideAll", L"Unhide all"), kUnhideAllCommand, this);
  manager->AddItem(target, L"-", 0, nullptr);
  int added = 0;
  if (const RefPtr<ICCWindowRegistry> registry = WindowRegistry()) {
    const GCSnapshot snapshot = registry->Snapshot();
    added = AddWindowItems(*manager, target, snapshot, kTrayMode);
    if (added > 0) manager->AddItem(target, L"-", 0, nullptr);
    added += AddWindowItems(*manager, target, snapshot, kEdgeMode);
  }
  if (added == 0) {
    // The menu's own root stays as it is when the items stand at the top level.
    if (target != parent) manager->SetItemState(target, MenuItemState::Enabled, false);
    if (all) manager->SetItemState(all, MenuItemState::Enabled, false);
  }
  return true;
}

void TUnhideWindowPlugin::ExecuteCommand(int, int, int command) {
  if (command == 0) return;
  const RefPtr<ICCWindowRegistry> registry = WindowRegistry();
  if (!registry) return;
  // Only windows still recorded as hidden: a handle of a window that went may name another.
  const auto stillHidden = [](IWindowParamsItem& item) {
    std::string mode;
    return item.GetParam(kMinimizeModeParam, mode) && UnhideIconOf(item.GetParamDef(kUnhideIconParam, "0"));
  };
  if (command == kUnhideAllCommand) {
    bool first = true;
    for (const GCSnapshotEntry& entry : registry->Snapshot()) {
      const auto item = entry.item.Query<IWindowParamsItem>();
      if (!item || !item->GetWindow() || !stillHidden(*item)) continue;
      ::ShowWindow(item->GetWindow(), first ? SW_SHOW : SW_SHOWNA);
      first = false;
    }
    Log("UnhideAll", {"ContextMenu"});
    return;
  }
  const HWND window = HandleFromPacked<HWND>(static_cast<std::uint32_t>(command));
  const RefPtr<IWindowParamsItem> item = registry->FindWindowItem(window);
  if (!item || !stillHidden(*item) || !::IsWindow(window)) return;
  ::ShowWindow(window, SW_SHOW);
  Log("Unhide", {"ContextMenu", DescribeWindow(window, true, false, false, false)});
}

}  // namespace cadrelle::center
