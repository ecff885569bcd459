#include "ui/controls/tree/tree_view_control.h"

#include "foundation/icons/icon_descriptions.h"
#include "foundation/icons/icon_images.h"
#include "foundation/icons/image_list_icons.h"
#include "foundation/icons/theme_part_icon.h"
#include "support/menus/popup_menu.h"
#include "support/objects/class_registry.h"
#include "support/text/brace_lists.h"
#include "support/text/encoding.h"
#include "ui/controls/control_routines.h"
#include "ui/controls/tree/node_types.h"
#include "ui/controls/tree/selection_proxy.h"
#include "ui/controls/tree/tree_node.h"
#include "ui/core/element/param_access.h"
#include "ui/core/undo/undo_interfaces.h"

namespace cadrelle {

namespace {

RefPtr<IUnknownLike> AsUnknown(IUIElement* element) { return RefPtr<IUnknownLike>(element); }

}  // namespace

class TUITreeViewControl::HeightSuppression {
 public:
  explicit HeightSuppression(TUITreeViewControl& control) noexcept : control_(control) { ++control_.suppressHeight_; }
  HeightSuppression(const HeightSuppression&) = delete;
  HeightSuppression& operator=(const HeightSuppression&) = delete;
  ~HeightSuppression() { --control_.suppressHeight_; }

 private:
  TUITreeViewControl& control_;
};

// ------------------------------------------------------------------------ life and params

void TUITreeViewControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "treeview";
  AddParam("BorderStyle", Value(std::string("bsSingle")), kParamPersistable);
  AddParam("ChangeDelay", Value::Int32(50), kParamPersistable);
  AddParam("UncheckedIcon", Value(std::string()), kParamPersistable);
  AddParam("CheckedIcon", Value(std::string()), kParamPersistable);
  AddParam("CurrentPath", Value(std::string()), kParamPersistable);
  AddParam("UIElementName", Value(std::string()), kParamPersistable);
  AddParam("ShowButtons", Value::Bool(true), kParamPersistable);
  AddParam("ShowLines", Value::Bool(true), kParamPersistable);
  AddParam("HideSelection", Value::Bool(false), kParamPersistable);
  AddParam("HotTrack", Value::Bool(false), kParamPersistable);
  AddParam("DragMode", Value(std::string("dmManual")), kParamPersistable);
  AddParam("CurrentUIElement", Value(), 0);
  AddParam("UserFriendlyContext", Value(std::string()), 0);
  nodeTypes_ = CreateBOMObject("nodetypes", "nodetypes");
  if (nodeTypes_) GetChildren()->Add(nodeTypes_);
  selectionCount_ = 1;
}

std::unique_ptr<widgets::Widget> TUITreeViewControl::CreateControl() { return std::make_unique<widgets::TreeView>(); }

widgets::TreeView* TUITreeViewControl::Tree() const { return dynamic_cast<widgets::TreeView*>(ExistingControl()); }
widgets::TreeView* TUITreeViewControl::GetTreeWidget() { return Tree(); }

void TUITreeViewControl::ApplyStyle() {
  widgets::TreeView* tree = Tree();
  if (!tree) return;
  widgets::TreeViewStyle style;
  style.showButtons = ParamBool(this, "ShowButtons", true);
  style.showLines = ParamBool(this, "ShowLines", true);
  style.hideSelection = ParamBool(this, "HideSelection", false);
  style.hotTrack = ParamBool(this, "HotTrack", false);
  style.dragEnabled = ParamText(this, "DragMode", "dmManual") == "dmAutomatic";
  style.border = ParamText(this, "BorderStyle", "bsSingle") != "bsNone";
  tree->SetStyle(style);
}

void TUITreeViewControl::SetupControl() {
  TUIControl::SetupControl();
  widgets::TreeView* tree = Tree();
  ApplyStyle();
  rootVisible_ = ParamBool(this, "RootIsVisible", false);
  emptySelectEnabled_ = ParamBool(this, "EmptySelectEnabled", false);
  multiSelect_ = ParamBool(this, "MultiSelect", false);
  tree->Handle();
  MakeImageLists();
  HeightSuppression quiet(*this);
  BuildTree();
}

