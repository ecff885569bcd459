#include "ui/widgets/align_engine.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/widgets/property_text.h"

namespace cadrelle::widgets {
namespace {

AlignSlot Slot(Align align, RECT bounds, SizeConstraints constraints = {}) {
  AlignSlot slot;
  slot.align = align;
  slot.bounds = bounds;
  slot.constraints = constraints;
  return slot;
}

void ExpectRect(const RECT& actual, const RECT& expected, const char* what) {
  EXPECT_EQ(actual.left, expected.left) << what;
  EXPECT_EQ(actual.top, expected.top) << what;
  EXPECT_EQ(actual.right, expected.right) << what;
  EXPECT_EQ(actual.bottom, expected.bottom) << what;
}

TEST(AlignEngine, EdgesTakeTheirSidesInOrderAndClientTakesTheRest) {
  // Listed client first and bottom before top: the order of the passes decides, not the list.
  std::vector<AlignSlot> slots{Slot(Align::Client, {0, 0, 5, 5}), Slot(Align::Bottom, {0, 0, 10, 30}),
                               Slot(Align::Top, {0, 0, 10, 40}),  Slot(Align::Right, {0, 0, 50, 10}),
                               Slot(Align::Left, {0, 0, 60, 10}),  Slot(Align::Top, {0, 0, 10, 20})};
  ArrangeSlots({0, 0, 400, 300}, slots);
  ExpectRect(slots[2].bounds, {0, 0, 400, 40}, "first top");
  ExpectRect(slots[5].bounds, {0, 40, 400, 60}, "second top");
  ExpectRect(slots[1].bounds, {0, 270, 400, 300}, "bottom");
  ExpectRect(slots[4].bounds, {0, 60, 60, 270}, "left");
  ExpectRect(slots[3].bounds, {350, 60, 400, 270}, "right");
  ExpectRect(slots[0].bounds, {60, 60, 350, 270}, "client");
}

TEST(AlignEngine, ConstraintsAndHiddenSlots) {
  std::vector<AlignSlot> slots{Slot(Align::Top, {0, 0, 10, 40}), Slot(Align::Left, {0, 0, 500, 10}, {0, 100, 0, 0}),
                               Slot(Align::Client, {0, 0, 1, 1}, {0, 0, 0, 50})};
  slots[0].visible = false;  // takes no room
  ArrangeSlots({0, 0, 400, 300}, slots);
  ExpectRect(slots[0].bounds, {0, 0, 10, 40}, "hidden top keeps its bounds");
  ExpectRect(slots[1].bounds, {0, 0, 100, 300}, "left at its maximum width");
  ExpectRect(slots[2].bounds, {100, 0, 400, 50}, "client at its maximum height");
  EXPECT_EQ(ConstrainSize(-5, 0, 0), 0);
  EXPECT_EQ(ConstrainSize(5, 10, 0), 10);
}

TEST(AlignEngine, AnchorsKeepTheirDistances) {
  struct Case {
    Anchors anchors;
    RECT expected;
  } cases[] = {
      {akLeft | akTop, {10, 20, 60, 50}},                     // stays
      {akRight | akBottom, {110, 70, 160, 100}},              // moves with the far edges
      {akLeft | akRight | akTop | akBottom, {10, 20, 160, 100}},  // stretches
      {0, {60, 45, 110, 75}},                                 // keeps its relative place
  };
  for (const Case& c : cases) {
    AlignSlot slot = Slot(Align::None, {10, 20, 60, 50});
    slot.anchors = c.anchors;
    slot.anchorOrigin = slot.bounds;
    slot.anchorReference = {200, 150};
    ArrangeSlots({0, 0, 300, 200}, {&slot, 1});
    ExpectRect(slot.bounds, c.expected, "anchors");
  }
  AlignSlot untaken = Slot(Align::None, {10, 20, 60, 50});
  untaken.anchors = akRight;
  ArrangeSlots({0, 0, 300, 200}, {&untaken, 1});
  ExpectRect(untaken.bounds, {10, 20, 60, 50}, "no reference yet");
}

TEST(PropertyText, ReadsNamesSetsColoursAndNumbers) {
  EXPECT_EQ(AlignFromText("Align", L"alClient"), Align::Client);
  EXPECT_EQ(AlignFromText("Align", L" alnone "), Align::None);
  EXPECT_EQ(AnchorsFromText("Anchors", L"[akLeft,akTop]"), akLeft | akTop);
  EXPECT_EQ(AnchorsFromText("Anchors", L"[ akRight , akBottom ]"), akRight | akBottom);
  EXPECT_EQ(AnchorsFromText("Anchors", L"[]"), 0);
  EXPECT_EQ(AnchorsToText(akLeft | akBottom), L"[akLeft,akBottom]");
  EXPECT_EQ(ColorFromText("Color", L"clWindow"), clWindow);
  EXPECT_EQ(ColorFromText("Color", L"clred"), 0x0000FF);
  EXPECT_EQ(ColorFromText("Color", L"$00FF8000"), 0x00FF8000);
  EXPECT_EQ(ColorFromText("Color", L"255"), 255);
  EXPECT_EQ(FontStyleFromText("FontStyle", L"[fsBold,fsItalic]"), fsBold | fsItalic);
  EXPECT_EQ(FontStyleFromText("FontStyle", L"fsUnderline"), fsUnderline);
  EXPECT_EQ(IntegerFromText("FontSize", L"+2"), 2);
  EXPECT_EQ(IntegerFromText("FontSize", L"-1"), -1);
}

TEST(PropertyText, BadTextsNameThePropertyAndTheText) {
  struct Case {
    const char* property;
    const wchar_t* text;
    const char* expected;
  } cases[] = {
      {"Align", L"alClient2", "invalid value \"alClient2\" of property Align"},
      {"Anchors", L"[akLeft,akFoo]", "invalid value \"[akLeft,akFoo]\" of property Anchors"},
      {"Anchors", L"[akLeft", "invalid value \"[akLeft\" of property Anchors"},
      {"Anchors", L"[akLeft,,akTop]", "invalid value \"[akLeft,,akTop]\" of property Anchors"},
      {"Color", L"clNoSuch", "invalid value \"clNoSuch\" of property Color"},
      {"FontSize", L"+2pt", "invalid value \"+2pt\" of property FontSize"},
      {"FontStyle", L"[fsHeavy]", "invalid value \"[fsHeavy]\" of property FontStyle"},
  };
  for (const Case& c : cases) {
    try {
      const std::string property = c.property;
      if (property == "Align") AlignFromText(c.property, c.text);
      else if (property == "Anchors") AnchorsFromText(c.property, c.text);
      else if (property == "Color") ColorFromText(c.property, c.text);
      else if (property == "FontSize") IntegerFromText(c.property, c.text);
      else FontStyleFromText(c.property, c.text);
      ADD_FAILURE() << "accepted " << c.expected;
    } catch (const EPropertyError& e) {
      EXPECT_STREQ(e.what(), c.expected);
      EXPECT_EQ(e.Property(), c.property);
      EXPECT_EQ(e.Text(), c.text);
    }
  }
}

}  // namespace
}  // namespace cadrelle::widgets
