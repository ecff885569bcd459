// The region command in the tests' virtual desktop, dragged with SendInput: the normalised
// rectangle in the target's "left_top" and "right_bottom" in one undo step whichever way the
// drag went, a green rectangle on the screen meanwhile; Escape, a lost capture and the
// command's end store nothing; every end removes the overlay and the hint, releases the
// synthesised X button and enables the command again.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/tests/helpers/screen_pixels.h"
#include "support/text/encoding.h"
#include "ui/controls/commands/select_region_command.h"
#include "ui/controls/tests/kinds_fixture.h"

namespace cadrelle::controltest {
namespace {

// Where the cursor is: only for the end of a case that failed with the button held.
void LeftButton(DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  ::SendInput(1, &input, sizeof input);
}

bool XButtonHeld() { return (::GetAsyncKeyState(VK_XBUTTON1) & 0x8000) != 0; }

// Mostly green: the rectangle as drawn, whether or not the overlay's half transparency shows.
bool Greenish(DWORD pixel) {
  const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  return g >= 120 && r <= g / 2 && b <= g / 2;
}

class SelectRegionCommand : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    editing_.window->AddParam("left_top", Value(std::string("1x1")), 0);
    editing_.window->AddParam("right_bottom", Value(std::string("2x2")), 0);
    region_ = AddCommandNode(editing_.window.get(), "uiselectregioncommand", "Region").Query<TUISelectRegionCommand>();
    ASSERT_TRUE(region_);
    editing_.Open();
    ASSERT_TRUE(Foreground(editing_.window->GetForm()->Handle()));
  }
  void TearDown() override {
    // A case that failed half-way leaves no overlay or held button to the next one.
    if (region_ && region_->Overlay()) ::SendMessageW(region_->Overlay(), WM_KEYDOWN, VK_ESCAPE, 0);
    if (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) LeftButton(MOUSEEVENTF_LEFTUP);
    KindsTest::TearDown();
  }

  std::string Stored(const char* name) { return ParamText(editing_.window.get(), name, "?"); }

  // Starts the selection and presses the button at the point.
  void PressAt(POINT from) {
    ASSERT_TRUE(testing::MouseTo(from));
    region_->Execute();
    ASSERT_NE(region_->Overlay(), nullptr);
    EXPECT_EQ(region_->SelectionState(), TUISelectRegionCommand::State::WaitingForButton);
    EXPECT_FALSE(region_->GetEnabled());
    EXPECT_TRUE(XButtonHeld());
    // Once the overlay follows the mouse, its hint shows the point.
    ASSERT_TRUE(testing::MouseTo({from.x + 1, from.y}));
    ASSERT_TRUE(testing::MouseTo(from));
    ASSERT_TRUE(PumpUntil([&] {
      return region_->HintText() == L"(" + std::to_wstring(from.x) + L", " + std::to_wstring(from.y) + L")";
    })) << WideToUtf8(region_->HintText());
    testing::ButtonInputAt(from, MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(PumpUntil([&] { return region_->SelectionState() == TUISelectRegionCommand::State::Dragging; }));
  }

  // Every end: nothing of the selection stays behind.
  void CheckEnded(HWND overlay) {
    EXPECT_EQ(region_->SelectionState(), TUISelectRegionCommand::State::Idle);
    EXPECT_FALSE(::IsWindow(overlay));
    EXPECT_EQ(region_->HintHandle(), nullptr);
    EXPECT_TRUE(PumpUntil([] { return !XButtonHeld(); }));
    EXPECT_TRUE(region_->GetEnabled());
    EXPECT_TRUE(ParamBool(region_.get(), "Enabled", false));
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : WideToUtf8(errors[0]));
  }

  RuleEditing editing_;
  RefPtr<TUISelectRegionCommand> region_;
};

TEST_F(SelectRegionCommand, ADragStoresTheNormalisedRectangleInOneUndoStepWhicheverWayItWent) {
  const struct {
    POINT from, to;
  } drags[] = {{{400, 300}, {100, 120}}, {{100, 120}, {400, 300}}};
  for (const auto& drag : drags) {
    SCOPED_TRACE(drag.from.x);
    editing_.window->SetParam("left_top", Value(std::string("1x1")));
    PressAt(drag.from);
    HWND overlay = region_->Overlay();
    ASSERT_TRUE(testing::MouseTo(drag.to));
    ASSERT_TRUE(PumpUntil([&] { return region_->HintText().find(L"300 x 180") != std::wstring::npos; }))
        << WideToUtf8(region_->HintText());
    // The rectangle shows in green while the drag lasts; the screen outside it does not.
    const RECT inside{240, 200, 260, 220};
    ASSERT_TRUE(PumpUntil([&] {
      const std::vector<DWORD> pixels = testing::CaptureScreen(inside);
      return !pixels.empty() && Greenish(pixels[0]) && Greenish(pixels.back());
    }));
    const std::vector<DWORD> outside = testing::CaptureScreen({450, 350, 451, 351});
    ASSERT_FALSE(outside.empty());
    EXPECT_FALSE(Greenish(outside[0]));

    const int groups = editing_.Engine().opened;
    testing::ButtonInputAt(drag.to, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpUntil([&] { return region_->SelectionState() == TUISelectRegionCommand::State::Idle; }));
    EXPECT_EQ(Stored("left_top"), "100x120");
    EXPECT_EQ(Stored("right_bottom"), "400x300");
    EXPECT_EQ(editing_.Engine().opened, groups + 1);
    EXPECT_EQ(editing_.Engine().depth, 0);
    CheckEnded(overlay);
  }
}

// Escape, a capture taken by another window and the command's own end store nothing.
TEST_F(SelectRegionCommand, EscapeALostCaptureOrTheCommandsEndStoreNothing) {
  const struct {
    const char* how;
    void (*end)(HWND form);
  } ends[] = {
      {"Escape", [](HWND) { widgets::test::SendKey(VK_ESCAPE); }},
      {"lost capture", [](HWND form) { ::SetCapture(form); }},
  };
  for (const auto& end : ends) {
    SCOPED_TRACE(end.how);
    PressAt({300, 250});
    HWND overlay = region_->Overlay();
    const POINT to{150, 160};
    ASSERT_TRUE(testing::MouseTo(to));
    end.end(editing_.window->GetForm()->Handle());
    ASSERT_TRUE(PumpUntil([&] { return region_->SelectionState() == TUISelectRegionCommand::State::Idle; }));
    ::ReleaseCapture();
    testing::ButtonInputAt(to, MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(Stored("left_top"), "1x1");
    EXPECT_EQ(Stored("right_bottom"), "2x2");
    CheckEnded(overlay);
  }
  // A command that goes while it selects gives the X button back and takes its overlay along.
  const POINT pressed{300, 250};
  PressAt(pressed);
  HWND overlay = region_->Overlay();
  RefPtr<IBOMObject> commands = editing_.window->GetChildren()->GetItemByName("commands");
  commands->GetContent()->Delete(Value(std::string("Region")));
  region_.reset();
  testing::ButtonInputAt(pressed, MOUSEEVENTF_LEFTUP);
  EXPECT_FALSE(::IsWindow(overlay));
  EXPECT_TRUE(PumpUntil([] { return !XButtonHeld(); }));
  EXPECT_EQ(Stored("left_top"), "1x1");
}

}  // namespace
}  // namespace cadrelle::controltest