void TUITreeViewControl::MakeImageLists() {
  widgets::TreeView* tree = Tree();
  const int side = ::MulDiv(16, GetElementPixelsPerInch(this), 96);
  tree->SetImages(CreateScreenImageList(side, side, 0, false, true));
  FillStateImages();
}

void TUITreeViewControl::FillStateImages() {
  widgets::TreeView* tree = Tree();
  if (!tree) return;
  const int ppi = GetElementPixelsPerInch(this);
  const int side = ::MulDiv(::GetSystemMetrics(SM_CXSMICON), ppi, 96);
  HIMAGELIST list = CreateScreenImageList(side, side, 0, false, true);
  // Unchecked twice and checked once: state 1 unchecked, 2 checked, 3 an empty place.
  static constexpr struct {
    int themeState;
    const char* description;
  } kStates[] = {{1, "\\icon={\\type=icoresource\\value=StateUnChecked}"},
                 {1, "\\icon={\\type=icoresource\\value=StateUnChecked}"},
                 {5, "\\icon={\\type=icoresource\\value=StateChecked}"}};
  for (const auto& state : kStates) {
    if (HICON themed = DrawThemePartIcon(L"Button", 3, state.themeState, static_cast<UINT>(ppi), side)) {
      AddIconToImageList(list, themed);
      ::DestroyIcon(themed);
    } else {
      AddNamedIconToImageList(list, state.description, "", true);
    }
  }
  tree->SetStateImages(list);
  if (HWND window = tree->HandleIfExists()) ::InvalidateRect(window, nullptr, TRUE);
}

void TUITreeViewControl::DestroyControl() {
  if (widgets::TreeView* tree = Tree()) {
    HeightSuppression quiet(*this);
    EndBand();
    EndDrag(false, POINT{});
    EndChangeLogging();
    tree->StopTimer(kChangeTimer);
    changePending_ = false;
    // The window goes: the selected path stays in the params (the window's preferences keep it).
    ClearTree(false);
  }
  TUIControl::DestroyControl();
}

void TUITreeViewControl::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIControl::ParamChanged(name, oldValue, newValue);
  widgets::TreeView* tree = Tree();
  if (!tree) return;
  if (name == "DragMode" || name == "BorderStyle" || name == "ShowButtons" || name == "ShowLines" ||
      name == "HideSelection" || name == "HotTrack") {
    ApplyStyle();
  } else if (name == "CurrentPath") {
    if (!writingBack_ && root_ && tree->Count() > 0) FollowPath(newValue.IsEmpty() ? std::string() : newValue.ToAnsi());
  } else if (name == "Width") {
    if (ParamBool(this, "AutoSize", false)) RequestAutoHeight();
  }
}

void TUITreeViewControl::WriteParam(std::string_view name, const Value& value) {
  const bool was = writingBack_;
  writingBack_ = true;
  try {
    SetParam(name, value);
  } catch (...) {
    writingBack_ = was;
    throw;
  }
  writingBack_ = was;
}

int TUITreeViewControl::ChangeDelay() { return std::max(0, ParamInt(this, "ChangeDelay", 50)); }

// ----------------------------------------------------------------------- building the tree

RefPtr<IUITVNodeType> TUITreeViewControl::FindNodeType(std::string_view name) {
  if (!nodeTypes_ || nodeTypes_->IsContentEmpty() || name.empty()) return nullptr;
  return nodeTypes_->GetContent()->GetItemByName(name).Query<IUITVNodeType>();
}

RefPtr<IUITVNode> TUITreeViewControl::AddNode(IUITVNode* parent, IUITVNodeDef* definition, IUIElement* element) {
  widgets::TreeView* tree = Tree();
  if (!tree) return nullptr;
  const bool pseudo = definition && definition->IsPseudo();
  if (!pseudo && !element) return nullptr;
  RefPtr<IUITVNodeType> nodeType = FindNodeType(pseudo ? definition->GetNodeTypeName() : element->GetTypeName());
  if (!nodeType) return nullptr;
  RefPtr<TUITVNode> node = TAbstractObject::Create<TUITVNode>();
  HTREEITEM item = nullptr;
  if (parent) {
    HTREEITEM parentItem = parent->GetTreeNode();
    // A parent that had no child yet gets its expand button (its first child is the sign).
    if (parentItem && !tree->FirstChild(parentItem)) tree->SetItemHasChildren(parentItem, true);
    item = tree->InsertItem(parentItem, std::wstring(), reinterpret_cast<LPARAM>(node.get()));
  } else if (rootVisible_) {
    item = tree->InsertItem(nullptr, std::wstring(), reinterpret_cast<LPARAM>(node.get()));
  }
  if (parent && !item) return nullptr;
  if (item) nodes_[item] = node;
  node->Bind(this, nodeType.get(), item, element, parent);
  return node;
}

