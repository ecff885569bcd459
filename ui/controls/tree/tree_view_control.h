#pragma once
// "treeview": a tree of model objects below the bound element, made from the control's node
// types (node_types.h) by node objects (tree_node.h) over a tree view widget. The selected node
// is written back ("CurrentUIElement", "CurrentPath", "UIElementName", "UserFriendlyContext"),
// "CurrentPath" is followed, selection changes are grouped into steps of the window's navigation
// history, commands walk from the selected node up, and with "MultiSelect" several sibling nodes
// stand behind one multi-source proxy. Rules: docs/tree-view.md.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/controls/tree/tree_interfaces.h"
#include "ui/controls/ui_control.h"
#include "ui/widgets/tree_view.h"

namespace cadrelle {

class TUITreeViewControl : public TUIControl, public virtual IUITreeView, public widgets::TreeViewListener {
 public:
  // --- IUITreeView ---
  RefPtr<IUITVNodeType> FindNodeType(std::string_view name) override;
  bool IsOwnChange() override { return ownChange_; }
  RefPtr<IUITVNode> AddNode(IUITVNode* parent, IUITVNodeDef* definition, IUIElement* element) override;
  void RemoveNode(IUITVNode* node) override;
  void MoveNode(IUITVNode* node, IUITVNode* target) override;
  void SelectNode(IUITVNode* node) override;
  void UpdateUserFriendlyContext() override;
  void RequestAutoHeight() override;
  widgets::TreeView* GetTreeWidget() override;
  RefPtr<IUITVNode> NodeOfItem(HTREEITEM item) override;

  bool HasContext() override;
  void BroadcastEvent(int32_t kind, intptr_t argument, void* data) override;
  void UpdateCommand(IUICommand* command, IUIElement* sender) override;
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;

  // What the tests look at.
  RefPtr<IUITVNode> RootNode() const { return root_; }
  RefPtr<IUITVNode> CurrentNode() const { return current_; }
  int SelectionCount() const noexcept { return selectionCount_; }
  int HeightComputations() const noexcept { return heightComputations_; }
  // Whether a group of selection changes is open in the navigation history.
  bool ChangeLogging() const noexcept { return logging_; }

 protected:
  void Initialize() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  void DestroyControl() override;
  void BindUIElement(IUIElement* previous) override;
  void EndLayoutUpdate() override;
  void ScaleForDpi(int newPpi, int oldPpi) override;
  std::string GetOwnContext() override;
  // A popup opened by the mouse acts on the node under the pointer: that node becomes the
  // selection before the menu shows, as a left click would make it. A popup from the keyboard
  // (at the tree's corner) selects the selected node once more.
  void PopupMenuShown(TComponent& sender) override;

  // --- the widget's events ---
  bool TreeSelChanging(HTREEITEM item) override;
  void TreeSelChanged(HTREEITEM item, UINT action) override;
  void TreeItemExpanding(HTREEITEM item) override;
  void TreeItemExpanded(HTREEITEM item) override;
  void TreeItemDeleted(HTREEITEM item) override;
  void TreeMouseDown(POINT point, UINT keys) override;
  void TreeMouseMove(POINT point, UINT keys) override;
  void TreeMouseUp(POINT point, UINT keys) override;
  void TreeCaptureLost() override;
  void TreeClick(POINT point) override;
  bool TreeKeyDown(WORD key) override;
  void TreeKeyUp(WORD key) override;
  void TreeTimer(UINT_PTR id) override;
  void TreeDeferredHeight() override;
  void TreeThemeChanged() override;
  void TreeFocused() override;
  void TreeBeginDrag(HTREEITEM item) override;
  bool TreeItemMarked(HTREEITEM item) override;

 private:
  static constexpr UINT_PTR kChangeTimer = widgets::TreeView::kOwnerTimerBase;
  static constexpr UINT_PTR kLoggingTimer = widgets::TreeView::kOwnerTimerBase + 1;
  static constexpr UINT_PTR kScrollTimer = widgets::TreeView::kOwnerTimerBase + 2;
  static constexpr UINT kScrollInterval = 75;

  // Height computations wait while one of these lives (building, clearing, following a path).
  class HeightSuppression;
  friend class HeightSuppression;

  widgets::TreeView* Tree() const;
  void ApplyStyle();
  void MakeImageLists();
  void FillStateImages();
  void BuildTree();
  void ClearTree(bool writeBack);
  void FollowPath(const std::string& path);
  void ProcessNode(const RefPtr<IUITVNode>& node);
  void ChangeEvent();
  void StartChangeLogging();
  void EndChangeLogging();
  void ComputeHeight();
  int ChangeDelay();
  void WriteParam(std::string_view name, const Value& value);
  // Commands: the walk from the node up to the root; true when a node handled it.
  bool WalkCommand(IUICommand* command, const RefPtr<IUITVNode>& start, bool execute);

  // Multi-selection (tree_view_selection.cpp).
  std::vector<RefPtr<IUITVNode>> AllNodes();
  std::vector<RefPtr<IUITVNode>> MarkedNodes();
  bool MayJoin(const RefPtr<IUITVNode>& node);
  void Toggle(const RefPtr<IUITVNode>& node);
  void MarkRange(int first, int last);
  void MarkSiblingRange(const RefPtr<IUITVNode>& from, const RefPtr<IUITVNode>& to);
  void RebuildProxy();
  void DropMultiSelection();
  void ShiftClick(const RefPtr<IUITVNode>& clicked);
  bool ShiftKey(WORD key);
  void ShiftArrow(bool up);
  void SelectAllItems();
  void MoveBand(POINT corner);
  // Erases the band and gives the capture back; finish: then ends the gesture as a release.
  void EndBand(bool finish = false);
  void DrawBand();
  void GestureEnded();

  // Dragging nodes (tree_view_drag.cpp).
  void ScrollWhileDragging();
  void TreeMouseMoveWhileDragging(POINT point);
  bool DragAccepted(HTREEITEM target);
  void DropOn(HTREEITEM target, bool shift);
  void EndDrag(bool drop, POINT point);

  RefPtr<IBOMObject> nodeTypes_;
  // Each tree item's node object, counted until the item's deletion is reported.
  std::unordered_map<HTREEITEM, RefPtr<IUITVNode>> nodes_;
  RefPtr<IUITVNode> root_;
  bool rootVisible_ = false;
  bool emptySelectEnabled_ = false;
  bool multiSelect_ = false;
  RefPtr<IUITVNode> current_;
  RefPtr<IUIElement> currentElement_;
  RefPtr<IUIElement> proxy_;
  int selectionCount_ = 1;
  bool ownChange_ = false;
  bool selecting_ = false;
  bool writingBack_ = false;
  bool changePending_ = false;
  bool logging_ = false;
  int suppressHeight_ = 0;
  int heightComputations_ = 0;
  bool insideEvent6_ = false;
  std::optional<std::string> stashedPath_;
  // Gestures: the point of the last click or press, the rubber band's corner and state.
  POINT mouseDown_{};
  POINT bandCorner_{};
  bool bandActive_ = false;
  bool bandDrawn_ = false;
  RECT bandDrawnRect_{};
  bool keyGesture_ = false;
  bool firstNodeTaken_ = false;
  HWND previousCapture_ = nullptr;
  int gestureStartCount_ = 1;
  // The node being dragged (its item), and whether the mouse is captured for it.
  HTREEITEM dragged_ = nullptr;
  bool dragCaptured_ = false;
};

// Registers the node type classes, then "treeview". Call once at start, after the control classes.
void RegisterTreeViewClasses();

}  // namespace cadrelle
