#include "ui/controls/tree/tree_node.h"

#include "foundation/icons/icon_descriptions.h"
#include "foundation/icons/image_list_icons.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/tree_view.h"

namespace cadrelle {

namespace {

RefPtr<IUIElement> AsElement(IBOMObject* object) { return RefPtr<IBOMObject>(object).Query<IUIElement>(); }

}  // namespace

widgets::TreeView* TUITVNode::Widget() const { return tree_ ? tree_->GetTreeWidget() : nullptr; }

void TUITVNode::Bind(IUITreeView* tree, IUITVNodeType* nodeType, HTREEITEM item, IUIElement* element,
                     IUITVNode* parent) {
  if (tree_) Unbind();
  // Kept alive while it registers: the first notifications may reach code that drops nodes.
  RefPtr<IUITVNode> self(this);
  tree_ = tree;
  nodeType_ = RefPtr<IUITVNodeType>(nodeType);
  item_ = item;
  detachedRoot_ = item == nullptr;
  element_ = RefPtr<IUIElement>(element);
  parent_ = RefPtr<IUITVNode>(parent);
  imageIndex_ = -1;
  marked_ = false;
  // A new item has no expand button and no image: only a node type with children changes it.
  if (widgets::TreeView* widget = Widget(); widget && item_ && nodeType_ && nodeType_->HasChildren())
    widget->SetItemHasChildren(item_, true);
  if (RefPtr<IUIElement> type = nodeType_ ? AsElement(nodeType_.get()) : nullptr) type->AddSession(this);
  if (element_) element_->AddSession(this);
  if (nodeType_ && element_ && !nodeType_->AreChildrenStatic()) {
    list_ = element_->FindList("");
    if (list_) list_->AddListListener(this);
  }
  if (nodeType_ && ParamBool(nodeType_.get(), "Expanded", false) && item_) ExpandAll(item_);
}

void TUITVNode::Unbind() {
  RefPtr<IUITVNode> self(this);
  if (list_) list_->RemoveListListener(this);
  if (element_) element_->RemoveSession(this);
  if (RefPtr<IUIElement> type = nodeType_ ? AsElement(nodeType_.get()) : nullptr) type->RemoveSession(this);
  list_.reset();
  element_.reset();
  nodeType_.reset();
  parent_.reset();
  tree_ = nullptr;
  item_ = nullptr;
  detachedRoot_ = false;
}

std::string TUITVNode::GetName() {
  if (element_) return element_->GetName();
  return nodeType_ ? nodeType_->GetName() : std::string();
}

std::string TUITVNode::GetPath() {
  if (!parent_) return {};
  const std::string above = parent_->GetPath();
  return above.empty() ? GetName() : above + "/" + GetName();
}

std::wstring TUITVNode::GetCaption() {
  if (!nodeType_) return {};
  if (nodeType_->IsCaptionStatic()) return nodeType_->GetCaptionValue();
  if (!element_) return {};
  const std::wstring name = nodeType_->GetCaptionValue();
  return ParamWide(element_.get(), std::string(name.begin(), name.end()), L"");
}

HICON TUITVNode::GetIcon() {
  if (!nodeType_) return nullptr;
  std::string description;
  if (nodeType_->IsIconStatic()) description = nodeType_->GetIconValue();
  else if (element_) description = ParamText(element_.get(), nodeType_->GetIconValue(), "");
  return description.empty() ? nullptr : LoadNamedIcon(description, "", true);
}

RefPtr<IUIElement> TUITVNode::GetOwnerElement() {
  for (RefPtr<IUITVNode> node = parent_; node; node = node->GetParentNode())
    if (RefPtr<IUIElement> element = node->GetElement()) return element;
  return nullptr;
}

bool TUITVNode::IsChecked() {
  if (!nodeType_ || !nodeType_->HasCheckbox() || !element_) return false;
  const std::string name = nodeType_->GetCheckedName();
  return !name.empty() && element_->HasParam(name) && ParamBool(element_.get(), name, false);
}

void TUITVNode::SetChecked(bool value) {
  if (!nodeType_ || !nodeType_->HasCheckbox() || !element_) return;
  const std::string name = nodeType_->GetCheckedName();
  if (!name.empty() && element_->HasParam(name)) element_->SetParam(name, Value::Bool(value));
}

bool TUITVNode::IsMarked() {
  widgets::TreeView* widget = Widget();
  return marked_ || (widget && item_ && widget->Selected() == item_);
}

void TUITVNode::SetMarked(bool value) {
  if (marked_ == value) return;
  marked_ = value;
  if (widgets::TreeView* widget = Widget(); widget && item_) widget->InvalidateItem(item_);
}

bool TUITVNode::HasChildItems() {
  widgets::TreeView* widget = Widget();
  return widget && widget->FirstChild(item_) != nullptr;
}

void TUITVNode::CreateChildren() {
  widgets::TreeView* widget = Widget();
  if (!widget || !nodeType_ || !nodeType_->HasChildren() || !HasItemPlace() || HasChildItems()) return;
  RefPtr<IUITVNode> self(this);
  auto noChildren = [&] {
    if (item_) widget->SetItemHasChildren(item_, false);
  };
  if (nodeType_->AreChildrenStatic()) {
    RefPtr<IBOMCollection> definitions = nodeType_->GetNodeDefs();
    if (!definitions || definitions->Count() == 0) return noChildren();
    for (int i = 0; i < definitions->Count() && tree_; ++i) {
      RefPtr<IUITVNodeDef> definition = definitions->GetItemI(i).Query<IUITVNodeDef>();
      if (!definition) continue;
      if (definition->IsPseudo()) {
        tree_->AddNode(this, definition.get(), nullptr);
        continue;
      }
      RefPtr<IUIElement> owner = element_ ? element_ : GetOwnerElement();
      const std::string path = definition->GetObjectName();
      if (!owner || path.empty() || path == kUndefinedName) continue;
      if (RefPtr<IUIElement> child = owner->FindElement(path)) tree_->AddNode(this, definition.get(), child.get());
    }
    return;
  }
  if (!list_ || list_->GetItemCount() == 0) return noChildren();
  const int count = list_->GetItemCount();
  for (int i = 0; i < count && tree_; ++i)
    if (RefPtr<IUIElement> item = list_->GetItem(Value::Int32(i))) tree_->AddNode(this, nullptr, item.get());
}

std::vector<RefPtr<IUITVNode>> TUITVNode::GetChildNodes() {
  std::vector<RefPtr<IUITVNode>> children;
  widgets::TreeView* widget = Widget();
  if (!widget || !HasItemPlace()) return children;
  for (HTREEITEM child = widget->FirstChild(item_); child; child = widget->NextSibling(child))
    if (RefPtr<IUITVNode> node = tree_->NodeOfItem(child)) children.push_back(node);
  return children;
}

RefPtr<IUITVNode> TUITVNode::FindChild(std::string_view name) {
  for (RefPtr<IUITVNode>& child : GetChildNodes())
    if (child->GetName() == name) return child;
  return nullptr;
}

void TUITVNode::SessionParamChanged(std::string_view name, const Value&) {
  widgets::TreeView* widget = Widget();
  if (!nodeType_ || !widget || !item_) return;
  RefPtr<IUITVNode> self(this);
  const bool all = name.empty();
  const bool captionStatic = nodeType_->IsCaptionStatic();
  const std::wstring captionValue = nodeType_->GetCaptionValue();
  if (all || (captionStatic && name == "CaptionValue") ||
      (!captionStatic && std::wstring(name.begin(), name.end()) == captionValue)) {
    widget->SetItemText(item_, GetCaption());
    if (!all) {
      if (tree_) tree_->UpdateUserFriendlyContext();
      return;
    }
  }
  const bool iconStatic = nodeType_->IsIconStatic();
  if (all || (iconStatic && name == "IconValue") || (!iconStatic && name == nodeType_->GetIconValue())) {
    RefreshIcon();
    if (!all) return;
  }
  const std::string checkedName = nodeType_->GetCheckedName();
  if (all || (nodeType_->HasCheckbox() && (checkedName.empty() || name == checkedName))) RefreshCheckState();
  if (name == "Expanded") {
    // Expanding follows the node type at once; a node type set to false collapses this node
    // only (its descendants keep their state for when it opens again).
    if (ParamBool(nodeType_.get(), "Expanded", false)) ExpandAll(item_);
    else widget->Expand(item_, false);
  }
}

void TUITVNode::RefreshIcon() {
  widgets::TreeView* widget = Widget();
  HICON icon = GetIcon();
  if (!widget || !icon) return;
  if (imageIndex_ < 0) {
    imageIndex_ = AddIconToImageList(widget->Images(), icon);
    if (imageIndex_ >= 0) widget->SetItemImage(item_, imageIndex_);
  } else if (ReplaceIconInImageList(widget->Images(), imageIndex_, icon)) {
    widget->InvalidateItem(item_);
  }
}

void TUITVNode::RefreshCheckState() {
  widgets::TreeView* widget = Widget();
  if (!widget) return;
  if (!nodeType_->HasCheckbox()) widget->SetItemStateImage(item_, 0);
  else if (nodeType_->GetCheckedName().empty()) widget->SetItemStateImage(item_, 3);
  else widget->SetItemStateImage(item_, IsChecked() ? 2 : 1);
}

void TUITVNode::ExpandAll(HTREEITEM item) {
  widgets::TreeView* widget = Widget();
  if (!widget || !item) return;
  widget->Expand(item, true);
  for (HTREEITEM child = widget->FirstChild(item); child; child = widget->NextSibling(child)) ExpandAll(child);
}

void TUITVNode::ItemAdded(IUIElement* item) {
  if (!tree_ || !item) return;
  RefPtr<IUITVNode> self(this);
  RefPtr<IUITVNode> child;
  if (HasChildItems()) {
    child = tree_->AddNode(this, nullptr, item);
  } else {
    CreateChildren();
    child = FindChild(item->GetName());
  }
  if (!child || !tree_) return;
  if (tree_->IsOwnChange()) tree_->SelectNode(child.get());
  if (widgets::TreeView* widget = Widget()) widget->SetTopItem(child->GetTreeNode());
  tree_->RequestAutoHeight();
}

void TUITVNode::ItemDeleted(IUIElement* item) {
  if (!tree_ || !item) return;
  RefPtr<IUITVNode> self(this);
  std::vector<RefPtr<IUITVNode>> children = GetChildNodes();
  const std::string name = item->GetName();
  for (std::size_t index = 0; index < children.size(); ++index) {
    if (children[index]->GetName() != name) continue;
    tree_->RemoveNode(children[index].get());
    if (tree_ && tree_->IsOwnChange()) {
      children = GetChildNodes();
      if (!children.empty()) tree_->SelectNode(children[std::min(index, children.size() - 1)].get());
    }
    break;
  }
  if (tree_) tree_->RequestAutoHeight();
}

void TUITVNode::ItemMoved(IUIElement* item, IUIElement* placeItem) {
  if (!tree_ || !item || !placeItem) return;
  RefPtr<IUITVNode> self(this);
  if (!HasChildItems()) CreateChildren();
  RefPtr<IUITVNode> moved = FindChild(item->GetName());
  RefPtr<IUITVNode> place = FindChild(placeItem->GetName());
  if (!moved || !place || !tree_) return;
  tree_->MoveNode(moved.get(), place.get());
  if (tree_ && tree_->IsOwnChange()) tree_->SelectNode(moved.get());
}

}  // namespace cadrelle
