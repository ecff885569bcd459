// The list control while rules are edited: several rows selected stand as one proxy that a
// check box edits in one undo group; drags move rules; VisibleItems caps the fill; the list's
// own delete selects the new last row; renames, language switches, dragged column widths,
// invalid rules and a DPI change show in the rows.
#include <gtest/gtest.h>

#include "foundation/icons/icon_images.h"
#include "support/tests/helpers/screen_pixels.h"
#include "ui/controls/kinds/button_kinds.h"
#include "ui/controls/lists/tests/list_fixture.h"
#include "ui/core/converters/converter.h"
#include "ui/core/converters/converter_services.h"

namespace cadrelle::listtest {
namespace {

using ListMultiSelection = ListTest;

TEST_F(ListMultiSelection, CtrlClicksMakeAProxyThatACheckBoxEditsInOneUndoGroup) {
  Rule("Echo")->SetParam("Enabled", Value::Bool(false));
  RefPtr<TUICheckBoxControl> box;
  beforeAttach = [&] {
    list->SetParam("Align", Value::Wide(L"alTop"));
    list->SetParam("Height", Value::Int32(200));
    box = AddControl<TUICheckBoxControl>(window.get(), "checkbox{Align=alBottom\\Caption=Enabled}", "enabled_box");
    auto flow = [&](const char* holderName, const std::string& text) { return AddFlow(box.get(), holderName, text); };
    // As a document binds a detail to a list's selection.
    flow("readers", "reader{SourceObject=uiwindow/rules_list\\SourceParam=CurrentUIElement\\TargetParam=UIElement}");
    // The value of rules that disagree (empty) passes, as the documents let it.
    flow("readers", "reader{SourceObject=uielement\\SourceParam=Enabled\\TargetParam=Checked}")
        ->GetChildren()
        ->Add(CreateBOMObject("direct_copy{AcceptUndefined=-1}", "converter"));
    flow("writers", "writer{TargetObject=uielement\\SourceParam=Checked\\TargetParam=Enabled}");
  };
  Open("ColumnClick=0\\MultiSelect=-1");
  Click(TextPoint(RowOf(L"alpha")));
  ASSERT_TRUE(PumpUntil([&] { return ParamText(list.get(), "UIElementName", "") == "alpha"; }));
  Click(TextPoint(RowOf(L"Echo")), true);
  Click(TextPoint(RowOf(L"Bravo")), true);
  ASSERT_TRUE(PumpUntil([&] { return Widget().SelectedCount() == 3; }));
  Settle();
  RefPtr<IUIMultiSourceProxy> proxy = list->GetParamDef("CurrentUIElement", Value()).Query<IUIMultiSourceProxy>();
  ASSERT_TRUE(proxy);
  std::vector<std::string> sources;
  for (const RefPtr<IUIElement>& source : proxy->GetSources()) sources.push_back(source->GetName());
  EXPECT_EQ(sources, (std::vector<std::string>{"alpha", "Echo", "Bravo"}));
  const std::string name = WideToAnsi(tree.rules->GetMultiSelectionName());
  EXPECT_EQ(proxy->GetName(), name);
  EXPECT_EQ(ParamText(list.get(), "UIElementName", "?"), name);

  // The rules disagree: the box shows neither state.
  auto& button = dynamic_cast<widgets::CheckButton&>(*box->GetControl());
  EXPECT_EQ(button.State(), widgets::CheckState::Grayed);
  const int opened = engine->opened;
  RECT boxRect{};
  ::GetWindowRect(WindowOf(button), &boxRect);
  Click({boxRect.left + 8, (boxRect.top + boxRect.bottom) / 2});
  ASSERT_TRUE(PumpUntil([&] { return Enabled("Echo") == "true"; }));
  EXPECT_EQ(Enabled("alpha"), "true");
  EXPECT_EQ(Enabled("Bravo"), "true");
  EXPECT_EQ(engine->opened, opened + 1);
  EXPECT_EQ(engine->depth, 0);

  // Back to one row: the proxy lets its sources go and nothing else holds it.
  Click(TextPoint(RowOf(L"charlie")));
  ASSERT_TRUE(PumpUntil([&] { return ParamText(list.get(), "UIElementName", "") == "charlie"; }));
  EXPECT_FALSE(proxy->HasSources());
  EXPECT_FALSE(proxy->IsAttached());
  EXPECT_EQ(dynamic_cast<TBOMObject&>(*proxy).RefCount(), 1);
}

// ---------------------------------------------------------------------------------- drags

using ListDrags = ListTest;

TEST_F(ListDrags, ADropOnAnotherRowMovesTheRule) {
  struct Case {
    const char* params;
    const char* how;
  } cases[] = {{"ColumnClick=0", "MoveItem"}, {"ColumnClick=0\\SortParam=Order\\SortNumeric=1", "MoveElement"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    int order = 0;
    for (const RuleSpec& spec : kRules) Rule(spec.name)->AddParam("Order", Value::Int32(order++), kParamPersistable);
    Open(c.params);
    ASSERT_EQ(ListOrder(), (std::vector<std::string>{"Delta", "alpha", "Echo", "charlie", "Bravo"}));
    const int opened = engine->opened;
    DragRow(RowOf(L"Bravo"), TextPoint(RowOf(L"alpha")));
    EXPECT_EQ(ListOrder(), (std::vector<std::string>{"Delta", "Bravo", "alpha", "Echo", "charlie"}));
    EXPECT_EQ(engine->opened, opened + 1);
    EXPECT_FALSE(DropMarked(RowOf(L"alpha")));
    EXPECT_TRUE(Widget().LastDragHadImage()) << "drag image";
    // Without a sort param the row follows its rule; with one the rows keep that param's order.
    const std::vector<std::wstring> shown = std::string(c.how) == "MoveItem"
                                                ? std::vector<std::wstring>{L"Delta", L"Bravo", L"alpha", L"Echo", L"charlie"}
                                                : std::vector<std::wstring>{L"Delta", L"alpha", L"Echo", L"charlie", L"Bravo"};
    EXPECT_EQ(Column(0), shown);
    EXPECT_EQ(ParamText(list.get(), "UIElementName", ""), "Bravo");
    Close();
    tree.rules->MoveItem(dynamic_cast<IUIElement*>(Rule("Bravo").get()), dynamic_cast<IUIElement*>(Rule("charlie").get()));
  }
}

TEST_F(ListDrags, ARowOfAnotherOwnerRefusesTheDrop) {
  Open("ColumnClick=0");
  // A rule of another list shown in this one.
  testing::RulesTree other = testing::MakeRulesTree({MakeRule("Stranger", "xray")}, true);
  list->ItemAdded(dynamic_cast<IUIElement*>(other.rules->FindByPath("Stranger").get()));
  ASSERT_EQ(RowOf(L"Stranger"), 5);
  DragRow(RowOf(L"alpha"), TextPoint(RowOf(L"Stranger")));
  EXPECT_EQ(ListOrder(), (std::vector<std::string>{"Delta", "alpha", "Echo", "charlie", "Bravo"}));
  EXPECT_EQ(other.rules->GetItemCount(), 1);
  EXPECT_EQ(engine->opened, 0);
  Close();
  other.root->Detach();
}

// ------------------------------------------------------------------------------ the rows

// The value's text with its language macros expanded, as the language is now; unlike the
// language converters it does not listen to the languages element itself.
class TMacroText : public TUIDataConverter {
 public:
  void Convert(const Value& value, Value& result) override {
    result = Value::Wide(GetConverterServices().expandLanguageMacros(value.ToWide(), true));
  }

 protected:
  // Its own type name: a row's cell is made from the column's by type name.
  void Initialize() override {
    TUIDataConverter::Initialize();
    typeName_ = "test_macrotext";
  }
};

class ListEditing : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    static std::once_flag once;
    std::call_once(once, [] { RegisterObjectClass(ClassRef<TMacroText>, "test_macrotext"); });
  }
};

TEST_F(ListEditing, VisibleItemsCapsTheFillButNotLaterRules) {
  Open("ColumnClick=0\\VisibleItems=2", false);
  EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"Delta", L"alpha"}));
  EXPECT_EQ(ParamInt(list.get(), "ItemCount", 0), 2);
  tree.rules->AddItem(MakeRule("Foxtrot", "quebec").get());
  EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"Delta", L"alpha", L"Foxtrot"}));
  list->SetParam("VisibleItems", Value::Int32(-1));
  EXPECT_EQ(Widget().RowCount(), 6);
}