RefPtr<IUITVNode> TUITreeViewControl::NodeOfItem(HTREEITEM item) {
  if (!item) return nullptr;
  const auto found = nodes_.find(item);
  return found == nodes_.end() ? nullptr : found->second;
}

void TUITreeViewControl::TreeItemDeleted(HTREEITEM item) {
  const auto found = nodes_.find(item);
  if (found == nodes_.end()) return;
  RefPtr<IUITVNode> node = std::move(found->second);
  nodes_.erase(found);
  if (dragged_ == item) dragged_ = nullptr;
  node->Unbind();
}

void TUITreeViewControl::RemoveNode(IUITVNode* node) {
  widgets::TreeView* tree = Tree();
  if (!tree || !node) return;
  current_.reset();
  tree->DeleteItem(node->GetTreeNode());
}

void TUITreeViewControl::MoveNode(IUITVNode* node, IUITVNode* target) {
  widgets::TreeView* tree = Tree();
  if (!tree || !node || !target || node == target) return;
  HTREEITEM item = node->GetTreeNode();
  HTREEITEM place = target->GetTreeNode();
  HTREEITEM parent = tree->Parent(item);
  if (tree->Parent(place) != parent) return;
  std::vector<HTREEITEM> order;
  for (HTREEITEM child = tree->FirstChild(parent); child; child = tree->NextSibling(child))
    if (child != item) order.push_back(child);
  // The node takes the target's former place: after it when it came before it.
  bool before = false;
  for (HTREEITEM child = tree->FirstChild(parent); child && child != place; child = tree->NextSibling(child))
    if (child == item) before = true;
  auto at = std::find(order.begin(), order.end(), place);
  if (before) ++at;
  order.insert(at, item);
  tree->ReorderChildren(parent, order);
}

void TUITreeViewControl::SelectNode(IUITVNode* node) {
  widgets::TreeView* tree = Tree();
  if (!tree) return;
  HTREEITEM item = node ? node->GetTreeNode() : nullptr;
  if (item) {
    const bool was = selecting_;
    selecting_ = true;
    tree->Select(item);
    selecting_ = was;
  }
  UpdateUserFriendlyContext();
}

void TUITreeViewControl::BuildTree() {
  widgets::TreeView* tree = Tree();
  RefPtr<IUIElement> element = GetUIElement();
  if (!tree || !element) return;
  HeightSuppression quiet(*this);
  root_ = AddNode(nullptr, nullptr, element.get());
  if (!root_) return;
  tree->BeginUpdate();
  root_->CreateChildren();
  tree->EndUpdate();
  FollowPath(ParamText(this, "CurrentPath", ""));
}

void TUITreeViewControl::ClearTree(bool writeBack) {
  widgets::TreeView* tree = Tree();
  if (writeBack) ProcessNode(nullptr);
  current_.reset();
  currentElement_.reset();
  if (tree) {
    const bool was = selecting_;
    selecting_ = true;
    changePending_ = false;
    tree->StopTimer(kChangeTimer);
    tree->DeleteAllItems();
    selecting_ = was;
  }
  // Items the window no longer reported (none normally) let their nodes go too.
  for (auto& [item, node] : std::exchange(nodes_, {})) node->Unbind();
  if (root_) root_->Unbind();
  root_.reset();
  dragged_ = nullptr;
}

void TUITreeViewControl::BindUIElement(IUIElement* previous) {
  HeightSuppression quiet(*this);
  if (previous && Tree()) {
    stashedPath_ = ParamText(this, "CurrentPath", "");
    if (proxy_) DropMultiSelection();
    ClearTree(true);
  }
  TUIControl::BindUIElement(previous);
  if (GetUIElement() && stashedPath_) {
    StoreParam("CurrentPath", Value(*stashedPath_));
    stashedPath_.reset();
  }
  BuildTree();
}

