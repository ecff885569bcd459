// The tree view over the settings overview: following and writing back the selected path, the
// pseudo node, lazy children, check boxes, the grouping of selection steps and the lifetime of
// node objects.
#include <gtest/gtest.h>

#include "ui/controls/tests/tree_fixture.h"

namespace cadrelle::controltest {
namespace {

// A path selects the deepest node it names; the walk stops at the first segment that names no
// child, and an empty path takes the first top-level node.
TEST_F(TreeTest, CurrentPathSelectsTheDeepestNodeItNames) {
  RefPtr<TUITreeViewControl> tree = OpenTree();
  struct Case {
    const char* path;
    const char* selected;
    const wchar_t* caption;
    const char* name;
  } cases[] = {
      {"window_rules/Paint", "window_rules/Paint", L"Paint rule", "Paint"},
      {"window_rules/NoSuch", "window_rules", L"Rules", "window_rules"},
      {"Options/General", "Options/General", L"General", "General"},
      {"NoSuch/Paint", "Options", L"Options", "Options"},
      {"DefaultWindowRule", "DefaultWindowRule", L"All windows", "DefaultWindowRule"},
      {"", "Options", L"Options", "Options"},
  };
  for (const Case& c : cases) {
    tree->SetParam("CurrentPath", Value(std::string("DefaultWindowRule")));
    tree->SetParam("CurrentPath", Value(std::string(c.path)));
    EXPECT_EQ(PathOf(*tree), c.selected) << c.path;
    EXPECT_EQ(ParamText(tree.get(), "UIElementName", ""), c.name) << c.path;
    EXPECT_EQ(SelectedText(*tree), c.caption) << c.path;
    RefPtr<IUIElement> current = tree->GetParamDef("CurrentUIElement", Value()).Query<IUIElement>();
    ASSERT_TRUE(current) << c.path;
    EXPECT_EQ(current->GetName(), c.name) << c.path;
  }
}

// Empties the tree's path while an element-changed event passes it, as a writer fed by the
// changed element would.
class TPathEmptier : public TUIElement {
 public:
  void BroadcastEvent(int32_t kind, intptr_t argument, void* data) override {
    if (kind == kEventElementChanged)
      if (RefPtr<IBOMObject> tree = FindByPath("..")) tree->SetParam("CurrentPath", Value(std::string()));
    TUIElement::BroadcastEvent(kind, argument, data);
  }
};

// An empty path during an element-changed event leaves the selection alone; a rebind, also
// through a spell without element, keeps the path for the next element.
TEST_F(TreeTest, EmptyPathDuringAnElementChangeAndRebindsKeepTheSelection) {
  static std::once_flag once;
  std::call_once(once, [] { RegisterObjectClass(ClassRef<TPathEmptier>, "test_pathemptier"); });
  RefPtr<TUITreeViewControl> tree = OpenTree();
  tree->AddContentItem(CreateBOMObject("test_pathemptier", "emptier"));
  RefPtr<IBOMObject>(tree->GetContent()->GetItemByName("emptier")).Query<IBOMObjectSlave>()->Attach(tree.get());
  tree->SetParam("CurrentPath", Value(std::string("window_rules/Calc")));

  const std::string changed = "Calc";
  tree->BroadcastEvent(kEventElementChanged, 0, const_cast<std::string*>(&changed));
  EXPECT_EQ(SelectedText(*tree), L"Calc rule");
  EXPECT_EQ(tree->GetParamDef("CurrentUIElement", Value()).Query<IUIElement>()->GetName(), "Calc");

  tree->SetParam("CurrentPath", Value(std::string("window_rules/Paint")));
  tree->SetParam("UIElement", Value());
  EXPECT_EQ(ItemCount(*tree), 0);
  EXPECT_TRUE(tree->GetParamDef("CurrentUIElement", Value()).IsEmpty());
  tree->SetParam("UIElement", Value::Interface(RefPtr<IUnknownLike>(app.get())));
  EXPECT_EQ(PathOf(*tree), "window_rules/Paint");
  EXPECT_EQ(SelectedText(*tree), L"Paint rule");

  // Outside the event an empty path takes the first top-level node again.
  tree->SetParam("CurrentPath", Value(std::string()));
  EXPECT_EQ(PathOf(*tree), "Options");
}

// A pseudo node stands for its node type: the type is the current element (with its panel
// assignment), its name is the path; the context joins the captions from the top.
TEST_F(TreeTest, PseudoNodeMakesItsNodeTypeTheCurrentElement) {
  RefPtr<TUITreeViewControl> tree = OpenTree();
  tree->SetParam("CurrentPath", Value(std::string("CheckForUpdatesOptions")));
  EXPECT_EQ(PathOf(*tree), "CheckForUpdatesOptions");
  EXPECT_EQ(ParamText(tree.get(), "UIElementName", ""), "CheckForUpdatesOptions");
  RefPtr<IUIElement> current = tree->GetParamDef("CurrentUIElement", Value()).Query<IUIElement>();
  ASSERT_TRUE(current);
  EXPECT_TRUE(current.Query<IUITVNodeType>());
  EXPECT_EQ(current->GetControlContext("default"), L"check_for_updates_options_panel");
  EXPECT_EQ(ParamWide(tree.get(), "UserFriendlyContext", L""), L"Check for updates");

  tree->SetParam("CurrentPath", Value(std::string("window_rules/Notepad")));
  EXPECT_EQ(ParamWide(tree.get(), "UserFriendlyContext", L""), L"Rules > Notepad rule");
  // The context follows a caption that changes.
  Rule("Notepad")->SetParam("description", Value::Wide(L"Editor"));
  EXPECT_EQ(ParamWide(tree.get(), "UserFriendlyContext", L""), L"Rules > Editor");
}

// The rule list has no items until it opens; a rule added to a list never opened makes all of
// its children at once; a definition whose path finds nothing gives no node; a param caption
// follows its own param only.
TEST_F(TreeTest, ChildrenAreMadeWhenFirstNeeded) {
  RefPtr<TUITreeViewControl> tree = OpenTree("CurrentPath=DefaultWindowRule");
  // Options, General (the path walk opened nothing else), the default rule, the rules, the pseudo node.
  const HTREEITEM rules = ItemAt(*tree, "window_rules");
  ASSERT_TRUE(rules);
  EXPECT_EQ(Widget(*tree).FirstChild(rules), nullptr);
  const int before = ItemCount(*tree);
  std::vector<std::wstring> top;
  for (HTREEITEM item = Widget(*tree).FirstChild(nullptr); item; item = Widget(*tree).NextSibling(item))
    top.push_back(Widget(*tree).ItemText(item));
  EXPECT_EQ(top, (std::vector<std::wstring>{L"Options", L"All windows", L"Rules", L"Check for updates"}));
  EXPECT_TRUE(Widget(*tree).ItemHasChildren(rules));

  RefPtr<IBOMObject> added = Rule("Notepad")->CreateDerived("");
  added.Query<IBOMObjectSlave>()->SetName("Word");
  added->SetParam("description", Value::Wide(L"Word rule"));
  RefPtr<IUIList> list = app->FindList("BL/window_rules");
  ASSERT_TRUE(list->AddItem(added.Query<IUIElement>().get()));
  EXPECT_EQ(ItemCount(*tree), before + 4);
  std::vector<std::wstring> rulesShown;
  for (HTREEITEM item = Widget(*tree).FirstChild(rules); item; item = Widget(*tree).NextSibling(item))
    rulesShown.push_back(Widget(*tree).ItemText(item));
  EXPECT_EQ(rulesShown, (std::vector<std::wstring>{L"Notepad rule", L"Paint rule", L"Calc rule", L"Word rule"}));

  const HTREEITEM paint = ItemAt(*tree, "window_rules/Paint");
  Rule("Paint")->SetParam("author", Value::Wide(L"somebody"));
  EXPECT_EQ(Widget(*tree).ItemText(paint), L"Paint rule");
  Rule("Paint")->SetParam("description", Value::Wide(L"Drawing"));
  EXPECT_EQ(Widget(*tree).ItemText(paint), L"Drawing");

  // A deleted rule takes its item with it.
  list->DeleteItem(Rule("Calc").get());
  EXPECT_EQ(ItemCount(*tree), before + 3);
  EXPECT_FALSE(ItemAt(*tree, "window_rules/Calc"));
}

// A click on a state icon toggles the element's param; a node type with an empty checked name
// shows an empty place that ignores clicks.
TEST_F(TreeTest, StateIconClicksToggleTheCheckedParam) {
  RefPtr<TUITreeViewControl> tree = OpenTree("CurrentPath=Options/General");
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  const HTREEITEM rule = ItemAt(*tree, "DefaultWindowRule");
  const HTREEITEM general = ItemAt(*tree, "Options/General");
  RefPtr<IUIElement> defaultRule = app->FindElement("BL/DefaultWindowRule");
  ASSERT_TRUE(defaultRule);
  ASSERT_TRUE(defaultRule->IsAttached());
  EXPECT_EQ(Widget(*tree).ItemStateImage(rule), 2);
  EXPECT_EQ(Widget(*tree).ItemStateImage(general), 3);
  // Unchecked, unchecked, checked: index 3 has no image.
  EXPECT_EQ(::ImageList_GetImageCount(Widget(*tree).StateImages()), 3);

  const std::optional<POINT> box = StateIconPoint(*tree, rule);
  ASSERT_TRUE(box);
  POINT screen = *box;
  ::ClientToScreen(Widget(*tree).HandleIfExists(), &screen);
  ClickAt(screen);
  ASSERT_TRUE(PumpUntil([&] { return !ParamBool(defaultRule.get(), "Enabled", true); }));
  EXPECT_EQ(Widget(*tree).ItemStateImage(rule), 1);
  // Far enough from the first click not to make a double click of the two.
  ClickAt(ScreenOf(*tree, POINT{box->x + 5, box->y}));
  ASSERT_TRUE(PumpUntil([&] { return ParamBool(defaultRule.get(), "Enabled", false); }));
  EXPECT_EQ(Widget(*tree).ItemStateImage(rule), 2);

  RefPtr<IUIElement> generalOptions = app->FindElement("Options/General");
  const std::vector<std::string> names = generalOptions->GetParamNames(0, 0);
  const std::optional<POINT> place = StateIconPoint(*tree, general);
  ASSERT_TRUE(place);
  screen = *place;
  ::ClientToScreen(Widget(*tree).HandleIfExists(), &screen);
  ClickAt(screen);
  // A plain press selects at once.
  ASSERT_TRUE(PumpUntil([&] { return PathOf(*tree) == "Options/General"; }));
  // The click has been handled once the rule's box, clicked after it, has changed.
  ClickAt(ScreenOf(*tree, *box));
  ASSERT_TRUE(PumpUntil([&] { return !ParamBool(defaultRule.get(), "Enabled", true); }));
  EXPECT_EQ(generalOptions->GetParamNames(0, 0), names);
  EXPECT_EQ(Widget(*tree).ItemStateImage(general), 3);
}

// A busy program handles a click after the pointer has moved on, maybe over another node's
// check box: the click toggles the node it landed on.
TEST_F(TreeTest, AClickHandledAfterThePointerMovedOnTogglesTheNodeItLandedOn) {
  RefPtr<TUITreeViewControl> tree = OpenTree("CurrentPath=window_rules/Calc");
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  const HTREEITEM notepad = ItemAt(*tree, "window_rules/Notepad");
  const HTREEITEM calc = ItemAt(*tree, "window_rules/Calc");
  const std::optional<POINT> landed = StateIconPoint(*tree, notepad);
  const std::optional<POINT> then = StateIconPoint(*tree, calc);
  ASSERT_TRUE(landed && then);
  RefPtr<IUIElement> notepadRule = Rule("Notepad"), calcRule = Rule("Calc");
  ASSERT_TRUE(ParamBool(notepadRule.get(), "Enabled", false));
  ASSERT_TRUE(ParamBool(calcRule.get(), "Enabled", false));

  const POINT at = ScreenOf(*tree, *landed);
  ASSERT_TRUE(testing::MouseTo(at));
  testing::ClickInputAt(at);
  ASSERT_TRUE(testing::MouseTo(ScreenOf(*tree, *then), testing::WhileMoving::kLeaveQueuedInput));
  // Once the thread has taken a key pressed after the click, it has handled the click.
  const SHORT toggle = ::GetKeyState(VK_SHIFT) & 1;
  widgets::test::SendKey(VK_SHIFT);
  ASSERT_TRUE(PumpUntil([&] { return (::GetKeyState(VK_SHIFT) & 1) != toggle; }));
  EXPECT_FALSE(ParamBool(notepadRule.get(), "Enabled", true)) << "the click did not toggle the node it landed on";
  EXPECT_TRUE(ParamBool(calcRule.get(), "Enabled", false)) << "the click toggled the node under the pointer";
}

// Three Down presses within the change delay write back the last node once, as one step of
// the navigation history; selections made within the delay of each other are one step too.
TEST_F(TreeTest, QuickDownPressesAreOneNavigationStep) {
  RefPtr<TUITreeViewControl> tree = OpenTree("CurrentPath=Options");
  auto* history = dynamic_cast<TUIBaseUndoRedo*>(window->GetWindowNavigationHistory().get());
  ASSERT_TRUE(history);
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  ::SetFocus(Widget(*tree).HandleIfExists());
  // The groups of the opening and the focus are over.
  ASSERT_TRUE(PumpUntil([&] { return !tree->ChangeLogging() && ::GetFocus() == Widget(*tree).HandleIfExists(); }));
  const int steps = history->StepCount();
  RefPtr<ParamCounter> paths = MakeRef<ParamCounter>("CurrentPath");
  tree->AddSession(paths.get());
  std::vector<INPUT> inputs;
  for (int i = 0; i < 3; ++i)
    for (DWORD flags : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = VK_DOWN;
      input.ki.dwFlags = flags;
      inputs.push_back(input);
    }
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  // All windows, Rules, Check for updates (the options are not open).
  ASSERT_TRUE(PumpUntil([&] { return PathOf(*tree) == "CheckForUpdatesOptions" && !tree->ChangeLogging(); }))
      << PathOf(*tree);
  EXPECT_EQ(paths->count, 1);
  EXPECT_EQ(history->StepCount(), steps + 1);

  tree->SetParam("CurrentPath", Value(std::string("Options")));
  tree->SetParam("CurrentPath", Value(std::string("DefaultWindowRule")));
  ASSERT_TRUE(PumpUntil([&] { return !tree->ChangeLogging(); }));
  EXPECT_EQ(history->StepCount(), steps + 2);
  // Back goes to where the step began: a path is followed once it is stored, so the second
  // step begins at "Options".
  history->Undo();
  EXPECT_EQ(PathOf(*tree), "Options");
  tree->RemoveSession(paths.get());
}

// A node object lives until its item's deletion is reported; a notification that names an
// item whose node is gone does nothing.
TEST_F(TreeTest, NodeObjectsLiveUntilTheirItemsGo) {
  RefPtr<TUITreeViewControl> tree = OpenTree("CurrentPath=window_rules/Calc");
  const HTREEITEM calc = ItemAt(*tree, "window_rules/Calc");
  RefPtr<IUITVNode> node = tree->NodeOfItem(calc);
  ASSERT_TRUE(node);
  EXPECT_TRUE(node->GetElement());
  app->FindList("BL/window_rules")->DeleteItem(Rule("Calc").get());
  EXPECT_FALSE(tree->NodeOfItem(calc));
  EXPECT_FALSE(node->GetElement());
  // The parent window passes on what the tree tells it about the stale item.
  NMTREEVIEWW expanding{};
  expanding.hdr.hwndFrom = Widget(*tree).HandleIfExists();
  expanding.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(expanding.hdr.hwndFrom));
  expanding.hdr.code = TVN_ITEMEXPANDINGW;
  expanding.action = TVE_EXPAND;
  expanding.itemNew.hItem = calc;
  expanding.itemNew.lParam = reinterpret_cast<LPARAM>(node.get());
  ::SendMessageW(::GetParent(expanding.hdr.hwndFrom), WM_NOTIFY, expanding.hdr.idFrom, reinterpret_cast<LPARAM>(&expanding));
  NMTREEVIEWW deleted = expanding;
  deleted.hdr.code = TVN_DELETEITEMW;
  deleted.itemOld = expanding.itemNew;
  ::SendMessageW(::GetParent(expanding.hdr.hwndFrom), WM_NOTIFY, deleted.hdr.idFrom, reinterpret_cast<LPARAM>(&deleted));
  EXPECT_TRUE(errors.empty());
  // Clearing the tree lets every node go.
  tree->SetParam("UIElement", Value());
  EXPECT_FALSE(tree->RootNode());
  EXPECT_EQ(ItemCount(*tree), 0);
}

}  // namespace
}  // namespace cadrelle::controltest
