#include "ui/widgets/tool_bar.h"

#include <algorithm>

#include "foundation/icons/image_list_icons.h"
#include "support/menus/menu_item.h"
#include "support/menus/popup_menu.h"
#include "support/os/theme_bindings.h"
#include "support/win/scoped_dc.h"
#include "ui/widgets/property_text.h"

namespace cadrelle::widgets {

namespace {

// The room one edge takes on a side: a pixel for each of the inner and outer styles.
int EdgeWidth(EdgeStyle inner, EdgeStyle outer) noexcept {
  return (inner != EdgeStyle::None ? 1 : 0) + (outer != EdgeStyle::None ? 1 : 0);
}

// Resizes the list, its images drawn again at the new size (a new size empties a list).
void ResizeKeepingImages(TCustomImageList& list, int width, int height) {
  if (width == list.Width() && height == list.Height()) return;
  std::vector<HICON> icons;
  if (list.HandleAllocated())
    for (int i = 0; i < list.Count(); ++i) icons.push_back(::ImageList_GetIcon(list.Handle(), i, ILD_NORMAL));
  list.SetWidth(std::max(1, width));
  list.SetHeight(std::max(1, height));
  for (HICON icon : icons) {
    // A lost image keeps its place: the indices the buttons show must stay valid.
    if (!icon || AddIconToImageList(list, icon) < 0) list.Add(nullptr, nullptr);
    if (icon) ::DestroyIcon(icon);
  }
}

}  // namespace

EdgeBorders EdgeBordersFromText(std::string_view property, std::wstring_view text) {
  return static_cast<EdgeBorders>(ChoiceSetFromText(property, text, {L"ebLeft", L"ebTop", L"ebRight", L"ebBottom"}));
}

EdgeStyle EdgeStyleFromText(std::string_view property, std::wstring_view text) {
  return static_cast<EdgeStyle>(ChoiceFromText(property, text, {L"esNone", L"esRaised", L"esLowered"}));
}

// ------------------------------------------------------------------------------ a button

ToolButton::ToolButton(TComponent* owner) : TComponent(owner) {}

ToolButton::~ToolButton() {
  if (bar_) bar_->Remove(this);
}

void ToolButton::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  if (component == menuItem_) menuItem_ = nullptr;
  if (component == dropdownMenu_) dropdownMenu_ = nullptr;
}

void ToolButton::SetBar(ToolBar* bar, int index) {
  if (bar_ == bar && bar == nullptr) return;
  if (bar_) bar_->Remove(this);
  if (bar) bar->Insert(this, index);
}

int ToolButton::Index() const noexcept {
  if (!bar_) return -1;
  const auto& all = bar_->Buttons();
  const auto at = std::find(all.begin(), all.end(), this);
  return at == all.end() ? -1 : static_cast<int>(at - all.begin());
}

void ToolButton::Changed(Change change) {
  if (bar_) bar_->ButtonChanged(*this, change);
}

void ToolButton::SetStyle(ToolButtonStyle style) { Assign(style_, style, Change::Layout); }

void ToolButton::SetCaption(std::wstring caption) { Assign(caption_, std::move(caption), Change::Text); }

void ToolButton::SetImageIndex(int index) { Assign(imageIndex_, index, Change::Image); }

void ToolButton::SetEnabled(bool value) { Assign(enabled_, value, Change::State); }

void ToolButton::SetVisible(bool value) { Assign(visible_, value, Change::State); }

void ToolButton::SetDown(bool value) { Assign(down_, value, Change::State); }

void ToolButton::SetAutoSize(bool value) { Assign(autoSize_, value, Change::Layout); }

void ToolButton::SetSeparatorWidth(int value) { Assign(separatorWidth_, value, Change::Layout); }

void ToolButton::SetMenuItem(TMenuItem* item) {
  if (menuItem_ == item) return;
  if (menuItem_) RemoveFreeNotification(menuItem_);
  menuItem_ = item;
  if (item) FreeNotification(item);
}

void ToolButton::SetDropdownMenu(TPopupMenu* menu) {
  if (dropdownMenu_ == menu) return;
  if (dropdownMenu_) RemoveFreeNotification(dropdownMenu_);
  dropdownMenu_ = menu;
  if (menu) FreeNotification(menu);
}

