// Controls that show one child at a time: "oneof" pages switched by name, by the next and
// previous commands (hidden pages skipped) and by a UI context, readers that follow the
// current child, and "dynamic" panels made once from the UI definitions and shared.
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "foundation/storage/hier_storage.h"
#include "ui/controls/pages/one_of.h"
#include "ui/controls/root/root_registration.h"
#include "ui/controls/tests/kinds_fixture.h"
#include "ui/controls/ui_context.h"
#include "ui/core/commands/ui_command.h"
#include "ui/widgets/win_widget.h"

namespace cadrelle::controltest {
namespace {

// The stand-in window with a UI root of the test's own, whose definitions make panels.
class TRootedWindow : public TStandInWindow {
 public:
  RefPtr<IUI> GetOwnerUI() override { return root; }
  RefPtr<IUI> root;
};

// A page that counts how often it was taken down.
class TCountingPage : public TUIControl {
 public:
  void Unrealize() override {
    ++unrealized;
    TUIControl::Unrealize();
  }
  int unrealized = 0;
};

void EnsureOneOfClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    EnsureKindClasses();
    if (!FindObjectClass("UI")) RegisterUIRootClasses();
    RegisterOneOfClasses();
    RegisterObjectClass(ClassRef<TRootedWindow>, "test_rootedwindow");
    RegisterObjectClass(ClassRef<TCountingPage>, "test_countingpage");
  });
}

class OneOf : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    EnsureOneOfClasses();
    window = CreateBOMObject("test_rootedwindow{Left=40\\Top=40\\Width=400\\Height=300}", "window").Query<TRootedWindow>();
  }
  void TearDown() override {
    if (window->IsAttached()) DetachRoot(window.get());
    ControlTest::TearDown();
  }
  // A control of the window loaded from a document.
  template <typename T>
  RefPtr<T> Load(const std::string& type, const std::string& document) {
    RefPtr<IBOMObject> made = CreateBOMObject(type, "pages");
    if (RefPtr<IHierStorage> storage = OpenXMLTextStorage(document)) made.Query<IPersistObject>()->Load(storage.get());
    window->AddContentItem(made);
    return made.Query<T>();
  }
  void Open() {
    AttachRoot(window.get());
    window->Realize();
  }
  static HWND WindowOf(IUIControl* control) {
    auto* widget = control && control->HasControl() ? dynamic_cast<widgets::WinWidget*>(control->GetControl()) : nullptr;
    return widget ? widget->HandleIfExists() : nullptr;
  }
  static bool Showing(IUIControl* control) {
    HWND w = WindowOf(control);
    return w && ::IsWindowVisible(w);
  }
  RefPtr<TUICommand> Command(const char* name) {
    RefPtr<TUICommand> command = CreateBOMObject("bomuicommand", name).Query<TUICommand>();
    return command;
  }

  RefPtr<TRootedWindow> window;
};

const char* const kPages = R"(<control name="pages" CurrentChild="a" Align="alClient">
  <readers><content>
    <dataflow name="inner" type="reader" SourceObject="current_child/inner" SourceParam="Caption" TargetParam="Hint"/>
  </content></readers>
  <content>
    <control name="a" type="test_countingpage" Align="alClient" Caption="Page A"><content><control name="inner" Caption="inner A"/></content></control>
    <control name="b" Align="alClient" Caption="Page B" Hidden="-1"><content><control name="inner" Caption="inner B"/></content></control>
    <control name="c" Align="alClient" Caption="Page C"><content><control name="inner" Caption="inner C"/></content></control>
  </content>
</control>)";

