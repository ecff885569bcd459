#pragma once
// A top-level window of the program: owned by its WndParent, with its own pixels per inch
// (which scale its fonts), a modal result, a default and a cancel button (Enter and Esc reach
// them through IsDialogMessage), a short-cut handler that the application asks before
// IsDialogMessage, and a deferred release.
#include <functional>

#include "foundation/objectmodel/bom_interfaces.h"
#include "ui/widgets/win_widget.h"

namespace cadrelle::widgets {

class Button;

enum class CloseAction { caNone, caHide, caFree };

class Form : public WinWidget {
 public:
  Form();
  ~Form() override;

  HWND WndParent() const noexcept { return wndParent_; }
  void SetWndParent(HWND owner) noexcept { wndParent_ = owner; }

  void Show();
  void Hide();
  // Modal forms (ModalState) end through their modal result; others ask OnCloseQuery, then
  // run OnClose with caHide and act on the action it leaves.
  virtual void Close();
  // Destroys the form once the messages before it are handled (Application::ReleaseForm).
  void Release();

  // The element a command opened the form for (its target), which the form reads when it
  // prepares itself; the form keeps it while it lives.
  IBOMObject* TagElement() const noexcept { return tagElement_.get(); }
  void SetTagElement(RefPtr<IBOMObject> element) noexcept { tagElement_ = std::move(element); }

  // The help topic of the form ("userinterface/subscribe.htm"): what help shows while the form
  // is active (Application::CurrentHelpFile).
  const std::wstring& HelpFile() const noexcept { return helpFile_; }
  void SetHelpFile(std::wstring file) { helpFile_ = std::move(file); }

  int ModalResult() const noexcept { return modalResult_; }
  void SetModalResult(int result) noexcept { modalResult_ = result; }
  bool ModalState() const noexcept { return modal_; }

  int FormPixelsPerInch() const noexcept { return ppi_; }
  // The client area and the children scale; the form stays where it is.
  void ChangeScale(int m, int d) override;
  void SetPixelsPerInch(int ppi);

  Button* DefaultButton() const noexcept { return defaultButton_; }
  Button* CancelButton() const noexcept { return cancelButton_; }
  void SetDefaultButton(Button* button) noexcept { defaultButton_ = button; }
  void SetCancelButton(Button* button) noexcept { cancelButton_ = button; }

  // Asked first for every key message of the form's windows; true consumes the message.
  void SetShortcutHandler(std::function<bool(const MSG&)> handler) { shortcutHandler_ = std::move(handler); }
  bool HandleShortcut(const MSG& message);
  // Alt and a character: the first shown, enabled widget of the form whose accelerator it is
  // acts (windowless labels, whose accelerators the dialog manager cannot see).
  bool HandleAccelerator(wchar_t key);

  // Sets its bool to false to keep the form open.
  EventSlot<Form&, bool&> OnCloseQuery;
  EventSlot<Form&, CloseAction&> OnClose;
  EventSlot<Form&> OnDestroy;

 protected:
  void CreateParams(WindowParams& params) override;
  void HandleCreated() override;
  void HandleDestroying() override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void VisibleChanged() override;
  // WM_DPICHANGED: the new DPI and the rectangle the system suggests; the base takes both.
  virtual void DpiChanged(int newDpi, const RECT& suggested);
  void DoClose(CloseAction& action) { OnClose(*this, action); }
  void SetModalState(bool modal) noexcept { modal_ = modal; }

 private:
  bool ClickButton(Button* button);

  HWND wndParent_ = nullptr;
  RefPtr<IBOMObject> tagElement_;
  std::wstring helpFile_;
  int modalResult_ = mrNone;
  bool modal_ = false;
  int ppi_;
  Button* defaultButton_ = nullptr;
  Button* cancelButton_ = nullptr;
  std::function<bool(const MSG&)> shortcutHandler_;
};

}  // namespace cadrelle::widgets
