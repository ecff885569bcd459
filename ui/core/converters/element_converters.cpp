#include "ui/core/converters/element_converters.h"

#include "ui/core/element/ui_element.h"

namespace cadrelle {

namespace {

Value ElementValue(IUIElement* element) {
  return Value::Interface(RefPtr<IUnknownLike>(element));
}

// A param read as a Boolean; absent or unreadable counts as false.
bool ParamIsTrue(IBOMObject* node, std::string_view name) {
  try {
    return node->GetParamDef(name, Value(false)).ToBool();
  } catch (const ConversionError&) {
    return false;
  }
}

}  // namespace

// ------------------------------------------------------------------------ uielement_request

void TUIElementRequest::Initialize() {
  TUIDataConverter::Initialize();
  typeName_ = "uielement_request";
  AddParam("UIElementName", Value(std::string()), kParamPersistable);
}

RefPtr<IUIElement> TUIElementRequest::Request(const Value& value) {
  RefPtr<IUIElement> element = value.Query<IUIElement>();
  if (!element) return nullptr;
  return element->FindElement(AnsiParam("UIElementName"));
}

void TUIElementRequest::Convert(const Value& value, Value& result) {
  result = ElementValue(Request(value).get());
}

// -------------------------------------------------------------------------- advanced_access

void TUIAdvancedUIElementAccess::Initialize() {
  TUIElementRequest::Initialize();
  typeName_ = "advanced_access";
  AddParam("FilteringMode", Value(std::string("reject")), kParamPersistable);
  AddParam("ParamName", Value(std::string("-undefined-")), kParamPersistable);
  AddParam("ValueToCheck", Value(), kParamPersistable);
}

bool TUIAdvancedUIElementAccess::ReflowParam(std::string_view name) {
  return name == "UIElementName" || name == "FilteringMode" || name == "ParamName" ||
         name == "ValueToCheck";
}

void TUIAdvancedUIElementAccess::Convert(const Value& value, Value& result) {
  RefPtr<IUIElement> element = Request(value);
  if (!element) {
    result = ElementValue(nullptr);
    return;
  }
  const std::string type = AnsiParam("AccessorClass", "bomuiadvancedcontentaccessor");
  RefPtr<IUISingleSourceProxy> accessor =
      CreateBOMObject(type, element->GetName()).Query<IUISingleSourceProxy>();
  if (!accessor) {
    // No accessor kind of that name: hand out nothing rather than the unfiltered list.
    result = ElementValue(nullptr);
    return;
  }
  accessor->AddParam("FilteringMode", GetParamDef("FilteringMode", Value()), 0);
  accessor->AddParam("ParamName", GetParamDef("ParamName", Value()), 0);
  accessor->AddParam("ValueToCheck", Value(TextOf(GetParamDef("ValueToCheck", Value()))), 0);
  accessor->AttachSource(element.get());
  RefPtr<IBOMObjectOwner> owner;
  if (auto slave = element.Query<IBOMObjectSlave>()) owner = slave->GetOwner();
  if (auto accessorSlave = accessor.Query<IBOMObjectSlave>()) accessorSlave->Attach(owner.get());
  result = ElementValue(accessor.get());
}

// ---------------------------------------------------------------------- not_advanced_access

void TNotAdvancedAccess::Initialize() {
  TUIDataConverter::Initialize();
  typeName_ = "not_advanced_access";
  AddParam("UIElementName", Value(std::string()), kParamPersistable);
}

void TNotAdvancedAccess::Convert(const Value& value, Value& result) {
  RefPtr<IUIElement> element = value.Query<IUIElement>();
  if (!element) return;
  if (RefPtr<IBOMObject> grandparent = element->FindByPath("../..")) {
    RefPtr<IBOMObject> parent = element->FindByPath("..");
    element = grandparent->FindByPath(parent->GetName() + "/" + element->GetName())
                  .Query<IUIElement>();
  }
  RefPtr<IUIElement> found = element ? element->FindElement(AnsiParam("UIElementName")) : nullptr;
  result = ElementValue(found.get());
}

// ------------------------------------------------------------------------ get_display_value

void TUIGetDisplayValue::Initialize() {
  TUIDataConverter::Initialize();
  typeName_ = "get_display_value";
  AddParam("ParamName", Value(std::string("Enabled")), kParamPersistable);
  AddParam("DisplayName", Value(std::string()), kParamPersistable);
  AddParam("DisplayValue", Value(std::string("DisplayValue")), kParamPersistable);
}

void TUIGetDisplayValue::Convert(const Value& value, Value& result) {
  result = Value(std::wstring());
  RefPtr<IUIElement> element = value.Query<IUIElement>();
  if (!element || !ParamIsTrue(element.get(), AnsiParam("ParamName", "Enabled"))) return;
  ExecuteNamedCommand(element.get(), element.get(), "uigetdisplayvalue");
  const std::wstring name = WideParam("DisplayName");
  const std::wstring text = TrimText(
      TextOf(element->GetParamDef(AnsiParam("DisplayValue", "DisplayValue"), Value())));
  if (!name.empty() && !text.empty()) {
    result = HasParam("RTF") ? Value(name + L": \\b " + text + L"\\b0 ")
                             : Value(name + L": " + text);
  } else {
    result = Value(text.empty() ? name : text);
  }
}

// ------------------------------------------------------------------------------ check_to_set

void TUICheckToSet::Initialize() {
  TUIDataConverter::Initialize();
  typeName_ = "check_to_set";
}

void TUICheckToSet::Convert(const Value& value, Value& result) {
  RefPtr<IUIElement> element = value.Query<IUIElement>();
  if (element && ParamIsTrue(element.get(), AnsiParam("ValueToCheck", "-undefined-")))
    result = element->GetParamDef(AnsiParam("ValueToSet", "-undefined-"), Value());
  else
    result = Value();
}

}  // namespace cadrelle
