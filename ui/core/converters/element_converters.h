#pragma once
// Converters whose value is a UI element: the element at a path from it, a filtered view of
// it, the real element behind such a view, a one-line summary of it, or one of its params.
#include "ui/core/converters/converter.h"
#include "ui/core/element/ui_element_interfaces.h"

namespace cadrelle {

// "uielement_request": the element at the path UIElementName from the element given as value;
// a nil element (an interface value, stored like any value) when either is missing.
class TUIElementRequest : public TUIDataConverter {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
  bool ReflowParam(std::string_view name) override { return name == "UIElementName"; }
  RefPtr<IUIElement> Request(const Value& value);
};

// "advanced_access": a new content accessor (AccessorClass) over the requested element,
// filtering by FilteringMode, ParamName and ValueToCheck; attached beside the element.
class TUIAdvancedUIElementAccess : public TUIElementRequest {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
  bool ReflowParam(std::string_view name) override;
};

// "not_advanced_access": the element at UIElementName from the real element behind an
// accessor (or from the element itself).
class TNotAdvancedAccess : public TUIDataConverter {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
};

// "get_display_value": "name: value" of an element whose ParamName param is true, refreshed by
// the command "uigetdisplayvalue"; with RTF the value is bold.
class TUIGetDisplayValue : public TUIDataConverter {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
};

// "check_to_set": the element's param ValueToSet when its param ValueToCheck is true, else the
// empty value.
class TUICheckToSet : public TUIDataConverter {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
};

}  // namespace cadrelle
