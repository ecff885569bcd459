// The list control's edges: what a fill selects, commands over several rows, the proxy let go
// with the window, a drag that scrolls and one that Escape ends, UTF-16 cells, a theme change
// and the UI context.
#include <gtest/gtest.h>

#include "ui/controls/lists/tests/list_fixture.h"

namespace cadrelle::listtest {
namespace {

using ListFill = ListTest;

TEST_F(ListFill, WhatAFillSelects) {
  struct Case {
    const char* params;
    bool empty;
    int selected;  // -1: none
  } cases[] = {{"UIElementName=Echo", false, 2},
               {"UIElementName=Nobody", false, 0},
               {"UIElementName=-undefined-", false, 0},
               {"UIElementName=echo", false, 0},  // names compare exactly
               {"", true, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    if (c.empty)
      for (const RuleSpec& spec : kRules) tree.rules->DeleteItem(dynamic_cast<IUIElement*>(Rule(spec.name).get()));
    Open(std::string("ColumnClick=0") + (*c.params ? "\\" : "") + c.params, false);
    EXPECT_EQ(ParamInt(list.get(), "ItemCount", -1), c.empty ? 0 : 5);
    EXPECT_EQ(Widget().SelectedRows(), c.selected < 0 ? std::vector<int>{} : std::vector<int>{c.selected});
    EXPECT_EQ(list->HasContext(), c.selected >= 0);
    if (c.selected >= 0) EXPECT_EQ(WideToAnsi(Widget().ItemText(c.selected, 0)), ParamText(list.get(), "UIElementName", ""));
    else EXPECT_EQ(ParamText(list.get(), "UIElementName", ""), std::string(kUndefinedName));
    Close();
  }
}

using ListCommands = ListTest;

TEST_F(ListCommands, TheListsOwnCommandReachesEverySelectedRow) {
  RefPtr<IBOMObject> remove, selectAll;
  beforeAttach = [&] {
    remove = AddCommandNode(list.get(), "bomuicommand", "DeleteListItem");
    selectAll = AddCommandNode(list.get(), "bomuicommand", "SelectAllItems");
  };
  Open("ColumnClick=0\\MultiSelect=-1", false);
  list->ExecuteCommand(selectAll.Query<IUICommand>().get(), nullptr);
  EXPECT_EQ(Widget().SelectedCount(), 5);
  RefPtr<IUIMultiSourceProxy> all = list->GetParamDef("CurrentUIElement", Value()).Query<IUIMultiSourceProxy>();
  ASSERT_TRUE(all);
  EXPECT_EQ(all->GetSources().size(), 5u);

  // Three rows: alpha, Echo, charlie.
  Widget().SetRowSelected(0, false);
  Widget().SetRowSelected(4, false);
  ASSERT_EQ(Widget().SelectedRows(), (std::vector<int>{1, 2, 3}));
  RefPtr<IUIMultiSourceProxy> three = list->GetParamDef("CurrentUIElement", Value()).Query<IUIMultiSourceProxy>();
  ASSERT_TRUE(three);
  EXPECT_FALSE(all->HasSources());
  list->ExecuteCommand(remove.Query<IUICommand>().get(), nullptr);
  EXPECT_EQ(ListOrder(), (std::vector<std::string>{"Delta", "Bravo"}));
  EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"Delta", L"Bravo"}));
  EXPECT_EQ(Widget().SelectedCount(), 1);
  EXPECT_EQ(WideToAnsi(Widget().ItemText(Widget().SelectedRows().front(), 0)), ParamText(list.get(), "UIElementName", ""));
  EXPECT_FALSE(three->HasSources());
  EXPECT_EQ(list->HeldRowCount(), 2u);
}

TEST_F(ListCommands, ClosingTheWindowLetsTheProxyGo) {
  RefPtr<IBOMObject> selectAll;
  beforeAttach = [&] { selectAll = AddCommandNode(list.get(), "bomuicommand", "SelectAllItems"); };
  Open("ColumnClick=0\\MultiSelect=-1", false);
  list->ExecuteCommand(selectAll.Query<IUICommand>().get(), nullptr);
  RefPtr<IUIMultiSourceProxy> proxy = list->GetParamDef("CurrentUIElement", Value()).Query<IUIMultiSourceProxy>();
  ASSERT_TRUE(proxy);
  Close();
  EXPECT_FALSE(proxy->HasSources());
  EXPECT_FALSE(proxy->IsAttached());
  EXPECT_EQ(dynamic_cast<TBOMObject&>(*proxy).RefCount(), 1);
}

