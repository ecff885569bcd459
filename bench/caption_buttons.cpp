// A window with five caption buttons (the caption-button agents of the minimize action, with a
// skin of glyphs and backgrounds made in this process): frame repaints (the window paints its
// frame, the buttons paint themselves into it again, buffered: one copy of the frame's pixels
// in and one out per button) and WM_NCHITTEST (every button hit-tests the point and answers
// the caption over itself, asking the trigger for the frame offset), against the same window
// without the rule, in the same run. The repaints are also set against their floor: the plain
// window's repaint followed by the bare drawing of the same five buttons (one window DC, one
// cursor read, and per button the frame's pixels copied out, the background and the glyph
// drawn, the result copied back), what any trigger has to do at least. What the trigger keeps
// is checked: the hit tests read no system metrics, the repaints make no paint bitmap, and the
// buttons show.
//
// The full run measures in three processes of this program (--once) and takes each figure from
// the run of its median ratio: the repaints against their floor moved between 0.81 and 0.99 from
// one process to the next, more than the buttons' own work beyond the floor.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "bench/harness.h"
#include "extension/captionbuttons/caption_button_agent.h"
#include "extension/captionbuttons/caption_button_trigger.h"
#include "extension/captionbuttons/caption_paint_buffer.h"
#include "extension/extender/window_extender.h"
#include "extension/registration/extension_classes.h"
#include "foundation/icons/icon_images.h"
#include "hookengine/dispatcher/icon_pool.h"
#include "hookengine/framework/framework_classes.h"
#include "hookengine/framework/item_registry.h"
#include "hookengine/messages/library_messages.h"
#include "support/text/packed_values.h"
#include "support/tests/helpers/child_process.h"
#include "support/win/unique_handle.h"

namespace {

using namespace cadrelle;
using namespace cadrelle::hook;

constexpr int kButtons = 5;
constexpr DWORD kBackground = 0x40C040;  // 0xRRGGBB
// A repaint is a few of the X server's and wineserver's round trips, and a round of 0.2 s reads
// up to a third slower than the next one on an idle machine; the best of nine holds the figure
// where the best of three moved by more than the buttons' own work. A hit test is the system's
// default handling (over 100 us here) and the buttons' few microseconds, and its rounds move alike:
// twenty processes' best of three read 0.69 to 1.16, eighteen processes' best of nine 0.92 to 1.05.
const int kRounds = cadrelle::bench::Quick() ? cadrelle::bench::TimedRounds() : 9;

// An icon of one colour, made here (the skin's images, drawn in this process).
HICON SolidIcon(DWORD rgb, int size) {
  Pixels32 pixels;
  pixels.width = pixels.height = size;
  pixels.argb.assign(static_cast<std::size_t>(size) * size, 0xFF000000u | rgb);
  return IconFromColourKey(pixels, RGB(1, 2, 3));
}

class Owner : public TAbstractItem, public IWindowExtenderOwner {
 public:
  void OnClose(const RefPtr<IWindowExtender>&, int) override {}
};

// Seconds a repaint (the window with the buttons, the plain window, the floor) and a hit test
// (with the buttons, plain), measured in one process.
struct Measured {
  double repaint[3] = {};
  double hitButtons = 0;
  double hitPlain = 0;
};

// The window, the measurements and the checks of one process; the checks' exit code (0 or 2).
int MeasureHere(Measured& measured) {
  RegisterLibraryMessages();
  RegisterFrameworkItemClasses();
  RegisterExtensionItemClasses();
  const RefPtr<IIconPoolControl> pool = CreateIconPool();
  // The skin: the minimize action's glyph and every background state.
  std::vector<win::Icon> icons;
  std::string list;
  auto add = [&](const std::string& name, DWORD rgb, int size) {
    icons.emplace_back(SolidIcon(rgb, size));
    AppendPackedValue(list, name);
    AppendPackedValue(list, PackValues({PackedHandle(icons.back().get()), size, size, 2, 0}));
  };
  add("MINTOTRAY", 0x2060C0, 8);
  for (const char* state : {"", "_DOWN", "_HOT", "_INACTIVE", "_INACTIVE_HOT"})
    add(std::string("CAPTIONBUTTONBACKGROUND") + state, kBackground, 20);
  std::string skins;
  AppendPackedValue(skins, std::string("Bench"));
  AppendPackedValue(skins, list);
  if (pool) pool->SetIconManagerParamsString(skins, 96);

  WNDCLASSW wc{};
  wc.lpfnWndProc = &::DefWindowProcW;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"CadrelleCaptionButtonsBench";
  ::RegisterClassW(&wc);
  HWND plain = ::CreateWindowExW(0, wc.lpszClassName, L"Plain", WS_OVERLAPPEDWINDOW, 20, 20, 400, 160, nullptr,
                                 nullptr, wc.hInstance, nullptr);
  HWND buttons = ::CreateWindowExW(0, wc.lpszClassName, L"Buttons", WS_OVERLAPPEDWINDOW, 20, 220, 400, 160, nullptr,
                                   nullptr, wc.hInstance, nullptr);
  ::ShowWindow(plain, SW_SHOWNOACTIVATE);
  ::ShowWindow(buttons, SW_SHOWNOACTIVATE);
  std::string text = "\\action=ALTMINIMIZEACTION{\\name=Min}\\trigger=CAPTIONBUTTONTRIGGER{\\name=CaptionButtons\\skin=Bench";
  for (int i = 0; i < kButtons; ++i)
    text += "\\agent={\\name=B" + std::to_string(i) +
            "\\action_name=Min\\action_kind=concrete\\operation_name=ALTMINIMIZEON\\minimize_mode=tray}";
  text += "}";
  RefPtr<IWindowExtender> extender = CreateObjectOfClassAs<IWindowExtender>(text, kWindowExtenderType);
  const RefPtr<Owner> owner = MakeRef<Owner>();
  if (!pool || !extender || !plain || !buttons) {
    std::printf("caption_buttons: no pool, extender or window could be made\n");
    return 1;
  }
  {
    ExclusiveAccess access(*extender);
    extender->Init(RefPtr<IItem>(static_cast<IWindowExtenderOwner*>(owner.get())));
    extender->Bind();
    extender->AttachWindow(buttons);
  }
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);

