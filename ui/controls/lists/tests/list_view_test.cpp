// The list control over the window rules: rows follow the list and its items, check boxes
// toggle "Enabled" by mouse and Space, header clicks sort, double-clicks and Enter tell the
// row's path, and the control holds its row objects exactly as long as their rows.
#include <gtest/gtest.h>

#include <set>

#include "support/tests/helpers/screen_pixels.h"
#include "support/win/unique_handle.h"
#include "ui/controls/lists/tests/list_fixture.h"

namespace cadrelle::listtest {
namespace {

using ListRows = ListTest;

TEST_F(ListRows, FillShowsEveryRuleWithItsCellsAndSelectsTheFirst) {
  Open("ColumnClick=0");
  EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"Delta", L"alpha", L"Echo", L"charlie", L"Bravo"}));
  EXPECT_EQ(Column(1), (std::vector<std::wstring>{L"oscar", L"mike", L"november", L"lima", L"kilo"}));
  EXPECT_EQ(ParamInt(list.get(), "ItemCount", -1), 5);
  EXPECT_EQ(list->HeldRowCount(), 5u);
  EXPECT_EQ(Widget().SelectedRows(), std::vector<int>{0});
  EXPECT_EQ(ParamText(list.get(), "UIElementName", ""), "Delta");
  EXPECT_EQ(list->GetParamDef("CurrentUIElement", Value()).Query<IBOMObject>().get(), Rule("Delta").get());
  // The cells follow their params: a new caption text rewrites the one cell.
  Rule("Echo")->FindByPath(CaptionCriterionPath())->SetParam("criterion_text", Value(std::string("papa")));
  EXPECT_EQ(Widget().ItemText(2, 1), L"papa");
  EXPECT_EQ(Widget().ItemText(2, 0), L"Echo");
}

// A reader that starts with the list's element can hand the list another element at once (a
// chooser's filter fed from its window's caller): the list shows that one, and keeps hearing it.
TEST_F(ListRows, AnElementHandedOverWhileTheListBindsIsTheOneShown) {
  RefPtr<IBOMObject> filtered = CreateBOMObject("bomuiadvancedcontentaccessor", "rules");
  ASSERT_TRUE(filtered);
  filtered->SetParam("ParamName", Value(std::string("name")));
  filtered->SetParam("ValueToCheck", Value(std::string("alpha")));
  filtered.Query<IUISingleSourceProxy>()->AttachSource(tree.rules.get());
  // Beside the rules, as the converter that makes it puts it.
  filtered.Query<IBOMObjectSlave>()->Attach(tree.rules->GetOwner().get());
  RefPtr<TUIElement> first = TAbstractObject::Create<TUIElement>();
  first->SetName("first");
  first->AddParam("Replacement", Value::Interface(RefPtr<IUnknownLike>(filtered.get())), 0);
  boundElement = RefPtr<IUIElement>(first.get());
  beforeAttach = [&] {
    AddFlow(list.get(), "readers", "reader{SourceObject=uielement\\SourceParam=Replacement\\TargetParam=UIElement}");
  };
  Open("ColumnClick=0");
  EXPECT_EQ(list->GetUIElement().get(), filtered.Query<IUIElement>().get());
  EXPECT_TRUE(filtered.Query<IUISingleSourceProxy>()->IsSourceAttached());
  EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"Delta", L"Echo", L"charlie", L"Bravo"}));
  // Still heard: a rule added to the rules comes as a row.
  tree.rules->AddItem(MakeRule("Foxtrot", "quebec").get());
  EXPECT_EQ(Column(0).size(), 5u);
}

