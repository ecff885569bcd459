// The caption-button options of the configuration program load the chosen skin, keep their
// preview icons at its buttons and tell the UI when they changed.
#include <gtest/gtest.h>

#include <string>

#include "model/options/options_tree.h"
#include "model/tests/option_objects.h"
#include "model/tests/options_test_support.h"
#include "support/tests/helpers/bmp_file.h"
#include "support/text/encoding.h"

#if defined(CADRELLE_MODEL_CONFIG)
#include "foundation/icons/icon_descriptions.h"
#include "foundation/icons/icon_images.h"
#include "foundation/objectmodel/bom_object.h"
#endif

namespace cadrelle {
namespace {

#if defined(CADRELLE_MODEL_CONFIG)

using optionstest::AddChild;
using optionstest::AddItem;
using optionstest::MakeOption;

// Counts the icons-changed events that reach it.
class IconsChangedProbe : public TBOMObject {
 public:
  int heard = 0;
  void BroadcastEvent(int32_t kind, intptr_t argument, void* data) override {
    if (kind == kUIEventIconsChanged) ++heard;
    TBOMObject::BroadcastEvent(kind, argument, data);
  }
};

// The colour a preview icon shows in its middle.
std::uint32_t MiddleOf(const std::string& description) {
  Pixels32 drawn;
  const HICON icon = LoadNamedIcon(description, "", true);
  if (!icon || !DrawIconPixels(icon, RGB(255, 255, 255), drawn)) return 0xFFFFFFFF;
  return drawn.At(drawn.width / 2, drawn.height / 2) & 0xFFFFFF;
}

TEST(CaptionButtonSkin, TheChosenSkinGivesThePreviewIconsAndTellsTheUI) {
  optionstest::ScratchFolder skinFolder;
  optionstest::WriteFileBytes(skinFolder.path() + L"glyph.bmp", testing::SolidBmpFile(8, 8, 0x123456));
  optionstest::WriteFileBytes(skinFolder.path() + L"skin.xml",
                              "<?xml version=\"1.0\"?><skin><caption_buttons><buttons>"
                              "<button name=\"MinToTray\">glyph.bmp</button></buttons></caption_buttons></skin>");
  optionstest::ScratchFolder notASkin;

  optionstest::OptionsApp tree = optionstest::MakeOptionsApp();
  RefPtr<IBOMObject> ui = AddChild(tree.app, MakeOption("object", "UI"));
  const RefPtr<IconsChangedProbe> probe = TAbstractObject::Create<IconsChangedProbe>();
  probe->SetName("probe");
  ui->GetChildren()->Add(probe);
  RefPtr<IBOMObject> buttons = AddItem(tree.options, MakeOption("CAPTIONBUTTONSOPTIONS", "CaptionButtons",
                                                                {{"skin", Value("")}, {"use_default_skin", Value(true)}}));
  for (const char* name : {"IconValue_MinToTray", "IconValue_RuleSettings", "IconValue_NoSuchButton"})
    buttons->AddParam(name, Value(""), 0);
  optionstest::AttachRoot(tree.app);

  auto preview = [&](const char* name) { return buttons->GetParamDef(name, Value("")).ToAnsi(); };
  const std::string defaultMinToTray = preview("IconValue_MinToTray");
  const std::string defaultRuleSettings = preview("IconValue_RuleSettings");
  for (const std::string& text : {defaultMinToTray, defaultRuleSettings}) {
    ASSERT_EQ(text.rfind("\\icon={\\type=inline\\value=424D", 0), 0u) << text.substr(0, 40);
    EXPECT_EQ(IconSize(LoadNamedIcon(text, "", true)).cx, ::GetSystemMetrics(SM_CXSMSIZE));
  }
  EXPECT_NE(defaultMinToTray, defaultRuleSettings);
  EXPECT_EQ(preview("IconValue_NoSuchButton"), "");
  EXPECT_EQ(probe->heard, 0);

  // A path to a skin.xml: its glyph over the default skin's background.
  buttons->SetParam("skin", Value(WideToAnsi(skinFolder.path()) + "skin.xml"));
  buttons->SetParam("use_default_skin", Value(false));
  EXPECT_EQ(MiddleOf(preview("IconValue_MinToTray")), 0x123456u);
  EXPECT_EQ(preview("IconValue_RuleSettings"), defaultRuleSettings);
  EXPECT_EQ(probe->heard, 2);  // once per change: the default skin was loaded anew for the first

  buttons->SetParam("skin_changed", Value(true));
  EXPECT_EQ(buttons->GetParamDef("skin_changed", Value(true)), Value(false));
  EXPECT_EQ(probe->heard, 3);

  // Names the manager does not know are stored, and the loaded skin stays.
  for (const std::string& unknown : {std::string("NoSuchSkin"), WideToAnsi(notASkin.path())}) {
    buttons->SetParam("skin", Value(unknown));
    EXPECT_EQ(buttons->GetParamDef("skin", Value("")).ToAnsi(), unknown);
    EXPECT_EQ(MiddleOf(preview("IconValue_MinToTray")), 0x123456u) << unknown;
  }
  EXPECT_EQ(probe->heard, 3);

  buttons->SetParam("use_default_skin", Value(true));
  EXPECT_EQ(preview("IconValue_MinToTray"), defaultMinToTray);
  EXPECT_EQ(probe->heard, 4);
  tree.app.Query<IBOMObjectSlave>()->Detach();
}

#endif

}  // namespace
}  // namespace cadrelle
