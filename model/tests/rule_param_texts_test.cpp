// The parameter texts the center builds from its rules for the hook libraries: golden texts on
// the built-in templates, each read back the way the hook libraries read them.
#include <gtest/gtest.h>

#include "model/rules/model_build.h"

#if defined(CADRELLE_MODEL_CENTER)

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/base/window_descriptions.h"
#include "foundation/languages/multi_languages.h"
#include "model/options/hotkeys_source.h"
#include "model/rules/actions.h"
#include "model/rules/agents.h"
#include "model/rules/param_texts.h"
#include "model/rules/param_values.h"
#include "model/rules/window_rules.h"
#include "model/tests/rule_tree_support.h"
#include "support/tests/helpers/source_files.h"
#include "support/text/brace_lists.h"
#include "support/text/crc32.h"
#include "support/text/hex_text.h"
#include "support/text/packed_values.h"

namespace cadrelle {
namespace {

using testing::CenterRulesApp;
using testing::OfferedHotKeys;

// ---------------------------------------------------------------- reading texts back
// As the hook libraries take a rule text apart: pairs split outside braces with one pair of
// outer braces taken off each value; "action" and "trigger" values are TYPE{PARAMS}, "agent"
// and "combo_agent" values are parameter texts.

TTwoArrayOfAnsiString Pairs(std::string_view text) {
  TTwoArrayOfAnsiString rows;
  SplitNameValueList(text, rows, '\\', '=');
  return rows;
}

std::string Value(std::string_view text, std::string_view name) {
  std::string value = "<none>";
  FindPairValue(Pairs(text), name, value);
  return value;
}

struct ObjectText {
  std::string type;
  std::string params;
};

ObjectText SplitObject(const std::string& value) {
  const std::size_t brace = value.find('{');
  if (brace == std::string::npos) return {value, {}};
  return {value.substr(0, brace), value.substr(brace + 1, value.size() - brace - 2)};
}

// The objects a rule text makes: "name: TYPE(name)[agent, agent] ...", every pair accounted
// for, so that a pair that slipped out of its object shows up.
std::string Outline(std::string_view text) {
  std::string outline;
  for (const auto& row : Pairs(text)) {
    if (row.name == "window_rule_name") {
      outline += HexToAnsiBytes(row.value) + ":";
    } else if (row.name == "action" || row.name == "trigger") {
      const ObjectText object = SplitObject(row.value);
      outline += " " + object.type + "(" + Value(object.params, "name") + ")";
      std::string agents;
      for (const auto& pair : Pairs(object.params))
        if (pair.name == "agent") agents += (agents.empty() ? "" : ",") + Value(pair.value, "name");
      if (!agents.empty()) outline += "[" + agents + "]";
    } else {
      outline += " " + row.name + "=" + row.value;
    }
  }
  return outline;
}

// The parameters of the first object of that kind and name in a rule text.
std::string ObjectParams(std::string_view text, std::string_view kind, std::string_view name) {
  for (const auto& row : Pairs(text)) {
    if (row.name != kind) continue;
    const ObjectText object = SplitObject(row.value);
    if (Value(object.params, "name") == name) return object.params;
  }
  return "<no " + std::string(kind) + " " + std::string(name) + ">";
}

// The agent texts of a trigger's parameters, in order.
std::vector<std::string> Agents(std::string_view triggerParams) {
  std::vector<std::string> agents;
  for (const auto& pair : Pairs(triggerParams))
    if (pair.name == "agent") agents.push_back(pair.value);
  return agents;
}

std::string AgentNames(std::string_view triggerParams) {
  std::string names;
  for (const std::string& agent : Agents(triggerParams)) names += (names.empty() ? "" : ",") + Value(agent, "name");
  return names;
}

std::string RulesXml(std::string_view rules) {
  return "<BL><window_rules><content>" + std::string(rules) + "</content></window_rules></BL>";
}

// The three options behind the global trigger text.
void GlobalTriggersOff(IBOMObject& app) {
  app.FindByPath("/Options/General")->SetParam("enable_rule_settings", cadrelle::Value(false));
  app.FindByPath("/Options/General")->SetParam("quick_settings_via_window_menu", cadrelle::Value(false));
  app.FindByPath("/Options/HotKeys/ReapplyRule")->SetParam("Enabled", cadrelle::Value(false));
}

// ------------------------------------------------------------------------ golden texts

// A rule made from the templates alone: every enabled action, the caption buttons, the window
// menu, the hot key that runs the caption button's minimize and the mouse clicks of the
// options. The triggers whose agents are all off in the template are left out.
constexpr std::string_view kTemplateRuleText =
    "\\window_rule_name={417B627D}"
    "\\action=ALTMINIMIZEACTION{\\name=AltMinimize\\save_current_operation=0\\tray_icon_mode=toggle"
    "\\edge_icon_mode=icon\\permanent_edge_icon=0\\use_large_icon=0\\keep_icon_on_top=-1"
    "\\save_icon_pos=0\\use_double_click=0\\prevent_restore=0\\use_custom_icon=0}"
    "\\action=REMOVEFROMTASKBARACTION{\\name=RemoveFromTaskbar\\save_current_operation=0}"
    "\\action=RULESETTINGSACTION{\\name=RuleSettings\\save_current_operation=0}"
    "\\action=RUNMODEACTION{\\name=RunMode\\save_current_operation=0}"
    "\\action=SENDMINIMIZEMESSAGEACTION{\\name=SendMinimizeMessage\\save_current_operation=0}"
    "\\trigger=CAPTIONBUTTONTRIGGER{\\name=CaptionButtons\\buttons_shift=0\\skin=\\use_default_skin=-1"
    "\\toggle_button=0\\vertical_shift_enabled=0\\vertical_shift_mode=1\\vertical_buttons_shift=0"
    "\\menu_on_left_click_enabled=-1\\menu_on_left_click_delay=200"
    "\\agent={\\name=AltMinimize\\action_kind=next\\operation_name=\\action_name=AltMinimize"
    "\\minimize_mode=tray}"
    "\\agent={\\name=RuleSettings\\action_kind=concrete\\operation_name=MODIFYRULE"
    "\\action_name=RuleSettings\\menu_on_left_click=-1}"
    "\\toggle_button_hint=}"
    "\\trigger=WINDOWMENUTRIGGER{\\name=WindowMenu\\Caption="
    "\\agent={\\name=AltMinimize\\action_kind=next\\operation_name=\\action_name=AltMinimize"
    "\\minimize_mode=tray\\transient=-1}}"
    "\\trigger=HOTKEYSTRIGGER{\\name=HotKeys"
    "\\agent={\\name=AltMinimize\\action_kind=next\\operation_name=\\action_name=AltMinimize"
    "\\minimize_mode=tray\\hotkey=Win+190\\overridable_context=-1}}"
    "\\trigger=WMNCHITTESTMESSAGETRIGGER{\\name=NCHitTestMessage"
    "\\agent={\\name=SendMinimizeMessage_TitleBar\\action_kind=concrete"
    "\\operation_name=SENDMINIMIZEMESSAGE\\action_name=SendMinimizeMessage\\hot_spot=2"
    "\\modifiers=258\\doubleclick=0}"
    "\\agent={\\name=MinimizeToTray_TitleBar\\action_kind=next\\operation_name="
    "\\action_name=AltMinimize\\minimize_mode=tray\\hot_spot=2\\modifiers=10\\doubleclick=0}"
    "\\agent={\\name=MinimizeToScreen_TitleBar\\action_kind=next\\operation_name="
    "\\action_name=AltMinimize\\minimize_mode=edge\\hot_spot=2\\modifiers=24\\doubleclick=0}"
    "\\agent={\\name=MinimizeToTray_MinimizeButton\\action_kind=next\\operation_name="
    "\\action_name=AltMinimize\\minimize_mode=tray\\hot_spot=8\\modifiers=2\\doubleclick=0}"
    "\\agent={\\name=MinimizeToScreen_MinimizeButton\\action_kind=next\\operation_name="
    "\\action_name=AltMinimize\\minimize_mode=edge\\hot_spot=8\\modifiers=16\\doubleclick=0}}";

TEST(RuleParamTexts, TemplateRuleGivesTheGoldenTextAndItsObjects) {
  CenterRulesApp center(RulesXml(R"(<window_rule name="A{b}"/>)"));
  const std::string text = center.RuleText("window_rules/A{b}");
  EXPECT_EQ(text, kTemplateRuleText);
  EXPECT_EQ(text.rfind("\\window_rule_name={417B627D}", 0), 0u);
  EXPECT_EQ(Outline(text),
            "A{b}: ALTMINIMIZEACTION(AltMinimize) REMOVEFROMTASKBARACTION(RemoveFromTaskbar)"
            " RULESETTINGSACTION(RuleSettings) RUNMODEACTION(RunMode)"
            " SENDMINIMIZEMESSAGEACTION(SendMinimizeMessage)"
            " CAPTIONBUTTONTRIGGER(CaptionButtons)[AltMinimize,RuleSettings]"
            " WINDOWMENUTRIGGER(WindowMenu)[AltMinimize] HOTKEYSTRIGGER(HotKeys)[AltMinimize]"
            " WMNCHITTESTMESSAGETRIGGER(NCHitTestMessage)[SendMinimizeMessage_TitleBar,"
            "MinimizeToTray_TitleBar,MinimizeToScreen_TitleBar,MinimizeToTray_MinimizeButton,"
            "MinimizeToScreen_MinimizeButton]");
  // Agents read back with their settings, the hot key with the twin's and its own.
  const std::vector<std::string> hotKeys = Agents(ObjectParams(text, "trigger", "HotKeys"));
  ASSERT_EQ(hotKeys.size(), 1u);
  EXPECT_EQ(Value(hotKeys[0], "action_name"), "AltMinimize");
  EXPECT_EQ(Value(hotKeys[0], "hotkey"), "Win+190");
  EXPECT_EQ(Value(hotKeys[0], "overridable_context"), "-1");
}

TEST(RuleParamTexts, EveryTemplateKindWhenSwitchedOn) {
  // The template's message agents, the mouse click on the close button and the second hot
  // key, switched on: every trigger, agent and action kind of the templates is written.
  CenterRulesApp center(
      RulesXml(R"(<window_rule name="All"><triggers><content>
        <trigger name="MinimizeMessage"><agents><content>
          <agent name="AltMinimize" Enabled="-1"/></content></agents></trigger>
        <trigger name="CreateMessage"><agents><content>
          <agent name="RemoveFromTaskbar" Enabled="-1"/><agent name="RunMode" Enabled="-1"/>
        </content></agents></trigger>
        <trigger name="InActivateWindowMessage"><agents><content>
          <agent name="SendMinimizeMessage" Enabled="-1"/></content></agents></trigger>
      </content></triggers></window_rule>)"),
      [](IBOMObject& app) {
        auto hotKeys = app.FindByPath("/Options/HotKeys").Query<TBOMObject>();
        hotKeys->AddContentItem(testing::MakeNode(
            "HOTKEYSTRIGGEROPTIONSITEM", "SendMinimizeMessage",
            {{"Enabled", cadrelle::Value(true)}, {"hotkey", cadrelle::Value("Ctrl+77")}}));
      });
  const std::string text = center.RuleText("window_rules/All");
  EXPECT_EQ(Outline(text),
            "All: ALTMINIMIZEACTION(AltMinimize) REMOVEFROMTASKBARACTION(RemoveFromTaskbar)"
            " RULESETTINGSACTION(RuleSettings) RUNMODEACTION(RunMode)"
            " SENDMINIMIZEMESSAGEACTION(SendMinimizeMessage)"
            " CAPTIONBUTTONTRIGGER(CaptionButtons)[AltMinimize,RuleSettings]"
            " WINDOWMENUTRIGGER(WindowMenu)[AltMinimize]"
            " SCMINIMIZEMESSAGETRIGGER(MinimizeMessage)[AltMinimize]"
            " WMCREATEMESSAGETRIGGER(CreateMessage)[RemoveFromTaskbar,RunMode]"
            " WMINACTIVATEWINDOWMESSAGETRIGGER(InActivateWindowMessage)[SendMinimizeMessage]"
            " HOTKEYSTRIGGER(HotKeys)[AltMinimize,SendMinimizeMessage]"
            " WMNCHITTESTMESSAGETRIGGER(NCHitTestMessage)[SendMinimizeMessage_TitleBar,"
            "MinimizeToTray_TitleBar,MinimizeToScreen_TitleBar,MinimizeToTray_MinimizeButton,"
            "MinimizeToScreen_MinimizeButton]");
  EXPECT_EQ(Agents(ObjectParams(text, "trigger", "CreateMessage"))[1],
            "\\name=RunMode\\action_kind=next\\operation_name=\\action_name=RunMode"
            "\\run_mode=normal\\lag_enabled=-1\\lag_interval=101");
  // A hot key without a twin button is written as itself, with its key.
  EXPECT_EQ(Agents(ObjectParams(text, "trigger", "HotKeys"))[1],
            "\\name=SendMinimizeMessage\\action_kind=concrete\\operation_name=SENDMINIMIZEMESSAGE"
            "\\action_name=SendMinimizeMessage\\hotkey=Ctrl+77");
}

// What a rule's window switches on, as it saves it: a new window minimized to an icon at its
// creation, the close button's clicks, the loss of the focus; each agent carries what the
// hook libraries need of the template (the clicked part of the frame and the button, the lag
// that lets a new window show before it is minimized).
TEST(RuleParamTexts, WhatARulesWindowSwitchesOnIsWritten) {
  CenterRulesApp center(RulesXml(R"(<window_rule name="W"><triggers><content>
        <trigger name="CreateMessage"><agents><content>
          <agent name="AltMinimize" Enabled="-1" minimize_mode="edge"/></content></agents></trigger>
        <trigger name="NCHitTestMessage"><agents><content>
          <agent name="MinimizeOnCloseButton" Enabled="-1"/>
          <agent name="MinimizeOnCloseButtonLeftClick" Enabled="-1"/></content></agents></trigger>
      </content></triggers></window_rule>)"));
  const std::string text = center.RuleText("window_rules/W");
  EXPECT_EQ(Agents(ObjectParams(text, "trigger", "CreateMessage")),
            std::vector<std::string>{"\\name=AltMinimize\\action_kind=next\\operation_name=\\action_name=AltMinimize"
                                     "\\minimize_mode=edge\\lag_enabled=-1\\lag_interval=101"});
  const std::string clicks = ObjectParams(text, "trigger", "NCHitTestMessage");
  std::vector<std::string> close;
  for (const std::string& agent : Agents(clicks))
    if (Value(agent, "name").rfind("MinimizeOnCloseButton", 0) == 0)
      close.push_back(Value(agent, "name") + ":" + Value(agent, "hot_spot") + ":" + Value(agent, "modifiers") + ":" +
                      Value(agent, "operation_name"));
  EXPECT_EQ(close, (std::vector<std::string>{"MinimizeOnCloseButton:20:2:SENDMINIMIZEMESSAGE",
                                             "MinimizeOnCloseButtonLeftClick:20:1:SENDMINIMIZEMESSAGE"}))
      << clicks;
}

// A rule's own hot keys (set in its window): an enabled agent with a key of its own runs with
// it; switched off, or without a key, the option item's key is in force as before. The key is
// written once, so the first pair the hook libraries read is the one in force.
TEST(RuleParamTexts, ARulesOwnHotKeysAndFrameClicks) {
  struct Case {
    const char* agents;
    const char* clicks;
    const char* expected;  // name:hotkey of each hot-key agent written
  } cases[] = {
      {R"(<agent name="AltMinimize" Enabled="-1" hotkey="Ctrl+Alt+65"/>)", "", "AltMinimize:Ctrl+Alt+65"},
      {R"(<agent name="AltMinimize" Enabled="0" hotkey="Ctrl+Alt+65"/>)", "", "AltMinimize:Win+190"},
      {R"(<agent name="AltMinimize" Enabled="-1" hotkey="Win+0"/>)", "", "AltMinimize:Win+190"},
      {R"(<agent name="SendMinimizeMessage" Enabled="-1" hotkey="Win+Shift+66"/>)", "",
       "AltMinimize:Win+190 SendMinimizeMessage:Win+Shift+66"},
      {R"(<agent name="SendMinimizeMessage" Enabled="0" hotkey="Win+Shift+66"/>)", "", "AltMinimize:Win+190"},
      // The frame's clicks are off for the rule when its agents are.
      {"", R"(<agent name="MinimizeToTray_TitleBar" Enabled="0"/><agent name="SendMinimizeMessage_TitleBar" Enabled="0"/>)",
       "AltMinimize:Win+190"},
  };
  for (const Case& c : cases) {
    CenterRulesApp center(RulesXml(std::string(R"(<window_rule name="K"><triggers><content>)"
                                               R"(<trigger name="HotKeys"><agents><content>)") +
                                   c.agents + R"(</content></agents></trigger><trigger name="NCHitTestMessage"><agents><content>)" +
                                   c.clicks + "</content></agents></trigger></content></triggers></window_rule>"));
    const std::string text = center.RuleText("window_rules/K");
    std::string got;
    for (const std::string& agent : Agents(ObjectParams(text, "trigger", "HotKeys"))) {
      got += (got.empty() ? "" : " ") + Value(agent, "name") + ":" + Value(agent, "hotkey");
      EXPECT_EQ(agent.find("\\hotkey="), agent.rfind("\\hotkey=")) << agent;
    }
    EXPECT_EQ(got, c.expected) << c.agents;
    const std::string clicks = AgentNames(ObjectParams(text, "trigger", "NCHitTestMessage"));
    EXPECT_EQ(clicks.find("MinimizeToTray_TitleBar") == std::string::npos, std::string(c.clicks).size() > 0) << clicks;
  }
}

TEST(RuleParamTexts, RuleWhoseTriggersHaveNoEnabledAgentHasOnlyItsName) {
  CenterRulesApp center(
      RulesXml(R"(<window_rule name="Quiet"><actions><content>
        <action name="AltMinimize" Enabled="0"/><action name="RemoveFromTaskbar" Enabled="0"/>
        <action name="RuleSettings" Enabled="0"/><action name="RunMode" Enabled="0"/>
        <action name="SendMinimizeMessage" Enabled="0"/></content></actions>
        <triggers><content>
        <trigger name="CaptionButtons"><agents><content><agent name="AltMinimize" Enabled="0"/>
          <agent name="RuleSettings" Enabled="0"/></content></agents></trigger>
        <trigger name="WindowMenu" Enabled="0"/>
        </content></triggers></window_rule>)"),
      [](IBOMObject& app) {
        app.FindByPath("/Options/HotKeys")->SetParam("Enabled", cadrelle::Value(false));
        app.FindByPath("/Options/Mouse")->SetParam("Enabled", cadrelle::Value(false));
      });
  EXPECT_EQ(center.RuleText("window_rules/Quiet"), "\\window_rule_name={5175696574}");
}

TEST(RuleParamTexts, CaptionButtonsGoByTheirIndexTheLastSlotLast) {
  struct Case {
    const char* agents;
    const char* expected;
  } cases[] = {
      // The button named SHOWDISABLEDBUTTONS keeps 9999 and comes last.
      {R"(<agent name="AltMinimize" item_index="1"/><agent name="RuleSettings" item_index="0"/>
          <agent name="SHOWDISABLEDBUTTONS" type="CAPTIONBUTTONAGENT" Enabled="-1"
                 native_element="-1" action_name="RunMode" item_index="9999"/>)",
       "RuleSettings,AltMinimize,SHOWDISABLEDBUTTONS"},
      // Two buttons on one place: the later one in the list has it.
      {R"(<agent name="AltMinimize" item_index="0"/><agent name="RuleSettings" item_index="0"/>)",
       "RuleSettings"},
      // A button without a place, a disabled one and a user-made one (not from the template)
      // are not written.
      {R"(<agent name="AltMinimize" item_index="-1"/><agent name="RuleSettings" Enabled="0"/>)", ""},
      {R"(<agent name="Mine" type="CAPTIONBUTTONAGENT" Enabled="-1" Custom=""
                 action_name="RunMode" item_index="2"/>)",
       "AltMinimize,RuleSettings"},
  };
  for (const Case& c : cases) {
    CenterRulesApp center(RulesXml(
        std::string(R"(<window_rule name="R"><triggers><content><trigger name="CaptionButtons">)"
                    "<agents><content>") +
        c.agents + "</content></agents></trigger></content></triggers></window_rule>"));
    const std::string params = ObjectParams(center.RuleText("window_rules/R"), "trigger", "CaptionButtons");
    EXPECT_EQ(AgentNames(params), c.expected) << c.agents;
  }
}

TEST(RuleParamTexts, WindowMenuFollowsTheMenuOptionsThenTheRest) {
  CenterRulesApp center(
      RulesXml(R"(<window_rule name="R"><triggers><content><trigger name="WindowMenu">
        <agents><content>
          <agent name="Extra" type="WINDOWMENUAGENT" Enabled="-1" native_element="-1" action_name="RunMode"/>
          <agent name="First" type="WINDOWMENUAGENT" Enabled="-1" native_element="-1" action_name="RuleSettings"/>
          <agent name="Off" type="WINDOWMENUAGENT" Enabled="0" native_element="-1" action_name="RunMode"/>
        </content></agents></trigger></content></triggers></window_rule>)"),
      [](IBOMObject& app) {
        auto menu = testing::MakeNode("object", "WindowMenu");
        for (const char* item : {"First", "Off", "Missing", "AltMinimize"})
          testing::AddItem(*menu, testing::MakeNode("object", item));
        testing::AddItem(*app.FindByPath("/Options"), menu);
      });
  const std::string params = ObjectParams(center.RuleText("window_rules/R"), "trigger", "WindowMenu");
  EXPECT_EQ(AgentNames(params), "First,AltMinimize,Extra");
  // The mark that an agent was placed by the menu is not written.
  EXPECT_EQ(params.find("processed"), std::string::npos);
}

TEST(RuleParamTexts, DefaultRuleTextOnlyWhenEnabled) {
  for (bool enabled : {true, false}) {
    CenterRulesApp center(std::string("<BL><window_rule name=\"DefaultWindowRule\" "
                                      "type=\"DEFAULTWINDOWRULE\" Enabled=\"") +
                          (enabled ? "-1" : "0") + "\"/></BL>");
    const std::string text = center.RuleText("DefaultWindowRule");
    if (enabled) {
      EXPECT_EQ(text.rfind("\\Enabled=31\\window_rule_name={44656661756C7457696E646F7752756C65}"
                           "\\action=ALTMINIMIZEACTION{",
                           0),
                0u)
          << text;
      EXPECT_EQ(HexToAnsiBytes(Value(text, "Enabled")), "1");
    } else {
      EXPECT_EQ(text, "");
    }
  }
}

TEST(RuleParamTexts, GlobalTriggerTextFromTheOptions) {
  {
    CenterRulesApp center("<BL/>");
    const std::string text = center.Root().GetGlobalTriggerText();
    EXPECT_EQ(text,
              "\\trigger=RULESETTINGSWMTRIGGER{\\agent={\\name=RuleSettings\\action_name=RuleSettings}"
              "\\agent={\\name=QuickSettings\\action_name=QuickSettings}}"
              "\\trigger=RULESETTINGSHKTRIGGER{\\name=HotKeys\\agent={\\name=REAPPLYRULE"
              "\\action_name=RuleSettings\\operation_name=REAPPLYRULE\\action_kind=concrete"
              "\\hotkey=Win+116}}");
    EXPECT_EQ(Outline(text), " RULESETTINGSWMTRIGGER(<none>)[RuleSettings,QuickSettings]"
                             " RULESETTINGSHKTRIGGER(HotKeys)[REAPPLYRULE]");
  }
  {
    CenterRulesApp center("<BL/>", GlobalTriggersOff);
    EXPECT_EQ(center.Root().GetGlobalTriggerText(), "");
  }
  {
    // The re-apply hot key needs the hot keys on as a whole.
    CenterRulesApp center("<BL/>", [](IBOMObject& app) {
      app.FindByPath("/Options/General")->SetParam("enable_rule_settings", cadrelle::Value(false));
      app.FindByPath("/Options/HotKeys")->SetParam("Enabled", cadrelle::Value(false));
    });
    EXPECT_EQ(center.Root().GetGlobalTriggerText(),
              "\\trigger=RULESETTINGSWMTRIGGER{\\agent={\\name=QuickSettings\\action_name=QuickSettings}}");
  }
}

TEST(RuleParamTexts, MinimizeActionIconKeysAndTheRulesExtraList) {
  constexpr std::string_view kIcon = "\\icon={\\type=icoresource\\value=EmptyIcon}";
  char key[9];
  std::snprintf(key, sizeof key, "%08X", static_cast<unsigned>(Crc32OfTextNoCase(kIcon)));
  // No such icon resource in the test program: both icons fall back to the system's.
  const std::string handle = IntegerToHex(PackedHandle(::LoadIconW(nullptr, IDI_APPLICATION)));
  const std::string extra = std::string(key) + "_SMALL=" + handle + ";" + key + "=" + handle + ";";
  for (bool custom : {false, true}) {
    CenterRulesApp center(RulesXml(std::string(R"(<window_rule name="R"><actions><content>)") +
                                   "<action name=\"AltMinimize\" use_custom_icon=\"" +
                                   (custom ? "-1" : "0") + "\"/></content></actions></window_rule>"));
    auto rule = center.At("BL/window_rules/R").Query<TWindowRule>();
    const std::string params = ObjectParams(rule->BuildParamText(), "action", "AltMinimize");
    EXPECT_EQ(rule->ExtraParams(), extra);
    if (custom) {
      EXPECT_EQ(Value(params, "use_custom_icon"), "-1");
      EXPECT_EQ(Value(params, "new_window_icon"), key);
      EXPECT_EQ(Value(params, "new_window_icon_small"), std::string(key) + "_SMALL");
    } else {
      EXPECT_EQ(Value(params, "use_custom_icon"), "0");
      EXPECT_EQ(params.find("new_window_icon"), std::string::npos) << params;
    }
  }
}

TEST(RuleParamTexts, CombinedAgentsGoByTheirIndex) {
  CenterRulesApp center(RulesXml(R"(<window_rule name="R"><triggers><content>
      <trigger name="CreateMessage"><agents><content>
        <agent name="RunMode" Enabled="-1"><agents><content>
          <agent name="Late" type="agent" action_name="RunMode" item_index="1"/>
          <agent name="Early" type="agent" action_name="SendMinimizeMessage" item_index="0"/>
          <agent name="Outside" type="agent" action_name="RunMode" item_index="4"/>
          <agent name="NoAction" type="agent" action_name="Nothing" item_index="2"/>
        </content></agents></agent>
      </content></agents></trigger></content></triggers></window_rule>)"));
  const std::string agent =
      Agents(ObjectParams(center.RuleText("window_rules/R"), "trigger", "CreateMessage"))[0];
  const std::string combo = Value(agent, "combo_agent");
  EXPECT_EQ(combo,
            "\\agent={\\name=Early\\action_kind=next\\operation_name=\\action_name=SendMinimizeMessage}"
            "\\agent={\\name=Late\\action_kind=next\\operation_name=\\action_name=RunMode}");
}

TEST(RuleParamTexts, CustomAgentsRunOneConcreteOperation) {
  CenterRulesApp center(RulesXml(R"(<window_rule name="R"><triggers><content>
      <trigger name="MinimizeMessage"><agents><content>
        <agent name="AltMinimize" Enabled="-1" Custom="" operation_name="MINIMIZETOTRAY"/>
        <agent name="Fade" type="MESSAGEAGENT" Enabled="-1" Custom="" action_name="Transparency"/>
        <agent name="Kind" type="MESSAGEAGENT" Enabled="-1" Custom="" action_name="RunMode"
               action_kind="show_ui"/>
      </content></agents></trigger></content></triggers></window_rule>)"));
  auto agent = [&](const char* name) {
    return center.At(std::string("BL/window_rules/R/triggers/MinimizeMessage/agents/") + name)
        .Query<ICCAgent>()
        ->GetParamString();
  };
  EXPECT_EQ(agent("AltMinimize"),
            "{\\name=AltMinimize\\action_kind=next\\operation_name=MINIMIZETOTRAY"
            "\\action_name=AltMinimize\\minimize_mode=tray\\transient=-1\\Custom="
            "\\action_kind=concrete\\operation_name=MINIMIZETOTRAY\\transient=-1}");
  // An action of another module that the agent names without an operation: its default one.
  const std::string fade = agent("Fade");
  // The later pairs win in the reader.
  EXPECT_NE(fade.find("\\action_kind=concrete\\operation_name=SETTRANSPARENCY\\transient=-1"
                      "\\level=1}"),
            std::string::npos)
      << fade;
  EXPECT_EQ(agent("Kind").find("concrete"), std::string::npos);
}

TEST(RuleParamTexts, CustomAgentWithoutAnyOperationStopsApplyRules) {
  CenterRulesApp center(RulesXml(R"(<window_rule name="R"><triggers><content>
      <trigger name="MinimizeMessage"><agents><content>
        <agent name="AltMinimize" Enabled="-1" Custom=""/>
      </content></agents></trigger></content></triggers></window_rule>)"));
  try {
    center.Root().ApplyRules();
    FAIL() << "no error";
  } catch (const ERuleTextError& error) {
    EXPECT_STREQ(error.what(),
                 "<MESSAGEAGENT.AltMinimize> Custom agent operation could not be empty, automatic "
                 "substitution failed: unknown action AltMinimize  (context: "
                 "/BL/window_rules/R/triggers/MinimizeMessage/agents/AltMinimize).");
  }
}

TEST(RuleParamTexts, UserMadeMouseClicksAndHotKeysJoinTheirTriggers) {
  CenterRulesApp center(RulesXml(R"(<window_rule name="R"/>)"), [](IBOMObject& app) {
    testing::AddItem(*app.FindByPath("/Options/Mouse"),
                     testing::MakeNode("MOUSEOPTIONSITEM", "Custom Mouse Click_1",
                                       {{"Custom", cadrelle::Value("-1")},
                                        {"Enabled", cadrelle::Value(true)},
                                        {"hot_spot", cadrelle::Value(int32_t{20})},
                                        {"modifiers", cadrelle::Value(int32_t{4})},
                                        {"action_name", cadrelle::Value("RunMode")},
                                        {"action_kind", cadrelle::Value("concrete")},
                                        {"operation_name", cadrelle::Value("MAXIMIZE")}}));
    testing::AddItem(*app.FindByPath("/Options/HotKeys"),
                     testing::MakeNode("HOTKEYSTRIGGEROPTIONSITEM", "custom_hotkey_1",
                                       {{"Custom", cadrelle::Value("-1")},
                                        {"Enabled", cadrelle::Value(true)},
                                        {"hotkey", cadrelle::Value("Alt+88")},
                                        {"action_name", cadrelle::Value("RemoveFromTaskbar")},
                                        {"operation_name", cadrelle::Value("REMOVE")}}));
    // A template hot key kept for compatibility gives no agent.
    app.FindByPath("/Options/HotKeys/AltMinimize")->AddParam("compatibility_mode", cadrelle::Value(true), 1);
  });
  const std::string text = center.RuleText("window_rules/R");
  const std::vector<std::string> clicks = Agents(ObjectParams(text, "trigger", "NCHitTestMessage"));
  ASSERT_EQ(clicks.size(), 6u);
  EXPECT_EQ(Value(clicks[5], "name"), "Custom Mouse Click_1");
  EXPECT_EQ(Value(clicks[5], "hot_spot"), "20");
  EXPECT_EQ(Value(clicks[5], "operation_name"), "MAXIMIZE");
  EXPECT_EQ(AgentNames(ObjectParams(text, "trigger", "HotKeys")), "custom_hotkey_1");
  EXPECT_EQ(Value(Agents(ObjectParams(text, "trigger", "HotKeys"))[0], "hotkey"), "Alt+88");
}

// Exactly the seven names, with case: a part or a longer name, another case, a name holding
// the list's separator, and no name are written.
TEST(RuleParamTexts, ExcludedParamNames) {
  for (const char* name : {"Changed", "Enabled", "OwnStorageFileName", "OwnStorageCryptKey", "native_element",
                           "item_index", "processed"})
    EXPECT_TRUE(IsExcludedParamName(name)) << name;
  for (const char* name : {"", "Enable", "Enabled2", "enabled", "CHANGED", "item", "index", "Changed;Enabled",
                           ";Changed;", "processed;", "OwnStorage", "native_element "})
    EXPECT_FALSE(IsExcludedParamName(name)) << name;
}

TEST(RuleParamTexts, FreeTextsNeverCutTheirPairOrAddPairs) {
  struct Case {
    const char* value;
    FreeTextForm form;
  } cases[] = {
      {"", FreeTextForm::AsItIs},
      {"Office2007_Blue", FreeTextForm::AsItIs},
      {"C:\\Skins\\Blue.skin", FreeTextForm::InBraces},
      {"a=b", FreeTextForm::InBraces},
      {"{x}", FreeTextForm::InBraces},
      {"{a}\\b={c}", FreeTextForm::InBraces},
      {" leading", FreeTextForm::InBraces},
      {"trailing\t", FreeTextForm::InBraces},
      {"}\\trigger=EVIL{", FreeTextForm::Refused},
      {"a{b", FreeTextForm::Refused},
      {"a}b{", FreeTextForm::Refused},
      {"{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{x}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}",
       FreeTextForm::Refused},  // would make the hook libraries refuse the whole rule
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FreeTextFormOf(c.value), c.form) << c.value;
    std::string text;
    const bool written = AppendFreeTextPair(text, "key", c.value, nullptr);
    EXPECT_EQ(written, c.form != FreeTextForm::Refused) << c.value;
    if (!written) continue;
    // Read back between two other pairs: exactly three pairs, the value unchanged.
    const std::string params = "\\before=1" + text + "\\after=2";
    const TTwoArrayOfAnsiString rows = Pairs(params);
    ASSERT_EQ(rows.size(), 3u) << params;
    EXPECT_EQ(rows[1].value, c.value) << params;
  }
}

TEST(RuleParamTexts, HostileValuesInARuleStayInsideTheirObjects) {
  CenterRulesApp center(RulesXml(R"(<window_rule name="R"><triggers><content>
      <trigger name="CaptionButtons" use_default_skin="0" skin="C:\Skins\Mine=1.skin">
        <agents><content>
          <agent name="AltMinimize" note="}\trigger=EVIL{\x=" Caption="A\B"/>
        </content></agents></trigger>
      <trigger name="HotKeys"><agents><content>
        <agent name="AltMinimize" params_to_override="}\action=EVIL{"/>
      </content></agents></trigger></content></triggers></window_rule>)"));
  const std::string text = center.RuleText("window_rules/R");
  EXPECT_EQ(text.find("EVIL"), std::string::npos);
  const std::string buttons = ObjectParams(text, "trigger", "CaptionButtons");
  EXPECT_EQ(Value(buttons, "skin"), "C:\\Skins\\Mine=1.skin");
  const std::string button = Agents(buttons)[0];
  EXPECT_EQ(Value(button, "note"), "<none>");
  EXPECT_EQ(HexToAnsiBytes(Value(button, "Caption")), "A\\B");
  // The hot key keeps its twin's pairs and its key without the refused overrides.
  const std::string hotKey = Agents(ObjectParams(text, "trigger", "HotKeys"))[0];
  EXPECT_EQ(Value(hotKey, "action_name"), "AltMinimize");
  EXPECT_EQ(Value(hotKey, "hotkey"), "Win+190");
}

TEST(RuleParamTexts, LocalizedParamsAndLanguageTexts) {
  CreateLanguageManager(L"C:\\nowhere\\");
  struct Release {
    ~Release() { DestroyLanguageManager(); }
  } release;
  TMultiLanguages& languages = *GetLanguageManager();
  languages.Strings.Set(L"Action_RUNMODEACTION_LocalizedParams",
                        L"NORMAL_Caption=%Normal%;MAXIMIZE_Caption={Big; bigger}");
  languages.Strings.Set(L"Normal", L"As usual");
  languages.Strings.Set(L"WMT_Options", L"Options");
  CenterRulesApp center(RulesXml(R"(<window_rule name="R"/>)"));
  const std::string text = center.RuleText("window_rules/R");
  const std::string localized = Value(ObjectParams(text, "action", "RunMode"), "localized_params");
  EXPECT_EQ(HexToAnsiBytes(localized),
            PackValues({"NORMAL_Caption", "As usual", "MAXIMIZE_Caption", "Big; bigger"}));
  EXPECT_EQ(Value(ObjectParams(text, "action", "RemoveFromTaskbar"), "localized_params"), "<none>");
  EXPECT_EQ(HexToAnsiBytes(Value(ObjectParams(text, "trigger", "WindowMenu"), "Caption")), "Options");
}

TEST(RuleParamTexts, ApplyRulesDropsDisabledRulesAndFreesActionsAndTriggers) {
  CenterRulesApp center(RulesXml(R"(<window_rule name="On"/><window_rule name="Off" Enabled="0"/>)"));
  RefPtr<IBOMObject> rule = center.At("BL/window_rules/On");
  RefPtr<IBOMObject> action = center.At("BL/window_rules/On/actions/AltMinimize");
  RefPtr<IBOMObject> trigger = center.At("BL/window_rules/On/triggers/CaptionButtons");
  ASSERT_TRUE(action && trigger);
  const std::string before = center.RuleText("window_rules/On");

  center.Root().ApplyRules();
  EXPECT_FALSE(center.At("BL/window_rules/Off"));
  EXPECT_EQ(center.At("BL/window_rules")->GetContent()->Count(), 1);
  EXPECT_FALSE(rule->FindByPath("actions"));
  EXPECT_FALSE(rule->FindByPath("triggers"));
  EXPECT_TRUE(rule->FindByPath("conditions/DefaultCondition"));
  // Only this test still holds them: the tree let go of them.
  EXPECT_FALSE(action->IsAttached());
  EXPECT_EQ(dynamic_cast<TAbstractObject&>(*action).RefCount(), 1);
  EXPECT_EQ(dynamic_cast<TAbstractObject&>(*trigger).RefCount(), 1);
  EXPECT_EQ(center.RuleText("window_rules/On"), before);
  EXPECT_FALSE(center.At("BL/DefaultWindowRule/actions"));
}

// A rule's own hot keys outlive the freeing: the center registers them from the rule's hot-key
// trigger, a hot-key source of the options while it is attached, so that trigger stays (alone)
// where one of its agents holds a key of its own; a rule without one keeps no trigger.
TEST(RuleParamTexts, ApplyRulesKeepsTheHotKeyTriggerOfARulesOwnKeys) {
  CenterRulesApp center(RulesXml(
      R"(<window_rule name="Keyed"><triggers><content><trigger name="HotKeys"><agents><content>)"
      R"(<agent name="SendMinimizeMessage" Enabled="-1" hotkey="Ctrl+Shift+120"/></content></agents></trigger>)"
      R"(</content></triggers></window_rule><window_rule name="Plain"/>)"));
  const RefPtr<IHotkeysSourceList> sources = center.At("Options/HotKeys").Query<IHotkeysSourceList>();
  ASSERT_TRUE(sources);
  const std::string before = center.RuleText("window_rules/Keyed");

  center.Root().ApplyRules();
  EXPECT_EQ(center.RuleText("window_rules/Keyed"), before);
  const RefPtr<IBOMObject> keyed = center.At("BL/window_rules/Keyed");
  ASSERT_TRUE(keyed);
  EXPECT_FALSE(keyed->FindByPath("actions"));
  const RefPtr<IBOMObject> triggers = keyed->FindByPath("triggers");
  ASSERT_TRUE(triggers) << "the rule's own hot keys went with its other triggers";
  EXPECT_EQ(triggers->GetContent()->Count(), 1);
  const RefPtr<IBOMObject> trigger = keyed->FindByPath("triggers/HotKeys");
  ASSERT_TRUE(trigger);
  EXPECT_TRUE(trigger->IsAttached());
  EXPECT_FALSE(center.At("BL/window_rules/Plain/triggers"));
  EXPECT_FALSE(center.At("BL/DefaultWindowRule/triggers"));
  // The options' own list and the keyed rule's trigger, which offers its agent's key.
  ASSERT_EQ(sources->GetCount(), 2);
  const RefPtr<IHotkeysSource> source = sources->GetSource(1);
  ASSERT_TRUE(source);
  const RefPtr<IBOMObject> list = source->GetList(nullptr);
  ASSERT_TRUE(list);
  EXPECT_TRUE(source->IsListEnabled(list.get()));
  EXPECT_EQ(list->FindByPath("SendMinimizeMessage")->GetParamDef("hotkey", cadrelle::Value()).ToAnsi(), "Ctrl+Shift+120");
}

// Rules of a user's template with a key of its own keep their hot-key triggers whether their
// texts are shared or built rule by rule, and offer the center the same keys either way: each
// its own, never the options' user-made items that joined the trigger for its text (the options
// offer those themselves, with their commands). Those items give a rule without a key of its
// own (a plain one, the default rule) no trigger to keep.
TEST(RuleParamTexts, RulesOfATemplateWithItsOwnKeyOfferTheSameHotKeysSharedOrNot) {
  const std::string keyedTemplate =
      R"(<object name="KeyedRule" type="WINDOWRULE"><triggers><content><trigger name="HotKeys"><agents><content>)"
      R"(<agent name="SendMinimizeMessage" Enabled="-1" hotkey="Ctrl+Shift+120"/>)"
      R"(</content></agents></trigger></content></triggers></object>)";
  const auto userMadeHotKey = [](IBOMObject& app) {
    testing::AddItem(*app.FindByPath("/Options/HotKeys"),
                     testing::MakeNode("HOTKEYSTRIGGEROPTIONSITEM", "custom_hotkey_1",
                                       {{"Custom", cadrelle::Value("-1")},
                                        {"Enabled", cadrelle::Value(true)},
                                        {"hotkey", cadrelle::Value("Alt+88")},
                                        {"command_id", cadrelle::Value(int32_t{1005})},
                                        {"action_name", cadrelle::Value("RemoveFromTaskbar")},
                                        {"operation_name", cadrelle::Value("REMOVE")}}));
  };
  std::vector<std::string> offered[2];
  std::string texts[2];
  for (const bool share : {true, false}) {
    SCOPED_TRACE(share ? "shared texts" : "texts rule by rule");
    CenterRulesApp center(RulesXml(R"(<window_rule name="K1" template="KeyedRule"/>)"
                                   R"(<window_rule name="K2" template="KeyedRule"/>)"
                                   R"(<window_rule name="K3" template="KeyedRule"/><window_rule name="Plain"/>)"),
                          userMadeHotKey, keyedTemplate);
    center.Root().ShareRuleTexts(share);
    center.Root().ApplyRules();
    for (const char* name : {"K1", "K2", "K3"}) {
      const RefPtr<IBOMObject> agents = center.At(std::string("BL/window_rules/") + name + "/triggers/HotKeys/agents");
      ASSERT_TRUE(agents) << name << " lost its own hot keys";
      EXPECT_EQ(agents->GetContent()->Count(), 2) << name << "'s trigger holds more than the template's agents";
      texts[share] += center.RuleText(std::string("window_rules/") + name);
    }
    EXPECT_FALSE(center.At("BL/window_rules/Plain/triggers"));
    EXPECT_FALSE(center.At("BL/DefaultWindowRule/triggers"));
    offered[share] = OfferedHotKeys(center);
  }
  EXPECT_EQ(offered[true], offered[false]);
  std::vector<std::string> rules;
  for (const std::string& entry : offered[true])
    if (entry.rfind("options: ", 0) != 0) rules.push_back(entry);
  EXPECT_EQ(rules, (std::vector<std::string>{"K1: SendMinimizeMessage=Ctrl+Shift+120 command -1",
                                             "K2: SendMinimizeMessage=Ctrl+Shift+120 command -1",
                                             "K3: SendMinimizeMessage=Ctrl+Shift+120 command -1"}));
  EXPECT_NE(std::find(offered[true].begin(), offered[true].end(), "options: custom_hotkey_1=Alt+88 command 1005"),
            offered[true].end());
  EXPECT_EQ(texts[true], texts[false]);
  EXPECT_NE(texts[true].find("custom_hotkey_1"), std::string::npos) << "the user-made hot key left the rules' texts";
}

// The demo rule document of `make run` and of the end-to-end test, as the center reads it from
// the configuration folder: its one rule takes the demo window, and the window's minimize
// command runs the minimize action in mode "tray".
TEST(RuleParamTexts, TheDemoRuleDocumentMinimizesTheDemoWindowToTheNotificationArea) {
  const std::string document = testing::ReadSourceFile("tools/demo/WindowRules.ini");
  const std::size_t bl = document.find("<BL>");
  ASSERT_NE(bl, std::string::npos) << "demo rule document not found";
  CenterRulesApp center(document.substr(bl));
  const std::string text = center.RuleText("window_rules/Cadrelle demo");
  EXPECT_NE(Outline(text).find(" SCMINIMIZEMESSAGETRIGGER(MinimizeMessage)[AltMinimize] "), std::string::npos)
      << Outline(text);
  const std::vector<std::string> agents = Agents(ObjectParams(text, "trigger", "MinimizeMessage"));
  ASSERT_EQ(agents.size(), 1u);
  EXPECT_EQ(Value(agents[0], "action_name"), "AltMinimize");
  EXPECT_EQ(Value(agents[0], "action_kind"), "next");
  EXPECT_EQ(Value(agents[0], "minimize_mode"), "tray");
  EXPECT_EQ(Value(ObjectParams(text, "action", "AltMinimize"), "tray_icon_mode"), "toggle");

  struct Case {
    const char* windowClass;
    const char* caption;
    bool matches;
  };
  const Case cases[] = {
      {"CadrelleTestWindow", "Cadrelle demo window", true},
      {"CadrelleTestWindow", "Cadrelle test window", false},
      {"Notepad", "Cadrelle demo window", false},
  };
  for (const Case& c : cases) {
    const TWindowInfo window{nullptr, "Z:\\DEMO\\PROGRAM\\TESTWINDOW.EXE", c.windowClass, c.caption};
    RefPtr<IWindowRule> best = FindBestRule(*center.At("BL/window_rules"), window);
    EXPECT_EQ(best ? best->GetName() : std::string("(none)"), c.matches ? "Cadrelle demo" : "(none)")
        << c.windowClass << " / " << c.caption;
  }
}

}  // namespace
}  // namespace cadrelle

#endif