void TUITreeViewControl::BroadcastEvent(int32_t kind, intptr_t argument, void* data) {
  if (kind != kEventElementChanged) return TUIControl::BroadcastEvent(kind, argument, data);
  const bool was = insideEvent6_;
  insideEvent6_ = true;
  try {
    TUIControl::BroadcastEvent(kind, argument, data);
  } catch (...) {
    insideEvent6_ = was;
    throw;
  }
  insideEvent6_ = was;
}

void TUITreeViewControl::TreeItemExpanding(HTREEITEM item) {
  widgets::TreeView* tree = Tree();
  RefPtr<IUITVNode> node = NodeOfItem(item);
  if (!tree || !node) return;
  tree->BeginUpdate();
  node->CreateChildren();
  tree->EndUpdate();
}

void TUITreeViewControl::TreeItemExpanded(HTREEITEM) { ComputeHeight(); }

// --------------------------------------------------------------------- following the path

void TUITreeViewControl::FollowPath(const std::string& path) {
  widgets::TreeView* tree = Tree();
  if (!tree || !root_) return;
  if (insideEvent6_ && path.empty()) return;
  HeightSuppression quiet(*this);
  RefPtr<IUITVNode> node = root_;
  std::size_t start = 0;
  while (!path.empty() && start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    // Children made on the way come inside one update of the window, as on an expansion.
    tree->BeginUpdate();
    node->CreateChildren();
    tree->EndUpdate();
    if (HTREEITEM item = node->GetTreeNode()) tree->Expand(item, true);
    RefPtr<IUITVNode> child = node->FindChild(std::string_view(path).substr(start, end - start));
    if (!child) break;
    node = child;
    start = end + 1;
  }
  if (node == root_ && !rootVisible_) {
    node = NodeOfItem(tree->FirstChild(nullptr));
    if (!node) return;
  }
  // The selection logic runs at once for a path, whatever the change delay.
  SelectNode(node.get());
  if (current_ != node) ProcessNode(node);
}

// ---------------------------------------------------------------------- the selection logic

void TUITreeViewControl::ProcessNode(const RefPtr<IUITVNode>& node) {
  if (node == current_ && (node || !currentElement_)) return;
  StartChangeLogging();
  if (SelectionProxyHasSources(proxy_)) DropMultiSelection();
  current_ = node;
  if (node) {
    RefPtr<IUIElement> element = node->GetElement();
    if (!element) element = node->GetNodeType().Query<IUIElement>();
    currentElement_ = element;
    WriteParam("CurrentUIElement", element ? Value::Interface(AsUnknown(element.get())) : Value());
    WriteParam("CurrentPath", Value(node->GetPath()));
    WriteParam("UIElementName", Value(node->GetName()));
    SelectNode(node.get());
  } else {
    currentElement_.reset();
    WriteParam("CurrentUIElement", Value());
    WriteParam("CurrentPath", Value(std::string()));
    WriteParam("UIElementName", Value(std::string()));
    UpdateUserFriendlyContext();
  }
}

void TUITreeViewControl::UpdateUserFriendlyContext() {
  widgets::TreeView* tree = Tree();
  std::wstring text;
  if (HTREEITEM selected = tree ? tree->Selected() : nullptr) {
    text = tree->ItemText(selected);
    if (proxy_) text = AnsiToWide(proxy_->GetName());
    for (HTREEITEM above = tree->Parent(selected); above; above = tree->Parent(above)) {
      const std::wstring caption = tree->ItemText(above);
      if (!caption.empty()) text = caption + L" > " + text;
    }
  }
  WriteParam("UserFriendlyContext", Value::Wide(text));
}

bool TUITreeViewControl::TreeSelChanging(HTREEITEM item) {
  if (selecting_ || ownChange_ || !multiSelect_) return true;
  const bool ctrl = ::GetKeyState(VK_CONTROL) < 0, shift = ::GetKeyState(VK_SHIFT) < 0;
  widgets::TreeView* tree = Tree();
  if (!(ctrl || shift) || !tree || item == tree->Selected()) return true;
  // The keys' own gestures (Shift with arrows, Home, End) are handled as keys.
  if (shift && !ctrl && (::GetKeyState(VK_LBUTTON) >= 0)) return true;
  if (RefPtr<IUITVNode> node = NodeOfItem(item)) {
    if (shift && !ctrl) ShiftClick(node);
    else Toggle(node);
  }
  return false;
}

