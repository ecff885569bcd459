// The center's icon routines on the windows of another process, checked on the pixels they
// draw, and the unelevated start of a program.
#include "center/core/window_icon.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <thread>

#include "center/core/run_unelevated.h"
#include "foundation/icons/icon_images.h"
#include <atomic>
#include "support/tests/helpers/pump.h"
#include "support/win/unique_handle.h"

namespace cadrelle::center {
namespace {


// The share of pixels (out of 1000) that the icon draws in the colour, over black.
int ColourShare(HICON icon, COLORREF colour) {
  Pixels32 pixels;
  if (!DrawIconPixels(icon, RGB(0, 0, 0), pixels)) return -1;
  const std::uint32_t wanted = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
  int count = 0;
  for (std::uint32_t p : pixels.argb) count += (p & 0xFFFFFF) == wanted;
  return static_cast<int>(count * 1000 / pixels.argb.size());
}

HICON SolidIcon(int size, COLORREF colour) {
  Pixels32 pixels;
  pixels.width = pixels.height = size;
  pixels.argb.assign(static_cast<std::size_t>(size) * size,
                     (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour));
  return IconFromColourKey(pixels, RGB(1, 2, 3));
}

// Windows of a thread of their own (Wine keeps icon handles per process, so the windows live
// in the test's process): own icons (small red, big blue), class icons only (small green, big
// yellow), none (and no system menu, so the caption shows none either), and one whose thread
// can stop reading messages, counting every WM_GETICON it is sent.
class IconWindows {
 public:
  static constexpr UINT kHang = WM_APP + 1;

  IconWindows() {
    thread_ = std::thread([this] { Run(); });
    ::WaitForSingleObject(ready_.get(), 10000);
  }
  ~IconWindows() {
    ::SetEvent(wake_.get());
    ::PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  HWND own = nullptr, classOnly = nullptr, none = nullptr, hung = nullptr;
  win::Icon ownSmall{SolidIcon(16, RGB(255, 0, 0))}, ownBig{SolidIcon(32, RGB(0, 0, 255))};
  win::Icon classSmall{SolidIcon(16, RGB(0, 255, 0))}, classBig{SolidIcon(32, RGB(255, 255, 0))};

  // The hung window's thread stops reading messages until Wake.
  void Hang() {
    ::PostMessageW(hung, kHang, 0, 0);
    ::WaitForSingleObject(hanging_.get(), 10000);
  }
  // Lets it go on; after it has read everything that waited for it: the WM_GETICON count.
  int Wake() {
    ::SetEvent(wake_.get());
    ::SendMessageW(hung, WM_NULL, 0, 0);  // sent messages are read in order
    return getIconCount_;
  }

 private:
  static LRESULT CALLBACK HungProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<IconWindows*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && message == WM_GETICON) ++self->getIconCount_;
    if (self && message == kHang) {
      ::SetEvent(self->hanging_.get());
      ::WaitForSingleObject(self->wake_.get(), INFINITE);
      return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
  }

