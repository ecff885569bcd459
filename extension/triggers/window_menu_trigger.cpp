#include "extension/triggers/window_menu_trigger.h"

#include <algorithm>

#include "hookengine/framework/menu_structure.h"
#include "hookengine/messages/library_messages.h"
#include "support/menus/popup_menu.h"
#include "support/os/host_switches.h"
#include "support/text/encoding.h"
#include "support/text/hex_text.h"
#include "support/windows/window_class.h"

namespace cadrelle::hook {
namespace {

// The message that opens the window menu at the screen point in lParam.
constexpr UINT kPopupWindowMenu = 0x313;
// Sent before a menu of a window whose menu bar the system draws opens (application frames).
constexpr UINT kUahInitMenu = 0x93;
constexpr wchar_t kActiveStandInProperty[] = L"{0BB5F2AC-74E1-4F12-BDDD-3D111A60ECBF}";
// How often a tree whose ids collide with the system menu's is made again.
constexpr int kIdCollisionRetries = 4;

bool Contains(const std::vector<UINT>& ids, UINT id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The 32-bit build speaks to the menu in the system's ANSI code page.
bool InsertMenuText(HMENU menu, int position, UINT flags, UINT_PTR id, const std::wstring* caption) {
#if CADRELLE_BITS == 32
  const std::string ansi = caption ? WideToAnsi(*caption) : std::string();
  return ::InsertMenuA(menu, static_cast<UINT>(position), flags, id, caption ? ansi.c_str() : nullptr) != FALSE;
#else
  return ::InsertMenuW(menu, static_cast<UINT>(position), flags, id, caption ? caption->c_str() : nullptr) != FALSE;
#endif
}

bool ReadMenuItem(HMENU menu, int position, UINT mask, MENUITEMINFOW& info) {
  info = MENUITEMINFOW{};
  info.cbSize = sizeof(info);
  info.fMask = mask;
  return ::GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info) != FALSE;
}

// Every command id of the menu's items that open no submenu, below its submenus too.
void CollectCommandIds(HMENU menu, std::vector<UINT>& ids, int depth = 0) {
  if (!menu || depth > 8) return;
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOW info;
    if (!ReadMenuItem(menu, i, MIIM_ID | MIIM_SUBMENU, info)) continue;
    if (info.hSubMenu)
      CollectCommandIds(info.hSubMenu, ids, depth + 1);
    else
      ids.push_back(info.wID);
  }
}

// Whether an item of the tree that would become a menu item has an id of the list.
bool TreeHoldsId(TMenuItem* parent, const std::vector<UINT>& ids) {
  for (int i = 0; i < parent->Count(); ++i) {
    TMenuItem* item = parent->Items(i);
    if (item->Count() > 0 ? TreeHoldsId(item, ids) : Contains(ids, item->Command())) return true;
  }
  return false;
}

}  // namespace

// ---- agent -------------------------------------------------------------------------------

void TEAWindowMenuAgent::AddMenuItems(TMenuItem* parent, TMenuKind kind) {
  if (!parent) return;
  RefPtr<IAction> action = FindAction();
  if (!action) return;
  const std::string text = action->GetMenuStructure(kind, RefPtr<IAgent>(this));
  if (text.empty()) return;
  // The click holds the agent: the tree outlives the menu, and the agent may leave meanwhile.
  RefPtr<TEAWindowMenuAgent> self(this);
  FillMenuFromStructure(parent, text, [self](TComponent& item) { self->MenuItemClick(item); },
                        static_cast<std::intptr_t>(kind));
}

void TEAWindowMenuAgent::MenuItemClick(TComponent& item) {
  RefPtr<IAgent> self(this);
  RefPtr<IAction> action = FindAction();
  if (!action) return;
  auto* menuItem = dynamic_cast<TMenuItem*>(&item);
  const auto kind = static_cast<TMenuKind>(menuItem ? menuItem->Tag() : 0);
  action->ExecuteMenuCommand(WideToAnsi(item.Name()), self, kind);
}

// ---- trigger -----------------------------------------------------------------------------

TEAWindowMenuTrigger::TEAWindowMenuTrigger() = default;
TEAWindowMenuTrigger::~TEAWindowMenuTrigger() = default;

void TEAWindowMenuTrigger::Initialize() {
  TEATrigger::Initialize();
  SetDefaultAgentType(kWindowMenuAgentType);
  isGoogleChrome_ = GetHostExeName() == L"chrome.exe";
}