void TUITreeViewControl::TreeSelChanged(HTREEITEM, UINT) {
  widgets::TreeView* tree = Tree();
  if (!tree) return;
  const int delay = ChangeDelay();
  if (selecting_ || delay == 0) {
    changePending_ = false;
    tree->StopTimer(kChangeTimer);
    ChangeEvent();
    return;
  }
  // The system's tree reports each move at once; the change waits for a calm of the delay, so
  // quick moves through several nodes write back the last one only.
  changePending_ = true;
  tree->StartTimer(kChangeTimer, static_cast<UINT>(delay));
}

void TUITreeViewControl::ChangeEvent() {
  widgets::TreeView* tree = Tree();
  if (!tree || ::GetKeyState(VK_SHIFT) < 0) return;
  HTREEITEM item = tree->Selected();
  RefPtr<IUITVNode> node = NodeOfItem(item);
  if (item && !node) return;
  ProcessNode(node);
}

void TUITreeViewControl::TreeTimer(UINT_PTR id) {
  widgets::TreeView* tree = Tree();
  if (!tree) return;
  if (id == kChangeTimer) {
    tree->StopTimer(kChangeTimer);
    if (std::exchange(changePending_, false)) ChangeEvent();
  } else if (id == kLoggingTimer) {
    EndChangeLogging();
  } else if (id == kScrollTimer) {
    ScrollWhileDragging();
  }
}

// -------------------------------------------------------- navigation history of selections

void TUITreeViewControl::StartChangeLogging() {
  widgets::TreeView* tree = Tree();
  if (!tree || ParamBool(this, "SkipItemChangeLogging", false)) return;
  const int delay = ChangeDelay();
  tree->StartTimer(kLoggingTimer, static_cast<UINT>(delay == 0 ? 10 : delay));
  if (logging_) return;
  logging_ = true;
  if (RefPtr<IUINavigationHistory> history = GetWindowNavigationHistory()) history->BeginGroup();
}

void TUITreeViewControl::EndChangeLogging() {
  if (widgets::TreeView* tree = Tree()) tree->StopTimer(kLoggingTimer);
  if (!std::exchange(logging_, false)) return;
  if (RefPtr<IUINavigationHistory> history = GetWindowNavigationHistory()) history->EndGroup();
}

// ------------------------------------------------------------------ mouse, keys and focus

void TUITreeViewControl::TreeMouseDown(POINT point, UINT keys) {
  widgets::TreeView* tree = Tree();
  if (!tree) return;
  mouseDown_ = bandCorner_ = point;
  bandActive_ = false;
  firstNodeTaken_ = false;
  const bool plain = (keys & (MK_CONTROL | MK_SHIFT | MK_RBUTTON | MK_MBUTTON)) == 0 && ::GetKeyState(VK_MENU) >= 0;
  if (!plain) return;
  UINT flags = 0;
  HTREEITEM item = tree->HitTest(point, &flags);
  if (item && (flags & (TVHT_ONITEM | TVHT_ONITEMRIGHT))) {
    if (RefPtr<IUITVNode> node = NodeOfItem(item)) ProcessNode(node);
  } else if (!item) {
    if (!emptySelectEnabled_) return;
    // The system's tree selects its first node when it gains the focus with none selected:
    // the focus comes first, then the clearing.
    if (HWND window = tree->HandleIfExists(); window && ::GetFocus() != window) ::SetFocus(window);
    ProcessNode(nullptr);
    const bool was = selecting_;
    selecting_ = true;
    tree->Select(nullptr);
    selecting_ = was;
  }
}

void TUITreeViewControl::PopupMenuShown(TComponent& sender) {
  TUIControl::PopupMenuShown(sender);
  widgets::TreeView* tree = Tree();
  HWND window = tree ? tree->HandleIfExists() : nullptr;
  if (!window) return;
  HTREEITEM item = nullptr;
  if (const auto* menu = dynamic_cast<const TPopupMenu*>(&sender)) {
    // The point the menu opens at is where the button went up (never the cursor's place now);
    // the keyboard's popup opens at the client area's corner.
    POINT at = menu->PopupPoint(), corner{0, 0};
    ::ClientToScreen(window, &corner);
    if (at.x != corner.x || at.y != corner.y) {
      ::ScreenToClient(window, &at);
      UINT flags = 0;
      item = tree->HitTest(at, &flags);
      if (!(flags & (TVHT_ONITEM | TVHT_ONITEMRIGHT)) || !NodeOfItem(item)) item = nullptr;
    }
  }
  if (!item) item = tree->Selected();
  if (!item) return;
  // At once, not after the change delay: the menu's commands are updated for this node next.
  const bool was = selecting_;
  selecting_ = true;
  tree->Select(item);
  selecting_ = was;
}

