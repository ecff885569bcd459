// The configuration upgrade's converters, rules and driver on small trees that the tests write
// themselves; the shipped converter document over old configurations is
// config_upgrade_documents_test.cpp.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <sstream>

#include "foundation/base/registry_routines.h"
#include "foundation/log/event_log.h"
#include "foundation/messages/declarations.h"
#include "foundation/templates/object_routines.h"
#include "model/options/upgrade/config_upgrade.h"
#include "model/options/upgrade/registry_rules.h"
#include "model/options/upgrade/upgrade_converters.h"
#include "model/options/upgrade/upgrade_registration.h"
#include "model/options/upgrade/value_array.h"
#include "model/rules/param_values.h"
#include "model/tests/model_test_support.h"
#include "model/tests/options_test_support.h"
#include "support/objects/class_registry.h"
#include "support/text/encoding.h"

namespace cadrelle {
namespace {

void EnsureUpgradeClasses() {
  testing::EnsureModelClasses();
  if (!FindObjectClass("ConfigConverter")) RegisterConfigUpgradeClasses();
}

// A converter of the type, loaded from the element text (attributes and content).
RefPtr<IUIDataConverter> MakeConverter(std::string_view type, std::string_view element) {
  EnsureUpgradeClasses();
  RefPtr<IBOMObject> converter = CreateBOMObject(type);
  if (converter) LoadBOMObjectFromText(converter.get(), element);
  return converter.Query<IUIDataConverter>();
}

Value Convert(IUIDataConverter& converter, const Value& value) {
  Value result;
  converter.Convert(value, result);
  return result;
}

Value Texts(std::initializer_list<const char*> texts) {
  std::vector<Value> items;
  for (const char* text : texts) items.emplace_back(std::string(text));
  return MakeValueArray(std::move(items));
}

std::string TextOrNone(const Value& value) { return value.IsEmpty() ? "<none>" : value.ToAnsi(); }

// Plain nodes: every element without a type (but the lists "content") gets type="object".
RefPtr<IBOMObject> LoadTree(std::string_view xml) {
  EnsureUpgradeClasses();
  std::string text;
  for (std::size_t i = 0; i < xml.size(); ++i) {
    text += xml[i];
    if (xml[i] != '<' || i + 1 >= xml.size() || xml[i + 1] == '/' || xml.substr(i + 1, 7) == "content") continue;
    std::size_t end = i + 1;
    while (end < xml.size() && xml[end] != ' ' && xml[end] != '>' && xml[end] != '/') ++end;
    const std::size_t close = xml.find('>', i);
    text.append(xml.substr(i + 1, end - i - 1));
    if (xml.substr(i, close - i).find(" type=") == std::string_view::npos) text += " type=\"object\"";
    i = end - 1;
  }
  RefPtr<IBOMObject> root = CreateBOMObject("object", "App");
  LoadBOMObjectFromText(root.get(), text);
  return root;
}

// Runs the converter document over the tree (the trees carry no version: "3.0").
void Upgrade(std::string_view converters, IBOMObject& tree) {
  RefPtr<IBOMObject> rules = LoadConfigUpgradeRulesFromText(converters);
  ASSERT_NE(rules, nullptr);
  UpgradeConfigurationWith(*rules, &tree);
}

std::string At(IBOMObject& tree, std::string_view path, std::string_view param) {
  RefPtr<IBOMObject> object = tree.FindByPath(path);
  if (!object) return "<no object>";
  if (!object->HasParam(param)) return "<none>";
  return ParamText(*object, param);
}

// The tree's params after an upgrade, each with what At gives and why where it is not plain.
struct ParamCase {
  std::string path;
  const char* param;
  const char* expected;
  const char* why = "";
};

void ExpectParams(IBOMObject& tree, std::initializer_list<ParamCase> cases) {
  for (const ParamCase& c : cases)
    EXPECT_EQ(At(tree, c.path, c.param), c.expected) << c.path << " " << c.param << ": " << c.why;
}

// One converter for BL whose rule is the given text.
std::string ConverterFor(std::string_view rule, std::string_view version = "9.0",
                         std::string_view object = "BL", std::string_view name = "c") {
  return "<object name=\"" + std::string(name) + "\" type=\"ConfigConverter\" version=\"" + std::string(version) +
         "\" VersionObject=\"" + std::string(object) + "\" RuleName=\"Rule\">" + std::string(rule) + "</object>";
}

std::string Document(std::string_view converters) {
  return "<ConfigUpgrade><content>" + std::string(converters) + "</content></ConfigUpgrade>";
}

// ------------------------------------------------------------------------------- converters

TEST(UpgradeConverters, TestsOperatorsAndMappings) {
  auto yesNo = MakeConverter("YesNoToBoolean", "<converter/>");
  ASSERT_NE(yesNo, nullptr);
  EXPECT_EQ(Convert(*yesNo, Value("YES")), Value(true));
  EXPECT_EQ(Convert(*yesNo, Value("y")), Value(false));

  auto orOp = MakeConverter("OrOperator", "<converter/>");
  auto andOp = MakeConverter("AndOperator", "<converter/>");
  EXPECT_EQ(Convert(*orOp, Texts({"no", "yes"})), Value(true));
  EXPECT_EQ(Convert(*andOp, Texts({"no", "yes"})), Value(false));
  EXPECT_EQ(Convert(*andOp, Texts({"Yes", "yes"})), Value(true));
  EXPECT_TRUE(Convert(*orOp, Value("yes")).IsEmpty()) << "a single value is no argument list";

  auto size = MakeConverter("WinSizeOperator", "<converter/>");
  EXPECT_EQ(TextOrNone(Convert(*size, Texts({"640", "480", "1"}))), "640x480");

  auto shift = MakeConverter("NegAndShift", "<converter/>");
  EXPECT_EQ(Convert(*shift, Value("30")).ToInt32(), 70);
  EXPECT_EQ(Convert(*shift, Value("abc")).ToInt32(), 100);

  auto mapper = MakeConverter("ValueMapper", R"(<converter ValuesMapping="0=native;1=single;2=multi"/>)");
  EXPECT_EQ(TextOrNone(Convert(*mapper, Value("1"))), "single");
  EXPECT_EQ(TextOrNone(Convert(*mapper, Value("3"))), "<none>");
  // The mapper keeps the rows it split between conversions: a mapping written in between is
  // the one the next conversion reads.
  mapper->SetParam("ValuesMapping", Value("1=first;3=third"));
  EXPECT_EQ(TextOrNone(Convert(*mapper, Value("1"))), "first");
  EXPECT_EQ(TextOrNone(Convert(*mapper, Value("3"))), "third");
  mapper->DeleteParam("ValuesMapping");
  EXPECT_EQ(TextOrNone(Convert(*mapper, Value("1"))), "<none>");

  auto sequence = MakeConverter("SequenceOperator", R"(<converter><content>
      <converter name="a" type="ValueMapper" ValuesMapping="a=b"/>
      <converter name="b" type="ValueMapper" ValuesMapping="b=c"/></content></converter>)");
  EXPECT_EQ(TextOrNone(Convert(*sequence, Value("a"))), "c");
  EXPECT_EQ(TextOrNone(Convert(*sequence, Value("z"))), "z") << "children that write nothing pass it on";

  auto cases = MakeConverter("CaseOperator", R"(<converter><content>
      <converter name="one" type="ValueMapper" ValuesMapping="1=x"/>
      <converter name="two" type="ValueMapper" ValuesMapping="1=y;2=z"/></content></converter>)");
  EXPECT_EQ(TextOrNone(Convert(*cases, Value("1"))), "y") << "the last child that writes wins";
  EXPECT_EQ(TextOrNone(Convert(*cases, Value("3"))), "<none>");

  auto hotKey = MakeConverter("OldHotkeyConverter", R"(<converter ConvertMode="exclude_disabled"/>)");
  EXPECT_EQ(TextOrNone(Convert(*hotKey, Value("Ctrl+Alt+65"))), "Ctrl+Alt+65");
  auto enabled = MakeConverter("OldHotkeyConverter", R"(<converter ConvertMode="is_enabled"/>)");
  EXPECT_EQ(Convert(*enabled, Value("Win+67")), Value(true));
  auto undefined = MakeConverter("OldHotkeyConverter", "<converter/>");
  EXPECT_TRUE(Convert(*undefined, Value("Win+67")).IsEmpty());
}

TEST(UpgradeConverters, PrefixExpressions) {
  // The expression and operators of the shipped converter document.
  auto prefix = MakeConverter("PrefixOperator", R"x(<converter Expression="(not (and (empty param1) (enabled param2)))">
      <content>
        <converter name="not" type="if_equal" ValueToCheck="-1" ValueToSet="0"/>
        <converter name="and" type="AndOperator" ValueToCheck="-1"/>
        <converter name="empty" type="if_equal" ValueToCheck="" ValueToSet="-1"/>
        <converter name="enabled" type="if_equal" ValueToCheck="-1" ValueToSet="-1"/>
      </content></converter>)x");
  ASSERT_NE(prefix, nullptr);
  struct Case {
    Value arguments;
    const char* expected;
  };
  const Case cases[] = {
      {Texts({"", "-1"}), "0"},
      {Texts({"Win+67", "-1"}), "<none>"},
      {Texts({"", "0"}), "<none>"},
      {Texts({"Win+67", "0"}), "<none>"},
      {Texts({""}), "<none>"},  // param2 missing
      {Value(""), "<none>"},     // no argument list at all
  };
  for (const Case& c : cases) EXPECT_EQ(TextOrNone(Convert(*prefix, c.arguments)), c.expected);

  const auto lookup = [&](std::string_view name) -> RefPtr<IUIDataConverter> {
    return prefix->FindByPath(name).Query<IUIDataConverter>();
  };
  const std::vector<Value> args = {Value(""), Value("-1")};
  EXPECT_EQ(TextOrNone(EvaluatePrefixExpression("(nosuch param1)", args, lookup)), "<none>");
  EXPECT_EQ(TextOrNone(EvaluatePrefixExpression("(empty param1)", args, lookup)), "-1");
  EXPECT_EQ(TextOrNone(EvaluatePrefixExpression("  param2 ", args, lookup)), "-1");
  EXPECT_EQ(TextOrNone(EvaluatePrefixExpression("(empty paramX)", args, lookup)), "<none>");
  EXPECT_EQ(TextOrNone(EvaluatePrefixExpression("(empty param3)", args, lookup)), "<none>");
  EXPECT_EQ(TextOrNone(EvaluatePrefixExpression("(empty param1", args, lookup)), "-1") << "the end closes";
  // Nesting far beyond any real expression ends without a result instead of exhausting the stack.
  EXPECT_EQ(TextOrNone(EvaluatePrefixExpression(std::string(100000, '(') + "and", args, lookup)), "<none>");
}

// ------------------------------------------------------------------------------------ rules

constexpr std::string_view kTree = R"(<App>
  <Options><CaptionButtons><content><object name="AltMinimize" item_index="7"/></content></CaptionButtons></Options>
  <BL mark="bl-mark">
    <rules><content><object name="r0" present="old"/><object name="r1"/><object name="r10"/></content></rules>
    <lookup><content><object name="item0" value="zero"/><object name="item1" value="one"/><object name="item2" value="two"/></content></lookup>
  </BL></App>)";

TEST(UpgradeRules, BomPathsReachTheObjectsTheEnclosingListsRanOn) {
  RefPtr<IBOMObject> tree = LoadTree(kTree);
  Upgrade(Document(ConverterFor(R"(
      <Rule name="Rule" type="RuleListForBOM" SourcePath="BL"><content>
        <Rule name="L1" type="RuleListForBOM" SourcePath="rules/*"><content>
          <Rule name="one" type="SimpleRule" TargetParam="fromBL" EnsureTargetParamPresence="" SourcePath="BOM:../mark"/>
          <Rule name="two" type="SimpleRule" TargetParam="fromApp" EnsureTargetParamPresence="" SourcePath="BOM:../../Options/CaptionButtons/AltMinimize/item_index"/>
          <Rule name="index" type="SimpleRule" TargetParam="indexed" EnsureTargetParamPresence="" SourcePath="BOM:../lookup/item%ObjectIndex%/value"/>
          <Rule name="own" type="SimpleRule" TargetParam="own" EnsureTargetParamPresence="" SourcePath="BOM:./name"/>
          <Rule name="three" type="SimpleRule" TargetParam="tooFar" EnsureTargetParamPresence="" SourcePath="BOM:../../../mark"/>
        </content></Rule>
      </content></Rule>)")), *tree);
  for (const char* rule : {"BL/rules/r0", "BL/rules/r1", "BL/rules/r10"}) {
    SCOPED_TRACE(rule);
    EXPECT_EQ(At(*tree, rule, "fromBL"), "bl-mark");
    EXPECT_EQ(At(*tree, rule, "fromApp"), "7");
    EXPECT_EQ(At(*tree, rule, "own"), LastPathSegment(rule));
    EXPECT_EQ(At(*tree, rule, "tooFar"), "<none>") << "a converter has no iteration object";
  }
  ExpectParams(*tree, {
      {"BL/rules/r0", "indexed", "zero"},
      {"BL/rules/r1", "indexed", "one"},
      {"BL/rules/r10", "indexed", "two"},
      {"BL", "version", "9.0"},
  });
}

TEST(UpgradeRules, SimpleRulesCreateParamsOnlyWhenAsked) {
  RefPtr<IBOMObject> tree = LoadTree(kTree);
  Upgrade(Document(ConverterFor(R"(
      <Rule name="Rule" type="RuleListForBOM" SourcePath="BL/rules/r0"><content>
        <Rule name="a" type="SimpleRule" TargetParam="created" EnsureTargetParamPresence="" SourcePath="BOM:./name">
          <converter type="uncond_set" ValueToSet="yes"/></Rule>
        <Rule name="b" type="SimpleRule" TargetParam="missing" SourcePath="BOM:./name"/>
        <Rule name="c" type="SimpleRule" TargetParam="present" SourcePath="BOM:./name"/>
        <Rule name="d" type="SimpleRule" TargetParam="emptyResult" EnsureTargetParamPresence="" SourcePath="BOM:./name">
          <converter type="ValueMapper" ValuesMapping="x=y"/></Rule>
        <Rule name="e" type="SimpleRule" TargetParam="noSource" EnsureTargetParamPresence="" SourcePath="BOM:./absent"/>
        <Rule name="f" type="SimpleRule" TargetParam="fromOwn" EnsureTargetParamPresence="" SourcePath="%Note%" Note="own text"/>
        <Rule name="g" type="SimpleRule" TargetObject="nowhere" TargetParam="x" EnsureTargetParamPresence="" SourcePath="BOM:./name"/>
        <Rule name="h" type="SimpleRule" TargetParam="fromXml" EnsureTargetParamPresence="" SourcePath="/root/item@name"/>
        <Rule name="i" type="SimpleRule" TargetParam="last" EnsureTargetParamPresence="" SourcePath="BOM:./name"/>
      </content></Rule>)")), *tree);
  ExpectParams(*tree, {
      {"BL/rules/r0", "created", "yes"},
      {"BL/rules/r0", "missing", "<none>"},
      {"BL/rules/r0", "present", "r0"},
      {"BL/rules/r0", "emptyResult", "<none>"},
      {"BL/rules/r0", "noSource", "<none>"},
      {"BL/rules/r0", "fromOwn", "own text"},
      {"BL/rules/r0", "fromXml", "<none>", "no source document"},
      {"BL/rules/r0", "last", "r0", "a missing target ends only its rule"},
  });
}

TEST(UpgradeRules, ConditionsListsAndObjectRules) {
  RefPtr<IBOMObject> tree = LoadTree(kTree);
  Upgrade(Document(ConverterFor(R"(
      <Rule name="Rule" type="RuleListForBOM" SourcePath="BL"><content>
        <Rule name="each" type="RuleListForBOM" SourcePath="rules/*"><content>
          <Rule name="exact" type="ConditionalRule" SourcePath="BOM:./name" ValueToCheck="r1"><content>
            <Rule name="mark" type="SimpleRule" TargetParam="r1only" EnsureTargetParamPresence="" SourcePath="BOM:./name"/>
          </content></Rule>
          <Rule name="case" type="ConditionalRule" SourcePath="BOM:./name" ValueToCheck="R1"><content>
            <Rule name="mark" type="SimpleRule" TargetParam="caseless" EnsureTargetParamPresence="" SourcePath="BOM:./name"/>
          </content></Rule>
          <Rule name="has" type="ConditionalRule" SourcePath="BOM:./present"><content>
            <Rule name="mark" type="SimpleRule" TargetParam="hadPresent" EnsureTargetParamPresence="" SourcePath="BOM:./present"/>
          </content></Rule>
        </content></Rule>
        <Rule name="size" type="MultiArgRule" TargetObject="rules/r0" TargetParam="present" SourceCount="2"
              SourcePath1="BOM:./mark" SourcePath2="BOM:./absent"><converter type="WinSizeOperator"/></Rule>
        <Rule name="all" type="MultiTargetRule" TargetObjectWithContent="lookup" TargetParam="value" SourcePath="BOM:./mark"/>
        <Rule name="size2" type="MultiArgRule" TargetParam="mark" SourceCount="2"
              SourcePath1="BOM:./mark" SourcePath2="BOM:./mark"><converter type="WinSizeOperator"/></Rule>
        <Rule name="del" type="DeleteObjectRule" TargetObject="rules" SourcePath="r10"/>
        <Rule name="split" type="SplitterRule" SourcePath="%Parts%" Parts="a;{b;c};d"><content>
          <Rule name="each" type="SimpleRule" TargetParam="lastPart" EnsureTargetParamPresence="" SourcePath="%SplitterToken%"/>
        </content></Rule>
        <Rule name="tokens" type="SplitterRule" SourcePath="%Parts%" Parts="a,b" Delimiters="," SplitterType="Tokenizer"><content>
          <Rule name="each" type="SimpleRule" TargetParam="secondToken" EnsureTargetParamPresence="" SourcePath="%SplitterToken2%"/>
        </content></Rule>
      </content></Rule>)")), *tree);
  ExpectParams(*tree, {
      {"BL/rules/r1", "r1only", "r1"},
      {"BL/rules/r0", "r1only", "<none>"},
      {"BL/rules/r1", "caseless", "<none>", "the value compares with case"},
      {"BL/rules/r0", "hadPresent", "old"},
      {"BL/rules/r1", "hadPresent", "<none>"},
      {"BL/rules/r0", "present", "old", "the second source is missing"},
      {"BL", "mark", "bl-markxbl-mark"},
      {"BL/lookup/item0", "value", "bl-mark"},
      {"BL/lookup/item2", "value", "bl-mark"},
      {"BL/rules/r10", "name", "<no object>"},
      {"BL", "lastPart", "d"},
      {"BL", "secondToken", "b"},
  });
}

TEST(UpgradeRules, DeletingAndCopyingObjects) {
  RefPtr<IBOMObject> tree = LoadTree(R"(<App><BL>
      <list><content><object name="a" type="SimpleRule"/><object name="b" type="object"/><object name="c" type="SimpleRule"/></content></list>
      <other><content><object name="x"/></content></other>
      <Source kept="yes"/>
      <buttons><content><object name="AltMinimize" item_index="1"/><object name="Custom" item_index="5"/></content></buttons>
      </BL><Options><CaptionButtons><content><object name="AltMinimize" item_index="3"/></content></CaptionButtons></Options></App>)");
  Upgrade(Document(ConverterFor(R"(
      <Rule name="Rule" type="RuleListForBOM" SourcePath="BL"><content>
        <Rule name="some" type="DeleteAllObjectsRule" SourcePath="list" class_name="simplerule"/>
        <Rule name="every" type="DeleteAllObjectsRule" SourcePath="other"/>
        <Rule name="copy" type="CopyBOMObjectRule" SourcePath="Source" TargetObject="../BL/other"/>
        <Rule name="params" type="CopyCollectionsParamsRule" SourcePath="../Options/CaptionButtons" TargetObject="buttons" ParamName="item_index"/>
      </content></Rule>)")), *tree);
  ExpectParams(*tree, {
      {"BL/list/a", "name", "<no object>"},
      {"BL/list/b", "name", "b"},
      {"BL/list/c", "name", "<no object>"},
      {"BL/other/x", "name", "<no object>"},
      {"BL/other/Source", "kept", "yes"},
      {"BL/buttons/AltMinimize", "item_index", "3"},
      {"BL/buttons/Custom", "item_index", "5"},
  });
}

TEST(UpgradeRules, AddedObjectsAndTheConvertersHandlers) {
  const std::string converters = Document(ConverterFor(R"(
      <Rule name="Rule" type="RuleListForBOM" SourcePath=""><content>
        <Rule name="add1" type="AddObjectRule" TargetObject="BL/list" TargetParam="value" EnsureTargetParamPresence="" SourcePath="BOM:BL/mark"/>
        <Rule name="add2" type="AddObjectRule" TargetObject="BL/list" TargetParam="value" EnsureTargetParamPresence="" SourcePath="BOM:BL/mark"/>
        <Rule name="mark" type="SimpleRule" TargetObject="BL" TargetParam="after" EnsureTargetParamPresence="" SourcePath="BOM:BL/mark"/>
      </content></Rule>)"));
  const char* tree = R"(<App><BL mark="m"><list><content><object name="Item"/></content></list></BL></App>)";

  // Without handlers: new items of generated names, filled by the SimpleRule step.
  RefPtr<IBOMObject> plain = LoadTree(tree);
  Upgrade(converters, *plain);
  ExpectParams(*plain, {
      {"BL/list/Item", "value", "<none>", "the item that was there"},
      {"BL/list/Item1", "value", "m"},
      {"BL/list/Item2", "value", "m"},
      {"BL", "version", "9.0"},
  });

  // An added-object handler that says no takes the item back; a can-continue handler that says
  // no stops the list and cancels the converter, which then writes no version.
  RefPtr<IBOMObject> rules = LoadConfigUpgradeRulesFromText(converters);
  auto converter = rules->FindByPath("c").Query<IConfigConverter>();
  ASSERT_NE(converter, nullptr);
  int added = 0, asked = 0;
  converter->SetAddedObjectHandler([&](IRule*, IBOMObject*) { return ++added > 1; });
  converter->SetCanContinueHandler([&](IRule*) { return ++asked < 2; });
  RefPtr<IBOMObject> handled = LoadTree(tree);
  UpgradeConfigurationWith(*rules, handled.get());
  EXPECT_EQ(added, 2);
  ExpectParams(*handled, {
      {"BL/list/Item1", "value", "m", "the first was taken back and its name used again"},
      {"BL/list/Item2", "name", "<no object>"},
      {"BL", "after", "<none>", "the list stopped before its third rule"},
      {"BL", "version", "<none>"},
  });
  EXPECT_TRUE(ParamBool(*converter, "Canceled", false));
}

// The combo agent list belongs to another module of the suite; a stand-in of its stored type
// carries the agents here.
class TComboAgentsStandIn : public TBOMObject {
 protected:
  void Initialize() override {
    TBOMObject::Initialize();
    typeName_ = "COMBOAGENTS";
    contentItemTag_ = "agent";
  }
};

TEST(UpgradeRules, RunMacroLagsBecomeDelayAgents) {
  EnsureUpgradeClasses();
  if (!FindObjectClass("COMBOAGENTS")) RegisterObjectClass(ClassRef<TComboAgentsStandIn>, "COMBOAGENTS");
  RefPtr<IBOMObject> tree = LoadTree(R"(<App><BL><rule><agents type="COMBOAGENTS"><content>
      <agent name="a0" action_name="Other" item_index="0"/>
      <agent name="m1" action_name="RunMacro" item_index="1" lag_enabled="-1" lag_interval="250"/>
      <agent name="m2" action_name="RunMacro" lag_interval="5"/>
      <agent name="m3" action_name="runmacro" item_index="2" lag_enabled="0" lag_interval="0"/>
      </content></agents></rule></BL></App>)");
  Upgrade(Document(ConverterFor(
              R"(<Rule name="Rule" type="RunMacroSubagentLagParamIntoDelaySubagentObject" TargetObject="BL/rule"/>)")),
          *tree);
  const std::string agents = "BL/rule/agents/";
  ExpectParams(*tree, {
      {agents + "a0", "item_index", "0"},
      {agents + "m1", "item_index", "2"},
      {agents + "m1", "lag_interval", "<none>"},
      {agents + "m1", "lag_enabled", "<none>"},
      {agents + "m2", "name", "<no object>", "a run-macro agent without a position goes"},
      {agents + "m3", "item_index", "3"},
      {agents + "m3", "lag_interval", "<none>"},
      {agents + "agent", "action_name", "Delay"},
      {agents + "agent", "item_index", "1"},
      {agents + "agent", "lag_interval", "250"},
      {agents + "agent", "Enabled", "-1"},
      {agents + "agent", "lag_enabled", "-1"},
      {agents + "agent", "native_element", "-1"},
      {agents + "agent1", "name", "<no object>", "a zero lag makes no delay"},
  });
}

TEST(UpgradeRules, RegistryRulesChangeOneSubParam) {
  EnsureUpgradeClasses();
  optionstest::ScratchKey key;
  const std::string keyText = WideToAnsi(key.path());
  ASSERT_TRUE(RegistryWriteString(HKEY_CURRENT_USER, key.path(), L"Rules",
                                  L"\\name=a\\alpha=200\\mode=1;\\name={b;c}\\alpha=100;"));
  RefPtr<IBOMObject> tree = LoadTree(R"(<App><BL flag="0"/></App>)");
  Upgrade(Document(ConverterFor(R"(
      <Rule name="Rule" type="RuleListForBOM" SourcePath=""><content>
        <Rule name="value" type="ChangeRegistrySubParamValueRule" SourceObject=")" + keyText + R"(" SourceParam="Rules"
              SourceSubParam="Alpha" ValueToCheck="200" ValueToSet="255" ValueToSetElse="100"/>
        <Rule name="rename" type="ChangeRegistrySubParamRule" SourceObject=")" + keyText + R"(" SourceParam="Rules"
              SourceSubParam="mode" TargetSubParam="run_mode"/>
        <Rule name="bool" type="CopyToRegistryRule" TargetObject=")" + keyText + R"(" TargetParam="Flag" SourcePath="BOM:BL/flag"/>
        <Rule name="missing" type="ChangeRegistrySubParamRule" SourceObject=")" + keyText + R"(" SourceParam="None"
              SourceSubParam="mode" TargetSubParam="x"/>
      </content></Rule>)")), *tree);
  std::wstring text;
  ASSERT_TRUE(RegistryReadString(HKEY_CURRENT_USER, key.path(), L"Rules", text));
  EXPECT_EQ(WideToAnsi(text), "\\name=a\\alpha=255\\run_mode=1;\\name={b;c}\\alpha=100;");
  bool flag = true;
  ASSERT_TRUE(RegistryReadBool(HKEY_CURRENT_USER, key.path(), L"Flag", flag));
  EXPECT_FALSE(flag);
  std::wstring none;
  EXPECT_FALSE(RegistryReadString(HKEY_CURRENT_USER, key.path(), L"None", none)) << "a missing value stays missing";

  EXPECT_EQ(RewriteSubParams("\\a=1\\b=2", "b", [](std::string& n, std::string& v) { v = "x;y"; }), "\\a=1\\b={x;y};");
}

// ----------------------------------------------------------------------------------- driver

// A converter that appends its mark to the application's param "order".
std::string Marker(std::string_view name, std::string_view version, std::string_view object, std::string_view mark) {
  return ConverterFor(R"(<Rule name="Rule" type="SimpleRule" TargetParam="order" SourcePath="BOM:./order">
      <converter type="alter_source" Operation="+" Value=")" + std::string(mark) + R"("/></Rule>)",
                      version, object, name);
}

std::string RunMarkers(std::string_view blVersion, std::string_view converters) {
  const std::string version = blVersion.empty() ? "" : " version=\"" + std::string(blVersion) + "\"";
  RefPtr<IBOMObject> tree = LoadTree("<App order=\"\"><BL" + version + "/><Options" + version + "/></App>");
  Upgrade(Document(converters), *tree);
  return At(*tree, ".", "order") + "|" + At(*tree, "BL", "version");
}

TEST(UpgradeDriver, RunsNewerConvertersInVersionOrder) {
  const std::string three =
      Marker("c8", "8.2.1", "BL", "8") + Marker("c5", "5.3", "BL", "5") + Marker("c6", "6.3", "BL", "6");
  EXPECT_EQ(RunMarkers("", three), "568|8.2.1") << "no version counts as 3.0";
  EXPECT_EQ(RunMarkers("3.0", three), "568|8.2.1");
  EXPECT_EQ(RunMarkers("6.3", three), "8|8.2.1");
  EXPECT_EQ(RunMarkers("8.2.1", three), "|8.2.1");
  EXPECT_EQ(RunMarkers("8.15", three), "|8.15");
  // A version that does not parse counts as current: no converter overwrites anything.
  EXPECT_EQ(RunMarkers("eight", three), "|eight");
  EXPECT_EQ(RunMarkers("8.2 gamma", three), "|8.2 gamma");

  // Of converters with one version and object only the first (in document order) runs.
  EXPECT_EQ(RunMarkers("", Marker("a", "7.0", "BL", "a") + Marker("b", "7.0", "BL", "b") + Marker("c", "7.0", "BL", "c")),
            "a|7.0");
  // At equal versions "Options" comes first, wherever it stands.
  EXPECT_EQ(RunMarkers("", Marker("bl", "8.2.1", "BL", "B") + Marker("opt", "8.2.1", "Options", "O")), "OB|8.2.1");
  // A missing tree skips its converter and changes nothing; the next one still runs.
  EXPECT_EQ(RunMarkers("", Marker("x", "5.0", "Missing", "x") + Marker("y", "6.0", "BL", "y")), "y|6.0");
  // A converter whose version does not parse never runs.
  EXPECT_EQ(RunMarkers("", Marker("x", "later", "BL", "x")), "|<none>");
}

TEST(UpgradeDriver, CompareConvertersOrdersVersionsThenOptionsBeforeBL) {
  EnsureUpgradeClasses();
  const auto make = [](std::string_view version, std::string_view object) {
    RefPtr<IBOMObject> c = CreateBOMObject("ConfigConverter");
    c->AddParam("version", Value(version), kParamPersistable);
    c->AddParam("VersionObject", Value(object), kParamPersistable);
    return c;
  };
  auto a = make("6.3", "BL"), b = make("6.4", "Options"), c = make("6.4", "BL/window_rules"), d = make("6.4", "Other");
  EXPECT_LT(CompareConverters(a.get(), b.get()), 0);
  EXPECT_GT(CompareConverters(b.get(), a.get()), 0);
  EXPECT_LT(CompareConverters(b.get(), c.get()), 0);
  EXPECT_GT(CompareConverters(c.get(), b.get()), 0);
  EXPECT_EQ(CompareConverters(c.get(), c.get()), 0);
  EXPECT_LT(CompareConverters(d.get(), c.get()), 0);
}

TEST(UpgradeDriver, TheModifiedMarkStaysAsTheRulesLeftIt) {
  RefPtr<IBOMObject> tree = LoadTree(R"(<App><BL flag="0"/><Options flag="0"/></App>)");
  tree.Query<IBOMObjectSlave>()->Attach(nullptr);
  tree.Query<IBOMPersistObject>()->ClearModifiedTree();
  Upgrade(Document(ConverterFor(R"(<Rule name="Rule" type="RuleListForBOM" SourcePath="nothing"/>)", "5.0", "BL") +
                   ConverterFor(R"(<Rule name="Rule" type="SimpleRule" TargetObject="Options" TargetParam="flag"
                                  SourcePath="BOM:./name"/>)", "5.0", "Options", "o")),
          *tree);
  EXPECT_EQ(At(*tree, "BL", "version"), "5.0");
  EXPECT_FALSE(tree->FindByPath("BL")->IsModified()) << "the version alone";
  EXPECT_EQ(At(*tree, "Options", "version"), "5.0");
  EXPECT_TRUE(tree->FindByPath("Options")->IsModified()) << "what the rules changed";
  tree.Query<IBOMObjectSlave>()->Detach();
}

TEST(UpgradeDriver, FailingRulesAreLoggedAndTheRestRuns) {
  optionstest::ScratchFolder folder;
  const std::wstring saved = ConfigFolder();
  SetConfigFolder(folder.path());
  RefPtr<IBOMObject> tree = LoadTree(R"(<App><BL/></App>)");
  Upgrade(Document(ConverterFor(R"(<Rule name="Rule" type="RuleListForBOM" SourcePath=""><content>
        <Rule name="bad" type="SimpleRule" TargetObject="BL" TargetParam="x" EnsureTargetParamPresence="" SourcePath="BOM:BL/name">
          <converter type="alter_source" Operation="*" Value="2"/></Rule>
        <Rule name="good" type="SimpleRule" TargetObject="BL" TargetParam="y" EnsureTargetParamPresence="" SourcePath="BOM:BL/name"/>
      </content></Rule>)")), *tree);
  const std::wstring logPath = EventLogFilePath();
  SetConfigFolder(saved);
  EXPECT_EQ(At(*tree, "BL", "x"), "<none>");
  EXPECT_EQ(At(*tree, "BL", "y"), "BL");
  std::ifstream in(WideToAnsi(logPath), std::ios::binary);
  std::stringstream log;
  log << in.rdbuf();
  EXPECT_NE(log.str().find("ConfigUpgrade;SimpleRule;Exception;"), std::string::npos) << log.str();
}

}  // namespace
}  // namespace cadrelle
