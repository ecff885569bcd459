#include "foundation/update/update_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

#include "foundation/app/app_routines.h"
#include "foundation/base/window_routines.h"
#include "foundation/integration/html_help.h"
#include "foundation/languages/multi_languages.h"
#include "foundation/update/update_checker.h"
#include "foundation/update/update_texts.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

constexpr UINT_PTR kLinkSubclassId = 1;
constexpr POINT kNoPress{-100, -100};

std::atomic<HWND> g_openDialog{nullptr};
std::function<void(const std::wstring&)> g_linkOpener;

// What the dialog owns while it lives.
struct DialogData {
  RefPtr<TUpdateChecker> checker;
  win::Font linkFont;
  win::Font boldFont;
  win::Icon updateIcon;
  win::Icon mainIcon;
  HCURSOR hand = nullptr;
  POINT press = kNoPress;
};

DialogData* Data(HWND dialog) { return reinterpret_cast<DialogData*>(::GetWindowLongPtrW(dialog, DWLP_USER)); }

HICON LoadSizedIcon(const wchar_t* name, int size) {
  return static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), name, IMAGE_ICON, size, size, 0));
}

void MakeFonts(HWND dialog, DialogData& data) {
  LOGFONTW font{};
  if (!::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof font, &font)) return;
  LOGFONTW link = font;
  link.lfUnderline = TRUE;
  data.linkFont.reset(::CreateFontIndirectW(&link));
  LOGFONTW bold = font;
  bold.lfWeight = FW_BOLD;
  bold.lfHeight = font.lfHeight < 0 ? font.lfHeight - 2 : font.lfHeight + 2;
  data.boldFont.reset(::CreateFontIndirectW(&bold));
  ::SendDlgItemMessageW(dialog, kUpdateLinkItem, WM_SETFONT, reinterpret_cast<WPARAM>(data.linkFont.get()), TRUE);
}

// The link's own text rectangle in the item's client coordinates, measured on one line.
RECT LinkTextRect(HWND link) {
  wchar_t text[512] = {};
  ::GetWindowTextW(link, text, 512);
  RECT rect{0, 0, 0, 0};
  HDC dc = ::GetDC(link);
  const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(link, WM_GETFONT, 0, 0)));
  ::DrawTextW(dc, text, -1, &rect, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  ::SelectObject(dc, old);
  ::ReleaseDC(link, dc);
  const LRESULT margins = ::SendMessageW(link, EM_GETMARGINS, 0, 0);
  ::OffsetRect(&rect, LOWORD(margins), 0);
  return rect;
}