void ToolButton::Click() {
  if (enabled_ && OnClick) {
    const auto handler = OnClick;  // the handler may replace itself
    handler(*this);
  }
}

RECT ToolButton::Rect() const {
  RECT rect{};
  if (bar_ && bar_->HandleAllocated() && visible_)
    ::SendMessageW(bar_->HandleIfExists(), TB_GETRECT, static_cast<WPARAM>(commandId_), reinterpret_cast<LPARAM>(&rect));
  return rect;
}

// ---------------------------------------------------------------------------------- a bar

ToolBar::ToolBar() {
  SetBounds(0, 0, 150, 29);
  auto redraw = [this](TCustomImageList&) {
    if (HandleAllocated() && !updating_) {
      ApplyLists();
      ::InvalidateRect(HandleIfExists(), nullptr, TRUE);
    }
  };
  imagesLink_.SetOnChange(redraw);
  disabledLink_.SetOnChange(redraw);
}

ToolBar::~ToolBar() {
  // The buttons still on the bar go with it; their owners are told as usual.
  ++updating_;
  while (!buttons_.empty()) FreeComponent(buttons_.back());
  FreeImageLists();
}

ToolButton* ToolBar::FindButton(int commandId) const noexcept {
  for (ToolButton* button : buttons_)
    if (button->commandId_ == commandId) return button;
  return nullptr;
}

int ToolBar::NextCommandId() noexcept {
  // Ids of one bar only; 0 is never used.
  do {
    lastCommandId_ = lastCommandId_ >= 0x7FFF ? 1 : lastCommandId_ + 1;
  } while (FindButton(lastCommandId_));
  return lastCommandId_;
}

void ToolBar::Insert(ToolButton* button, int index) {
  if (index < 0 || index > static_cast<int>(buttons_.size())) index = static_cast<int>(buttons_.size());
  button->commandId_ = NextCommandId();
  buttons_.insert(buttons_.begin() + index, button);
  button->bar_ = this;
  if (HandleAllocated() && !updating_) {
    AddToWindow(*button, index);
    FitToButtons();
  } else {
    pending_ = true;
  }
}

void ToolBar::Remove(ToolButton* button) noexcept {
  const auto at = std::find(buttons_.begin(), buttons_.end(), button);
  if (at == buttons_.end()) return;
  const int index = static_cast<int>(at - buttons_.begin());
  buttons_.erase(at);
  button->bar_ = nullptr;
  if (HWND window = HandleIfExists()) {
    ::SendMessageW(window, TB_DELETEBUTTON, static_cast<WPARAM>(index), 0);
    if (!updating_) FitToButtons();
  }
}

TBBUTTON ToolBar::Describe(const ToolButton& button) const {
  TBBUTTON b{};
  const bool separator = button.style_ == ToolButtonStyle::Separator || button.style_ == ToolButtonStyle::Divider;
  b.iBitmap = separator ? button.separatorWidth_ : (button.imageIndex_ >= 0 ? button.imageIndex_ : I_IMAGENONE);
  b.idCommand = button.commandId_;
  b.fsState = static_cast<BYTE>((button.enabled_ ? TBSTATE_ENABLED : 0) | (button.visible_ ? 0 : TBSTATE_HIDDEN) |
                                (button.down_ ? TBSTATE_CHECKED : 0));
  BYTE style = BTNS_BUTTON;
  switch (button.style_) {
    case ToolButtonStyle::Check: style = BTNS_CHECK; break;
    case ToolButtonStyle::DropDown: style = BTNS_DROPDOWN; break;
    case ToolButtonStyle::Separator:
    case ToolButtonStyle::Divider: style = BTNS_SEP; break;
    default: break;
  }
  const bool captions = showCaptions_ || list_;
  // An image-only button keeps the bar's button size; only captions make a button grow.
  if (button.autoSize_ && captions && !separator) style |= BTNS_AUTOSIZE;
  b.fsStyle = style;
  b.iString = captions && !separator ? reinterpret_cast<INT_PTR>(button.caption_.c_str()) : -1;
  return b;
}