TEST_F(ListEditing, TheListsOwnDeleteOfTheLastRowSelectsTheNewLast) {
  RefPtr<IBOMObject> remove;
  beforeAttach = [&] { remove = AddCommandNode(list.get(), "bomuicommand", "DeleteListItem"); };
  Open("ColumnClick=0", false);
  list->SetParam("UIElementName", Value(std::string("Bravo")));
  ASSERT_EQ(Widget().SelectedRows(), std::vector<int>{4});
  list->ExecuteCommand(remove.Query<IUICommand>().get(), nullptr);
  EXPECT_EQ(RowOf(L"Bravo"), -1);
  EXPECT_EQ(Widget().SelectedRows(), std::vector<int>{3});
  EXPECT_EQ(ParamText(list.get(), "UIElementName", ""), "charlie");
  // Deleted through another path, the selection is the window's: no row of the list's choice.
  tree.rules->DeleteItem(dynamic_cast<IUIElement*>(Rule("charlie").get()));
  EXPECT_TRUE(Widget().SelectedRows().empty());
}

TEST_F(ListEditing, ARenameElsewhereRewritesItsCell) {
  Open("ColumnClick=0", false);
  ASSERT_TRUE(Rule("Echo").Query<IBOMObjectSlave>()->GetOwner());
  Rule("Echo").Query<IBOMObjectSlave>()->SetName("Golf");
  EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"Delta", L"alpha", L"Golf", L"charlie", L"Bravo"}));
  EXPECT_EQ(Column(1), (std::vector<std::wstring>{L"oscar", L"mike", L"november", L"lima", L"kilo"}));
}

