#include "extension/captionbuttons/application_frame_colours.h"

#include <atomic>

#include "hookengine/messages/library_messages.h"
#include "hookengine/storage/process_storage.h"
#include "support/os/busy_counter.h"
#include "support/os/shell_bindings.h"
#include "support/os/version_flags.h"
#include "support/win/com_ptr.h"
#include "support/windows/color_routines.h"

namespace cadrelle::hook {
namespace {

// The frame's view and its title bar, as twinapi hands them out.
constexpr GUID kViewFactoryIid = {0xD222D519, 0x4361, 0x451E, {0x96, 0xC4, 0x60, 0xF4, 0xF9, 0x74, 0x2D, 0xB0}};
constexpr GUID kViewTitleBarIid = {0x903C9CE5, 0x793A, 0x4FDF, {0xA2, 0xB2, 0xAF, 0x1A, 0xC2, 0x1E, 0x31, 0x08}};
// The title bar's colour properties (the public view title-bar interface).
constexpr GUID kTitleBarColoursIid = {0x00924AC0, 0x932B, 0x4A6B, {0x9C, 0x4B, 0xDC, 0x38, 0xC8, 0x24, 0x78, 0xCE}};
// The frame host's frame manager, its frames and their title bars.
constexpr GUID kFrameManagerClsid = {0xB9B05098, 0x3E30, 0x483F, {0x87, 0xF7, 0x02, 0x7C, 0xA7, 0x8D, 0xA2, 0x87}};
constexpr GUID kFrameManagerIid = {0xD6DEFAB3, 0xDBB9, 0x4413, {0x8A, 0xF9, 0x55, 0x45, 0x86, 0xFD, 0xFF, 0x94}};
constexpr GUID kFrameIidOld = {0xB8152923, 0x60A9, 0x4061, {0xB4, 0x31, 0x08, 0x90, 0xED, 0x86, 0x36, 0x66}};
constexpr GUID kFrameIid = {0x143715D9, 0xA015, 0x40EA, {0xB6, 0x95, 0xD5, 0xCC, 0x26, 0x7E, 0x36, 0xEE}};

// Slots of the colour getters (each hands out a boxed colour) and of the box's value.
enum : int {
  kGetBackground = 9, kGetButtonForeground = 11, kGetButtonBackground = 13, kGetButtonHoverForeground = 15,
  kGetButtonHoverBackground = 17, kGetButtonPressedForeground = 19, kGetButtonPressedBackground = 21,
  kGetInactiveBackground = 25, kGetButtonInactiveForeground = 27, kGetButtonInactiveBackground = 29,
  kBoxValue = 6
};

using Slot = void*;
Slot* MethodTable(IUnknown* object) { return *reinterpret_cast<Slot**>(object); }

template <class Fn>
Fn Method(IUnknown* object, int index) {
  return reinterpret_cast<Fn>(MethodTable(object)[index]);
}

std::optional<std::uint32_t> ReadBoxedColour(IUnknown* titleBar, int getter) {
  using Getter = HRESULT(STDMETHODCALLTYPE*)(IUnknown*, IUnknown**);
  using Value = HRESULT(STDMETHODCALLTYPE*)(IUnknown*, std::uint32_t*);
  IUnknown* box = nullptr;
  if (FAILED(Method<Getter>(titleBar, getter)(titleBar, &box)) || !box) return std::nullopt;
  std::uint32_t colour = 0;
  const HRESULT read = Method<Value>(box, kBoxValue)(box, &colour);
  box->Release();
  if (FAILED(read)) return std::nullopt;
  return colour;
}

// ---- the frame host's patch ---------------------------------------------------------------------

std::atomic<int> g_hooked{0};
std::atomic<Slot*> g_patchedEntry{nullptr};
std::atomic<Slot> g_savedMethod{nullptr};

// Only the 64-bit frame host is patched.
#if CADRELLE_BITS == 64
int g_frameWindowMethod = 20;

bool InApplicationFrameModule(const void* address) {
  HMODULE module = nullptr;
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module) ||
      !module)
    return false;
  wchar_t path[MAX_PATH] = {};
  const DWORD n = ::GetModuleFileNameW(module, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return false;
  const wchar_t* name = path;
  for (const wchar_t* p = path; *p; ++p)
    if (*p == L'\\' || *p == L'/') name = p + 1;
  return ::lstrcmpiW(name, L"ApplicationFrame.dll") == 0;
}

// The replaced method: the saved one runs with the caller's arguments (the four that travel in
// registers), then the frame window hears that its colours changed.
HRESULT STDMETHODCALLTYPE ApplicationFrameTitleBarChanged(IUnknown* self, void* a, void* b, void* c) {
  BusyScope busy;
  using Original = HRESULT(STDMETHODCALLTYPE*)(IUnknown*, void*, void*, void*);
  const auto original = reinterpret_cast<Original>(g_savedMethod.load());
  const HRESULT result = original ? original(self, a, b, c) : E_NOTIMPL;
  try {
    using FrameWindow = HRESULT(STDMETHODCALLTYPE*)(IUnknown*, HWND*);
    HWND frame = nullptr;
    if (self && SUCCEEDED(Method<FrameWindow>(self, g_frameWindowMethod)(self, &frame)) && frame &&
        Messages().ServiceMessage)
      ::PostMessageW(frame, Messages().ServiceMessage, service::TitleBarColours, 0);
  } catch (...) {
  }
  return result;
}
#endif

}  // namespace