void TEAWindowMenuTrigger::InitParam(const std::string& name, const std::string& value) {
  if (name == "Caption")
    optionsMenuCaption_ = HexToAnsiBytes(value);
  else
    TEATrigger::InitParam(name, value);
}

HWND TEAWindowMenuTrigger::Window() const {
  RefPtr<IWindowHandler> handler = Owner() ? Owner()->GetWindowHandler() : nullptr;
  return handler ? handler->GetWnd() : nullptr;
}

HMENU TEAWindowMenuTrigger::SystemMenu() const {
  const HWND window = Window();
  return window ? ::GetSystemMenu(window, FALSE) : nullptr;
}

bool TEAWindowMenuTrigger::IsProperWindow(HWND window) {
  if (IsDevenvHwndWrapperWindow(window) && ::GetWindow(window, GW_OWNER)) return false;
  if (::GetSystemMenu(window, FALSE)) return true;
  RefPtr<IWindowHandler> handler = Owner() ? Owner()->GetWindowHandler() : nullptr;
  if (handler && handler->GetProp("ForceSystemMenu", 0) != 0) return true;
  const HostSwitches& host = Host();
  if (host.HostIsEhshell || host.HostIsKingsoftOffice || host.HostIsSvenskaSpelsPoker || host.HostIsFoxitReader ||
      host.HostIsMindManager)
    return true;
  return ::GetPropW(window, kActiveStandInProperty) != nullptr;
}

void TEAWindowMenuTrigger::AttachWindow() {
  RefPtr<IWindowHandler> handler = Owner() ? Owner()->GetWindowHandler() : nullptr;
  if (handler && (Host().HostIsFoxitReader || Host().HostIsMindManager)) {
    handler->Office2007SubclassingSubscribe(RefPtr<IOffice2007MenuBarMessageHandler>(this));
    officeSubscribed_ = true;
  }
  const HWND window = handler ? handler->GetWnd() : nullptr;
  liveMailCaptionWindow_ =
      window ? ::FindWindowExW(window, nullptr, L"Browser Native Window Bar Class", nullptr) : nullptr;
  TEATrigger::AttachWindow();
}

void TEAWindowMenuTrigger::DetachWindow() {
  const RefPtr<ITrigger> hold(this);
  if (officeSubscribed_) {
    if (RefPtr<IWindowHandler> handler = Owner() ? Owner()->GetWindowHandler() : nullptr)
      handler->Office2007SubclassingUnsubscribe(this);
    officeSubscribed_ = false;
  }
  RemoveWindowMenuItems(true);
  TEATrigger::DetachWindow();
}

void TEAWindowMenuTrigger::Done() {
  // The tree's clicks hold the agents: it goes before they do.
  innerWindowMenu_.reset();
  TEATrigger::Done();
}

ComponentPtr<TPopupMenu> TEAWindowMenuTrigger::MakeItemTree() {
  ComponentPtr<TPopupMenu> tree = MakeComponent<TPopupMenu>(nullptr, 1.0, 1.0);
  RefPtr<IWindowHandler> handler = Owner() ? Owner()->GetWindowHandler() : nullptr;
  tree->SetWindowHandle(handler ? handler->GetServiceWnd() : nullptr);
  RefPtr<IAgents> agents = GetAgents();
  TMenuItem* root = tree->Items();
  const auto eachAgent = [&](TMenuItem* parent, TMenuKind kind) {
    if (!agents) return;
    for (int i = 0; i < agents->Count(); ++i)
      if (RefPtr<IEAWindowMenuAgent> agent = agents->GetItems(i).Query<IEAWindowMenuAgent>())
        agent->AddMenuItems(parent, kind);
  };
  eachAgent(root, TMenuKind::mkNormal);
  ComponentPtr<TMenuItem> options = MakeComponent<TMenuItem>(nullptr);
  options->SetCaption(AnsiToWide(optionsMenuCaption_));
  eachAgent(options.get(), TMenuKind::mkOptions);
  if (options->Count() > 0) root->Add(std::move(options));
  if (root->Count() == 0) return nullptr;
  ComponentPtr<TMenuItem> separator = MakeComponent<TMenuItem>(nullptr);
  separator->SetCaption(L"-");
  root->Insert(0, std::move(separator));
  return tree;
}

