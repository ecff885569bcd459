#pragma once
// One node of a tree view: bound to its node type, its element (none for a pseudo node) and its
// tree item, it keeps the item's caption, icon and check state up to date as either of them
// changes, makes its children when first needed, and follows the list of its element when its
// children are that list's items. The control holds it (counted) until its item is deleted;
// the item refers to it only through the control.
#include "support/objects/abstract_object.h"
#include "ui/controls/tree/tree_interfaces.h"

namespace cadrelle {

class TUITVNode : public TAbstractObject,
                  public virtual IUITVNode,
                  public virtual IUIElementSession,
                  public virtual IUIListListener {
 public:
  // --- IUITVNode ---
  void Bind(IUITreeView* tree, IUITVNodeType* nodeType, HTREEITEM item, IUIElement* element,
            IUITVNode* parent) override;
  void Unbind() override;
  std::string GetName() override;
  std::string GetPath() override;
  std::wstring GetCaption() override;
  HICON GetIcon() override;
  RefPtr<IUITVNode> GetParentNode() override { return parent_; }
  RefPtr<IUITVNodeType> GetNodeType() override { return nodeType_; }
  RefPtr<IUIElement> GetElement() override { return element_; }
  RefPtr<IUIElement> GetOwnerElement() override;
  RefPtr<IUIList> GetList() override { return list_; }
  HTREEITEM GetTreeNode() override { return item_; }
  bool IsChecked() override;
  void SetChecked(bool value) override;
  bool IsMarked() override;
  void SetMarked(bool value) override;
  void CreateChildren() override;
  RefPtr<IUITVNode> FindChild(std::string_view name) override;
  std::vector<RefPtr<IUITVNode>> GetChildNodes() override;

  // --- IUIElementSession ---
  void SessionParamChanged(std::string_view name, const Value& value) override;

  // --- IUIListListener ---
  void ItemAdded(IUIElement* item) override;
  void ItemDeleted(IUIElement* item) override;
  void ItemMoved(IUIElement* item, IUIElement* placeItem) override;

 private:
  // The widget while the node is bound and the control has one.
  widgets::TreeView* Widget() const;
  bool HasItemPlace() const noexcept { return item_ || detachedRoot_; }
  void RefreshIcon();
  void RefreshCheckState();
  void ExpandAll(HTREEITEM item);
  bool HasChildItems();

  // The control, not counted: it holds this node and unbinds it before it goes.
  IUITreeView* tree_ = nullptr;
  RefPtr<IUITVNodeType> nodeType_;
  RefPtr<IUITVNode> parent_;
  RefPtr<IUIElement> element_;
  RefPtr<IUIList> list_;
  HTREEITEM item_ = nullptr;
  bool detachedRoot_ = false;
  int imageIndex_ = -1;
  bool marked_ = false;
};

}  // namespace cadrelle
