#include <gtest/gtest.h>

#include "ui/core/converters/converter_services.h"
#include "ui/core/dataflow/auto_exec.h"
#include "ui/core/dataflow/dataflow.h"
#include "ui/tests/ui_test_support.h"

namespace cadrelle {
namespace {

using testing::AddChild;
using testing::AddFlow;
using testing::MakeElement;
using testing::SessionProbe;

class DataflowTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureUIClasses(); }
  void TearDown() override { ResetConverterServices(); }
};

int32_t IntParam(IBOMObject* node, std::string_view name) {
  return node->GetParamDef(name, Value()).ToInt32();
}

std::string TextParam(IBOMObject* node, std::string_view name) {
  return node->GetParamDef(name, Value()).ToAnsi();
}

// root -> Model {Width 5, Height 3}, Control {Width 0}; flows are added per test.
struct Tree {
  RefPtr<TUIElement> root = MakeElement("root");
  RefPtr<TUIElement> model = MakeElement("Model", {{"Width", Value(5)}, {"Height", Value(3)}});
  RefPtr<TUIElement> control = MakeElement("Control", {{"Width", Value(0)}});
  Tree() {
    AddChild(root.get(), model);
    AddChild(root.get(), control);
  }
  void Attach() { root->Attach(nullptr); }
  RefPtr<IUIDataflow> Reader(std::string_view params, std::string_view name = "R",
                             std::string_view converter = {}, std::string_view type = "reader") {
    return AddFlow(control.get(), "readers", std::string(type) + "{" + std::string(params) + "}",
                   name, converter);
  }
  RefPtr<IUIDataflow> Writer(std::string_view params, std::string_view name = "W",
                             std::string_view converter = {}, std::string_view type = "writer") {
    return AddFlow(control.get(), "writers", std::string(type) + "{" + std::string(params) + "}",
                   name, converter);
  }
};

TEST_F(DataflowTest, ReaderFlowsWhenAttachedThenOnEveryRelevantChange) {
  auto probe = MakeRef<SessionProbe>();
  Tree t;
  auto reader = t.Reader("SourceObject=/Model\\SourceParam=Width\\TargetParam=Width");
  ASSERT_TRUE(reader);
  EXPECT_EQ(IntParam(t.control.get(), "Width"), 0);  // nothing before attaching
  t.Attach();
  EXPECT_EQ(IntParam(t.control.get(), "Width"), 5);
  EXPECT_EQ(reader->GetSource().get(), static_cast<IUIElement*>(t.model.get()));
  EXPECT_EQ(reader->GetTarget().get(), static_cast<IBOMObject*>(t.control.get()));
  auto converter = reader->GetConverter();
  ASSERT_TRUE(converter);  // a reader without one gets a direct copy
  EXPECT_EQ(converter->GetTypeName(), "direct_copy");

  t.control->AddSession(probe.get());
  t.model->SetParam("Height", Value(4));
  t.model->SetParam("Width", Value(7));
  t.model->SetParam("Width", Value("7"));  // an equal value stores and flows nothing
  EXPECT_EQ(IntParam(t.control.get(), "Width"), 7);
  EXPECT_EQ(probe->Count("Width"), 1);
  t.control->RemoveSession(probe.get());
}

TEST_F(DataflowTest, AChangeReachesEveryBoundTargetOnce) {
  auto probe1 = MakeRef<SessionProbe>(), probe2 = MakeRef<SessionProbe>(),
       probe3 = MakeRef<SessionProbe>();
  Tree t;
  auto second = MakeElement("Second", {{"Width", Value(0)}});
  auto third = MakeElement("Third", {{"Size", Value(0)}});
  AddChild(t.root.get(), second);
  AddChild(t.root.get(), third);
  t.Reader("SourceObject=/Model\\SourceParam=Width\\TargetParam=Width");
  AddFlow(second.get(), "readers",
          "reader_default{SourceObject=../Model\\SourceParam=Width\\TargetParam=Width}", "R");
  // A chain: the third element follows the first control.
  AddFlow(third.get(), "readers",
          "reader{SourceObject=/Control\\SourceParam=Width\\TargetParam=Size}", "R");
  t.Attach();
  EXPECT_EQ(IntParam(third.get(), "Size"), 5);
  t.control->AddSession(probe1.get());
  second->AddSession(probe2.get());
  third->AddSession(probe3.get());

  t.model->SetParam("Width", Value(9));
  EXPECT_EQ(IntParam(t.control.get(), "Width"), 9);
  EXPECT_EQ(IntParam(second.get(), "Width"), 9);
  EXPECT_EQ(IntParam(third.get(), "Size"), 9);
  EXPECT_EQ(probe1->Count("Width"), 1);
  EXPECT_EQ(probe2->Count("Width"), 1);
  EXPECT_EQ(probe3->Count("Size"), 1);
  t.control->RemoveSession(probe1.get());
  second->RemoveSession(probe2.get());
  third->RemoveSession(probe3.get());
}

