// The tabular layout of a page of 40 rows of a label, an edit and a check box (120 real
// child widgets) in a justified table: first the page realized (its widgets made and laid
// out) against the same 120 windows made under a plain parent and placed with one
// DeferWindowPos batch; then one resize of the page (laid out again) against one
// DeferWindowPos batch moving the 120 windows. The layout's placement passes per run are
// reported beside. Hidden windows throughout (a shown top-level window takes seconds to
// destroy under Xvfb).
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/harness.h"
#include "bench/ui_bench_window.h"
#include "support/tests/helpers/pump.h"
#include "support/tests/helpers/virtual_desktop.h"
#include "ui/controls/tabular/tabular_container.h"
#include "ui/controls/ui_control.h"

using namespace cadrelle;
using bench::TBenchWindow;

namespace {

constexpr int kRows = 40;
constexpr int kColumns = 3;

std::string PageDocument() {
  std::string rows, content;
  for (int r = 0; r < kRows; ++r) {
    const std::string n = std::to_string(r);
    rows += "<tr name=\"" + n + "\"><td name=\"l" + n + "\" valign=\"middle\"/><td name=\"e" + n +
            "\" halign=\"justify\"/><td name=\"c" + n + "\"/></tr>";
    content += "<control name=\"l" + n + "\" type=\"label\" AutoSize=\"-1\" Caption=\"Setting " + n + ":\"/>" +
               "<control name=\"e" + n + "\" type=\"edit\" MinWidth=\"80\" Width=\"80\" Height=\"21\"/>" +
               "<control name=\"c" + n + "\" type=\"checkbox\" Caption=\"Enabled\"/>";
  }
  return "<control name=\"page\" Width=\"600\" Height=\"1200\"><table halign=\"justify\" hspacing=\"6\" vspacing=\"4\""
         " lmargin=\"8\" rmargin=\"8\" tmargin=\"8\">" +
         rows + "</table><content>" + content + "</content></control>";
}

struct Page {
  RefPtr<TBenchWindow> window;
  RefPtr<TUITabularContainerControl> page;
};

Page BuildPage() {
  Page built;
  built.window = CreateBOMObject("bench_window{Width=700\\Height=1300\\Visible=0}", "window").Query<TBenchWindow>();
  RefPtr<IBOMObject> page = CreateBOMObject("tabular", "page");
  LoadBOMObjectFromText(page.get(), PageDocument());
  RefPtr<IBOMObject>(built.window.get()).Query<TBOMObject>()->AddContentItem(page);
  RefPtr<IBOMObject>(built.window.get()).Query<IBOMObjectSlave>()->Attach(nullptr);
  built.window->Realize();
  built.page = page.Query<TUITabularContainerControl>();
  return built;
}

void DropPage(Page& page) {
  RefPtr<IBOMObject>(page.window.get()).Query<IBOMObjectSlave>()->Detach();
  page = {};
}

// The floor: the same windows under a plain parent, placed in one batch.
struct BareWindows {
  HWND parent = nullptr;
  std::vector<HWND> children;
};

const wchar_t* const kBareClasses[kColumns] = {L"STATIC", L"EDIT", L"BUTTON"};

BareWindows MakeBareWindows(const wchar_t* parentClass) {
  BareWindows made;
  made.parent = ::CreateWindowExW(WS_EX_CONTROLPARENT, parentClass, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                                  700, 1300, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  for (int i = 0; i < kRows * kColumns; ++i)
    made.children.push_back(::CreateWindowExW(0, kBareClasses[i % kColumns], L"Setting", WS_CHILD | WS_VISIBLE, 0, 0,
                                              10, 10, made.parent, nullptr, ::GetModuleHandleW(nullptr), nullptr));
  return made;
}

void PlaceBareWindows(const BareWindows& bare, int width) {
  HDWP batch = ::BeginDeferWindowPos(static_cast<int>(bare.children.size()));
  const int columnWidths[kColumns] = {80, width - 8 - 8 - 80 - 90 - 12, 90};
  for (int i = 0; i < static_cast<int>(bare.children.size()) && batch; ++i) {
    const int row = i / kColumns, column = i % kColumns;
    int x = 8;
    for (int c = 0; c < column; ++c) x += columnWidths[c] + 6;
    batch = ::DeferWindowPos(batch, bare.children[i], nullptr, x, 8 + row * 25, columnWidths[column], 21,
                             SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (batch) ::EndDeferWindowPos(batch);
}

}  // namespace

int main() {
  if (!testing::JoinTestDesktop(L"CadrelleBenchTabular")) {
    std::printf("the benchmark's desktop could not be joined\n");
    return 1;
  }
  bench::RegisterBenchWindowClasses();
  RegisterTabularClasses();

  WNDCLASSEXW cls{};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = ::DefWindowProcW;
  cls.hInstance = ::GetModuleHandleW(nullptr);
  cls.lpszClassName = L"CadrelleBenchTabularParent";
  ::RegisterClassExW(&cls);

  // The page is whole: every cell's control laid out into its column.
  {
    Page page = BuildPage();
    if (!page.page || page.page->RowCount() != kRows || page.page->ColumnCount() != kColumns ||
        page.page->ControlAt(kRows - 1, 1)->GetWidth() <= 80) {
      std::printf("the page was not laid out\n");
      return 1;
    }
    DropPage(page);
    testing::PumpPosted();
  }

  long realizePasses = 0, realizations = 0;
  auto realize = [&](long n) {
    for (long i = 0; i < n; ++i) {
      Page page = BuildPage();
      realizePasses += page.page->PlacementPasses();
      ++realizations;
      DropPage(page);
      testing::PumpPosted();
    }
  };
  auto bareRealize = [&](long n) {
    for (long i = 0; i < n; ++i) {
      BareWindows bare = MakeBareWindows(cls.lpszClassName);
      PlaceBareWindows(bare, 600);
      ::DestroyWindow(bare.parent);
      testing::PumpPosted();
    }
  };
  const bench::PairTimes first = bench::TimePair(realize, bareRealize);
  // No design target: the goals hold today's levels (docs/performance.md).
  bench::Report("tabular 40 x 3 realized and laid out", 1.0 / first.subject, 1.0 / first.baseline, "pages",
                bench::AtLeast(0.25, 0.11));
  std::printf("%-48s %.2f per realization\n", "  placement passes", realizations ? double(realizePasses) / realizations : 0.0);

  Page page = BuildPage();
  BareWindows bare = MakeBareWindows(cls.lpszClassName);
  long resizePasses = 0, resizes = 0;
  bool wide = false;
  auto resize = [&](long n) {
    for (long i = 0; i < n; ++i) {
      const long before = page.page->PlacementPasses();
      wide = !wide;
      page.page->SetWidth(wide ? 640 : 600);
      resizePasses += page.page->PlacementPasses() - before;
      ++resizes;
    }
  };
  bool bareWide = false;
  auto bareResize = [&](long n) {
    for (long i = 0; i < n; ++i) {
      bareWide = !bareWide;
      PlaceBareWindows(bare, bareWide ? 640 : 600);
    }
  };
  const bench::PairTimes again = bench::TimePair(resize, bareResize);
  bench::Report("tabular 40 x 3 resized", 1.0 / again.subject, 1.0 / again.baseline, "resizes",
                bench::AtLeast(0.23, 0.1));
  std::printf("%-48s %.2f per resize\n", "  placement passes", resizes ? double(resizePasses) / resizes : 0.0);
  if (page.page->ControlAt(0, 1)->GetWidth() <= 80) {
    std::printf("the resized page was not laid out\n");
    return 1;
  }
  ::DestroyWindow(bare.parent);
  DropPage(page);
  return bench::ExitCode();
}
