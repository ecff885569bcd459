// Resizing a form of 200 aligned and anchored widgets: the widget layer (bounds, the align
// engine, one DeferWindowPos batch, the follow-ups of each move) against the floor, the same
// window rectangles written in one DeferWindowPos batch by hand. Both also resize the form's
// own window (the floor's a plain window with plain children of the same styles). Checks first
// that every widget's bounds equal its window after each size.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/harness.h"
#include "ui/widgets/form.h"
#include "ui/widgets/frame.h"

using namespace cadrelle;
using namespace cadrelle::widgets;

namespace {

constexpr int kWidgets = 200;
// Within 800 x 600: a window never grows past the screen, and the tests' virtual desktop of that
// size can be what the session takes for the screen.
const SIZE kSizes[2] = {{600, 450}, {660, 500}};

RECT WindowBounds(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Handles what the resize left queued (both bodies do it: a thread that never reads its queue
// stalls Wine's window driver after a few thousand moves).
void Pump() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
}

}  // namespace

int main() {
  Form form;
  form.SetBounds(0, 0, kSizes[0].cx, kSizes[0].cy);
  std::vector<std::unique_ptr<Frame>> frames;
  // A quarter on each edge (thin, so that room is left), the rest anchored in many ways.
  const Align edges[] = {Align::Top, Align::Bottom, Align::Left, Align::Right};
  const Anchors anchors[] = {akLeft | akTop, akRight | akBottom, akLeft | akRight | akTop, akLeft | akTop | akBottom,
                             akLeft | akRight | akTop | akBottom, 0};
  for (int i = 0; i < kWidgets; ++i) {
    auto frame = std::make_unique<Frame>();
    if (i < kWidgets / 4) {
      frame->SetBounds(0, 0, 1, 1);
      frame->SetAlign(edges[i % 4]);
    } else {
      frame->SetBounds(200 + (i % 20) * 10, 150 + (i / 20) * 10, 30, 20);
      frame->SetAnchors(anchors[i % 6]);
    }
    frame->SetParent(&form);
    frames.push_back(std::move(frame));
  }
  form.Handle();  // the windows of all of them; the form stays hidden

  // The rectangles of each size, as the widget layer places them, and the check that its
  // bounds are the windows'.
  std::vector<RECT> placed[2];
  int status = 0;
  for (int s = 0; s < 2; ++s) {
    form.SetBounds(0, 0, kSizes[s].cx, kSizes[s].cy);
    for (const auto& frame : frames) {
      const RECT bounds = frame->BoundsRect(), window = WindowBounds(frame->HandleIfExists());
      if (!::EqualRect(&bounds, &window)) {
        std::printf("widget bounds differ from the window after size %d\n", s);
        status = 1;
        break;
      }
      placed[s].push_back(bounds);
    }
  }
  if (status == 0 && std::equal(placed[0].begin(), placed[0].end(), placed[1].begin(),
                                [](const RECT& a, const RECT& b) { return ::EqualRect(&a, &b); })) {
    std::printf("the two sizes place every widget alike (client %d x %d): nothing would be measured\n",
                form.ClientWidth(), form.ClientHeight());
    status = 1;
  }
  if (status != 0) {
    std::fflush(stdout);
    return status;
  }

  int next = 0;
  auto subject = [&](long n) {
    for (long i = 0; i < n; ++i) {
      next ^= 1;
      form.SetBounds(0, 0, kSizes[next].cx, kSizes[next].cy);
      Pump();
    }
  };
  // The floor: plain windows of the same styles, no widget behind them, the rectangles known.
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = ::DefWindowProcW;
  cls.hInstance = ::GetModuleHandleW(nullptr);
  cls.lpszClassName = L"CadrelleBenchPlainWindow";
  ::RegisterClassExW(&cls);
  HWND plainForm = ::CreateWindowExW(WS_EX_CONTROLPARENT, cls.lpszClassName, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                     0, 0, kSizes[0].cx, kSizes[0].cy, nullptr, nullptr, cls.hInstance, nullptr);
  std::vector<HWND> plain;
  for (int w = 0; w < kWidgets; ++w) {
    const RECT& r = placed[0][w];
    plain.push_back(::CreateWindowExW(WS_EX_CONTROLPARENT, cls.lpszClassName, L"",
                                      WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, r.left, r.top,
                                      r.right - r.left, r.bottom - r.top, plainForm, nullptr, cls.hInstance, nullptr));
  }
  int plainNext = 0;
  auto baseline = [&](long n) {
    for (long i = 0; i < n; ++i) {
      plainNext ^= 1;
      ::SetWindowPos(plainForm, nullptr, 0, 0, kSizes[plainNext].cx, kSizes[plainNext].cy,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
      HDWP batch = ::BeginDeferWindowPos(kWidgets);
      for (int w = 0; w < kWidgets && batch; ++w) {
        const RECT& r = placed[plainNext][w];
        batch = ::DeferWindowPos(batch, plain[w], nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                 SWP_NOZORDER | SWP_NOACTIVATE);
      }
      if (batch) ::EndDeferWindowPos(batch);
      Pump();
    }
  };
  const bench::PairTimes t = bench::TimePair(subject, baseline);
  // The subject did move the windows: they are where the last size puts them.
  for (int w = 0; w < kWidgets; ++w) {
    const RECT window = WindowBounds(frames[w]->HandleIfExists());
    if (!::EqualRect(&window, &placed[next][w])) {
      std::printf("a widget's window is not where the last size puts it\n");
      std::fflush(stdout);
      return 1;
    }
  }
  // The widget layer writes the same batch as the floor: no design target, the goal holds today's
  // level (docs/performance.md).
  bench::Report("form of 200 aligned/anchored widgets resized", 1.0 / t.subject, 1.0 / t.baseline, "resizes",
                bench::AtLeast(0.7, 0.2));
  ::DestroyWindow(plainForm);
  return bench::ExitCode();
}
