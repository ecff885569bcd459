// The "findwindow" crosshair in the tests' virtual desktop: dragged with SendInput from the
// test's window over testwindow.exe, it fills a real rule's criteria live; a release keeps
// them, Escape and the right button take them back; the program's windows hide while the drag
// lasts when asked, with the hint below the cursor, and come back at its end.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "model/rules/criteria.h"
#include "model/rules/model_consts.h"
#include "model/rules/model_registration.h"
#include "model/rules/window_rules.h"
#include "support/tests/helpers/child_process.h"
#include "support/text/encoding.h"
#include "ui/controls/picker/find_window_control.h"
#include "ui/controls/tests/control_fixture.h"
#include "ui/controls/tests/picked_window_recorder.h"
#include "ui/core/transaction/ui_transaction.h"
#include "ui/widgets/find_window_widget.h"

namespace cadrelle::controltest {
namespace {

constexpr char kTargetCaption[] = "PickedByTheCrosshair";

POINT Centre(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class FindWindowControl : public ControlTest {
 protected:
  static void SetUpTestSuite() {
    static std::once_flag once;
    std::call_once(once, [] {
      if (!FindObjectClass(kWindowRuleType)) RegisterRuleModelClasses();
      RegisterFindWindowControl();
    });
    target_ = std::make_unique<testing::ChildProcess>();
    ASSERT_TRUE(target_->Start(testing::ProgramFolder() + L"testwindow.exe", Utf8ToWide(kTargetCaption)));
    const std::optional<std::string> line = target_->WaitFor("window ");
    ASSERT_TRUE(line) << target_->Transcript();
    targetWindow_ = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::stoull(line->substr(7), nullptr, 16)));
    // Right of the test's window, clear of it.
    ::MoveWindow(targetWindow_, 500, 60, 260, 220, TRUE);
  }
  static void TearDownTestSuite() {
    if (targetWindow_) ::PostMessageW(targetWindow_, WM_CLOSE, 0, 0);
    targetWindow_ = nullptr;
    target_.reset();
  }

  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_TRUE(::IsWindow(targetWindow_));
    // A rule as the program edits it: its default condition's three criteria.
    root_ = CreateBOMObject("object", "App").Query<TBOMObject>();
    rule_ = CreateBOMObject(kWindowRuleType, "Rule").Query<TWindowRule>();
    auto conditions = rule_->AddNewChild(kConditionsType, "conditions").Query<TBOMObject>();
    auto condition = CreateBOMObject(kConditionType, "DefaultCondition").Query<TBOMObject>();
    auto criteria = condition->AddNewChild(kCriterionsType, "criterions").Query<TBOMObject>();
    for (const auto& [type, text] : {std::pair{kClassCriterionType, "OldClass"}, {kFileCriterionType, "old.exe"},
                                     {kCaptionCriterionType, "Old caption"}}) {
      RefPtr<IBOMObject> criterion = CreateBOMObject(type);
      criterion->SetParam("criterion_text", Value(std::string(text)));
      criterion->SetParam("Enabled", Value(true));
      criteria->AddContentItem(criterion);
    }
    conditions->AddContentItem(condition);
    root_->AddContentItem(rule_);
    root_->Attach(nullptr);
  }

  void TearDown() override {
    if (window_ && window_->IsAttached()) DetachRoot(window_.get());
    window_.reset();
    root_->Detach();
    ControlTest::TearDown();
  }

  // The test's window with the crosshair bound to the rule; its command takes the picked window
  // through a reader, as the UI description gives it.
  TUIFindWindowControl& Open(bool hide) {
    window_ = MakeWindow("test_uiwindow{Left=40\\Top=60\\Width=400\\Height=300}");
    picker_ = AddControl<TUIFindWindowControl>(window_.get(), "findwindow{Left=40\\Top=40\\Width=32\\Height=32}",
                                               "picker");
    picker_->SetParam("hide_when_targeting", Value::Bool(hide));
    picker_->SetParam("UIElement", bound_ ? Value::Interface(RefPtr<IUnknownLike>(bound_.get()))
                                          : Value::Interface(RefPtr<IUnknownLike>(rule_.get())));
    RefPtr<IBOMObject> command = AddCommandNode(picker_.get(), "uicontrolcommand{ShowHint=-1\\WindowHandle=0}", "UpdateCriterions");
    auto readers = RefPtr<IBOMObject>(command).Query<TBOMObject>()->AddNewChild("readers", "readers").Query<TBOMObject>();
    readers->AddContentItem(
        CreateBOMObject("reader{SourceObject=../..\\SourceParam=WindowHandle\\TargetParam=WindowHandle}", "handle"));
    AttachRoot(window_.get());
    window_->Realize();
    recorder_ = MakeRef<PickedWindowRecorder>(picker_.get());
    picker_->AddSession(recorder_.get());
    form_ = window_->GetForm()->Handle();
    EXPECT_TRUE(Foreground(form_));
    return *picker_;
  }

