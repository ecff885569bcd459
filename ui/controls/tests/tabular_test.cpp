// The tabular layout: the size arithmetic of one axis as tables of cases, then real
// containers in a window laid out from small documents (the worked example and the edge
// cases as one table), the grid against spans a document gets wrong, margins at other
// densities and font sizes, the captioned group, children that adjust what they are given,
// and an options page whose windows are checked on their relations.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/storage/hier_storage.h"
#include "support/tests/helpers/screen_pixels.h"
#include "ui/controls/tabular/tabular_container.h"
#include "ui/controls/tabular/tabular_sizes.h"
#include "ui/controls/tests/kinds_fixture.h"
#include "ui/widgets/text_label.h"
#include "ui/widgets/text_metrics.h"

namespace cadrelle::controltest {
namespace {

// ------------------------------------------------------------------------ size arithmetic

struct SpanCase {
  const char* what;
  std::vector<int> mins, maxs;
  int first, span, need, limit;
  bool noMax;
  int spacing;
  std::vector<int> wantMins, wantMaxs;
};

TEST(TabularSizes, SpansShareTheirNeedAndLimit) {
  const SpanCase cases[] = {
      {"bounded columns above the limit are lowered evenly", {10, 10}, {50, 50}, 0, 2, 20, 60, false, 0, {10, 10},
       {30, 30}},
      {"lowering stops at a column's minimum", {10, 45}, {50, 50}, 0, 2, 20, 60, false, 0, {10, 45}, {15, 45}},
      {"without a maximum the open columns become unbounded", {10, 10}, {50, 0}, 0, 2, 20, 0, true, 0, {10, 10},
       {50, -1}},
      {"a need above the minimums grows the leftmost growable column to its maximum first; open columns under the "
       "limit are held at their minimums",
       {10, 10}, {15, 0}, 0, 2, 40, 100, false, 0, {15, 25}, {15, 25}},
      {"spacing counts into the need", {10, 10}, {0, 0}, 0, 2, 30, 30, false, 6, {14, 10}, {14, 10}},
      {"a need no column can take goes to the last one", {10, 10}, {10, 10}, 0, 2, 30, 30, false, 0, {10, 20},
       {10, 20}},
      {"bounded columns that alone pass the limit hand it to the first column", {10, 10}, {70, 0}, 0, 2, 20, 50, false,
       0, {10, 10}, {50, 0}},
      {"bounded columns beyond the limit leave the rest to the open one", {10, 10, 10}, {0, 30, 30}, 0, 3, 20, 45,
       false, 0, {10, 10, 10}, {15, 30, 30}},
      {"a span running past the end is cut", {10, 10}, {0, 0}, 1, 5, 30, 0, true, 0, {10, 30}, {0, -1}},
  };
  for (const SpanCase& c : cases) {
    std::vector<int> mins = c.mins, maxs = c.maxs;
    tabular::ApplySpan(mins, maxs, c.first, c.span, c.need, c.limit, c.noMax, c.spacing);
    EXPECT_EQ(mins, c.wantMins) << c.what;
    EXPECT_EQ(maxs, c.wantMaxs) << c.what;
  }
}

TEST(TabularSizes, SingleSpansTotalsAndDistribution) {
  struct Single {
    const char* what;
    int min, max, need, limit;
    bool noMax;
    int wantMin, wantMax;
  };
  const Single singles[] = {
      {"first cell sets both", 0, 0, 30, 40, false, 30, 40},
      {"a smaller limit than the minimum is raised to it", 0, 0, 30, 20, false, 30, 30},
      {"no maximum makes the column unbounded", 0, 40, 30, 0, true, 30, -1},
      {"unbounded stays unbounded", 0, -1, 30, 40, false, 30, -1},
      {"a larger need raises a maximum below it", 10, 20, 30, 25, false, 30, 30},
  };
  for (const Single& s : singles) {
    std::vector<int> mins{s.min}, maxs{s.max};
    tabular::ApplySingleSpan(mins, maxs, 0, s.need, s.limit, s.noMax);
    EXPECT_EQ(mins[0], s.wantMin) << s.what;
    EXPECT_EQ(maxs[0], s.wantMax) << s.what;
  }
  std::vector<int> maxs{-1, 40};
  const tabular::AxisTotals open = tabular::ComputeTotals(maxs, {50, 30}, 10, 10, 5);
  EXPECT_EQ(open.minimum, 105);
  EXPECT_EQ(open.maximum, 0) << "one unbounded column leaves the whole unbounded";
  EXPECT_EQ(maxs, (std::vector<int>{0, 40}));
  std::vector<int> bounded{60, 40};
  EXPECT_EQ(tabular::ComputeTotals(bounded, {50, 30}, 10, 10, 5).maximum, 125);

  std::vector<int> sizes{50, 30};
  tabular::Distribute(sizes, {0, 40}, 0, 2, 95);
  EXPECT_EQ(sizes, (std::vector<int>{135, 40})) << "even shares, each stopping at its maximum";
  std::vector<int> capped{20, 20};
  tabular::Distribute(capped, {30, 25}, 0, 2, 100);
  EXPECT_EQ(capped, (std::vector<int>{30, 25})) << "what no entry can take is left over";
}

// ------------------------------------------------------------------------- real containers

void EnsureTabularClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    EnsureKindClasses();
    RegisterTabularClasses();
  });
}