// ---------------------------------------------------------------------------- long drags

using ListLongDrags = ListTest;

TEST_F(ListLongDrags, HeldBelowTheRowsTheListScrollsAndEscapeEndsTheDragWithoutAMove) {
  for (int i = 10; i < 40; ++i) tree.rules->AddItem(MakeRule("Rule " + std::to_string(i), "").get());
  const std::vector<std::string> order = ListOrder();
  Open("ColumnClick=0\\Align=alTop\\Height=120");
  ASSERT_EQ(::SendMessageW(ListWindow(), LVM_GETTOPINDEX, 0, 0), 0);
  StartDrag(RowOf(L"alpha"));
  RECT list{};
  ::GetWindowRect(ListWindow(), &list);
  ASSERT_TRUE(testing::MouseTo({(list.left + list.right) / 2, list.bottom + 30}));
  // The scroll timer moves the rows a line at a time while the cursor stays below them.
  ASSERT_TRUE(PumpUntil([&] { return ::SendMessageW(ListWindow(), LVM_GETTOPINDEX, 0, 0) >= 3; }));
  widgets::test::SendKey(VK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return !Widget().Dragging(); }));
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(ListOrder(), order);
  EXPECT_EQ(engine->opened, 0);
  // The form did not take Escape for its cancel.
  EXPECT_TRUE(window->GetForm()->HandleIfExists() && ::IsWindowVisible(window->GetForm()->HandleIfExists()));
}

// ----------------------------------------------------------------------- a filtered list

using ListFiltered = ListTest;

TEST_F(ListFiltered, AListOverATextFilterShowsThePassingRulesEditsThemAndLetsTheFilterGo) {
  const std::pair<const char*, const wchar_t*> notes[] = {{"Delta", L"mail client"}, {"alpha", L"web browser"},
                                                          {"Echo", L"mail reader"}, {"charlie", L"Browser for the Web"},
                                                          {"Bravo", L"text editor"}};
  for (const auto& [rule, text] : notes) Rule(rule)->AddParam("Notes", Value::Wide(text), kParamPersistable);
  RefPtr<IBOMObject> made = CreateBOMObject("bomuitextfilteraccessor", "filtered");
  made->SetParam("ParamName", Value(std::string("Notes")));
  made->SetParam("ValueToCheck", Value::Wide(L" WEB browser "));
  auto accessor = made.Query<IUISingleSourceProxy>();
  ASSERT_TRUE(accessor);
  accessor->AttachSource(tree.rules.get());
  // Beside the rules, as the converter that makes it puts it.
  made.Query<IBOMObjectSlave>()->Attach(tree.rules->GetOwner().get());
  boundElement = RefPtr<IUIElement>(accessor.get());
  Open("ColumnClick=0");
  EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"alpha", L"charlie"}));

  // A click on a row's check box edits the rule behind it.
  Click(StateIconPoint(RowOf(L"charlie")));
  ASSERT_TRUE(PumpUntil([&] { return Enabled("charlie") == "false"; }));
  EXPECT_EQ(Widget().RowStateImage(RowOf(L"charlie")), 0);
  EXPECT_EQ(engine->opened, 1);
  // Rules added to the list get a row when they pass.
  RefPtr<TWindowRule> passing = MakeRule("Foxtrot", "quebec"), failing = MakeRule("Golf", "romeo");
  passing->AddParam("Notes", Value::Wide(L"a browser of the web"), kParamPersistable);
  failing->AddParam("Notes", Value::Wide(L"a browser"), kParamPersistable);
  tree.rules->AddItem(passing.get());
  tree.rules->AddItem(failing.get());
  EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"alpha", L"charlie", L"Foxtrot"}));

  std::vector<RefPtr<TUILVItem>> rows;
  for (int i = 0; i < Widget().RowCount(); ++i) rows.emplace_back(list->RowObject(i));
  boundElement.reset();
  made.reset();
  Close();
  // The list and its rows were the filter's last listeners: it let go of the rules and its
  // wrappers, and nothing but this test holds it or a row.
  EXPECT_FALSE(accessor->IsSourceAttached());
  EXPECT_FALSE(accessor->IsAttached());
  EXPECT_EQ(dynamic_cast<TBOMObject&>(*accessor).RefCount(), 1);
  for (const RefPtr<TUILVItem>& row : rows) EXPECT_EQ(row->RefCount(), 1);
}

