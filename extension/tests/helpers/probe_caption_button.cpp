// PROBECAPTIONBUTTON: a caption button of the tests (probe_parts.h): a fixed size, a solid
// colour painted through the trigger's painting DC, presses recorded.
#include <windows.h>

#include <cstdio>
#include <string>

#include "extension/captionbuttons/caption_button_contract.h"
#include "extension/tests/helpers/probe_parts.h"
#include "hookengine/framework/agent.h"
#include "hookengine/framework/item_registry.h"
#include "hookengine/framework/param_values.h"

namespace cadrelle::hook::probe {
namespace {

std::string RectText(const RECT& r) {
  char text[64];
  std::snprintf(text, sizeof(text), "%ld %ld %ld %ld", r.left, r.top, r.right, r.bottom);
  return text;
}

class ProbeCaptionButton : public TEAAgent, public IEACaptionButtonAgent, public IMessageHandler {
 public:
  std::string GetTypeName() const override { return kProbeCaptionButtonType; }

  int GetLeft() override { return left_; }
  void SetLeft(int left) override { left_ = left; }
  int GetTop() override { return top_; }
  void SetTop(int top) override { top_ = top; }
  int GetWidth() override { return width_; }
  int GetHeight() override { return height_; }
  std::string GetHint() override { return hint_; }
  int GetCorner() override { return corner_; }
  void SetCorner(int corner) override { corner_ = corner; }
  bool GetActiveState() override { return false; }
  void SetActiveState(bool) override {}
  bool GetIsSqueezed() override { return squeezed_; }
  void SetIsSqueezed(bool squeezed) override { squeezed_ = squeezed; }

  RECT GetScreenRect() override {
    RefPtr<IEACaptionButtonAgentOwner> owner = CaptionOwner();
    RECT r{left_, top_, left_ + width_, top_ + height_};
    if (!owner) return r;
    if (squeezed_) {
      // In the toggle window: its row starts at the toggle window's client left.
      RECT toggle{};
      if (HWND window = owner->GetToggleWindow()) {
        ::GetClientRect(window, &toggle);
        ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&toggle), 2);
      }
      ::OffsetRect(&r, toggle.left - owner->GetToggleWindowOffset(), 0);
      r.top = toggle.top;
      r.bottom = toggle.bottom;
      return r;
    }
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
    RefPtr<IEACaptionButtonAgentOwner> owner = CaptionOwner();
    if (!owner) return;
    if (squeezed_) {
      // Squeezed buttons paint only into the toggle window's paint DC.
      HWND toggle = owner->GetToggleWindow();
      if (!dc || !toggle) return;
      RECT r = GetScreenRect();
      ::MapWindowPoints(nullptr, toggle, reinterpret_cast<POINT*>(&r), 2);
      HBRUSH brush = ::CreateSolidBrush(colour_);
      ::FillRect(dc, &r, brush);
      ::DeleteObject(brush);
      Report("painted " + GetName() + " " + RectText(GetScreenRect()) + " squeezed");
      return;
    }
    const bool own = dc == nullptr;
    if (own) dc = owner->GetWindowDC(false);
    if (!dc) return;
    const POINT o = owner->CalcOffset(false);
    RECT r{left_ + o.x, top_ + o.y, left_ + o.x + width_, top_ + o.y + height_};
    HBRUSH brush = ::CreateSolidBrush(colour_);
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
    if (own) owner->ReleaseWindowDC(dc, false);
    // The rectangle once per change: where the tests look for the colour.
    const std::string text = RectText(GetScreenRect());
    if (text != lastReported_) {
      lastReported_ = text;
      Report("painted " + GetName() + " " + text + " corner=" + std::to_string(corner_));
    }
  }

  bool BeforeMessage(TMessage& message) override {
    if (message.Msg != WM_NCLBUTTONDOWN && message.Msg != WM_NCRBUTTONDOWN && message.Msg != WM_NCMBUTTONDOWN) return false;
    if (message.WParam != HTCAPTION) return false;
    const int x = static_cast<short>(LOWORD(message.LParam)), y = static_cast<short>(HIWORD(message.LParam));
    if (!MouseOnButton(x, y)) return false;
    char text[32];
    std::snprintf(text, sizeof(text), "%04X", message.Msg);
    Report("press " + GetName() + " " + text);
    return true;
  }
  void AfterMessage(TMessage&, bool) override {}

  void AttachWindow() override {
    if (RefPtr<IWindowHandler> handler = WindowHandler()) handler->AttachMessageHandler(RefPtr<IMessageHandler>(this));
    TEAAgent::AttachWindow();
  }
  void DetachWindow() override {
    if (RefPtr<IWindowHandler> handler = WindowHandler()) handler->DetachMessageHandler(this);
    lastReported_.clear();
    TEAAgent::DetachWindow();
  }

 protected:
  void InitParam(const std::string& name, const std::string& value) override {
    if (name == "colour") colour_ = ParseColour(value);
    else if (name == "width") width_ = ParamInt(Value(value), width_);
    else if (name == "height") height_ = ParamInt(Value(value), height_);
    else if (name == "hint") hint_ = value;
    TEAAgent::InitParam(name, value);
  }

 private:
  static COLORREF ParseColour(const std::string& rrggbb) {
    const unsigned long v = std::strtoul(rrggbb.c_str(), nullptr, 16);
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }

  RefPtr<IEACaptionButtonAgentOwner> CaptionOwner() const { return Owner().Query<IEACaptionButtonAgentOwner>(); }

  int left_ = kHiddenButtonLeft, top_ = 0, corner_ = 0;
  int width_ = 20, height_ = 12;
  bool squeezed_ = false;
  COLORREF colour_ = RGB(255, 0, 255);
  std::string lastReported_;
  std::string hint_;
};

}  // namespace

void RegisterProbeCaptionButton() { RegisterItemClass(ClassRef<ProbeCaptionButton>, kProbeCaptionButtonType); }

}  // namespace cadrelle::hook::probe