void TUITreeViewControl::TreeClick(POINT point) {
  widgets::TreeView* tree = Tree();
  if (!tree) return;
  mouseDown_ = bandCorner_ = point;
  UINT flags = 0;
  HTREEITEM item = tree->HitTest(point, &flags);
  if (!item || !(flags & TVHT_ONITEMSTATEICON)) return;
  if (RefPtr<IUITVNode> node = NodeOfItem(item)) node->SetChecked(!node->IsChecked());
}

void TUITreeViewControl::TreeFocused() {
  StartChangeLogging();
  if (RefPtr<IUIControlOwner> owner = OwnerControl()) owner->RevealChild(this);
  widgets::TreeView* tree = Tree();
  if (tree && tree->Focused() && currentElement_) {
    // Told again, so that what shows the current element follows this tree now.
    Value value(Value::Interface(AsUnknown(currentElement_.get())));
    StoreParam("CurrentUIElement", value);
    NotifySessions("CurrentUIElement", value);
  }
}

void TUITreeViewControl::TreeThemeChanged() { FillStateImages(); }

bool TUITreeViewControl::TreeItemMarked(HTREEITEM item) {
  if (!multiSelect_ || selectionCount_ < 2) return false;
  RefPtr<IUITVNode> node = NodeOfItem(item);
  return node && node->IsMarked();
}

// ------------------------------------------------------------------------------- commands

bool TUITreeViewControl::WalkCommand(IUICommand* command, const RefPtr<IUITVNode>& start, bool execute) {
  // Each walk starts unhandled: the command's last update may have left it handled.
  command->SetHandled(0);
  RefPtr<IUIElement> sender = start ? start->GetElement() : nullptr;
  for (RefPtr<IUITVNode> node = start; node; node = node->GetParentNode()) {
    if (RefPtr<IUIElement> element = node->GetElement()) {
      if (execute) element->ExecuteCommand(command, sender.get());
      else element->UpdateCommand(command, sender.get());
      if (command->GetHandled() == -1) return true;
    }
  }
  return false;
}

void TUITreeViewControl::UpdateCommand(IUICommand* command, IUIElement*) {
  widgets::TreeView* tree = Tree();
  if (!command) return;
  HTREEITEM selected = tree ? tree->Selected() : nullptr;
  if (!selected) {
    const std::string name = command->GetName();
    if (name == "DeleteListItem" || name == "CopyListItem") command->SetEnabled(false);
    return;
  }
  WalkCommand(command, NodeOfItem(selected), false);
}

void TUITreeViewControl::ExecuteCommand(IUICommand* command, IUIElement*) {
  widgets::TreeView* tree = Tree();
  if (!command || !tree) return;
  RefPtr<IUICommand> keep(command);
  RefPtr<IBOMObjectOwner> owner = RefPtr<IBOMObject>(command).Query<IBOMObjectSlave>()->GetOwner();
  RefPtr<IBOMObjectOwner> ownerOwner = owner ? RefPtr<IBOMObject>(owner.get()).Query<IBOMObjectSlave>()->GetOwner() : nullptr;
  const bool own = ownerOwner && RefPtr<IBOMObject>(ownerOwner.get()).get() == static_cast<IBOMObject*>(this);
  const bool wasOwn = ownChange_;
  if (own) ownChange_ = true;
  struct Restore {
    bool& flag;
    bool value;
    ~Restore() { flag = value; }
  } restore{ownChange_, wasOwn};
  const std::string name = command->GetName();
  if (name == "SelectAllItems") {
    SelectAllItems();
    return;
  }
  const bool update = name != "AddListItem";
  if (selectionCount_ < 2) {
    HTREEITEM selected = tree->Selected();
    if (!selected) return;
    if (update) tree->BeginUpdate();
    try {
      WalkCommand(command, NodeOfItem(selected), true);
    } catch (...) {
      if (update) tree->EndUpdate();
      throw;
    }
  } else {
    if (update) tree->BeginUpdate();
    try {
      // Last first, so that deleting one leaves the places of the others as they were.
      std::vector<RefPtr<IUITVNode>> marked = MarkedNodes();
      int count = selectionCount_;
      for (auto it = marked.rbegin(); it != marked.rend() && count > 0; ++it) {
        const bool handled = WalkCommand(command, *it, true);
        if (handled && name == "DeleteListItem") --count;
      }
      selectionCount_ = std::max(1, count);
    } catch (...) {
      if (update) tree->EndUpdate();
      throw;
    }
  }
  if (update) tree->EndUpdate();
  if (name == "SetTreeViewTopItemToSelected")
    if (HTREEITEM selected = tree->Selected()) tree->SetTopItem(selected);
}

