// The caption-button trigger's title-bar colours: the scheme the buttons tint their glyphs with
// when the skin asks for desaturated icons on Windows 10 and later (title_bar_colours.h), when
// it is recomputed (skin changes, activation, the measurement's sample point, the extender's
// notice), and the packaged applications' frames with their colour timer.
#include "extension/captionbuttons/application_frame_colours.h"
#include "extension/captionbuttons/caption_button_hosts.h"
#include "extension/captionbuttons/caption_button_trigger.h"
#include "extension/captionbuttons/title_bar_colours.h"
#include "hookengine/messages/library_messages.h"
#include "hookengine/monitor/global_monitor_client.h"
#include "support/os/version_flags.h"

namespace cadrelle::hook {
namespace {

bool SameScheme(const TWin10ColorScheme& a, const TWin10ColorScheme& b) {
  if (a.TitleBar != b.TitleBar) return false;
  for (std::size_t i = 0; i < a.Buttons.size(); ++i)
    if (a.Buttons[i].Background != b.Buttons[i].Background || a.Buttons[i].Foreground != b.Buttons[i].Foreground)
      return false;
  return true;
}

// A stored colour of the application, as the registry keeps it.
bool StoredFrameColour(const std::wstring& appId, const std::wstring& value, std::uint32_t& colour) {
  return ReadAppTitleBarRegistryColor(appId, L"PersistedTitleBarData", value, colour);
}

}  // namespace

TWin10ColorScheme TEACaptionButtonTrigger::GetColorScheme() {
  if (!OSFlags().IsWin10OrGreater) return {};
  RefPtr<TIconManager> icons = GetIconManager();
  return icons && icons->DesaturatedIcons() ? colorScheme_ : TWin10ColorScheme{};
}

bool TEACaptionButtonTrigger::DesaturatedSet() {
  RefPtr<TIconManager> icons = GetIconManager();
  return OSFlags().IsWin10OrGreater && icons && icons->DesaturatedIcons();
}

void TEACaptionButtonTrigger::UpdateColorScheme(int mode) {
  HWND window = Wnd();
  if (!window) return;
  if (mode == csmNormal && shouldPickColorFromWindow_) {
    RefPtr<IWindowHandler> handler = Handler();
    const CaptionButtonHostFlags& hosts = CaptionButtonHosts();
    HWND source = nullptr;  // a window sampled from its own rendering
    bool sample = false, fromScreen = true;
    POINT point = pickColorFromWindowPt_;
    if (hosts.msoLoaded) {
      if (HWND ribbon = handler ? handler->GetOffice2007MenuBarWnd() : nullptr) {
        source = ribbon;
        sample = true;
        fromScreen = false;
      }
    } else if (isMozillaWindow_) {
      WINDOWINFO info{};
      info.cbSize = sizeof(info);
      if (::GetWindowInfo(window, &info)) {
        const int nonClient = (info.rcWindow.bottom - info.rcWindow.top) - (info.rcClient.bottom - info.rcClient.top);
        sample = nonClient < ::GetSystemMetrics(SM_CYCAPTION);
      }
    } else if (handler && handler->IsGoogleChromeWindow()) {
      sample = true;
    } else if (hosts.revu) {
      if (::IsZoomed(window)) {
        const RECT work = MMCGetDesktopMonitorWorkRectForWindow(window);
        point = {work.left + 1, work.top + 1};
      } else {
        RECT r{};
        ::GetWindowRect(window, &r);
        point = {r.left + 1, r.top + 1};
      }
      pickColorFromWindowPt_ = point;
      source = window;
      sample = true;
      fromScreen = false;
    }
    if (sample) {
      if (!fromScreen) ::ScreenToClient(source, &point);
      const DWORD colour = ReadTitleBarPixel(fromScreen, source, point);
      if (colour != CLR_INVALID && ApplyPickedColor(colour, fromScreen, colorScheme_, lastPickedColor_)) Draw();
      return;
    }
  }
  const TWin10ColorScheme before = colorScheme_;
  FillWin10ColorScheme(ReadColorSchemeInputs(static_cast<ColorSchemeMode>(mode), window), colorScheme_);
  if (!SameScheme(before, colorScheme_)) Draw();
}

void TEACaptionButtonTrigger::UpdateColorSchemeFromApplicationFrame() {
  HWND window = Wnd();
  if (!window) return;
  ++applicationFrameReads_;
  ViewTitleBarColours view;
  bool flagD = false;
  if (!ReadViewTitleBarColours(window, view, flagD)) {
    // No view to ask (yet): the system's colours, and another try in a second.
    if (!timersClosed_) titleBarColourTimer_.Start(Handler(), 1000, [this] {
      titleBarColourTimer_.Stop();
      PostService(service::TitleBarColours, 1);
    });
    FillWin10ColorScheme(ReadColorSchemeInputs(csmApplicationDefault, window), colorScheme_);
    Draw();
    return;
  }
  const ColorSchemeInputs inputs = ReadColorSchemeInputs(csmApplication, window);
  ApplyViewTitleBarColours(view, inputs.appId, flagD, inputs, &StoredFrameColour, colorScheme_);
  Draw();
}

void TEACaptionButtonTrigger::TitleBarColoursChanged() {
  if (timersClosed_) return;
  // Several notices in a row make one read.
  titleBarColourTimer_.Start(Handler(), 100, [this] {
    titleBarColourTimer_.Stop();
    PostService(service::TitleBarColours, 1);
  });
}

bool TEACaptionButtonTrigger::HandleColourService(TMessage& message) {
  switch (message.WParam) {
    case service::HookTitleBar:
      HookApplicationFrameTitleBar();
      UpdateColorSchemeFromApplicationFrame();
      return true;
    case service::TitleBarColours:
      if (message.LParam == 0) TitleBarColoursChanged();
      else UpdateColorSchemeFromApplicationFrame();
      return true;
    case service::RecomputeColourScheme:
      UpdateColorScheme(csmNormal);
      return true;
    default:
      return false;
  }
}

void TEACaptionButtonTrigger::RefreshColoursAfterSkinChange() {
  if (!DesaturatedSet()) return;
  RefPtr<IWindowHandler> handler = Handler();
  if (handler && handler->IsApplicationFrameWindow()) PostService(service::HookTitleBar);
  else UpdateColorScheme(csmNormal);
}

void TEACaptionButtonTrigger::RefreshFrameColours() {
  RefPtr<IWindowHandler> handler = Handler();
  if (handler && handler->IsApplicationFrameWindow()) UpdateColorSchemeFromApplicationFrame();
  else UpdateColorScheme(csmNormal);
}

}  // namespace cadrelle::hook
