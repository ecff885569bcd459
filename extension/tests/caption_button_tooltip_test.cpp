// Where the caption buttons' tool tip goes for a cursor, by table.
#include <windows.h>

#include <gtest/gtest.h>

#include "extension/captionbuttons/caption_button_trigger.h"

namespace cadrelle::hook {
namespace {

TEST(CaptionToolTip, TwentyBelowTheCursorInsideTheWorkArea) {
  const RECT work{0, 0, 800, 570};
  struct Case {
    const char* name;
    POINT cursor;
    SIZE tip;
    POINT at;
  };
  const Case cases[] = {
      {"room everywhere", {300, 200}, {80, 20}, {300, 220}},
      {"right edge: moved left", {760, 200}, {80, 20}, {720, 220}},
      {"exactly at the right edge", {720, 200}, {80, 20}, {720, 220}},
      {"bottom: forty up", {300, 540}, {80, 20}, {300, 520}},
      {"corner: both", {790, 560}, {80, 20}, {720, 540}},
      {"exactly at the bottom", {300, 530}, {80, 20}, {300, 550}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const POINT at = PlaceCaptionToolTip(c.cursor, c.tip, work);
    EXPECT_EQ(at.x, c.at.x);
    EXPECT_EQ(at.y, c.at.y);
  }
}

}  // namespace
}  // namespace cadrelle::hook