  void Run() {
    threadId_ = ::GetCurrentThreadId();
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW plain{sizeof(plain)};
    plain.lpfnWndProc = ::DefWindowProcW;
    plain.hInstance = instance;
    plain.lpszClassName = L"IconTestPlain";
    WNDCLASSEXW withIcons = plain;
    withIcons.lpszClassName = L"IconTestClassIcons";
    withIcons.hIcon = classBig.get();
    withIcons.hIconSm = classSmall.get();
    WNDCLASSEXW hungClass = withIcons;
    hungClass.lpfnWndProc = HungProc;
    hungClass.lpszClassName = L"IconTestHung";
    ::RegisterClassExW(&plain);
    ::RegisterClassExW(&withIcons);
    ::RegisterClassExW(&hungClass);
    auto make = [&](const wchar_t* name, DWORD style) {
      return ::CreateWindowExW(0, name, L"icon window", style, 10, 10, 200, 100, nullptr, nullptr, instance, nullptr);
    };
    own = make(L"IconTestPlain", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ::SendMessageW(own, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(ownSmall.get()));
    ::SendMessageW(own, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(ownBig.get()));
    classOnly = make(L"IconTestClassIcons", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    none = make(L"IconTestPlain", WS_POPUP | WS_CAPTION | WS_VISIBLE);
    hung = make(L"IconTestHung", WS_POPUP | WS_CAPTION | WS_VISIBLE);
    ::SetWindowLongPtrW(hung, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetEvent(ready_.get());
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
    for (HWND window : {own, classOnly, none, hung}) ::DestroyWindow(window);
  }

  std::thread thread_;
  DWORD threadId_ = 0;
  std::atomic<int> getIconCount_{0};
  win::Handle ready_{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  win::Handle hanging_{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  win::Handle wake_{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

TEST(WindowIcon, OwnIconClassIconNoneAndAHungWindow) {
  IconWindows windows;
  ASSERT_TRUE(windows.hung);
  struct Case {
    const char* name;
    HWND window;
    bool big;
    COLORREF colour;
  } cases[] = {
      {"own small", windows.own, false, RGB(255, 0, 0)},
      {"own big", windows.own, true, RGB(0, 0, 255)},
      {"class small", windows.classOnly, false, RGB(0, 255, 0)},
      {"class big", windows.classOnly, true, RGB(255, 255, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    win::Icon icon(GetWindowIcon(c.window, c.big));
    ASSERT_TRUE(icon);
    EXPECT_NE(icon.get(), c.big ? windows.ownBig.get() : windows.ownSmall.get());  // a copy
    EXPECT_GT(ColourShare(icon.get(), c.colour), 900);
  }
  // Neither the window nor its class has one: still an icon, none of theirs.
  win::Icon fallback(GetWindowIcon(windows.none, false));
  ASSERT_TRUE(fallback);
  for (COLORREF colour : {RGB(255, 0, 0), RGB(0, 255, 0)}) EXPECT_LT(ColourShare(fallback.get(), colour), 500);
  win::Icon noWindow(GetWindowIcon(nullptr, true));
  EXPECT_TRUE(noWindow);

  // A hung window is not asked: its icon comes from its caption or its class.
  windows.Hang();
  testing::PumpUntil([&] { return ::IsHungAppWindow(windows.hung) != FALSE; });
  ASSERT_TRUE(::IsHungAppWindow(windows.hung));
  win::Icon hungIcon(GetWindowIcon(windows.hung, false));
  ASSERT_TRUE(hungIcon);
  EXPECT_GT(ColourShare(hungIcon.get(), RGB(0, 255, 0)), 500);
  EXPECT_EQ(windows.Wake(), 0);
}

TEST(WindowIcon, MirroredIconsAreNewIcons) {
  Pixels32 pixels;
  pixels.width = pixels.height = 16;
  pixels.argb.assign(256, 0x000000FF);
  for (int y = 0; y < 16; ++y) pixels.argb[y * 16] = 0x00FF0000;  // a red left column
  win::Icon icon(IconFromColourKey(pixels, RGB(1, 1, 1)));
  ASSERT_TRUE(icon);
  win::Icon mirrored(MirrorIcon(icon.get(), true));
  win::Icon copy(MirrorIcon(icon.get(), false));
  ASSERT_TRUE(mirrored && copy);
  EXPECT_NE(mirrored.get(), icon.get());
  Pixels32 drawn;
  ASSERT_TRUE(DrawIconPixels(mirrored.get(), RGB(0, 0, 0), drawn));
  EXPECT_EQ(drawn.At(15, 3) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(drawn.At(0, 3) & 0xFFFFFF, 0x0000FFu);
  ASSERT_TRUE(DrawIconPixels(copy.get(), RGB(0, 0, 0), drawn));
  EXPECT_EQ(drawn.At(0, 3) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(MirrorIcon(nullptr, true), nullptr);
}

// Wine's shell has no desktop browser to hand the start to: the lowered token starts it, in a
// folder whose name the ANSI code page cannot spell.
TEST(RunUnelevated, StartsTheProgramInItsFolder) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      (L"cadrelle-unelevated-\u03A9\u4E2D-" + std::to_wstring(::GetCurrentProcessId()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  wchar_t system[MAX_PATH] = {};
  ::GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring cmd = std::wstring(system) + L"\\cmd.exe";
  ASSERT_TRUE(RunUnelevated(cmd, L"/c echo started> marker.txt", folder.wstring()));
  testing::PumpUntil([&] { return std::filesystem::exists(folder / "marker.txt"); });
  std::filesystem::remove(folder / "marker.txt");
  ASSERT_TRUE(RunAtMediumIntegrity(cmd, L"/c echo started> marker.txt", folder.wstring()));
  testing::PumpUntil([&] { return std::filesystem::exists(folder / "marker.txt"); });
  EXPECT_TRUE(std::filesystem::exists(folder / "marker.txt"));
  EXPECT_FALSE(RunAtMediumIntegrity(folder.wstring() + L"\\no-such-program.exe", L"", folder.wstring()));
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace cadrelle::center