TEST_F(ListEditing, ALanguageAwareCellFollowsALanguageSwitch) {
  ConverterServices& services = GetConverterServices();
  const auto saved = services.expandLanguageMacros;
  std::wstring language = L"English";
  services.expandLanguageMacros = [&](std::wstring_view text, bool) {
    return text == L"%RuleKind%" ? (language == L"English" ? L"Window rule" : L"Fensterregel") : std::wstring(text);
  };
  for (const RuleSpec& spec : kRules) Rule(spec.name)->AddParam("Kind", Value::Wide(L"%RuleKind%"), kParamPersistable);
  beforeAttach = [&] {
    RefPtr<IBOMObject> column = AddColumn("kind_column", "", "Kind");
    RefPtr<IBOMObject> cell = column->FindByPath("cell");
    cell->AddParam("LanguageAware", Value::Bool(true), kParamPersistable);
    cell->GetChildren()->Add(CreateBOMObject("test_macrotext", "converter"));
  };
  Open("ColumnClick=0", false);
  EXPECT_EQ(Widget().ItemText(0, 2), L"Window rule");
  language = L"German";
  languages->NotifySessions("", Value());
  EXPECT_EQ(Column(2), std::vector<std::wstring>(5, L"Fensterregel"));
  Close();
  services.expandLanguageMacros = saved;
}