TEST_F(ListRows, AddedAndDeletedRulesComeAndGoWithTheirRowObjects) {
  Open("ColumnClick=0");
  RefPtr<TUILVItem> watched(list->RowObject(RowOf(L"charlie")));
  ASSERT_TRUE(watched);
  tree.rules->DeleteItem(dynamic_cast<IUIElement*>(Rule("charlie").get()));
  EXPECT_EQ(RowOf(L"charlie"), -1);
  EXPECT_EQ(list->HeldRowCount(), 4u);
  EXPECT_EQ(ParamInt(list.get(), "ItemCount", -1), 4);
  // The control let the row object go and it let its rule go.
  EXPECT_FALSE(watched->GetElement());
  EXPECT_EQ(watched->RefCount(), 1);

  tree.rules->AddItem(MakeRule("Foxtrot", "quebec").get());
  ASSERT_EQ(RowOf(L"Foxtrot"), 4);
  EXPECT_EQ(Widget().ItemText(4, 1), L"quebec");
  EXPECT_EQ(Widget().SelectedRows(), std::vector<int>{4});
  EXPECT_EQ(ParamText(list.get(), "UIElementName", ""), "Foxtrot");
  EXPECT_EQ(list->HeldRowCount(), 5u);
}

// A hidden list draws no row: its rows make their cells only when a text is read, and a sort
// by a column's text (the caption criterion's, through the column's own cell) makes none.
TEST_F(ListRows, RowsMakeTheirCellsWhenATextIsFirstReadAndSortWithoutThem) {
  Open("ColumnToSort=1", false);
  auto cellsMade = [&] {
    std::vector<bool> made;
    for (int i = 0; i < Widget().RowCount(); ++i) made.push_back(list->RowObject(i)->HasCells());
    return made;
  };
  ASSERT_EQ(Widget().RowCount(), 5);
  EXPECT_EQ(cellsMade(), std::vector<bool>(5, false));
  // Sorted by the captions: kilo, lima, mike, november, oscar.
  EXPECT_EQ(Widget().ItemText(2, 1), L"mike");
  EXPECT_EQ(cellsMade(), (std::vector<bool>{false, false, true, false, false}));
  EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"Bravo", L"charlie", L"alpha", L"Echo", L"Delta"}));
  // Cells made follow their params from then on; the sort reads their texts.
  Rule("alpha")->FindByPath(CaptionCriterionPath())->SetParam("criterion_text", Value(std::string("zulu")));
  EXPECT_EQ(Widget().ItemText(RowOf(L"alpha"), 1), L"zulu");
  list->SetParam("SortDirection", Value::Int32(-1));
  EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"alpha", L"Delta", L"Echo", L"charlie", L"Bravo"}));
}

// A text that changes while the row shows is drawn again: the window keeps no texts of its own.
TEST_F(ListRows, AChangedTextOfAShownRowIsDrawnAgain) {
  Open("ColumnClick=0");
  const int row = RowOf(L"Echo");
  RECT cell{};
  cell.top = 1;
  cell.left = LVIR_LABEL;
  ASSERT_TRUE(::SendMessageW(ListWindow(), LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell)));
  ::MapWindowPoints(ListWindow(), nullptr, reinterpret_cast<POINT*>(&cell), 2);
  auto colours = [](const std::vector<DWORD>& pixels) { return std::set<DWORD>(pixels.begin(), pixels.end()).size(); };
  const auto before = testing::SettledScreen(cell);
  ASSERT_TRUE(before);
  ASSERT_GT(colours(*before), 1u) << "the cell shows no text";
  Rule("Echo")->FindByPath(CaptionCriterionPath())->SetParam("criterion_text", Value(std::string()));
  EXPECT_TRUE(PumpUntil([&] { return colours(testing::CaptureScreen(cell)) == 1; })) << "the old text still shows";
}

TEST_F(ListRows, ClosingTheWindowLetsEveryRowObjectGo) {
  Open();
  std::vector<RefPtr<TUILVItem>> rows;
  for (int i = 0; i < Widget().RowCount(); ++i) rows.emplace_back(list->RowObject(i));
  Close();
  for (const RefPtr<TUILVItem>& row : rows) {
    EXPECT_FALSE(row->GetElement());
    EXPECT_EQ(row->RefCount(), 1);
  }
}

