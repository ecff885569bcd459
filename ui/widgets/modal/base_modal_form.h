#pragma once
// The base of every form the user sees: owned by an explicit window, shown modal without a
// nested message loop. ShowModal disables the owner and returns at once; a 100 ms timer sees
// the modal result, hides and releases the form; its destruction reports the result to
// OnModalResult, enables the owner again and activates the window that was active before.
// A DPI change rescales the whole form (ScaleControlTree).
#include <functional>

#include "ui/widgets/form.h"

namespace cadrelle::widgets {

class TBaseModalForm : public Form {
 public:
  static constexpr UINT_PTR kModalTimerId = 44782;
  using ModalResultHandler = std::function<void(Form& sender, int modalResult)>;

  // The window becomes the form's owner (WndParent); null: none.
  explicit TBaseModalForm(HWND parentWindow);
  ~TBaseModalForm() override;

  HWND ParentWindow() const noexcept { return parentWindow_; }
  // Called once with the final modal result (never for a form that ends with mrNone).
  void SetOnModalResult(ModalResultHandler handler) { onModalResult_ = std::move(handler); }
  // Returns 0 at once. EInvalidOperation "Cannot make a visible window modal" for a form that
  // is visible, disabled or modal already.
  int ShowModal();
  void DestroyHandle() override;

 protected:
  void CreateParams(WindowParams& params) override;
  void NcCreate() override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void EndModal();
  // Timer, result, owner and activation, once per modal show.
  void FinishModal() noexcept;

  HWND parentWindow_;
  HWND prevActiveWindow_ = nullptr;
  HWND disabledOwner_ = nullptr;
  UINT_PTR modalTimer_ = 0;
  bool finishPending_ = false;
  ModalResultHandler onModalResult_;
};

}  // namespace cadrelle::widgets