void TEAWindowMenuTrigger::BuildWindowMenuItems() {
  const RefPtr<ITrigger> hold(this);
  RemoveWindowMenuItems(true);
  const HMENU systemMenu = SystemMenu();
  if (!systemMenu) return;
  systemMenuIds_.clear();
  CollectCommandIds(systemMenu, systemMenuIds_);
  // A tree whose ids the system menu holds is kept while the next one is made, so the next
  // one gets other ids.
  std::vector<ComponentPtr<TPopupMenu>> collided;
  try {
    for (int attempt = 0;; ++attempt) {
      innerWindowMenu_ = MakeItemTree();
      if (!innerWindowMenu_ || attempt == kIdCollisionRetries ||
          !TreeHoldsId(innerWindowMenu_->Items(), systemMenuIds_))
        break;
      collided.push_back(std::move(innerWindowMenu_));
    }
  } catch (...) {
    // Out of menu ids or memory: the menu opens without the items, the other handlers still
    // see the message.
    innerWindowMenu_.reset();
  }
  collided.clear();
  if (!innerWindowMenu_) return;
  int position = -1;
  const int count = ::GetMenuItemCount(systemMenu);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOW info;
    if (ReadMenuItem(systemMenu, i, MIIM_FTYPE, info) && (info.fType & MFT_SEPARATOR)) {
      position = i;
      break;
    }
  }
  InsertMenuItems(innerWindowMenu_->Items(), systemMenu, position, true);
}

void TEAWindowMenuTrigger::InsertMenuItems(TMenuItem* parent, HMENU menu, int position, bool topLevel) {
  for (int i = 0; i < parent->Count(); ++i) {
    TMenuItem* item = parent->Items(i);
    const std::wstring caption = item->ShownCaption();
    bool inserted = false;
    if (item->Count() > 0) {
      const HMENU sub = ::CreatePopupMenu();
      if (!sub) continue;
      InsertMenuItems(item, sub, -1, false);
      inserted = InsertMenuText(menu, position, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), &caption);
      if (!inserted) {
        ::DestroyMenu(sub);
        continue;
      }
      if (topLevel) subMenus_.push_back(sub);
    } else if (Contains(systemMenuIds_, item->Command())) {
      continue;  // the program's own item keeps its id
    } else if (item->IsLine()) {
      inserted = InsertMenuText(menu, position, MF_BYPOSITION | MF_SEPARATOR, item->Command(), nullptr);
    } else {
      UINT flags = MF_BYPOSITION;
      if (item->Checked()) flags |= MF_CHECKED;
      if (!item->Enabled()) flags |= MF_GRAYED;
      if (item->Break() == TMenuBreak::mbBreak) flags |= MF_MENUBREAK;
      if (item->Break() == TMenuBreak::mbBarBreak) flags |= MF_MENUBARBREAK;
      inserted = InsertMenuText(menu, position, flags, item->Command(), &caption);
      if (inserted && item->HasBitmap()) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_BITMAP;
        info.hbmpItem = item->Bitmap().Handle();
        if (info.hbmpItem)
          ::SetMenuItemInfoW(menu, position < 0 ? static_cast<UINT>(::GetMenuItemCount(menu) - 1)
                                                : static_cast<UINT>(position),
                             TRUE, &info);
      }
    }
    if (!inserted) continue;
    if (item->Count() == 0) insertedIds_.push_back(item->Command());
    if (position != -1) ++position;
  }
}

void TEAWindowMenuTrigger::RemoveWindowMenuItems(bool freeInner) {
  if (innerWindowMenu_) {
    const HWND window = Window();
    const HMENU systemMenu = window && ::IsWindow(window) ? ::GetSystemMenu(window, FALSE) : nullptr;
    if (systemMenu) {
      // Only the top level holds what was inserted there; a submenu goes with its items.
      for (int i = ::GetMenuItemCount(systemMenu) - 1; i >= 0; --i) {
        MENUITEMINFOW info;
        if (!ReadMenuItem(systemMenu, i, MIIM_ID | MIIM_SUBMENU, info)) continue;
        const bool ours = info.hSubMenu ? std::find(subMenus_.begin(), subMenus_.end(), info.hSubMenu) != subMenus_.end()
                                        : Contains(insertedIds_, info.wID);
        if (ours) ::DeleteMenu(systemMenu, static_cast<UINT>(i), MF_BYPOSITION);
      }
    }
    subMenus_.clear();
  }
  if (freeInner) {
    innerWindowMenu_.reset();
    insertedIds_.clear();
  }
}

TMenuItem* TEAWindowMenuTrigger::ShownItem(UINT id) const {
  if (!innerWindowMenu_ || id == 0 || !Contains(insertedIds_, id)) return nullptr;
  return innerWindowMenu_->FindItem(id, TFindItemKind::fkCommand);
}

