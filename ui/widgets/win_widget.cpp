#include "ui/widgets/win_widget.h"

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <new>
#include <string>
#include <unordered_map>

#include "support/menus/popup_list.h"
#include "support/menus/popup_menu.h"
#include "support/win/scoped_dc.h"
#include "ui/widgets/error_report.h"
#include "ui/widgets/text_metrics.h"

namespace cadrelle::widgets {

namespace win_widget {

constexpr UINT_PTR kSubclassId = 0x57494447;  // one subclass per window
// The widget of a window, for reflected notifications and for the main loop.
constexpr wchar_t kWidgetProperty[] = L"CadrelleWidget";

// The widgets of this process's windows. Every notification a control sends its parent is
// reflected to the control's widget, found by its window: a window property Wine reads only
// through its server, one round trip per notification (thousands in a fill of a list, each
// waiting for the server to be scheduled on a loaded machine). The property stays for readers
// outside the widget layer. Never destroyed: a widget may let its window go at the process's
// exit, after the statics.
struct WidgetTable {
  SRWLOCK lock = SRWLOCK_INIT;
  std::unordered_map<HWND, WinWidget*> widgets;
};
WidgetTable& Widgets() {
  alignas(WidgetTable) static unsigned char storage[sizeof(WidgetTable)];
  static WidgetTable* table = ::new (storage) WidgetTable;
  return *table;
}

void Remember(HWND window, WinWidget* widget) {
  WidgetTable& table = Widgets();
  ::AcquireSRWLockExclusive(&table.lock);
  try {
    if (widget) table.widgets[window] = widget;
    else table.widgets.erase(window);
  } catch (...) {  // no memory: the window is not found by its widget, as one of another process
  }
  ::ReleaseSRWLockExclusive(&table.lock);
}

WinWidget* Find(HWND window) noexcept {
  WidgetTable& table = Widgets();
  ::AcquireSRWLockShared(&table.lock);
  const auto found = table.widgets.find(window);
  WinWidget* widget = found == table.widgets.end() ? nullptr : found->second;
  ::ReleaseSRWLockShared(&table.lock);
  return widget;
}

// Child windows get ids above IDOK, IDCANCEL and the other dialog ids.
std::atomic<int> nextControlId{1000};

std::string PlaceOf(const WinWidget& widget, UINT message) {
  std::string place = "widget ";
  for (wchar_t c : widget.Name()) place += c < 0x80 ? static_cast<char>(c) : '?';
  return place + " message " + std::to_string(message);
}

// Menus shown for a widget's window (context menus, a tool bar's drop-downs) send it their
// messages: the popups of this thread answer them (commands, owner drawing, sub-menus).
bool DispatchToPopups(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  TPopupList* list = PopupList();
  if (!list) return false;
  MenuMessage menuMessage{message, wParam, lParam, 0};
  if (!list->DispatchMenuMessage(window, menuMessage)) return false;
  result = menuMessage.Result;
  return true;
}

}  // namespace win_widget

WinWidget::WinWidget() : controlId_(win_widget::nextControlId++) {}

WinWidget::~WinWidget() {
  // Children outlive nothing of ours: their windows go with ours, their parent link now.
  for (Widget* child : children_) child->parent_ = nullptr;
  children_.clear();
  if (handle_) {
    HWND window = handle_;
    DetachHandle(window);  // what the window hears while it goes reaches no widget
    ::DestroyWindow(window);
  }
}

WinWidget* WinWidget::FromHandle(HWND window) noexcept {
  // Only this process's windows are in the table: another program's window may carry a
  // property of the same name with any value.
  return window ? win_widget::Find(window) : nullptr;
}

// Sent, a message to a system control passes the window's subclass chain, whose every step Wine
// answers through its server (the chain is a window property): two round trips for each row's
// text, state or data, seconds for a fill of 1,000 rows on a loaded machine. The widget's own
// subclass handles no item's message.
LRESULT WinWidget::SendToItem(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!window) return 0;
  const auto procedure = reinterpret_cast<WNDPROC>(::GetClassLongPtrW(window, GCLP_WNDPROC));
  if (!procedure || ::GetWindowThreadProcessId(window, nullptr) != ::GetCurrentThreadId())
    return ::SendMessageW(window, message, wParam, lParam);
  return ::CallWindowProcW(procedure, window, message, wParam, lParam);
}

