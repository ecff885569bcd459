// The tree view's clicks on empty space, commands without a selection, the automatic height,
// dragging nodes, and what it draws (icons, check boxes, marked rows) at two densities.
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "support/tests/helpers/screen_pixels.h"
#include "support/tests/menu_test_support.h"
#include "ui/controls/tools/tool_bar_control.h"
#include "ui/controls/tests/tree_fixture.h"

namespace cadrelle::controltest {
namespace {

RECT ScreenRectOf(TUITreeViewControl& tree, RECT client) {
  ::MapWindowPoints(tree.GetTreeWidget()->HandleIfExists(), nullptr, reinterpret_cast<POINT*>(&client), 2);
  return client;
}

// One SendInput of a press, moves through the points and a release (the first point is where
// the press happens), with the key held throughout when given: the system's drag tracking reads
// the moves from the queue.
void DragThrough(const std::vector<POINT>& screen, WORD key = 0) {
  testing::MouseTo(screen.front());
  const LONG width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
  std::vector<INPUT> inputs;
  auto keyInput = [&](DWORD flags) { AddKey(inputs, key, flags); };
  auto mouse = [&](POINT at, DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    input.mi.dx = (at.x * 65536 + width - 1) / width;
    input.mi.dy = (at.y * 65536 + height - 1) / height;
    inputs.push_back(input);
  };
  if (key) keyInput(0);
  mouse(screen.front(), MOUSEEVENTF_LEFTDOWN);
  for (std::size_t i = 1; i < screen.size(); ++i) mouse(screen[i], 0);
  mouse(screen.back(), MOUSEEVENTF_LEFTUP);
  if (key) keyInput(KEYEVENTF_KEYUP);
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// A click below the last node keeps the selection, or with "EmptySelectEnabled" clears it.
TEST_F(TreeTest, ClickOnEmptySpaceKeepsOrClearsTheSelection) {
  for (const bool clears : {false, true}) {
    SCOPED_TRACE(clears ? "EmptySelectEnabled" : "default");
    if (window->IsAttached()) DetachRoot(window.get());
    if (!window->IsContentEmpty()) window->GetContent()->Clear();
    RefPtr<TUITreeViewControl> tree =
        OpenTree(clears ? "EmptySelectEnabled=-1\\CurrentPath=DefaultWindowRule" : "CurrentPath=DefaultWindowRule");
    ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
    RefPtr<ParamCounter> paths = MakeRef<ParamCounter>("CurrentPath");
    tree->AddSession(paths.get());
    RECT client{};
    ::GetClientRect(Widget(*tree).HandleIfExists(), &client);
    ClickAt(ScreenOf(*tree, POINT{client.right / 2, client.bottom - 4}));
    if (clears) {
      ASSERT_TRUE(PumpUntil([&] { return PathOf(*tree).empty(); }));
      EXPECT_TRUE(tree->GetParamDef("CurrentUIElement", Value()).IsEmpty());
      EXPECT_EQ(ParamText(tree.get(), "UIElementName", "x"), "");
      EXPECT_EQ(Widget(*tree).Selected(), nullptr);
    }
    // A click on a node after it shows that the first click has been handled: the path
    // changed once (to that node), or twice with the clearing.
    ClickAt(ScreenPointOf(*tree, ItemAt(*tree, "Options")));
    ASSERT_TRUE(PumpUntil([&] { return PathOf(*tree) == "Options"; }));
    EXPECT_EQ(paths->count, clears ? 2 : 1);
    tree->RemoveSession(paths.get());
  }
}

// A right click opens the tree's popup menu for the node under the pointer: that node is the
// selection while the menu shows (its commands act on it), also when another one was selected.
TEST_F(TreeTest, ThePopupMenuOpensForTheNodeUnderThePointer) {
  static std::once_flag once;
  std::call_once(once, [] { RegisterToolBarClasses(); });
  std::string description(kSettingsTree);
  const std::size_t end = description.rfind("</control>");
  ASSERT_NE(end, std::string::npos);
  description.insert(end, R"(<commands><content><command name="Probe" type="uicontrolcommand"/></content></commands>
    <popupmenu><content><toolitem name="Probe" type="toolitemcommand" Command="../../commands/Probe"/></content></popupmenu>)");
  RefPtr<TUITreeViewControl> tree = OpenTree("CurrentPath=DefaultWindowRule", description);
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  ASSERT_EQ(PathOf(*tree), "DefaultWindowRule");
  ASSERT_TRUE(Widget(*tree).PopupMenu()) << "the tree has no popup menu";
  test::MenuTyper typer({VK_ESCAPE});
  // What the system's tree sends itself for a right click at the node (a right click given by
  // SendInput opened no menu in this test under Wine); the menu's loop runs on this thread until
  // the typer's Escape closes it.
  const POINT at = ScreenPointOf(*tree, ItemAt(*tree, "Options"));
  const HWND window = Widget(*tree).HandleIfExists();
  ::SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(at.x, at.y));
  typer.Join();
  ASSERT_TRUE(typer.shown) << "no popup menu";
  EXPECT_EQ(PathOf(*tree), "Options") << "the menu opened for another node than the one under the pointer";
  EXPECT_EQ(SelectedText(*tree), Widget(*tree).ItemText(ItemAt(*tree, "Options")));
}

// Without a selected node the list commands that need one are disabled; with one they reach
// the nearest element up the nodes that handles them, and the tree's own command selects the
// rule that takes the deleted one's place.
TEST_F(TreeTest, ListCommandsFollowTheSelection) {
  RefPtr<TUITreeViewControl> tree = OpenTree("CurrentPath=window_rules/Paint");
  RefPtr<IUICommand> remove = AddCommandNode(tree.get(), "bomuicommand", "DeleteListItem").Query<IUICommand>();
  RefPtr<IUICommand> copy = AddCommandNode(tree.get(), "bomuicommand", "CopyListItem").Query<IUICommand>();
  RefPtr<IBOMObject> holder = tree->GetChildren()->GetItemByName("commands");
  ASSERT_TRUE(holder);
  holder.Query<IBOMObjectSlave>()->Attach(RefPtr<IBOMObject>(tree.get()).Query<IBOMObjectOwner>().get());
  tree->UpdateCommand(remove.get(), nullptr);
  EXPECT_TRUE(remove->GetEnabled());
  tree->ExecuteCommand(remove.get(), nullptr);
  EXPECT_FALSE(Rule("Paint"));
  EXPECT_EQ(app->FindList("BL/window_rules")->GetItemCount(), 2);
  ASSERT_TRUE(PumpUntil([&] { return PathOf(*tree) == "window_rules/Calc"; })) << PathOf(*tree);

  ::SendMessageW(Widget(*tree).HandleIfExists(), TVM_SELECTITEM, TVGN_CARET, 0);
  ASSERT_EQ(Widget(*tree).Selected(), nullptr);
  for (const RefPtr<IUICommand>& command : {remove, copy}) {
    command->SetEnabled(true);
    tree->UpdateCommand(command.get(), nullptr);
    EXPECT_FALSE(command->GetEnabled()) << command->GetName();
  }
}

// With "AutoSize" the height is the visible nodes' rows; a burst of additions computes it once.
TEST_F(TreeTest, AutoSizeFollowsTheVisibleNodesOnceForABurst) {
  RefPtr<TUITreeViewControl> tree = OpenTree("AutoSize=-1\\CurrentPath=DefaultWindowRule");
  widgets::TreeView& widget = Widget(*tree);
  // Every visible row shows: the client area is exactly the rows, and nothing scrolls.
  // (The additions scroll each new node to the top, so the tree may still scroll after them.)
  auto fits = [&](bool unscrolled) {
    RECT client{};
    ::GetClientRect(widget.HandleIfExists(), &client);
    const LONG style = ::GetWindowLongW(widget.HandleIfExists(), GWL_STYLE);
    return client.bottom == widget.VisibleItemCount() * widget.ItemHeight() && !(unscrolled && (style & WS_VSCROLL)) &&
           tree->GetHeight() == widget.BoundsRect().bottom - widget.BoundsRect().top;
  };
  auto describe = [&] {
    RECT client{};
    ::GetClientRect(widget.HandleIfExists(), &client);
    return "client " + std::to_string(client.bottom) + " rows " + std::to_string(widget.VisibleItemCount()) + " x " +
           std::to_string(widget.ItemHeight()) + " vscroll " +
           std::to_string((::GetWindowLongW(widget.HandleIfExists(), GWL_STYLE) & WS_VSCROLL) != 0) + " height " +
           std::to_string(tree->GetHeight()) + " bounds " +
           std::to_string(widget.BoundsRect().bottom - widget.BoundsRect().top);
  };
  widget.Expand(ItemAt(*tree, "window_rules"), true);
  // Options, All windows, Rules with three rules, Check for updates.
  EXPECT_EQ(widget.VisibleItemCount(), 7);
  EXPECT_TRUE(fits(true)) << describe();

  const int before = tree->HeightComputations();
  RefPtr<IUIList> list = app->FindList("BL/window_rules");
  for (int i = 0; i < 50; ++i) {
    RefPtr<IBOMObject> added = Rule("Notepad")->CreateDerived("");
    added.Query<IBOMObjectSlave>()->SetName("Added" + std::to_string(i));
    ASSERT_TRUE(list->AddItem(added.Query<IUIElement>().get()));
  }
  EXPECT_EQ(tree->HeightComputations(), before);
  ASSERT_TRUE(PumpUntil([&] { return tree->HeightComputations() > before; }));
  Fence();
  EXPECT_EQ(tree->HeightComputations(), before + 1);
  EXPECT_EQ(widget.VisibleItemCount(), 57);
  EXPECT_TRUE(fits(false)) << describe();
  // Asked for while the window is gone, the height makes no window.
  widget.DestroyHandle();
  tree->RequestAutoHeight();
  EXPECT_EQ(widget.HandleIfExists(), nullptr);
}

// "dmAutomatic": dragging a rule onto another moves it to that place in one undo group.
TEST_F(TreeTest, DraggingARuleMovesItInItsList) {
  RefPtr<TUITreeViewControl> tree = OpenTree("DragMode=dmAutomatic\\CurrentPath=window_rules/Notepad");
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  const POINT from = ScreenPointOf(*tree, ItemAt(*tree, "window_rules/Notepad"));
  const POINT to = ScreenPointOf(*tree, ItemAt(*tree, "window_rules/Calc"));
  const int groups = engine->opened;
  DragThrough({from, POINT{from.x + 8, from.y + 8}, POINT{to.x, to.y - 2}, to});
  RefPtr<IUIList> list = app->FindList("BL/window_rules");
  ASSERT_TRUE(PumpUntil([&] { return list->IndexOfItem("Notepad") == 2; })) << list->IndexOfItem("Notepad");
  EXPECT_EQ(list->IndexOfItem("Paint"), 0);
  EXPECT_EQ(list->IndexOfItem("Calc"), 1);
  EXPECT_EQ(engine->opened, groups + 1);
  EXPECT_EQ(engine->depth, 0);
  // The items follow, the moved one selected.
  std::vector<std::wstring> shown;
  for (HTREEITEM item = Widget(*tree).FirstChild(ItemAt(*tree, "window_rules")); item;
       item = Widget(*tree).NextSibling(item))
    shown.push_back(Widget(*tree).ItemText(item));
  EXPECT_EQ(shown, (std::vector<std::wstring>{L"Paint rule", L"Calc rule", L"Notepad rule"}));
  EXPECT_EQ(PathOf(*tree), "window_rules/Notepad");
  EXPECT_EQ(::GetCapture(), nullptr);
}

// Plain lists: "A" and "B" each hold an item "A"; a list "Refuses" takes nothing.
class TRefusingList : public TUIElement {
 public:
  RefPtr<IUIElement> AddItem(IUIElement*) override { return nullptr; }
};

inline constexpr std::string_view kListsTree = R"(<control name="lists" type="treeview">
  <params>
    <param name="Left">10</param><param name="Top">10</param>
    <param name="Width">300</param><param name="Height">260</param>
    <param name="DragMode">dmAutomatic</param>
  </params>
  <nodetypes>
    <content>
      <nodetype name="bomuielement" CaptionType="param" CaptionValue="Caption" HasChildren="-1" ChildrenType="list"
                Expanded="-1"/>
      <nodetype name="test_refusinglist" CaptionType="param" CaptionValue="Caption" HasChildren="-1"
                ChildrenType="list"/>
    </content>
  </nodetypes>
</control>)";

class TreeDropTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    static std::once_flag once;
    std::call_once(once, [] { RegisterObjectClass(ClassRef<TRefusingList>, "test_refusinglist"); });
    lists = Make("bomuielement", "lists");
    for (const char* name : {"A", "B"}) {
      RefPtr<TUIElement> list = Make("bomuielement", name);
      list->AddContentItem(RefPtr<IBOMObject>(Make("bomuielement", "A").get()));
      lists->AddContentItem(RefPtr<IBOMObject>(list.get()));
    }
    lists->AddContentItem(RefPtr<IBOMObject>(Make("test_refusinglist", "Refuses").get()));
    AttachRoot(lists.get());
  }
  void TearDown() override {
    if (window && window->IsAttached()) DetachRoot(window.get());
    DetachRoot(lists.get());
    TreeTest::TearDown();
  }
  static RefPtr<TUIElement> Make(std::string_view type, std::string_view name) {
    RefPtr<TUIElement> element = CreateBOMObject(type, name).Query<TUIElement>();
    element->AddParam("Caption", Value(std::string(name)), kParamPersistable);
    return element;
  }
  RefPtr<TUITreeViewControl> OpenLists() {
    RefPtr<TUITreeViewControl> tree = OpenTree({}, kListsTree);
    tree->SetParam("UIElement", Value::Interface(RefPtr<IUnknownLike>(lists.get())));
    return tree;
  }
  std::vector<std::string> Names(std::string_view path) {
    std::vector<std::string> names;
    RefPtr<IUIList> list = path.empty() ? lists->FindList("") : lists->FindList(path);
    for (int i = 0; list && i < list->GetItemCount(); ++i) names.push_back(list->GetItem(Value::Int32(i))->GetName());
    return names;
  }

  RefPtr<TUIElement> lists;
};