  // The criterion as the crosshair's element holds it (a window's edit when bound to one).
  std::string Criterion(std::string_view type) { return CriterionOf(bound_ ? static_cast<IBOMObject*>(bound_.get()) : rule_.get(), type); }

  static std::string CriterionOf(IBOMObject* rule, std::string_view type) {
    return ParamText(rule->FindByPath(std::string(kRuleCriterionsPath) + "/" + std::string(type)).get(),
                     "criterion_text", "?");
  }

  HWND Crosshair() {
    auto* widget = dynamic_cast<widgets::FindWindowWidget*>(picker_->GetControl());
    return widget && widget->Picker() ? widget->Picker()->Handle() : nullptr;
  }

  // Presses the left button on the crosshair and moves onto the target window, which the rule
  // then describes.
  void DragOntoTarget() {
    const POINT crosshair = Centre(Crosshair());
    ASSERT_TRUE(testing::MouseTo(crosshair));
    testing::ButtonInputAt(crosshair, MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(PumpUntil([&] { return picker_->Targeting(); }));
    // Within the own window first: nothing is offered there.
    ASSERT_TRUE(testing::MouseTo({Centre(form_).x, Centre(form_).y + 40}));
    ASSERT_TRUE(testing::MouseTo(Centre(targetWindow_)));
    ASSERT_TRUE(PumpUntil([&] { return Criterion(kCaptionCriterionType) == kTargetCaption; }))
        << Criterion(kCaptionCriterionType);
  }

  // The left button released over the target window, where every drag here leaves the cursor.
  static void ReleaseOverTarget() { testing::ButtonInputAt(Centre(targetWindow_), MOUSEEVENTF_LEFTUP); }

  void CheckTargetDescribed() {
    EXPECT_EQ(Criterion(kClassCriterionType), "CadrelleTestWindow");
    const std::string file = Criterion(kFileCriterionType);
    EXPECT_EQ(file.substr(file.size() - 14), "testwindow.exe") << file;
    // The target last, the own window never (with the window hidden, the desktop below it is
    // what the cursor passes over first).
    ASSERT_FALSE(recorder_->reported.empty());
    EXPECT_EQ(recorder_->reported.back(), targetWindow_);
    for (HWND reported : recorder_->reported) EXPECT_NE(reported, form_);
  }

  void CheckEnded() {
    EXPECT_FALSE(picker_->Targeting());
    EXPECT_TRUE(::IsWindowVisible(form_));
    EXPECT_EQ(picker_->HintHandle(), nullptr);
    EXPECT_EQ(picker_->GetParamDef("WindowHandle", Value(-1)).ToInt64(), 0);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : WideToUtf8(errors[0]));
  }

  static inline std::unique_ptr<testing::ChildProcess> target_;
  static inline HWND targetWindow_ = nullptr;
  RefPtr<TBOMObject> root_;
  RefPtr<TWindowRule> rule_;
  RefPtr<IUIElement> bound_;  // a window's edit of the rule, when the crosshair is bound to one
  RefPtr<TStandInWindow> window_;
  RefPtr<TUIFindWindowControl> picker_;
  RefPtr<PickedWindowRecorder> recorder_;
  HWND form_ = nullptr;
};

TEST_F(FindWindowControl, ReleaseKeepsTheCriteriaOfThePickedWindowAndHidesTheProgramMeanwhile) {
  TUIFindWindowControl& picker = Open(true);
  DragOntoTarget();
  CheckTargetDescribed();
  // While the drag lasts the program's window is hidden and the hint says what the rule took.
  EXPECT_FALSE(::IsWindowVisible(form_));
  ASSERT_NE(picker.HintHandle(), nullptr);
  EXPECT_TRUE(::IsWindowVisible(picker.HintHandle()));
  EXPECT_NE(picker.HintText().find(L"CadrelleTestWindow"), std::wstring::npos) << WideToUtf8(picker.HintText());
  RECT hint{};
  ::GetWindowRect(picker.HintHandle(), &hint);
  POINT cursor{};
  ::GetCursorPos(&cursor);
  EXPECT_EQ(hint.top, cursor.y + 10);

  const int changes = recorder_->changes;
  ReleaseOverTarget();
  ASSERT_TRUE(PumpUntil([&] { return !picker.Targeting(); }));
  CheckEnded();
  // The reset to 0 is no report: nothing ran, and the criteria stay the picked window's.
  EXPECT_EQ(recorder_->changes, changes);
  EXPECT_EQ(Criterion(kCaptionCriterionType), kTargetCaption);
  CheckTargetDescribed();
}