TEST_F(OneOf, NextAndPreviousSkipHiddenPagesAndStopAtTheEnds) {
  RefPtr<TUIOneOfContainerControl> pages = Load<TUIOneOfContainerControl>("oneof", kPages);
  Open();
  RefPtr<IUIControl> a = pages->FindControl("a"), b = pages->FindControl("b"), c = pages->FindControl("c");
  ASSERT_EQ(pages->CurrentChild().get(), a.get());
  EXPECT_TRUE(Showing(a.get()));
  EXPECT_FALSE(b->HasControl() || c->HasControl()) << "only the current page is realized";

  struct Step {
    const char* command;
    const char* from;
    bool enabled;
    const char* to;  // after the command ran
  };
  const Step steps[] = {{"PrevChild", "a", false, "-undefined-"},
                        {"NextChild", "a", true, "c"},
                        {"NextChild", "c", false, "-undefined-"},
                        {"PrevChild", "c", true, "a"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.command) + " from " + step.from);
    pages->SetParam("CurrentChild", Value(std::string(step.from)));
    RefPtr<TUICommand> command = Command(step.command);
    pages->UpdateCommand(command.get(), nullptr);
    EXPECT_EQ(command->GetEnabled(), step.enabled);
    EXPECT_EQ(command->GetHandled(), -1);
    RefPtr<TUICommand> run = Command(step.command);
    pages->ExecuteCommand(run.get(), nullptr);
    EXPECT_EQ(run->GetHandled(), -1);
    EXPECT_EQ(ParamText(pages.get(), "CurrentChild", ""), step.to);
    RefPtr<IUIControl> shown = pages->CurrentChild();
    if (shown) {
      EXPECT_TRUE(Showing(shown.get()));
    }
    EXPECT_FALSE(Showing(pages->FindControl(step.from).get()) && std::string(step.from) != step.to)
        << "the page left is hidden";
  }
  // Without a current page the commands are not this control's.
  pages->SetParam("CurrentChild", Value(std::string("-undefined-")));
  RefPtr<TUICommand> orphan = Command("NextChild");
  pages->UpdateCommand(orphan.get(), nullptr);
  EXPECT_NE(orphan->GetHandled(), -1);
}

TEST_F(OneOf, ReadersFollowTheCurrentPage) {
  RefPtr<TUIOneOfContainerControl> pages = Load<TUIOneOfContainerControl>("oneof", kPages);
  Open();
  EXPECT_EQ(Text(pages.get(), "Caption"), L"Page A") << "the built-in reader brings the page's caption";
  EXPECT_EQ(Text(pages.get(), "Hint"), L"inner A");
  pages->SetParam("CurrentChild", Value(std::string("c")));
  EXPECT_EQ(Text(pages.get(), "Caption"), L"Page C");
  EXPECT_EQ(Text(pages.get(), "Hint"), L"inner C") << "a reader below the current page is bound anew";
  pages->FindControl("c/inner")->SetParam("Caption", Value::Wide(L"edited C"));
  EXPECT_EQ(Text(pages.get(), "Hint"), L"edited C");
  pages->FindControl("a/inner")->SetParam("Caption", Value::Wide(L"edited A"));
  EXPECT_EQ(Text(pages.get(), "Hint"), L"edited C") << "the page left is no longer listened to";
}

TEST_F(OneOf, TheShownNameSetAgainKeepsItsWindow) {
  RefPtr<TUIOneOfContainerControl> pages = Load<TUIOneOfContainerControl>("oneof", kPages);
  Open();
  RefPtr<IUIControl> a = pages->FindControl("a");
  const HWND before = WindowOf(a.get());
  ASSERT_TRUE(before);
  pages->SetParam("CurrentChild", Value::Wide(L"a"));
  pages->FindControl("a/inner")->Focus();  // reveals the page shown already
  EXPECT_EQ(WindowOf(a.get()), before);
  EXPECT_TRUE(Showing(a.get()));
  EXPECT_EQ(dynamic_cast<TCountingPage&>(*a).unrealized, 0) << "not taken down and shown again";
  pages->SetParam("CurrentChild", Value::Wide(L"nothing of that name"));
  EXPECT_FALSE(pages->CurrentChild());
  EXPECT_EQ(ParamText(pages.get(), "CurrentChild", ""), "-undefined-");
  EXPECT_FALSE(Showing(a.get()));
  EXPECT_FALSE(pages->HasContext());
}

TEST_F(OneOf, AUIContextSelectsItsPage) {
  RefPtr<TUIOneOfContainerControl> pages = Load<TUIOneOfContainerControl>("oneof", kPages);
  Open();
  EXPECT_TRUE(pages->HasContext());
  std::string context;
  GetControlUIContext(pages.get(), context, false);
  EXPECT_NE(context.find("CurrentChild=a"), std::string::npos) << context;
  ApplyUIContext(pages.get(), "\\params={\\CurrentChild=c}");
  EXPECT_EQ(pages->CurrentChild().get(), pages->FindControl("c").get());
  EXPECT_TRUE(Showing(pages->FindControl("c").get()));
}

