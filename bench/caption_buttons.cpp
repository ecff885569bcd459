// A window with five caption buttons: frame repaints (the window paints its frame, the trigger
// paints the buttons into it again) and WM_NCHITTEST (every button hit-tests the point, as the
// buttons do on mouse messages, asking the trigger for the frame offset), against the same
// window without the rule, in the same run. The frame offset's system metrics are read once,
// not per hit test: the benchmark checks that the hit tests read none.
#include <windows.h>

#include <cstdio>
#include <string>

#include "bench/harness.h"
#include "extension/captionbuttons/caption_button_contract.h"
#include "extension/captionbuttons/caption_button_trigger.h"
#include "extension/extender/window_extender.h"
#include "extension/registration/extension_classes.h"
#include "hookengine/dispatcher/icon_pool.h"
#include "hookengine/framework/agent.h"
#include "hookengine/framework/framework_classes.h"
#include "hookengine/framework/item_registry.h"
#include "hookengine/messages/library_messages.h"
#include "support/text/packed_values.h"

namespace {

using namespace cadrelle;
using namespace cadrelle::hook;

// A button of 20 by 14 pixels that fills its rectangle and hit-tests every WM_NCHITTEST.
class BenchButton : public TEAAgent, public IEACaptionButtonAgent, public IMessageHandler {
 public:
  std::string GetTypeName() const override { return "BENCHCAPTIONBUTTON"; }
  int GetLeft() override { return left_; }
  void SetLeft(int left) override { left_ = left; }
  int GetTop() override { return top_; }
  void SetTop(int top) override { top_ = top; }
  int GetWidth() override { return 20; }
  int GetHeight() override { return 14; }
  std::string GetHint() override { return {}; }
  int GetCorner() override { return 0; }
  void SetCorner(int) override {}
  bool GetActiveState() override { return false; }
  void SetActiveState(bool) override {}
  bool GetIsSqueezed() override { return false; }
  void SetIsSqueezed(bool) override {}
  RECT GetScreenRect() override {
    RefPtr<IEACaptionButtonAgentOwner> owner = Owner().Query<IEACaptionButtonAgentOwner>();
    RECT r{left_, top_, left_ + 20, top_ + 14};
    if (!owner) return r;
    RECT base{};
    ::GetWindowRect(owner->GetWindow(), &base);
    const POINT o = owner->CalcOffset(false);
    ::OffsetRect(&r, base.left + o.x, base.top + o.y);
    return r;
  }
  bool MouseOnButton(int x, int y) override {
    const RECT r = GetScreenRect();
    return ::PtInRect(&r, POINT{x, y}) != FALSE;
  }
  void Draw(HDC dc) override {
    RefPtr<IEACaptionButtonAgentOwner> owner = Owner().Query<IEACaptionButtonAgentOwner>();
    if (!owner) return;
    const bool own = !dc;
    if (own) dc = owner->GetWindowDC(false);
    if (!dc) return;
    const POINT o = owner->CalcOffset(false);
    RECT r{left_ + o.x, top_ + o.y, left_ + o.x + 20, top_ + o.y + 14};
    ::FillRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
    if (own) owner->ReleaseWindowDC(dc, false);
    ++draws;
  }
  bool BeforeMessage(TMessage& message) override {
    if (message.Msg == WM_NCHITTEST && MouseOnButton(static_cast<short>(LOWORD(message.LParam)),
                                                     static_cast<short>(HIWORD(message.LParam))))
      ++hits;
    return false;
  }
  void AfterMessage(TMessage&, bool) override {}
  void AttachWindow() override {
    if (RefPtr<IWindowHandler> handler = WindowHandler()) handler->AttachMessageHandler(RefPtr<IMessageHandler>(this));
    TEAAgent::AttachWindow();
  }
  void DetachWindow() override {
    if (RefPtr<IWindowHandler> handler = WindowHandler()) handler->DetachMessageHandler(this);
    TEAAgent::DetachWindow();
  }

  static inline long draws = 0, hits = 0;

 private:
  int left_ = kHiddenButtonLeft, top_ = 0;
};

class Owner : public TAbstractItem, public IWindowExtenderOwner {
 public:
  void OnClose(const RefPtr<IWindowExtender>&, int) override {}
};

}  // namespace

int main() {
  RegisterLibraryMessages();
  RegisterFrameworkItemClasses();
  RegisterExtensionItemClasses();
  RegisterItemClass(ClassRef<BenchButton>, "BENCHCAPTIONBUTTON");
  const RefPtr<IIconPoolControl> pool = CreateIconPool();
  std::string skins;
  AppendPackedValue(skins, std::string("Bench"));
  AppendPackedValue(skins, std::string());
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
  std::string text = "\\trigger=CAPTIONBUTTONTRIGGER{\\name=CaptionButtons\\skin=Bench";
  for (int i = 0; i < 5; ++i) text += "\\agent={\\type=BENCHCAPTIONBUTTON\\name=B" + std::to_string(i) + "}";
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

  const long drawsBefore = BenchButton::draws;
  const bench::PairTimes repaint = bench::TimePair(
      [&](long n) {
        for (long i = 0; i < n; ++i) ::RedrawWindow(buttons, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
      },
      [&](long n) {
        for (long i = 0; i < n; ++i) ::RedrawWindow(plain, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
      });
  bench::Report("frame repaints with five caption buttons", 1 / repaint.subject, 1 / repaint.baseline, "repaints",
                "(baseline: the same window without the rule)");
  const bool painted = BenchButton::draws > drawsBefore;

  RECT r{};
  ::GetWindowRect(buttons, &r);
  const LPARAM inCaption = MAKELPARAM(r.right - 120, r.top + 10);
  ::GetWindowRect(plain, &r);
  const LPARAM inPlainCaption = MAKELPARAM(r.right - 120, r.top + 10);
  const int readsBefore = TEACaptionButtonTrigger::FrameMetricsReads();
  LRESULT hitButtons = 0, hitPlain = 0;
  const bench::PairTimes hitTest = bench::TimePair(
      [&](long n) {
        for (long i = 0; i < n; ++i) hitButtons = ::SendMessageW(buttons, WM_NCHITTEST, 0, inCaption);
      },
      [&](long n) {
        for (long i = 0; i < n; ++i) hitPlain = ::SendMessageW(plain, WM_NCHITTEST, 0, inPlainCaption);
      });
  bench::Report("WM_NCHITTEST with five caption buttons", 1 / hitTest.subject, 1 / hitTest.baseline, "hit tests",
                "(each button hit-tests; baseline: the same window without the rule)");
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
  return bench::ExitCode(painted && metricsReads == 0 && hitButtons == hitPlain && BenchButton::hits > 0 ? 0 : 2);
}
