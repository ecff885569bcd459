// The packed rule tree the center writes for each publication: golden bytes, the sizes of the
// records, which criteria and rules are packed, and in which order, read back as the hook
// libraries read it.
#include <gtest/gtest.h>

#include "model/rules/model_build.h"

#if defined(CADRELLE_MODEL_CENTER)

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/log/event_log.h"
#include "foundation/messages/declarations.h"
#include "foundation/objectmodel/bom_object.h"
#include "foundation/storage/hier_storage.h"
#include "model/rules/criteria.h"
#include "model/rules/model_consts.h"
#include "model/rules/rule_packing.h"
#include "model/rules/window_rules.h"
#include "model/tests/options_test_support.h"
#include "model/tests/rule_tree_support.h"
#include "support/publication/packed_rule_tree.h"
#include "support/tests/helpers/source_files.h"
#include "support/text/crc32.h"
#include "support/windows/window_matching.h"

namespace cadrelle {
namespace {

using testing::CenterRulesApp;

std::string Int32s(std::initializer_list<std::int32_t> values) {
  std::string bytes;
  for (std::int32_t v : values)
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
  return bytes;
}

// An empty packed string: length 0 and the zero byte.
std::string EmptyString() { return Int32s({0}) + std::string(1, '\0'); }

void NoGlobalTriggers(IBOMObject& app) {
  app.FindByPath("/Options/General")->SetParam("enable_rule_settings", Value(false));
  app.FindByPath("/Options/General")->SetParam("quick_settings_via_window_menu", Value(false));
  app.FindByPath("/Options/HotKeys")->SetParam("Enabled", Value(false));
}

using testing::rulexml::kDisabledDefaultRule;

// Rules without the default rule unless told otherwise.
std::string Bl(std::string_view rules, std::string_view more = kDisabledDefaultRule) {
  return testing::rulexml::Bl(rules, more);
}

std::string RuleWithCriteria(std::string_view name, std::string_view criteria) {
  return testing::rulexml::Rule(name, criteria);
}

// The mapping of an applied configuration, read back.
struct Published {
  std::string bytes;
  std::optional<PackedTreeView> view;
  std::optional<PackedRecord> root;
  explicit Published(CenterRulesApp& center) {
    center.Root().ApplyRules();
    bytes = center.PackMapping();
    view = PackedTreeView::OfMapping(bytes.data(), bytes.size());
    if (view) root = FindPackedRecord(*view, packed::kFirstRecord, PackedKind::RuleList);
  }
  std::vector<PackedRecord> Children(const PackedRecord& record, std::size_t countField) const {
    std::vector<PackedRecord> children;
    const std::int32_t count = view->Field(record, countField).value_or(0);
    std::optional<PackedRecord> child = view->FirstChild(record);
    for (std::int32_t i = 0; i < count && child; ++i) {
      children.push_back(*child);
      child = view->NextSibling(*child);
    }
    return children;
  }
  std::vector<PackedRecord> RootChildren() const { return Children(*root, packed::kListChildCountField); }
  std::string String(const PackedRecord& record, std::size_t field) const {
    return std::string(view->String(record, field).value_or("<none>"));
  }
};

TEST(PackedRuleTree, EmptyConfigurationIsTheRootAndTheEndRecord) {
  CenterRulesApp center("<BL>" + std::string(kDisabledDefaultRule) + "</BL>", NoGlobalTriggers);
  Published published(center);
  // Root: 24 bytes of header and two empty strings (skin descriptor, global trigger text).
  const std::string expected = Int32s({50}) + Int32s({1, 34, 34, 0, 24, 29}) + EmptyString() +
                               EmptyString() + Int32s({0, 12, 12});
  EXPECT_EQ(published.bytes, expected);
  ASSERT_TRUE(published.root);
  EXPECT_EQ(published.String(*published.root, packed::kListSkinField), "");
}

TEST(PackedRuleTree, RuleRecordSizesAndCriteria) {
  struct Case {
    const char* criteria;
    std::vector<std::string> expected;  // kind:text[:mode] of each packed criterion
  } cases[] = {
      {R"(<criterion name="WINDOWCLASSNAMECRITERION" criterion_text="Notepad"/>
          <criterion name="WINDOWCAPTIONCRITERION" Enabled="-1" criterion_text="Untitled"/>)",
       {"7:Notepad", "5:Untitled:-1"}},
      // A regular expression that does not compile is packed as it is: the hook libraries
      // match no window with it, so the rule takes nothing rather than every Notepad window.
      {R"(<criterion name="WINDOWCLASSNAMECRITERION" criterion_text="Notepad"/>
          <criterion name="WINDOWCAPTIONCRITERION" Enabled="-1" criterion_text="([" exact_search="-2"/>)",
       {"7:Notepad", "5:([:-2"}},
      {R"(<criterion name="WINDOWFILENAMECRITERION" criterion_text="*\notepad.exe"/>
          <criterion name="WINDOWCAPTIONCRITERION" Enabled="-1" criterion_text="^Un" exact_search="-2"/>)",
       {"6:*\\NOTEPAD.EXE", "5:^Un:-2"}},
      // Disabled or empty: none is packed, and the rule still is.
      {R"(<criterion name="WINDOWCLASSNAMECRITERION" Enabled="0" criterion_text="Notepad"/>
          <criterion name="WINDOWCAPTIONCRITERION" Enabled="-1" criterion_text=""/>)",
       {}},
  };
  for (const Case& c : cases) {
    CenterRulesApp center(Bl(RuleWithCriteria("R", c.criteria)));
    Published published(center);
    ASSERT_TRUE(published.root) << c.criteria;
    const std::vector<PackedRecord> rules = published.RootChildren();
    ASSERT_EQ(rules.size(), 1u);
    const PackedRecord& rule = rules[0];
    auto model = center.At("BL/window_rules/R").Query<TWindowRule>();
    const std::string text = model->BuildParamText();
    EXPECT_EQ(rule.Kind(), PackedKind::Rule);
    EXPECT_EQ(published.String(rule, packed::kRuleNameField), "R");
    EXPECT_EQ(published.String(rule, packed::kRuleTextField), text);
    EXPECT_EQ(published.String(rule, packed::kRuleExtraListField), model->ExtraParams());
    EXPECT_EQ(static_cast<std::uint32_t>(*published.view->Field(rule, packed::kRuleTextCrcField)),
              Crc32OfText(text));
    EXPECT_EQ(rule.ownSize, 32 + PackedStringSize("R") + PackedStringSize(text) +
                                PackedStringSize(model->ExtraParams()));
    std::size_t total = rule.ownSize;
    std::vector<std::string> criteria;
    for (const PackedRecord& criterion : published.Children(rule, packed::kRuleCriterionCountField)) {
      std::string entry = std::to_string(criterion.kind) + ":" +
                          published.String(criterion, packed::kCriterionTextField);
      if (criterion.Kind() == PackedKind::CaptionCriterion)
        entry += ":" + std::to_string(*published.view->Field(criterion, packed::kCaptionModeField));
      criteria.push_back(entry);
      const std::size_t header = criterion.Kind() == PackedKind::CaptionCriterion ? 20 : 16;
      EXPECT_EQ(criterion.ownSize, criterion.totalSize);
      EXPECT_EQ(criterion.totalSize,
                header + PackedStringSize(published.String(criterion, packed::kCriterionTextField)));
      total += criterion.totalSize;
    }
    EXPECT_EQ(criteria, c.expected) << c.criteria;
    EXPECT_EQ(rule.totalSize, total);
  }
}

