// Operations and the texts in which actions describe their menus.
#include <gtest/gtest.h>

#include <string>

#include "hookengine/framework/item_registry.h"
#include "hookengine/framework/menu_text.h"
#include "hookengine/framework/operation.h"
#include "hookengine/tests/test_parts.h"
#include "support/keys/hotkeys.h"

namespace cadrelle::hook {
namespace {

TEST(Operations, DownAndSmallImagesFollowTheImage) {
  struct Case {
    const char* image;
    const char* down;
    const char* expectedDown;
  };
  const Case cases[] = {{"MIN", "", "MIN"}, {"MIN", "MIN_DOWN", "MIN_DOWN"}, {"", "", ""}, {"", "X", "X"}};
  for (const auto& c : cases) {
    RefPtr<IOperation> operation = NewOperation("ALTMINIMIZEON", c.image, c.down, "Minimize", kHotKeyCtrl | 'M');
    EXPECT_EQ(operation->GetName(), "ALTMINIMIZEON");
    EXPECT_EQ(operation->GetCaption(), "Minimize");
    EXPECT_EQ(operation->GetHotKeyInfo(), kHotKeyCtrl | 'M');
    EXPECT_EQ(operation->GetImage(), c.image) << c.image << "/" << c.down;
    EXPECT_EQ(operation->GetDownImage(), c.expectedDown) << c.image << "/" << c.down;
    EXPECT_EQ(operation->GetImageSmall(), std::string(c.image) + "_SMALL");
    EXPECT_EQ(operation->GetDownImageSmall(), std::string(c.expectedDown) + "_SMALL");
  }
}

TEST(Operations, ComeFromRuleTextUnderTheirTypeName) {
  test::RegisterTestParts();
  RefPtr<IOperation> operation =
      CreateItemFromTextAs<IOperation>("operation{name=X\\Caption={a=b}\\image=I\\down_image=D\\caption=no}");
  ASSERT_TRUE(operation);
  EXPECT_EQ(operation->GetName(), "X");
  EXPECT_EQ(operation->GetCaption(), "a=b");  // names compared with case: "caption" is not it
  EXPECT_EQ(operation->GetImageSmall(), "I_SMALL");
  EXPECT_EQ(operation->GetDownImageSmall(), "D_SMALL");
  operation->SetImage("");
  EXPECT_EQ(operation->GetImageSmall(), "_SMALL");
}

TEST(MenuTexts, BuildersWriteTheDescriptionPairs) {
  EXPECT_EQ(MakeMenuItemText("MODIFYRULE", "Edit", true, false, false),
            "\\name=MODIFYRULE\\type=item\\Enabled=True\\checked=False\\Caption=Edit");
  // The hex form carries what the descriptor cannot: "\", "=", braces, the code page's bytes.
  EXPECT_EQ(MakeMenuItemText("N", "a\\b={\xE9}", false, true, true),
            "\\name=N\\type=item\\Enabled=False\\checked=True\\hex_caption=615C623D7BE97D");
  EXPECT_EQ(MakeSeparatorText("Sep1"), "\\name=Sep1\\type=separator");
  EXPECT_EQ(MakeSubmenuText("Sub", "Manage", MenuItemPair(MakeSeparatorText("S"))),
            "\\name=Sub\\type=menu\\Caption=Manage\\items={\\item={\\name=S\\type=separator}}");
}

}  // namespace
}  // namespace cadrelle::hook
