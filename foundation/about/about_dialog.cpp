#include "foundation/about/about_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "foundation/app/app_routines.h"
#include "foundation/base/window_routines.h"
#include "foundation/integration/html_help.h"
#include "foundation/languages/multi_languages.h"
#include "support/os/product_names.h"
#include "support/win/unique_handle.h"
#include "support/windows/window_dpi.h"

namespace cadrelle {
namespace {

constexpr UINT_PTR kHandSubclassId = 1;

std::atomic<HWND> g_openAbout{nullptr};
std::function<void(const std::wstring&)> g_aboutOpener;

struct AboutData {
  AboutDialogParams params;
  win::Font normal, link, bold, title;
  win::Icon icon;
  int space10 = 10, space5 = 5;
};

AboutData* Data(HWND dialog) { return reinterpret_cast<AboutData*>(::GetWindowLongPtrW(dialog, DWLP_USER)); }

void Open(const std::wstring& target) {
  if (g_aboutOpener)
    g_aboutOpener(target);
  else if (target.rfind(L"mailto:", 0) == 0)
    ::ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  else
    OpenProductWebPage(0, {});
}

// Fonts from the dialog's own font at the DPI: normal 8 pt, link 10 pt underlined, bold 10 pt,
// title 16 pt bold.
void MakeFonts(HWND dialog, AboutData& data, UINT dpi) {
  LOGFONTW base{};
  ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof base, &base);
  auto make = [&](int points, bool underline, bool boldWeight) {
    LOGFONTW font = base;
    font.lfHeight = -::MulDiv(points, static_cast<int>(dpi), 72);
    font.lfWidth = 0;
    font.lfUnderline = underline;
    font.lfWeight = boldWeight ? FW_BOLD : FW_NORMAL;
    return win::Font(::CreateFontIndirectW(&font));
  };
  data.normal = make(8, false, false);
  data.link = make(10, true, false);
  data.bold = make(10, false, true);
  data.title = make(16, false, true);
  data.space10 = ::MulDiv(10, static_cast<int>(dpi), 96);
  data.space5 = ::MulDiv(5, static_cast<int>(dpi), 96);
}

SIZE TextSize(HWND item, HFONT font, const std::wstring& text) {
  SIZE size{};
  HDC dc = ::GetDC(item);
  const HGDIOBJ old = ::SelectObject(dc, font);
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  ::SelectObject(dc, old);
  ::ReleaseDC(item, dc);
  return size;
}

RECT ItemRect(HWND dialog, int id) {
  RECT rect{};
  ::GetWindowRect(::GetDlgItem(dialog, id), &rect);
  ::MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void Place(HWND dialog, int id, int x, int y, int width, int height) {
  ::SetWindowPos(::GetDlgItem(dialog, id), nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetFont(HWND dialog, int id, HFONT font) { ::SendDlgItemMessageW(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); }

// The version line fits its text; the update button stands right of it, centred on its line.
void LayOutVersionLine(HWND dialog, AboutData& data) {
  const HWND version = ::GetDlgItem(dialog, kAboutVersionItem);
  const HFONT versionFont = reinterpret_cast<HFONT>(::SendMessageW(version, WM_GETFONT, 0, 0));
  const SIZE versionSize = TextSize(version, versionFont, data.params.versionText);
  const RECT versionRect = ItemRect(dialog, kAboutVersionItem);
  Place(dialog, kAboutVersionItem, versionRect.left, versionRect.top, versionSize.cx, versionSize.cy);
  const SIZE buttonText = TextSize(version, data.normal.get(), data.params.checkForUpdatesText);
  const int centre = versionRect.top + versionSize.cy / 2;
  Place(dialog, kAboutCheckItem, versionRect.left + versionSize.cx + data.space10, centre - buttonText.cy / 2 - data.space5,
        buttonText.cx + 2 * data.space10, buttonText.cy + 2 * data.space5);
}

void ApplyFonts(HWND dialog, AboutData& data) {
  SetFont(dialog, kAboutProductItem, data.title.get());
  SetFont(dialog, kAboutCheckItem, data.normal.get());
  SetFont(dialog, IDCANCEL, data.normal.get());
  // The product name's line is as tall as its font, so that a larger DPI does not cut it.
  const RECT title = ItemRect(dialog, kAboutProductItem);
  const SIZE text = TextSize(::GetDlgItem(dialog, kAboutProductItem), data.title.get(), data.params.productName);
  Place(dialog, kAboutProductItem, title.left, title.top, title.right - title.left, std::max<int>(text.cy, title.bottom - title.top));
}

LRESULT CALLBACK HandProc(HWND item, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  if (message == WM_SETCURSOR || message == WM_MOUSEMOVE) {
    ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
    return 1;
  }
  if (message == WM_NCDESTROY) ::RemoveWindowSubclass(item, HandProc, kHandSubclassId);
  return ::DefSubclassProc(item, message, wParam, lParam);
}

void InitDialog(HWND dialog, AboutData& data) {
  g_openAbout = dialog;
  ::SetWindowTextW(dialog, data.params.dialogCaption.c_str());
  data.icon.reset(static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, 0, 0, LR_DEFAULTSIZE)));
  ::SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(data.icon.get()));
  ::SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(data.icon.get()));
  HWND owner = ::GetWindow(dialog, GW_OWNER);
  const UINT dpi = GetMonitorDpi(::MonitorFromWindow(owner ? owner : dialog, MONITOR_DEFAULTTONEAREST));
  MakeFonts(dialog, data, dpi);
  CenterWindow(dialog);