// The criteria a rule packs are the ones the model counts (IsEnabled), with the text it reads,
// however a document writes Enabled and the text: the publication reads both in one pass of its
// own, which must agree with the model's.
TEST(PackedRuleTree, PackedCriteriaAreTheOnesTheModelCounts) {
  const char* const cases[] = {
      R"(<criterion name="WINDOWCLASSNAMECRITERION" criterion_text="Notepad"/>)",
      R"(<criterion name="WINDOWCLASSNAMECRITERION" Enabled="0" criterion_text="Notepad"/>)",
      R"(<criterion name="WINDOWCLASSNAMECRITERION" Enabled="true" criterion_text="Notepad"/>)",
      R"(<criterion name="WINDOWCLASSNAMECRITERION" Enabled="FALSE" criterion_text="Notepad"/>)",
      R"(<criterion name="WINDOWCLASSNAMECRITERION" Enabled="perhaps" criterion_text="Notepad"/>)",
      R"(<criterion name="WINDOWCLASSNAMECRITERION" Enabled="-1" criterion_text=""/>)",
      R"(<criterion name="WINDOWCLASSNAMECRITERION" Enabled="-1" criterion_text=" "/>)",
      R"(<criterion name="WINDOWCAPTIONCRITERION" criterion_text="Untitled" exact_search="0"/>)",
      R"(<criterion name="WINDOWCAPTIONCRITERION" Enabled="2" criterion_text="Untitled" exact_search="1"/>)",
      R"(<criterion name="WINDOWCAPTIONCRITERION" Enabled="0.5" criterion_text="^Un" exact_search="-2"/>)",
      R"(<criterion name="WINDOWFILENAMECRITERION" Enabled=" 0 " criterion_text="*\notepad.exe"/>)",
      R"(<criterion name="WINDOWFILENAMECRITERION" Enabled="1e3" criterion_text="*\notepad.exe"/>)",
  };
  for (const char* criteria : cases) {
    CenterRulesApp center(Bl(RuleWithCriteria("R", criteria)));
    std::vector<std::string> counted;
    const RefPtr<IBOMObject> list = center.At("BL/window_rules/R/" + std::string(kRuleCriterionsPath));
    ASSERT_TRUE(list) << criteria;
    const RefPtr<IBOMCollection> items = list->GetContent();
    for (int i = 0; i < items->Count(); ++i) {
      const RefPtr<TCriterion> criterion = items->GetItemI(i).Query<TCriterion>();
      if (criterion && criterion->IsEnabled())
        counted.push_back(std::to_string(static_cast<int>(criterion->GetPackedKind())) + ":" + criterion->CriterionText());
    }
    Published published(center);
    ASSERT_TRUE(published.root) << criteria;
    const std::vector<PackedRecord> rules = published.RootChildren();
    ASSERT_EQ(rules.size(), 1u) << criteria;
    std::vector<std::string> packed;
    for (const PackedRecord& criterion : published.Children(rules[0], packed::kRuleCriterionCountField))
      packed.push_back(std::to_string(criterion.kind) + ":" + published.String(criterion, packed::kCriterionTextField));
    EXPECT_EQ(packed, counted) << criteria;
  }
}