const wchar_t* WinWidget::RegisterOwnClass(bool topLevel) {
  static const bool registered = [] {
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = OwnClassProc;
    cls.cbWndExtra = sizeof(LONG_PTR);  // the widget
    cls.hInstance = ::GetModuleHandleW(nullptr);
    cls.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    cls.style = CS_DBLCLKS;
    cls.lpszClassName = L"CadrelleWidget";
    ::RegisterClassExW(&cls);
    cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    cls.lpszClassName = L"CadrelleForm";
    ::RegisterClassExW(&cls);
    return true;
  }();
  (void)registered;
  return topLevel ? L"CadrelleForm" : L"CadrelleWidget";
}

std::wstring WinWidget::WindowText() const {
  if (!handle_) return Caption();
  const int length = ::GetWindowTextLengthW(handle_);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextW(handle_, text.data(), length + 1)));
  return text;
}

void WinWidget::UseCommonControls(DWORD classes) {
  static std::atomic<DWORD> registered{0};
  if ((registered.load() & classes) == classes) return;
  INITCOMMONCONTROLSEX init{sizeof init, classes};
  if (::InitCommonControlsEx(&init)) registered.fetch_or(classes);
}

void WinWidget::CreateParams(WindowParams& params) {
  params.className = RegisterOwnClass(false);
  params.ownClass = true;
  params.exStyle |= WS_EX_CONTROLPARENT;
}

HWND WinWidget::Handle() {
  if (handle_ || creating_) return handle_;
  WindowParams params;
  params.parent = Parent() ? Parent()->Handle() : nullptr;
  CreateParams(params);
  if (Visible() && (params.style & WS_CHILD)) params.style |= WS_VISIBLE;
  if (!Enabled()) params.style |= WS_DISABLED;
  if (tabStop_) params.style |= WS_TABSTOP;
  ownClass_ = params.ownClass;
  creating_ = true;
  const HMENU id = (params.style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId_)) : nullptr;
  HWND window = ::CreateWindowExW(params.exStyle, params.className.c_str(), Caption().c_str(), params.style,
                                  bounds_.left, bounds_.top, Width(), Height(), params.parent, id,
                                  ::GetModuleHandleW(nullptr), params.ownClass ? this : nullptr);
  creating_ = false;
  if (!window) {
    throw std::runtime_error("a widget's window could not be made (error " + std::to_string(::GetLastError()) + ")");
  }
  if (!handle_) AttachHandle(window);
  ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), FALSE);
  // The window may have been placed otherwise than asked (a form's frame, a system minimum).
  if (!(params.style & WS_CHILD)) {
    settingBounds_ = true;
    ::SetWindowPos(window, nullptr, bounds_.left, bounds_.top, Width(), Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    settingBounds_ = false;
  }
  HandleCreated();
  for (Widget* child : children_)
    if (auto* windowed = dynamic_cast<WinWidget*>(child)) windowed->Handle();
  Realign();
  return handle_;
}

