// The skin preview: the buttons a UI description names, on the chosen skin's background, in a
// real list view; their previews written into the params; names that are no skin ignored.
#include "ui/controls/skin_preview_control.h"

#include <gtest/gtest.h>

#include <string>

#include "model/options/options_registration.h"
#include "model/options/options_tree.h"
#include "support/tests/helpers/bmp_file.h"
#include "support/tests/helpers/folder_tree.h"
#include "support/tests/helpers/screen_pixels.h"
#include "support/text/encoding.h"
#include "ui/controls/tests/control_fixture.h"
#include "ui/widgets/item_list_view.h"
#include "ui/widgets/property_text.h"

namespace cadrelle::controltest {
namespace {

void WriteFile(const std::wstring& path, const std::string& bytes) {
  win::FileHandle out(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD written = 0;
  ::WriteFile(out.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

constexpr std::uint32_t kBackground = 0x2060A0;
constexpr std::uint32_t kMinToTray = 0xA02060;
constexpr std::uint32_t kRuleSettings = 0x20A060;
constexpr std::uint32_t kCloseToggle = 0x6020A0;

// A skin folder: one background and three 8 x 8 buttons of their own colours.
class TestSkin {
 public:
  TestSkin() {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"cadrelle-skinpreview-" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
    ::CreateDirectoryW(folder_.c_str(), nullptr);
    // The button's corners and edges are clear: the list shows its own colour there.
    WriteFile(folder_ + L"back.bmp", testing::SolidBmpFile(20, 20, kBackground, 2));
    WriteFile(folder_ + L"tray.bmp", testing::SolidBmpFile(8, 8, kMinToTray));
    WriteFile(folder_ + L"rule.bmp", testing::SolidBmpFile(8, 8, kRuleSettings));
    WriteFile(folder_ + L"close.bmp", testing::SolidBmpFile(8, 8, kCloseToggle));
    WriteFile(folder_ + L"skin.xml",
              "<?xml version=\"1.0\"?><skin><caption_buttons><buttons>"
              "<button name=\"CaptionButtonBackground\">back.bmp</button>"
              "<button name=\"MinToTray\">tray.bmp</button><button name=\"RuleSettings\">rule.bmp</button>"
              "<button name=\"CloseToggleButton\">close.bmp</button></buttons></caption_buttons></skin>");
  }
  ~TestSkin() { testing::RemoveFolderTree(folder_); }
  std::string SkinXml() const { return WideToAnsi(folder_) + "skin.xml"; }
  std::string Folder() const { return WideToAnsi(folder_); }

 private:
  std::wstring folder_;
};

class SkinPreview : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    RegisterSkinPreviewControl();
    window = MakeWindow();
    element = CreateBOMObject("bomuielement", "CaptionButtons").Query<IUIElement>();
    preview = AddControl<TUISkinPreviewControl>(window.get(), "skinpreview{Align=alClient\\ViewStyle=vsIcon}", "preview");
    ASSERT_TRUE(preview);
    for (const char* name : {"IconValue_MinToTray", "IconValue_RuleSettings"}) preview->AddParam(name, Value(""), 0);
    preview->SetParam("UIElement", Value::Interface(RefPtr<IUnknownLike>(element.get())));
    AttachRoot(window.get());
    window->Realize();
  }
  void TearDown() override {
    DetachRoot(window.get());
    ControlTest::TearDown();
  }
  widgets::ItemListView& List() { return *dynamic_cast<widgets::ItemListView*>(preview->GetControl()); }
  std::vector<std::wstring> Captions() {
    std::vector<std::wstring> captions;
    for (int i = 0; i < List().ItemCount(); ++i) captions.push_back(List().ItemCaption(i));
    return captions;
  }
  std::string Param(IBOMObject& holder, const char* name) { return holder.GetParamDef(name, Value("")).ToAnsi(); }

  RefPtr<TStandInWindow> window;
  RefPtr<IUIElement> element;
  RefPtr<TUISkinPreviewControl> preview;
};

TEST_F(SkinPreview, TheNamedButtonsOfTheChosenSkinOnItsBackground) {
  const std::vector<std::wstring> named{L"MinToTray", L"RuleSettings"};
  EXPECT_EQ(Captions(), named);  // the default skin has more buttons; only these are asked for
  const std::string defaultPreview = Param(*element, "IconValue_MinToTray");
  for (const char* name : {"IconValue_MinToTray", "IconValue_RuleSettings"}) {
    EXPECT_EQ(Param(*preview, name).rfind("\\icon={\\type=inline\\value=424D", 0), 0u) << name;
    EXPECT_EQ(Param(*element, name), Param(*preview, name)) << name;
  }

  TestSkin skin;
  preview->SetParam("skin", Value(skin.SkinXml()));
  preview->SetParam("use_default_skin", Value::Bool(false));
  EXPECT_EQ(Captions(), named);
  EXPECT_NE(Param(*element, "IconValue_MinToTray"), defaultPreview);

  // Each button in the middle of its background; the backdrop is clear.
  HWND list = List().HandleIfExists();
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  RECT area{};
  ::GetClientRect(list, &area);
  ::MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&area), 2);
  const auto shown = testing::SettledScreen(area);
  ASSERT_TRUE(shown);
  auto count = [&](std::uint32_t colour) {
    int n = 0;
    for (DWORD p : *shown) n += p == colour;
    return n;
  };
  EXPECT_EQ(count(kMinToTray), 64);
  EXPECT_EQ(count(kRuleSettings), 64);
  EXPECT_EQ(count(kCloseToggle), 0);
  EXPECT_GT(count(kBackground), 2 * 8);
  EXPECT_EQ(count(0x00FF00), 0);
}

TEST_F(SkinPreview, NamesThatAreNoSkinChangeNothingAndTheFlagAsksOnce) {
  TestSkin skin;
  preview->SetParam("use_default_skin", Value::Bool(false));
  preview->SetParam("skin", Value(skin.SkinXml()));
  const std::string shown = Param(*element, "IconValue_RuleSettings");
  const std::string emptyFolder = skin.Folder() + "empty\\";
  ::CreateDirectoryW(AnsiToWide(emptyFolder).c_str(), nullptr);
  for (const std::string& name : {std::string("NoSuchSkin"), emptyFolder}) {
    element->SetParam("IconValue_RuleSettings", Value("changed"));
    preview->SetParam("skin", Value(name));
    EXPECT_EQ(Param(*element, "IconValue_RuleSettings"), "changed") << name;
    EXPECT_EQ(List().ItemCount(), 2) << name;
  }
  preview->SetParam("skin", Value(skin.SkinXml()));
  EXPECT_EQ(Param(*element, "IconValue_RuleSettings"), shown);

  element->SetParam("IconValue_RuleSettings", Value("changed"));
  preview->SetParam("skin_changed", Value::Bool(true));
  EXPECT_EQ(Param(*element, "IconValue_RuleSettings"), shown);
  EXPECT_EQ(preview->GetParamDef("skin_changed", Value::Bool(true)), Value::Bool(false));
}

TEST_F(SkinPreview, TheViewStyleSwitchesAndBadTextsAreRefused) {
  HWND list = List().HandleIfExists();
  ASSERT_NE(list, nullptr);
  auto view = [&] { return static_cast<DWORD>(::GetWindowLongPtrW(list, GWL_STYLE)) & LVS_TYPEMASK; };
  EXPECT_EQ(view(), static_cast<DWORD>(LVS_ICON));
  const std::pair<const char*, DWORD> cases[] = {
      {"vsReport", LVS_REPORT}, {"vsSmallIcon", LVS_SMALLICON}, {"vsList", LVS_LIST}, {"vsIcon", LVS_ICON}};
  for (const auto& [text, style] : cases) {
    preview->SetParam("ViewStyle", Value(text));
    EXPECT_EQ(view(), style) << text;
  }
  EXPECT_THROW(preview->SetParam("ViewStyle", Value("vsTiles")), widgets::EPropertyError);
  EXPECT_EQ(Param(*preview, "ViewStyle"), "vsIcon");
  EXPECT_EQ(view(), static_cast<DWORD>(LVS_ICON));
}

// Counts the icons-changed events that reach it.
class IconsChangedProbe : public TBOMObject {
 public:
  int heard = 0;
  void BroadcastEvent(int32_t kind, intptr_t argument, void* data) override {
    if (kind == kUIEventIconsChanged) ++heard;
    TBOMObject::BroadcastEvent(kind, argument, data);
  }
};

// The preview as the caption-button page has it: bound to "/Options/CaptionButtons", whose
// own previews and skin loading run beside it.
TEST_F(SkinPreview, BoundToTheCaptionButtonOptions) {
  if (!FindObjectClass("CAPTIONBUTTONSOPTIONS")) RegisterOptionsClasses();
  RefPtr<IBOMObject> app = CreateBOMObject("object", "App");
  RefPtr<IBOMObject> ui = CreateBOMObject("object", "UI");
  const RefPtr<IconsChangedProbe> probe = TAbstractObject::Create<IconsChangedProbe>();
  probe->SetName("probe");
  ui->GetChildren()->Add(probe);
  RefPtr<IBOMObject> options = CreateBOMObject("Options", "Options");
  RefPtr<IBOMObject> buttons = CreateBOMObject("CAPTIONBUTTONSOPTIONS", "CaptionButtons");
  buttons->AddParam("skin", Value(""), kParamPersistable);
  buttons->AddParam("use_default_skin", Value::Bool(true), kParamPersistable);
  for (const char* name : {"IconValue_MinToTray", "IconValue_RuleSettings"}) buttons->AddParam(name, Value(""), 0);
  options.Query<TBOMObject>()->AddContentItem(buttons);
  app->GetChildren()->Add(ui);
  app->GetChildren()->Add(options);
  AttachRoot(app.get());
  EXPECT_EQ(buttons->FindByPath("/Options/CaptionButtons"), buttons);
  const std::string loaded = Param(*buttons, "IconValue_MinToTray");
  EXPECT_EQ(loaded.rfind("\\icon={\\type=inline\\value=424D", 0), 0u);

  // Bound, the preview writes the same small previews into the options, which stay unsaved.
  preview->SetParam("UIElement", Value::Interface(RefPtr<IUnknownLike>(buttons.Query<IUIElement>().get())));
  EXPECT_EQ(Param(*buttons, "IconValue_MinToTray"), loaded);
  EXPECT_EQ(Param(*preview, "IconValue_MinToTray"), loaded);
  EXPECT_FALSE(buttons->IsModified());
  EXPECT_EQ(probe->heard, 0);

  // A skin chosen on the page reaches both (the page's readers carry it to the preview).
  TestSkin skin;
  for (IBOMObject* holder : {static_cast<IBOMObject*>(buttons.get()), static_cast<IBOMObject*>(preview.get())}) {
    holder->SetParam("skin", Value(skin.SkinXml()));
    holder->SetParam("use_default_skin", Value::Bool(false));
  }
  EXPECT_EQ(probe->heard, 2);
  EXPECT_NE(Param(*buttons, "IconValue_MinToTray"), loaded);
  EXPECT_EQ(Param(*preview, "IconValue_MinToTray"), Param(*buttons, "IconValue_MinToTray"));
  buttons->SetParam("skin_changed", Value::Bool(true));
  EXPECT_EQ(buttons->GetParamDef("skin_changed", Value::Bool(true)), Value::Bool(false));
  EXPECT_EQ(probe->heard, 3);
  preview->SetParam("UIElement", Value());
  DetachRoot(app.get());
}

}  // namespace
}  // namespace cadrelle::controltest
