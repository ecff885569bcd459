#pragma once
// A widget with a window: its own class (frames, forms), whose window procedure calls the
// widget, or a system control (buttons), subclassed, made on first need, so that every widget
// sees its messages the same way. A container
// aligns its children (align_engine.h) in one DeferWindowPos batch, paints its colour and its
// windowless children, and hands the notifications a control sends its parent (WM_COMMAND,
// WM_NOTIFY, WM_CTLCOLOR*, WM_DRAWITEM, WM_MEASUREITEM) back to the control's widget. No
// exception leaves a window procedure: it is reported (error_report.h) and the message gets
// the default handling.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "support/win/unique_handle.h"
#include "ui/widgets/align_engine.h"
#include "ui/widgets/widget.h"

namespace cadrelle::widgets {

class WinWidget : public Widget {
 public:
  WinWidget();
  ~WinWidget() override;

  bool IsWindowed() const noexcept override { return true; }
  // The window, made (with its parents' windows and its children's) on first need.
  HWND Handle();
  HWND HandleIfExists() const noexcept { return handle_; }
  bool HandleAllocated() const noexcept { return handle_ != nullptr; }
  // The window's text as the user left it (the caption while there is no window).
  std::wstring WindowText() const;
  virtual void DestroyHandle();
  // A new window for styles only a new window takes (the focus stays); nothing without one.
  void RecreateHandle();
  // The widget of a window of this process; null for any other window.
  static WinWidget* FromHandle(HWND window) noexcept;
  // A message about one item of a system control (a row's text, a node's data), handed to the
  // control class's own procedure when the window is this thread's, sent otherwise (win_widget.cpp
  // says why). What concerns the whole control is sent, and reaches every subclass.
  static LRESULT SendToItem(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  const std::vector<Widget*>& Children() const noexcept { return children_; }
  // Nested: alignment waits until the last EnableAlign, which aligns once if anything asked.
  void DisableAlign() noexcept { ++alignDisabled_; }
  void EnableAlign();
  bool AlignDisabled() const noexcept { return alignDisabled_ > 0; }
  void Realign();
  RECT ClientRect() const override;

  bool Focused() const noexcept;
  void SetFocus();
  bool TabStop() const noexcept { return tabStop_; }
  void SetTabStop(bool value);
  int ControlId() const noexcept { return controlId_; }
  bool DoubleBuffered() const noexcept { return doubleBuffered_; }
  void SetDoubleBuffered(bool value) noexcept { doubleBuffered_ = value; }
  // The font at the form's pixels per inch (kept until the description or the DPI changes).
  HFONT FontHandle();
  void ChangeScale(int m, int d) override;

 protected:
  struct WindowParams {
    std::wstring className;
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    DWORD exStyle = 0;
    HWND parent = nullptr;
    bool ownClass = false;  // a class of the widget layer: painted and subclassed from creation
  };
  virtual void CreateParams(WindowParams& params);
  // Registers the common-control classes (ICC_*) a system control's window needs; without a
  // visual-styles manifest they exist only once asked for.
  static void UseCommonControls(DWORD classes);
  // The window exists and is subclassed; children are not made yet.
  virtual void HandleCreated() {}
  // Before the window goes (the widget stays and can make a new one).
  virtual void HandleDestroying() {}
  virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam);
  // A notification the control's parent received about it; true when handled (result set).
  virtual bool ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // WM_NCCREATE of the widget layer's own classes, before the default handling.
  virtual void NcCreate() {}
  virtual void AlignControls();
  void PaintContents(HDC dc, const RECT& area);
  // What a container of the widget layer draws of itself, over its colour and under its
  // windowless children.
  virtual void PaintSelf(HDC dc) {}

  void BoundsChanged(const RECT& previous) override;
  void FontChanged() override;
  void VisibleChanged() override;
  void EnabledChanged() override;
  void CaptionChanged() override;
  void ColorChanged() override;

  bool ownClass_ = false;

 private:
  friend class Widget;
  static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR data);
  static LRESULT CALLBACK OwnClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static const wchar_t* RegisterOwnClass(bool topLevel);
  void AttachHandle(HWND window);
  void DetachHandle(HWND window);
  // Every message of the window: WM_NCDESTROY lets it go, the rest reaches WndProc, whose
  // errors stop here.
  LRESULT Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
  void InsertChild(Widget* child);
  void RemoveChild(Widget* child);
  bool Reflect(HWND control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void WindowPositionChanged();
  RECT WindowBounds() const;

  HWND handle_ = nullptr;
  bool creating_ = false;
  bool settingBounds_ = false;
  std::vector<Widget*> children_;
  std::vector<AlignSlot> slots_;
  std::vector<RECT> previousBounds_;  // kept: alignment makes no allocation once the tree stands
  int alignDisabled_ = 0;
  bool alignPending_ = false;
  bool aligning_ = false;
  bool tabStop_ = false;
  bool doubleBuffered_ = false;
  int controlId_;
  std::shared_ptr<win::Font> font_;
  FontDescription fontMadeFor_;
  int fontPpi_ = 0;
  win::Brush colorBrush_;
  TColor brushColor_ = clDefault;
};

}  // namespace cadrelle::widgets
