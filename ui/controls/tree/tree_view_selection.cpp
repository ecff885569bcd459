// The tree view's multi-selection: marking sibling nodes by Ctrl- and Shift-clicks, Shift with
// the arrow, Home and End keys, a rubber band and "SelectAllItems", and the proxy that stands
// for the marked nodes' elements.
#include <algorithm>

#include "ui/controls/tree/selection_proxy.h"
#include "ui/controls/tree/tree_view_control.h"

namespace cadrelle {

namespace {


int IndexOf(const std::vector<RefPtr<IUITVNode>>& nodes, const RefPtr<IUITVNode>& node) {
  const auto found = std::find(nodes.begin(), nodes.end(), node);
  return found == nodes.end() ? -1 : static_cast<int>(found - nodes.begin());
}

// The node's siblings (itself among them) in the tree's order.
std::vector<RefPtr<IUITVNode>> SiblingsOf(const RefPtr<IUITVNode>& node) {
  RefPtr<IUITVNode> parent = node ? node->GetParentNode() : nullptr;
  return parent ? parent->GetChildNodes() : std::vector<RefPtr<IUITVNode>>{};
}

}  // namespace

std::vector<RefPtr<IUITVNode>> TUITreeViewControl::AllNodes() {
  std::vector<RefPtr<IUITVNode>> all;
  widgets::TreeView* tree = Tree();
  if (!tree) return all;
  // Depth first through every item, expanded or not: the absolute index of each.
  for (HTREEITEM item = tree->FirstChild(nullptr); item;) {
    if (RefPtr<IUITVNode> node = NodeOfItem(item)) all.push_back(node);
    if (HTREEITEM child = tree->FirstChild(item)) {
      item = child;
      continue;
    }
    while (item && !tree->NextSibling(item)) item = tree->Parent(item);
    if (item) item = tree->NextSibling(item);
  }
  return all;
}

std::vector<RefPtr<IUITVNode>> TUITreeViewControl::MarkedNodes() {
  std::vector<RefPtr<IUITVNode>> marked;
  for (RefPtr<IUITVNode>& node : AllNodes())
    if (node->IsMarked()) marked.push_back(node);
  return marked;
}

bool TUITreeViewControl::MayJoin(const RefPtr<IUITVNode>& node) {
  // The current node's own element decides (the proxy, once there is one, stands for several).
  RefPtr<IUIElement> element = current_ ? current_->GetElement() : nullptr;
  RefPtr<IUIMultiSelectController> controller = element.Query<IUIMultiSelectController>();
  RefPtr<IUIElement> other = node ? node->GetElement() : nullptr;
  return controller && other && controller->CanMultiSelectWith(other.get());
}

void TUITreeViewControl::Toggle(const RefPtr<IUITVNode>& node) {
  if (node->IsMarked()) {
    node->SetMarked(false);
    --selectionCount_;
  } else if (MayJoin(node)) {
    node->SetMarked(true);
    ++selectionCount_;
  } else {
    return;
  }
  RebuildProxy();
}

void TUITreeViewControl::MarkRange(int first, int last) {
  const std::vector<RefPtr<IUITVNode>> all = AllNodes();
  for (int i = 0; i < static_cast<int>(all.size()); ++i) {
    if (all[i] == current_) continue;
    const bool inside = i >= first && i <= last;
    all[i]->SetMarked(inside);
    if (inside) ++selectionCount_;
  }
}

void TUITreeViewControl::MarkSiblingRange(const RefPtr<IUITVNode>& from, const RefPtr<IUITVNode>& to) {
  const std::vector<RefPtr<IUITVNode>> all = AllNodes();
  const int before = selectionCount_;
  selectionCount_ = 1;
  MarkRange(IndexOf(all, from), IndexOf(all, to));
  if (selectionCount_ == before) return;
  if (HWND window = Tree()->HandleIfExists()) ::UpdateWindow(window);
  RebuildProxy();
}

void TUITreeViewControl::ShiftClick(const RefPtr<IUITVNode>& clicked) {
  if (!current_ || clicked == current_ || clicked->GetParentNode() != current_->GetParentNode()) return;
  const std::vector<RefPtr<IUITVNode>> all = AllNodes();
  const int at = IndexOf(all, clicked), here = IndexOf(all, current_);
  if (at < 0 || here < 0) return;
  if (at < here) MarkSiblingRange(all[at], all[here - 1]);
  else MarkSiblingRange(all[here + 1], all[at]);
}

void TUITreeViewControl::SelectAllItems() {
  if (!current_ || !current_->GetParentNode()) return;
  const std::vector<RefPtr<IUITVNode>> siblings = SiblingsOf(current_);
  if (siblings.empty()) return;
  MarkSiblingRange(siblings.front(), siblings.back());
}

void TUITreeViewControl::RebuildProxy() {
  if (selectionCount_ < 2) {
    DropMultiSelection();
    currentElement_ = current_ ? current_->GetElement() : nullptr;
    if (current_ && !currentElement_) currentElement_ = current_->GetNodeType().Query<IUIElement>();
  } else {
    if (proxy_) ReleaseSelectionProxy(std::exchange(proxy_, nullptr));
    std::vector<RefPtr<IUIElement>> sources;
    for (RefPtr<IUITVNode>& node : MarkedNodes())
      if (RefPtr<IUIElement> element = node->GetElement()) sources.push_back(element);
    RefPtr<IUIElement> own = current_ ? current_->GetElement() : nullptr;
    proxy_ = MakeSelectionProxy(own.get(), sources);
    if (proxy_) currentElement_ = proxy_;
  }
  WriteParam("CurrentUIElement", currentElement_ ? Value::Interface(RefPtr<IUnknownLike>(currentElement_.get())) : Value());
  UpdateUserFriendlyContext();
}

void TUITreeViewControl::DropMultiSelection() {
  if (proxy_) ReleaseSelectionProxy(std::exchange(proxy_, nullptr));
  widgets::TreeView* tree = Tree();
  if (tree) tree->BeginUpdate();
  for (auto& [item, node] : nodes_) node->SetMarked(false);
  if (tree) tree->EndUpdate();
  selectionCount_ = 1;
}

// ------------------------------------------------------------------------------------ keys

bool TUITreeViewControl::TreeKeyDown(WORD key) {
  if (!multiSelect_ || ::GetKeyState(VK_SHIFT) >= 0 || ::GetKeyState(VK_CONTROL) < 0) return false;
  switch (key) {
    case VK_HOME:
    case VK_END: {
      if (!current_) return true;
      const std::vector<RefPtr<IUITVNode>> siblings = SiblingsOf(current_);
      if (siblings.empty()) return true;
      const RefPtr<IUITVNode>& from = key == VK_HOME ? siblings.front() : current_;
      const RefPtr<IUITVNode>& to = key == VK_HOME ? current_ : siblings.back();
      if (from == to) {
        RefPtr<IUITVNode> same = current_;
        current_.reset();
        ProcessNode(same);
      } else {
        MarkSiblingRange(from == current_ ? siblings[IndexOf(siblings, current_) + 1] : from,
                         to == current_ ? siblings[IndexOf(siblings, current_) - 1] : to);
      }
      return true;
    }
    case VK_PRIOR:
    case VK_NEXT:
      return true;
    case VK_UP:
    case VK_DOWN:
      if (!keyGesture_) {
        keyGesture_ = true;
        gestureStartCount_ = selectionCount_;
      }
      ShiftArrow(key == VK_UP);
      return true;
    default:
      return false;
  }
}

void TUITreeViewControl::ShiftArrow(bool up) {
  const std::vector<RefPtr<IUITVNode>> siblings = SiblingsOf(current_);
  const int here = IndexOf(siblings, current_);
  if (here < 0) return;
  // Up grows the marked run above the current node unless a run below it is to shrink; Down
  // is its mirror image.
  const int step = up ? -1 : 1;
  const int behind = here - step;
  const bool runBehind = behind >= 0 && behind < static_cast<int>(siblings.size()) && siblings[behind]->IsMarked();
  const int before = selectionCount_;
  if (!runBehind) {
    for (int i = here + step; i >= 0 && i < static_cast<int>(siblings.size()); i += step) {
      if (siblings[i]->IsMarked()) continue;
      if (MayJoin(siblings[i])) {
        siblings[i]->SetMarked(true);
        ++selectionCount_;
      }
      break;
    }
  } else {
    int last = behind;
    while (last - step >= 0 && last - step < static_cast<int>(siblings.size()) && siblings[last - step]->IsMarked())
      last -= step;
    siblings[last]->SetMarked(false);
    --selectionCount_;
  }
  if (selectionCount_ != before)
    if (HWND window = Tree()->HandleIfExists()) ::UpdateWindow(window);
}

void TUITreeViewControl::TreeKeyUp(WORD key) {
  if (!multiSelect_ || (key != VK_UP && key != VK_DOWN) || !keyGesture_) return;
  keyGesture_ = false;
  if (::GetKeyState(VK_SHIFT) >= 0) return;
  GestureEnded();
}

void TUITreeViewControl::GestureEnded() {
  if (selectionCount_ > 1) RebuildProxy();
  else if (gestureStartCount_ > 1) DropMultiSelection();
}

// -------------------------------------------------------------------------- the rubber band

void TUITreeViewControl::TreeMouseMove(POINT point, UINT keys) {
  if (dragged_) return TreeMouseMoveWhileDragging(point);
  if (!multiSelect_ || (keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != MK_LBUTTON) return;
  widgets::TreeView* tree = Tree();
  if (!tree || !tree->HandleIfExists()) return;
  if (!bandActive_) {
    bandActive_ = true;
    gestureStartCount_ = selectionCount_;
    previousCapture_ = ::SetCapture(tree->HandleIfExists());
    if (previousCapture_ == tree->HandleIfExists()) previousCapture_ = nullptr;
  }
  MoveBand(point);
}

void TUITreeViewControl::MoveBand(POINT corner) {
  widgets::TreeView* tree = Tree();
  if (!tree) return;
  RECT client{};
  ::GetClientRect(tree->HandleIfExists(), &client);
  corner.x = std::clamp<LONG>(corner.x, client.left + 1, std::max(client.left + 1, client.right - 2));
  corner.y = std::clamp<LONG>(corner.y, client.top + 1, std::max(client.top + 1, client.bottom - 2));
  if (bandDrawn_) DrawBand();
  bandCorner_ = corner;
  if (!firstNodeTaken_)
    if (RefPtr<IUITVNode> node = NodeOfItem(tree->HitTest(corner))) {
      firstNodeTaken_ = true;
      ProcessNode(node);
    }
  RECT band{std::min(mouseDown_.x, corner.x), std::min(mouseDown_.y, corner.y), std::max(mouseDown_.x, corner.x) + 1,
            std::max(mouseDown_.y, corner.y) + 1};
  for (const RefPtr<IUITVNode>& sibling : SiblingsOf(current_)) {
    if (sibling == current_ || !MayJoin(sibling)) continue;
    const RECT row = tree->ItemRect(sibling->GetTreeNode());
    RECT common{};
    const bool inside = !::IsRectEmpty(&row) && ::IntersectRect(&common, &row, &band);
    if (inside == sibling->IsMarked()) continue;
    sibling->SetMarked(inside);
    selectionCount_ += inside ? 1 : -1;
  }
  ::UpdateWindow(tree->HandleIfExists());
  DrawBand();
}

void TUITreeViewControl::DrawBand() {
  widgets::TreeView* tree = Tree();
  HWND window = tree ? tree->HandleIfExists() : nullptr;
  if (!window) return;
  RECT r = bandDrawn_ ? bandDrawnRect_
                      : RECT{std::min(mouseDown_.x, bandCorner_.x), std::min(mouseDown_.y, bandCorner_.y),
                             std::max(mouseDown_.x, bandCorner_.x) + 1, std::max(mouseDown_.y, bandCorner_.y) + 1};
  if (HDC dc = ::GetDC(window)) {
    // An inverted frame: drawn again, it is gone.
    const int w = r.right - r.left, h = r.bottom - r.top;
    ::PatBlt(dc, r.left, r.top, w, 1, DSTINVERT);
    if (h > 1) ::PatBlt(dc, r.left, r.bottom - 1, w, 1, DSTINVERT);
    if (h > 2) {
      ::PatBlt(dc, r.left, r.top + 1, 1, h - 2, DSTINVERT);
      if (w > 1) ::PatBlt(dc, r.right - 1, r.top + 1, 1, h - 2, DSTINVERT);
    }
    ::ReleaseDC(window, dc);
  }
  bandDrawnRect_ = r;
  bandDrawn_ = !bandDrawn_;
}

void TUITreeViewControl::EndBand(bool finish) {
  if (!bandActive_) return;
  if (bandDrawn_) DrawBand();
  bandActive_ = false;
  const HWND previous = std::exchange(previousCapture_, nullptr);
  ::ReleaseCapture();
  // Only a window that still exists gets its capture back.
  if (previous && ::IsWindow(previous)) ::SetCapture(previous);
  if (finish) GestureEnded();
}

void TUITreeViewControl::TreeMouseUp(POINT point, UINT) {
  if (bandActive_) EndBand(true);
  if (dragged_) EndDrag(true, point);
}

void TUITreeViewControl::TreeCaptureLost() {
  // The capture went elsewhere: the gesture ends as a release, and nothing is handed back.
  if (bandActive_) {
    if (bandDrawn_) DrawBand();
    bandActive_ = false;
    previousCapture_ = nullptr;
    GestureEnded();
  }
  if (dragCaptured_) {
    dragCaptured_ = false;
    EndDrag(false, POINT{});
  }
}

}  // namespace cadrelle