// A rule or an exclusion whose caption pattern does not compile takes no window: each
// publication names it in the log, so the user can find why; a pattern that compiles, or the
// same text in another mode, says nothing.
TEST(PackedRuleTree, APatternThatDoesNotCompileIsLoggedWithItsRuleAtEachPublication) {
  using namespace testing::rulexml;
  optionstest::ScratchFolder folder;
  const std::wstring saved = ConfigFolder();
  SetConfigFolder(folder.path());
  {
    CenterRulesApp center(Bl(RuleWithCriteria("Broken", Class("Edit") + Caption("abc(unclosed[", kCaptionRegex)) +
                                 RuleWithCriteria("Fine", Caption("^Report \\d+$", kCaptionRegex)) +
                                 RuleWithCriteria("Contains", Caption("abc(unclosed[", kCaptionContains)),
                             R"(<window_rule name="DefaultWindowRule" type="DEFAULTWINDOWRULE"><conditions><content>
                                  <condition name="Mine"><criterions><content>)" +
                                 Caption("([", kCaptionRegex) +
                                 "</content></criterions></condition></content></conditions></window_rule>"));
    Published first(center);
    Published second(center);
    ASSERT_TRUE(first.root && second.root);
  }
  const std::string log = optionstest::ReadFileBytes(EventLogFilePath());
  SetConfigFolder(saved);
  auto count = [&](std::string_view line) {
    int n = 0;
    for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("ControlCenter;RuleDispatcher;PatternDoesNotCompile;Broken;abc(unclosed[\r\n"), 2) << log;
  EXPECT_EQ(count("ControlCenter;RuleDispatcher;PatternDoesNotCompile;Mine;([\r\n"), 2) << log;
  EXPECT_EQ(count("PatternDoesNotCompile"), 4) << log;
}

TEST(PackedRuleTree, ExclusionsRulesAndTheDefaultRuleInTheirOrder) {
  const std::string exclusions =
      R"(<object name="SystemExclusions" type="SYSTEMEXCLUSIONS"
                 ownstorage="\file=res:iniresource/SystemExclusions.ini"/>)";
  for (bool defaultRuleEnabled : {true, false}) {
    CenterRulesApp center(Bl(RuleWithCriteria("Light", R"(<criterion name="WINDOWCLASSNAMECRITERION"
                                                           criterion_text="Edit"/>)") +
                                 RuleWithCriteria("Heavy", R"(<criterion name="WINDOWCLASSNAMECRITERION"
                                                           criterion_text="Edit"/><criterion
                                                           name="WINDOWCAPTIONCRITERION" Enabled="-1"
                                                           criterion_text="Untitled"/>)") +
                                 R"(<window_rule name="Off" Enabled="0"/>)",
                             exclusions + (defaultRuleEnabled ? "" : std::string(kDisabledDefaultRule))));
    auto enabledConditions = [&](std::string_view path) {
      int count = 0;
      RefPtr<IBOMCollection> items = center.At(path)->GetContent();
      for (int i = 0; i < items->Count(); ++i) count += items->QueryItem<ICondition>(i)->IsEnabled();
      return count;
    };
    const int system = enabledConditions("BL/SystemExclusions/conditions");
    const int defaults = defaultRuleEnabled ? enabledConditions("BL/DefaultWindowRule/conditions") : 0;
    ASSERT_GT(system, 0);
    Published published(center);
    ASSERT_TRUE(published.root);
    std::string order;
    for (const PackedRecord& child : published.RootChildren()) {
      std::string name = published.String(child, packed::kRuleNameField);
      order += child.Kind() == PackedKind::Exclusion ? "x" : std::to_string(child.kind) + ":" + name + " ";
    }
    const std::string expected = std::string(static_cast<std::size_t>(system), 'x') +
                                 "2:Heavy 2:Light " + std::string(static_cast<std::size_t>(defaults), 'x') +
                                 (defaultRuleEnabled ? "3:DefaultWindowRule " : "");
    EXPECT_EQ(order, expected);
    EXPECT_EQ(*published.view->Field(*published.root, packed::kListChildCountField),
              system + 2 + (defaultRuleEnabled ? defaults + 1 : 0));
    if (defaultRuleEnabled) {
      const PackedRecord last = published.RootChildren().back();
      EXPECT_EQ(published.String(last, packed::kRuleTextField).rfind("\\Enabled=31\\", 0), 0u);
      EXPECT_EQ(*published.view->Field(last, packed::kRuleExtraListField), 0);
      EXPECT_EQ(last.ownSize, last.totalSize);
    }
    // The end record closes the mapping right after the root.
    const std::optional<PackedRecord> end = published.view->NextSibling(*published.root);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->Kind(), PackedKind::End);
    EXPECT_EQ(end->offset + end->totalSize, published.bytes.size());
  }
}