TEST_F(DataflowTest, ReaderAndWriterOverOneValueSettleAfterOneRoundTrip) {
  auto modelProbe = MakeRef<SessionProbe>(), controlProbe = MakeRef<SessionProbe>();
  Tree t;
  t.Reader("SourceObject=/Model\\SourceParam=Width\\TargetParam=Width");
  t.Writer("TargetObject=/Model\\SourceParam=Width\\TargetParam=Width");
  t.Attach();
  const int stops = DataflowCycleStops();
  t.model->AddSession(modelProbe.get());
  t.control->AddSession(controlProbe.get());

  t.control->SetParam("Width", Value(11));  // the user's edit
  EXPECT_EQ(IntParam(t.model.get(), "Width"), 11);
  t.model->SetParam("Width", Value(12));
  EXPECT_EQ(IntParam(t.control.get(), "Width"), 12);
  EXPECT_EQ(modelProbe->Count("Width"), 2);
  EXPECT_EQ(controlProbe->Count("Width"), 2);
  EXPECT_EQ(DataflowCycleStops(), stops);
  t.model->RemoveSession(modelProbe.get());
  t.control->RemoveSession(controlProbe.get());
}

TEST_F(DataflowTest, ACycleThatChangesTheValueOnEveryRoundStopsAtTheCap) {
  Tree t;
  t.Reader("SourceObject=/Model\\SourceParam=Width\\TargetParam=Width", "R",
           "alter_source{Operation=+\\Value=1}");
  t.Writer("TargetObject=/Model\\SourceParam=Width\\TargetParam=Width");
  t.Attach();  // elements hear nothing while they attach, so the cycle starts with an edit
  const int stops = DataflowCycleStops();
  t.model->SetParam("Width", Value(100));
  EXPECT_GT(DataflowCycleStops(), stops);
  const int32_t width = IntParam(t.model.get(), "Width");
  EXPECT_GT(width, 100);
  EXPECT_LT(width, 100 + 4 * kMaxFlowReentry);
  t.model->SetParam("Width", Value(200));  // stops again, and the tree stays usable
  EXPECT_GT(IntParam(t.control.get(), "Width"), 200);
  EXPECT_GT(DataflowCycleStops(), stops + 1);
}

TEST_F(DataflowTest, EndsThatDoNotResolveStayUnbound) {
  Tree t;
  auto lacking = t.Reader("SourceObject=/Model\\SourceParam=Depth\\TargetParam=Width", "Lacking");
  auto undefinedParam = t.Reader("SourceObject=/Model\\TargetParam=Width", "Undefined");
  auto pastRoot = AddFlow(t.root.get(), "readers",
                          "dataflow{SourceObject=../../../..\\SourceParam=Width\\"
                          "TargetObject=../../Control\\TargetParam=Width}",
                          "PastRoot");
  auto restart = t.Reader("SourceObject=readers//Model/\\SourceParam=Height\\TargetParam=Width",
                          "Restart");
  t.Attach();
  EXPECT_FALSE(lacking->IsSourceBound());
  EXPECT_FALSE(undefinedParam->IsSourceBound());
  EXPECT_FALSE(pastRoot->IsSourceBound());
  // "//" restarts at the root of the node reached, a trailing "/" changes nothing.
  EXPECT_TRUE(restart->IsSourceBound());
  EXPECT_EQ(IntParam(t.control.get(), "Width"), 3);

  // A param the source gains later binds nothing until the reader binds anew.
  t.model->AddParam("Depth", Value(8), kParamPersistable);
  t.model->SetParam("Depth", Value(9));
  EXPECT_EQ(IntParam(t.control.get(), "Width"), 3);
  lacking->BindSource();  // the same source again: nothing happens
  EXPECT_FALSE(lacking->IsSourceBound());
  lacking->SetSource(nullptr);
  lacking->BindSource();
  EXPECT_TRUE(lacking->IsSourceBound());
  EXPECT_EQ(IntParam(t.control.get(), "Width"), 9);
}