void ApplyViewTitleBarColours(const ViewTitleBarColours& view, const std::wstring& appId, bool viewFlagD,
                              const ColorSchemeInputs& inputs, StoredTitleBarColour stored, TWin10ColorScheme& scheme) {
  ColorSchemeInputs defaults = inputs;
  defaults.mode = csmApplication;
  FillWin10ColorScheme(defaults, scheme);
  const auto light = [&](std::uint32_t rLow) { return IsLightColor(rLow, false, inputs.build); };
  const auto storedColour = [&](const wchar_t* name, std::uint32_t& colour) {
    return stored && stored(appId, name, colour);
  };
  // A title colour: reported (bytes A, R, G, B) or stored as it is.
  bool backgroundWithAlpha = false;
  const auto title = [&](const std::optional<std::uint32_t>& reported, const wchar_t* name, std::uint32_t& into,
                         bool background) {
    std::uint32_t colour = 0;
    if (reported) colour = ColorToRgba(*reported);
    else if (!storedColour(name, colour)) return;
    into = colour;
    if (background && colour > 0xFFFFFF) backgroundWithAlpha = true;
  };
  // A button colour: reported or stored, red and blue as the buttons keep them.
  const auto button = [&](const std::optional<std::uint32_t>& reported, const wchar_t* name, std::uint32_t& into) {
    std::uint32_t colour = 0;
    if (reported) colour = ColorToBgra(*reported);
    else if (storedColour(name, colour)) colour = SwapRedBlue(colour);
    else return false;
    into = colour;
    return true;
  };
  title(view.inactiveBackground, L"BackgroundColorInactive", scheme.TitleBar[0], false);
  title(view.background, L"BackgroundColor", scheme.TitleBar[1], true);
  auto& b = scheme.Buttons;
  std::uint32_t mainBackground = 0;
  if (button(view.buttonBackground, L"ButtonBackgroundColor", mainBackground)) {
    b[bgiMain].Background = mainBackground;
    const DWORD glyph = light(SwapRedBlue(mainBackground)) ? inputs.immersive[kImmersiveLightBaseHigh]
                                                            : inputs.immersive[kImmersiveDarkBaseHigh];
    b[bgiMain].Foreground = SwapRedBlue(glyph);
  }
  button(view.buttonForeground, L"ButtonForegroundColor", b[bgiMain].Foreground);
  button(view.buttonPressedBackground, L"ButtonPressedBackgroundColor", b[bgiPressed].Background);
  button(view.buttonPressedForeground, L"ButtonPressedForegroundColor", b[bgiPressed].Foreground);
  if (button(view.buttonHoverBackground, L"ButtonHoverBackgroundColor", b[bgiHot].Background))
    b[bgiInactiveHot].Background = b[bgiHot].Background;
  if (button(view.buttonHoverForeground, L"ButtonHoverForegroundColor", b[bgiHot].Foreground))
    b[bgiInactiveHot].Foreground = b[bgiHot].Foreground;
  button(view.buttonInactiveBackground, L"ButtonBackgroundColorInactive", b[bgiInactive].Background);
  button(view.buttonInactiveForeground, L"ButtonForegroundColorInactive", b[bgiInactive].Foreground);

  if (viewFlagD && !backgroundWithAlpha)
    scheme.TitleBar[1] = light(SwapRedBlue(b[bgiMain].Foreground)) ? 0xFF202020 : 0xFFE0E0E0;
  if (b[bgiMain].Background == SwapRedBlue(scheme.TitleBar[1])) b[bgiMain].Background = 0;
  if (b[bgiInactive].Background == SwapRedBlue(scheme.TitleBar[0])) b[bgiInactive].Background = 0;
}