TEST(PackedRuleTree, PackWritesExactlyTheAnnouncedSize) {
  for (int count : {0, 1, 100, 1000}) {
    std::string rules;
    for (int i = 0; i < count; ++i)
      rules += RuleWithCriteria("rule " + std::to_string(i),
                                "<criterion name=\"WINDOWCLASSNAMECRITERION\" criterion_text=\"Class" +
                                    std::to_string(i % 7) + "\"/>");
    CenterRulesApp center(Bl(rules));
    Published published(center);
    ASSERT_TRUE(published.root) << count << ": " << published.bytes.substr(0, 80);
    EXPECT_EQ(published.bytes.size(), PackedMappingSize(*center.published));
    EXPECT_EQ(published.RootChildren().size(), static_cast<std::size_t>(count));
  }
}

// The rule list of a rules file in the source tree, from its "<BL>" on; empty without one.
std::string RulesOfFile(std::string_view path) {
  const std::string document = testing::ReadSourceFile(path);
  const std::size_t bl = document.find("<BL>");
  return bl == std::string::npos ? std::string() : document.substr(bl);
}

// 1,000 generated rules (criteria of every kind and mode, disabled rules and criteria, names
// that need hex or braces, changed actions, triggers and agents, the default rule with its
// exclusions): 890 of them enabled.
std::string ThousandGeneratedRules() {
  std::uint32_t seed = 62;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  using namespace testing::rulexml;
  const char* const names[] = {"Plain", "A{b}", "back\\slash", "x=y", " blank ", "Ünïcode"};
  const char* const patterns[] = {"^Un.*d$", "([", "Report [0-9]+", "*"};
  const char* const triggers[] = {
      "",
      R"(<triggers><content><trigger name="CreateMessage"><agents><content><agent name="RunMode" Enabled="-1"/></content></agents></trigger></content></triggers>)",
      R"(<triggers><content><trigger name="MinimizeMessage"><agents><content><agent name="AltMinimize" Enabled="-1"/></content></agents></trigger></content></triggers>)",
      R"(<triggers><content><trigger name="CaptionButtons" Enabled="0"/><trigger name="WindowMenu"><agents><content><agent name="AltMinimize" Enabled="0"/></content></agents></trigger></content></triggers>)",
      R"(<triggers><content><trigger name="CaptionButtons"><agents><content><agent name="RuleSettings" item_index="9999"/></content></agents></trigger></content></triggers>)",
      R"(<actions><content><action name="AltMinimize" tray_icon_mode="{odd}" use_custom_icon="-1"/></content></actions>)",
      R"(<actions><content><action name="AltMinimize" Enabled="0"/></content></actions>)",
  };
  std::string rules;
  for (int i = 0; i < 1000; ++i) {
    std::string criteria;
    const std::uint32_t kinds = 1 + next(3);
    for (std::uint32_t k = 0; k < kinds; ++k) {
      const std::string n = std::to_string(next(50));
      switch (next(5)) {
        case 0: criteria += Class("Class" + n); break;
        case 1: criteria += File("*\\prog" + n + ".exe"); break;
        case 2: criteria += Caption(patterns[next(4)], -2); break;
        case 3: criteria += Caption("Report " + n, static_cast<int>(next(2)) - 1); break;
        default:
          criteria += R"(<criterion name="WINDOWCLASSNAMECRITERION" Enabled="0" criterion_text="Off"/>)";
      }
    }
    std::string rule = Rule(std::string(names[next(6)]) + " " + std::to_string(i), criteria, triggers[next(7)]);
    if (next(9) == 0) rule.replace(rule.find('>'), 0, " Enabled=\"0\"");
    rules += rule;
  }
  const std::string exclusions =
      R"(<object name="SystemExclusions" type="SYSTEMEXCLUSIONS"
                 ownstorage="\file=res:iniresource/SystemExclusions.ini"/>)";
  return Bl(rules, exclusions);
}

// The generated rules pack to the very bytes they packed to before the packing was made faster.
// The extra lists hold icon handles of this process, so their digits are masked before the
// mapping's CRC is taken; their lengths still count.
struct MaskedMapping {
  std::string bytes;
  std::size_t rulesPacked = 0, extraBytes = 0;
};

MaskedMapping MaskIconHandles(const Published& published) {
  MaskedMapping masked{published.bytes};
  for (const PackedRecord& child : published.RootChildren()) {
    if (child.Kind() != PackedKind::Rule) continue;
    ++masked.rulesPacked;
    const std::int32_t at = published.view->Field(child, packed::kRuleExtraListField).value_or(0);
    const std::string extra = published.String(child, packed::kRuleExtraListField);
    masked.extraBytes += extra.size();
    for (std::size_t k = 0; k < extra.size(); ++k)
      if (extra[k] != ';' && extra[k] != '=' && extra[k] != '_')
        masked.bytes[child.offset + static_cast<std::size_t>(at) + 4 + k] = '#';
  }
  return masked;
}