TEST_F(DataflowTest, SuspensionRelevanceAndExplicitFlows) {
  auto probe = MakeRef<SessionProbe>();
  Tree t;
  auto reader = t.Reader("SourceObject=/Model\\SourceParam=Width\\TargetParam=Width");
  t.Attach();
  t.control->AddSession(probe.get());

  reader->Suspend();
  t.model->SetParam("Width", Value(6));
  EXPECT_EQ(IntParam(t.control.get(), "Width"), 5);
  reader->Resume();  // does not catch up
  EXPECT_EQ(IntParam(t.control.get(), "Width"), 5);
  auto session = reader.Query<IUIElementSession>();
  session->SessionParamChanged("width", Value());  // another letter case is another param
  EXPECT_EQ(IntParam(t.control.get(), "Width"), 5);
  session->SessionParamChanged("", Value());  // an empty name is relevant to every kind
  EXPECT_EQ(IntParam(t.control.get(), "Width"), 6);

  t.model->SetParam("Width", Value(7));
  reader->Suspend();
  reader->Flow();  // an explicit flow runs even while suspended
  reader->Resume();
  EXPECT_EQ(IntParam(t.control.get(), "Width"), 7);
  const std::size_t seen = probe->names.size();
  reader->SetSource(t.model.get());  // the source already set: no flow, no registration
  t.model->SetParam("Width", Value(8));
  EXPECT_EQ(probe->names.size(), seen + 1);
  t.control->RemoveSession(probe.get());
}

TEST_F(DataflowTest, EmptyValuesReachOnlyTargetsThatAcceptThem) {
  // Losing the source clears the target param only when the target accepts undefined values.
  for (const bool accepts : {false, true}) {
    Tree t;
    if (accepts) t.control->AddParam("AcceptUndefined", Value(true), 0);
    auto reader = t.Reader("SourceObject=/Model\\SourceParam=Width\\TargetParam=Width");
    t.Attach();
    reader->SetSource(nullptr);
    EXPECT_EQ(t.control->GetParamDef("Width", Value()).IsEmpty(), accepts);
  }
  // A multi-selection reads a disagreeing param as empty: it reaches the control only when
  // both the converter and the control accept undefined values.
  for (const bool converterAccepts : {false, true})
    for (const bool controlAccepts : {false, true}) {
      Tree t;
      t.model->SetParam("Width", Value());
      t.control->SetParam("Width", Value(4));
      if (controlAccepts) t.control->AddParam("AcceptUndefined", Value(), 0);
      t.Reader("SourceObject=/Model\\SourceParam=Width\\TargetParam=Width", "R",
               converterAccepts ? "direct_copy{AcceptUndefined=}" : "direct_copy");
      t.Attach();
      EXPECT_EQ(t.control->GetParamDef("Width", Value()).IsEmpty(),
                converterAccepts && controlAccepts)
          << converterAccepts << controlAccepts;
    }
}