// -------------------------------------------------------------------------------- looks

using ListLooks = ListTest;

TEST_F(ListLooks, UnicodeCellsShowTheSameTextAsOtherCells) {
  const std::wstring title = L"Fen\u00EAtre \u7A97\u53E3 \u0416";
  for (const RuleSpec& spec : kRules) Rule(spec.name)->AddParam("Title", Value::Wide(title), kParamPersistable);
  beforeAttach = [&] {
    AddColumn("title_column", "", "Title");
    AddColumn("unicode_column", "", "Title")->FindByPath("cell")->AddParam("Unicode", Value::Bool(true), 0);
  };
  Open("ColumnClick=0", false);
  EXPECT_EQ(Column(2), std::vector<std::wstring>(5, title));
  EXPECT_EQ(Column(3), std::vector<std::wstring>(5, title));
  Rule("Echo")->SetParam("Title", Value::Wide(L"\u00C9cho"));
  EXPECT_EQ(Widget().ItemText(RowOf(L"Echo"), 3), L"\u00C9cho");
}

TEST_F(ListLooks, RowIconsComeFromTheIconSourceByTheItemsIconName) {
  Rule("alpha")->AddParam("IconName", Value(std::string("Specific")), kParamPersistable);
  Rule("Echo")->AddParam("IconName", Value(std::string("Unknown")), kParamPersistable);
  // The rules' own icons are not what an icon source shows.
  for (const RuleSpec& spec : kRules)
    Rule(spec.name)->AddParam("IconValue", Value(std::string("\\icon={\\type=icoresource\\value=RulesWindow}")), kParamPersistable);
  beforeAttach = [&] {
    RefPtr<TUIElement> icons = TAbstractObject::Create<TUIElement>();
    icons->SetName("icons");
    icons->AddParam("Specific", Value(std::string("\\icon={\\type=icoresource\\value=RulesSpecific}")), kParamPersistable);
    window->GetChildren()->Add(RefPtr<IBOMObject>(static_cast<IBOMObject*>(icons.get())));
  };
  Open("ColumnClick=0\\ShowIcons=-1\\IconSource=uiwindow/icons", false);
  auto image = [&](std::wstring_view name) {
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = RowOf(name);
    ::SendMessageW(ListWindow(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return item.iImage;
  };
  EXPECT_GE(image(L"alpha"), 0);
  EXPECT_LT(image(L"Echo"), 0);
  EXPECT_LT(image(L"Delta"), 0);
  EXPECT_EQ(::ImageList_GetImageCount(Widget().SmallImages()), 1);
}

TEST_F(ListLooks, AThemeChangeMakesTheCheckImagesAgain) {
  Rule("Echo")->SetParam("Enabled", Value());
  Open("ColumnClick=0", false);
  // Emptied, as a list whose images the old theme drew; the theme change fills a new one.
  ASSERT_TRUE(::ImageList_Remove(Widget().StateImages(), -1));
  ::SendMessageW(ListWindow(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(::ImageList_GetImageCount(Widget().StateImages()), 6);
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(::SendMessageW(ListWindow(), LVM_GETIMAGELIST, LVSIL_STATE, 0)), Widget().StateImages());
  EXPECT_EQ(Widget().RowStateImage(RowOf(L"Echo")), 2);
  EXPECT_EQ(Widget().RowStateImage(RowOf(L"alpha")), 1);
}

}  // namespace
}  // namespace cadrelle::listtest