// Escape, the right button and a lost capture end the drag with the criteria as they were
// before it.
TEST_F(FindWindowControl, EscapeTheRightButtonOrALostCaptureRestoreTheCriteria) {
  const struct {
    const char* how;
    void (*cancel)(HWND form);
  } cases[] = {
      {"Escape", [](HWND) { widgets::test::SendKey(VK_ESCAPE); }},
      {"right button", [](HWND) {
         testing::ClickInputAt(Centre(targetWindow_), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
       }},
      // Another window of the program takes the mouse (as a menu or a message box would).
      {"lost capture", [](HWND form) { ::SetCapture(form); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    TUIFindWindowControl& picker = Open(true);
    DragOntoTarget();
    c.cancel(form_);
    ASSERT_TRUE(PumpUntil([&] { return !picker.Targeting(); }));
    ::ReleaseCapture();
    ReleaseOverTarget();
    EXPECT_EQ(Criterion(kClassCriterionType), "OldClass");
    EXPECT_EQ(Criterion(kFileCriterionType), "old.exe");
    EXPECT_EQ(Criterion(kCaptionCriterionType), "Old caption");
    CheckEnded();
    DetachRoot(window_.get());
  }
}

// Bound to a window's edit of the rule, the crosshair changes the rule there only: a cancelled
// drag takes the edit back to what it held, a released one leaves the rule itself as it was
// until the edit is applied.
TEST_F(FindWindowControl, BoundToAWindowsEditTheDragChangesOnlyTheEdit) {
  if (!FindObjectClass("bomuitransaction")) RegisterTransactionClasses();
  RefPtr<IUITransaction> edit = CreateBOMObject("bomuitransaction", "Rule").Query<IUITransaction>();
  ASSERT_TRUE(edit);
  edit->AttachSource(rule_.get());
  RefPtr<IUIElement>(edit.get()).Query<IBOMObjectSlave>()->Attach(nullptr);
  bound_ = RefPtr<IUIElement>(edit.get());
  const auto ruleKeptItsCriteria = [&] {
    EXPECT_EQ(CriterionOf(rule_.get(), kClassCriterionType), "OldClass");
    EXPECT_EQ(CriterionOf(rule_.get(), kCaptionCriterionType), "Old caption");
  };

  TUIFindWindowControl& cancelled = Open(true);
  DragOntoTarget();
  ruleKeptItsCriteria();
  widgets::test::SendKey(VK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return !cancelled.Targeting(); }));
  ReleaseOverTarget();
  EXPECT_EQ(Criterion(kCaptionCriterionType), "Old caption");
  ruleKeptItsCriteria();
  CheckEnded();
  DetachRoot(window_.get());

  TUIFindWindowControl& released = Open(true);
  DragOntoTarget();
  ReleaseOverTarget();
  ASSERT_TRUE(PumpUntil([&] { return !released.Targeting(); }));
  CheckTargetDescribed();
  ruleKeptItsCriteria();
  edit->Commit();
  EXPECT_EQ(CriterionOf(rule_.get(), kCaptionCriterionType), kTargetCaption);
  EXPECT_EQ(CriterionOf(rule_.get(), kClassCriterionType), "CadrelleTestWindow");
  bound_.reset();
}

// Without hiding, the program's window stays where the cursor passes and is never offered;
// no hint shows.
TEST_F(FindWindowControl, TheOwnWindowIsNeverOfferedAndNothingHidesUnlessAsked) {
  TUIFindWindowControl& picker = Open(false);
  DragOntoTarget();
  EXPECT_TRUE(::IsWindowVisible(form_));
  EXPECT_EQ(picker.HintHandle(), nullptr);
  // Back over the own window: the target stays the last one offered.
  ASSERT_TRUE(testing::MouseTo(Centre(form_)));
  ASSERT_TRUE(testing::MouseTo(Centre(targetWindow_)));
  ReleaseOverTarget();
  ASSERT_TRUE(PumpUntil([&] { return !picker.Targeting(); }));
  CheckTargetDescribed();
  // Offered once, however often the cursor came back to it.
  EXPECT_EQ(recorder_->reported.size(), 1u);
  CheckEnded();
}

// The crosshair keeps its size on a DPI change and stays centred on its scaled place.
TEST_F(FindWindowControl, ScalingKeepsTheSizeCentredOnTheScaledPlace) {
  class TScaled : public TUIFindWindowControl {
   public:
    using TUIFindWindowControl::ScaleControl;
  };
  RefPtr<TScaled> picker = TAbstractObject::Create<TScaled>();
  for (const auto& [name, value] : {std::pair{"Left", 40}, {"Top", 10}, {"Width", 32}, {"Height", 32}})
    picker->SetParam(name, Value::Int32(value));
  picker->ScaleControl(120, 96);
  // 40 * 1.25 + (40 - 32) / 2 and 10 * 1.25 (rounded) + 4, the size unchanged.
  EXPECT_EQ(picker->GetLeft(), 54);
  EXPECT_EQ(picker->GetTop(), 17);
  EXPECT_EQ(picker->GetWidth(), 32);
  EXPECT_EQ(picker->GetHeight(), 32);
}

}  // namespace
}  // namespace cadrelle::controltest