TEST(PackedRuleTree, ThousandGeneratedRulesPackAsBefore) {
  CenterRulesApp center(ThousandGeneratedRules());
  Published published(center);
  ASSERT_TRUE(published.root);
  const auto [masked, rulesPacked, extraBytes] = MaskIconHandles(published);
  EXPECT_EQ(rulesPacked, 890u);
  EXPECT_EQ(extraBytes, 37380u);
  // The patterns "([" and "*", which do not compile, are packed (their rules take no window).
  EXPECT_EQ(published.bytes.size(), 2075343u);
  EXPECT_EQ(Crc32OfText(masked), 3378223108u);
}

// The nodes of every node of a tree, the tree's own first.
void ForEachNode(IBOMObject& node, const std::function<void(IBOMObject&)>& visit) {
  visit(node);
  for (const RefPtr<IBOMCollection>& list : {node.GetChildren(), node.GetContent()})
    for (int i = 0; list && i < list->Count(); ++i)
      if (RefPtr<IBOMObject> item = list->GetItemI(i)) ForEachNode(*item, visit);
}

std::size_t NodesSharingParams(IBOMObject& root) {
  std::size_t sharing = 0;
  ForEachNode(root, [&](IBOMObject& node) {
    if (const auto* bom = InterfaceCast<TBOMObject>(&node); bom && bom->Params().IsShared()) ++sharing;
  });
  return sharing;
}

// The text a node saves into a fresh element named after its tag.
std::string SavedText(IBOMObject& node) {
  auto persist = RefPtr<IBOMObject>(&node).Query<IBOMPersistObject>();
  RefPtr<IXMLStorage> document = NewXMLStorage(persist->GetElementTag());
  persist->Save(document.Query<IHierStorage>().get());
  std::string text;
  document->SaveToString(text);
  return text;
}

// What peers read and what a save writes of a tree whose nodes share their templates' param
// records, against the same document loaded with records of its own in every node (an added
// and deleted param, before the tree is attached, gives a node its own copy of the same
// records): byte for byte the same.
TEST(PackedRuleTree, ParamsSharedWithTheTemplatesPublishAndSaveAsParamsOfTheirOwn) {
  struct Outcome {
    std::size_t sharing = 0;
    MaskedMapping mapping;
    std::string rules, defaultRule;
  };
  auto build = [](bool ownParams) {
    Outcome outcome;
    CenterRulesApp center(ThousandGeneratedRules(), [&](IBOMObject& app) {
      if (!ownParams) return;
      ForEachNode(app, [](IBOMObject& node) {
        node.AddParam("OwnRecordsProbe", Value(), 0);
        node.DeleteParam("OwnRecordsProbe");
      });
    });
    outcome.sharing = NodesSharingParams(*center.app);
    Published published(center);
    if (published.root) outcome.mapping = MaskIconHandles(published);
    outcome.rules = SavedText(*center.At("BL/window_rules"));
    outcome.defaultRule = SavedText(*center.At("BL/DefaultWindowRule"));
    return outcome;
  };
  const Outcome shared = build(false);
  const Outcome own = build(true);
  // Most of a rule's nodes are its templates' items that the document leaves as they are.
  EXPECT_GT(shared.sharing, 5000u);
  EXPECT_EQ(own.sharing, 0u);
  EXPECT_EQ(shared.mapping.rulesPacked, 890u);
  EXPECT_EQ(shared.mapping.bytes.size(), own.mapping.bytes.size());
  EXPECT_TRUE(shared.mapping.bytes == own.mapping.bytes);
  EXPECT_EQ(shared.mapping.extraBytes, own.mapping.extraBytes);
  EXPECT_GT(shared.rules.size(), 100000u);
  EXPECT_TRUE(shared.rules == own.rules);
  EXPECT_EQ(shared.defaultRule, own.defaultRule);
}

// Rules that keep their templates' actions and triggers take the action and trigger pairs of
// the first such rule of the same templates; every mapping is still, byte for byte, the one
// of texts each built from its own rule. Documents: the generated rules, the model tests' and
// the demo's rules files, and rules of three templates whose actions and triggers differ.
TEST(PackedRuleTree, SharedRuleTextsPackAsTextsBuiltRuleByRule) {
  const std::string quiet = R"(<object name="QuietRule" type="WINDOWRULE"><actions><content>
      <action name="AltMinimize" Enabled="0"/></content></actions></object>)";
  const std::string buttonless = R"(<object name="ButtonlessRule" type="WINDOWRULE"><triggers><content>
      <trigger name="CaptionButtons" Enabled="0"/></content></triggers></object>)";
  std::string templated;
  for (int i = 0; i < 12; ++i) {
    const char* const names[] = {"", "QuietRule", "ButtonlessRule"};
    std::string rule = testing::rulexml::Rule("Templated " + std::to_string(i),
                                              testing::rulexml::Class("Class" + std::to_string(i)));
    if (i % 3 != 0) rule.replace(rule.find('>'), 0, std::string(" template=\"") + names[i % 3] + "\"");
    templated += rule;
  }
  struct Case {
    const char* name;
    std::string bl;
    std::string templates;
  } cases[] = {
      {"generated rules", ThousandGeneratedRules(), ""},
      {"model tests' rules file", RulesOfFile("model/tests/data/WindowRules.ini"), ""},
      {"demo rules file", RulesOfFile("tools/demo/WindowRules.ini"), ""},
      {"rules of three templates", Bl(templated), quiet + buttonless},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.bl.empty());
    std::string mappings[2];
    std::vector<std::string> ruleTexts[2];
    for (const bool share : {true, false}) {
      CenterRulesApp center(c.bl, {}, c.templates);
      // A rule whose trigger changes once attached builds its own text, shared or not.
      if (RefPtr<IBOMObject> agent = center.At("BL/window_rules/Templated 3/triggers/CaptionButtons/agents/AltMinimize"))
        agent->SetParam("item_index", Value(int32_t{1}));
      center.Root().ShareRuleTexts(share);
      Published published(center);
      ASSERT_TRUE(published.root);
      mappings[share] = published.bytes;
      for (const PackedRecord& child : published.RootChildren())
        if (child.Kind() == PackedKind::Rule) ruleTexts[share].push_back(published.String(child, packed::kRuleTextField));
    }
    ASSERT_EQ(ruleTexts[1].size(), ruleTexts[0].size());
    const auto differs = std::mismatch(ruleTexts[0].begin(), ruleTexts[0].end(), ruleTexts[1].begin());
    if (differs.first != ruleTexts[0].end())
      ADD_FAILURE() << "packed rule " << (differs.first - ruleTexts[0].begin()) << " of " << ruleTexts[0].size()
                    << ", shared:\n" << *differs.first << "\nbuilt rule by rule:\n" << *differs.second;
    EXPECT_TRUE(mappings[1] == mappings[0]) << "the mappings differ";
  }
}

