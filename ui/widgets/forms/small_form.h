#pragma once
// What every small form of the program does once its parts stand at their designed places
// (pixels at 96 DPI and a font of 8 points): it takes the DPI of the monitor nearest to the
// active window, "MS Sans Serif" at the UI font size, the designed geometry scaled to both,
// and a sizeable border; its parts get minimum sizes from the letter "M" of its font, and the
// form cannot be made smaller than its parts need. A DPI change measures everything again.
#include <string_view>

#include "ui/widgets/button.h"
#include "ui/widgets/frame.h"
#include "ui/widgets/modal/base_modal_form.h"

namespace cadrelle::widgets {

class TSmallForm : public TBaseModalForm {
 public:
  // The DPI the form was made for (its monitor's at creation).
  int FormDpi() const noexcept { return formDpi_; }
  // The letter "M" in the form's font at its present DPI.
  SIZE LetterM() const;

 protected:
  TSmallForm(HWND parentWindow, int designedClientWidth, int designedClientHeight);
  // The common set-up; the most derived constructor calls it after making its parts.
  void FinishSetUp();
  // Sets the parts' minimum sizes and lays out what depends on the texts' widths.
  virtual void FitToTexts() = 0;
  // The width of the widget's text in its font plus the margin buttons keep around it.
  static int TextWidthWithMargin(const Widget& widget, std::wstring_view text);
  // Pixels at 96 DPI at the form's present DPI.
  int Scaled(int pixels) const noexcept;
  // The designed panels: the command panel along the bottom, 41 pixels high, and the main
  // panel over the rest.
  void PlacePanels(Frame& main, Frame& command);
  // A button of the command panel at its designed left edge, keeping the corner; a Cancel
  // button (mrCancel) is the form's cancel button.
  static void PlaceCommandButton(Button& button, Frame& panel, int left, std::wstring caption, int modalResult);

  void ChangeScale(int m, int d) override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The form's own minimum: its frame around what its aligned parts need.
  void ConstrainToContent();

  int designedClientWidth_, designedClientHeight_;
  int formDpi_ = 96;
};

// The smallest client area the container's aligned children leave usable: the bars on its
// edges at their sizes, the rest at least the largest minimum of what lies beside them.
SIZE ContentMinimumSize(const WinWidget& container);

}  // namespace cadrelle::widgets
