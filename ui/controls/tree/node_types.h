#pragma once
// The descriptions a tree view builds its nodes from: "nodetypes" holds one "nodetype" per
// stored type name of the model objects shown (or per pseudo node), saying how its nodes show
// caption, icon and check box and where their children come from; a node type's "nodedefs"
// lists its static children ("nodedef"), each a path from the node's element or a pseudo node.
#include "foundation/objectmodel/bom_object.h"
#include "ui/controls/tree/tree_interfaces.h"
#include "ui/core/element/ui_element.h"

namespace cadrelle {

class TNodeTypes : public TBOMObject {
 protected:
  void Initialize() override;
};

class TUITVNodeType : public TUIElement, public virtual IUITVNodeType {
 public:
  bool IsCaptionStatic() override;
  std::string GetCaptionObject() override;
  std::wstring GetCaptionValue() override;
  bool IsIconStatic() override;
  std::string GetIconValue() override;
  bool HasCheckbox() override;
  std::string GetCheckedName() override;
  bool HasChildren() override;
  bool AreChildrenStatic() override;
  RefPtr<IBOMCollection> GetNodeDefs() override;

 protected:
  void Initialize() override;
  void AttachChildren() override;
  void DetachChildren() override;

 private:
  RefPtr<IBOMObject> nodeDefs_;
};

class TNodeDefs : public TBOMObject {
 protected:
  void Initialize() override;
};

class TUITVNodeDef : public TBOMObject, public virtual IUITVNodeDef {
 public:
  bool IsPseudo() override;
  std::string GetObjectName() override;
  std::string GetNodeTypeName() override;

 protected:
  void Initialize() override;
};

// Registers "nodedef", "nodedefs", "nodetype" and "nodetypes", in this order.
void RegisterNodeTypeClasses();

}  // namespace cadrelle