void WinWidget::AttachHandle(HWND window) {
  handle_ = window;
  ::SetPropW(window, win_widget::kWidgetProperty, this);
  win_widget::Remember(window, this);
  // The widget layer's own classes reach the widget straight from their window procedure;
  // system controls through a subclass.
  if (ownClass_) ::SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(this));
  else ::SetWindowSubclass(window, SubclassProc, win_widget::kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

void WinWidget::DetachHandle(HWND window) {
  if (ownClass_) ::SetWindowLongPtrW(window, 0, 0);
  else ::RemoveWindowSubclass(window, SubclassProc, win_widget::kSubclassId);
  ::RemovePropW(window, win_widget::kWidgetProperty);
  win_widget::Remember(window, nullptr);
  if (handle_ == window) {
    handle_ = nullptr;
    font_.reset();  // made for this window's DPI
    fontPpi_ = 0;
  }
}

LRESULT WinWidget::Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == WM_NCDESTROY) {
    if (handle_ == window) Guarded("widget destruction", [&] { HandleDestroying(); });
    const bool own = ownClass_;
    DetachHandle(window);
    return own ? ::DefWindowProcW(window, message, wParam, lParam) : ::DefSubclassProc(window, message, wParam, lParam);
  }
  try {
    return WndProc(message, wParam, lParam);
  } catch (...) {
    ReportCurrentException(win_widget::PlaceOf(*this, message));
    return ownClass_ ? ::DefWindowProcW(window, message, wParam, lParam)
                     : ::DefSubclassProc(window, message, wParam, lParam);
  }
}

void WinWidget::DestroyHandle() {
  if (!handle_) return;
  ::DestroyWindow(handle_);  // WM_NCDESTROY forgets the handle
}

void WinWidget::RecreateHandle() {
  if (!handle_) return;
  const bool focused = Focused();
  DestroyHandle();
  Handle();
  if (focused) SetFocus();
}

LRESULT CALLBACK WinWidget::OwnClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<WinWidget*>(::GetWindowLongPtrW(window, 0));
  if (!self && message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    self = static_cast<WinWidget*>(create->lpCreateParams);
    if (self && !self->handle_) {
      self->AttachHandle(window);
      Guarded("widget creation", [&] { self->NcCreate(); });
    }
  }
  if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
  return self->Dispatch(window, message, wParam, lParam);
}

LRESULT CALLBACK WinWidget::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR data) {
  return reinterpret_cast<WinWidget*>(data)->Dispatch(window, message, wParam, lParam);
}

LRESULT WinWidget::DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam) {
  return ownClass_ ? ::DefWindowProcW(handle_, message, wParam, lParam)
                   : ::DefSubclassProc(handle_, message, wParam, lParam);
}

LRESULT WinWidget::WndProc(UINT message, WPARAM wParam, LPARAM lParam) { return HandleMessage(message, wParam, lParam); }