// A rule whose document names only triggers (an agent switched on) keeps its templates'
// actions: it takes their pairs, and those of the triggers it did not name, from the first rule
// of its templates that keeps both, and builds the pairs of the triggers it named, and of the
// hot keys (whose agents read the caption buttons and the window menu), from its own. A rule
// whose own actions differ from its templates' (named by its document, or changed once attached)
// builds them, and its agents' texts, all from its own nodes; one whose trigger changed once
// attached builds all its trigger pairs. Every mapping is still, byte for byte, the one of texts
// each built from its own rule.
TEST(PackedRuleTree, RulesNamingOnlyTriggersTakeTheSharedPairsOfWhatTheyLeft) {
  using namespace testing::rulexml;
  const std::string templates =
      R"(<object name="QuietRule" type="WINDOWRULE"><actions><content>
           <action name="AltMinimize" Enabled="0"/></content></actions></object>
         <object name="ButtonlessRule" type="WINDOWRULE"><triggers><content>
           <trigger name="CaptionButtons" Enabled="0"/></content></triggers></object>)";
  const std::string runMode = R"(<triggers><content><trigger name="CreateMessage"><agents><content>)"
                              R"(<agent name="RunMode" Enabled="-1"/></content></agents></trigger></content></triggers>)";
  const std::string buttonOff = R"(<triggers><content><trigger name="CaptionButtons"><agents><content>)"
                                R"(<agent name="AltMinimize" Enabled="0"/></content></agents></trigger>)"
                                R"(<trigger name="CreateMessage"><agents><content><agent name="RunMode" Enabled="-1"/>)"
                                R"(</content></agents></trigger></content></triggers>)";
  const std::string lowerCase = R"(<triggers><content><trigger name="captionbuttons" Enabled="0"/></content></triggers>)";
  const std::string ownAction = R"(<actions><content><action name="AltMinimize" tray_icon_mode="edge"/></content></actions>)";
  auto templated = [](std::string rule, std::string_view name) {
    return rule.replace(rule.find('>'), 0, " template=\"" + std::string(name) + "\"");
  };
  const std::string rules =
      // "Plain" and "Quiet" keep both: the first of each template to compile gives its pairs.
      Rule("Agent", Class("A"), runMode) + Rule("Plain", Class("P")) + Rule("Plain 2", Class("P2")) +
      templated(Rule("Quiet agent", Class("Q"), runMode), "QuietRule") +
      templated(Rule("Quiet", Class("Q2")), "QuietRule") +
      // No rule of this template keeps both: its rules build their own.
      templated(Rule("Buttonless agent", Class("B"), runMode), "ButtonlessRule") +
      Rule("Own action", Class("O"), ownAction + runMode) +
      Rule("Own action only", Class("O2"), ownAction) +
      Rule("Action changed", Class("C"), runMode) + Rule("Trigger changed", Class("T"), runMode) +
      Rule("Last agent", Class("L"), runMode) +
      // The hot keys' twin of AltMinimize is then the window menu's.
      Rule("Button off", Class("N"), buttonOff) + Rule("Lower case", Class("LC"), lowerCase);
  std::string mappings[2];
  std::vector<std::string> ruleTexts[2];
  for (const bool share : {true, false}) {
    SCOPED_TRACE(share ? "shared" : "built rule by rule");
    CenterRulesApp center(Bl(rules), {}, templates);
    center.At("BL/window_rules/Action changed/actions/AltMinimize")->SetParam("tray_icon_mode", Value("edge"));
    center.At("BL/window_rules/Trigger changed/triggers/CaptionButtons/agents/AltMinimize")
        ->SetParam("item_index", Value(int32_t{1}));
    center.Root().ShareRuleTexts(share);
    std::vector<std::string> taking;
    RefPtr<IBOMCollection> list = center.At("BL/window_rules")->GetContent();
    for (int i = 0; i < list->Count(); ++i)
      if (auto rule = list->GetItemI(i).Query<TWindowRule>(); rule && rule->TakesSharedActionPairs())
        taking.push_back(rule->GetName());
    std::sort(taking.begin(), taking.end());
    EXPECT_EQ(taking, (std::vector<std::string>{"Agent", "Button off", "Buttonless agent", "Last agent",
                                                "Lower case", "Quiet agent", "Trigger changed"}));
    Published published(center);
    ASSERT_TRUE(published.root);
    mappings[share] = published.bytes;
    for (const PackedRecord& child : published.RootChildren())
      if (child.Kind() == PackedKind::Rule) ruleTexts[share].push_back(published.String(child, packed::kRuleTextField));
  }
  ASSERT_EQ(ruleTexts[0].size(), 13u);
  ASSERT_EQ(ruleTexts[1].size(), ruleTexts[0].size());
  for (std::size_t i = 0; i < ruleTexts[0].size(); ++i)
    EXPECT_EQ(ruleTexts[1][i], ruleTexts[0][i]) << "packed rule " << i;
  EXPECT_TRUE(mappings[1] == mappings[0]) << "the mappings differ";
  // The cases tell apart what they should: the agent switched on, the quiet template's missing
  // action, the own action's mode, the hot key's twin.
  const auto has = [](const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; };
  std::size_t runModeTexts = 0, edgeTexts = 0, withoutAltMinimize = 0, menuTwins = 0;
  for (const std::string& text : ruleTexts[1]) {
    runModeTexts += has(text, "WMCREATEMESSAGETRIGGER");
    edgeTexts += has(text, "\\tray_icon_mode=edge\\");
    withoutAltMinimize += !has(text, "ALTMINIMIZEACTION");
    menuTwins += has(text, "\\transient=-1\\hotkey=");
  }
  EXPECT_EQ(runModeTexts, 8u);
  EXPECT_EQ(edgeTexts, 3u);
  EXPECT_EQ(withoutAltMinimize, 2u);
  EXPECT_EQ(menuTwins, 1u);
}