// A container loaded from a document, in the stand-in window, realized.
struct TabularWindow {
  RefPtr<TStandInWindow> window;
  RefPtr<TUITabularContainerControl> container;

  explicit TabularWindow(const std::string& type, const std::string& document,
                         std::string_view windowText = "test_uiwindow{Left=40\\Top=40\\Width=520\\Height=420}") {
    EnsureTabularClasses();
    window = MakeWindow(windowText);
    RefPtr<IBOMObject> made = CreateBOMObject(type, "t");
    container = made.Query<TUITabularContainerControl>();
    RefPtr<IHierStorage> storage = OpenXMLTextStorage(document);
    if (storage && container) made.Query<IPersistObject>()->Load(storage.get());
    window->AddContentItem(made);
    AttachRoot(window.get());
    window->Realize();
  }
  ~TabularWindow() { DetachRoot(window.get()); }
  TabularWindow(const TabularWindow&) = delete;
  TabularWindow& operator=(const TabularWindow&) = delete;

  RefPtr<IUIControl> Child(std::string_view name) const { return container->FindControl(name); }
};

// A child of the documents: a frame of the given size range and size.
std::string Child(const char* name, int minWidth, int maxWidth, int width, const char* more = "") {
  return "<control name=\"" + std::string(name) + "\" MinWidth=\"" + std::to_string(minWidth) + "\" MaxWidth=\"" +
         std::to_string(maxWidth) + "\" Width=\"" + std::to_string(width) + "\" Left=\"777\" Height=\"20\" " + more +
         "/>";
}

class TabularLayout : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    EnsureTabularClasses();
  }
};

struct Placed {
  const char* name;
  int left, width;
};

struct LayoutCase {
  const char* what;
  std::string table;    // the <table> element
  std::string content;  // the children
  int width;            // the container's
  std::vector<Placed> placed;
  int totalMinWidth;  // -1: not checked
  const char* syncedParam;
  int syncedValue;
};