TEST_F(DataflowTest, WriterKindsCombineSourceParams) {
  {
    Tree t;  // writer_default hands the converter the target's current value
    t.model->SetParam("Width", Value(22));
    t.control->AddParam("Check", Value(true), kParamPersistable);
    t.Writer("TargetObject=/Model\\SourceParam=Check\\TargetParam=Width", "W",
             "bitset{BitMask=1\\ClearMask=19}", "writer_default");
    t.Attach();
    EXPECT_EQ(IntParam(t.model.get(), "Width"), 5);
    t.control->SetParam("Check", Value(false));
    EXPECT_EQ(IntParam(t.model.get(), "Width"), 4);
  }
  {
    Tree t;
    t.control->AddParam("A", Value(2), kParamPersistable);
    t.control->AddParam("B", Value(3), kParamPersistable);
    auto missing = t.Writer("TargetObject=/Model\\SourceParam=A;C\\TargetParam=Height", "Missing",
                            {}, "writer_sum");
    auto sum = t.Writer("TargetObject=/Model\\SourceParam=A;;B;\\TargetParam=Width", "Sum", {},
                        "writer_sum");
    t.Attach();
    EXPECT_FALSE(missing->IsSourceBound());
    EXPECT_EQ(IntParam(t.model.get(), "Height"), 3);
    EXPECT_EQ(IntParam(t.model.get(), "Width"), 5);
    t.control->SetParam("B", Value(4));  // a change of any listed param flows
    EXPECT_EQ(IntParam(t.model.get(), "Width"), 6);
  }
  struct StrSumCase {
    const char* first;
    const char* second;
    bool delimiter;
    const char* expected;
  };
  for (const StrSumCase& c : {StrSumCase{"a", "b", true, "a, b"}, StrSumCase{"a", "", true, "a"},
                              StrSumCase{"", "b", true, ", b"}, StrSumCase{"a", "b", false, "ab"}}) {
    Tree t;
    t.model->AddParam("Text", Value("old"), kParamPersistable);
    t.control->AddParam("First", Value(c.first), kParamPersistable);
    t.control->AddParam("Second", Value(c.second), kParamPersistable);
    t.Writer(std::string("TargetObject=/Model\\SourceParam=First;Second\\TargetParam=Text") +
                 (c.delimiter ? "\\Delimiter={, }" : ""),
             "W", {}, "writer_strsum");
    t.Attach();
    EXPECT_EQ(TextParam(t.model.get(), "Text"), c.expected) << c.first << "|" << c.second;
  }
}

// A "reader_accum" over three items that each follow one model param.
struct AccumTree : Tree {
  RefPtr<IUIDataflow> accum;
  AccumTree(std::string_view accumParams, std::initializer_list<std::pair<const char*, Value>> values) {
    control->AddParam("Result", Value(std::string("unset")), kParamPersistable);
    accum = Reader(std::string("TargetParam=Result\\") + std::string(accumParams), "Accum", {},
                   "reader_accum");
    int i = 0;
    for (const auto& [param, value] : values) {
      model->AddParam(param, value, kParamPersistable);
      RefPtr<IBOMObject> item = CreateBOMObject(
          std::string("dataflow{SourceObject=/Model\\SourceParam=") + param +
              "\\TargetObject=\\TargetParam=Value\\Value=0}",
          "Item" + std::to_string(i++));
      accum->GetContent()->Add(item);
    }
    Attach();
  }
};

TEST_F(DataflowTest, AccumulatingReaderCombinesItsItems) {
  {
    AccumTree t("Operation=boolean_and", {{"A", Value(true)}, {"B", Value(false)}, {"C", Value(true)}});
    EXPECT_TRUE(t.accum->IsSourceBound());
    EXPECT_FALSE(t.control->GetParamDef("Result", Value()).ToBool());
    t.model->SetParam("B", Value(true));  // an item's change recomputes the reader
    EXPECT_TRUE(t.control->GetParamDef("Result", Value()).ToBool());
    t.accum->SetParam("Operation", Value(std::string()));  // switched off: stops flowing
    t.model->SetParam("B", Value(false));
    EXPECT_TRUE(t.control->GetParamDef("Result", Value()).ToBool());
  }
  {
    AccumTree t("Operation=str_concat\\Separator={ | }",
                {{"A", Value("first")}, {"B", Value("")}, {"C", Value("second")}});
    EXPECT_EQ(TextParam(t.control.get(), "Result"), "first | second");
  }
  {
    AccumTree t("Operation=integer_sum", {{"A", Value(2)}, {"B", Value(40)}});
    EXPECT_EQ(IntParam(t.control.get(), "Result"), 42);
  }
  {
    AccumTree t("Operation=integer_max", {{"A", Value(2)}, {"B", Value(40)}, {"C", Value(7)}});
    EXPECT_EQ(IntParam(t.control.get(), "Result"), 40);
  }
  {
    AccumTree t("Operation=boolean_or", {{"A", Value("text")}});  // one item: its Value as it is
    EXPECT_EQ(TextParam(t.control.get(), "Result"), "text");
  }
}