TEST_F(ListRows, NotificationsForRowsWithoutRowObjectsChangeNothing) {
  Open("ColumnClick=0");
  // A row the control made no object for (its data points nowhere).
  const int stray = Widget().InsertRow(-1, 0x5A5A5A50);
  ASSERT_GE(stray, 0);
  Widget().SetRowSelected(0, false);
  Widget().SetRowSelected(stray, true);
  EXPECT_EQ(ParamText(list.get(), "UIElementName", ""), std::string(kUndefinedName));
  EXPECT_TRUE(list->GetParamDef("CurrentUIElement", Value()).IsEmpty());
  NMLVGETINFOTIPW tip{};
  wchar_t buffer[8] = L"keep";
  tip.hdr = {ListWindow(), static_cast<UINT_PTR>(::GetDlgCtrlID(ListWindow())), LVN_GETINFOTIPW};
  tip.pszText = buffer;
  tip.cchTextMax = 8;
  tip.iItem = stray;
  ::SendMessageW(::GetParent(ListWindow()), WM_NOTIFY, tip.hdr.idFrom, reinterpret_cast<LPARAM>(&tip));
  EXPECT_STREQ(buffer, L"");
  Widget().DeleteRow(stray);
  EXPECT_EQ(list->HeldRowCount(), 5u);
}

TEST_F(ListRows, InfoTipsAreTheHintCutToTheBuffer) {
  Open("ColumnClick=0");
  Rule("alpha")->AddParam("Hint", Value::Wide(L"  A rule for every window  "), kParamPersistable);
  struct Case {
    int room;
    const wchar_t* shown;
  } cases[] = {{64, L"A rule for every window"}, {7, L"A rule"}, {1, L""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    wchar_t buffer[70];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    NMLVGETINFOTIPW tip{};
    tip.hdr = {ListWindow(), static_cast<UINT_PTR>(::GetDlgCtrlID(ListWindow())), LVN_GETINFOTIPW};
    tip.pszText = buffer;
    tip.cchTextMax = c.room;
    tip.iItem = RowOf(L"alpha");
    ::SendMessageW(::GetParent(ListWindow()), WM_NOTIFY, tip.hdr.idFrom, reinterpret_cast<LPARAM>(&tip));
    EXPECT_STREQ(buffer, c.shown);
    // Nothing written past the buffer.
    EXPECT_EQ(buffer[c.room], L'#');
  }
}

// ------------------------------------------------------------------------------ check boxes

using ListCheckBoxes = ListTest;

TEST_F(ListCheckBoxes, AClickOnTheStateIconTogglesEnabledInOneUndoGroup) {
  struct Case {
    Value stored;
    const char* after;
    int image;  // before the click
  } cases[] = {{Value::Bool(true), "false", 1}, {Value::Bool(false), "true", 0}, {Value(), "true", 2}};
  Open("ColumnClick=0");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    Rule("Echo")->SetParam("Enabled", c.stored);
    const int row = RowOf(L"Echo");
    ASSERT_EQ(Widget().RowStateImage(row), c.image);
    const int opened = engine->opened;
    UINT where = 0;
    POINT client = StateIconPoint(row);
    ::ScreenToClient(ListWindow(), &client);
    ASSERT_EQ(Widget().RowAt(client, &where), row);
    ASSERT_TRUE(where & LVHT_ONITEMSTATEICON);
    // Another row's text first: two clicks on the icon in a row would be a double-click.
    Click(TextPoint(RowOf(L"Delta")));
    ASSERT_TRUE(PumpUntil([&] { return ParamText(list.get(), "UIElementName", "") == "Delta"; }));
    Click(StateIconPoint(row));
    ASSERT_TRUE(PumpUntil([&] { return Enabled("Echo") == c.after; })) << Enabled("Echo");
    Settle();
    EXPECT_EQ(engine->opened, opened + 1);
    EXPECT_EQ(engine->depth, 0);
    EXPECT_EQ(Widget().RowStateImage(row), std::string(c.after) == "true" ? 1 : 0);
    EXPECT_EQ(ParamText(list.get(), "UIElementName", ""), "Echo");
    EXPECT_EQ(Widget().SelectedRows(), std::vector<int>{row});
  }
}