LRESULT WinWidget::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  switch (message) {
    case WM_COMMAND:
      if (lParam && Reflect(reinterpret_cast<HWND>(lParam), message, wParam, lParam, result)) return result;
      if (!lParam && HIWORD(wParam) == 0 && win_widget::DispatchToPopups(handle_, message, wParam, lParam, result)) return result;
      break;
    case WM_CONTEXTMENU:
      if (TPopupMenu* menu = PopupMenu(); menu && menu->AutoPopup()) {
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (lParam == -1) {  // from the keyboard: at the window's corner
          at = POINT{0, 0};
          ::ClientToScreen(handle_, &at);
        }
        menu->SetWindowHandle(handle_);
        menu->Popup(at.x, at.y);
        return 0;
      }
      break;
    case WM_INITMENUPOPUP:
    case WM_MENUSELECT:
    case WM_MENUCHAR:
      if (win_widget::DispatchToPopups(handle_, message, wParam, lParam, result)) return result;
      break;
    case WM_NOTIFY:
      if (const auto* header = reinterpret_cast<const NMHDR*>(lParam);
          header && Reflect(header->hwndFrom, message, wParam, lParam, result))
        return result;
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      // Track bars and up-downs report to their parent as scroll bars do.
      if (lParam && Reflect(reinterpret_cast<HWND>(lParam), message, wParam, lParam, result)) return result;
      break;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      if (Reflect(reinterpret_cast<HWND>(lParam), message, wParam, lParam, result)) return result;
      break;
    case WM_DRAWITEM:
      if (const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
          item && item->CtlType != ODT_MENU && Reflect(item->hwndItem, message, wParam, lParam, result))
        return result;
      if (win_widget::DispatchToPopups(handle_, message, wParam, lParam, result)) return result;
      break;
    case WM_MEASUREITEM:
      if (win_widget::DispatchToPopups(handle_, message, wParam, lParam, result)) return result;
      if (wParam != 0 && Reflect(::GetDlgItem(handle_, static_cast<int>(wParam)), message, wParam, lParam, result))
        return result;
      break;
    case WM_WINDOWPOSCHANGED: {
      const LRESULT r = DefaultHandler(message, wParam, lParam);
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!settingBounds_ && (~pos->flags & (SWP_NOSIZE | SWP_NOMOVE))) WindowPositionChanged();
      else if (settingBounds_ && !(pos->flags & SWP_NOSIZE)) Realign();
      return r;
    }
    case WM_ERASEBKGND:
      if (ownClass_) {
        const TColor color = EffectiveColor();
        if (color != clNone) {
          RECT area;
          ::GetClientRect(handle_, &area);
          const HBRUSH brush = ::CreateSolidBrush(ColorToRGB(color));
          ::FillRect(reinterpret_cast<HDC>(wParam), &area, brush);
          ::DeleteObject(brush);
        }
        return 1;
      }
      break;
    case WM_PAINT:
      if (ownClass_) {
        win::PaintDc paint(handle_);
        PaintContents(paint.get(), paint.paint().rcPaint);
        return 0;
      }
      break;
    case WM_MOUSEWHEEL: {
      bool handled = false;
      const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
      const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      if (delta < 0) OnMouseWheelDown(*this, delta, point, handled);
      else OnMouseWheelUp(*this, delta, point, handled);
      if (handled) return 0;
      break;
    }
    case WM_SETCURSOR:
      if (ownClass_ && reinterpret_cast<HWND>(wParam) == handle_ && LOWORD(lParam) == HTCLIENT) {
        // The cursor of a windowless child under the mouse.
        POINT point{};
        ::GetCursorPos(&point);
        ::ScreenToClient(handle_, &point);
        for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
          const RECT bounds = (*it)->BoundsRect();
          if (!(*it)->IsWindowed() && (*it)->Visible() && ::PtInRect(&bounds, point)) {
            if (!(*it)->Cursor()) break;
            ::SetCursor(::LoadCursorW(nullptr, (*it)->Cursor()));
            return TRUE;
          }
        }
      }
      break;
    case WM_LBUTTONUP:
      if (ownClass_) {
        // A click on a windowless child.
        const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
          Widget* child = *it;
          const RECT bounds = child->BoundsRect();
          if (!child->IsWindowed() && child->Visible() && child->Enabled() && ::PtInRect(&bounds, point)) {
            child->Click();
            return 0;
          }
        }
      }
      break;
    default:
      break;
  }
  return DefaultHandler(message, wParam, lParam);
}

bool WinWidget::Reflect(HWND control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (!control || control == handle_) return false;
  WinWidget* target = FromHandle(control);
  return target && target->ReflectedMessage(message, wParam, lParam, result);
}

bool WinWidget::ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message < WM_CTLCOLORMSGBOX || message > WM_CTLCOLORSTATIC || Color() == clDefault) return false;
  // A system control asks for its colours: ours, when one is set.
  const HDC dc = reinterpret_cast<HDC>(wParam);
  ::SetTextColor(dc, ColorToRGB(Font().color));
  ::SetBkColor(dc, ColorToRGB(Color()));
  if (!colorBrush_ || brushColor_ != Color()) {
    colorBrush_.reset(::CreateSolidBrush(ColorToRGB(Color())));
    brushColor_ = Color();
  }
  result = reinterpret_cast<LRESULT>(colorBrush_.get());
  return true;
}

