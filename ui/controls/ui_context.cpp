#include "ui/controls/ui_context.h"

#include "support/text/brace_lists.h"
#include "ui/controls/ui_control.h"
#include "ui/core/element/param_access.h"

namespace cadrelle {
namespace {

// A context text and each of its nested items are backslash lists of name=value pairs.
TTwoArrayOfAnsiString ContextItems(std::string_view text) {
  TTwoArrayOfAnsiString items;
  SplitNameValueList(text, items, '\\', '=');
  return items;
}

}  // namespace

void GetControlUIContext(IUIControl* control, std::string& text, bool controlsOnly) {
  text.clear();
  if (!control) return;
  control->BroadcastEvent(kEventCollectContext, 0, nullptr);
  text = control->GetContextString();
  if (controlsOnly) return;
  RefPtr<IUIWindow> window = control->GetWindow();
  if (!window) {
    // A window asked for its own context is its own window.
    window = RefPtr<IUIControl>(control).Query<IUIWindow>();
  }
  if (!window) return;
  RefPtr<IUIControl> active = window->GetActiveUIControl();
  if (!active || active->GetTypeName() == "radiobutton") return;
  std::string value = ParamText(window.get(), "ActiveControl", kUndefinedName);
  const std::string main = ParamText(window.get(), "MainControlName", "");
  if (value != kUndefinedName && !main.empty() && main != kUndefinedName && value.rfind(main, 0) == 0)
    value.replace(0, main.size(), "main_control");
  text += "\\params={\\ActiveControl=" + value + "}";
}

void ApplyUIContext(IBOMObject* object, std::string_view text) {
  if (!object) return;
  const TTwoArrayOfAnsiString items = ContextItems(text);
  for (const auto& item : items) {
    if (item.name == "params") {
      const TTwoArrayOfAnsiString pairs = ContextItems(item.value);
      for (const auto& pair : pairs) object->SetParam(pair.name, Value::Ansi(pair.value));
    } else if (item.name == "control") {
      const TTwoArrayOfAnsiString pairs = ContextItems(item.value);
      RefPtr<IBOMObject> current;
      for (const auto& pair : pairs) {
        if (pair.name == "name") current = object->FindByPath(pair.value);
        else if (pair.name == "context" && current) ApplyUIContext(current.get(), pair.value);
      }
    }
  }
}

bool MatchesUIContext(IBOMObject* object, std::string_view text) {
  if (!object) return false;
  const TTwoArrayOfAnsiString items = ContextItems(text);
  for (const auto& item : items) {
    if (item.name == "params") {
      const TTwoArrayOfAnsiString pairs = ContextItems(item.value);
      for (const auto& pair : pairs)
        if (!object->HasParam(pair.name)) return false;
    } else if (item.name == "control") {
      const TTwoArrayOfAnsiString pairs = ContextItems(item.value);
      RefPtr<IBOMObject> current;
      for (const auto& pair : pairs) {
        if (pair.name == "name") {
          current = object->FindByPath(pair.value);
          if (!current) return false;
        } else if (pair.name == "context" && (!current || !MatchesUIContext(current.get(), pair.value))) {
          return false;
        }
      }
    }
  }
  return true;
}

}  // namespace cadrelle
