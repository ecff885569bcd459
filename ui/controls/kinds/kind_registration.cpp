#include "ui/controls/kinds/kind_registration.h"

#include <ole2.h>

#include "support/objects/class_registry.h"
#include "ui/controls/kinds/bar_kinds.h"
#include "ui/controls/kinds/button_kinds.h"
#include "ui/controls/kinds/command_kinds.h"
#include "ui/controls/kinds/display_kinds.h"
#include "ui/controls/kinds/edit_kinds.h"
#include "ui/controls/kinds/kind_support.h"
#include "ui/controls/kinds/text_kinds.h"
#include "ui/controls/kinds/value_kinds.h"

namespace cadrelle {

namespace kind_registration {
bool g_oleInitialized = false;
}

void RegisterControlKinds() {
  struct Kind {
    TAbstractClass cls;
    const char* name;
  };
  const Kind kinds[] = {
      {ClassRef<TUIControl>, "bomuicontrol"},
      {ClassRef<TUISplitterControl>, "splitter"},
      {ClassRef<TUIGroupBoxControl>, "group"},
      {ClassRef<TUICheckBoxControl>, "checkbox"},
      {ClassRef<TUIRadioButtonControl>, "radiobutton"},
      {ClassRef<TUILabelControl>, "label"},
      {ClassRef<TUIEditControl>, "edit"},
      {ClassRef<TUIIncrementalSearchEditControl>, "incrementalsearchedit"},
      {ClassRef<TUICommandButtonControl>, "commandbutton"},
      {ClassRef<TUIPanelControl>, "panel"},
      {ClassRef<TUITrackBarControl>, "trackbar"},
      {ClassRef<TUIComboBoxControl>, "combobox"},
      {ClassRef<TUIHotkeyControl>, "hotkey"},
      {ClassRef<TUIBevelControl>, "bevel"},
      {ClassRef<TUIMemoControl>, "memo"},
      {ClassRef<TUIDropdownButtonControl>, "dropdownbutton"},
      {ClassRef<TUIIconControl>, "icon"},
      {ClassRef<TUIUpDownControl>, "updown"},
      {ClassRef<TUICommandBitButtonControl>, "bitbutton"},
      {ClassRef<TUIControlBar>, "controlbar"},
      {ClassRef<TUITwoStateButtonControl>, "twostatebutton"},
      {ClassRef<TUIHyperlinkControl>, "hyperlink"},
      {ClassRef<TUIStatusBarControl>, "statusbar"},
      {ClassRef<TUIRichEditControl>, "richedit"},
  };
  for (const Kind& kind : kinds)
    if (!FindObjectClass(kind.name)) RegisterObjectClass(kind.cls, kind.name);
  kinds::NoteUnicodeEditProcedure();
  if (!kind_registration::g_oleInitialized) kind_registration::g_oleInitialized = SUCCEEDED(::OleInitialize(nullptr));
}

void FinishControlKinds() {
  if (kind_registration::g_oleInitialized) ::OleUninitialize();
  kind_registration::g_oleInitialized = false;
}

}  // namespace cadrelle