void WinWidget::PaintContents(HDC dc, const RECT& area) {
  PaintSelf(dc);
  TCanvas canvas;
  canvas.SetHandle(dc);
  OnPaint(*this, canvas);
  canvas.SetHandle(nullptr);
  for (Widget* child : children_) {
    if (child->IsWindowed() || !child->Visible()) continue;
    const RECT bounds = child->BoundsRect();
    RECT visible;
    if (!::IntersectRect(&visible, &bounds, &area)) continue;
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
    ::SetViewportOrgEx(dc, bounds.left, bounds.top, nullptr);
    TCanvas childCanvas;
    childCanvas.SetHandle(dc);
    child->Paint(childCanvas);
    childCanvas.SetHandle(nullptr);
    ::RestoreDC(dc, saved);
  }
}

RECT WinWidget::WindowBounds() const {
  RECT r{};
  ::GetWindowRect(handle_, &r);
  if (::GetWindowLongW(handle_, GWL_STYLE) & WS_CHILD) {
    if (HWND parent = ::GetParent(handle_)) ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  }
  return r;
}

void WinWidget::WindowPositionChanged() { BoundsFromWindow(WindowBounds()); }

void WinWidget::BoundsChanged(const RECT&) {
  if (!handle_) return;
  settingBounds_ = true;
  ::SetWindowPos(handle_, nullptr, bounds_.left, bounds_.top, Width(), Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  settingBounds_ = false;
}

RECT WinWidget::ClientRect() const {
  RECT r{0, 0, Width(), Height()};
  if (handle_) ::GetClientRect(handle_, &r);
  return r;
}

void WinWidget::InsertChild(Widget* child) {
  children_.push_back(child);
  if (handle_) {
    if (auto* windowed = dynamic_cast<WinWidget*>(child)) {
      if (windowed->handle_) ::SetParent(windowed->handle_, handle_);
      else windowed->Handle();
    } else {
      child->Invalidate();
    }
  }
  child->ParentFontChanged();
  Realign();
}

void WinWidget::RemoveChild(Widget* child) {
  const auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  children_.erase(it);
  if (auto* windowed = dynamic_cast<WinWidget*>(child); windowed && windowed->handle_)
    windowed->DestroyHandle();  // a child window cannot live without its parent window
  else if (handle_)
    ::InvalidateRect(handle_, nullptr, TRUE);
  Realign();
}

void WinWidget::EnableAlign() {
  if (alignDisabled_ > 0 && --alignDisabled_ == 0 && alignPending_) Realign();
}

void WinWidget::Realign() {
  if (alignDisabled_ > 0 || aligning_) {
    alignPending_ = true;
    return;
  }
  alignPending_ = false;
  aligning_ = true;
  try {
    AlignControls();
  } catch (...) {
    aligning_ = false;
    throw;
  }
  aligning_ = false;
  if (alignPending_) Realign();
}

void WinWidget::AlignControls() {
  if (children_.empty()) return;
  const RECT client = ClientRect();
  const SIZE clientSize{client.right - client.left, client.bottom - client.top};
  slots_.resize(children_.size());
  for (std::size_t i = 0; i < children_.size(); ++i) {
    Widget* child = children_[i];
    if (child->align_ == Align::None && child->anchorReference_.cx == 0 && child->anchorReference_.cy == 0 &&
        (clientSize.cx || clientSize.cy))
      child->SetAnchorReference(clientSize);  // from now on its distances are kept
    AlignSlot& slot = slots_[i];
    slot.align = child->align_;
    slot.anchors = child->anchors_;
    slot.visible = child->visible_;
    slot.bounds = child->bounds_;
    slot.anchorOrigin = child->anchorOrigin_;
    slot.anchorReference = child->anchorReference_;
    slot.constraints = child->constraints_;
  }
  ArrangeSlots(client, slots_);

  // Windows move in one batch; what follows a move (aligning inside, OnResize) comes after.
  int windowsToMove = 0;
  for (std::size_t i = 0; i < children_.size(); ++i) {
    auto* windowed = dynamic_cast<WinWidget*>(children_[i]);
    if (windowed && windowed->handle_ && !::EqualRect(&slots_[i].bounds, &children_[i]->bounds_)) ++windowsToMove;
  }
  HDWP batch = windowsToMove ? ::BeginDeferWindowPos(windowsToMove) : nullptr;
  std::vector<RECT>& previous = previousBounds_;
  previous.clear();
  for (std::size_t i = 0; i < children_.size(); ++i) {
    Widget* child = children_[i];
    previous.push_back(child->bounds_);
    const RECT& target = slots_[i].bounds;
    if (::EqualRect(&target, &child->bounds_)) continue;
    child->bounds_ = target;
    auto* windowed = dynamic_cast<WinWidget*>(child);
    if (windowed && windowed->handle_) {
      windowed->settingBounds_ = true;
      if (batch)
        batch = ::DeferWindowPos(batch, windowed->handle_, nullptr, target.left, target.top, target.right - target.left,
                                 target.bottom - target.top, SWP_NOZORDER | SWP_NOACTIVATE);
      if (!batch)  // the batch failed: every window on its own
        ::SetWindowPos(windowed->handle_, nullptr, target.left, target.top, target.right - target.left,
                       target.bottom - target.top, SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (handle_) {
      ::InvalidateRect(handle_, &previous.back(), TRUE);
      ::InvalidateRect(handle_, &target, TRUE);
    }
  }
  if (batch) ::EndDeferWindowPos(batch);
  for (Widget* child : children_)
    if (auto* windowed = dynamic_cast<WinWidget*>(child)) windowed->settingBounds_ = false;
  for (std::size_t i = 0; i < children_.size() && i < previous.size(); ++i) {
    Widget* child = children_[i];
    const RECT& before = previous[i];
    if (before.right - before.left != child->Width() || before.bottom - before.top != child->Height()) {
      if (auto* windowed = dynamic_cast<WinWidget*>(child)) windowed->Realign();
      child->OnResize(*child);
    } else if (before.left != child->Left() || before.top != child->Top()) {
      child->OnMove(*child);
    }
  }
}

void WinWidget::ChangeScale(int m, int d) {
  Widget::ChangeScale(m, d);
  for (Widget* child : children_) child->ChangeScale(m, d);
}

bool WinWidget::Focused() const noexcept { return handle_ && ::GetFocus() == handle_; }

void WinWidget::SetFocus() { ::SetFocus(Handle()); }

void WinWidget::SetTabStop(bool value) {
  tabStop_ = value;
  if (!handle_) return;
  LONG_PTR style = ::GetWindowLongPtrW(handle_, GWL_STYLE);
  style = value ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
  ::SetWindowLongPtrW(handle_, GWL_STYLE, style);
}

HFONT WinWidget::FontHandle() {
  const int ppi = PixelsPerInch();
  const FontDescription& font = Font();
  if (font_ && fontPpi_ == ppi && fontMadeFor_ == font) return font_->get();
  font_ = SharedFont(font, ppi);
  fontMadeFor_ = font;
  fontPpi_ = ppi;
  return font_->get();
}

void WinWidget::FontChanged() {
  if (handle_) ::SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), TRUE);
  for (Widget* child : children_) child->ParentFontChanged();
}

void WinWidget::VisibleChanged() {
  if (handle_) ::ShowWindow(handle_, Visible() ? SW_SHOWNA : SW_HIDE);
}

void WinWidget::EnabledChanged() {
  if (handle_) ::EnableWindow(handle_, Enabled());
}

void WinWidget::CaptionChanged() {
  if (handle_) ::SetWindowTextW(handle_, Caption().c_str());
}

void WinWidget::ColorChanged() {
  if (handle_) ::InvalidateRect(handle_, nullptr, TRUE);
}

}  // namespace cadrelle::widgets