// With Shift a list dropped on another goes into it, renamed on a clash, in one undo group;
// a list that refuses it gives it back to its old place.
TEST_F(TreeDropTest, ShiftDropGoesIntoTheTargetOrBackWhenRefused) {
  RefPtr<TUITreeViewControl> tree = OpenLists();
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  HTREEITEM a = ItemAt(*tree, "A");
  HTREEITEM refuses = ItemAt(*tree, "Refuses");
  ASSERT_TRUE(a && refuses);
  int groups = engine->opened;
  // The two presses lie apart, so that the second is no double click of the first.
  POINT from = ScreenPointOf(*tree, a), to = ScreenPointOf(*tree, refuses);
  from.y -= 4;
  DragThrough({from, POINT{from.x + 8, from.y + 8}, POINT{to.x, to.y - 2}, to}, VK_SHIFT);
  ASSERT_TRUE(PumpUntil([&] { return engine->opened > groups && ::GetCapture() == nullptr; }));
  EXPECT_EQ(Names(""), (std::vector<std::string>{"A", "B", "Refuses"}));
  EXPECT_EQ(engine->opened, groups + 1);
  EXPECT_EQ(engine->depth, 0);

  groups = engine->opened;
  from = ScreenPointOf(*tree, ItemAt(*tree, "A"));
  from.y += 4;
  to = ScreenPointOf(*tree, ItemAt(*tree, "B"));
  DragThrough({from, POINT{from.x + 8, from.y + 8}, POINT{to.x, to.y - 2}, to}, VK_SHIFT);
  ASSERT_TRUE(PumpUntil([&] { return Names("").size() == 2; }));
  EXPECT_EQ(Names(""), (std::vector<std::string>{"B", "Refuses"}));
  EXPECT_EQ(Names("B"), (std::vector<std::string>{"A", "A 1"}));
  EXPECT_EQ(engine->opened, groups + 1);
  EXPECT_EQ(engine->depth, 0);
  // The tree shows it there.
  EXPECT_TRUE(ItemAt(*tree, "B/A 1"));
  EXPECT_FALSE(ItemAt(*tree, "A"));
}

