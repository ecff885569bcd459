#include "ui/controls/control_routines.h"

#include <climits>
#include <stdexcept>

#include "foundation/log/event_log.h"
#include "foundation/objectmodel/bom_params.h"
#include "foundation/storage/hier_storage.h"
#include "ui/core/dataflow/dataflow_interfaces.h"

#include "support/graphics/default_font.h"
#include "support/text/brace_lists.h"
#include "ui/core/element/param_access.h"
#include "support/windows/window_dpi.h"
#include "ui/controls/ui_context.h"
#include "ui/core/converters/converter_services.h"
#include "ui/core/element/element_services.h"
#include "ui/core/undo/ui_context_services.h"
#include "ui/controls/ui_control_interfaces.h"
#include "ui/widgets/form.h"
#include "ui/widgets/forms/form_preferences.h"

namespace cadrelle {

namespace control_routines {

bool ShowsScrollBar(HWND window, LONG which) {
  SCROLLBARINFO info{};
  info.cbSize = sizeof info;
  if (!::GetScrollBarInfo(window, which, &info)) return false;
  return info.rgstate[0] != STATE_SYSTEM_INVISIBLE;
}

RefPtr<IBOMObject> OwnerOf(const RefPtr<IBOMObject>& object) {
  RefPtr<IBOMObjectSlave> slave = object.Query<IBOMObjectSlave>();
  RefPtr<IBOMObjectOwner> owner = slave ? slave->GetOwner() : nullptr;
  return owner ? RefPtr<IBOMObject>(owner.get()) : nullptr;
}

// The UI root the element reaches and the holder as what the root keeps params of.
template <typename Transfer>
bool WithPreferences(IBOMObject* element, IBOMObject* holder, Transfer transfer) {
  RefPtr<IBOMObject> root = element ? element->FindByPath("/UI") : nullptr;
  RefPtr<IUI> ui = root ? root.Query<IUI>() : nullptr;
  RefPtr<IIntersessionParamsHolder> params = holder ? RefPtr<IBOMObject>(holder).Query<IIntersessionParamsHolder>() : nullptr;
  if (!ui || !params) return false;
  transfer(*ui, params.get());
  return true;
}

}  // namespace control_routines

std::vector<std::string> IntersessionParamNames(IBOMObject* holder) {
  std::vector<std::string> names;
  TOneArrayOfAnsiString parts;
  if (SplitOutsideBraces(ParamText(holder, "IntersessionParams", ""), parts, ';', false) > 0)
    for (auto& part : parts)
      if (!part.empty()) names.push_back(part);
  return names;
}

void LoadIntersessionParamsFrom(IBOMObject* holder, IHierStorage* node, TParamsArray* flags) {
  if (!node) return;
  for (const std::string& name : IntersessionParamNames(holder)) {
    RefPtr<IHierStorage> child = node->GetChild(name, 0);
    if (!child) continue;
    try {
      Value current;
      Value stored = child->ReadText();
      if (holder->FindParam(name, current) && IsNumberValue(current))
        stored = Value::Int32(StrictInt32(stored.ToAnsi()));
      if (flags) flags->AddFlags(name, kParamIntersession);
      holder->SetParam(name, stored);
    } catch (const std::exception& error) {
      AppendInitErrorLogItems({"UI", holder->GetPath(), "LoadIntersessionParams", name, error.what()});
    }
  }
}

void SaveIntersessionParamsTo(IBOMObject* holder, IHierStorage* node) {
  if (!node) return;
  for (const std::string& name : IntersessionParamNames(holder)) {
    RefPtr<IHierStorage> child = node->GetChild(name, 0);
    if (!child) child = node->AddChild(name);
    if (!child) continue;
    Value value;
    child->WriteText(holder->FindParam(name, value) ? value : Value::Wide(std::wstring()));
  }
}

int32_t StrictInt32(const std::string& text) {
  std::size_t used = 0;
  const long long value = std::stoll(text, &used, 10);
  if (used != text.size() || value < INT32_MIN || value > INT32_MAX) throw std::invalid_argument("not a number: " + text);
  return static_cast<int32_t>(value);
}

bool IsNumberValue(const Value& value) {
  if (value.IsNumeric()) return true;
  if (!value.IsText()) return false;
  try {
    StrictInt32(value.ToAnsi());
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

RefPtr<IUI> UIRootOf(IBOMObject* object) {
  RefPtr<IBOMObject> root = object ? object->FindByPath("/UI") : nullptr;
  return root ? root.Query<IUI>() : nullptr;
}


void ScaleIntValue(int& value, int numerator, int denominator) noexcept {
  if (value != 0 && denominator != 0) value = ::MulDiv(value, numerator, denominator);
}

void ScaleIntArray(std::vector<int>& values, int numerator, int denominator) noexcept {
  for (int& v : values) ScaleIntValue(v, numerator, denominator);
}

void InsertIntoUIControlArray(std::vector<RefPtr<IUIControl>>& controls, IUIControl* control, int index) {
  if (index < 0) controls.push_back(RefPtr<IUIControl>(control));
  else if (index < static_cast<int>(controls.size())) controls.insert(controls.begin() + index, RefPtr<IUIControl>(control));
}

int IndexOfUIControl(const std::vector<RefPtr<IUIControl>>& controls, IUIControl* control) noexcept {
  for (std::size_t i = 0; i < controls.size(); ++i)
    if (controls[i].get() == control) return static_cast<int>(i);
  return -1;
}

int GetElementPixelsPerInch(IBOMObject* object) {
  for (RefPtr<IBOMObject> current(object); current;) {
    if (RefPtr<IUIWindow> window = current.Query<IUIWindow>()) {
      if (widgets::Form* form = window->GetForm()) return form->FormPixelsPerInch();
      break;
    }
    current = control_routines::OwnerOf(current);
  }
  return static_cast<int>(GetSystemDpi());
}

std::vector<RefPtr<IUIDataflow>> ControlReaders(IBOMObject* control) {
  std::vector<RefPtr<IUIDataflow>> readers;
  RefPtr<IBOMObject> holder = control && !control->IsChildrenEmpty() ? control->GetChildren()->GetItemByName("readers")
                                                                     : nullptr;
  RefPtr<IBOMCollection> flows = holder && !holder->IsContentEmpty() ? holder->GetContent() : nullptr;
  for (int i = 0; flows && i < flows->Count(); ++i)
    if (RefPtr<IUIDataflow> reader = flows->GetItemI(i).Query<IUIDataflow>()) readers.push_back(reader);
  return readers;
}

bool IsControlWindowShowing(IUIControl* control) {
  RefPtr<IUIWindow> window = control ? control->GetWindow() : nullptr;
  widgets::Form* form = window ? window->GetForm() : nullptr;
  return form && form->HandleAllocated() && form->Visible();
}

HWND GetWindowHandleOfElement(IUIControl* control) {
  RefPtr<IUIWindow> window = control ? control->GetWindow() : nullptr;
  widgets::Form* form = window ? window->GetForm() : nullptr;
  return form ? form->HandleIfExists() : nullptr;
}

std::string RelativeControlPath(IBOMObject* ancestor, IBOMObject* control) {
  std::string path;
  for (RefPtr<IBOMObject> current(control); current;) {
    if (current.get() == ancestor) return path;
    path = path.empty() ? current->GetName() : current->GetName() + "/" + path;
    current = control_routines::OwnerOf(current);
  }
  return control ? control->GetPath() : std::string();
}

int UIFontSize() noexcept { return DefaultFontSize(); }
void SetUIFontSize(int points) noexcept { SetDefaultFontSize(points); }

void ScrollWindowUnderCursor(POINT screenPoint, int code) {
  HWND window = ::WindowFromPoint(screenPoint);
  DWORD process = 0;
  if (!window || !::GetWindowThreadProcessId(window, &process) || process != ::GetCurrentProcessId()) return;
  for (; window; window = ::GetParent(window)) {
    const bool vertical = control_routines::ShowsScrollBar(window, OBJID_VSCROLL);
    const bool horizontal = control_routines::ShowsScrollBar(window, OBJID_HSCROLL);
    if (!vertical && !horizontal) continue;
    ::PostMessageW(window, vertical ? WM_VSCROLL : WM_HSCROLL, static_cast<WPARAM>(code), 0);
    return;
  }
}

void InstallControlServices() {
  UIContextServices& context = GetUIContextServices();
  context.captureContext = [](IUIElement* window, bool controlsOnly) {
    RefPtr<IUIControl> control = window ? RefPtr<IUIElement>(window).Query<IUIControl>() : nullptr;
    std::string text;
    GetControlUIContext(control.get(), text, controlsOnly);
    return text;
  };
  context.applyContext = [](IUIElement* window, std::string_view text) { ApplyUIContext(window, text); };
  context.asWindow = [](IBOMObject* object) -> RefPtr<IUIElement> {
    RefPtr<IUIWindow> window = object ? RefPtr<IBOMObject>(object).Query<IUIWindow>() : nullptr;
    return window ? RefPtr<IUIElement>(window.get()) : nullptr;
  };
  context.windowElement = [](IUIElement* window) -> RefPtr<IUIElement> {
    RefPtr<IUIControl> control = window ? RefPtr<IUIElement>(window).Query<IUIControl>() : nullptr;
    return control ? control->GetUIElement() : nullptr;
  };
  UIElementServices& elements = GetUIElementServices();
  const auto uiRoot = [](IBOMObject* within) {
    return within ? within->FindByPath("/UI").Query<IUI>() : RefPtr<IUI>();
  };
  elements.findWindow = [uiRoot](IBOMObject* within, std::string_view path) -> RefPtr<IUIElement> {
    const RefPtr<IUI> ui = uiRoot(within);
    const RefPtr<IUIWindow> window = ui ? ui->FindWindow(path) : nullptr;
    return window ? RefPtr<IUIElement>(window.get()) : nullptr;
  };
  elements.openWindowAlias = [uiRoot](IBOMObject* within, std::string_view suffix, std::string_view name,
                                      IUIElement* element, const std::string& context) -> RefPtr<IUIElement> {
    const RefPtr<IUI> ui = uiRoot(within);
    const RefPtr<IUIWindow> window = ui ? ui->OpenWindowAlias(suffix, name, element, nullptr, context) : nullptr;
    return window ? RefPtr<IUIElement>(window.get()) : nullptr;
  };
  elements.setWindowCaption = [](IUIElement* window, const std::wstring& caption) {
    if (RefPtr<IUIWindow> w = window ? RefPtr<IUIElement>(window).Query<IUIWindow>() : nullptr) w->SetCaption(caption);
  };
  elements.bringWindowToFront = [](IUIElement* window) {
    if (RefPtr<IUIWindow> w = window ? RefPtr<IUIElement>(window).Query<IUIWindow>() : nullptr) w->BringToFront();
  };
  ConverterServices& converters = GetConverterServices();
  converters.pixelsPerInch = [](IBOMObject* object) { return GetElementPixelsPerInch(object); };
  converters.uiFontSize = [] { return UIFontSize(); };
  widgets::FormPreferenceServices& forms = widgets::GetFormPreferenceServices();
  forms.load = [](IBOMObject* element, IBOMObject* holder) {
    return control_routines::WithPreferences(element, holder, [](IUI& ui, IIntersessionParamsHolder* params) {
      ui.LoadIntersessionParams(params);
    });
  };
  forms.save = [](IBOMObject* element, IBOMObject* holder) {
    return control_routines::WithPreferences(element, holder, [](IUI& ui, IIntersessionParamsHolder* params) {
      ui.SaveIntersessionParams(params);
    });
  };
}

}  // namespace cadrelle