TEST_F(ListEditing, ADraggedColumnWidthSurvivesARestart) {
  RefPtr<IBOMObject> column;
  beforeAttach = [&] {
    column = list->FindByPath("columns/name_column");
    column->AddParam("IntersessionParams", Value(std::string("Width")), 0);
  };
  Open("ColumnClick=0");
  const int before = Widget().ColumnWidth(0);
  ASSERT_EQ(before, 120);
  // The divider after the first column, dragged 40 pixels to the right.
  const HWND header = reinterpret_cast<HWND>(::SendMessageW(ListWindow(), LVM_GETHEADER, 0, 0));
  RECT r{};
  ::SendMessageW(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  POINT divider{r.right - 1, (r.top + r.bottom) / 2};
  ::ClientToScreen(header, &divider);
  ASSERT_TRUE(testing::MouseTo(divider));
  INPUT press = testing::AbsoluteMouseInput(divider, MOUSEEVENTF_LEFTDOWN);
  ::SendInput(1, &press, sizeof(INPUT));
  Settle();
  const POINT dropped{divider.x + 40, divider.y};
  ASSERT_TRUE(testing::MouseTo(dropped));
  INPUT release = testing::AbsoluteMouseInput(dropped, MOUSEEVENTF_LEFTUP);
  ::SendInput(1, &release, sizeof(INPUT));
  ASSERT_TRUE(PumpUntil([&] { return ParamInt(column.get(), "Width", 0) == before + 40; })) << ParamInt(column.get(), "Width", 0);
  Close();
  column.reset();
  Open("ColumnClick=0", false);
  EXPECT_EQ(Widget().ColumnWidth(0), before + 40);
}

TEST_F(ListEditing, AStoredWidthThatIsNoNumberLeavesTheColumnAsDefined) {
  beforeAttach = [&] { list->FindByPath("columns/name_column")->AddParam("IntersessionParams", Value(std::string("Width")), 0); };
  Open("ColumnClick=0", false);
  const std::string path = list->FindByPath("columns/name_column")->GetPath();
  Close();
  RefPtr<IHierStorage> stored = NewXMLStorage("control").Query<IHierStorage>();
  stored->AddChild("Width")->WriteText(Value::Wide(L"wide"));
  preferences[path] = stored;
  Open("ColumnClick=0", false);
  EXPECT_EQ(ParamInt(list->FindByPath("columns/name_column").get(), "Width", 0), 120);
  EXPECT_EQ(Widget().ColumnWidth(0), 120);
}

TEST_F(ListEditing, InvalidRulesAreDrawnInRed) {
  for (const RuleSpec& spec : kRules) Rule(spec.name)->AddParam("Valid", Value::Bool(true), kParamPersistable);
  Rule("Echo")->SetParam("Valid", Value::Bool(false));
  Open("ColumnClick=0\\ValidateItems=-1");
  auto redShare = [&](int row) {
    RECT r = Widget().RowRect(row, LVIR_LABEL);
    ::MapWindowPoints(ListWindow(), nullptr, reinterpret_cast<POINT*>(&r), 2);
    ::RedrawWindow(ListWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const auto pixels = testing::SettledScreen(r);
    int red = 0;
    for (DWORD p : pixels ? *pixels : std::vector<DWORD>{})
      if (((p >> 16) & 0xFF) > 180 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80) ++red;
    return red;
  };
  EXPECT_GT(redShare(RowOf(L"Echo")), 5);
  EXPECT_EQ(redShare(RowOf(L"alpha")), 0);
  Rule("Echo")->SetParam("Valid", Value::Bool(true));
  EXPECT_EQ(redShare(RowOf(L"Echo")), 0);
}

// The coloured, opaque pixels of an image (a blank image has none).
int DrawnPixels(HIMAGELIST images, int index) {
  int cx = 0, cy = 0;
  ::ImageList_GetIconSize(images, &cx, &cy);
  HICON icon = ::ImageList_GetIcon(images, index, ILD_NORMAL);
  ICONINFO parts{};
  if (!icon || !::GetIconInfo(icon, &parts)) return 0;
  HDC colour = ::CreateCompatibleDC(nullptr), mask = ::CreateCompatibleDC(nullptr);
  ::SelectObject(colour, parts.hbmColor);
  ::SelectObject(mask, parts.hbmMask);
  int drawn = 0;
  for (int y = 0; y < cy; ++y)
    for (int x = 0; x < cx; ++x)
      if (::GetPixel(mask, x, y) == RGB(0, 0, 0) && ::GetPixel(colour, x, y) != RGB(0, 0, 0)) ++drawn;
  ::DeleteDC(colour);
  ::DeleteDC(mask);
  ::DeleteObject(parts.hbmMask);
  ::DeleteObject(parts.hbmColor);
  ::DestroyIcon(icon);
  return drawn;
}

TEST_F(ListEditing, ANewSkinReloadsTheRowsIcons) {
  for (const RuleSpec& spec : kRules)
    Rule(spec.name)->AddParam("IconValue", Value(std::string("\\icon={\\type=icoresource\\value=RulesWindow}")), kParamPersistable);
  Open("ColumnClick=0\\ShowIcons=-1", false);
  HIMAGELIST images = Widget().SmallImages();
  ASSERT_GT(DrawnPixels(images, 2), 50);
  // Blank images in the same places, as a skin change leaves the icons to be drawn again.
  ASSERT_TRUE(::ImageList_SetImageCount(images, 0));
  ASSERT_TRUE(::ImageList_SetImageCount(images, 5));
  ASSERT_EQ(DrawnPixels(images, 2), 0);
  window->BroadcastEvent(7, 0, nullptr);
  EXPECT_GT(DrawnPixels(images, 2), 50);
}

TEST_F(ListEditing, ADpiChangeScalesTheImagesAndKeepsTheIconIndexes) {
  for (const RuleSpec& spec : kRules)
    Rule(spec.name)->AddParam("IconValue", Value(std::string("\\icon={\\type=icoresource\\value=RulesWindow}")), kParamPersistable);
  Open("ColumnClick=0\\ShowIcons=-1");
  auto iconIndexes = [&] {
    std::vector<int> indexes;
    for (int i = 0; i < Widget().RowCount(); ++i) {
      LVITEMW item{};
      item.mask = LVIF_IMAGE;
      item.iItem = i;
      ::SendMessageW(ListWindow(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
      indexes.push_back(item.iImage);
    }
    return indexes;
  };
  const std::vector<int> before = iconIndexes();
  EXPECT_EQ(before, (std::vector<int>{0, 1, 2, 3, 4}));
  const HWND form = window->GetForm()->HandleIfExists();
  RECT suggested;
  ::GetWindowRect(form, &suggested);
  ::SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  int cx = 0, cy = 0;
  ASSERT_TRUE(::ImageList_GetIconSize(Widget().StateImages(), &cx, &cy));
  EXPECT_EQ(cx, 24);
  EXPECT_EQ(::ImageList_GetImageCount(Widget().StateImages()), 6);
  ASSERT_TRUE(::ImageList_GetIconSize(Widget().SmallImages(), &cx, &cy));
  EXPECT_EQ(cx, 24);
  EXPECT_EQ(iconIndexes(), before);
  EXPECT_EQ(Widget().RowStateImage(0), 1);
  // The icons came back into the blank places.
  EXPECT_GT(DrawnPixels(Widget().SmallImages(), 2), 50);
}

TEST_F(ListEditing, AutoHeightShowsEveryRowAndGrowsWithTheList) {
  Open("ColumnClick=0\\AutoHeight=-1\\Align=alTop");
  auto fits = [&] {
    const HWND header = reinterpret_cast<HWND>(::SendMessageW(ListWindow(), LVM_GETHEADER, 0, 0));
    RECT headerRect{}, client{};
    ::GetWindowRect(header, &headerRect);
    ::GetClientRect(ListWindow(), &client);
    const RECT last = Widget().RowRect(Widget().RowCount() - 1, LVIR_BOUNDS);
    const int rowHeight = last.bottom - last.top;
    // The last row shows whole, with less than a row's room to spare below it.
    EXPECT_GE(client.bottom, last.bottom);
    EXPECT_LT(client.bottom - last.bottom, rowHeight);
    EXPECT_GE(last.top, headerRect.bottom - headerRect.top);
    return client.bottom;
  };
  const int five = fits();
  tree.rules->AddItem(MakeRule("Foxtrot", "quebec").get());
  EXPECT_GT(fits(), five);
}

}  // namespace
}  // namespace cadrelle::listtest
