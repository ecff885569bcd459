#include "ui/widgets/edit_box.h"

#include "support/win/scoped_dc.h"
#include "support/win/unique_handle.h"

namespace cadrelle::widgets {

EditBox::EditBox(bool multiLine) : multiLine_(multiLine) {
  SetTabStop(true);
  SetBounds(0, 0, multiLine ? 185 : 121, multiLine ? 89 : 21);
}

EditBox::~EditBox() {
  // The window goes first, so its last painting finds the icon still there.
  DestroyHandle();
}

void EditBox::CreateParams(WindowParams& params) {
  params.className = L"EDIT";
  params.exStyle |= WS_EX_CLIENTEDGE;
  params.style = WS_CHILD | WS_CLIPSIBLINGS;
  params.style |= alignment_ == TextAlign::Right ? ES_RIGHT : alignment_ == TextAlign::Center ? ES_CENTER : ES_LEFT;
  if (readOnly_) params.style |= ES_READONLY;
  if (multiLine_) {
    params.style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
    if (!wordWrap_) params.style |= ES_AUTOHSCROLL;
    if (scrollBars_ == ScrollBars::Vertical || scrollBars_ == ScrollBars::Both) params.style |= WS_VSCROLL;
    if (scrollBars_ == ScrollBars::Horizontal || scrollBars_ == ScrollBars::Both) params.style |= WS_HSCROLL;
  } else {
    params.style |= ES_AUTOHSCROLL;
  }
}

void EditBox::HandleCreated() {
  if (maxLength_ > 0) ::SendMessageW(HandleIfExists(), EM_LIMITTEXT, maxLength_, 0);
  if (icon_) ::SetWindowPos(HandleIfExists(), nullptr, 0, 0, 0, 0,
                            SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void EditBox::Recreate() {
  if (!HandleAllocated()) return;
  SetCaption(Text());  // the new window starts with the text the old one had
  EventSlot<EditBox&>::Mute mute(OnChange);
  RecreateHandle();
}

std::wstring EditBox::Text() const { return WindowText(); }

void EditBox::SetText(const std::wstring& text) {
  SetCaption(text);
  if (HWND window = HandleIfExists()) {
    if (Text() != text) ::SetWindowTextW(window, text.c_str());
    ::SendMessageW(window, EM_SETMODIFY, FALSE, 0);
  }
}

void EditBox::CaptionChanged() {
  // The same text again would put the caret back to the start.
  if (HWND window = HandleIfExists(); window && Text() != Caption()) ::SetWindowTextW(window, Caption().c_str());
}

void EditBox::SetAlignment(TextAlign value) {
  if (alignment_ == value) return;
  alignment_ = value;
  Recreate();
}

void EditBox::SetReadOnly(bool value) {
  readOnly_ = value;
  if (HWND window = HandleIfExists()) ::SendMessageW(window, EM_SETREADONLY, value, 0);
}

void EditBox::SetMaxLength(int value) {
  maxLength_ = value;
  if (HWND window = HandleIfExists()) ::SendMessageW(window, EM_LIMITTEXT, value, 0);
}

void EditBox::SetWordWrap(bool value) {
  if (wordWrap_ == value) return;
  wordWrap_ = value;
  if (multiLine_) Recreate();
}

void EditBox::SetScrollBars(ScrollBars value) {
  if (scrollBars_ == value) return;
  scrollBars_ = value;
  if (multiLine_) Recreate();
}

bool EditBox::Modified() const {
  HWND window = HandleIfExists();
  return window && ::SendMessageW(window, EM_GETMODIFY, 0, 0) != 0;
}

int EditBox::SelStart() const {
  DWORD start = 0;
  if (HWND window = HandleIfExists()) ::SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  return static_cast<int>(start);
}

int EditBox::SelLength() const {
  DWORD start = 0, end = 0;
  if (HWND window = HandleIfExists())
    ::SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(end - start);
}

void EditBox::SetSelection(int start, int length) {
  if (HWND window = HandleIfExists()) ::SendMessageW(window, EM_SETSEL, start, start + length);
}

void EditBox::ReplaceSelection(const std::wstring& text) {
  if (HWND window = HandleIfExists()) ::SendMessageW(window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

void EditBox::SetIcon(HICON icon) {
  // A copy of our own: the given icon may belong to a cache or a skin.
  icon_.reset(icon ? ::CopyIcon(icon) : nullptr);
  if (HWND window = HandleIfExists())
    ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int EditBox::IconStripWidth() const noexcept { return icon_ ? ::GetSystemMetrics(SM_CXSMICON) + 4 : 0; }

int EditBox::AutoHeight() {
  win::WindowDc screen(nullptr);
  win::SelectObjectScope selected(screen.get(), FontHandle());
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(screen.get(), &metrics);
  // The client edge and the edit's own margin above and below the line.
  return metrics.tmHeight + 2 * ::GetSystemMetrics(SM_CYEDGE) + 4;
}

LRESULT EditBox::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CHAR: {
      wchar_t key = static_cast<wchar_t>(wParam);
      OnKeyPress(*this, key);
      if (key == 0) return 0;
      return WinWidget::WndProc(message, key, lParam);
    }
    case WM_TIMER:
      if (OnTimer.IsSet()) {
        OnTimer(*this, wParam);
        return 0;
      }
      break;
    case WM_KILLFOCUS: {
      const LRESULT result = WinWidget::WndProc(message, wParam, lParam);
      OnExit(*this);
      return result;
    }
    case WM_NCCALCSIZE: {
      const LRESULT result = WinWidget::WndProc(message, wParam, lParam);
      if (icon_) reinterpret_cast<RECT*>(lParam)->left += IconStripWidth();
      return result;
    }
    case WM_NCPAINT: {
      const LRESULT result = WinWidget::WndProc(message, wParam, lParam);
      if (icon_) {
        HWND window = HandleIfExists();
        RECT frame{}, client{};
        ::GetWindowRect(window, &frame);
        ::GetClientRect(window, &client);
        ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
        ::OffsetRect(&client, -frame.left, -frame.top);
        win::WindowDc dc(window, true);
        RECT strip{client.left - IconStripWidth(), client.top, client.left, client.bottom};
        const win::Brush brush(::CreateSolidBrush(ColorToRGB(Color() == clDefault ? clWindow : Color())));
        ::FillRect(dc.get(), &strip, brush.get());
        const int size = ::GetSystemMetrics(SM_CXSMICON);
        ::DrawIconEx(dc.get(), strip.left + 2, client.top, icon_.get(), size, size, 0, nullptr, DI_NORMAL);
      }
      return result;
    }
    default:
      break;
  }
  // Messages the cases above leave (a timer the widget did not ask for is the edit's own, for
  // scrolling while a selection is dragged) go on to the control.
  return WinWidget::WndProc(message, wParam, lParam);
}

bool EditBox::ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
    OnChange(*this);
    result = 0;
    return true;
  }
  return WinWidget::ReflectedMessage(message, wParam, lParam, result);
}

}  // namespace cadrelle::widgets