bool ReadViewTitleBarColours(HWND window, ViewTitleBarColours& colours, bool& viewFlagD) {
  viewFlagD = false;
  win::ComPtr<IUnknown> object;
  if (FAILED(TwinapiOrdinal11Dyn(window, kViewFactoryIid, kViewTitleBarIid, object.put_void())) || !object)
    return false;
  win::ComPtr<IUnknown> titleBar;
  if (FAILED(object->QueryInterface(kTitleBarColoursIid, titleBar.put_void())) || !titleBar) return false;
  IUnknown* t = titleBar.get();
  colours.background = ReadBoxedColour(t, kGetBackground);
  colours.inactiveBackground = ReadBoxedColour(t, kGetInactiveBackground);
  colours.buttonBackground = ReadBoxedColour(t, kGetButtonBackground);
  colours.buttonForeground = ReadBoxedColour(t, kGetButtonForeground);
  colours.buttonPressedBackground = ReadBoxedColour(t, kGetButtonPressedBackground);
  colours.buttonPressedForeground = ReadBoxedColour(t, kGetButtonPressedForeground);
  colours.buttonHoverBackground = ReadBoxedColour(t, kGetButtonHoverBackground);
  colours.buttonHoverForeground = ReadBoxedColour(t, kGetButtonHoverForeground);
  colours.buttonInactiveBackground = ReadBoxedColour(t, kGetButtonInactiveBackground);
  colours.buttonInactiveForeground = ReadBoxedColour(t, kGetButtonInactiveForeground);
  return true;
}

void HookApplicationFrameTitleBar() noexcept {
#if CADRELLE_BITS == 64
  if (!OSFlags().IsWin10OrGreater) return;
  const unsigned build = GetWindowsBuildNumber();
  if (build <= 10239) return;
  int expected = 0;
  if (!g_hooked.compare_exchange_strong(expected, 1)) return;
  try {
    g_frameWindowMethod = build >= 19041 ? 23 : build >= 18267 ? 25 : build >= 17713 ? 24 : build >= 17134 ? 22
                          : build < 15063 ? 17 : 20;
    win::ComPtr<IUnknown> manager;
    if (FAILED(::CoCreateInstance(kFrameManagerClsid, nullptr, CLSCTX_LOCAL_SERVER, kFrameManagerIid,
                                  manager.put_void())) ||
        !manager)
      return;
    using GetList = HRESULT(STDMETHODCALLTYPE*)(IUnknown*, IUnknown**);
    using GetCount = HRESULT(STDMETHODCALLTYPE*)(IUnknown*, UINT*);
    using GetItem = HRESULT(STDMETHODCALLTYPE*)(IUnknown*, UINT, IUnknown**);
    win::ComPtr<IUnknown> list;
    if (FAILED(Method<GetList>(manager.get(), 5)(manager.get(), list.put())) || !list) return;
    UINT count = 0;
    if (FAILED(Method<GetCount>(list.get(), 3)(list.get(), &count))) return;
    const GUID& frameIid = build < 15063 ? kFrameIidOld : kFrameIid;
    for (UINT i = 0; i < count && i < 1000; ++i) {
      win::ComPtr<IUnknown> item, frame;
      if (FAILED(Method<GetItem>(list.get(), 4)(list.get(), i, item.put())) || !item) continue;
      if (FAILED(item->QueryInterface(frameIid, frame.put_void())) || !frame) continue;
      // The first frame that answers decides, whether or not its title bar passes the checks.
      win::ComPtr<IUnknown> titleBar;
      using GetTitleBar = HRESULT(STDMETHODCALLTYPE*)(IUnknown*, IUnknown**);
      if (build < 14295 || FAILED(Method<GetTitleBar>(frame.get(), 18)(frame.get(), titleBar.put())) || !titleBar)
        Method<GetTitleBar>(frame.get(), 17)(frame.get(), titleBar.put());
      if (!titleBar) break;
      const int index = (build < 17134 || build > 19040) ? 8 : 10;
      Slot* table = MethodTable(titleBar.get());
      if (InApplicationFrameModule(table) && InApplicationFrameModule(table[index])) {
        g_savedMethod = table[index];
        WritePointerProtected(&table[index], reinterpret_cast<void*>(&ApplicationFrameTitleBarChanged));
        g_patchedEntry = &table[index];
      }
      break;
    }
  } catch (...) {
  }
#endif
}

void UnhookApplicationFrameTitleBar() noexcept {
  int expected = 1;
  if (!g_hooked.compare_exchange_strong(expected, 0)) return;
  Slot* entry = g_patchedEntry.exchange(nullptr);
  if (!entry) return;
  try {
    WritePointerProtected(entry, g_savedMethod.load());
  } catch (...) {
  }
}

bool ApplicationFrameTitleBarHooked() noexcept { return g_patchedEntry.load() != nullptr; }

}  // namespace cadrelle::hook