TEST_F(TabularLayout, EdgeCasesPlaceTheirChildren) {
  const LayoutCase cases[] = {
      {"worked example",
       R"(<table halign="justify" hspacing="5" lmargin="10" rmargin="10"><tr><td name="a"/><td name="b"/></tr></table>)",
       Child("a", 50, 0, 50) + Child("b", 30, 40, 30), 200, {{"a", 10, 135}, {"b", 150, 40}}, 105, nullptr, 0},
      {"left table: columns take the children's widths, Width synced",
       R"(<table hspacing="3" lmargin="4" rmargin="6" sync="Width"><tr><td name="a"/><td name="b"/></tr></table>)",
       Child("a", 20, 0, 50) + Child("b", 30, 0, 30), 200, {{"a", 4, 50}, {"b", 57, 30}}, 63, "Width", 93},
      {"justify up to the maximums",
       R"(<table halign="justify"><tr><td name="a"/><td name="b"/></tr></table>)",
       Child("a", 20, 60, 20) + Child("b", 20, 30, 20), 200, {{"a", 0, 60}, {"b", 60, 30}}, 40, nullptr, 0},
      {"even_up button row: one width, a 7 px lmargin widens its own column",
       R"(<table halign="justify" halignmode="even_up" hspacing="10" sync="MinWidth;MaxWidth;Width;MinHeight;Height">)"
       R"(<tr><td name="a"/><td name="b"/><td name="c" lmargin="7"/></tr></table>)",
       Child("a", 75, 0, 75) + Child("b", 60, 0, 60) + Child("c", 50, 0, 50), 300,
       {{"a", 0, 75}, {"b", 85, 75}, {"c", 177, 75}}, 252, "MaxWidth", 252},
      {"even_up single column gains the margins of all its cells",
       R"(<table halign="justify" halignmode="even_up"><tr name="0"><td name="a" lmargin="2" rmargin="3"/></tr>)"
       R"(<tr name="1"><td name="b" lmargin="2" rmargin="3"/></tr><tr name="2"><td name="c" lmargin="2" rmargin="3"/></tr></table>)",
       Child("a", 40, 0, 40) + Child("b", 30, 0, 30) + Child("c", 20, 0, 20), 55,
       {{"a", 2, 50}, {"b", 2, 50}, {"c", 2, 50}}, 55, nullptr, 0},
      {"fill: the free width becomes the gap after each column",
       R"(<table halign="fill" lmargin="10" rmargin="10"><tr><td name="a"/><td name="b"/></tr></table>)",
       Child("a", 30, 0, 30) + Child("b", 50, 0, 50), 200, {{"a", 10, 30}, {"b", 90, 50}}, 100, nullptr, 0},
      {"center ignores the table's margins",
       R"(<table halign="center" lmargin="40"><tr><td name="a"/><td name="b"/></tr></table>)",
       Child("a", 30, 0, 30) + Child("b", 50, 0, 50), 200, {{"a", 60, 30}, {"b", 90, 50}}, 120, nullptr, 0},
      {"right keeps the Width sync",
       R"(<table halign="right" rmargin="5" sync="Width"><tr><td name="a"/></tr></table>)", Child("a", 30, 0, 30), 200,
       {{"a", 165, 30}}, 35, "Width", 200},
      {"rowspan 3 pushes the next rows right; a row running into the column count ends there",
       R"(<table><tr name="0"><td name="a" rowspan="3"/><td name="b"/></tr><tr name="1"><td name="c"/><td name="e"/></tr>)"
       R"(<tr name="2"><td name="d"/></tr></table>)",
       Child("a", 30, 0, 30) + Child("b", 40, 0, 40) + Child("c", 40, 0, 40) + Child("d", 40, 0, 40) +
           Child("e", 40, 0, 40),
       200, {{"a", 0, 30}, {"b", 30, 40}, {"c", 30, 40}, {"d", 30, 40}, {"e", 777, 40}}, 70, nullptr, 0},
      {"a child without MaxWidth makes the total maximum 0",
       R"(<table lmargin="10" sync="MaxWidth"><tr><td name="a"/><td name="b"/></tr></table>)",
       Child("a", 30, 0, 30) + Child("b", 30, 40, 30), 200, {{"a", 10, 30}, {"b", 40, 30}}, 70, "MaxWidth", 0},
      {"bounded children sum up into the total maximum",
       R"(<table lmargin="10" sync="MaxWidth"><tr><td name="a"/><td name="b"/></tr></table>)",
       Child("a", 30, 50, 30) + Child("b", 30, 40, 30), 200, {{"a", 10, 30}, {"b", 40, 30}}, 70, "MaxWidth", 100},
      {"a hidden child keeps its place",
       R"(<table hspacing="2"><tr><td name="a"/><td name="b"/><td name="c"/></tr></table>)",
       Child("a", 30, 0, 30) + Child("b", 40, 0, 40, "Visible=\"0\"") + Child("c", 20, 0, 20), 200,
       {{"a", 0, 30}, {"b", 32, 40}, {"c", 74, 20}}, 94, nullptr, 0},
      {"a -1 margin puts the up-down one pixel over its edit and shrinks its column",
       R"(<table><tr><td name="edit"/><td name="updown" lmargin="-1"/></tr></table>)",
       Child("edit", 50, 0, 50) + Child("updown", 17, 17, 17), 200, {{"edit", 0, 50}, {"updown", 49, 17}}, 66,
       nullptr, 0},
      {"a colspan covers the columns below it and is justified to them",
       R"(<table hspacing="4"><tr name="0"><td name="a"/><td name="b"/></tr><tr name="1"><td name="w" colspan="2" halign="justify"/></tr></table>)",
       Child("a", 30, 0, 30) + Child("b", 40, 0, 40) + Child("w", 20, 0, 20), 200,
       {{"a", 0, 30}, {"b", 34, 40}, {"w", 0, 74}}, 74, nullptr, 0},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    TabularWindow tw("tabular", "<control name=\"t\" Width=\"" + std::to_string(c.width) + "\" Height=\"200\">" +
                                    c.table + "<content>" + c.content + "</content></control>");
    ASSERT_TRUE(tw.container);
    for (const Placed& p : c.placed) {
      RefPtr<IUIControl> child = tw.Child(p.name);
      ASSERT_TRUE(child) << p.name;
      EXPECT_EQ(child->GetLeft(), p.left) << p.name;
      EXPECT_EQ(child->GetWidth(), p.width) << p.name;
      // The params reach the windows.
      if (child->GetVisible() && child->GetLeft() != 777) {
        EXPECT_EQ(child->GetControl()->Left(), p.left) << p.name;
      }
    }
    if (c.totalMinWidth >= 0) {
      EXPECT_EQ(tw.container->TotalMinWidth(), c.totalMinWidth);
    }
    if (c.syncedParam) {
      EXPECT_EQ(tw.container->GetParamDef(c.syncedParam, Value()).ToInt32(), c.syncedValue) << c.syncedParam;
    }
  }
}