LRESULT CALLBACK LinkProc(HWND link, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR reference) {
  auto* data = reinterpret_cast<DialogData*>(reference);
  switch (message) {
    case WM_LBUTTONDOWN:
      data->press = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      break;
    case WM_LBUTTONUP: {
      const POINT release{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      const long dx = release.x - data->press.x, dy = release.y - data->press.y;
      const RECT text = LinkTextRect(link);
      // A press and release close together on the text is a click; a drag selects nothing.
      if (dx * dx + dy * dy < 25 && ::PtInRect(&text, release))
        ::PostMessageW(::GetParent(link), kUpdateLinkMessage, 0, 0);
      data->press = kNoPress;
      break;
    }
    case WM_SETCURSOR: {
      POINT cursor{};
      ::GetCursorPos(&cursor);
      ::ScreenToClient(link, &cursor);
      const RECT text = LinkTextRect(link);
      if (data->hand && ::PtInRect(&text, cursor)) {
        ::SetCursor(data->hand);
        return TRUE;
      }
      break;
    }
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(link, LinkProc, kLinkSubclassId);
      break;
    default:
      break;
  }
  return ::DefSubclassProc(link, message, wParam, lParam);
}

void DrawPicture(const DialogData& data, const DRAWITEMSTRUCT& item) {
  ::FillRect(item.hDC, &item.rcItem, ::GetSysColorBrush(COLOR_BTNFACE));
  if (data.updateIcon)
    ::DrawIconEx(item.hDC, item.rcItem.left + 4, item.rcItem.top, data.updateIcon.get(), 32, 32, 0, nullptr, DI_NORMAL);
  if (data.mainIcon)
    ::DrawIconEx(item.hDC, item.rcItem.left, item.rcItem.top, data.mainIcon.get(), 32, 32, 0, nullptr, DI_NORMAL);
}

RECT ItemRect(HWND dialog, int id) {
  RECT rect{};
  const HWND item = ::GetDlgItem(dialog, id);
  ::GetWindowRect(item, &rect);
  ::MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void PlaceItem(HWND dialog, int id, const RECT& rect) {
  ::SetWindowPos(::GetDlgItem(dialog, id), nullptr, rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The text's size in the item's font: word-wrapped within `width`, or on one line.
SIZE MeasureText(HWND item, const std::wstring& text, int width, bool wrap) {
  RECT rect{0, 0, width, 0};
  HDC dc = ::GetDC(item);
  const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(item, WM_GETFONT, 0, 0)));
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
              DT_CALCRECT | DT_NOPREFIX | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
  ::SelectObject(dc, old);
  ::ReleaseDC(item, dc);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

INT_PTR CALLBACK UpdateDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogData* data = Data(dialog);
  // The checker may end (and let go of itself) inside a handler.
  const RefPtr<TUpdateChecker> checker = data ? data->checker : nullptr;
  try {
    switch (message) {
      case WM_INITDIALOG: {
        auto owned = std::make_unique<DialogData>();
        owned->checker = reinterpret_cast<TUpdateChecker*>(lParam);
        data = owned.release();
        ::SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(data));
        g_openDialog = dialog;
        CenterWindow(dialog);
        ::SetWindowTextW(dialog, UpdateText(L"CUF_Caption").c_str());
        data->mainIcon.reset(LoadSizedIcon(L"MAINICON", 32));
        data->updateIcon.reset(LoadSizedIcon(L"UPDATE_ICON", 32));
        data->hand = ::LoadCursorW(nullptr, IDC_HAND);
        ::SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(data->mainIcon.get()));
        ::SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(data->mainIcon.get()));
        ::ShowWindow(::GetDlgItem(dialog, kUpdateLinkItem), SW_HIDE);
        ::ShowWindow(::GetDlgItem(dialog, IDOK), SW_HIDE);
        ::ShowWindow(::GetDlgItem(dialog, kUpdateSettingsItem), data->checker->HasSettings() ? SW_SHOWNA : SW_HIDE);
        ::SetDlgItemTextW(dialog, kUpdateSettingsItem, UpdateText(L"CUF_Settings").c_str());
        MakeFonts(dialog, *data);
        ::SetWindowSubclass(::GetDlgItem(dialog, kUpdateLinkItem), LinkProc, kLinkSubclassId,
                            reinterpret_cast<DWORD_PTR>(data));
        ::SetFocus(::GetDlgItem(dialog, IDCANCEL));
        ::SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        data->checker->DialogCreated(dialog);
        return FALSE;  // the focus is set
      }
      case WM_SETFONT:
        // The dialog manager sets the font before it makes the items, which then take the
        // dialog's layout: a right-to-left language mirrors the whole dialog.
        if (IsCurrentLanguageRightToLeft()) {
          const LONG_PTR style = ::GetWindowLongPtrW(dialog, GWL_EXSTYLE);
          if (!(style & WS_EX_LAYOUTRTL)) ::SetWindowLongPtrW(dialog, GWL_EXSTYLE, style | WS_EX_LAYOUTRTL);
        }
        break;
      case WM_DRAWITEM:
        if (data && wParam == kUpdatePictureItem) {
          DrawPicture(*data, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
          return TRUE;
        }
        break;
      case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == ::GetDlgItem(dialog, kUpdateLinkItem)) {
          const HDC dc = reinterpret_cast<HDC>(wParam);
          ::SetTextColor(dc, RGB(0, 0, 255));
          ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
          return reinterpret_cast<INT_PTR>(::GetSysColorBrush(COLOR_BTNFACE));
        }
        break;
      case WM_HELP:
        ShowHelpTopic(dialog, L"userinterface/checkforupdates.htm");
        return TRUE;
      case WM_DPICHANGED:
        if (data) MakeFonts(dialog, *data);
        break;
      case kUpdateLinkMessage:
        if (checker) {
          wchar_t text[101] = {};
          ::GetDlgItemTextW(dialog, kUpdateLinkItem, text, 101);
          checker->OpenLink(text);
          // Only a link that was opened ends the dialog.
          if (IsOpenableLink(text)) checker->Close();
        }
        return TRUE;
      case kUpdateStatusMessage:
        if (checker) checker->TakeLoaderStatus();
        return TRUE;
      case WM_COMMAND:
        if (!checker) break;
        if (LOWORD(wParam) == IDOK) {
          checker->UpdateNow();
          return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
          checker->Close();
          return TRUE;
        }
        if (LOWORD(wParam) == kUpdateSettingsItem) {
          checker->OpenSettings();
          return TRUE;
        }
        break;
      case WM_CLOSE:
        if (checker) checker->Close();
        return TRUE;
      case WM_DESTROY:
        if (data) {
          // The dialog owned its data since WM_INITDIALOG.
          const std::unique_ptr<DialogData> owned(data);
          if (g_openDialog == dialog) g_openDialog = nullptr;
          owned->checker->DialogDestroyed();
          ::SetWindowLongPtrW(dialog, DWLP_USER, 0);
        }
        break;
      default:
        break;
    }
  } catch (...) {
    // Nothing crosses the dialog procedure; the dialog stays as it was.
  }
  return FALSE;
}

}  // namespace