TEST_F(ListCheckBoxes, SpaceTogglesTheFocusedRow) {
  Open("ColumnClick=0");
  Click(TextPoint(RowOf(L"charlie")));
  ASSERT_TRUE(PumpUntil([&] { return ParamText(list.get(), "UIElementName", "") == "charlie"; }));
  ASSERT_EQ(Enabled("charlie"), "true");
  KeyInto(Widget(), VK_SPACE);
  ASSERT_TRUE(PumpUntil([&] { return Enabled("charlie") == "false"; }));
  KeyInto(Widget(), VK_SPACE);
  ASSERT_TRUE(PumpUntil([&] { return Enabled("charlie") == "true"; }));
  EXPECT_EQ(Enabled("Delta"), "true");
}

// The share of the state icon's pixels that are clearly green (the checked image's tick).
double GreenShare(const std::vector<DWORD>& pixels) {
  int green = 0;
  for (DWORD p : pixels) {
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    if (g > 100 && g > r + 40 && g > b + 40) ++green;
  }
  return pixels.empty() ? 0 : static_cast<double>(green) / pixels.size();
}

TEST_F(ListCheckBoxes, ADisabledListShowsTheDisabledImagesAndWritesNothing) {
  Open("ColumnClick=0");
  const int row = RowOf(L"alpha");
  auto iconPixels = [&] {
    const RECT bounds = Widget().RowRect(row, LVIR_BOUNDS);
    const int size = ::MulDiv(16, Widget().PixelsPerInch(), 96);
    RECT icon{bounds.left, bounds.top, bounds.left + size, bounds.bottom};
    ::MapWindowPoints(ListWindow(), nullptr, reinterpret_cast<POINT*>(&icon), 2);
    ::RedrawWindow(ListWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return testing::SettledScreen(icon);
  };
  const auto enabled = iconPixels();
  ASSERT_TRUE(enabled);
  EXPECT_GT(GreenShare(*enabled), 0.03);

  list->SetEnabled(false);
  EXPECT_EQ(Widget().RowStateImage(row), 4);
  const auto disabled = iconPixels();
  ASSERT_TRUE(disabled);
  EXPECT_EQ(GreenShare(*disabled), 0.0);
  Click(StateIconPoint(row));
  Settle();
  EXPECT_EQ(Enabled("alpha"), "true");
  EXPECT_EQ(engine->opened, 0);

  list->SetEnabled(true);
  EXPECT_EQ(Widget().RowStateImage(row), 1);
  EXPECT_EQ(Enabled("alpha"), "true");
}

// --------------------------------------------------------------------------------- sorting

using ListSorting = ListTest;

// The sorts the list window is asked for (LVM_SORTITEMS), counted on its way in.
struct SortCounter {
  static inline int sorts = 0;
  static inline WNDPROC next = nullptr;
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == LVM_SORTITEMS) ++sorts;
    return ::CallWindowProcW(next, window, message, wParam, lParam);
  }
  explicit SortCounter(HWND window) : window_(window) {
    sorts = 0;
    next = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
  }
  ~SortCounter() {
    if (::IsWindow(window_)) ::SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(next));
  }
  HWND window_;
};

// Each click sorts once: the column and direction it sets do not sort on their own first.
TEST_F(ListSorting, HeaderClicksReverseTheColumnAndAnotherColumnSortsAscending) {
  Open();
  const SortCounter counter(ListWindow());
  const std::vector<std::wstring> ascending{L"alpha", L"Bravo", L"charlie", L"Delta", L"Echo"};
  const std::vector<std::wstring> descending(ascending.rbegin(), ascending.rend());
  // ColumnClick sorts at the fill.
  EXPECT_EQ(Column(0), ascending);
  struct Step {
    int column;
    int direction;
    std::vector<std::wstring> names;
  } steps[] = {{0, -1, descending},
               {0, 1, ascending},
               {1, 1, {L"Bravo", L"charlie", L"alpha", L"Echo", L"Delta"}},
               {1, -1, {L"Delta", L"Echo", L"alpha", L"charlie", L"Bravo"}}};
  bool right = false;
  for (const Step& step : steps) {
    Click(HeaderPoint(step.column, right = !right));
    ASSERT_TRUE(PumpUntil([&] { return Column(0) == step.names; })) << step.column << " " << step.direction;
    EXPECT_EQ(ParamInt(list.get(), "ColumnToSort", -1), step.column);
    EXPECT_EQ(ParamInt(list.get(), "SortDirection", 0), step.direction);
    EXPECT_EQ(SortCounter::sorts, 1) << step.column << " " << step.direction;
    SortCounter::sorts = 0;
  }
}