TEST_F(DataflowTest, AnyDataflowHandsOnTheSourceNode) {
  Tree t;
  t.control->AddParam("Element", Value(), kParamPersistable);
  auto any = t.Reader("SourceObject=/Model\\TargetObject=../..\\TargetParam=Element", "Any", {},
                      "dataflow_any");
  t.Attach();
  EXPECT_EQ(t.control->GetParamDef("Element", Value()).Query<IUIElement>().get(),
            static_cast<IUIElement*>(t.model.get()));
  t.control->SetParam("Element", Value(1));
  t.model->SetParam("Height", Value(10));  // any param of the source flows
  EXPECT_TRUE(t.control->GetParamDef("Element", Value()).IsInterface());
  any->SetSource(nullptr);  // still bound: a nil interface is a value
  any->Flow();
  const Value nil = t.control->GetParamDef("Element", Value());
  EXPECT_TRUE(nil.IsInterface());
  EXPECT_FALSE(nil.InterfacePayload());
}

TEST_F(DataflowTest, ConvertersReachedByPathRerunTheirDataflow) {
  Tree t;
  AddChild(t.model.get(), MakeElement("Sub1"));
  AddChild(t.model.get(), MakeElement("Sub2"));
  t.control->AddParam("Element", Value(), kParamPersistable);
  t.Reader("SourceObject=/Model\\SourceParam=Width\\TargetObject=../..\\TargetParam=Element",
           "UIElement",
           "uielement_request{UIElementName=Sub1}", "dataflow_any");
  // Another control steers the converter through the pseudo-children of paths.
  auto other = MakeElement("Other", {{"Choice", Value("Sub1")}});
  AddChild(t.root.get(), other);
  AddFlow(other.get(), "writers",
          "writer{TargetObject=/Control/readers/UIElement/converter\\SourceParam=Choice\\"
          "TargetParam=UIElementName}",
          "W");
  t.Attach();
  auto element = [&] { return t.control->GetParamDef("Element", Value()).Query<IUIElement>(); };
  ASSERT_TRUE(element());
  EXPECT_EQ(element()->GetName(), "Sub1");
  other->SetParam("Choice", Value("Sub2"));
  EXPECT_EQ(element()->GetName(), "Sub2");
  EXPECT_EQ(t.control->FindByPath("readers/UIElement/target").get(),
            static_cast<IBOMObject*>(t.control.get()));
  EXPECT_EQ(t.control->FindByPath("readers/UIElement/source").get(),
            static_cast<IBOMObject*>(t.model.get()));
}

TEST_F(DataflowTest, LanguageSwitchRerunsLocalizedTexts) {
  std::wstring language = L"en";
  GetConverterServices().languageString = [&](std::wstring_view id, std::wstring_view) {
    return language + L":" + std::wstring(id);
  };
  GetConverterServices().expandLanguageMacros = [&](std::wstring_view text, bool) {
    return language + L"[" + std::wstring(text) + L"]";
  };
  Tree t;
  auto ml = MakeElement("ML", {{"Language", Value("en")}});
  AddChild(t.root.get(), ml);
  t.model->AddParam("Mode", Value("on"), kParamPersistable);
  t.control->AddParam("Caption", Value(), kParamPersistable);
  t.control->AddParam("Hint", Value(), kParamPersistable);
  auto sw = t.Reader("SourceObject=/Model\\SourceParam=Mode\\TargetParam=Caption", "Switch",
                     "localized_switch{ValuesMapping={on=S_On;off = S_Off;_default_=S_Other}}");
  auto ex = t.Reader("SourceObject=/Model\\SourceParam=Mode\\TargetParam=Hint", "Expand",
                     "expand_string");
  t.Attach();
  EXPECT_EQ(TextParam(t.control.get(), "Caption"), "en:S_On");
  EXPECT_EQ(TextParam(t.control.get(), "Hint"), "en[on]");
  t.model->SetParam("Mode", Value("OFF"));
  EXPECT_EQ(TextParam(t.control.get(), "Caption"), "en:S_Off");
  t.model->SetParam("Mode", Value("other"));
  EXPECT_EQ(TextParam(t.control.get(), "Caption"), "en:S_Other");

  sw->Suspend();
  ex->Suspend();
  language = L"de";
  ml->SetParam("Language", Value("de"));
  EXPECT_EQ(TextParam(t.control.get(), "Caption"), "de:S_Other");  // even while suspended
  EXPECT_EQ(TextParam(t.control.get(), "Hint"), "en[other]");    // a suspended session waits
  ex->Resume();
  ml->SetParam("Language", Value("fr"));
  EXPECT_EQ(TextParam(t.control.get(), "Hint"), "de[other]");

  // Detached converters no longer listen.
  t.root->Detach();
  language = L"it";
  ml->SetParam("Language", Value("it"));
  EXPECT_EQ(TextParam(t.control.get(), "Caption"), "de:S_Other");
}