HWND OpenUpdateDialog() { return g_openDialog.load(); }

void SetUpdateLinkOpener(std::function<void(const std::wstring&)> opener) { g_linkOpener = std::move(opener); }

void OpenUpdateLink(const std::wstring& url) {
  if (g_linkOpener)
    g_linkOpener(url);
  else
    OpenURL(url);
}

INT_PTR ShowUpdateDialog(HWND owner, TUpdateChecker* checker) {
  if (const HWND open = OpenUpdateDialog()) {
    ::ShowWindow(open, SW_SHOWNORMAL);
    ::SetForegroundWindow(open);
    return IDOK;
  }
  const INT_PTR result = ::DialogBoxParamW(::GetModuleHandleW(nullptr), L"CHECK_FOR_UPDATES_DIALOG", owner,
                                           UpdateDialogProc, reinterpret_cast<LPARAM>(checker));
  return result == -1 || result == 0 ? IDOK : result;
}

void RefreshUpdateDialog(HWND dialog, const UpdateDialogState& state) {
  if (!dialog) return;
  const HWND status = ::GetDlgItem(dialog, kUpdateStatusItem);
  const HWND link = ::GetDlgItem(dialog, kUpdateLinkItem);
  const HWND update = ::GetDlgItem(dialog, IDOK);
  const HWND close = ::GetDlgItem(dialog, IDCANCEL);
  ::SetWindowTextW(status, state.status.c_str());
  ::SetWindowTextW(link, state.link.c_str());
  ::ShowWindow(link, state.link.empty() ? SW_HIDE : SW_SHOWNA);
  ::SetWindowTextW(close, state.closeCaption.c_str());
  ::SetWindowTextW(update, state.updateCaption.c_str());
  ::ShowWindow(update, state.updateShown ? SW_SHOWNA : SW_HIDE);
  ::EnableWindow(update, state.updateShown);

  // Grow by what the texts need beyond their items; never shrink.
  RECT statusRect = ItemRect(dialog, kUpdateStatusItem);
  RECT linkRect = ItemRect(dialog, kUpdateLinkItem);
  const SIZE statusNeed = MeasureText(status, state.status, statusRect.right - statusRect.left, true);
  const SIZE linkNeed = MeasureText(link, state.link, 0, false);
  const int wider = std::max({0L, statusNeed.cx - (statusRect.right - statusRect.left),
                              linkNeed.cx + 4 - (linkRect.right - linkRect.left)});
  const int taller = std::max(0L, statusNeed.cy - (statusRect.bottom - statusRect.top));
  if (wider > 0 || taller > 0) {
    RECT window{};
    ::GetWindowRect(dialog, &window);
    ::SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left + wider, window.bottom - window.top + taller,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    statusRect.right += wider;
    statusRect.bottom += taller;
    PlaceItem(dialog, kUpdateStatusItem, statusRect);
    ::OffsetRect(&linkRect, 0, taller);
    linkRect.right += wider;
    PlaceItem(dialog, kUpdateLinkItem, linkRect);
    RECT closeRect = ItemRect(dialog, IDCANCEL);
    ::OffsetRect(&closeRect, wider, taller);
    PlaceItem(dialog, IDCANCEL, closeRect);
    RECT settingsRect = ItemRect(dialog, kUpdateSettingsItem);
    ::OffsetRect(&settingsRect, 0, taller);
    PlaceItem(dialog, kUpdateSettingsItem, settingsRect);
  }
  if (state.updateShown) {
    RECT client{};
    ::GetClientRect(dialog, &client);
    const RECT closeRect = ItemRect(dialog, IDCANCEL);
    const int gap = client.right - closeRect.right;
    const int width = GetTextWidthWithMargin(state.updateCaption, reinterpret_cast<HFONT>(::SendMessageW(update, WM_GETFONT, 0, 0)));
    PlaceItem(dialog, IDOK, RECT{closeRect.left - gap - width, closeRect.top, closeRect.left - gap, closeRect.bottom});
  }
  ::InvalidateRect(dialog, nullptr, TRUE);
}

void FocusCloseButton(HWND dialog) {
  if (!dialog) return;
  const HWND update = ::GetDlgItem(dialog, IDOK);
  const HWND close = ::GetDlgItem(dialog, IDCANCEL);
  ::SendMessageW(update, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  ::SendMessageW(close, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  ::SendMessageW(dialog, DM_SETDEFID, IDCANCEL, 0);
  ::SetFocus(close);
}

}  // namespace cadrelle
