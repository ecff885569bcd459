// Dragging nodes ("dmAutomatic"): within a list the dragged element moves to the target's
// place; with Shift, or onto a node of another list, it leaves its list for the target's, in
// one undo group, and comes back to its old place when the target list refuses it.
#include "ui/controls/tree/tree_view_control.h"
#include "ui/core/element/param_access.h"
#include "ui/core/undo/undo_interfaces.h"

namespace cadrelle {

namespace {

bool SameObject(IUIList* a, IUIList* b) {
  return a && b && static_cast<IBOMObject*>(a) == static_cast<IBOMObject*>(b);
}

RefPtr<IUIList> ListOfParent(const RefPtr<IUITVNode>& node) {
  RefPtr<IUITVNode> parent = node ? node->GetParentNode() : nullptr;
  return parent ? parent->GetList() : nullptr;
}

bool IsTopLevel(const RefPtr<IUITVNode>& node, const RefPtr<IUITVNode>& root, bool rootVisible) {
  RefPtr<IUITVNode> parent = node ? node->GetParentNode() : nullptr;
  return !parent || (parent == root && !rootVisible);
}

}  // namespace

void TUITreeViewControl::TreeBeginDrag(HTREEITEM item) {
  widgets::TreeView* tree = Tree();
  if (!tree || !NodeOfItem(item) || ParamText(this, "DragMode", "dmManual") != "dmAutomatic") return;
  DropMultiSelection();
  dragged_ = item;
  SelectNode(NodeOfItem(item).get());
  tree->StartTimer(kScrollTimer, kScrollInterval);
  ::SetCapture(tree->HandleIfExists());
  dragCaptured_ = true;
}

void TUITreeViewControl::ScrollWhileDragging() {
  widgets::TreeView* tree = Tree();
  HWND window = tree ? tree->HandleIfExists() : nullptr;
  if (!window || !dragged_) return;
  POINT point{};
  ::GetCursorPos(&point);
  ::ScreenToClient(window, &point);
  RECT client{};
  ::GetClientRect(window, &client);
  if (point.y < client.top) ::SendMessageW(window, WM_VSCROLL, SB_LINEUP, 0);
  else if (point.y >= client.bottom) ::SendMessageW(window, WM_VSCROLL, SB_LINEDOWN, 0);
}

bool TUITreeViewControl::DragAccepted(HTREEITEM target) {
  RefPtr<IUITVNode> dragged = NodeOfItem(dragged_);
  RefPtr<IUITVNode> over = NodeOfItem(target);
  if (!dragged || !root_) return false;
  if (!over && IsTopLevel(dragged, root_, rootVisible_)) return false;
  RefPtr<IUIElement> draggedElement = dragged->GetElement();
  RefPtr<IUIElement> targetElement = over ? over->GetElement() : root_->GetElement();
  RefPtr<IUIList> list;
  if (!over || IsTopLevel(over, root_, rootVisible_)) list = root_->GetElement() ? root_->GetElement()->FindList("") : nullptr;
  else list = ListOfParent(over);
  return list && draggedElement && targetElement && list->AreSiblingItems(draggedElement.get(), targetElement.get());
}

void TUITreeViewControl::TreeMouseMoveWhileDragging(POINT point) {
  widgets::TreeView* tree = Tree();
  if (!tree) return;
  HTREEITEM target = tree->HitTest(point);
  const bool accepted = DragAccepted(target);
  tree->SetDropHighlight(accepted ? target : nullptr);
  ::SetCursor(::LoadCursorW(nullptr, accepted ? IDC_ARROW : IDC_NO));
}

void TUITreeViewControl::DropOn(HTREEITEM target, bool shift) {
  RefPtr<IUITVNode> dragged = NodeOfItem(dragged_);
  RefPtr<IUITVNode> over = NodeOfItem(target);
  RefPtr<IUIElement> element = dragged ? dragged->GetElement() : nullptr;
  if (!element) return;
  const bool topLevel = IsTopLevel(dragged, root_, rootVisible_);
  RefPtr<IUIList> source = topLevel ? element->FindList("..") : ListOfParent(dragged);
  RefPtr<IUIList> destination;
  if (!over) destination = root_ && root_->GetElement() ? root_->GetElement()->FindList("") : nullptr;
  else if (shift) destination = over->GetList();
  else if (IsTopLevel(over, root_, rootVisible_)) destination = over->GetElement() ? over->GetElement()->FindList("..") : nullptr;
  else destination = ListOfParent(over);
  if (!source || !destination) return;
  RefPtr<IUIElement> targetElement = over ? over->GetElement() : nullptr;
  RefPtr<IUIUndoRedoEngine> engine = GetUndoRedoEngine().Query<IUIUndoRedoEngine>();
  const bool wasOwn = ownChange_;
  ownChange_ = true;
  if (engine) engine->BeginGroup();
  struct End {
    TUITreeViewControl& control;
    RefPtr<IUIUndoRedoEngine> engine;
    bool wasOwn;
    ~End() {
      if (engine) engine->EndGroup();
      control.ownChange_ = wasOwn;
    }
  } end{*this, engine, wasOwn};
  if (SameObject(source.get(), destination.get())) {
    if (targetElement && targetElement != element) source->MoveItem(element.get(), targetElement.get());
    return;
  }
  // Where it stood, so that a list that refuses it gives it back to the same place.
  const std::string name = element->GetName();
  const int index = source->IndexOfItem(name);
  RefPtr<IUIElement> next = index >= 0 ? source->GetItem(Value::Int32(index + 1)) : nullptr;
  source->DeleteItem(element.get());
  if (destination->IndexOfItem(name) >= 0)
    element->SetParam("name", Value(destination->MakeUniqueItemName(name, 1, ' ', true)));
  if (!destination->AddItem(element.get())) {
    if (element->GetName() != name) element->SetParam("name", Value(name));
    source->AddItem(element.get());
    if (next) source->MoveItem(element.get(), next.get());
    return;
  }
  if (!shift && targetElement) destination->MoveItem(element.get(), targetElement.get());
}

void TUITreeViewControl::EndDrag(bool drop, POINT point) {
  widgets::TreeView* tree = Tree();
  if (!tree) return;
  tree->StopTimer(kScrollTimer);
  if (drop && dragged_) {
    HTREEITEM target = tree->HitTest(point);
    if (DragAccepted(target)) DropOn(target, ::GetKeyState(VK_SHIFT) < 0);
  }
  dragged_ = nullptr;
  tree->SetDropHighlight(nullptr);
  if (std::exchange(dragCaptured_, false)) ::ReleaseCapture();
}

}  // namespace cadrelle