// The center's rules that keep their templates' actions and triggers attach without making
// them, once a rule of the same templates made them (and holds no hot key of its own in them),
// and take their pairs and extra params from that rule. Every mapping is still, byte for byte,
// the one of a root that made every rule's actions and triggers at attach and built each text
// from its own rule (sharing turned off before the attach), and the rules offer the center the
// same hot keys. Documents: the generated rules, the model tests' and the demo's rules files,
// and rules of four templates (one whose hot-key trigger holds a key of its own), a rule that
// changes one action, a disabled rule, and a rule that left its triggers unmade and has one
// changed once attached.
TEST(PackedRuleTree, RulesThatLeaveTheirTemplatesItemsUnmadePackAsRulesMadeWhole) {
  const std::string templates =
      R"(<object name="QuietRule" type="WINDOWRULE"><actions><content>
           <action name="AltMinimize" Enabled="0"/></content></actions></object>
         <object name="ButtonlessRule" type="WINDOWRULE"><triggers><content>
           <trigger name="CaptionButtons" Enabled="0"/></content></triggers></object>
         <object name="KeyedRule" type="WINDOWRULE"><triggers><content><trigger name="HotKeys"><agents><content>
           <agent name="SendMinimizeMessage" Enabled="-1" hotkey="Ctrl+Shift+120"/>
           </content></agents></trigger></content></triggers></object>)";
  std::string templated;
  for (int i = 0; i < 16; ++i) {
    const char* const names[] = {"", "QuietRule", "ButtonlessRule", "KeyedRule"};
    std::string rule = testing::rulexml::Rule("Templated " + std::to_string(i),
                                              testing::rulexml::Class("Class" + std::to_string(i)));
    if (i % 4 != 0) rule.replace(rule.find('>'), 0, std::string(" template=\"") + names[i % 4] + "\"");
    templated += rule;
  }
  templated += testing::rulexml::Rule("OwnAction", testing::rulexml::Class("Own"),
                                      R"(<actions><content><action name="AltMinimize" Enabled="0"/></content></actions>)");
  templated += R"(<window_rule name="Off" Enabled="0"/>)";
  struct Case {
    const char* name;
    std::string bl;
    std::size_t atLeast;                  // rules that attach without them
    std::vector<std::string> leftUnmade;  // which, where listed
  } cases[] = {
      // A seventh of them names no trigger or action.
      {"generated rules", ThousandGeneratedRules(), 100, {}},
      {"model tests' rules file", RulesOfFile("model/tests/data/WindowRules.ini"), 0, {}},
      {"demo rules file", RulesOfFile("tools/demo/WindowRules.ini"), 0, {}},
      {"rules of four templates",
       Bl(templated),
       10,
       {"Templated 4", "Templated 5", "Templated 6", "Templated 8", "Templated 9", "Templated 10", "Templated 12",
        "Templated 13", "Templated 14", "Off"}},
  };
  // A rule left so, whose trigger changes once attached, builds its own text.
  const char* const changed = "BL/window_rules/Templated 4/triggers/CaptionButtons/agents/AltMinimize";
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.bl.empty());
    std::string mappings[2];
    std::vector<std::string> offered[2];
    for (const bool leave : {true, false}) {
      SCOPED_TRACE(leave ? "left unmade" : "made at attach");
      CenterRulesApp center(c.bl, [&](IBOMObject& app) {
        if (!leave) app.FindByPath("BL").Query<TDorvelWindows>()->ShareRuleTexts(false);
      }, templates);
      std::vector<std::string> left;
      RefPtr<IBOMCollection> rules = center.At("BL/window_rules")->GetContent();
      for (int i = 0; i < rules->Count(); ++i)
        if (auto rule = rules->GetItemI(i).Query<TWindowRule>(); rule && rule->LeftActionsAndTriggersUnmade())
          left.push_back(rule->GetName());
      EXPECT_GE(left.size(), leave ? c.atLeast : 0);
      if (!leave) {
        EXPECT_TRUE(left.empty());
      }
      if (leave && !c.leftUnmade.empty()) {
        std::sort(left.begin(), left.end());
        std::sort(c.leftUnmade.begin(), c.leftUnmade.end());
        EXPECT_EQ(left, c.leftUnmade);
      }
      if (RefPtr<IBOMObject> agent = center.At(changed)) {
        EXPECT_TRUE(agent->IsAttached());
        agent->SetParam("item_index", Value(int32_t{1}));
      }
      Published published(center);
      ASSERT_TRUE(published.root);
      mappings[leave] = published.bytes;
      offered[leave] = testing::OfferedHotKeys(center);
    }
    EXPECT_TRUE(mappings[1] == mappings[0]) << "the mappings differ";
    EXPECT_EQ(offered[1], offered[0]);
  }
}