TEST_F(TabularLayout, OnlyCenterJustifyAndFillGiveUpTheWidthSync) {
  for (const char* align : {"left", "right", "center", "justify", "fill", "nonsense"}) {
    TabularWindow tw("tabular", std::string("<control name=\"t\" Width=\"100\" Height=\"50\"><table halign=\"") + align +
                                    "\" sync=\"Width;Height\"><tr><td name=\"a\"/></tr></table><content>" +
                                    Child("a", 10, 0, 10) + "</content></control>");
    const bool kept = std::string(align) == "left" || std::string(align) == "right" || std::string(align) == "nonsense";
    EXPECT_EQ(tw.container->IsFixedWidth(), kept) << align;
    EXPECT_TRUE(tw.container->IsFixedHeight()) << align;
  }
}

TEST_F(TabularLayout, SpansADocumentGetsWrongStayInsideTheGrid) {
  // z is pushed right by x's rowspan and its colspan runs past the last column; the other
  // spans are nonsense numbers.
  TabularWindow tw("tabular",
                   R"(<control name="t" Width="300" Height="300"><table>)"
                   R"(<tr name="0"><td name="x" rowspan="2"/><td name="y"/></tr>)"
                   R"(<tr name="1"><td name="z" colspan="2"/></tr>)"
                   R"(<tr name="2"><td name="n" colspan="-4" rowspan="0"/><td name="huge" rowspan="2000000000"/></tr>)"
                   R"(</table><content>)" +
                       Child("x", 20, 0, 20) + Child("y", 20, 0, 20) + Child("z", 20, 0, 20) + Child("n", 20, 0, 20) +
                       Child("huge", 20, 0, 20) + "</content></control>");
  EXPECT_EQ(tw.container->ColumnCount(), 2);
  EXPECT_EQ(tw.container->RowCount(), 2 + kMaxTableSpan);
  EXPECT_EQ(tw.container->ControlAt(1, 1).get(), tw.Child("z").get());
  EXPECT_EQ(tw.container->ControlAt(1, 0).get(), tw.Child("x").get());
  EXPECT_EQ(tw.container->ControlAt(2, 0).get(), tw.Child("n").get());
  EXPECT_EQ(tw.container->ControlAt(2 + kMaxTableSpan - 1, 1).get(), tw.Child("huge").get());
  EXPECT_EQ(tw.Child("z")->GetLeft(), 20);
  EXPECT_GE(tw.Child("z")->GetWidth(), 0);
}

