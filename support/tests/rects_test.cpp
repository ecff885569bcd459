#include "support/geometry/rects.h"

#include <gtest/gtest.h>

namespace cadrelle {
namespace {

::testing::AssertionResult RectIs(const TRect& r, LONG l, LONG t, LONG ri, LONG b) {
  if (SameRect(r, MakeRect(l, t, ri, b))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << r.left << "," << r.top << "," << r.right << ","
                                       << r.bottom << ")";
}

TEST(Rects, Construction) {
  EXPECT_TRUE(RectIs(RectFromBounds(10, 20, 30, 40), 10, 20, 40, 60));
  const TPoint p = MakePoint(-3, 4);
  EXPECT_EQ(p.x, -3);
  EXPECT_EQ(p.y, 4);
  TRects list{MakeRect(0, 0, 1, 1), MakeRect(1, 1, 2, 2)};
  EXPECT_EQ(InsertRect(list, MakeRect(9, 9, 9, 9), 2), -1);
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(InsertRect(list, MakeRect(5, 5, 6, 6), 0), 0);
  EXPECT_EQ(InsertRect(list, MakeRect(7, 7, 8, 8), -1), 3);
  EXPECT_TRUE(RectIs(list[0], 5, 5, 6, 6));
  EXPECT_TRUE(RectIs(list[3], 7, 7, 8, 8));
}

TEST(Rects, NearestRectIndex) {
  // Two monitors side by side and a third below the first.
  const TRects monitors{MakeRect(0, 0, 100, 100), MakeRect(100, 0, 200, 100),
                        MakeRect(0, 100, 100, 200)};
  struct Case {
    TPoint point;
    int index;
  };
  const Case cases[] = {
      {{50, 50}, 0},     {{100, 50}, 1},   // x = right lies in the next one
      {{99, 99}, 0},     {{50, 100}, 2},
      {{250, 50}, 1},    {{-5, 150}, 2},   {{150, 300}, 2},
      {{100, 100}, 1},   // outside all: equal distances 1 to monitors 1 and 2, the first wins
  };
  for (const Case& c : cases)
    EXPECT_EQ(NearestRectIndex(monitors, c.point), c.index) << c.point.x << "," << c.point.y;
  // A point on the right edge is outside, at distance 1: nearer than a rect 2 away.
  EXPECT_EQ(NearestRectIndex({MakeRect(102, 0, 200, 10), MakeRect(0, 0, 100, 10)}, {100, 5}), 1);
  // Overlapping rectangles both containing the point: the first in the list wins.
  EXPECT_EQ(NearestRectIndex({MakeRect(0, 0, 10, 10), MakeRect(5, 5, 15, 15)}, {7, 7}), 0);
  EXPECT_EQ(NearestRectIndex({}, {0, 0}), -1);
  TRect r;
  EXPECT_FALSE(NearestRect({}, {0, 0}, r));
  ASSERT_TRUE(NearestRect(monitors, {150, 150}, r));
  EXPECT_TRUE(RectIs(r, 100, 0, 200, 100));  // distance 51² vs 51² to monitor 3: first wins
}

TEST(Rects, BestRectIndexForRect) {
  const TRects monitors{MakeRect(0, 0, 100, 100), MakeRect(100, 0, 200, 100)};
  struct Case {
    TRect window;
    int index;
  };
  const Case cases[] = {
      {MakeRect(50, 10, 150, 60), 0},     // half on each: the first
      {MakeRect(60, 10, 160, 60), 1},     // more on the second
      {MakeRect(10, 10, 20, 20), 0},
      {MakeRect(300, 10, 320, 20), 1},    // none overlaps: the nearest
      {MakeRect(-50, 200, -10, 250), 0},
      {MakeRect(100, 120, 110, 130), 1},  // below the shared edge, x inside the second
  };
  for (const Case& c : cases) EXPECT_EQ(BestRectIndexForRect(monitors, c.window), c.index);
  // The gap is the near edges' distance plus 1 on each side: 17 - 10 + 1 = 8 to the first,
  // 30 - 24 + 1 = 7 to the second.
  EXPECT_EQ(BestRectIndexForRect({MakeRect(0, 0, 10, 10), MakeRect(30, 0, 40, 10)},
                                  MakeRect(17, 0, 24, 10)),
            1);
  EXPECT_EQ(BestRectIndexForRect({MakeRect(0, 0, 10, 10), MakeRect(30, 0, 40, 10)},
                                  MakeRect(16, 0, 23, 10)),
            0);  // 7 and 8
  EXPECT_EQ(BestRectIndexForRect({}, MakeRect(0, 0, 1, 1)), -1);
  TRect r;
  ASSERT_TRUE(BestRectForRect(monitors, MakeRect(150, 0, 160, 10), r));
  EXPECT_TRUE(RectIs(r, 100, 0, 200, 100));
}

// The chosen monitor's entry of a parallel list (its work area): an empty result where no
// monitor or no entry is.
TEST(Rects, MonitorAreaOfThePointRectangleOrWindow) {
  const TRects monitors{MakeRect(0, 0, 100, 100), MakeRect(100, 0, 200, 100)};
  const TRects work{MakeRect(0, 0, 100, 90), MakeRect(100, 0, 200, 80)};
  TRect r = MakeRect(1, 2, 3, 4);
  ASSERT_TRUE(MonitorAreaForPoint(monitors, work, {150, 50}, r));
  EXPECT_TRUE(RectIs(r, 100, 0, 200, 80));
  ASSERT_TRUE(MonitorAreaForRect(monitors, work, MakeRect(10, 95, 60, 150), r));
  EXPECT_TRUE(RectIs(r, 0, 0, 100, 90));
  ASSERT_TRUE(MonitorAreaForRect(monitors, monitors, MakeRect(160, 10, 260, 60), r));
  EXPECT_TRUE(RectIs(r, 100, 0, 200, 100));

  r = MakeRect(1, 2, 3, 4);
  EXPECT_FALSE(MonitorAreaForPoint({}, {}, {0, 0}, r));
  EXPECT_TRUE(RectIs(r, 0, 0, 0, 0));
  r = MakeRect(1, 2, 3, 4);
  EXPECT_FALSE(MonitorAreaForRect(monitors, {work[0]}, MakeRect(150, 0, 160, 10), r));
  EXPECT_TRUE(RectIs(r, 0, 0, 0, 0));
  r = MakeRect(1, 2, 3, 4);
  EXPECT_FALSE(MonitorAreaForWindow(monitors, work, nullptr, r));
  EXPECT_TRUE(RectIs(r, 0, 0, 0, 0));
}

TEST(Rects, MoveRectInside) {
  const TRect bounds = MakeRect(0, 0, 100, 100);
  struct Case {
    TRect rect;
    bool moved;
    TRect after;
  };
  const Case cases[] = {
      {MakeRect(10, 10, 20, 20), false, MakeRect(10, 10, 20, 20)},
      {MakeRect(90, 95, 110, 105), true, MakeRect(80, 90, 100, 100)},
      {MakeRect(-10, -5, 10, 5), true, MakeRect(0, 0, 20, 10)},
      // Larger than the bounds: left and top edges end on the bounds' edges.
      {MakeRect(50, 50, 250, 300), true, MakeRect(0, 0, 200, 250)},
  };
  for (const Case& c : cases) {
    TRect r = c.rect;
    EXPECT_EQ(MoveRectInside(bounds, r), c.moved);
    EXPECT_TRUE(SameRect(r, c.after));
  }
}

TEST(Rects, ScaleBetween) {
  const TRect from = MakeRect(0, 0, 1000, 500);
  const TRect to = MakeRect(2000, 100, 2500, 350);
  TPoint p{500, 250};
  ScalePointBetween(p, from, to);
  EXPECT_EQ(p.x, 2250);
  EXPECT_EQ(p.y, 225);
  TPoint rounded{3, 3};  // 3 * 500 / 1000 = 1.5 rounds to 2
  ScalePointBetween(rounded, from, to);
  EXPECT_EQ(rounded.x, 2002);
  TPoint degenerate{5, 5};
  ScalePointBetween(degenerate, MakeRect(0, 0, 0, 0), to);
  EXPECT_EQ(degenerate.x, 1999);
  EXPECT_EQ(degenerate.y, 99);
  TRect r = MakeRect(100, 100, 300, 200);
  RectScaleBetween(r, from, to);
  EXPECT_TRUE(RectIs(r, 2050, 150, 2150, 200));
}

}  // namespace
}  // namespace cadrelle