// A publication sizes the tree, then packs it. A change in between is packed as the tree then
// is, or fails the packing when the tree no longer fills the size announced: never the tree as
// it was sized, whose nodes may be gone.
TEST(PackedRuleTree, AChangeBetweenSizingAndPackingIsNeverPackedAsSized) {
  using namespace testing::rulexml;
  const std::string document =
      Bl(RuleWithCriteria("First", Class("Edit1") + Caption("Report", kCaptionContains)) +
             RuleWithCriteria("Second", Class("Edit2")),
         R"(<window_rule name="DefaultWindowRule" type="DEFAULTWINDOWRULE"><conditions><content>
              <condition name="Mine"><criterions><content>)" +
             Caption("Notes", kCaptionExact) + "</content></criterions></condition></content></conditions></window_rule>");
  const std::string first = "BL/window_rules/First/conditions/DefaultCondition/criterions/";
  const std::string mine = "BL/DefaultWindowRule/conditions/Mine/criterions/WINDOWCAPTIONCRITERION";
  struct Change {
    std::string what, path, param;
    Value value;
    bool sameSize;
  };
  const Change changes[] = {
      {"a rule's class, as long as before", first + "WINDOWCLASSNAMECRITERION", "criterion_text", Value(std::string("Edit9")), true},
      {"a rule's caption mode", first + "WINDOWCAPTIONCRITERION", "exact_search", Value(int32_t{kCaptionExact}), true},
      {"an exclusion's caption, as long as before", mine, "criterion_text", Value(std::string("Notez")), true},
      {"a rule's class switched off", first + "WINDOWCLASSNAMECRITERION", "Enabled", Value(false), false},
      {"a rule switched off", "BL/window_rules/Second", "Enabled", Value(false), false},
      {"an exclusion's caption, longer", mine, "criterion_text", Value(std::string("Notes and more")), false},
  };
  for (const Change& change : changes) {
    CenterRulesApp center(document);
    center.Root().ApplyRules();
    std::string bytes(PackedMappingSize(*center.published), '\xCC');
    RefPtr<IBOMObject> node = center.At(change.path);
    ASSERT_TRUE(node) << change.what;
    node->SetParam(change.param, change.value);
    const bool packed = PackMapping(*center.published, {reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()}, nullptr);
    if (change.sameSize) {
      ASSERT_TRUE(packed) << change.what;
      EXPECT_TRUE(bytes == center.PackMapping()) << change.what << ": not the mapping of the changed tree";
    } else {
      EXPECT_FALSE(packed) << change.what << ": the tree as it was sized was packed";
    }
  }
}

TEST(PackedRuleTree, RootJoinsTheDispatcherWhileAttached) {
  auto center = std::make_unique<CenterRulesApp>("<BL/>");
  EXPECT_EQ(center->published->Count(), 1u);
  RefPtr<PackagedObjectList> published = center->published;
  center->At("BL").Query<IBOMObjectSlave>()->Detach();
  EXPECT_EQ(published->Count(), 0u);
  // An empty list still packs its end record.
  std::string bytes(PackedMappingSize(*published), '\0');
  EXPECT_TRUE(PackRulesMapping(*published, {reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()}));
  EXPECT_EQ(bytes, Int32s({16, 0, 12, 12}));
}

}  // namespace
}  // namespace cadrelle

#endif
