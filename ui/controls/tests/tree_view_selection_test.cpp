// The tree view's multi-selection: Ctrl-clicks, Shift keys and the rubber band mark sibling
// rules behind one multi-source proxy; commands run for every marked rule.
#include <gtest/gtest.h>

#include "foundation/languages/multi_languages.h"
#include "support/text/encoding.h"
#include "ui/controls/tests/tree_fixture.h"

namespace cadrelle::controltest {
namespace {

class TreeSelectionTest : public TreeTest {
 protected:
  // The names of the proxy's sources; empty when the current element is no proxy.
  std::vector<std::string> Sources(TUITreeViewControl& tree) {
    std::vector<std::string> names;
    RefPtr<IUIMultiSourceProxy> proxy = tree.GetParamDef("CurrentUIElement", Value()).Query<IUIMultiSourceProxy>();
    if (proxy)
      for (const RefPtr<IUIElement>& source : proxy->GetSources()) names.push_back(source->GetName());
    return names;
  }
  static void KeysWithShift(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    auto add = [&](WORD vk, DWORD flags) { AddKey(inputs, vk, flags); };
    add(VK_SHIFT, 0);
    for (WORD key : keys) {
      add(key, 0);
      add(key, KEYEVENTF_KEYUP);
    }
    add(VK_SHIFT, KEYEVENTF_KEYUP);
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  }
};

// Ctrl-clicks mark rules beside the selected one, behind a proxy of their elements; a node of
// another type does not join; "DeleteListItem" then deletes every marked rule.
TEST_F(TreeSelectionTest, CtrlClicksMarkRulesBehindOneProxy) {
  RefPtr<TUITreeViewControl> tree = OpenTree("MultiSelect=-1\\CurrentPath=window_rules/Notepad");
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  ClickAt(ScreenPointOf(*tree, ItemAt(*tree, "window_rules/Paint")), VK_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return tree->SelectionCount() == 2; }));
  EXPECT_EQ(Sources(*tree), (std::vector<std::string>{"Notepad", "Paint"}));
  RefPtr<IUIElement> proxy = tree->GetParamDef("CurrentUIElement", Value()).Query<IUIElement>();
  EXPECT_EQ(ParamWide(tree.get(), "UserFriendlyContext", L""), L"Rules > " + AnsiToWide(proxy->GetName()));
  // The proxy stands under the rules, outside their items.
  EXPECT_EQ(app->FindList("BL/window_rules")->GetItemCount(), 3);

  ClickAt(ScreenPointOf(*tree, ItemAt(*tree, "DefaultWindowRule")), VK_CONTROL);
  // The click on the default rule has been handled once the next one has.
  ClickAt(ScreenPointOf(*tree, ItemAt(*tree, "window_rules/Calc")), VK_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return tree->SelectionCount() == 3; }));
  EXPECT_EQ(Sources(*tree), (std::vector<std::string>{"Notepad", "Paint", "Calc"}));
  EXPECT_FALSE(tree->NodeOfItem(ItemAt(*tree, "DefaultWindowRule"))->IsMarked());
  EXPECT_EQ(PathOf(*tree), "window_rules/Notepad");

  RefPtr<IUICommand> remove = CreateBOMObject("bomuicommand", "DeleteListItem").Query<IUICommand>();
  tree->ExecuteCommand(remove.get(), nullptr);
  EXPECT_EQ(app->FindList("BL/window_rules")->GetItemCount(), 0);
  EXPECT_EQ(tree->SelectionCount(), 1);
}

// A language switch, inside the layout-update bracket the UI root puts around it, renames the
// proxy after the rules' multi-selection name in the new language; the selection stays.
TEST_F(TreeSelectionTest, ALanguageSwitchRenamesTheProxy) {
  RefPtr<TUITreeViewControl> tree = OpenTree("MultiSelect=-1\\CurrentPath=window_rules/Notepad");
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  ClickAt(ScreenPointOf(*tree, ItemAt(*tree, "window_rules/Paint")), VK_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return tree->SelectionCount() == 2; }));
  RefPtr<IBOMObject> proxy = tree->GetParamDef("CurrentUIElement", Value()).Query<IBOMObject>();
  ASSERT_TRUE(proxy);
  ASSERT_NE(proxy->GetName(), "WRL_MultiSelectionName");
  // In translation mode every text the table lacks reads as its id: another language.
  const bool ownManager = GetLanguageManager() == nullptr;
  if (ownManager) CreateLanguageManager();
  SetTranslationMode(true);
  window->BroadcastEvent(kEventLayoutUpdate, 1, nullptr);
  window->BroadcastEvent(kEventLayoutUpdate, 0, nullptr);
  SetTranslationMode(false);
  if (ownManager) DestroyLanguageManager();
  EXPECT_EQ(proxy->GetName(), "WRL_MultiSelectionName");
  EXPECT_EQ(tree->GetParamDef("CurrentUIElement", Value()).Query<IBOMObject>().get(), proxy.get());
  EXPECT_EQ(Sources(*tree), (std::vector<std::string>{"Notepad", "Paint"}));
}

