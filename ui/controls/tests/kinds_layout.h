#pragma once
// A form of the kinds as the program's windows have them: labels beside their edits, a check
// box, a combo box and a button. Built in the test program and in a helper started under
// another system DPI; the rectangles are what the pixel checks look at.
#include <windows.h>

#include <string>
#include <vector>

#include "ui/controls/tests/control_test_support.h"

namespace cadrelle::controltest {

inline constexpr const wchar_t* kLabelCaptions[] = {L"Name:", L"Window class:", L"Path:"};

struct LabelledForm {
  struct Row {
    RefPtr<TUIControl> label, edit;
  };
  RefPtr<TStandInWindow> window;
  std::vector<Row> rows;
  std::vector<RefPtr<TUIControl>> others;

  // Every control, rows first.
  std::vector<TUIControl*> All() const {
    std::vector<TUIControl*> all;
    for (const Row& row : rows) {
      all.push_back(row.label.get());
      all.push_back(row.edit.get());
    }
    for (const RefPtr<TUIControl>& other : others) all.push_back(other.get());
    return all;
  }
  // The control's widget on the screen.
  RECT ScreenRect(TUIControl& control) const {
    RECT r = control.GetControl()->BoundsRect();
    ::MapWindowPoints(window->GetForm()->HandleIfExists(), nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
};

// Attached and shown; the kinds must be registered.
inline LabelledForm BuildLabelledForm() {
  LabelledForm form;
  form.window = MakeWindow("test_uiwindow{Left=20\\Top=20\\Width=420\\Height=260}");
  for (int i = 0; i < 3; ++i) {
    const std::wstring caption = kLabelCaptions[i];
    form.rows.push_back(
        {AddControl(form.window.get(),
                    "label{Left=10\\Top=" + std::to_string(15 + 32 * i) + "\\AutoSize=-1\\Caption=" +
                        std::string(caption.begin(), caption.end()) + "}",
                    "l" + std::to_string(i)),
         AddControl(form.window.get(), "edit{Left=110\\Top=" + std::to_string(12 + 32 * i) + "\\Width=200\\AutoSize=-1}",
                    "e" + std::to_string(i))});
  }
  form.others.push_back(AddControl(form.window.get(), "checkbox{Left=110\\Top=110\\Caption=Only this window}", "check"));
  form.others.push_back(AddControl(form.window.get(), "combobox{Left=110\\Top=140\\ValuesMapping=a=Tray;b=Edge}", "combo"));
  form.others.push_back(AddControl(form.window.get(), "commandbutton{Left=110\\Top=180}", "ok"));
  AttachRoot(form.window.get());
  form.window->Realize();
  return form;
}

}  // namespace cadrelle::controltest
