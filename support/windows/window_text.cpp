#include "support/windows/window_text.h"

#include <algorithm>
#include <vector>

#include "support/text/encoding.h"
#include "support/win/scoped_dc.h"
#include "support/win/unique_handle.h"
#include "support/windows/window_class.h"

namespace cadrelle {
namespace {

constexpr int kDirectMax = 1024;
// A foreign window may claim any length; the buffer we offer it stays bounded.
constexpr LRESULT kMaxSentLength = 32767;
constexpr UINT kChildTimeoutMs = 100;

std::wstring TextBySending(HWND window, UINT timeoutMs) {
  if (IsCsrssConsoleWindow(window)) {
    std::wstring direct;
    GetWindowTextDirect(window, direct);
    return direct;
  }
  DWORD_PTR length = 0;
  if (::SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, timeoutMs, &length)) {
    const size_t size = static_cast<size_t>(std::min<LRESULT>(static_cast<LRESULT>(length), kMaxSentLength)) + 1;
    std::vector<wchar_t> buffer(size + 1, L'\0');
    DWORD_PTR copied = 0;
    if (::SendMessageTimeoutW(window, WM_GETTEXT, size, reinterpret_cast<LPARAM>(buffer.data()), SMTO_NORMAL,
                              timeoutMs, &copied)) {
      buffer.back() = L'\0';
      return std::wstring(buffer.data());
    }
  }
  std::wstring direct;
  GetWindowTextDirect(window, direct);
  return direct;
}

}  // namespace

bool GetWindowTextDirect(HWND window, std::wstring& text) {
  text.clear();
  if (!::IsWindow(window)) return true;
  wchar_t buffer[kDirectMax + 1] = {};
  ::SetLastError(0);
  const int n = ::InternalGetWindowText(window, buffer, kDirectMax + 1);
  if (n <= 0) return ::GetLastError() == 0;
  text.assign(buffer, static_cast<size_t>(std::min(n, kDirectMax)));
  return true;
}

std::wstring GetWindowTextTimeoutW(HWND window, UINT timeoutMs) {
  try {
    std::wstring text = TextBySending(window, timeoutMs);
    if (IsHwndWrapperClassName(GetWindowClassName(window))) {
      if (HWND child = ::GetWindow(window, GW_CHILD)) text += L" - " + TextBySending(child, kChildTimeoutMs);
    }
    return text;
  } catch (...) {
    return {};
  }
}

std::string GetWindowTextTimeoutA(HWND window, UINT timeoutMs) {
  try {
    return WideToAnsi(GetWindowTextTimeoutW(window, timeoutMs));
  } catch (...) {
    return {};
  }
}

void EllipsizeWindowText(HWND window, std::wstring& text, int n, bool pathEllipsis) {
  try {
    win::WindowDc windowDc(window);
    if (!windowDc) return;
    // Measured and drawn off screen: the window itself is never painted on.
    win::MemoryDc dc(::CreateCompatibleDC(windowDc.get()));
    if (!dc) return;
    win::SelectObjectScope font(dc.get(), ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE m{};
    ::GetTextExtentPoint32W(dc.get(), L"M", 1, &m);
    RECT rect{0, 0, m.cx * std::max(n, 0), m.cy};
    // DrawText with DT_MODIFYSTRING may write up to four characters past the text.
    std::vector<wchar_t> buffer(MAX_PATH + 5, L'\0');
    const size_t length = std::min<size_t>(text.size(), MAX_PATH);
    std::copy_n(text.begin(), length, buffer.begin());
    const UINT flags = DT_SINGLELINE | DT_NOPREFIX | DT_MODIFYSTRING |
                       (pathEllipsis ? DT_PATH_ELLIPSIS : DT_WORD_ELLIPSIS);
    ::DrawTextW(dc.get(), buffer.data(), static_cast<int>(length), &rect, flags);
    text.assign(buffer.data());
  } catch (...) {
  }
}

SIZE GetTextExtent(const std::wstring& text, HFONT font) {
  SIZE size{};
  win::WindowDc dc(nullptr);
  if (!dc) return size;
  win::SelectObjectScope select(dc.get(), font);
  ::GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

}  // namespace cadrelle
