#pragma once
// The navigation trees' interfaces: node types (how the nodes of one model type look and get
// children), node definitions (one static child each), node objects (one per tree item) and
// what node objects need of their tree view control. Methods are only ever appended.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <string_view>
#include <vector>

#include "ui/core/element/ui_element_interfaces.h"

namespace cadrelle {

namespace widgets {
class TreeView;
}

class IUITreeView;

class IUITVNodeType : public virtual IBOMObject {
 public:
  static constexpr std::string_view kIID = "{7F4915D4-9CF7-4A71-B0AC-79211F5CAA28}";
  virtual bool IsCaptionStatic() = 0;
  virtual std::string GetCaptionObject() = 0;
  virtual std::wstring GetCaptionValue() = 0;
  virtual bool IsIconStatic() = 0;
  virtual std::string GetIconValue() = 0;
  virtual bool HasCheckbox() = 0;
  virtual std::string GetCheckedName() = 0;
  virtual bool HasChildren() = 0;
  virtual bool AreChildrenStatic() = 0;
  // The content of its "nodedefs" child; null without one.
  virtual RefPtr<IBOMCollection> GetNodeDefs() = 0;
};

class IUITVNodeDef : public virtual IBOMObject {
 public:
  static constexpr std::string_view kIID = "{FF5935A8-79AB-415B-9AFB-B2FC23357CE3}";
  virtual bool IsPseudo() = 0;
  virtual std::string GetObjectName() = 0;
  virtual std::string GetNodeTypeName() = 0;
};

class IUITVNode : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{7E5CAAFB-A8C0-4462-A8DE-34B02468F9F5}";
  // A null item is the detached root's: its children are the tree's top level.
  virtual void Bind(IUITreeView* tree, IUITVNodeType* nodeType, HTREEITEM item, IUIElement* element,
                    IUITVNode* parent) = 0;
  virtual void Unbind() = 0;
  virtual std::string GetName() = 0;
  virtual std::string GetPath() = 0;
  virtual std::wstring GetCaption() = 0;
  // The icon of the description (the icon cache's: never destroyed by the caller).
  virtual HICON GetIcon() = 0;
  virtual RefPtr<IUITVNode> GetParentNode() = 0;
  virtual RefPtr<IUITVNodeType> GetNodeType() = 0;
  virtual RefPtr<IUIElement> GetElement() = 0;
  virtual RefPtr<IUIElement> GetOwnerElement() = 0;
  virtual RefPtr<IUIList> GetList() = 0;
  virtual HTREEITEM GetTreeNode() = 0;
  virtual bool IsChecked() = 0;
  virtual void SetChecked(bool value) = 0;
  virtual bool IsMarked() = 0;
  virtual void SetMarked(bool value) = 0;
  virtual void CreateChildren() = 0;
  virtual RefPtr<IUITVNode> FindChild(std::string_view name) = 0;
  // The node object's children in the tree's order.
  virtual std::vector<RefPtr<IUITVNode>> GetChildNodes() = 0;
};

class IUITreeView : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{7C6315A0-884C-4D35-831F-199045C3C5DF}";
  virtual RefPtr<IUITVNodeType> FindNodeType(std::string_view name) = 0;
  virtual bool IsOwnChange() = 0;
  virtual RefPtr<IUITVNode> AddNode(IUITVNode* parent, IUITVNodeDef* definition, IUIElement* element) = 0;
  virtual void RemoveNode(IUITVNode* node) = 0;
  virtual void MoveNode(IUITVNode* node, IUITVNode* target) = 0;
  virtual void SelectNode(IUITVNode* node) = 0;
  virtual void UpdateUserFriendlyContext() = 0;
  virtual void RequestAutoHeight() = 0;
  // The tree widget the items live in; null while the control has none.
  virtual widgets::TreeView* GetTreeWidget() = 0;
  // The node object of an item; null for an item whose node is gone.
  virtual RefPtr<IUITVNode> NodeOfItem(HTREEITEM item) = 0;
};

}  // namespace cadrelle