TEST_F(ListSorting, AStoredDirectionOfZeroSortsAscendingAndReadsOne) {
  Open("SortDirection=0", false);
  EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"alpha", L"Bravo", L"charlie", L"Delta", L"Echo"}));
  EXPECT_EQ(ParamInt(list.get(), "SortDirection", 0), 1);
}

// Rules ordered by a numeric "Order" (alpha 0, Bravo 10 ... Echo 40), shown in that order.
class ListOrderedByParam : public ListTest {
 protected:
  void OpenOrdered() {
    for (const RuleSpec& spec : kRules) Rule(spec.name)->AddParam("Order", Value::Int32(0), kParamPersistable);
    int order = 50;
    for (const char* name : {"Echo", "Delta", "charlie", "Bravo", "alpha"}) Rule(name)->SetParam("Order", Value::Int32(order -= 10));
    Open("ColumnClick=0\\SortParam=Order\\SortNumeric=1", false);
    ASSERT_EQ(Column(0), (std::vector<std::wstring>{L"alpha", L"Bravo", L"charlie", L"Delta", L"Echo"}));
  }
};

TEST_F(ListOrderedByParam, AChangedSortValueResortsAtTheNextCommandUpdate) {
  OpenOrdered();
  Rule("alpha")->SetParam("Order", Value::Int32(100));
  // Not at once: the order waits for the posted request or the next command update.
  EXPECT_EQ(Widget().ItemText(0, 0), L"alpha");
  RefPtr<IUICommand> command = CreateBOMObject("bomuicommand", "Probe").Query<IUICommand>();
  list->UpdateCommand(command.get(), list.get());
  EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"Bravo", L"charlie", L"Delta", L"Echo", L"alpha"}));
}

// Nothing in this program updates commands (no application, no command-state timer): the
// only thing that can sort before the fence is the list's own posted request, and the fence's
// message, posted after it, is handled after it.
TEST_F(ListOrderedByParam, AChangedSortValueShowsOnceThePostedMessagesAreHandled) {
  OpenOrdered();
  const SortCounter counter(ListWindow());
  Rule("alpha")->SetParam("Order", Value::Int32(100));
  Fence();
  EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"Bravo", L"charlie", L"Delta", L"Echo", L"alpha"}));
  EXPECT_EQ(SortCounter::sorts, 1);
}

// Several rows' places changed in one go (as a move between rules rewrites both) sort once,
// with every new value in.
TEST_F(ListOrderedByParam, SeveralChangedSortValuesSortOnce) {
  OpenOrdered();
  const SortCounter counter(ListWindow());
  Rule("alpha")->SetParam("Order", Value::Int32(25));
  Rule("Echo")->SetParam("Order", Value::Int32(5));
  Rule("Bravo")->SetParam("Order", Value::Int32(60));
  Fence();
  EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"Echo", L"charlie", L"alpha", L"Delta", L"Bravo"}));
  EXPECT_EQ(SortCounter::sorts, 1);
  // A later change is heard again: the request answered, the next one posts anew.
  Rule("Bravo")->SetParam("Order", Value::Int32(1));
  Fence();
  EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"Bravo", L"Echo", L"charlie", L"alpha", L"Delta"}));
  EXPECT_EQ(SortCounter::sorts, 2);
}

