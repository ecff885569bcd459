// The image control: its picture follows the command it stands for (enabled state, hint) and
// runs it when clicked; a path that finds no command leaves a picture that does nothing.
#include <gtest/gtest.h>

#include <mutex>

#include "ui/controls/navigation/image_control.h"
#include "ui/controls/tests/kinds_fixture.h"
#include "ui/widgets/picture.h"

namespace cadrelle::controltest {
namespace {

class ImageControl : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    static std::once_flag once;
    std::call_once(once, [] {
      EnsureKindClasses();
      RegisterImageControl();
    });
    window = MakeWindow();
    command = AddCommandNode(window.get(), "test_probecommand{Hint=Check for updates}", "Go").Query<TProbeCommand>();
  }
  void TearDown() override {
    if (window->IsAttached()) DetachRoot(window.get());
    ControlTest::TearDown();
  }

  RefPtr<TStandInWindow> window;
  RefPtr<TProbeCommand> command;
};

TEST_F(ImageControl, ThePictureFollowsItsCommand) {
  RefPtr<TUIControl> image =
      AddControl(window.get(), "image{Left=10\\Top=10\\Width=32\\Height=32\\Command=/commands/Go}", "img");
  RefPtr<TUIControl> lost =
      AddControl(window.get(), "image{Left=50\\Top=10\\Width=32\\Height=32\\Command=/commands/None}", "lost");
  AttachRoot(window.get());
  window->Realize();
  auto* picture = dynamic_cast<widgets::Picture*>(image->GetControl());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Hint(), L"Check for updates");
  EXPECT_EQ(picture->Cursor(), IDC_HAND);
  EXPECT_TRUE(picture->Enabled());

  command->SetEnabled(false);
  EXPECT_FALSE(picture->Enabled());
  picture->Click();
  EXPECT_EQ(command->runs, 0) << "a disabled command does not run";
  command->SetEnabled(true);
  EXPECT_TRUE(picture->Enabled());
  command->SetHint(L"Look for a newer version");
  EXPECT_EQ(picture->Hint(), L"Look for a newer version");
  picture->Click();
  EXPECT_EQ(command->runs, 1);

  widgets::Widget& nothing = *lost->GetControl();
  EXPECT_EQ(nothing.Cursor(), IDC_HAND);
  nothing.Click();
  EXPECT_EQ(command->runs, 1);
  EXPECT_FALSE(dynamic_cast<widgets::Picture&>(nothing).Bitmap());
}

}  // namespace
}  // namespace cadrelle::controltest