  ::SetDlgItemTextW(dialog, kAboutProductItem, data.params.productName.c_str());
  ::SetDlgItemTextW(dialog, kAboutVersionItem, data.params.versionText.c_str());
  ::SetDlgItemTextW(dialog, kAboutCheckItem, data.params.checkForUpdatesText.c_str());
  ::SetDlgItemTextW(dialog, kAboutNoticeItem, data.params.noticeText.c_str());
  ::SetDlgItemTextW(dialog, kAboutRightsItem, data.params.rightsText.c_str());
  ::SetDlgItemTextW(dialog, IDCANCEL, data.params.closeText.c_str());
  ApplyFonts(dialog, data);
  LayOutVersionLine(dialog, data);

  for (const auto& [id, text] : {std::pair{kAboutWebItem, &data.params.webLink}, std::pair{kAboutSupportItem, &data.params.supportAddress}}) {
    const SIZE size = TextSize(::GetDlgItem(dialog, id), data.link.get(), *text);
    const RECT rect = ItemRect(dialog, id);
    Place(dialog, id, rect.left, rect.top, size.cx, size.cy);
  }
  for (const int id : {kAboutWebItem, kAboutSupportItem, kAboutLogoItem})
    ::SetWindowSubclass(::GetDlgItem(dialog, id), HandProc, kHandSubclassId, 0);

  RECT client{};
  ::GetClientRect(dialog, &client);
  const RECT close = ItemRect(dialog, IDCANCEL);
  Place(dialog, IDCANCEL, client.right - data.space10 - (close.right - close.left), close.top, close.right - close.left,
        close.bottom - close.top);
  ::SetFocus(::GetDlgItem(dialog, IDCANCEL));
}

INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  AboutData* data = Data(dialog);
  try {
    switch (message) {
      case WM_INITDIALOG:
        data = reinterpret_cast<AboutData*>(lParam);
        ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        InitDialog(dialog, *data);
        return FALSE;
      case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!data || (wParam != kAboutWebItem && wParam != kAboutSupportItem)) break;
        const std::wstring& text = wParam == kAboutWebItem ? data->params.webLink : data->params.supportAddress;
        ::FillRect(item.hDC, &item.rcItem, ::GetSysColorBrush(COLOR_BTNFACE));
        const HGDIOBJ old = ::SelectObject(item.hDC, data->link.get());
        ::SetBkMode(item.hDC, TRANSPARENT);
        ::SetTextColor(item.hDC, RGB(0, 0, 255));
        ::TextOutW(item.hDC, 0, 0, text.c_str(), static_cast<int>(text.size()));
        ::SelectObject(item.hDC, old);
        return TRUE;
      }
      case WM_COMMAND:
        if (!data) break;
        switch (LOWORD(wParam)) {
          case IDCANCEL:
            ::EndDialog(dialog, IDCANCEL);
            return TRUE;
          case kAboutWebItem:
          case kAboutLogoItem:
            Open(data->params.webLink);
            return TRUE;
          case kAboutSupportItem:
            Open(L"mailto:" + data->params.supportAddress);
            return TRUE;
          case kAboutCheckItem:
            if (data->params.checkForUpdates) data->params.checkForUpdates(dialog);
            return TRUE;
          default:
            break;
        }
        break;
      case WM_CLOSE:
        ::EndDialog(dialog, IDCANCEL);
        return TRUE;
      case WM_HELP:
        ShowHelpTopic(dialog, L"userinterface/about.htm");
        return TRUE;
      case WM_DPICHANGED:
        if (!data) break;
        MakeFonts(dialog, *data, LOWORD(wParam) ? LOWORD(wParam) : GetWindowDpi(dialog));
        ApplyFonts(dialog, *data);
        LayOutVersionLine(dialog, *data);
        {
          const RECT logo = ItemRect(dialog, kAboutLogoItem);
          Place(dialog, kAboutLogoItem, logo.left, logo.top, 60, 60);
        }
        ::SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
        return TRUE;
      case WM_DESTROY:
        if (g_openAbout == dialog) g_openAbout = nullptr;
        break;
      default:
        break;
    }
  } catch (...) {
    // Nothing crosses the dialog procedure.
  }
  return FALSE;
}

}  // namespace

AboutDialogParams DefaultAboutParams() {
  AboutDialogParams params;
  params.productName = L"Cadrelle";
  params.dialogCaption = GetLanguageString(L"AboutForm_Caption", L"About") + L" " + params.productName;
  params.versionText = GetLanguageString(L"AboutForm_Version", L"Version") + L" " + kProductVersionText;
  params.checkForUpdatesText = GetLanguageString(L"CUF_CheckForUpdates", L"Check for Updates");
  params.noticeText = GetLanguageString(L"AboutForm_Copyright", L"Copyright (c) %CopyrightYears% Tarnwell");
  params.rightsText = GetLanguageString(L"AboutForm_AllRights", L"All Rights Reserved");
  params.webLink = kMakerWebLink;
  params.supportAddress = kMakerSupportAddress;
  params.closeText = GetLanguageString(L"AboutForm_CloseCommand", L"Close");
  return params;
}

HWND OpenAboutDialog() { return g_openAbout.load(); }

void SetAboutLinkOpener(std::function<void(const std::wstring&)> opener) { g_aboutOpener = std::move(opener); }

void ShowAboutDialog(HWND parent, AboutDialogParams params) {
  if (const HWND open = OpenAboutDialog()) {
    ::ShowWindow(open, SW_SHOWNORMAL);
    ::SetForegroundWindow(open);
    return;
  }
  AboutData data;
  data.params = std::move(params);
  ::DialogBoxParamW(::GetModuleHandleW(nullptr), L"ABOUT_DIALOG", parent, AboutDialogProc, reinterpret_cast<LPARAM>(&data));
}

}  // namespace cadrelle
