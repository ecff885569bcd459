#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "ui/core/dataflow/dataflow_interfaces.h"
#include "ui/core/element/ui_element.h"

namespace cadrelle::testing {

// Registers the object-model, element, command and dataflow classes once per test program,
// with the test kind "test_accessor".
void EnsureUIClasses();

using ParamList = std::initializer_list<std::pair<const char*, Value>>;

// An element with persistable params.
RefPtr<TUIElement> MakeElement(std::string_view name, ParamList params = {});
// Adds a child (before or after attaching).
void AddChild(IBOMObject* parent, RefPtr<IBOMObject> child);
// Creates a dataflow from a type text and adds it to the element's "readers" or "writers"
// child (made when missing); converterType, when given, becomes its child "converter".
RefPtr<IUIDataflow> AddFlow(IBOMObject* element, std::string_view collection,
                            std::string_view typeText, std::string_view name,
                            std::string_view converterType = {});

// Records the names of the param changes an element reports to its sessions.
class SessionProbe : public RefCounted<IUIElementSession> {
 public:
  void SessionParamChanged(std::string_view name, const Value&) override {
    names.emplace_back(name);
  }
  int Count(std::string_view name) const;
  std::vector<std::string> names;
};

// Records what a list tells its listeners: "+item", "-item", "item>place".
class ListProbe : public RefCounted<IUIListListener> {
 public:
  void ItemAdded(IUIElement* item) override { events.push_back("+" + item->GetName()); }
  void ItemDeleted(IUIElement* item) override { events.push_back("-" + item->GetName()); }
  void ItemMoved(IUIElement* item, IUIElement* place) override {
    events.push_back(item->GetName() + ">" + place->GetName());
  }
  std::vector<std::string> events;
};

// An element whose display value is computed from its param "Width" ("w=" + Width), so that
// the command "uigetdisplayvalue" shows whether it ran.
class TDisplayElement : public TUIElement {
 public:
  Value GetDisplayValue(IUIElement* sender) override;
};

}  // namespace cadrelle::testing