void TEAWindowMenuTrigger::ReenableWindowMenuItems(HMENU menu) {
  if (!innerWindowMenu_ || !menu) return;
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOW info;
    if (!ReadMenuItem(menu, i, MIIM_STATE | MIIM_SUBMENU | MIIM_ID, info)) continue;
    if (!(info.fState & (MFS_GRAYED | MFS_DISABLED))) continue;
    bool ours = false;
    if (info.hSubMenu) {
      ours = std::find(subMenus_.begin(), subMenus_.end(), info.hSubMenu) != subMenus_.end();
    } else {
      const TMenuItem* item = ShownItem(info.wID);
      ours = item && item->Enabled();
    }
    if (!ours) continue;
    MENUITEMINFOW state{};
    state.cbSize = sizeof(state);
    state.fMask = MIIM_STATE;
    state.fState = info.fState & ~(MFS_GRAYED | MFS_DISABLED);
    ::SetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &state);
  }
}

bool TEAWindowMenuTrigger::BeforeMessage(TMessage& message) {
  const HWND window = Window();
  if (!window) return false;
  RefPtr<IWindowHandler> handler = Owner() ? Owner()->GetWindowHandler() : nullptr;
  const bool applicationFrame = handler && handler->IsApplicationFrameWindow();
  switch (message.Msg) {
    case kUahInitMenu:
      if (applicationFrame && message.LParam &&
          *reinterpret_cast<const HMENU*>(message.LParam) == ::GetSystemMenu(window, FALSE))
        BuildWindowMenuItems();
      return false;
    case WM_COMMAND:
    case WM_SYSCOMMAND: {
      if (message.Msg == WM_COMMAND && !applicationFrame) return false;
      TMenuItem* item = ShownItem(static_cast<UINT>(message.WParam & 0xFFFFFFFFu));
      if (!item) return false;
      const RefPtr<ITrigger> hold(this);
      item->Click();
      return true;
    }
    case WM_INITMENUPOPUP:
      if (reinterpret_cast<HMENU>(message.WParam) == ::GetSystemMenu(window, FALSE) && !isGoogleChrome_)
        BuildWindowMenuItems();
      return false;
    case WM_MENUSELECT:
      if (applicationFrame && HIWORD(message.WParam) == 0xFFFF) {
        RemoveWindowMenuItems(false);
        return false;
      }
      return ShownItem(LOWORD(message.WParam)) != nullptr;
    case WM_UNINITMENUPOPUP:
      if (reinterpret_cast<HMENU>(message.WParam) == ::GetSystemMenu(window, FALSE)) RemoveWindowMenuItems(false);
      return false;
    default:
      return false;
  }
}

void TEAWindowMenuTrigger::AfterMessage(TMessage& message, bool) {
  const HWND window = Window();
  if (!window) return;
  switch (message.Msg) {
    case WM_STYLECHANGED:
      if (message.WParam == static_cast<WPARAM>(GWL_STYLE) && message.LParam) {
        const auto* styles = reinterpret_cast<const STYLESTRUCT*>(message.LParam);
        if (!(styles->styleOld & WS_SYSMENU) && (styles->styleNew & WS_SYSMENU)) ::GetSystemMenu(window, FALSE);
      }
      break;
    case WM_NCRBUTTONUP:
      if (liveMailCaptionWindow_) {
        RECT rect{};
        if (::GetWindowRect(liveMailCaptionWindow_, &rect) && rect.bottom != rect.top)
          ::PostMessageW(window, kPopupWindowMenu, 0, message.LParam);
      }
      break;
    case WM_INITMENUPOPUP: {
      const auto menu = reinterpret_cast<HMENU>(message.WParam);
      if (isGoogleChrome_) {
        if (menu == ::GetSystemMenu(window, FALSE)) BuildWindowMenuItems();
      } else if (HIWORD(message.LParam) != 0 || menu == ::GetSystemMenu(window, FALSE)) {
        ReenableWindowMenuItems(menu);
      }
      break;
    }
    default:
      break;
  }
}

bool TEAWindowMenuTrigger::BeforeChildMessage(HWND, TMessage& message) {
  if (message.Msg != WM_CONTEXTMENU) return false;
  if (const HWND window = Window()) {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ::SendMessageW(window, kPopupWindowMenu, 0, MAKELPARAM(cursor.x, cursor.y));
  }
  message.Msg = WM_NULL;
  return true;
}

}  // namespace cadrelle::hook