// A sort that runs before the posted request is handled (a drop, a header click, the command
// update) takes the request with it: the list is not sorted a second time.
TEST_F(ListOrderedByParam, ASortBeforeThePostedRequestLeavesItNothingToDo) {
  OpenOrdered();
  const SortCounter counter(ListWindow());
  Rule("alpha")->SetParam("Order", Value::Int32(100));
  RefPtr<IUICommand> command = CreateBOMObject("bomuicommand", "Probe").Query<IUICommand>();
  list->UpdateCommand(command.get(), list.get());
  EXPECT_EQ(SortCounter::sorts, 1);
  Fence();
  EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"Bravo", L"charlie", L"Delta", L"Echo", L"alpha"}));
  EXPECT_EQ(SortCounter::sorts, 1);
}

// ------------------------------------------------------------------- double-click and Enter

class ListDoubleClicks : public ListTest {
 protected:
  // The list opened with its double-click command, a probe that counts its runs.
  RefPtr<TProbeCommand> OpenWithDoubleClickCommand() {
    Open("ColumnClick=0\\DoubleClickCommand=commands/Open");
    auto command = AddCommandNode(list.get(), "test_probecommand", "Open").Query<TProbeCommand>();
    if (auto slave = RefPtr<IBOMObject>(command.get()).Query<IBOMObjectSlave>(); slave && !command->IsAttached())
      slave->Attach(list->FindByPath("commands").Query<IBOMObjectOwner>().get());
    return command;
  }
};

TEST_F(ListDoubleClicks, ListenersHearTheRowsPathAndTheParamReadsEmptyAfter) {
  Open("ColumnClick=0");
  auto recorder = MakeRef<ParamRecorder>();
  recorder->element = list.get();
  list->AddSession(recorder.get());
  DoubleClick(TextPoint(RowOf(L"charlie")));
  auto heardDoubleClick = [&] {
    for (const auto& [name, value] : recorder->heard)
      if (name == "DoubleClicked") return true;
    return false;
  };
  ASSERT_TRUE(PumpUntil(heardDoubleClick));
  KeyInto(Widget(), VK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return std::count_if(recorder->heard.begin(), recorder->heard.end(), [](const auto& h) {
                                 return h.first == "DoubleClicked";
                               }) == 2; }));
  list->RemoveSession(recorder.get());
  std::vector<std::wstring> told;
  for (const auto& [name, value] : recorder->heard)
    if (name == "DoubleClicked") told.push_back(value);
  EXPECT_EQ(told, (std::vector<std::wstring>{L"window_rules/charlie", L"window_rules/charlie"}));
  EXPECT_EQ(Text(list.get(), "DoubleClicked"), L"");
}

TEST_F(ListDoubleClicks, DoubleClickCommandRunsWithTheRowsPath) {
  auto command = OpenWithDoubleClickCommand();
  ASSERT_TRUE(command);
  DoubleClick(TextPoint(RowOf(L"Bravo")));
  ASSERT_TRUE(PumpUntil([&] { return command->runs == 1; }));
  EXPECT_EQ(Text(command.get(), "ParamValue"), L"window_rules/Bravo");
  EXPECT_EQ(Text(list.get(), "DoubleClicked"), L"");
}

// A busy program handles a click after the pointer has moved on, maybe over another row: the
// click acts on the row it landed on, a single click's check box as a double click's command.
TEST_F(ListDoubleClicks, AClickHandledAfterThePointerMovedOnActsOnTheRowItLandedOn) {
  auto command = OpenWithDoubleClickCommand();
  ASSERT_TRUE(command);
  // The rows the pointer goes on to are the selected ones, where a click read there would act.
  Click(TextPoint(RowOf(L"Delta")));
  ASSERT_TRUE(PumpUntil([&] { return ParamText(list.get(), "UIElementName", "") == "Delta"; }));
  ASSERT_EQ(Enabled("Echo"), "true");
  ASSERT_EQ(Enabled("Delta"), "true");

  ClickHandledAfterThePointerLeft(StateIconPoint(RowOf(L"Echo")), StateIconPoint(RowOf(L"Delta")), false);
  EXPECT_EQ(Enabled("Echo"), "false") << "the click did not toggle the row it landed on";
  EXPECT_EQ(Enabled("Delta"), "true") << "the click toggled the row under the pointer";
  ASSERT_TRUE(PumpUntil([&] { return ParamText(list.get(), "UIElementName", "") == "Echo"; }));

  ClickHandledAfterThePointerLeft(TextPoint(RowOf(L"Bravo")), TextPoint(RowOf(L"Echo")), true);
  EXPECT_EQ(command->runs, 1) << "the double click ran no command";
  EXPECT_EQ(Text(command.get(), "ParamValue"), L"window_rules/Bravo");
}

