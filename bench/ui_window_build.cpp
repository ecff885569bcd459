// Building a window of 200 controls of the basic, edit and command-button kinds from their
// type texts (the objects, their widgets and windows, realized and then taken down) against the
// floor: 200 bare windows of the same system classes (a static text for the windowless kinds,
// a plain window for the widget layer's own containers) made and destroyed under a plain
// parent. Checks first that every control of the mix has its widget.
// Second figure: the same 200 controls as a model window of a UI description, opened by the UI
// root (made from its definition, attached, its form set up, shown and realized) and closed
// (the form released, the window gone from the root), against the floor with its parent shown.
// The program runs in a Wine virtual desktop of its own: a shown top-level window of the X
// screen is destroyed only once a window manager withdrew it, which under Xvfb takes seconds.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/harness.h"
#include "bench/ui_bench_window.h"
#include "support/tests/helpers/pump.h"
#include "foundation/objectmodel/bom_object.h"
#include "support/tests/helpers/virtual_desktop.h"
#include "ui/controls/root/root_registration.h"
#include "ui/controls/root/ui_root.h"
#include "ui/controls/ui_control.h"
#include "ui/controls/window/ui_window.h"
#include "ui/widgets/application.h"

using namespace cadrelle;
using bench::TBenchWindow;

namespace {

constexpr int kControls = 200;

struct Kind {
  const char* typeText;
  const wchar_t* bareClass;  // the floor's window class
};

// The mix, repeated: value and text kinds most, as the program's forms have them.
const Kind kMix[] = {
    {"label{Caption=Window class:\\AutoSize=-1}", L"STATIC"},
    {"edit{Width=120}", L"EDIT"},
    {"checkbox{Caption=Only this window}", L"BUTTON"},
    {"combobox{ValuesMapping=a=Tray;b=Edge;c=None\\Position=b}", WC_COMBOBOXW},
    {"commandbutton{Caption=Apply}", L"BUTTON"},
    {"radiobutton{Caption=Each window}", L"BUTTON"},
    {"trackbar{Width=120\\Height=30}", TRACKBAR_CLASSW},
    {"hotkey{Width=120\\Height=21}", HOTKEY_CLASSW},
    {"updown{Height=21}", UPDOWN_CLASSW},
    {"memo{Width=150\\Height=40}", L"EDIT"},
    {"group{Width=150\\Height=60\\Caption=Options}", L"CadrelleBenchPlain"},
    {"panel{Width=100\\Height=30}", L"CadrelleBenchPlain"},
    {"bevel{Width=100\\Height=4\\Shape=bsTopLine}", L"STATIC"},
    {"hyperlink{UseOwnData=-1\\Caption=More}", L"STATIC"},
    {"bitbutton{Caption=Add}", L"BUTTON"},
    {"incrementalsearchedit{Width=120}", L"EDIT"},
};

const Kind& KindAt(int i) { return kMix[i % std::size(kMix)]; }

RefPtr<TBenchWindow> BuildWindow() {
  // Hidden, as the floor's parent: a shown top-level window is not destroyed before the window
  // manager withdrew it, which under Xvfb (no window manager) Wine waits two seconds for.
  RefPtr<TBenchWindow> window =
      CreateBOMObject("bench_window{Width=800\\Height=600\\Visible=0}", "window").Query<TBenchWindow>();
  auto node = RefPtr<IBOMObject>(window.get()).Query<TBOMObject>();
  for (int i = 0; i < kControls; ++i) {
    const std::string place = "\\Left=" + std::to_string(10 + (i % 4) * 190) + "\\Top=" + std::to_string(5 + (i / 4) * 11);
    std::string text = KindAt(i).typeText;
    text.insert(text.size() - 1, place);
    node->AddContentItem(CreateBOMObject(text, std::string("c").append(std::to_string(i))));
  }
  RefPtr<IBOMObject>(window.get()).Query<IBOMObjectSlave>()->Attach(nullptr);
  window->Realize();
  return window;
}

// The mix as a UI description: one window definition whose content is the 200 controls, each
// with the params of its type text.
std::string UIDescription() {
  std::string text = "<UI><control name=\"bench_form\" type=\"window\"><params><param name=\"Left\">0</param>"
                     "<param name=\"Top\">0</param><param name=\"Width\">800</param><param name=\"Height\">600"
                     "</param></params><content>";
  for (int i = 0; i < kControls; ++i) {
    const std::string kind = KindAt(i).typeText;
    const std::size_t brace = kind.find('{');
    text += "<control name=\"c" + std::to_string(i) + "\" type=\"" + kind.substr(0, brace) + "\"><params>";
    std::string pairs = kind.substr(brace + 1, kind.size() - brace - 2) + "\\Left=" + std::to_string(10 + (i % 4) * 190) +
                        "\\Top=" + std::to_string(5 + (i / 4) * 11);
    for (std::size_t start = 0; start <= pairs.size();) {
      std::size_t end = pairs.find('\\', start);
      if (end == std::string::npos) end = pairs.size();
      const std::string pair = pairs.substr(start, end - start);
      const std::size_t equals = pair.find('=');
      text += "<param name=\"" + pair.substr(0, equals) + "\">" + pair.substr(equals + 1) + "</param>";
      start = end + 1;
    }
    text += "</params></control>";
  }
  return text + "</content></control></UI>";
}

// Opens the definition, waits until the form shows, closes it and waits until the root let it
// go; the number of widgets the window had, -1 when it did not open or close.
int OpenAndCloseWindow(widgets::Application& app, TUI& ui) {
  ui.OpenWindow("bench_form", nullptr, nullptr, {}, nullptr);
  RefPtr<IUIWindow> window = ui.FindWindow("bench_form");
  if (!window || !window->GetForm() || !::IsWindowVisible(window->GetForm()->HandleIfExists())) return -1;
  int built = 0;
  RefPtr<IBOMCollection> content = window->GetContent();
  for (int i = 0; i < content->Count(); ++i)
    if (RefPtr<IUIControl> control = content->GetItemI(i).Query<IUIControl>(); control && control->HasControl()) ++built;
  window->Close(true);
  for (int round = 0; round < 1000 && ui.WindowCount() > 0; ++round) {
    app.ProcessMessages();
    if (ui.WindowCount() > 0) ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return ui.WindowCount() == 0 ? built : -1;
}

void DropWindow(RefPtr<TBenchWindow>& window) {
  RefPtr<IBOMObject>(window.get()).Query<IBOMObjectSlave>()->Detach();
  window.reset();
}

}  // namespace

int main() {
  if (!testing::JoinTestDesktop(L"CadrelleBenchWindows")) {
    std::printf("the benchmark's desktop could not be joined\n");
    return 1;
  }
  bench::RegisterBenchWindowClasses();
  RegisterUIRootClasses();

  // Every control has its widget, the windowed ones their window.
  {
    RefPtr<TBenchWindow> window = BuildWindow();
    RefPtr<IBOMCollection> content = window->GetContent();
    int built = 0;
    for (int i = 0; i < content->Count(); ++i)
      if (RefPtr<IUIControl> control = content->GetItemI(i).Query<IUIControl>(); control && control->HasControl()) ++built;
    if (built != kControls) {
      std::printf("%d of %d controls have their widget\n", built, kControls);
      return 1;
    }
    DropWindow(window);
    testing::PumpPosted();
  }

  auto subject = [](long n) {
    for (long i = 0; i < n; ++i) {
      RefPtr<TBenchWindow> window = BuildWindow();
      DropWindow(window);
      testing::PumpPosted();
    }
  };
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = ::DefWindowProcW;
  cls.hInstance = ::GetModuleHandleW(nullptr);
  cls.lpszClassName = L"CadrelleBenchPlain";
  ::RegisterClassExW(&cls);
  // The floor: the bare windows under a plain parent, made and destroyed n times (the parent
  // shown first where the subject shows its form).
  auto bareWindows = [&](long n, bool shown) {
    for (long i = 0; i < n; ++i) {
      HWND parent = ::CreateWindowExW(WS_EX_CONTROLPARENT, cls.lpszClassName, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                      0, 0, 800, 600, nullptr, nullptr, cls.hInstance, nullptr);
      for (int c = 0; c < kControls; ++c)
        ::CreateWindowExW(0, KindAt(c).bareClass, L"Text", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 10 + (c % 4) * 190,
                          5 + (c / 4) * 11, 120, 21, parent, nullptr, cls.hInstance, nullptr);
      if (shown) ::ShowWindow(parent, SW_SHOW);
      ::DestroyWindow(parent);
      testing::PumpPosted();
    }
  };
  auto baseline = [&](long n) { bareWindows(n, false); };
  const bench::PairTimes times = bench::TimePair(subject, baseline);
  // No design target: the goals hold today's levels (docs/performance.md).
  bench::Report("window of 200 control kinds built", 1.0 / times.subject, 1.0 / times.baseline, "windows",
                bench::AtLeast(0.15, 0.067));

  // The model window of a UI description, as the program opens and closes it.
  widgets::Application app;
  RefPtr<TUI> ui = CreateBOMObject("UI", "UI").Query<TUI>();
  LoadBOMObjectFromText(ui.get(), UIDescription());
  RefPtr<IBOMObject>(ui.get()).Query<IBOMObjectSlave>()->Attach(nullptr);
  ui->SetTerminateWhenEmpty(false);
  if (const int built = OpenAndCloseWindow(app, *ui); built != kControls) {
    std::printf("the described window opened with %d of %d widgets\n", built, kControls);
    return 1;
  }
  bool failed = false;
  auto described = [&](long n) {
    for (long i = 0; i < n; ++i)
      if (OpenAndCloseWindow(app, *ui) != kControls) failed = true;
  };
  auto shownBaseline = [&](long n) { bareWindows(n, true); };
  const bench::PairTimes shown = bench::TimePair(described, shownBaseline);
  if (failed) {
    std::printf("a described window did not open or close whole\n");
    return 1;
  }
  bench::Report("model window of 200 controls opened and closed", 1.0 / shown.subject, 1.0 / shown.baseline,
                "windows", bench::AtLeast(0.15, 0.067));
  RefPtr<IBOMObject>(ui.get()).Query<IBOMObjectSlave>()->Detach();
  return bench::ExitCode();
}