TEST_F(DataflowTest, LocalizedSwitchWithoutMatchOrDefaultStoresNothing) {
  Tree t;
  t.model->AddParam("Mode", Value("x"), kParamPersistable);
  t.control->AddParam("Caption", Value("kept"), kParamPersistable);
  t.Reader("SourceObject=/Model\\SourceParam=Mode\\TargetParam=Caption", "Switch",
           "localized_switch{ValuesMapping={on=S_On}}");
  t.Attach();
  EXPECT_EQ(TextParam(t.control.get(), "Caption"), "kept");
}

TEST_F(DataflowTest, ConverterErrorsLeaveTheFlowToItsCaller) {
  Tree t;
  t.control->AddParam("Height", Value(0), kParamPersistable);
  auto reader = t.Reader("SourceObject=/Model\\SourceParam=Width\\TargetParam=Height", "R",
                         "convert_size{ConvertMode=decode_value\\Measure=Width}");
  t.Attach();
  EXPECT_EQ(IntParam(t.control.get(), "Height"), 5);
  EXPECT_THROW(t.model->SetParam("Width", Value("wide")), ConversionError);
  EXPECT_EQ(IntParam(t.control.get(), "Height"), 5);
  t.model->SetParam("Width", Value("640x480"));  // the next good value flows again
  EXPECT_EQ(IntParam(t.control.get(), "Height"), 640);
}

TEST_F(DataflowTest, AutoExecCopiesBetweenTemplatesOnce) {
  RefPtr<IBOMObject> library = CreateBOMObject("object", "Templates");
  RefPtr<IBOMObject> actions = CreateBOMObject("object{system_cpu_mask=15}", "Actions");
  RefPtr<IBOMObject> rule = CreateBOMObject("object{process_cpu_mask=0}", "Rule");
  RefPtr<IBOMObject> autoExec = CreateBOMObject("object", "AutoExec");
  AddChild(library.get(), actions);
  AddChild(library.get(), rule);
  library->GetContent()->Add(autoExec);
  autoExec->GetContent()->Add(CreateBOMObject(
      "dataflow{SourceObject=../../Actions\\SourceParam=system_cpu_mask\\"
      "TargetObject=../../Rule\\TargetParam=process_cpu_mask}",
      "CopyMask"));
  autoExec->GetContent()->Add(CreateBOMObject("object", "NotAFlow"));

  EXPECT_EQ(RunAutoExecDataflows(library.get()), 1);
  EXPECT_EQ(rule->GetParamDef("process_cpu_mask", Value()).ToInt32(), 15);
  EXPECT_FALSE(autoExec->IsAttached());
  EXPECT_FALSE(library->IsAttached());

  RefPtr<IBOMObject> empty = CreateBOMObject("object", "Templates");
  AddChild(empty.get(), CreateBOMObject("object", "AutoExec"));
  EXPECT_EQ(RunAutoExecDataflows(empty.get()), 0);
  EXPECT_EQ(RunAutoExecDataflows(nullptr), 0);
}

TEST_F(DataflowTest, ATreeDroppedWithoutDetachingLeavesNoListenerBehind) {
  RefPtr<TUIElement> model = MakeElement("Model", {{"Width", Value(5)}});
  model->Attach(nullptr);
  RefPtr<OwnerLink> controlAlive;
  {
    RefPtr<TUIElement> control = MakeElement("Control", {{"Width", Value(0)}});
    auto reader = AddFlow(control.get(), "readers",
                          "reader{SourceParam=Width\\TargetParam=Width}", "R");
    control->Attach(nullptr);
    reader->SetSource(model.get());
    EXPECT_EQ(IntParam(control.get(), "Width"), 5);
    controlAlive = control->GetOwnerLink();
  }
  // The reader held its own control and the model only weakly: the control went with its
  // last reference, and the model no longer calls the gone reader.
  EXPECT_EQ(controlAlive->Target, nullptr);
  model->SetParam("Width", Value(6));
  EXPECT_EQ(IntParam(model.get(), "Width"), 6);
}

}  // namespace
}  // namespace cadrelle