TEST_F(TabularLayout, MarginsScaleWithDensityAndFontSize) {
  TabularWindow tw("tabular", R"(<control name="t" Width="100" Height="50"><table lmargin="10" hspacing="-3"/></control>)");
  RefPtr<IUITable> table = tw.container->Table();
  ASSERT_TRUE(table);
  EXPECT_EQ(table->GetLeftMargin(), 10);
  tw.window->GetForm()->SetPixelsPerInch(144);
  EXPECT_EQ(table->GetLeftMargin(), 15);
  EXPECT_EQ(table->GetHSpacing(), -5) << "negative sizes scale too (MulDiv rounds)";
  tw.window->GetForm()->SetPixelsPerInch(96);
  SetUIFontSize(10);
  EXPECT_EQ(table->GetLeftMargin(), 13);
  SetUIFontSize(8);
  EXPECT_EQ(table->GetTopMargin(), 0);
}

TEST_F(TabularLayout, CellsInheritAlignmentAndMarginsFromTheirRow) {
  TabularWindow tw("tabular",
                   R"(<control name="t" Width="100" Height="50"><table valign="bottom" lmargin="9">)"
                   R"(<tr halign="right" lmargin="4"><td name="a"/><td name="b" halign="Center" lmargin="2"/></tr>)"
                   R"(</table></control>)");
  RefPtr<IBOMObject> row = tw.container->Table()->GetRows()->GetItemI(0);
  RefPtr<IUITableData> a = row.Query<IUITableRow>()->GetCells()->GetItemI(0).Query<IUITableData>();
  RefPtr<IUITableData> b = row.Query<IUITableRow>()->GetCells()->GetItemI(1).Query<IUITableData>();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->GetHAlign(), kAlignTrail);
  EXPECT_EQ(a->GetVAlign(), kAlignTrail) << "the row has none: the table's";
  EXPECT_EQ(a->GetLeftMargin(), 4) << "the row's, never the table's";
  EXPECT_EQ(b->GetHAlign(), kAlignNone) << "texts compare with case";
  EXPECT_EQ(b->GetLeftMargin(), 2);
  EXPECT_EQ(tw.container->Table()->GetHAlign(), kAlignLead) << "a table without halign is left";
  b->SetHAlign(kAlignFill);
  EXPECT_EQ(b->GetHAlign(), kAlignFill);
  b->SetHAlign(9);
  EXPECT_EQ(ParamText(b.get(), "halign", ""), "none");
}