// ---------------------------------------------------------------------- height, DPI, context

void TUITreeViewControl::RequestAutoHeight() {
  if (widgets::TreeView* tree = Tree()) tree->RequestDeferredHeight();
}

void TUITreeViewControl::TreeDeferredHeight() { ComputeHeight(); }

void TUITreeViewControl::ComputeHeight() {
  widgets::TreeView* tree = Tree();
  // Nothing to measure without a window (nor while the control goes).
  if (!tree || !tree->HandleIfExists() || suppressHeight_ > 0 || !ParamBool(this, "AutoSize", false)) return;
  ++heightComputations_;
  // The rows, and what the window takes besides its client area (its border and a shown
  // horizontal scroll bar), so that every visible node shows without scrolling.
  auto wanted = [&] {
    RECT outer{}, client{};
    ::GetWindowRect(tree->HandleIfExists(), &outer);
    ::GetClientRect(tree->HandleIfExists(), &client);
    return tree->VisibleItemCount() * tree->ItemHeight() + (outer.bottom - outer.top) - client.bottom;
  };
  SetHeight(wanted());
  // The new height can show or hide a scroll bar: once more with the frame it has now.
  if (const int again = wanted(); GetHeight() != again) SetHeight(again);
}

void TUITreeViewControl::ScaleForDpi(int newPpi, int oldPpi) {
  TUIControl::ScaleForDpi(newPpi, oldPpi);
  widgets::TreeView* tree = Tree();
  if (!tree) return;
  tree->SetStateImages(nullptr);
  const int count = tree->Images() ? ::ImageList_GetImageCount(tree->Images()) : 0;
  const int side = ::MulDiv(16, newPpi, 96);
  HIMAGELIST images = CreateScreenImageList(side, side, count, false, true);
  // Blank images keep every node's index valid until it reloads its icon.
  ::ImageList_SetImageCount(images, static_cast<UINT>(count));
  tree->SetImages(images);
  std::vector<RefPtr<IUITVNode>> all;
  for (auto& [item, node] : nodes_) all.push_back(node);
  for (const RefPtr<IUITVNode>& node : all)
    if (RefPtr<IUIElementSession> session = node.Query<IUIElementSession>()) session->SessionParamChanged("", Value());
  FillStateImages();
}

void TUITreeViewControl::EndLayoutUpdate() {
  // The proxy follows the language of the selected element's multi-selection name.
  RefPtr<IUIElement> source = current_ ? current_->GetElement() : nullptr;
  if (proxy_ && source)
    if (RefPtr<IUIMultiSelectController> named = source.Query<IUIMultiSelectController>())
      if (auto slave = proxy_.Query<IBOMObjectSlave>()) slave->SetName(WideToAnsi(named->GetMultiSelectionName()));
  TUIControl::EndLayoutUpdate();
}

bool TUITreeViewControl::HasContext() { return !ParamBool(this, "HideSelection", false); }

std::string TUITreeViewControl::GetOwnContext() {
  // The path as a descriptor value: a node's name may hold a backslash or "=".
  const std::string path = ParamText(this, "CurrentPath", "");
  return "\\params={\\CurrentPath=" + DescriptorValueText(path).value_or(path) + "}";
}

void RegisterTreeViewClasses() {
  RegisterNodeTypeClasses();
  if (!FindObjectClass("treeview")) RegisterObjectClass(ClassRef<TUITreeViewControl>, "treeview");
}

}  // namespace cadrelle