  ::RedrawWindow(buttons, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  // The buttons' rectangles in the window, for the floor's bare drawing.
  std::vector<RECT> buttonRects;
  {
    RefPtr<TWindowExtender> extended = extender.Query<TWindowExtender>();
    RefPtr<ITrigger> trigger = extended ? extended->GetTriggers()->GetItems(ItemIndex("CaptionButtons")) : nullptr;
    RECT window{};
    ::GetWindowRect(buttons, &window);
    for (int i = 0; trigger && i < kButtons; ++i)
      if (RefPtr<IEACaptionButtonAgent> agent = trigger->GetAgents()->GetItems(ItemIndex(i)).Query<IEACaptionButtonAgent>()) {
        RECT r = agent->GetScreenRect();
        ::OffsetRect(&r, -window.left, -window.top);
        buttonRects.push_back(r);
      }
  }
  HDC screenDc = ::GetDC(nullptr);
  win::MemoryDc floorDc(::CreateCompatibleDC(screenDc));
  win::Bitmap floorBitmap(::CreateCompatibleBitmap(screenDc, 64, 64));
  ::ReleaseDC(nullptr, screenDc);
  const HGDIOBJ floorOld = ::SelectObject(floorDc.get(), floorBitmap.get());
  const HICON glyph = icons[0].get(), background = icons[1].get();
  const auto bareDrawing = [&](HWND window) {
    HDC dc = ::GetWindowDC(window);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    for (const RECT& r : buttonRects) {
      const int w = r.right - r.left, h = r.bottom - r.top;
      ::BitBlt(floorDc.get(), 0, 0, w, h, dc, r.left, r.top, SRCCOPY);
      ::DrawIconEx(floorDc.get(), 0, 0, background, w, h, 0, nullptr, DI_NORMAL);
      ::DrawIconEx(floorDc.get(), (w - 8) / 2, (h - 8) / 2, glyph, 8, 8, 0, nullptr, DI_NORMAL | DI_NOMIRROR);
      ::BitBlt(dc, r.left, r.top, w, h, floorDc.get(), 0, 0, SRCCOPY);
    }
    ::ReleaseDC(window, dc);
  };
  const int bitmapsBefore = CaptionPaintBuffer::BitmapsMade();
  const std::vector<double> repaint = bench::TimeAlternating({
      [&](long n) {
        for (long i = 0; i < n; ++i) ::RedrawWindow(buttons, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
      },
      [&](long n) {
        for (long i = 0; i < n; ++i) ::RedrawWindow(plain, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
      },
      [&](long n) {
        for (long i = 0; i < n; ++i) {
          ::RedrawWindow(plain, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
          bareDrawing(plain);
        }
      }},
      kRounds);
  ::SelectObject(floorDc.get(), floorOld);
  std::copy(repaint.begin(), repaint.end(), measured.repaint);
  // The first paint made the buttons' bitmap; the repaints reuse it.
  const int bitmapsMade = CaptionPaintBuffer::BitmapsMade() - bitmapsBefore;
  // A button paints its background: drawn into a bitmap of the window's size, as into the frame.
  bool painted = false;
  {
    RefPtr<TWindowExtender> extended = extender.Query<TWindowExtender>();
    RefPtr<ITrigger> trigger = extended ? extended->GetTriggers()->GetItems(ItemIndex("CaptionButtons")) : nullptr;
    RefPtr<IEACaptionButtonAgent> first =
        trigger ? trigger->GetAgents()->GetItems(ItemIndex(0)).Query<IEACaptionButtonAgent>() : nullptr;
    RECT window{};
    ::GetWindowRect(buttons, &window);
    const RECT button = first ? first->GetScreenRect() : RECT{};
    HDC screen = ::GetDC(nullptr);
    win::MemoryDc memory(::CreateCompatibleDC(screen));
    win::Bitmap bitmap(::CreateCompatibleBitmap(screen, window.right - window.left, window.bottom - window.top));
    ::ReleaseDC(nullptr, screen);
    if (first && memory && bitmap) {
      const HGDIOBJ old = ::SelectObject(memory.get(), bitmap.get());
      RECT all{0, 0, window.right - window.left, window.bottom - window.top};
      ::FillRect(memory.get(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
      first->Draw(memory.get());
      const COLORREF pixel = ::GetPixel(memory.get(), button.left + 3 - window.left, button.top + 3 - window.top);
      ::SelectObject(memory.get(), old);
      painted = pixel == RGB((kBackground >> 16) & 0xFF, (kBackground >> 8) & 0xFF, kBackground & 0xFF);
      if (!painted) std::printf("caption_buttons: pixel %06lX in the first button\n", static_cast<unsigned long>(pixel));
    }
  }

  RECT r{};
  ::GetWindowRect(buttons, &r);
  const LPARAM inCaption = MAKELPARAM(r.right - 120, r.top + 10);
  ::GetWindowRect(plain, &r);
  const LPARAM inPlainCaption = MAKELPARAM(r.right - 120, r.top + 10);
  const int readsBefore = TEACaptionButtonTrigger::FrameMetricsReads();
  LRESULT hitButtons = 0, hitPlain = 0;
  const std::vector<double> hitTest = bench::TimeAlternating(
      {[&](long n) {
         for (long i = 0; i < n; ++i) hitButtons = ::SendMessageW(buttons, WM_NCHITTEST, 0, inCaption);
       },
       [&](long n) {
         for (long i = 0; i < n; ++i) hitPlain = ::SendMessageW(plain, WM_NCHITTEST, 0, inPlainCaption);
       }},
      kRounds);
  measured.hitButtons = hitTest[0];
  measured.hitPlain = hitTest[1];
  const int metricsReads = TEACaptionButtonTrigger::FrameMetricsReads() - readsBefore;

  {
    ExclusiveAccess access(*extender);
    extender->DetachWindow();
    extender->Unbind();
    extender->Done();
  }
  extender.reset();
  WithdrawIconPool(pool.get());
  ::DestroyWindow(buttons);
  ::DestroyWindow(plain);
  if (!painted) std::printf("caption_buttons: the buttons were not painted\n");
  if (metricsReads != 0) std::printf("caption_buttons: %d reads of the frame metrics during the hit tests\n", metricsReads);
  if (hitButtons != hitPlain) std::printf("caption_buttons: the hit tests answered %ld and %ld\n", (long)hitButtons, (long)hitPlain);
  if (bitmapsMade != 0) std::printf("caption_buttons: %d paint bitmaps made during the repaints\n", bitmapsMade);
  const bool rectsFound = buttonRects.size() == kButtons;
  if (!rectsFound) std::printf("caption_buttons: %d button rectangles for the floor\n", static_cast<int>(buttonRects.size()));
  return painted && metricsReads == 0 && hitButtons == hitPlain && bitmapsMade == 0 && rectsFound ? 0 : 2;
}

// The full run's three processes; false when one did not measure. A process whose checks failed
// makes the checks fail (its lines are shown).
bool MeasureInProcesses(std::vector<Measured>& runs, int& checks) {
  wchar_t path[MAX_PATH * 2] = {};
  const std::wstring exe(path, ::GetModuleFileNameW(nullptr, path, MAX_PATH * 2));
  for (int i = 0; i < 3; ++i) {
    testing::ChildProcess child;
    Measured m;
    std::optional<std::string> line;
    if (child.Start(exe, L"--once")) line = child.WaitFor("measured ", 300000);
    const DWORD code = child.WaitExit(30000);
    if (!line || std::sscanf(line->c_str(), "measured %lf %lf %lf %lf %lf", &m.repaint[0], &m.repaint[1],
                             &m.repaint[2], &m.hitButtons, &m.hitPlain) != 5) {
      std::printf("caption_buttons: run %d measured nothing (exit code %lu)\n%s", i + 1,
                  static_cast<unsigned long>(code), child.Transcript().c_str());
      return false;
    }
    if (code != 0) {
      std::printf("caption_buttons: the checks of run %d failed (exit code %lu)\n%s", i + 1,
                  static_cast<unsigned long>(code), child.Transcript().c_str());
      checks = 2;
    }
    std::printf("run %d: repaints against their floor %.3f, against the plain window %.3f, hit tests %.3f\n", i + 1,
                m.repaint[2] / m.repaint[0], m.repaint[1] / m.repaint[0], m.hitPlain / m.hitButtons);
    runs.push_back(m);
  }
  return true;
}

// The run whose ratio (baseline time over subject time) is the median of the runs'.
const Measured& MedianRun(const std::vector<Measured>& runs, double (*ratio)(const Measured&)) {
  std::vector<const Measured*> order;
  for (const Measured& m : runs) order.push_back(&m);
  std::sort(order.begin(), order.end(), [&](const Measured* a, const Measured* b) { return ratio(*a) < ratio(*b); });
  return *order[order.size() / 2];
}

}  // namespace

int main() {
  if (bench::HasArgument(L"--once")) {
    Measured m;
    const int checks = MeasureHere(m);
    std::printf("measured %.9g %.9g %.9g %.9g %.9g\n", m.repaint[0], m.repaint[1], m.repaint[2], m.hitButtons,
                m.hitPlain);
    std::fflush(stdout);
    return checks;
  }
  std::vector<Measured> runs;
  int checks = 0;
  if (bench::Quick()) {
    runs.emplace_back();
    checks = MeasureHere(runs.back());
  } else if (!MeasureInProcesses(runs, checks)) {
    return 1;
  }
  // Against the same window without the rule the ratio moves with the load (the cursor's X round
  // trip of the drawing); against the floor (the plain window's repaint and the bare drawing of
  // five buttons) it does not, so the floor's figure holds the goal.
  const Measured& plain = MedianRun(runs, [](const Measured& m) { return m.repaint[1] / m.repaint[0]; });
  bench::Report("frame repaints with five caption buttons", 1 / plain.repaint[0], 1 / plain.repaint[1], "repaints",
                "moves with the load; see the floor's");
  const Measured& floored = MedianRun(runs, [](const Measured& m) { return m.repaint[2] / m.repaint[0]; });
  bench::Report("frame repaints against their floor", 1 / floored.repaint[0], 1 / floored.repaint[2], "repaints",
                bench::AtLeast(0.9));
  // Each button hit-tests and answers; baseline: the same window without the rule.
  const Measured& hit = MedianRun(runs, [](const Measured& m) { return m.hitPlain / m.hitButtons; });
  bench::Report("WM_NCHITTEST with five caption buttons", 1 / hit.hitButtons, 1 / hit.hitPlain, "hit tests",
                bench::AtLeast(0.8));
  return bench::ExitCode(checks);
}