TEST_F(ListDoubleClicks, EnterThatRunsAShortCutDoesNotRunTheDoubleClickCommandAgain) {
  RefPtr<TProbeCommand> command;
  beforeAttach = [&] {
    command = AddCommandNode(list.get(), "test_probecommand{Shortcut=Enter}", "Open").Query<TProbeCommand>();
  };
  Open("ColumnClick=0\\DoubleClickCommand=commands/Open");
  ASSERT_TRUE(command);
  Click(TextPoint(RowOf(L"Bravo")));
  ASSERT_TRUE(PumpUntil([&] { return ParamText(list.get(), "UIElementName", "") == "Bravo"; }));
  KeyInto(Widget(), VK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return command->runs > 0; }));
  // A key pressed after Enter: once the thread has taken it (its toggle state flips), Enter's
  // key-up was handled before it, and had it run the command, it would have by then.
  const SHORT toggle = ::GetKeyState(VK_SHIFT) & 1;
  KeyInto(Widget(), VK_SHIFT);
  ASSERT_TRUE(PumpUntil([&] { return (::GetKeyState(VK_SHIFT) & 1) != toggle; }));
  EXPECT_EQ(command->runs, 1);
  DoubleClick(TextPoint(RowOf(L"Bravo")));
  ASSERT_TRUE(PumpUntil([&] { return command->runs == 2; }));
}

// A window that closes on Enter's key-down (its default button) leaves the key-up to the window
// that has the focus next, often the list it was opened from: that key-up is no Enter of the
// list's and opens nothing, while an Enter pressed in the list still does.
TEST_F(ListDoubleClicks, AnEnterPressedInAnotherWindowOpensNothingAtItsKeyUpInTheList) {
  auto command = OpenWithDoubleClickCommand();
  ASSERT_TRUE(command);
  Click(TextPoint(RowOf(L"Bravo")));
  ASSERT_TRUE(PumpUntil([&] { return ParamText(list.get(), "UIElementName", "") == "Bravo"; }));
  const auto key = [](WORD vk, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = flags;
    ::SendInput(1, &input, sizeof input);
  };
  // Once the thread has taken a Shift typed after the keys before (its toggle state flips),
  // it has handled those keys too.
  const auto handled = [&] {
    const SHORT toggle = ::GetKeyState(VK_SHIFT) & 1;
    key(VK_SHIFT, 0);
    key(VK_SHIFT, KEYEVENTF_KEYUP);
    return PumpUntil([&] { return (::GetKeyState(VK_SHIFT) & 1) != toggle; });
  };
  {
    win::Window other(::CreateWindowExW(0, L"BUTTON", L"OK", WS_POPUP | WS_VISIBLE | BS_DEFPUSHBUTTON, 40, 40, 80, 30,
                                        nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(other);
    ::SetFocus(other.get());
    ASSERT_EQ(::GetFocus(), other.get());
    key(VK_RETURN, 0);
    ASSERT_TRUE(handled());
    ASSERT_EQ(::GetFocus(), other.get()) << "Enter's key-down did not stay in the other window";
  }
  ::SetFocus(ListWindow());
  ASSERT_EQ(::GetFocus(), ListWindow());
  key(VK_RETURN, KEYEVENTF_KEYUP);
  // Had the key-up run the command, it would have by the time a later key is handled.
  ASSERT_TRUE(handled());
  EXPECT_EQ(command->runs, 0) << "the key-up of an Enter pressed elsewhere ran the double-click command";
  KeyInto(Widget(), VK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return command->runs == 1; })) << "Enter in the list ran nothing";
  EXPECT_EQ(Text(command.get(), "ParamValue"), L"window_rules/Bravo");
}

}  // namespace
}  // namespace cadrelle::listtest