TEST_F(OneOf, RevealingAControlInAPageSwitchesToIt) {
  RefPtr<TUIOneOfContainerControl> pages = Load<TUIOneOfContainerControl>("oneof", kPages);
  Open();
  RefPtr<IUIControl> inner = pages->FindControl("c/inner");
  inner->Focus();
  EXPECT_EQ(pages->CurrentChild().get(), pages->FindControl("c").get());
}

// Elements naming panels through their assignment; the root makes the panels.
TEST_F(OneOf, DynamicPanelsAreMadeOnceAndShared) {
  RefPtr<IBOMObject> root = CreateBOMObject("UI", "UI");
  ASSERT_TRUE(root);
  RefPtr<IHierStorage> definitions = OpenXMLTextStorage(R"(<UI>
    <control name="rule_panel" Align="alClient" Caption="rule panel"/>
    <control name="sub_panel" Align="alClient" DynamicContext="child" Caption="sub panel"/>
  </UI>)");
  root.Query<IPersistObject>()->Load(definitions.get());
  window->root = root.Query<IUI>();
  RefPtr<TUIDynamicContentControl> dynamic = Load<TUIDynamicContentControl>("dynamic", R"(<control name="pages" Align="alClient"/>)");
  Open();
  EXPECT_FALSE(dynamic->CurrentChild()) << "no child until bound";

  auto element = [](const char* name, const wchar_t* assignment) {
    RefPtr<TUIElement> made = RuleEditing::Element(name);
    made->AddParam("ControlToContextAssignment", Value::Wide(assignment), 0);
    return made;
  };
  RefPtr<TUIElement> first = element("first", L"default=rule_panel"), second = element("second", L"default=rule_panel");
  RefPtr<TUIElement> nested = element("nested", L"default=sub_panel"), unknown = element("unknown", L"default=nowhere");
  RefPtr<TUIElement> inner = RuleEditing::Element("child");
  nested->AddContentItem(RefPtr<IBOMObject>(inner.get()));
  for (const RefPtr<TUIElement>& e : {first, second, nested, unknown}) AttachRoot(e.get());

  auto bind = [&](TUIElement* e) {
    dynamic->SetParam("UIElement", e ? Value::Interface(RefPtr<IUnknownLike>(e)) : Value());
  };
  bind(first.get());
  RefPtr<IUIControl> panel = dynamic->CurrentChild();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->GetName(), "rule_panel");
  EXPECT_EQ(panel->GetUIElement().get(), static_cast<IUIElement*>(first.get()));
  EXPECT_TRUE(Showing(panel.get()));
  EXPECT_EQ(Text(dynamic.get(), "Caption"), L"rule panel");

  bind(second.get());
  EXPECT_EQ(dynamic->CurrentChild().get(), panel.get()) << "the same panel, not a second one";
  EXPECT_EQ(panel->GetUIElement().get(), static_cast<IUIElement*>(second.get())) << "rebound to the second element";
  EXPECT_EQ(dynamic->GetContent()->Count(), 1);

  bind(nested.get());
  RefPtr<IUIControl> sub = dynamic->CurrentChild();
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->GetUIElement().get(), static_cast<IUIElement*>(inner.get())) << "the panel's own path from the element";
  EXPECT_FALSE(Showing(panel.get()));

  bind(unknown.get());
  EXPECT_FALSE(dynamic->CurrentChild()) << "a panel without a definition shows nothing";
  bind(first.get());
  EXPECT_EQ(dynamic->CurrentChild().get(), panel.get()) << "kept and reused";
  EXPECT_EQ(dynamic->GetContent()->Count(), 2);
  bind(nullptr);
  EXPECT_FALSE(dynamic->CurrentChild());

  DetachRoot(window.get());
  for (const RefPtr<TUIElement>& e : {first, second, nested, unknown}) DetachRoot(e.get());
}

}  // namespace
}  // namespace cadrelle::controltest
