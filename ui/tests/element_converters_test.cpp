#include <gtest/gtest.h>

#include "ui/core/dataflow/dataflow_interfaces.h"
#include "ui/tests/ui_test_support.h"

namespace cadrelle {
namespace {

using testing::AddChild;
using testing::MakeElement;

class ElementConvertersTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureUIClasses(); }
};

Value Convert(std::string_view typeText, const Value& value, const Value& start = Value()) {
  RefPtr<IUIDataConverter> c = CreateBOMObject(typeText, "").Query<IUIDataConverter>();
  EXPECT_TRUE(c) << typeText;
  Value result = start;
  if (c) c->Convert(value, result);
  return result;
}

Value Of(IBOMObject* node) { return Value::Interface(RefPtr<IUnknownLike>(node)); }

IUIElement* ElementOf(const Value& v) { return v.Query<IUIElement>().get(); }

// Lists -> Rules -> {Notes {Sub}}, attached.
struct Lists {
  RefPtr<TUIElement> root = MakeElement("Lists");
  RefPtr<TUIElement> rules = MakeElement("Rules");
  RefPtr<TUIElement> notes = MakeElement("Notes", {{"Enabled", Value(true)}, {"Flag", Value("yes")}});
  RefPtr<TUIElement> sub = MakeElement("Sub");
  Lists() {
    AddChild(root.get(), rules);
    rules->GetContent()->Add(notes);
    AddChild(notes.get(), sub);
    root->Attach(nullptr);
  }
};

TEST_F(ElementConvertersTest, RequestsFindElementsByPath) {
  Lists l;
  const Value notes = Of(l.notes.get());
  EXPECT_EQ(ElementOf(Convert("uielement_request{UIElementName=Sub}", notes)),
            static_cast<IUIElement*>(l.sub.get()));
  EXPECT_EQ(ElementOf(Convert("uielement_request", notes)),
            static_cast<IUIElement*>(l.notes.get()));
  EXPECT_EQ(ElementOf(Convert("uielement_request{UIElementName=/Rules/Notes}", Of(l.sub.get()))),
            static_cast<IUIElement*>(l.notes.get()));
  // Nothing found, or no element given: a nil element, which is a value and not empty.
  for (const Value& v : {Convert("uielement_request{UIElementName=Missing}", notes),
                         Convert("uielement_request", Value("text"))}) {
    EXPECT_TRUE(v.IsInterface());
    EXPECT_FALSE(v.InterfacePayload());
  }
}

TEST_F(ElementConvertersTest, AdvancedAccessWrapsTheElementAndNotAdvancedAccessUnwrapsIt) {
  Lists l;
  const Value accessorValue =
      Convert("advanced_access{AccessorClass=test_accessor\\FilteringMode=accept\\"
              "ParamName=Kind\\ValueToCheck=5}",
              Of(l.notes.get()));
  auto accessor = accessorValue.Query<IUISingleSourceProxy>();
  ASSERT_TRUE(accessor);
  EXPECT_EQ(accessor->GetName(), "Notes");
  EXPECT_EQ(accessor->GetSource().get(), static_cast<IUIElement*>(l.notes.get()));
  EXPECT_EQ(accessor->GetParamDef("FilteringMode", Value()).ToAnsi(), "accept");
  EXPECT_EQ(accessor->GetParamDef("ParamName", Value()).ToAnsi(), "Kind");
  EXPECT_TRUE(accessor->GetParamDef("ValueToCheck", Value()).IsText());
  // Attached beside its source, yet no item of the list.
  EXPECT_EQ(accessor->FindByPath("..").get(), static_cast<IBOMObject*>(l.rules.get()));
  EXPECT_EQ(l.rules->GetContent()->Count(), 1);
  EXPECT_EQ(l.rules->FindByPath("Notes").get(), static_cast<IBOMObject*>(l.notes.get()));

  // Each conversion makes a new accessor.
  const Value again = Convert("advanced_access{AccessorClass=test_accessor}", Of(l.notes.get()));
  EXPECT_NE(ElementOf(again), ElementOf(accessorValue));
  // An accessor kind that is not registered hands out no element.
  const Value none = Convert("advanced_access{AccessorClass=no_such_kind}", Of(l.notes.get()));
  EXPECT_TRUE(none.IsInterface());
  EXPECT_FALSE(none.InterfacePayload());

  // The real element behind the accessor, and a real element stays itself.
  EXPECT_EQ(ElementOf(Convert("not_advanced_access{UIElementName=Sub}", accessorValue)),
            static_cast<IUIElement*>(l.sub.get()));
  EXPECT_EQ(ElementOf(Convert("not_advanced_access", Of(l.notes.get()))),
            static_cast<IUIElement*>(l.notes.get()));
  EXPECT_EQ(Convert("not_advanced_access", Value(3), Value(4)).ToInt32(), 4);
}

TEST_F(ElementConvertersTest, DisplayValueSummaries) {
  RefPtr<TUIElement> e = TAbstractObject::Create<testing::TDisplayElement>();
  e->SetName("Size");
  e->AddParam("Enabled", Value(true), kParamPersistable);
  e->AddParam("Width", Value(5), kParamPersistable);
  e->AddParam("DisplayValue", Value(), kParamPersistable);
  e->AddParam("Spaced", Value("  x  "), kParamPersistable);
  e->Attach(nullptr);
  const Value element = Of(e.get());
  struct Case {
    const char* type;
    const wchar_t* expected;
  };
  const Case cases[] = {
      // The command "uigetdisplayvalue" refreshes the display value first.
      {"get_display_value{DisplayName=Width}", L"Width: w=5"},
      {"get_display_value{DisplayName=Width\\RTF=}", L"Width: \\b w=5\\b0 "},
      {"get_display_value", L"w=5"},
      {"get_display_value{DisplayName=Width\\DisplayValue=Missing}", L"Width"},
      {"get_display_value{DisplayName=W\\DisplayValue=Spaced}", L"W: x"},
      {"get_display_value{ParamName=Other\\DisplayName=Width}", L""},
  };
  for (const Case& c : cases) {
    const Value got = Convert(c.type, element);
    EXPECT_EQ(got.ToWide(), c.expected) << c.type;
  }
  EXPECT_EQ(Convert("get_display_value", Value(3)).ToWide(), L"");
  e->SetParam("Enabled", Value(false));
  EXPECT_EQ(Convert("get_display_value{DisplayName=Width}", element).ToWide(), L"");
}

TEST_F(ElementConvertersTest, CheckToSetReadsOneParamWhenAnotherIsTrue) {
  Lists l;
  const Value notes = Of(l.notes.get());
  EXPECT_EQ(Convert("check_to_set{ValueToCheck=Enabled\\ValueToSet=Flag}", notes).ToAnsi(), "yes");
  EXPECT_TRUE(Convert("check_to_set{ValueToCheck=Enabled\\ValueToSet=None}", notes).IsEmpty());
  EXPECT_TRUE(Convert("check_to_set{ValueToCheck=Flag\\ValueToSet=Enabled}", notes, Value(1)).IsEmpty());
  EXPECT_TRUE(Convert("check_to_set{ValueToSet=Flag}", notes, Value(1)).IsEmpty());
  EXPECT_TRUE(Convert("check_to_set{ValueToCheck=Enabled\\ValueToSet=Flag}", Value(1), Value(1)).IsEmpty());
}

}  // namespace
}  // namespace cadrelle
