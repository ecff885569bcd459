#include "ui/controls/tree/node_types.h"

#include "support/objects/class_registry.h"
#include "foundation/objectmodel/object_names.h"
#include "ui/core/element/param_access.h"

namespace cadrelle {

namespace {

bool IsStaticText(IBOMObject* object, std::string_view param) {
  return SameNameNoCase(ParamText(object, param, "static"), "static");
}

}  // namespace

void TNodeTypes::Initialize() {
  TBOMObject::Initialize();
  typeName_ = "nodetypes";
  elementTag_ = "nodetypes";
  contentItemType_ = "nodetype";
  contentItemTag_ = "nodetype";
}

void TUITVNodeType::Initialize() {
  TUIElement::Initialize();
  typeName_ = "nodetype";
  elementTag_ = "nodetype";
  AddParam("CaptionType", Value(std::string("static")), kParamPersistable);
  AddParam("CaptionObject", Value(std::string()), kParamPersistable);
  AddParam("CaptionValue", Value(std::string()), kParamPersistable);
  AddParam("IconType", Value(std::string("static")), kParamPersistable);
  AddParam("IconValue", Value(std::string()), kParamPersistable);
  AddParam("Checkbox", Value::Bool(false), kParamPersistable);
  AddParam("CheckedName", Value(std::string(kUndefinedName)), kParamPersistable);
  AddParam("HasChildren", Value::Bool(false), kParamPersistable);
  AddParam("ChildrenType", Value(std::string()), kParamPersistable);
  AddParam("ListName", Value(std::string()), kParamPersistable);
  AddParam("Expanded", Value::Bool(false), kParamPersistable);
}

void TUITVNodeType::AttachChildren() {
  TUIElement::AttachChildren();
  nodeDefs_ = IsChildrenEmpty() ? nullptr : GetChildren()->GetItemByName("nodedefs");
}

void TUITVNodeType::DetachChildren() {
  nodeDefs_.reset();
  TUIElement::DetachChildren();
}

bool TUITVNodeType::IsCaptionStatic() { return IsStaticText(this, "CaptionType"); }
std::string TUITVNodeType::GetCaptionObject() { return ParamText(this, "CaptionObject", ""); }
std::wstring TUITVNodeType::GetCaptionValue() { return ParamWide(this, "CaptionValue", L""); }
bool TUITVNodeType::IsIconStatic() { return IsStaticText(this, "IconType"); }
std::string TUITVNodeType::GetIconValue() { return ParamText(this, "IconValue", ""); }
bool TUITVNodeType::HasCheckbox() { return ParamBool(this, "Checkbox", false); }
std::string TUITVNodeType::GetCheckedName() { return ParamText(this, "CheckedName", kUndefinedName); }
bool TUITVNodeType::HasChildren() { return ParamBool(this, "HasChildren", false); }
bool TUITVNodeType::AreChildrenStatic() { return SameNameNoCase(ParamText(this, "ChildrenType", ""), "static"); }

RefPtr<IBOMCollection> TUITVNodeType::GetNodeDefs() {
  return nodeDefs_ && !nodeDefs_->IsContentEmpty() ? nodeDefs_->GetContent() : nullptr;
}

void TNodeDefs::Initialize() {
  TBOMObject::Initialize();
  typeName_ = "nodedefs";
  elementTag_ = "nodedefs";
  contentItemType_ = "nodedef";
  contentItemTag_ = "nodedef";
}

void TUITVNodeDef::Initialize() {
  TBOMObject::Initialize();
  typeName_ = "nodedef";
  elementTag_ = "nodedef";
  AddParam("Pseudo", Value::Bool(false), kParamPersistable);
  AddParam("ObjectName", Value(std::string(kUndefinedName)), kParamPersistable);
  AddParam("NodeTypeName", Value(std::string(kUndefinedName)), kParamPersistable);
}

bool TUITVNodeDef::IsPseudo() { return ParamBool(this, "Pseudo", false); }
std::string TUITVNodeDef::GetObjectName() { return ParamText(this, "ObjectName", kUndefinedName); }
std::string TUITVNodeDef::GetNodeTypeName() { return ParamText(this, "NodeTypeName", kUndefinedName); }

void RegisterNodeTypeClasses() {
  if (!FindObjectClass("nodedef")) RegisterObjectClass(ClassRef<TUITVNodeDef>, "nodedef");
  if (!FindObjectClass("nodedefs")) RegisterObjectClass(ClassRef<TNodeDefs>, "nodedefs");
  if (!FindObjectClass("nodetype")) RegisterObjectClass(ClassRef<TUITVNodeType>, "nodetype");
  if (!FindObjectClass("nodetypes")) RegisterObjectClass(ClassRef<TNodeTypes>, "nodetypes");
}

}  // namespace cadrelle