// Shift+Down marks the next rule, Shift+End the rest of the list; the proxy follows each
// gesture once its key is up.
TEST_F(TreeSelectionTest, ShiftKeysMarkRangesOfSiblings) {
  RefPtr<TUITreeViewControl> tree = OpenTree("MultiSelect=-1\\CurrentPath=window_rules/Notepad");
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  ::SetFocus(Widget(*tree).HandleIfExists());
  KeysWithShift({VK_DOWN});
  ASSERT_TRUE(PumpUntil([&] { return Sources(*tree).size() == 2; }));
  EXPECT_EQ(Sources(*tree), (std::vector<std::string>{"Notepad", "Paint"}));
  EXPECT_EQ(PathOf(*tree), "window_rules/Notepad");
  KeysWithShift({VK_END});
  ASSERT_TRUE(PumpUntil([&] { return Sources(*tree).size() == 3; }));
  EXPECT_EQ(Sources(*tree), (std::vector<std::string>{"Notepad", "Paint", "Calc"}));
  // Shift+Up shrinks the run below the current rule from its far end.
  KeysWithShift({VK_UP});
  ASSERT_TRUE(PumpUntil([&] { return Sources(*tree).size() == 2; }));
  EXPECT_EQ(Sources(*tree), (std::vector<std::string>{"Notepad", "Paint"}));
}

// A rubber band from the first rule's row down to the last marks the rules it touches; one
// whose capture another window takes ends as a release, without taking the capture back. The
// mouse's messages go to the tree itself (the system's input does not reach a band's moves
// right of the captions under the virtual desktop).
TEST_F(TreeSelectionTest, RubberBandMarksTheRulesItTouches) {
  RefPtr<TUITreeViewControl> tree = OpenTree("MultiSelect=-1\\CurrentPath=window_rules/Notepad");
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  const HWND treeWindow = Widget(*tree).HandleIfExists();
  auto rowPoint = [&](const char* path, int dy) {
    const RECT text = Widget(*tree).ItemRect(ItemAt(*tree, path), true);
    return POINT{text.right + 30, (text.top + text.bottom) / 2 + dy};
  };
  auto send = [&](UINT message, WPARAM keys, POINT at) {
    ::SendMessageW(treeWindow, message, keys, MAKELPARAM(at.x, at.y));
  };
  const POINT from = rowPoint("window_rules/Notepad", 0), to = rowPoint("window_rules/Calc", 0);
  // The cursor where the press is: the tree's click notification reads it.
  ASSERT_TRUE(testing::MouseTo(ScreenOf(*tree, from)));
  send(WM_LBUTTONDOWN, MK_LBUTTON, from);
  send(WM_MOUSEMOVE, MK_LBUTTON, POINT{from.x + 2, from.y + 6});
  send(WM_MOUSEMOVE, MK_LBUTTON, to);
  EXPECT_EQ(::GetCapture(), treeWindow);
  send(WM_LBUTTONUP, 0, to);
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(Sources(*tree), (std::vector<std::string>{"Notepad", "Paint", "Calc"}));
  EXPECT_EQ(PathOf(*tree), "window_rules/Notepad");

  // A band held while the form takes the capture: it ends there, and the form keeps it.
  tree->SetParam("CurrentPath", Value(std::string("window_rules/Calc")));
  ASSERT_EQ(tree->SelectionCount(), 1);
  const POINT up = rowPoint("window_rules/Calc", 0), top = rowPoint("window_rules/Paint", -2);
  ASSERT_TRUE(testing::MouseTo(ScreenOf(*tree, up)));
  send(WM_LBUTTONDOWN, MK_LBUTTON, up);
  send(WM_MOUSEMOVE, MK_LBUTTON, POINT{up.x + 2, up.y - 6});
  send(WM_MOUSEMOVE, MK_LBUTTON, top);
  ASSERT_EQ(::GetCapture(), treeWindow);
  EXPECT_EQ(tree->SelectionCount(), 2);
  const HWND form = window->GetForm()->HandleIfExists();
  ::SetCapture(form);
  EXPECT_EQ(::GetCapture(), form);
  EXPECT_EQ(Sources(*tree), (std::vector<std::string>{"Paint", "Calc"}));
  ::ReleaseCapture();
  send(WM_LBUTTONUP, 0, top);
  EXPECT_EQ(::GetCapture(), nullptr);
}

}  // namespace
}  // namespace cadrelle::controltest
