#pragma once
// The form of every model window: a modal form base that reports to its window (the widget's
// owner) when it shows, hides, is asked to close, activates and changes its visual style; that
// keeps a focus request made while it is being shown until it shows; that gives the focus back
// to the control that had it (or that the program chose) whenever the form is activated, and on
// its first activation without such a control to its first XP bar's tree; that hands a DPI change to
// the window's control tree as three broadcast events around the rescale; that keeps an aligned
// form from being moved; and that delivers the window's queued element refreshes.
#include <windows.h>

#include "ui/controls/window/async_refresh_queue.h"
#include "ui/widgets/modal/base_modal_form.h"

namespace cadrelle {

enum class FormWindowState { Normal, Minimized, Maximized };
enum class FormBorderStyle { None, Single, Sizeable, Dialog, ToolWindow, SizeToolWin };
// Which monitor a centred form without an owner goes to.
enum class FormDefaultMonitor { Desktop, ActiveForm };

class TUIMainForm : public widgets::TBaseModalForm {
 public:
  // Posted to the form with a refresh token in lParam (AsyncRefreshQueue).
  static constexpr UINT kAsyncRefreshMessage = 0x844D;
  // Posted to itself: controls came after the form chose its first focus.
  static constexpr UINT kFirstFocusMessage = WM_APP + 0x44E;
  // Posted to the form for one refresh of its window's commands' states.
  static constexpr UINT kCommandsRefreshMessage = WM_APP + 0x44F;

  explicit TUIMainForm(HWND parentWindow);

  widgets::EventSlot<widgets::Form&> OnShow;
  widgets::EventSlot<widgets::Form&> OnHide;
  widgets::EventSlot<widgets::Form&> OnActivate;
  widgets::EventSlot<widgets::Form&> OnThemeChanged;
  // A mouse button went down over one of the form's controls (before it takes the focus).
  widgets::EventSlot<widgets::Form&> OnUserClick;

  FormWindowState WindowState() const noexcept { return windowState_; }
  // Applied at once to a shown form, else when it shows.
  void SetWindowState(FormWindowState state);
  FormWindowState ShownState() const;

  FormBorderStyle BorderStyle() const noexcept { return borderStyle_; }
  void SetBorderStyle(FormBorderStyle style);

  FormDefaultMonitor DefaultMonitor() const noexcept { return defaultMonitor_; }
  void SetDefaultMonitor(FormDefaultMonitor monitor) noexcept { defaultMonitor_ = monitor; }
  // Centres the form over the window (none: the work area of its default monitor) and keeps
  // it inside that monitor's work area.
  void CenterOver(HWND reference);
  // No monitor shows any part of the form.
  bool OnNoMonitor() const;

  // Gives the control the focus, or, while the form is being shown, once it shows; it takes
  // the focus again whenever the form is activated, until another control has it.
  void FocusControl(HWND control);
  bool BeingShown() const noexcept { return beingShown_; }
  // Controls were realized: while the focus is still where the form put it by default (the
  // first control in tab order, none chosen), the form looks again once they are laid out,
  // since a page shown late (a rule's panel) comes before the button row.
  void ControlsAdded();
  bool InDpiChange() const noexcept { return inDpiChange_; }

  // Queues the refresh and posts its token; false when there is no window to post to.
  bool PostRefresh(IUIElement* element, const std::string& name, const Value& value);
  const AsyncRefreshQueue& Refreshes() const noexcept { return refreshes_; }
  // Refreshes the states of the window's commands once the messages posted before are
  // handled, ahead of the form's drawing; false when there is no window to post to.
  bool PostCommandsRefresh();

 protected:
  void CreateParams(WindowParams& params) override;
  void VisibleChanged() override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void HandleDpiChange(int newDpi);
  void ApplyWindowState();

  FormWindowState windowState_ = FormWindowState::Normal;
  FormBorderStyle borderStyle_ = FormBorderStyle::Sizeable;
  FormDefaultMonitor defaultMonitor_ = FormDefaultMonitor::Desktop;
  bool beingShown_ = false;
  bool inDpiChange_ = false;
  // Activation: the form itself would take the focus (the system's default).
  bool Activated(bool minimized);
  HWND LiveFocusOnActivate() const;
  void FocusFirstTabStop();
  bool FocusStillByDefault() const;

  HWND deferredFocus_ = nullptr;
  HWND focusOnActivate_ = nullptr;
  bool activatedOnce_ = false;
  bool focusByDefault_ = false;
  bool firstFocusPosted_ = false;
  AsyncRefreshQueue refreshes_;
};

}  // namespace cadrelle