TEST_F(TabularLayout, CaptionedGroupStartsItsGridBelowTheCaption) {
  const std::string table = R"(<table tmargin="30" lmargin="8"><tr><td name="a"/></tr></table>)";
  TabularWindow captioned("tabulargroup", "<control name=\"t\" Caption=\"  Options \" Width=\"200\" Height=\"100\">" +
                                              table + "<content>" + Child("a", 20, 0, 20) + "</content></control>");
  widgets::Widget* box = captioned.container->GetControl();
  EXPECT_EQ(box->Caption(), L" Options ");
  const SIZE text = widgets::MeasureWidgetText(*box, L" Options ", DT_SINGLELINE);
  EXPECT_EQ(captioned.Child("a")->GetTop(), text.cy + 5);
  EXPECT_EQ(captioned.Child("a")->GetLeft(), 8);
  captioned.container->SetWidth(3);
  EXPECT_EQ(captioned.container->GetWidth(), text.cx + 15);
  EXPECT_EQ(captioned.container->GetMinWidth(), text.cx + 15);
  captioned.container->SetMaxWidth(0);
  EXPECT_EQ(captioned.container->GetMaxWidth(), 0) << "no maximum stays no maximum";

  TabularWindow bare("tabulargroup", "<control name=\"t\" Width=\"200\" Height=\"100\">" + table + "<content>" +
                                         Child("a", 20, 0, 20) + "</content></control>");
  EXPECT_EQ(bare.Child("a")->GetTop(), 30) << "without a caption the table's tmargin applies";
}

// A frame that moves every value set on it by one pixel: it never settles.
class TRestlessControl : public TUIControl {
 public:
  bool VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                         IBOMObject* sender) override {
    const bool geometry = name == "Left" || name == "Top" || name == "Width" || name == "Height";
    if (!geometry || adjusting_ || !HasControl() || newValue.IsEmpty())
      return TUIControl::VerifyParamChange(name, oldValue, newValue, sender);
    ++sets;
    adjusting_ = true;
    SetParam(name, Value::Int32(newValue.ToInt32() + 1));
    adjusting_ = false;
    return false;
  }
  int sets = 0;

 private:
  bool adjusting_ = false;
};

TEST_F(TabularLayout, ChildrenThatNeverSettleEndTheLayout) {
  static std::once_flag once;
  std::call_once(once, [] { RegisterObjectClass(ClassRef<TRestlessControl>, "test_restless"); });
  TabularWindow tw("tabular", R"(<control name="t" Width="200" Height="100"><table halign="justify" valign="justify">)"
                              R"(<tr><td name="r"/><td name="a"/></tr></table><content>)"
                              R"(<control name="r" type="test_restless" MinWidth="20" Width="20" Height="20"/>)" +
                                  Child("a", 20, 0, 20) + "</content></control>");
  auto* restless = dynamic_cast<TRestlessControl*>(tw.Child("r").get());
  ASSERT_TRUE(restless);
  const int afterRealize = restless->sets;
  EXPECT_GT(afterRealize, 0);
  tw.container->SetWidth(300);  // a stretched width lays out again, and ends again
  EXPECT_GT(restless->sets, afterRealize);
  // Each pass gives up after 8 restarts (a restart comes at the first value moved).
  EXPECT_LE(restless->sets - afterRealize, 8 * 4) << "more than one pass";
  EXPECT_GT(tw.Child("a")->GetLeft(), 0) << "the settled child is still placed";
}

TEST_F(TabularLayout, AWrappingLabelRestartsThePassOnce) {
  TabularWindow tw("tabular",
                   R"(<control name="t" Width="120" Height="300"><table halign="justify" vspacing="4">)"
                   R"(<tr name="0"><td name="label"/></tr><tr name="1"><td name="below"/></tr></table><content>)"
                   R"(<control name="label" type="label" AutoSize="-1" WordWrap="-1" MinWidth="10" Width="400")"
                   R"( Caption="A label long enough to wrap over several lines in a narrow column"/>)" +
                       Child("below", 20, 0, 20) + "</content></control>");
  RefPtr<IUIControl> label = tw.Child("label");
  EXPECT_EQ(label->GetWidth(), 120);
  const SIZE wrapped = dynamic_cast<widgets::Label*>(label->GetControl())->MeasureCaption(120);
  EXPECT_EQ(label->GetHeight(), wrapped.cy);
  EXPECT_GT(wrapped.cy, widgets::MeasureWidgetText(*label->GetControl(), L"A", DT_SINGLELINE).cy)
      << "the text wraps at this width";
  EXPECT_EQ(tw.Child("below")->GetTop(), label->GetTop() + label->GetHeight() + 4)
      << "the row below follows the wrapped height";
}

