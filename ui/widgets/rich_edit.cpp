#include "ui/widgets/rich_edit.h"

#include <richedit.h>

#include "support/text/encoding.h"

namespace cadrelle::widgets {

namespace rich_edit {

// The newest rich edit the system has, loaded once for the process.
const wchar_t* RichEditClass() {
  static const wchar_t* name = [] {
    if (::LoadLibraryW(L"msftedit.dll")) {
      WNDCLASSEXW info{};
      info.cbSize = sizeof info;
      if (::GetClassInfoExW(nullptr, L"RICHEDIT50W", &info)) return L"RICHEDIT50W";
    }
    ::LoadLibraryW(L"riched20.dll");
    return L"RichEdit20W";
  }();
  return name;
}

}  // namespace rich_edit

RichEditBox::RichEditBox() { SetBounds(0, 0, 185, 89); }

void RichEditBox::CreateParams(WindowParams& params) {
  params.className = rich_edit::RichEditClass();
  params.style = WS_CHILD | WS_CLIPSIBLINGS | ES_MULTILINE | ES_READONLY;
  className_ = params.className;
}

void RichEditBox::HandleCreated() {
  HWND window = HandleIfExists();
  ::SendMessageW(window, EM_SETEVENTMASK, 0, ENM_REQUESTRESIZE);
  ::SendMessageW(window, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(ColorToRGB(EffectiveColor())));
  ApplyText();
}

void RichEditBox::SetText(const std::wstring& text) {
  text_ = text;
  ApplyText();
}

void RichEditBox::SetTextColor(TColor color) {
  textColor_ = color;
  ApplyText();
}

void RichEditBox::ApplyText() {
  HWND window = HandleIfExists();
  if (!window) return;
  if (text_.rfind(L"{\\rtf", 0) == 0) {
    const std::string rtf = WideToAnsi(text_);
    SETTEXTEX how{ST_DEFAULT, CP_ACP};
    ::SendMessageW(window, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&how), reinterpret_cast<LPARAM>(rtf.c_str()));
  } else {
    ::SetWindowTextW(window, text_.c_str());
  }
  // The colour of the whole text: enabled or gray.
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  format.dwMask = CFM_COLOR;
  format.crTextColor = ColorToRGB(textColor_);
  ::SendMessageW(window, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
}

void RichEditBox::RequestResize() {
  if (HWND window = HandleIfExists()) ::SendMessageW(window, EM_REQUESTRESIZE, 0, 0);
}

bool RichEditBox::ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->code == EN_REQUESTRESIZE) {
      OnResizeRequest(*this, reinterpret_cast<const REQRESIZE*>(lParam)->rc);
      result = 0;
      return true;
    }
  }
  return WinWidget::ReflectedMessage(message, wParam, lParam, result);
}

}  // namespace cadrelle::widgets