// Pixels: the nodes' icons and check boxes and the marked rows in the highlight colour; after a
// change to 144 pixels per inch the captions, icons and 24-pixel state images come back.
TEST_F(TreeTest, IconsCheckBoxesAndMarkedRowsOnTheScreen) {
  RefPtr<TUITreeViewControl> tree = OpenTree("MultiSelect=-1\\CurrentPath=window_rules/Notepad");
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  widgets::TreeView& widget = Widget(*tree);
  // The icons' caption blue and the tick's green, near enough (a picture scaled to the list's
  // size blends its edges).
  // ("near" would be no name: the Windows headers define it as nothing.)
  auto count = [](const RECT& area, auto matches) {
    int n = 0;
    for (DWORD p : testing::CaptureScreen(area))
      n += matches(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)) ? 1 : 0;
    return n;
  };
  auto blueish = [](int r, int g, int b) { return b > 170 && r < 90 && g > 80 && g < 150; };
  auto greenish = [](int r, int g, int b) { return g > 110 && r < 90 && b < 100; };
  auto leftOf = [&](HTREEITEM item) {
    RECT row = widget.ItemRect(item), text = widget.ItemRect(item, true);
    row.right = text.left;
    return ScreenRectOf(*tree, row);
  };
  auto check = [&](int side) {
    const HTREEITEM paint = ItemAt(*tree, "window_rules/Paint");
    ASSERT_TRUE(testing::SettledScreen(leftOf(paint)));
    // The window icon's caption bar: about 3/4 of the icon wide and 1/6 high.
    EXPECT_GE(count(leftOf(paint), blueish), side * side / 12);
    EXPECT_GT(count(leftOf(paint), greenish), side / 4);
    int w = 0, h = 0;
    ::ImageList_GetIconSize(widget.StateImages(), &w, &h);
    EXPECT_EQ(w, side);
    ::ImageList_GetIconSize(widget.Images(), &w, &h);
    EXPECT_EQ(w, side);
    EXPECT_EQ(widget.ItemText(paint), L"Paint rule");
  };
  check(16);

  // Paint marked beside the selected Notepad: its text in the highlight colours.
  ClickAt(ScreenPointOf(*tree, ItemAt(*tree, "window_rules/Paint")), VK_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return tree->SelectionCount() == 2; }));
  const RECT text = ScreenRectOf(*tree, widget.ItemRect(ItemAt(*tree, "window_rules/Paint"), true));
  ASSERT_TRUE(testing::SettledScreen(text));
  const int area = (text.right - text.left) * (text.bottom - text.top);
  const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
  const DWORD shown = (GetRValue(highlight) << 16) | (GetGValue(highlight) << 8) | GetBValue(highlight);
  EXPECT_GT(testing::FindColour(text, shown).count, area / 2);
  EXPECT_EQ(PathOf(*tree), "window_rules/Notepad");

  RECT suggested{};
  ::SendMessageW(window->GetForm()->HandleIfExists(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
  check(24);
}

}  // namespace
}  // namespace cadrelle::controltest
