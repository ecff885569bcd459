#include "center/core/window_icon.h"

#include <commctrl.h>
#include <shlwapi.h>

#include "foundation/icons/icon_images.h"
#include "foundation/icons/window_caption_icon.h"
#include "support/win/com_ptr.h"
#include "support/win/scoped_dc.h"
#include "support/win/unique_handle.h"
#include "support/windows/process_path.h"

namespace cadrelle::center {

namespace {

constexpr UINT kIconQueryTimeoutMs = 100;

// The answer of WM_GETICON, or none; `answered` is false when the window did not answer.
HICON AskIcon(HWND window, WPARAM kind, bool& answered) {
  DWORD_PTR result = 0;
  answered = ::SendMessageTimeoutW(window, WM_GETICON, kind, 0, SMTO_BLOCK | SMTO_ABORTIFHUNG, kIconQueryTimeoutMs,
                                   &result) != 0;
  return answered ? reinterpret_cast<HICON>(result) : nullptr;
}

HICON CopyOf(HICON icon) { return icon ? ::CopyIcon(icon) : nullptr; }

HICON ClassIcon(HWND window, int index) {
  return CopyOf(reinterpret_cast<HICON>(::GetClassLongPtrW(window, index)));
}

using FileIconIndexFn = int(WINAPI*)(LPCWSTR, int, UINT);
using SystemImageListsFn = BOOL(WINAPI*)(HIMAGELIST*, HIMAGELIST*);

FARPROC Shell32Ordinal(WORD ordinal) {
  const HMODULE shell = ::GetModuleHandleW(L"shell32.dll");
  return shell ? ::GetProcAddress(shell, MAKEINTRESOURCEA(ordinal)) : nullptr;
}

}  // namespace

HICON IconFromSystemImageList(const std::wstring& path, int index, bool big) {
  ::LoadLibraryW(L"shell32.dll");  // stays loaded with the process, as the shell's lists do
  const auto cachedIndex = reinterpret_cast<FileIconIndexFn>(Shell32Ordinal(72));
  const auto imageLists = reinterpret_cast<SystemImageListsFn>(Shell32Ordinal(71));
  if (!cachedIndex || !imageLists || path.empty()) return nullptr;
  const int image = cachedIndex(path.c_str(), index, 0);
  if (image <= 0) return nullptr;
  HIMAGELIST large = nullptr;
  HIMAGELIST small = nullptr;
  if (!imageLists(&large, &small)) return nullptr;
  HIMAGELIST list = big ? large : small;
  return list ? ::ImageList_GetIcon(list, image, ILD_NORMAL) : nullptr;
}

HICON GetTaskbarGroupIcon(HWND window, bool big) {
  const std::wstring program = GetWindowProcessPath(window, true);
  if (program.empty()) return nullptr;
  std::wstring location = program;
  int index = 0;
  HKEY application = nullptr;
  if (SUCCEEDED(::AssocQueryKeyW(ASSOCF_VERIFY | ASSOCF_INIT_BYEXENAME, ASSOCKEY_APP, program.c_str(), nullptr,
                                 &application)) &&
      application) {
    win::RegKey key(application);
    wchar_t value[MAX_PATH + 16] = {};
    DWORD size = sizeof(value) - sizeof(wchar_t);
    DWORD type = 0;
    if (::RegQueryValueExW(key.get(), L"TaskbarGroupIcon", nullptr, &type, reinterpret_cast<BYTE*>(value), &size) ==
            ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
      value[size / sizeof(wchar_t)] = 0;
      index = ::PathParseIconLocationW(value);
      location = value;
    }
  }
  return IconFromSystemImageList(location, index, big);
}

HICON GetWindowIcon(HWND window, bool big) {
  HICON icon = nullptr;
  bool answered = false;
  if (window && ::IsWindow(window) && !::IsHungAppWindow(window)) {
    const WPARAM order[] = {big ? WPARAM(ICON_BIG) : WPARAM(ICON_SMALL2), big ? WPARAM(ICON_SMALL) : WPARAM(ICON_SMALL),
                            WPARAM(ICON_BIG)};
    const int questions = big ? 2 : 3;
    for (int i = 0; i < questions && !icon; ++i) {
      icon = AskIcon(window, order[i], answered);
      if (!answered) break;
    }
    icon = CopyOf(icon);
  }
  const int width = big ? ::GetSystemMetrics(SM_CXICON) : 0;
  const int height = big ? ::GetSystemMetrics(SM_CYICON) : 0;
  // The caption is drawn only for a window that answers: drawing it can ask the window for
  // its icon (Wine's caption drawing does), which would block on a hung one.
  if (!icon && window) icon = ClassIcon(window, big ? GCLP_HICON : GCLP_HICONSM);
  if (!icon && window) icon = ClassIcon(window, big ? GCLP_HICONSM : GCLP_HICON);
  if (!icon && window && answered) icon = GetWindowCaptionIcon(window, width, height);
  if (!icon && window) icon = GetTaskbarGroupIcon(window, big);
  if (!icon) icon = ::CopyIcon(::LoadIconW(nullptr, IDI_WINLOGO));
  return icon;
}

HICON MirrorIcon(HICON icon, bool mirror) {
  if (!icon) return nullptr;
  if (mirror) {
    const SIZE size = IconSize(icon);
    win::WindowDc screen(nullptr);
    win::MemoryDc colourDc(::CreateCompatibleDC(screen.get()));
    win::MemoryDc maskDc(::CreateCompatibleDC(screen.get()));
    win::Bitmap colour(size.cx > 0 ? ::CreateCompatibleBitmap(screen.get(), size.cx, size.cy) : nullptr);
    win::Bitmap mask(size.cx > 0 ? ::CreateBitmap(size.cx, size.cy, 1, 1, nullptr) : nullptr);
    if (colourDc && maskDc && colour && mask) {
      {
        win::SelectObjectScope selectColour(colourDc.get(), colour.get());
        win::SelectObjectScope selectMask(maskDc.get(), mask.get());
        ::SetLayout(colourDc.get(), LAYOUT_RTL);
        ::SetLayout(maskDc.get(), LAYOUT_RTL);
        ::DrawIconEx(colourDc.get(), 0, 0, icon, size.cx, size.cy, 0, nullptr, DI_IMAGE);
        ::DrawIconEx(maskDc.get(), 0, 0, icon, size.cx, size.cy, 0, nullptr, DI_MASK);
      }
      ICONINFO info{};
      info.fIcon = TRUE;
      info.hbmColor = colour.get();
      info.hbmMask = mask.get();
      if (HICON mirrored = ::CreateIconIndirect(&info)) return mirrored;
    }
  }
  return ::CopyIcon(icon);
}

}  // namespace cadrelle::center