TEST_F(TabularLayout, ResizingAJustifiedContainerArrangesAgain) {
  TabularWindow tw("tabular", R"(<control name="t" Width="200" Height="100"><table halign="justify" hspacing="5">)"
                              R"(<tr><td name="a"/><td name="b"/></tr></table><content>)" +
                                  Child("a", 50, 0, 50) + Child("b", 30, 40, 30) + "</content></control>");
  EXPECT_EQ(tw.Child("a")->GetWidth(), 155);
  tw.container->SetWidth(300);
  EXPECT_EQ(tw.Child("a")->GetWidth(), 255);
  EXPECT_EQ(tw.Child("b")->GetLeft(), 260);
  // A limit change measures again: b's column widens to 45 (b itself stays within its 40).
  tw.Child("b")->SetParam("MinWidth", Value::Int32(45));
  EXPECT_EQ(tw.Child("a")->GetWidth(), 250);
  EXPECT_EQ(tw.Child("b")->GetLeft(), 255);
}

}  // namespace
}  // namespace cadrelle::controltest

namespace cadrelle::controltest {
namespace {

// An options page as the program's documents make them: a captioned group of labels, edits
// and a check box on a two-column grid, and a row of equally wide buttons below it. Checked
// on the screen: each coloured control where it was drawn, the buttons' windows.
TEST_F(TabularLayout, AnOptionsPageShowsItsControlsInOrder) {
  const std::string document = R"(<control name="t" Left="10" Top="10">
    <table sync="Width;Height;MinWidth;MinHeight" lmargin="6" tmargin="6" vspacing="10">
      <tr name="0"><td name="options_group"/></tr>
      <tr name="1"><td name="buttons" halign="justify"/></tr>
    </table>
    <content>
      <control name="options_group" type="tabulargroup" Caption="Window options" Color="clTeal">
        <table sync="Width;Height;MinWidth;MinHeight" lmargin="8" rmargin="8" bmargin="8" hspacing="6" vspacing="6">
          <tr name="0"><td name="name_label" valign="middle"/><td name="name_edit"/></tr>
          <tr name="1"><td name="class_label" valign="middle"/><td name="class_edit"/></tr>
          <tr name="2"><td name="only_check" colspan="2"/></tr>
        </table>
        <content>
          <control name="name_label" type="label" AutoSize="-1" Caption="Name:" Color="clYellow"/>
          <control name="class_label" type="label" AutoSize="-1" Caption="Window class:" Color="clAqua"/>
          <control name="name_edit" type="edit" Width="150" Height="21" MinWidth="150" Color="clFuchsia"/>
          <control name="class_edit" type="edit" Width="150" Height="21" MinWidth="150" Color="clLime"/>
          <control name="only_check" type="checkbox" Caption="Only this window" Color="clRed"/>
        </content>
      </control>
      <control name="buttons" type="tabular">
        <table halign="justify" halignmode="even_up" hspacing="10" sync="MinWidth;MaxWidth;Width;MinHeight;Height">
          <tr><td name="ok"/><td name="cancel"/><td name="apply"/></tr>
        </table>
        <content>
          <control name="ok" type="commandbutton" Caption="OK" MinWidth="75" Height="25"/>
          <control name="cancel" type="commandbutton" Caption="Cancel" MinWidth="75" Height="25"/>
          <control name="apply" type="commandbutton" Caption="Apply now" MinWidth="90" Height="25"/>
        </content>
      </control>
    </content>
  </control>)";
  TabularWindow tw("tabular", document);
  HWND form = tw.window->GetForm()->HandleIfExists();
  ASSERT_TRUE(form);
  RECT client{};
  ::GetClientRect(form, &client);
  ::MapWindowPoints(form, nullptr, reinterpret_cast<POINT*>(&client), 2);
  ASSERT_TRUE(testing::SettledScreen(client));