void ToolBar::AddToWindow(const ToolButton& button, int index) {
  TBBUTTON b = Describe(button);
  ::SendMessageW(HandleIfExists(), TB_INSERTBUTTONW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b));
}

void ToolBar::ButtonChanged(ToolButton& button, ToolButton::Change change) {
  if (!HandleAllocated() || updating_) {
    pending_ = true;
    return;
  }
  const int index = button.Index();
  if (index < 0) return;
  const HWND window = HandleIfExists();
  const TBBUTTON described = Describe(button);
  const bool separator = described.fsStyle & BTNS_SEP;
  switch (change) {
    case ToolButton::Change::State:
      // In place, without a redraw of the whole bar: state changes come often (every command
      // update) and also while the bar handles the button's own click.
      ::SendMessageW(window, TB_SETSTATE, static_cast<WPARAM>(button.commandId_), MAKELPARAM(described.fsState, 0));
      FitToButtons();
      return;
    case ToolButton::Change::Image:
      if (!separator) {
        ::SendMessageW(window, TB_CHANGEBITMAP, static_cast<WPARAM>(button.commandId_), described.iBitmap);
        return;
      }
      break;
    case ToolButton::Change::Text:
      if (described.iString == -1) return;  // captions do not show
      break;
    case ToolButton::Change::Layout:
      break;
  }
  // Replaced as a whole: style, text and separator width cannot all be set in place.
  ::SendMessageW(window, WM_SETREDRAW, FALSE, 0);
  ::SendMessageW(window, TB_DELETEBUTTON, static_cast<WPARAM>(index), 0);
  AddToWindow(button, index);
  ::SendMessageW(window, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(window, nullptr, TRUE);
  FitToButtons();
}

void ToolBar::Rebuild() {
  const HWND window = HandleIfExists();
  if (!window) return;
  pending_ = false;
  ::SendMessageW(window, WM_SETREDRAW, FALSE, 0);
  while (::SendMessageW(window, TB_BUTTONCOUNT, 0, 0) > 0) ::SendMessageW(window, TB_DELETEBUTTON, 0, 0);
  ApplyLists();
  ApplySizes();
  for (std::size_t i = 0; i < buttons_.size(); ++i) AddToWindow(*buttons_[i], static_cast<int>(i));
  ::SendMessageW(window, TB_AUTOSIZE, 0, 0);
  ::SendMessageW(window, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(window, nullptr, TRUE);
  FitToButtons();
}

void ToolBar::EndUpdate() {
  if (updating_ > 0 && --updating_ == 0 && pending_) Rebuild();
}

void ToolBar::ApplyLists() {
  const HWND window = HandleIfExists();
  if (!window) return;
  ::SendMessageW(window, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_ ? images_->Handle() : nullptr));
  ::SendMessageW(window, TB_SETDISABLEDIMAGELIST, 0,
                 reinterpret_cast<LPARAM>(disabledImages_ ? disabledImages_->Handle() : nullptr));
}

void ToolBar::ApplySizes() {
  const HWND window = HandleIfExists();
  if (!window) return;
  if (images_)
    ::SendMessageW(window, TB_SETBITMAPSIZE, 0, MAKELPARAM(images_->Width(), images_->Height()));
  ::SendMessageW(window, TB_SETBUTTONSIZE, 0, MAKELPARAM(buttonSize_.cx, buttonSize_.cy));
}

void ToolBar::SetButtonSize(int width, int height) {
  buttonSize_ = SIZE{std::max(0, width), std::max(0, height)};
  if (HandleAllocated() && !updating_) Rebuild();
  else pending_ = true;
}

SIZE ToolBar::ButtonSize() const {
  if (HWND window = HandleIfExists()) {
    const auto size = static_cast<DWORD>(::SendMessageW(window, TB_GETBUTTONSIZE, 0, 0));
    return SIZE{LOWORD(size), HIWORD(size)};
  }
  return buttonSize_;
}

TCustomImageList& ToolBar::MakeImages(int width, int height) {
  if (images_) images_->UnRegisterChanges(imagesLink_);
  images_ = TCustomImageList::CreateSize(std::max(1, width), std::max(1, height));
  images_->RegisterChanges(imagesLink_);
  ApplyLists();
  return *images_;
}

TCustomImageList& ToolBar::MakeDisabledImages(int width, int height) {
  if (disabledImages_) disabledImages_->UnRegisterChanges(disabledLink_);
  disabledImages_ = TCustomImageList::CreateSize(std::max(1, width), std::max(1, height));
  disabledImages_->RegisterChanges(disabledLink_);
  ApplyLists();
  return *disabledImages_;
}

void ToolBar::FreeImageLists() noexcept {
  if (HWND window = HandleIfExists()) {
    ::SendMessageW(window, TB_SETIMAGELIST, 0, 0);
    ::SendMessageW(window, TB_SETDISABLEDIMAGELIST, 0, 0);
  }
  if (images_) images_->UnRegisterChanges(imagesLink_);
  if (disabledImages_) disabledImages_->UnRegisterChanges(disabledLink_);
  images_.reset();
  disabledImages_.reset();
}

void ToolBar::SetImageSize(int width, int height) {
  ++updating_;
  if (images_) ResizeKeepingImages(*images_, width, height);
  if (disabledImages_) ResizeKeepingImages(*disabledImages_, width, height);
  --updating_;
  pending_ = true;
  if (!updating_ && HandleAllocated()) Rebuild();
}

void ToolBar::SetFlat(bool value) {
  if (flat_ == value) return;
  flat_ = value;
  if (HWND window = HandleIfExists()) {
    const auto style = static_cast<DWORD>(::SendMessageW(window, TB_GETSTYLE, 0, 0));
    ::SendMessageW(window, TB_SETSTYLE, 0, value ? (style | TBSTYLE_FLAT) : (style & ~TBSTYLE_FLAT));
    ::InvalidateRect(window, nullptr, TRUE);
  }
}

void ToolBar::SetList(bool value) {
  if (list_ == value) return;
  list_ = value;
  RecreateHandle();
  FitToButtons();
}

void ToolBar::SetShowCaptions(bool value) {
  if (showCaptions_ == value) return;
  showCaptions_ = value;
  // Texts are given or withheld when the buttons are added.
  if (HandleAllocated() && !updating_) Rebuild();
  else pending_ = true;
}

void ToolBar::SetWrapable(bool value) {
  if (wrapable_ == value) return;
  wrapable_ = value;
  RecreateHandle();
}

void ToolBar::SetTransparent(bool value) {
  if (transparent_ == value) return;
  transparent_ = value;
  RecreateHandle();
}

void ToolBar::SetAutoSize(bool value) {
  autoSize_ = value;
  FitToButtons();
}

void ToolBar::SetEdges(EdgeBorders borders, EdgeStyle inner, EdgeStyle outer) {
  if (borders == borders_ && inner == inner_ && outer == outer_) return;
  borders_ = borders;
  inner_ = inner;
  outer_ = outer;
  if (HWND window = HandleIfExists())
    ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  FitToButtons();
}

void ToolBar::SetThemeOff(bool off) {
  const bool was = themeOff_;
  themeOff_ = off;
  HWND window = HandleIfExists();
  if (!window || !ThemesAvailable() || (!off && !was)) return;
  using SetTheme = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
  // Empty names take the style away; none give the window the application's style again.
  if (auto setTheme = reinterpret_cast<SetTheme>(ThemeFunction("SetWindowTheme")))
    off ? setTheme(window, L"", L"") : setTheme(window, nullptr, nullptr);
}

SIZE ToolBar::ContentSize() const {
  SIZE size{0, 0};
  const int edge = EdgeWidth(inner_, outer_);
  const int horizontal = ((borders_ & ebLeft) ? edge : 0) + ((borders_ & ebRight) ? edge : 0);
  const int vertical = ((borders_ & ebTop) ? edge : 0) + ((borders_ & ebBottom) ? edge : 0);
  if (HWND window = HandleIfExists()) {
    for (const ToolButton* button : buttons_) {
      if (!button->visible_) continue;
      const RECT r = button->Rect();
      size.cx = std::max<LONG>(size.cx, r.right);
      size.cy = std::max<LONG>(size.cy, r.bottom);
    }
    if (size.cy == 0) size.cy = ButtonSize().cy;
    (void)window;
  } else {
    for (const ToolButton* button : buttons_)
      if (button->visible_)
        size.cx += button->style_ == ToolButtonStyle::Separator || button->style_ == ToolButtonStyle::Divider
                       ? button->separatorWidth_
                       : buttonSize_.cx;
    size.cy = buttonSize_.cy;
  }
  return SIZE{size.cx + horizontal, size.cy + vertical};
}

void ToolBar::FitToButtons() {
  if (!autoSize_ || updating_) return;
  const SIZE wanted = ContentSize();
  const Align align = GetAlign();
  const bool stretched = align == Align::Top || align == Align::Bottom || align == Align::Client;
  const int width = stretched ? Width() : wanted.cx;
  if (width != Width() || wanted.cy != Height()) SetBounds(Left(), Top(), width, wanted.cy);
}

void ToolBar::BoundsChanged(const RECT& previous) {
  WinWidget::BoundsChanged(previous);
  if (HWND window = HandleIfExists(); window && wrapable_) ::SendMessageW(window, TB_AUTOSIZE, 0, 0);
}

void ToolBar::CreateParams(WindowParams& params) {
  UseCommonControls(ICC_BAR_CLASSES);
  params.className = TOOLBARCLASSNAMEW;
  params.style = WS_CHILD | WS_CLIPSIBLINGS | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER | TBSTYLE_TOOLTIPS;
  if (flat_) params.style |= TBSTYLE_FLAT;
  if (list_) params.style |= TBSTYLE_LIST;
  if (wrapable_) params.style |= TBSTYLE_WRAPABLE;
  if (transparent_) params.style |= TBSTYLE_TRANSPARENT;
}

void ToolBar::HandleCreated() {
  const HWND window = HandleIfExists();
  ::SendMessageW(window, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  ::SendMessageW(window, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
  // The system's padding (7 by 6) would make buttons of the documents' size 21 too small for
  // 16-pixel images.
  ::SendMessageW(window, TB_SETPADDING, 0, MAKELPARAM(4, 4));
  if (themeOff_) {
    themeOff_ = false;
    SetThemeOff(true);
  }
  ++updating_;
  Rebuild();
  --updating_;
  FitToButtons();
}

bool ToolBar::DropsOnClick(const ToolButton& button) const {
  if (button.style_ == ToolButtonStyle::DropDown) return false;
  return button.menuItem_ || (button.dropdownMenu_ && button.dropdownMenu_->AutoPopup());
}

void ToolBar::DropDown(ToolButton& button) {
  const HWND window = Handle();
  if (droppingDown_ || !button.enabled_) return;
  RECT rect = button.Rect();
  POINT at{rect.left, rect.bottom};
  ::ClientToScreen(window, &at);
  droppingDown_ = true;
  // The button looks pressed while its menu is open.
  ::SendMessageW(window, TB_PRESSBUTTON, static_cast<WPARAM>(button.commandId_), TRUE);
  try {
    if (TMenuItem* item = button.menuItem_) {
      if (item->Count() > 0) {
        item->Click();
        ShowSubMenu(*item, at);
      }
    } else if (TPopupMenu* menu = button.dropdownMenu_) {
      menu->SetWindowHandle(window);
      menu->SetPopupComponent(&button);
      menu->SetTrackButton(TTrackButton::tbLeftButton);
      menu->Popup(at.x, at.y);
    }
  } catch (...) {
    droppingDown_ = false;
    if (::IsWindow(window))
      ::SendMessageW(window, TB_PRESSBUTTON, static_cast<WPARAM>(button.commandId_), FALSE);
    throw;
  }
  droppingDown_ = false;
  // The button may have gone with a handler of the menu.
  if (::IsWindow(window) && FindButton(button.commandId_) == &button)
    ::SendMessageW(window, TB_PRESSBUTTON, static_cast<WPARAM>(button.commandId_), FALSE);
}

void ToolBar::ShowSubMenu(TMenuItem& item, POINT at) {
  // Wine tracks only menus made as popups, and an entry's sub-menu is not one: its entries
  // show from a popup of their own while the menu is open, and go back to the entry after.
  // The chosen entry's WM_COMMAND comes later, to this window, whose procedure hands it to
  // the popup that holds the entry again.
  ComponentPtr<TPopupMenu> shown = MakeComponent<TPopupMenu>(nullptr);
  shown->SetImages(item.SubMenuImages() ? item.SubMenuImages() : item.GetImageList());
  while (item.Count() > 0) shown->Items()->Add(item.Delete(0));
  struct MoveBack {
    TMenuItem& to;
    TMenuItem& from;
    ~MoveBack() {
      try {
        while (from.Count() > 0) to.Add(from.Delete(0));
      } catch (...) {
        // An entry that cannot go back goes with the popup.
      }
    }
  } moveBack{item, *shown->Items()};
  shown->SetWindowHandle(HandleIfExists());
  shown->SetTrackButton(TTrackButton::tbLeftButton);
  shown->Popup(at.x, at.y);
}

bool ToolBar::ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_COMMAND) {
    if (ToolButton* button = FindButton(LOWORD(wParam))) {
      if (DropsOnClick(*button)) DropDown(*button);
      else button->Click();
      result = 0;
      return true;
    }
  } else if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->code == TBN_DROPDOWN) {
      const auto* info = reinterpret_cast<const NMTOOLBARW*>(lParam);
      if (ToolButton* button = FindButton(info->iItem)) DropDown(*button);
      result = TBDDRET_DEFAULT;
      return true;
    }
    if (header->code == TBN_GETINFOTIPW) {
      auto* tip = reinterpret_cast<NMTBGETINFOTIPW*>(lParam);
      if (ToolButton* button = FindButton(tip->iItem); button && tip->pszText && tip->cchTextMax > 0) {
        const std::size_t n = std::min<std::size_t>(button->hint_.size(), static_cast<std::size_t>(tip->cchTextMax - 1));
        std::copy_n(button->hint_.c_str(), n, tip->pszText);
        tip->pszText[n] = L'\0';
      }
      result = 0;
      return true;
    }
  }
  return WinWidget::ReflectedMessage(message, wParam, lParam, result);
}