  struct Drawn {
    const char* name;
    DWORD colour;
    RECT box;
  };
  std::vector<Drawn> drawn = {{"name_label", 0xFFFF00}, {"class_label", 0x00FFFF}, {"name_edit", 0xFF00FF},
                              {"class_edit", 0x00FF00}, {"only_check", 0xFF0000}};
  for (Drawn& d : drawn) {
    const testing::ColourFound found = testing::FindColour(client, d.colour);
    ASSERT_GT(found.count, 20) << d.name << " is not on the screen";
    d.box = found.bounds;
  }
  std::vector<Drawn> buttons = {{"ok", 0, {}}, {"cancel", 0, {}}, {"apply", 0, {}}};
  for (Drawn& b : buttons) {
    auto* widget = dynamic_cast<widgets::WinWidget*>(tw.container->FindControl("buttons/" + std::string(b.name))->GetControl());
    ASSERT_TRUE(widget && widget->HandleAllocated()) << b.name;
    ::GetWindowRect(widget->HandleIfExists(), &b.box);
  }
  std::vector<Drawn> all = drawn;
  all.insert(all.end(), buttons.begin(), buttons.end());
  for (size_t i = 0; i < all.size(); ++i) {
    RECT inClient{};
    EXPECT_TRUE(::IntersectRect(&inClient, &all[i].box, &client) && ::EqualRect(&inClient, &all[i].box))
        << all[i].name << " leaves the window";
    for (size_t j = i + 1; j < all.size(); ++j) {
      RECT overlap{};
      EXPECT_FALSE(::IntersectRect(&overlap, &all[i].box, &all[j].box)) << all[i].name << " overlaps " << all[j].name;
    }
  }
  auto box = [&](const char* name) {
    for (const Drawn& d : all)
      if (std::string(d.name) == name) return d.box;
    return RECT{};
  };
  EXPECT_EQ(box("name_label").left, box("class_label").left) << "the first column";
  EXPECT_EQ(box("name_label").left, box("only_check").left) << "the spanning row starts in the first column";
  EXPECT_EQ(box("name_edit").left, box("class_edit").left) << "the second column";
  EXPECT_GT(box("name_edit").left, box("class_label").right) << "the wider label pushes the column";
  const int okWidth = box("ok").right - box("ok").left;
  EXPECT_EQ(box("cancel").right - box("cancel").left, okWidth);
  EXPECT_EQ(box("apply").right - box("apply").left, okWidth);
  EXPECT_GE(okWidth, 90);

  // The group's ground encloses its children, and its frame is drawn between them and its edge.
  const testing::ColourFound ground = testing::FindColour(client, 0x008080);
  ASSERT_GT(ground.count, 100);
  for (const Drawn& d : drawn) {
    RECT inside{};
    EXPECT_TRUE(::IntersectRect(&inside, &d.box, &ground.bounds) && ::EqualRect(&inside, &d.box))
        << d.name << " leaves the group";
  }
  EXPECT_LT(ground.bounds.bottom, box("ok").top) << "the buttons sit below the group";
  const RECT edit = box("class_edit");
  const int row = (edit.top + edit.bottom) / 2;
  const std::vector<DWORD> line = testing::CaptureScreen({edit.right, row, ground.bounds.right, row + 1});
  EXPECT_TRUE(std::any_of(line.begin(), line.end(), [](DWORD p) { return p != 0x008080; }))
      << "no frame right of the edits";
}

}  // namespace
}  // namespace cadrelle::controltest