void ToolBar::NcPaintEdges() {
  const HWND window = HandleIfExists();
  if (!borders_ || (inner_ == EdgeStyle::None && outer_ == EdgeStyle::None)) return;
  win::WindowDc dc(window, true);
  RECT r{};
  ::GetWindowRect(window, &r);
  ::OffsetRect(&r, -r.left, -r.top);
  UINT edge = 0;
  if (inner_ == EdgeStyle::Raised) edge |= BDR_RAISEDINNER;
  if (inner_ == EdgeStyle::Lowered) edge |= BDR_SUNKENINNER;
  if (outer_ == EdgeStyle::Raised) edge |= BDR_RAISEDOUTER;
  if (outer_ == EdgeStyle::Lowered) edge |= BDR_SUNKENOUTER;
  UINT flags = 0;
  if (borders_ & ebLeft) flags |= BF_LEFT;
  if (borders_ & ebTop) flags |= BF_TOP;
  if (borders_ & ebRight) flags |= BF_RIGHT;
  if (borders_ & ebBottom) flags |= BF_BOTTOM;
  ::DrawEdge(dc.get(), &r, edge, flags);
}

LRESULT ToolBar::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCALCSIZE: {
      const LRESULT result = WinWidget::WndProc(message, wParam, lParam);
      const int edge = EdgeWidth(inner_, outer_);
      if (edge > 0 && lParam) {
        RECT& r = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0];
        if (borders_ & ebLeft) r.left += edge;
        if (borders_ & ebTop) r.top += edge;
        if (borders_ & ebRight) r.right -= edge;
        if (borders_ & ebBottom) r.bottom -= edge;
        if (r.right < r.left) r.right = r.left;
        if (r.bottom < r.top) r.bottom = r.top;
      }
      return result;
    }
    case WM_NCPAINT: {
      const LRESULT result = WinWidget::WndProc(message, wParam, lParam);
      NcPaintEdges();
      return result;
    }
    default:
      break;
  }
  return WinWidget::WndProc(message, wParam, lParam);
}

}  // namespace cadrelle::widgets
