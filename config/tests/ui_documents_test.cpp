// The program's UI description (resources/iniresource/UI.ini with the control templates of
// UI_Templates.ini): every name that other code hands the program (the center's UI contexts,
// the application object's paths, the rule model's contexts, the panels that objects name for
// themselves) is a control of its kind there; every path inside the document finds what it
// names; and the program builds every control whose kind it has registered.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <initializer_list>
#include <utility>
#include <functional>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "center/core/handler_window_ids.h"
#include "center/plugins/log_ui_context.h"
#include "config/app/config_app.h"
#include "config/app/run_routine.h"
#include "config/tests/file_text.h"
#include "config/tests/helpers/shown_texts.h"
#include "config/tests/helpers/ui_document.h"
#include "config/tests/helpers/window_layout.h"
#include "foundation/app/application_base.h"
#include "foundation/languages/key_name_texts.h"
#include "foundation/languages/multi_languages.h"
#include "foundation/messages/declarations.h"
#include "foundation/objectmodel/object_names.h"
#include "foundation/templates/template_library.h"
#include "model/rules/agent_action.h"
#include "model/rules/kind_names.h"
#include "model/rules/rule_window_names.h"
#include "support/keys/key_names.h"
#include "support/objects/class_registry.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/dialog_answerer.h"
#include "support/tests/helpers/folder_tree.h"
#include "support/tests/helpers/key_input.h"
#include "support/tests/helpers/pump.h"
#include "support/tests/helpers/screen_pixels.h"
#include "support/text/brace_lists.h"
#include "support/text/encoding.h"
#include "support/text/packed_values.h"
#include "support/windows/picked_windows.h"
#include "support/windows/window_info.h"
#include "ui/controls/picker/select_window_form.h"
#include "ui/controls/root/root_registration.h"
#include "ui/controls/root/ui_root.h"
#include "ui/controls/ui_control.h"
#include "ui/controls/ui_control_interfaces.h"
#include "ui/core/commands/selector_command.h"
#include "ui/core/element/ui_element.h"
#include "ui/widgets/application.h"
#include "ui/widgets/error_report.h"
#include "ui/widgets/form.h"

namespace cadrelle::config {
namespace {

using testing::ContextSettings;
using testing::DocumentPath;
using testing::ElementName;
using testing::ReadFileText;
using testing::SameElement;
using testing::UIDocument;
using namespace cadrelle::testing::layout;

constexpr wchar_t kUIPath[] = L"res:iniresource/UI.ini";
constexpr wchar_t kTemplatesPath[] = L"res:iniresource/UI_Templates.ini";
constexpr char kMainWindow[] = "main_wnd";
constexpr char kRuleDetailsWindow[] = "rule_details_window";
constexpr char kExclusionDetailsWindow[] = "exclusion_details_window";
constexpr char kCopyRuleWindow[] = "copy_rule_window";
constexpr char kExclusionsPath[] = "BL/DefaultWindowRule/conditions";

const UIDocument& Document() {
  static const UIDocument document(kUIPath, kTemplatesPath, kMainWindow);
  return document;
}

std::string Kind(const DocumentPath& path) { return path ? Document().TypeOf(path.Element()) : std::string("(none)"); }

// The chain's names, for messages.
std::string Where(const DocumentPath& path) {
  std::string text;
  for (const auto& element : path.chain) text += (text.empty() ? "" : "/") + ElementName(element.get());
  return text;
}

std::string Narrow(const std::wstring& text) { return WideToAnsi(text); }

// "\Name=value" of a descriptor.
std::string DescriptorValue(std::string_view descriptor, std::string_view name) {
  std::string value;
  GetListValue(descriptor, name, '\\', '=', value);
  return value;
}

TEST(UIDocuments, TheRootsParamsNameItsMainWindowAndItsElement) {
  ASSERT_TRUE(Document().Loaded());
  IHierStorage* root = Document().Root();
  EXPECT_EQ(Kind(Document().Definition(Document().ParamOf(root, "MainWindowName"))), "window");
  EXPECT_EQ(Document().ParamOf(root, "MainWindowUIElementName"), "/");
  EXPECT_EQ(Document().ParamOf(root, "EmptyRuleIcon").rfind("\\icon={", 0), 0u);
  // The windows the center asks for by name.
  for (const wchar_t* context : {center::kMainWindowContext, center::kQuickSetupContext}) {
    SCOPED_TRACE(Narrow(context));
    EXPECT_EQ(Kind(Document().Definition(DescriptorValue(Narrow(context), "MainWindowName"))), "window");
  }
  EXPECT_EQ(Kind(Document().Definition(kRuleWindowName)), "window");
}

struct Named {
  const char* definition;
  std::string path;
  const char* kind;
};

TEST(UIDocuments, NamesOtherCodeReliesOnAreControlsAndCommandsOfTheirKind) {
  const std::string rules = "main_control/main_oneof/window_rules_detail_panel/rules_list";
  const std::string exclusions = "main_control/main_oneof/excluded_windows_detail_panel/excluded_windows_list";
  const std::string rulePage = "window_oneof/main_panel/window_rule_detail_panel/detailed_panel/window_rule_panel";
  const std::string exclusion =
      "main_control/main_oneof/excluded_windows_detail_panel/excluded_window_bottom_panel/excluded_window_rule_panel/"
      "name_criterions_wrapper";
  const std::string copySettings = rules + "/commands/CopyRuleSettings";
  const Named names[] = {
      // The application object points the rule's window at a rule or an exclusion.
      {kRuleWindowName, kRulePanelConverterPath, "uielement_request"},
      {kRuleWindowName, kExclusionListPath, "listview"},
      {kRuleWindowName, "window_oneof/main_panel/window_rule_detail_panel/detailed_panel", "oneof"},
      // "main_control" is the main window's container of navigation and details.
      {kMainWindow, "main_control", "panel"},
      {kMainWindow, "window_oneof/main_window_container", "panel"},
      // Window commands, in both windows.
      {kMainWindow, "commands/AppSave", "uiwindowapplycommand"},
      {kRuleWindowName, "commands/AppSave", "uiwindowapplycommand"},
      {kMainWindow, "commands/AppExitQuery", "uiselectorcommand"},
      {kRuleWindowName, "commands/AppExitQuery", "uiselectorcommand"},
      {kMainWindow, "commands/Undo", "uicontrolcommand"},
      {kMainWindow, "commands/Redo", "uicontrolcommand"},
      {kMainWindow, "commands/Back", "uicontrolcommand"},
      {kMainWindow, "commands/Forward", "uicontrolcommand"},
      {kMainWindow, "navigation_history", "navigation_history"},
      {kMainWindow, "commands/CheckNow", "uishowdialogcommand"},
      {kMainWindow, "commands/BackupConfig", "uiselectfilecommand"},
      {kMainWindow, "commands/BackupConfig/commands/Backup", "uibackupconfigcommand"},
      {kMainWindow, "commands/RestoreConfig/commands/Restore", "uirestoreconfigcommand"},
      // The lists and their commands.
      {kMainWindow, rules, "listview"},
      {kMainWindow, rules + "/commands/AddListItem", "uicontrolcommand"},
      {kMainWindow, rules + "/commands/EditListItem", "uicontrolcommand"},
      {kMainWindow, rules + "/commands/CopyListItem", "uicontrolcommand"},
      {kMainWindow, rules + "/commands/DeleteListItem", "uicontrolcommand"},
      {kMainWindow, rules + "/commands/MoveUpListItem", "uicontrolcommand"},
      {kMainWindow, rules + "/commands/MoveDownListItem", "uicontrolcommand"},
      {kMainWindow, "main_control/main_oneof/window_rules_detail_panel/rules_toolbar", "toolbar"},
      {kMainWindow, exclusions + "/commands/AddListItem", "uicontrolcommand"},
      {kMainWindow, exclusions + "/commands/DeleteListItem", "uicontrolcommand"},
      // A rule takes over another's settings: the rule model enables the selector by its name,
      // its window command opens the chooser and its copy runs in the list.
      {kMainWindow, copySettings, "uiselectorcommand"},
      {kMainWindow, copySettings + "/commands/OpenCopyWindow", "uirunuiwindowcommand"},
      {kMainWindow, copySettings + "/commands/CopyRuleSettings", "uiremoteelementcommand"},
      {kMainWindow, "main_control/main_oneof/window_rules_detail_panel/rules_toolbar/CopyRuleSettings", "toolitemcommand"},
      {kCopyRuleWindow, "main_panel/rules_list", "listview"},
      {kCopyRuleWindow, "main_panel/rules_list/readers/UIElement/converter", "advanced_access"},
      {kCopyRuleWindow, "commands/Apply", "uiwindowapplycommand"},
      {kCopyRuleWindow, "bottom_table/buttons_table/okbutton", "commandbutton"},
      // The details of a rule and of an exclusion, and what opens them.
      {kRuleWindowName, rulePage + "/commands/RuleDetails", "uirunuiwindowcommand"},
      {kRuleWindowName, rulePage + "/details_button", "commandbutton"},
      {kMainWindow, exclusion + "/commands/ExclusionDetails", "uirunuiwindowcommand"},
      {kMainWindow, exclusion + "/details_button", "commandbutton"},
      {kRuleDetailsWindow, "details_panel/criterions/find_window", "findwindow"},
      {kRuleDetailsWindow, "details_panel/notes/description", "memo"},
      {kRuleDetailsWindow, "commands/AppSave", "uiwindowapplycommand"},
      {kExclusionDetailsWindow, "details_panel/criterions/select_window_button", "commandbutton"},
      {kExclusionDetailsWindow, "details_panel/notes/author", "edit"},
      // Picking a window: the crosshair and the list of windows, for rules and exclusions.
      {kRuleWindowName, rulePage + "/criterions/find_window", "findwindow"},
      {kRuleWindowName, rulePage + "/criterions/find_window/commands/UpdateCriterions", "uicontrolcommand"},
      {kRuleWindowName, rulePage + "/criterions/select_window_button", "commandbutton"},
      {kRuleWindowName, rulePage + "/criterions/commands/SelectWindow", "uiselectwindowcommand"},
      {kRuleWindowName, rulePage + "/item_name", "edit"},
      {kMainWindow,
       "main_control/main_oneof/excluded_windows_detail_panel/excluded_window_bottom_panel/excluded_window_rule_panel/"
       "name_criterions_wrapper/criterions/find_window",
       "findwindow"},
      // The navigation column and its trees.
      {kMainWindow, "main_control/main_navigation_panel/navigation_panel", "xpbars"},
      {kMainWindow, "main_control/main_navigation_panel/navigation_panel/window_rules_page/navigation_tree", "treeview"},
      {kMainWindow, "main_control/main_navigation_panel/navigation_panel/options_page/navigation_tree", "treeview"},
      {kMainWindow, "main_control/main_oneof", "dynamic"},
  };
  for (const Named& name : names) {
    SCOPED_TRACE(std::string(name.definition) + ": " + name.path);
    const DocumentPath found = Document().Resolve(name.definition, name.path);
    ASSERT_TRUE(found);
    EXPECT_TRUE(SameNameNoCase(Kind(found), name.kind)) << Kind(found) << " at " << Where(found);
  }
  // "main_control" is that container itself, not a copy of its name elsewhere.
  EXPECT_TRUE(SameElement(Document().Resolve(kMainWindow, "main_control").Element(),
                          Document().Resolve(kMainWindow, "window_oneof/main_window_container").Element()));
  // The copy runs in the rule list (which hands it to the selected rule), and the chooser
  // opens on the list's element, named from the list control.
  const DocumentPath copy = Document().Resolve(kMainWindow, copySettings + "/commands/CopyRuleSettings");
  ASSERT_TRUE(copy);
  DocumentPath selector = copy;
  selector.chain.resize(copy.chain.size() - 2);
  EXPECT_TRUE(SameElement(Document().Resolve(selector, Document().ParamOf(copy.Element(), "ObjectName")).Element(),
                          Document().Resolve(kMainWindow, rules).Element()));
  const DocumentPath open = Document().Resolve(kMainWindow, copySettings + "/commands/OpenCopyWindow");
  ASSERT_TRUE(open);
  const std::string element = Document().ParamOf(open.Element(), "UIElementName");
  const std::string::size_type control = element.rfind("/uielement");
  ASSERT_NE(control, std::string::npos) << element;
  EXPECT_TRUE(SameElement(Document().Resolve(open, element.substr(0, control)).Element(),
                          Document().Resolve(kMainWindow, rules).Element()));
}

// Every window of the document is opened by something: the program's code by its name (the
// main window, a rule's window, the center's contexts), or a window command of the document.
// And every window command names a window.
TEST(UIDocuments, EveryWindowIsOpenedAndEveryWindowCommandNamesAWindow) {
  std::set<std::string> opened = {Document().ParamOf(Document().Root(), "MainWindowName"), kRuleWindowName};
  for (const wchar_t* context : {center::kMainWindowContext, center::kQuickSetupContext})
    opened.insert(DescriptorValue(Narrow(context), "MainWindowName"));
  int commands = 0;
  Document().ForEachElement([&](const DocumentPath& path) {
    if (path.Element()->GetName() != "command" || !SameNameNoCase(Kind(path), "uirunuiwindowcommand")) return;
    ++commands;
    const std::string window = Document().ParamOf(path.Element(), "ControlName");
    EXPECT_EQ(Kind(Document().Definition(window)), "window") << Where(path) << " opens \"" << window << "\"";
    opened.insert(window);
  });
  EXPECT_GE(commands, 3);
  std::set<std::string> windows;
  for (int i = 0; i < Document().Root()->GetChildCount("control"); ++i) {
    RefPtr<IHierStorage> definition = Document().Root()->GetChild("control", i);
    if (Document().TypeOf(definition.get()) == "window") windows.insert(ElementName(definition.get()));
  }
  for (const char* name : {kMainWindow, kRuleWindowName, kRuleDetailsWindow, kExclusionDetailsWindow, kCopyRuleWindow})
    EXPECT_EQ(windows.count(name), 1u) << name;
  for (const std::string& window : windows) EXPECT_EQ(opened.count(window), 1u) << window << " is opened by nothing";
}

TEST(UIDocuments, WindowCommandsHaveTheirKeysAndTheCloseQueryAppliesOnYes) {
  struct Key {
    const char* command;
    const char* shortcut;
  };
  const Key keys[] = {{"AppSave", "Ctrl+S"}, {"Undo", "Ctrl+Z"},      {"Redo", "Ctrl+Y"},
                      {"Back", "Alt+Left"},  {"Forward", "Alt+Right"}, {"Help", "F1"}};
  for (const char* window : {kMainWindow, kRuleWindowName, kRuleDetailsWindow, kExclusionDetailsWindow}) {
    for (const Key& key : keys) {
      SCOPED_TRACE(std::string(window) + " " + key.command);
      const DocumentPath command = Document().Resolve(window, std::string("commands/") + key.command);
      ASSERT_TRUE(command);
      EXPECT_EQ(Document().ParamOf(command.Element(), "Shortcut"), key.shortcut);
    }
    SCOPED_TRACE(window);
    const DocumentPath windowPath = Document().Definition(window);
    const std::string query = Document().ParamOf(windowPath.Element(), "CloseQueryCommand");
    EXPECT_EQ(query, "AppExitQuery");
    const DocumentPath selector = Document().Resolve(windowPath, "commands/" + query);
    ASSERT_TRUE(selector);
    // The question is a yes/no/cancel box (MB_YESNOCANCEL) whose Yes (6) runs the apply.
    const DocumentPath question = Document().Resolve(selector, Document().ParamOf(selector.Element(), "Command"));
    EXPECT_EQ(Kind(question), "uiquerycommand");
    EXPECT_EQ(std::stoi(Document().ParamOf(question.Element(), "QueryFlags")) & MB_TYPEMASK, MB_YESNOCANCEL);
    const std::string mapping = Document().ParamOf(selector.Element(), "ValuesMapping");
    std::string onYes;
    ASSERT_TRUE(GetListValue(mapping, "6", ';', '=', onYes)) << mapping;
    EXPECT_TRUE(SameElement(Document().Resolve(selector, onYes).Element(),
                            Document().Resolve(window, "commands/AppSave").Element()));
  }
}

// What a UI context sets must be there: each control it names, each page a one-of or the
// navigation column switches to, each control it focuses; a tree's path starts at a node the
// tree defines, and a selection by name goes to a list.
void ExpectContextResolves(std::string_view window, std::string_view context) {
  const std::vector<testing::ContextSetting> settings = ContextSettings(context, window);
  ASSERT_FALSE(settings.empty()) << context;
  for (const auto& setting : settings) {
    SCOPED_TRACE(setting.controlPath + " " + setting.param + "=" + setting.value);
    const DocumentPath control = Document().Resolve(window, setting.controlPath);
    ASSERT_TRUE(control);
    const std::string kind = Kind(control);
    if (setting.param == "CurrentChild") {
      EXPECT_EQ(kind, "oneof");
      EXPECT_TRUE(Document().Resolve(control, setting.value));
    } else if (setting.param == "CurrentPage") {
      EXPECT_EQ(kind, "xpbars");
      EXPECT_EQ(Kind(Document().Resolve(control, setting.value)), "xpbar");
    } else if (setting.param == "CurrentPath") {
      EXPECT_EQ(kind, "treeview");
      // The path's first node is one the tree's root shows: a node definition of that name.
      const std::string first = setting.value.substr(0, setting.value.find('/'));
      bool defined = false;
      Document().ForEachElement([&](const DocumentPath& path) {
        if (path.chain.size() <= control.chain.size() ||
            !SameElement(path.chain[control.chain.size() - 1].get(), control.Element()))
          return;
        if (path.Element()->GetName() == "nodedef" && SameNameNoCase(ElementName(path.Element()), first))
          defined = true;
      });
      EXPECT_TRUE(defined) << first;
    } else if (setting.param == "ActiveControl") {
      EXPECT_TRUE(setting.controlPath.empty()) << "the window's own param";
      const DocumentPath focused = Document().Resolve(window, setting.value);
      ASSERT_TRUE(focused);
      EXPECT_NE(Kind(focused), "panel");
      EXPECT_NE(Kind(focused), "tabular");
    } else if (setting.param == "UIElementName") {
      EXPECT_TRUE(kind == "listview" || kind == "uielement_request") << kind;
    } else {
      EXPECT_TRUE(setting.param.empty()) << "a param no test knows";
    }
  }
}

TEST(UIDocuments, TheContextsTheCenterAndTheRuleModelSendFindTheirControls) {
  struct Context {
    const char* what;
    const char* window;
    std::string text;
  };
  const Context contexts[] = {
      {"update options", kMainWindow, Narrow(center::kUpdateOptionsContext)},
      {"a logged window's rule", kMainWindow, Narrow(center::LogEventUIContext(center::kLogRuleSpecific, L"Notes"))},
      {"a logged window's exclusion", kMainWindow, Narrow(center::LogEventUIContext(center::kLogRuleExclusion, L"Tips"))},
      {"a logged window of the default rule", kMainWindow,
       Narrow(center::LogEventUIContext(center::kLogRuleDefault, L"x"))},
      {"a rule's window", kRuleWindowName, RuleWindowContext("Notes")},
      {"a new rule's page", kRuleWindowName, RuleWindowContext("Notes") + kNewRulePageContext},
  };
  for (const Context& context : contexts) {
    SCOPED_TRACE(context.what);
    ExpectContextResolves(context.window, context.text);
  }
}

TEST(UIDocuments, EveryPanelAnObjectNamesIsADefinition) {
  std::set<std::string> panels = {
      // Named by the model's own classes: a condition, and the system exclusions.
      "exclusion_detail_panel", "excluded_windows_detail_panel"};
  const auto collect = [&](const std::string& assignment) {
    TTwoArrayOfAnsiString pairs;
    SplitNameValueList(assignment, pairs, ';', '=');
    for (const auto& pair : pairs) panels.insert(pair.value);
  };
  // The display params of the templates, and the node types of the trees.
  const RefPtr<IHierStorage> library = OpenXMLFileStorage(kTemplatesPath);
  ASSERT_TRUE(library);
  const std::function<void(IHierStorage*)> scan = [&](IHierStorage* element) {
    collect(element->GetAttr("ControlToContextAssignment", Value(std::string())).ToAnsi());
    for (int i = 0; i < element->GetChildCount(""); ++i) {
      RefPtr<IHierStorage> child = element->GetChild("", i);
      if (child && child->GetName().rfind('#', 0) != 0) scan(child.get());
    }
  };
  scan(library.get());
  scan(Document().Root());
  EXPECT_GE(panels.size(), 12u);
  for (const std::string& panel : panels) {
    SCOPED_TRACE(panel);
    const DocumentPath definition = Document().Definition(panel);
    ASSERT_TRUE(definition);
    const std::string kind = Kind(definition);
    EXPECT_TRUE(kind == "panel" || kind == "tabular") << kind;
  }
}

// Command, control, page and cell paths inside the document: each finds what it names.
TEST(UIDocuments, EveryPathInsideTheDocumentFindsWhatItNames) {
  int checked = 0;
  Document().ForEachElement([&](const DocumentPath& path) {
    IHierStorage* element = path.Element();
    const std::string tag = element->GetName();
    const auto expect = [&](std::string_view what, const DocumentPath& from, const std::string& target,
                            const std::function<bool(const DocumentPath&)>& fits) {
      if (target.empty() || target == "-undefined-") return;
      ++checked;
      const DocumentPath found = Document().Resolve(from, target);
      EXPECT_TRUE(found && fits(found)) << what << " \"" << target << "\" of " << Where(path) << " finds "
                                        << (found ? Where(found) + " (" + Kind(found) + ")" : "nothing");
    };
    const auto isCommand = [](const DocumentPath& found) { return found.Element()->GetName() == "command"; };
    const auto isControl = [](const DocumentPath& found) {
      const std::string t = found.Element()->GetName();
      return t == "control" || t == "page";
    };
    if (tag == "control" || tag == "toolitem" || tag == "command") {
      // Without a kind an element becomes the plain control, whatever its template is.
      EXPECT_FALSE(Kind(path).empty()) << Where(path) << " names no kind";
      expect("Command", path, Document().ParamOf(element, "Command"), isCommand);
      if (Kind(path) == "label") expect("ControlName", path, Document().ParamOf(element, "ControlName"), isControl);
      if (Kind(path) == "uiselectorcommand") {
        TTwoArrayOfAnsiString pairs;
        SplitNameValueList(Document().ParamOf(element, "ValuesMapping"), pairs, ';', '=');
        for (const auto& pair : pairs) expect("ValuesMapping", path, pair.value, isCommand);
      }
      const std::string windowCommand = Document().ParamOf(element, "CloseQueryCommand");
      if (!windowCommand.empty()) expect("CloseQueryCommand", path, "commands/" + windowCommand, isCommand);
      const std::string main = Document().ParamOf(element, "MainControlName");
      if (!main.empty()) expect("MainControlName", path, main, isControl);
    }
    // A dataflow's paths count from the control or command whose collection holds it.
    if (tag == "dataflow" && path.chain.size() > 2) {
      DocumentPath holder = path;
      holder.chain.resize(path.chain.size() - 2);
      for (const char* param : {"SourceObject", "TargetObject"}) {
        const std::string target = Document().ParamOf(element, param);
        if (target.rfind("..", 0) == 0 || target.rfind("uiwindow", 0) == 0)
          expect(param, holder, target, [](const DocumentPath&) { return true; });
      }
    }
    // A control's own element comes only through its "UIElement" reader: flows that read or
    // write "uielement" need one.
    if (tag == "dataflow" && path.chain.size() > 2 && path.chain[path.chain.size() - 3].get()->GetName() == "control") {
      const std::string source = Document().ParamOf(element, "SourceObject");
      const std::string target = Document().ParamOf(element, "TargetObject");
      if (source.rfind("uielement", 0) == 0 || target.rfind("uielement", 0) == 0) {
        DocumentPath control = path;
        control.chain.resize(path.chain.size() - 2);
        EXPECT_TRUE(Document().Resolve(control, "readers/UIElement")) << Where(control) << " reads its element from nowhere";
      }
    }
    // A table cell names a control of its container.
    if (tag == "td" && path.chain.size() > 3) {
      DocumentPath container = path;
      container.chain.resize(path.chain.size() - 3);
      expect("td", container, ElementName(element), isControl);
    }
  });
  EXPECT_GT(checked, 150);
}

// The loader takes from a collection's content only the items of the collection's own tag
// (a dataflow of readers under another tag would be dropped without a word).
TEST(UIDocuments, ContentItemsCarryTheirCollectionsTag) {
  const auto expected = [](IHierStorage* holder) -> std::string {
    const std::string tag = holder->GetName();
    if (tag == "readers" || tag == "writers") return "dataflow";
    if (tag == "commands") return "command";
    if (tag == "columns") return "column";
    if (tag == "nodetypes") return "nodetype";
    if (tag == "nodedefs") return "nodedef";
    if (tag == "popupmenu" || tag == "toolitems") return "toolitem";
    // A command group runs the commands of its child "commands", never content of its own.
    if (tag == "command") return "(none)";
    const std::string kind = Document().TypeOf(holder);
    if (kind == "toolbar") return "toolitem";
    if (kind == "xpbars") return "page";
    return "control";
  };
  int items = 0;
  const std::function<void(IHierStorage*)> check = [&](IHierStorage* element) {
    for (int c = 0; c < element->GetChildCount("content"); ++c) {
      RefPtr<IHierStorage> content = element->GetChild("content", c);
      for (int i = 0; content && i < content->GetChildCount(""); ++i) {
        RefPtr<IHierStorage> item = content->GetChild("", i);
        if (!item || item->GetName().rfind('#', 0) == 0) continue;
        ++items;
        EXPECT_EQ(item->GetName(), expected(element)) << ElementName(item.get()) << " in " << ElementName(element);
      }
    }
    for (int i = 0; i < element->GetChildCount(""); ++i) {
      RefPtr<IHierStorage> child = element->GetChild("", i);
      if (child && child->GetName().rfind('#', 0) != 0) check(child.get());
    }
  };
  for (int i = 0; i < Document().Root()->GetChildCount("control"); ++i) check(Document().Root()->GetChild("control", i).get());
  for (const char* name : {"model_window", "window_buttons", "criterions_editor", "hotkey_item_editor", "mouse_item_editor", "item_notes_editor"})
    if (RefPtr<IHierStorage> base = Document().Template(name)) check(base.get());
  EXPECT_GT(items, 300);
}

// Siblings of one name are one object to the loader: a second row or control of a name would
// load over the first.
TEST(UIDocuments, NoTwoSiblingsShareAName) {
  const std::function<void(IHierStorage*, const std::string&)> check = [&](IHierStorage* element,
                                                                          const std::string& where) {
    const auto names = [&](IHierStorage* holder, const std::string& what) {
      std::set<std::string> seen;
      for (int i = 0; i < holder->GetChildCount(""); ++i) {
        RefPtr<IHierStorage> child = holder->GetChild("", i);
        const std::string tag = child ? child->GetName() : std::string();
        if (tag.empty() || tag[0] == '#' || tag == "params" || tag == "content") continue;
        std::string name = ElementName(child.get());
        std::string key;
        for (char c : name) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_TRUE(seen.insert(key).second) << what << " of " << where << " holds \"" << name << "\" twice";
        check(child.get(), where + "/" + name);
      }
    };
    names(element, "children");
    for (int c = 0; c < element->GetChildCount("content"); ++c) names(element->GetChild("content", c).get(), "content");
  };
  check(Document().Root(), "UI.ini");
  const RefPtr<IHierStorage> library = OpenXMLFileStorage(kTemplatesPath);
  ASSERT_TRUE(library);
  check(library.get(), "UI_Templates.ini");
}

// One rule as the program saves it: class, caption containing a text, minimized to the
// notification area by the minimize button, its icon there always shown, a description of the
// user's; and a second rule of the template's settings.
constexpr char kRuleDocument[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<BL>
  <window_rules type="WINDOWRULES">
    <content>
      <window_rule name="Notes" Enabled="-1" description="Notes of the day">
        <conditions><content><condition name="DefaultCondition" Enabled="-1"><criterions><content>
          <criterion name="WINDOWCLASSNAMECRITERION" type="WINDOWCLASSNAMECRITERION" Enabled="-1" criterion_text="NotesClass"/>
          <criterion name="WINDOWCAPTIONCRITERION" type="WINDOWCAPTIONCRITERION" Enabled="-1" criterion_text="Notes -" exact_search="0"/>
        </content></criterions></condition></content></conditions>
        <actions><content><action name="AltMinimize" tray_icon_mode="permanent"/></content></actions>
        <triggers><content><trigger name="MinimizeMessage"><agents><content>
          <agent name="AltMinimize" Enabled="-1" minimize_mode="tray"/>
        </content></agents></trigger></content></triggers>
      </window_rule>
      <window_rule name="Other" Enabled="-1">
        <triggers><content><trigger name="HotKeys"><agents><content>
          <agent name="AltMinimize" item_index="0"/>
          <agent name="SendMinimizeMessage" item_index="1"/>
          <agent name="UserKey" type="HOTKEYSAGENT" Custom="" action_name="SendMinimizeMessage" item_index="2"/>
        </content></agents></trigger></content></triggers>
      </window_rule>
    </content>
  </window_rules>
</BL>
)";

// The program itself, with every class it registers: each definition is made, and every
// control of a registered kind (below controls of registered kinds) is built at its path with
// its kind; the document loads whole while some kinds are still missing.
class UIDocumentsInTheProgram : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ConfigUnitsStart();
    RegisterUIRootClasses();
    // As each pass of the program does: the language and the macros.
    InitApplicationMacros();
    widgets::SetErrorBox([](const std::wstring& text) { ErrorBoxes().push_back(text); });
  }

  static std::vector<std::wstring>& ErrorBoxes() {
    static std::vector<std::wstring> boxes;
    return boxes;
  }

  void SetUp() override {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"cadrelle_ui_documents_" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
    cadrelle::testing::RemoveFolderTree(folder_);
    ::CreateDirectoryW(folder_.c_str(), nullptr);
    SetConfigFolder(folder_);
    std::ofstream(std::filesystem::path(folder_ + L"WindowRules.ini"), std::ios::binary) << kRuleDocument;
    ForgetUIPreferences();
    LoadApp();
  }

  // The page a test showed would be the next main window's start (the navigation keeps it in
  // the user's UI preferences): every test starts without them.
  static void ForgetUIPreferences() {
    ::DeleteFileW((UIPreferencesFolder() + Utf8ToWide(kUIPreferencesFileName)).c_str());
  }

  // The application object made anew and loaded from the configuration folder, as a start of
  // the program.
  void LoadApp() {
    ReleaseTemplateSet();
    RefPtr<IBOMObject> object = CreateBOMObject("App", "App");
    app_ = object.Query<IUIApplication>();
    ASSERT_TRUE(app_);
    app_->LoadFromFile(kConfigModelPath);
    ASSERT_TRUE(app_->IsLoaded());
    app_->Attach(nullptr);
    ASSERT_TRUE(app_->IsAttached());
  }

  // The next start of the program (no window is open).
  void ReloadApp() {
    if (app_ && app_->IsAttached()) app_->Detach();
    app_.reset();
    LoadApp();
  }

  void TearDown() override {
    if (RefPtr<IUI> root = Root()) {
      for (const auto& window : OpenWindows(*root)) window->Close(true);
      cadrelle::testing::PumpUntil([&] { return OpenWindows(*root).empty(); });
    }
    if (app_ && app_->IsAttached()) app_->Detach();
    app_.reset();
    ReleaseTemplateSet();
    ForgetUIPreferences();
    ::SetFileAttributesW((folder_ + L"WindowRules.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
    cadrelle::testing::RemoveFolderTree(folder_);
  }

  RefPtr<IUI> Root() { return app_ ? RefPtr<IBOMObject>(app_.get())->FindByPath("/UI").Query<IUI>() : nullptr; }

  static std::vector<RefPtr<IUIWindow>> OpenWindows(IUI& root) {
    std::vector<RefPtr<IUIWindow>> open;
    root.ForEachWindow(0, [](void* data, IUIWindow* window, intptr_t) {
      static_cast<std::vector<RefPtr<IUIWindow>>*>(data)->emplace_back(window);
    }, &open);
    return open;
  }

  std::wstring folder_;
  RefPtr<IUIApplication> app_;
};

TEST_F(UIDocumentsInTheProgram, EveryControlOfARegisteredKindIsBuiltAtItsPath) {
  RefPtr<IUI> root = Root();
  ASSERT_TRUE(root);
  int built = 0;
  std::set<std::string> missingKinds;
  for (int i = 0; i < Document().Root()->GetChildCount("control"); ++i) {
    const std::string name = ElementName(Document().Root()->GetChild("control", i).get());
    SCOPED_TRACE(name);
    RefPtr<IUIControl> control = root->CreateControl(name);
    ASSERT_TRUE(control) << "the definition makes nothing";
    RefPtr<IBOMObject> made(control.get());
    Document().ForEachElement([&](const DocumentPath& path) {
      if (!SameElement(path.chain.front().get(), Document().Definition(name).Element())) return;
      std::string relative;
      for (std::size_t step = 1; step < path.chain.size(); ++step) {
        IHierStorage* element = path.chain[step].get();
        const std::string tag = element->GetName();
        if (tag != "control" && tag != "page") return;  // controls below controls only
        const std::string kind = Document().TypeOf(element);
        if (!kind.empty() && !FindObjectClass(kind)) {
          missingKinds.insert(kind);
          return;
        }
        relative += (relative.empty() ? "" : "/") + ElementName(element);
      }
      if (relative.empty()) return;
      const std::string kind = Document().TypeOf(path.Element());
      RefPtr<IBOMObject> found = made->FindByPath(relative);
      EXPECT_TRUE(found) << relative;
      if (!found) return;
      if (!kind.empty()) {
        EXPECT_TRUE(SameNameNoCase(found->GetTypeName(), kind)) << relative << " " << found->GetTypeName();
      }
      ++built;
    });
  }
  EXPECT_GT(built, 60);
  std::string missing;
  for (const std::string& kind : missingKinds) missing += kind + " ";
  std::printf("kinds of the document not registered in this build: %s\n", missing.empty() ? "none" : missing.c_str());
}

BOOL CALLBACK FindOwnShownWindow(HWND window, LPARAM data) {
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  if (process != ::GetCurrentProcessId() || !::IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(data) = window;
  return FALSE;
}

BOOL CALLBACK FindOwnTitledWindow(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<std::pair<const wchar_t*, HWND>*>(data);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  wchar_t text[256] = {};
  ::GetWindowTextW(window, text, 256);
  if (process != ::GetCurrentProcessId() || !::IsWindowVisible(window) || std::wcscmp(text, search->first) != 0)
    return TRUE;
  search->second = window;
  return FALSE;
}

// The process's shown top-level window of that caption, once it shows.
HWND ShownFormTitled(const wchar_t* caption) {
  std::pair<const wchar_t*, HWND> search{caption, nullptr};
  cadrelle::testing::PumpUntil([&] {
    search.second = nullptr;
    ::EnumWindows(&FindOwnTitledWindow, reinterpret_cast<LPARAM>(&search));
    return search.second != nullptr;
  });
  return search.second;
}

// The rule's own window, opened by the rule model's command as the rule list's Edit runs it,
// once it shows (captioned with the rule's name).
HWND OpenRuleWindow(IBOMObject& app, const std::string& name) {
  RefPtr<IUIElement> rule = app.FindByPath("/BL/window_rules/" + name).Query<IUIElement>();
  RefPtr<IUICommand> edit = rule ? ExecuteNamedCommand(rule.get(), nullptr, "EditListItem") : nullptr;
  return edit && edit->GetHandled() == -1 ? ShownFormTitled(AnsiToWide(name).c_str()) : nullptr;
}

// The process's one shown top-level window (the test opens one at a time).
HWND ShownForm() {
  HWND form = nullptr;
  cadrelle::testing::PumpUntil([&] {
    form = nullptr;
    ::EnumWindows(&FindOwnShownWindow, reinterpret_cast<LPARAM>(&form));
    return form != nullptr;
  });
  return form;
}

std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  ::GetWindowTextW(window, text, 256);
  return text;
}

void KeepScreenshot(const char* step) {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  const char* results = std::getenv("CADRELLE_RESULTS_DIR");
  const std::wstring folder = results && *results ? AnsiToWide(results) + L"\\" : std::wstring(temp);
  const std::wstring path = folder + L"ui_documents_" + AnsiToWide(step) + L".bmp";
  if (cadrelle::testing::SaveScreenshot(path)) std::printf("screenshot: %s\n", WideToAnsi(path).c_str());
}

// The rule's window's check box of the minimize to the tray, once it shows the state; null when
// it never does.
HWND TrayCheckBoxShowing(HWND form, LRESULT state) {
  HWND check = nullptr;
  const auto showing = [&] {
    const std::vector<Shown> shown = ChildrenOf(form, L"Button");
    const Shown* box = WithText(shown, L"The &minimize button minimizes to an icon:");
    check = box ? box->window : nullptr;
    return check && ::SendMessageW(check, BM_GETCHECK, 0, 0) == state;
  };
  return cadrelle::testing::PumpUntil(showing) ? check : nullptr;
}

TEST_F(UIDocumentsInTheProgram, TheMainWindowShowsItsNavigationLeftOfTheDetailsAndItsButtonsBelow) {
  RefPtr<IUI> root = Root();
  ASSERT_TRUE(root);
  root->OpenWindow(kMainWindow, RefPtr<IUIElement>(app_.Query<IUIElement>()).get(), nullptr, "", nullptr);
  const HWND form = ShownForm();
  ASSERT_TRUE(form);
  EXPECT_EQ(TextOf(form), L"Cadrelle Configuration");
  RECT place{};
  ::GetWindowRect(form, &place);
  ASSERT_TRUE(cadrelle::testing::SettledScreen(place));
  KeepScreenshot("main_wnd");
  ExpectButtonRow(form);
  // The navigation column: the selected bar's header, drawn in the highlight colour, stands
  // at the left of the client area, above the buttons.
  RECT client{};
  ::GetClientRect(form, &client);
  ::MapWindowPoints(form, nullptr, reinterpret_cast<POINT*>(&client), 2);
  const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
  const cadrelle::testing::ColourFound header = cadrelle::testing::FindColour(
      client, (GetRValue(highlight) << 16) | (GetGValue(highlight) << 8) | GetBValue(highlight));
  ASSERT_GT(header.count, 100) << "no selected bar";
  EXPECT_LE(header.bounds.left, client.left + 4);
  EXPECT_LT(header.bounds.right, client.left + (client.right - client.left) / 3);
  const std::vector<Shown> buttons = ChildrenOf(form, L"Button");
  const Shown* ok = WithText(buttons, L"OK");
  ASSERT_TRUE(ok);
  EXPECT_LT(header.bounds.bottom, ok->place.top);
}

TEST_F(UIDocumentsInTheProgram, ARulesWindowShowsTheRuleItEdits) {
  RefPtr<IUIElement> rule = RefPtr<IBOMObject>(app_.get())->FindByPath("/BL/window_rules/Notes").Query<IUIElement>();
  ASSERT_TRUE(rule);
  // The rule model's own command, as the list's "Edit" runs it.
  RefPtr<IUICommand> edit = ExecuteNamedCommand(rule.get(), nullptr, "EditListItem");
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->GetHandled(), -1);
  const HWND form = ShownForm();
  ASSERT_TRUE(form);
  EXPECT_EQ(TextOf(form), L"Notes");
  cadrelle::testing::PumpUntil([&] {
    const std::vector<Shown> edits = ChildrenOf(form, L"Edit");
    return WithText(edits, L"NotesClass") != nullptr;
  }, 5000);
  KeepScreenshot("single_settings_window");
  ExpectButtonRow(form);
  // The rule's name, its criteria and its minimize to the tray, read through the window's edit.
  const std::vector<Shown> edits = ChildrenOf(form, L"Edit");
  std::string texts;
  for (const Shown& e : edits) texts += " \"" + WideToAnsi(e.text) + "\"";
  EXPECT_TRUE(WithText(edits, L"Notes")) << "edits:" << texts;
  EXPECT_TRUE(WithText(edits, L"NotesClass"));
  EXPECT_TRUE(WithText(edits, L"Notes -"));
  const std::vector<Shown> buttons = ChildrenOf(form, L"Button");
  const auto checked = [&](const wchar_t* text) {
    const Shown* box = WithText(buttons, text);
    return box ? ::SendMessageW(box->window, BM_GETCHECK, 0, 0) == BST_CHECKED : false;
  };
  EXPECT_TRUE(WithText(buttons, L"The &minimize button minimizes to an icon:"));
  EXPECT_TRUE(checked(L"The &minimize button minimizes to an icon:"));
  EXPECT_TRUE(checked(L"Window &class"));
  EXPECT_TRUE(checked(L"Window ca&ption"));
  for (const Shown& a : edits)
    for (const Shown& b : edits)
      if (a.window != b.window) {
        EXPECT_FALSE(Overlap(a.place, b.place)) << WideToAnsi(a.text) << " / " << WideToAnsi(b.text);
      }
}

TEST_F(UIDocumentsInTheProgram, ARulesWindowAppliesItsChangeWithOK) {
  RefPtr<IBOMObject> app(app_.get());
  RefPtr<IUIElement> rule = app->FindByPath("/BL/window_rules/Notes").Query<IUIElement>();
  ASSERT_TRUE(rule);
  ASSERT_TRUE(ExecuteNamedCommand(rule.get(), nullptr, "EditListItem"));
  const HWND form = ShownForm();
  ASSERT_TRUE(form);
  HWND check = TrayCheckBoxShowing(form, BST_CHECKED);
  ASSERT_TRUE(check);
  ::SendMessageW(check, BM_CLICK, 0, 0);
  EXPECT_EQ(::SendMessageW(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  RefPtr<IBOMObject> agent = app->FindByPath("/BL/window_rules/Notes/triggers/MinimizeMessage/agents/AltMinimize");
  ASSERT_TRUE(agent);
  EXPECT_TRUE(agent->GetParamDef("Enabled", Value()).ToBool()) << "the rule changed before the window applied";
  const std::vector<Shown> buttons = ChildrenOf(form, L"Button");
  const Shown* ok = WithText(buttons, L"OK");
  const Shown* apply = WithText(buttons, L"Apply");
  ASSERT_TRUE(ok && apply);
  // The commands' states follow the edit with the program's periodic refresh.
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return ::IsWindowEnabled(ok->window) && ::IsWindowEnabled(apply->window); }))
      << "the change does not enable OK and Apply";
  ::SendMessageW(ok->window, BM_CLICK, 0, 0);
  EXPECT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsWindow(form); })) << "OK left the window open";
  EXPECT_FALSE(agent->GetParamDef("Enabled", Value()).ToBool()) << "OK did not apply";
}

// An Apply writes what the user changed: the display params the program's templates give the
// default rule, its exclusions and every condition (icons, panels, empty notes) are no
// difference, so nothing of the default rule reaches the file when it was not touched.
TEST_F(UIDocumentsInTheProgram, AnApplyWritesNothingOfWhatTheUserDidNotChange) {
  const HWND form = OpenRuleWindow(*RefPtr<IBOMObject>(app_.get()), "Notes");
  ASSERT_TRUE(form);
  const std::vector<RefPtr<IUIWindow>> open = OpenWindows(*Root());
  ASSERT_EQ(open.size(), 1u);
  const RefPtr<IUIWindow> window = open.front();
  RefPtr<IUIElement> edited = window->GetUIElement()->FindElement("BL/window_rules/Notes");
  ASSERT_TRUE(edited);
  edited->SetParam("description", Value(std::string("Changed by the test")));
  RefPtr<IUIElement>(app_.Query<IUIElement>())->UpdateCommands();
  const std::vector<Shown> buttons = ChildrenOf(form, L"Button");
  const Shown* ok = WithText(buttons, L"OK");
  ASSERT_TRUE(ok);
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return ::IsWindowEnabled(ok->window) != FALSE; }));
  ::SendMessageW(ok->window, BM_CLICK, 0, 0);
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsWindow(form); })) << "OK left the window open";
  const std::string text = ReadFileText(folder_ + L"WindowRules.ini");
  EXPECT_NE(text.find("Changed by the test"), std::string::npos) << "OK did not save";
  for (const char* spurious : {"DefaultWindowRule", "IconValue", "ControlToContextAssignment", "author=\"\"",
                               "description=\"\""})
    EXPECT_EQ(text.find(spurious), std::string::npos) << spurious << " written:\n" << text;
}

// A rules file that cannot be written: Apply and OK say so, the file keeps what it held, and
// the change stays unsaved, so the window stays open, Apply stays enabled for another try and
// closing still asks; once the file can be written, OK saves and closes.
TEST_F(UIDocumentsInTheProgram, ARulesWindowKeepsItsChangeWhenTheRulesFileCannotBeWritten) {
  const std::wstring file = folder_ + L"WindowRules.ini";
  const std::string before = ReadFileText(file);
  ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
  ErrorBoxes().clear();
  RefPtr<IBOMObject> app(app_.get());
  RefPtr<IUIElement> rule = app->FindByPath("/BL/window_rules/Notes").Query<IUIElement>();
  ASSERT_TRUE(rule);
  ASSERT_TRUE(ExecuteNamedCommand(rule.get(), nullptr, "EditListItem"));
  const HWND form = ShownForm();
  ASSERT_TRUE(form);
  HWND check = TrayCheckBoxShowing(form, BST_CHECKED);
  ASSERT_TRUE(check);
  ::SendMessageW(check, BM_CLICK, 0, 0);
  const std::vector<Shown> buttons = ChildrenOf(form, L"Button");
  const Shown* apply = WithText(buttons, L"Apply");
  ASSERT_TRUE(apply);
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return ::IsWindowEnabled(apply->window) != FALSE; }));
  ::SendMessageW(apply->window, BM_CLICK, 0, 0);
  ASSERT_EQ(ErrorBoxes().size(), 1u) << "the failed save is not reported";
  EXPECT_EQ(ReadFileText(file), before);
  RefPtr<IBOMObject> agent = app->FindByPath("/BL/window_rules/Notes/triggers/MinimizeMessage/agents/AltMinimize");
  ASSERT_TRUE(agent);
  EXPECT_FALSE(agent->GetParamDef("Enabled", Value()).ToBool()) << "the window's change did not reach the rules";
  // The next periodic refresh finds the change unsaved.
  RefPtr<IUIElement>(app_.Query<IUIElement>())->UpdateCommands();
  EXPECT_TRUE(::IsWindowEnabled(apply->window)) << "Apply went off with the change unsaved";
  EXPECT_TRUE(::IsWindow(form));

  // OK saves, then closes: its save fails again and says so once, and the window stays open
  // with the change, where closing would lose it. Everything the click posted is handled
  // before the window is looked at.
  const Shown* ok = WithText(buttons, L"OK");
  ASSERT_TRUE(ok);
  ErrorBoxes().clear();
  ::SendMessageW(ok->window, BM_CLICK, 0, 0);
  cadrelle::testing::PumpPosted();
  EXPECT_EQ(ErrorBoxes().size(), 1u) << "the save OK tried is not reported";
  EXPECT_TRUE(::IsWindow(form) && ::IsWindowVisible(form)) << "OK closed the window though its save failed";
  EXPECT_EQ(ReadFileText(file), before);
  EXPECT_TRUE(::IsWindowEnabled(apply->window)) << "Apply went off with the change unsaved";
  // A modal window over it hands its change to it and saves nothing: its OK closes it, and the
  // window below keeps the change.
  const Shown* detailsButton = WithText(buttons, L"&Details...");
  ASSERT_TRUE(detailsButton);
  ::SendMessageW(detailsButton->window, BM_CLICK, 0, 0);
  const HWND details = ShownFormTitled(L"Rule details");
  ASSERT_TRUE(details);
  const std::vector<Shown> detailsButtons = ChildrenOf(details, L"Button");
  const Shown* detailsOk = WithText(detailsButtons, L"OK");
  ASSERT_TRUE(detailsOk);
  ::SendMessageW(detailsOk->window, BM_CLICK, 0, 0);
  EXPECT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsWindow(details); })) << "OK left the modal window open";
  EXPECT_EQ(ErrorBoxes().size(), 1u) << "the modal window's OK tried to save";
  EXPECT_TRUE(::IsWindow(form) && ::IsWindowVisible(form));
  EXPECT_EQ(ReadFileText(file), before);

  // The caption's close asks while the change is unsaved: Cancel stays; Yes tries the save
  // again and stays when it fails; once the file can be written, Yes saves and closes.
  HWND question = nullptr;
  int answer = IDCANCEL;
  cadrelle::testing::DialogAnswerer answerer([&](HWND box) {
    question = box;
    ::PostMessageW(box, WM_COMMAND, answer, 0);
  });
  // The question's box runs inside the close: once it is gone and the pump has the thread
  // again, the close has decided.
  const auto closeAnswered = [&](int times) {
    ::PostMessageW(form, WM_SYSCOMMAND, SC_CLOSE, 0);
    return cadrelle::testing::PumpUntil([&] { return answerer.answered == times; }) &&
           cadrelle::testing::PumpUntil([&] { return !::IsWindow(question); });
  };
  ASSERT_TRUE(closeAnswered(1)) << "closing with the change unsaved asked nothing";
  EXPECT_TRUE(::IsWindow(form) && ::IsWindowVisible(form)) << "Cancel closed the window";
  answer = IDYES;
  ErrorBoxes().clear();
  ASSERT_TRUE(closeAnswered(2));
  EXPECT_EQ(ErrorBoxes().size(), 1u) << "the save that Yes tried is not reported";
  EXPECT_TRUE(::IsWindow(form) && ::IsWindowVisible(form)) << "Yes closed the window though the save failed";
  EXPECT_EQ(ReadFileText(file), before);
  ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL));
  ErrorBoxes().clear();
  ::PostMessageW(form, WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsWindow(form); })) << "Yes left the window open";
  EXPECT_EQ(answerer.answered, 3);
  EXPECT_TRUE(ErrorBoxes().empty());
  const std::string saved = ReadFileText(file);
  EXPECT_NE(saved, before) << "Yes did not save the change";

  // Once the file can be written, OK saves and closes, asking nothing.
  ASSERT_TRUE(ExecuteNamedCommand(rule.get(), nullptr, "EditListItem"));
  const HWND again = ShownForm();
  ASSERT_TRUE(again);
  check = TrayCheckBoxShowing(again, BST_UNCHECKED);
  ASSERT_TRUE(check);
  ::SendMessageW(check, BM_CLICK, 0, 0);
  const std::vector<Shown> againButtons = ChildrenOf(again, L"Button");
  const Shown* okAgain = WithText(againButtons, L"OK");
  ASSERT_TRUE(okAgain);
  ::SendMessageW(okAgain->window, BM_CLICK, 0, 0);
  EXPECT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsWindow(again); })) << "OK left the window open";
  EXPECT_TRUE(ErrorBoxes().empty());
  EXPECT_EQ(answerer.answered, 3) << "OK asked before it closed";
  EXPECT_NE(ReadFileText(file), saved) << "OK did not save the change";
}

// Closing a window that holds changes asks first: Cancel keeps the window and its change,
// Yes applies and closes.
TEST_F(UIDocumentsInTheProgram, ClosingARulesWindowWithChangesAsksFirst) {
  RefPtr<IBOMObject> app(app_.get());
  RefPtr<IUIElement> rule = app->FindByPath("/BL/window_rules/Notes").Query<IUIElement>();
  ASSERT_TRUE(rule);
  ASSERT_TRUE(ExecuteNamedCommand(rule.get(), nullptr, "EditListItem"));
  const HWND form = ShownForm();
  ASSERT_TRUE(form);
  HWND check = TrayCheckBoxShowing(form, BST_CHECKED);
  ASSERT_TRUE(check);
  ::SendMessageW(check, BM_CLICK, 0, 0);
  RefPtr<IBOMObject> agent = app->FindByPath("/BL/window_rules/Notes/triggers/MinimizeMessage/agents/AltMinimize");
  ASSERT_TRUE(agent);

  std::wstring asked;
  HWND question = nullptr;
  int answer = IDCANCEL;
  cadrelle::testing::DialogAnswerer answerer([&](HWND box) {
    question = box;
    asked = TextOf(box);
    ::PostMessageW(box, WM_COMMAND, answer, 0);
  });
  ::PostMessageW(form, WM_CLOSE, 0, 0);
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return answerer.answered == 1; })) << "closing asked nothing";
  EXPECT_EQ(asked, L"Cadrelle");
  // The question's box runs inside the close: once it is gone and the pump has the thread
  // again, the close has decided.
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsWindow(question); }));
  EXPECT_TRUE(::IsWindow(form) && ::IsWindowVisible(form)) << "Cancel closed the window";
  EXPECT_TRUE(agent->GetParamDef("Enabled", Value()).ToBool()) << "Cancel applied the change";

  answer = IDYES;
  ::PostMessageW(form, WM_CLOSE, 0, 0);
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsWindow(form); })) << "Yes left the window open";
  EXPECT_EQ(answerer.answered, 2);
  EXPECT_FALSE(agent->GetParamDef("Enabled", Value()).ToBool()) << "Yes did not apply the change";
}

// The visible tool tip of the form (the edit's refusal tip); null when none shows.
HWND ShownTipOf(HWND form) {
  for (HWND tip = ::FindWindowExW(nullptr, nullptr, L"tooltips_class32", nullptr); tip;
       tip = ::FindWindowExW(nullptr, tip, L"tooltips_class32", nullptr))
    if (::GetWindow(tip, GW_OWNER) == form && ::IsWindowVisible(tip)) return tip;
  return nullptr;
}

// Two rules of one name would share one path: the name field refuses another rule's name
// and an empty one, saying so at the field in the language file's words, with the name typed
// in them; what OK saves keeps every rule under a name of its own.
TEST_F(UIDocumentsInTheProgram, ARuleIsNeverRenamedToAnotherRulesNameOrToNothing) {
  RefPtr<IBOMObject> app(app_.get());
  RefPtr<IUIElement> rule = app->FindByPath("/BL/window_rules/Notes").Query<IUIElement>();
  ASSERT_TRUE(rule);
  ASSERT_TRUE(ExecuteNamedCommand(rule.get(), nullptr, "EditListItem"));
  const HWND form = ShownForm();
  ASSERT_TRUE(form);
  HWND name = nullptr;
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] {
    const std::vector<Shown> edits = ChildrenOf(form, L"Edit");
    const Shown* field = WithText(edits, L"Notes");
    name = field ? field->window : nullptr;
    return name != nullptr;
  }));
  RefPtr<IUIWindow> window = Root()->FindWindow("single_settings_window_Notes");
  ASSERT_TRUE(window);
  RefPtr<IBOMObject> edited = RefPtr<IBOMObject>(window->GetUIElement().get())->FindByPath("BL/window_rules");
  ASSERT_TRUE(edited);
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] {
    ::SetForegroundWindow(form);
    return ::GetForegroundWindow() == form;
  }));
  ::SetFocus(name);
  const std::wstring taken = L"\" is taken: each item of this list needs a name of its own.";
  const struct {
    const wchar_t* typed;
    std::wstring tip;
  } refused[] = {
      {L"Other", L"The name \"Other" + taken},
      {L"", L"A name cannot be empty."},
      {L"other", L"The name \"other" + taken},
      {L"50% off", L""},  // taken: a name of its own, "%" and all
      {L"Notes", L""},
  };
  for (const auto& step : refused) {
    SCOPED_TRACE(WideToAnsi(step.typed));
    ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(step.typed));
    EXPECT_TRUE(edited->FindByPath(step.tip.empty() ? WideToAnsi(step.typed) : "Notes"))
        << "the rule lost its name in the window's edit";
    const HWND tip = ShownTipOf(form);
    wchar_t text[512] = {};
    if (tip) ::SendMessageW(tip, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(WideToAnsi(text), WideToAnsi(step.tip));
  }
  ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Notes 2"));
  EXPECT_TRUE(edited->FindByPath("Notes 2"));
  const std::vector<Shown> buttons = ChildrenOf(form, L"Button");
  const Shown* ok = WithText(buttons, L"OK");
  ASSERT_TRUE(ok);
  RefPtr<IUIElement>(app_.Query<IUIElement>())->UpdateCommands();
  ::SendMessageW(ok->window, BM_CLICK, 0, 0);
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsWindow(form); }));
  EXPECT_TRUE(app->FindByPath("/BL/window_rules/Notes 2"));
  EXPECT_TRUE(app->FindByPath("/BL/window_rules/Other"));
  EXPECT_FALSE(app->FindByPath("/BL/window_rules/Notes"));
}

// The center's request for a window, answered in the program: the rule's window shows what
// the request made or found (a new rule named after the caption and filled from the window,
// the rule that applies, the default rule for no window, an exclusion with the matching rule's
// criteria); what a request made is a change of the window, so Apply is on at once and OK puts
// it into the rules.
TEST_F(UIDocumentsInTheProgram, TheCentersRequestOpensARulesWindowWhoseOKAppliesWhatItMade) {
  auto* app = dynamic_cast<TCBApp*>(app_.get());
  ASSERT_TRUE(app);
  RefPtr<IBOMObject> tree(app_.get());
  // A window of this process stands for the one the center asks about (hidden: the test's
  // form search finds the rule's window only).
  const HWND stand = ::CreateWindowExW(0, L"STATIC", L"Report 1/2", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(stand);
  const TWindowInfo unmatched{stand, "C:\\Tools\\Viewer.exe", "ViewerClass", "Report 1/2"};
  const TWindowInfo notes{stand, "C:\\Tools\\Notes.exe", "NotesClass", "Notes - today"};
  struct Case {
    const char* what;
    std::int32_t code;
    TWindowInfo record;
    std::wstring caption;             // what the window edits
    std::vector<std::wstring> edits;  // texts among its edits
    bool changed;                     // Apply on before anything is typed
    std::string madePath;             // in the rules once OK applied ("" for none)
    std::string offPath;              // a rule switched off by OK ("" for none)
  };
  const std::vector<Case> cases = {
      {"new rule", 0x08000002, unmatched, L"Report 1\\2", {L"Report 1\\2", L"ViewerClass"}, true,
       "/BL/window_rules/Report 1\\2/conditions/DefaultCondition/criterions/WINDOWCLASSNAMECRITERION", ""},
      {"the rule that applies", 2, notes, L"Notes", {L"Notes", L"NotesClass"}, false, "", ""},
      // The default rule has no name to edit and no criteria.
      {"no window: the default rule", 2, TWindowInfo{}, L"Default rule (all other windows)", {}, false, "", ""},
      {"exclusion", 4, notes, L"Excluded windows", {L"NotesClass"}, true, "/BL/DefaultWindowRule/conditions/Notes",
       "/BL/window_rules/Notes"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    app->CenterReply(kCenterCommandFetchContext, PackValues({c.code, PackWindowInfo(c.record), std::string()}));
    const HWND form = ShownForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(TextOf(form), c.caption);
    std::string texts;
    const bool shown = cadrelle::testing::PumpUntil([&] {
      const std::vector<Shown> edits = ChildrenOf(form, L"Edit");
      texts.clear();
      for (const Shown& e : edits) texts += " \"" + WideToAnsi(e.text) + "\"";
      for (const std::wstring& text : c.edits)
        if (!WithText(edits, text)) return false;
      // Without edits to wait for: its page is up once the actions show.
      const std::vector<Shown> buttons = ChildrenOf(form, L"Button");
      return !c.edits.empty() || WithText(buttons, L"The &minimize button minimizes to an icon:");
    }, 5000);
    EXPECT_TRUE(shown) << "edits:" << texts;
    EXPECT_EQ(texts.find("DefaultWindowRule"), std::string::npos) << "the default rule's inner name shows";
    KeepScreenshot(("center_request_" + std::to_string(i + 1)).c_str());
    const std::vector<Shown> buttons = ChildrenOf(form, L"Button");
    const Shown* ok = WithText(buttons, L"OK");
    const Shown* apply = WithText(buttons, L"Apply");
    ASSERT_TRUE(ok && apply);
    // As the window shows, without waiting for the program's periodic refresh.
    EXPECT_EQ(::IsWindowEnabled(apply->window) != FALSE, c.changed);
    ::SendMessageW(ok->window, BM_CLICK, 0, 0);
    EXPECT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsWindow(form); })) << "OK left the window open";
    if (!c.madePath.empty()) {
      EXPECT_TRUE(tree->FindByPath(c.madePath)) << c.madePath;
    }
    if (!c.offPath.empty()) {
      RefPtr<IBOMObject> off = tree->FindByPath(c.offPath);
      ASSERT_TRUE(off);
      EXPECT_FALSE(off->GetParamDef("Enabled", Value(true)).ToBool()) << c.offPath;
    }
  }
  ::DestroyWindow(stand);
}

// A control of a window whose text is the given one, once it shows (readers fill the
// controls after the form is up).
HWND ChildWithText(HWND form, const wchar_t* className, const std::wstring& text) {
  HWND found = nullptr;
  cadrelle::testing::PumpUntil([&] {
    const std::vector<Shown> shown = ChildrenOf(form, className);
    const Shown* match = WithText(shown, text);
    found = match ? match->window : nullptr;
    return found != nullptr;
  });
  return found;
}

// Replaces the edit's text as typing does (the edit marks itself modified; WM_SETTEXT would
// not, and a memo takes only what the user changed).
void TypeInto(HWND edit, const wchar_t* text) {
  ::SendMessageW(edit, EM_SETSEL, 0, -1);
  ::SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}

// An edit is drawn where it stands: its inside shows mostly the window colour of edits (a
// control clipped away by a container without room shows what lies behind it instead).
void ExpectEditDrawn(const Shown& edit) {
  RECT inside = edit.place;
  ::InflateRect(&inside, -3, -3);
  const DWORD window = ::GetSysColor(COLOR_WINDOW);
  const DWORD windowRgb = (GetRValue(window) << 16) | (GetGValue(window) << 8) | GetBValue(window);
  const std::vector<DWORD> pixels = cadrelle::testing::CaptureScreen(inside);
  int painted = 0;
  for (DWORD p : pixels)
    if (p == windowRgb) ++painted;
  EXPECT_GT(painted * 2, static_cast<int>(pixels.size())) << "\"" << WideToAnsi(edit.text) << "\" is not drawn";
}

HWND MultiLineEdit(HWND form) {
  for (const Shown& edit : ChildrenOf(form, L"Edit"))
    if (::GetWindowLongW(edit.window, GWL_STYLE) & ES_MULTILINE) return edit.window;
  return nullptr;
}

// The list view's row whose first column reads the text; -1 when none does.
int RowWithText(HWND list, const wchar_t* text) {
  const int count = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    wchar_t shown[128] = {};
    LVITEMW item{};
    item.pszText = shown;
    item.cchTextMax = 128;
    ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    if (std::wcscmp(shown, text) == 0) return row;
  }
  return -1;
}

// The row alone selected and focused, as a click leaves it.
void DeselectRows(HWND list) {
  LVITEMW state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
}

void SelectRow(HWND list, int row) {
  DeselectRows(list);
  LVITEMW state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
}

std::string FileText(const std::wstring& file) {
  std::ifstream in(std::filesystem::path(file), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ParamOfPath(IBOMObject* from, const std::string& path, std::string_view param) {
  RefPtr<IBOMObject> found = from ? from->FindByPath(path) : nullptr;
  return found ? found->GetParamDef(param, Value(std::string())).ToAnsi() : std::string("(missing)");
}

// The user's choice in a combo box, as the box reports it to its parent.
void ChooseInBox(HWND box, const wchar_t* text) {
  const LRESULT index = ::SendMessageW(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  ASSERT_GE(index, 0) << WideToAnsi(text);
  ::SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  ::SendMessageW(::GetParent(box), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(box), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(box));
}

// The control named so below the node (its children, then its content; a table's cell of
// the same name is no control), or null.
RefPtr<IBOMObject> ControlNamed(IBOMObject* node, const std::string& name) {
  if (!node) return nullptr;
  if (node->GetName() == name && node->HasParam("Visible")) return RefPtr<IBOMObject>(node);
  for (const RefPtr<IBOMCollection>& items : {node->GetChildren(), node->GetContent()}) {
    for (int i = 0; items && i < items->Count(); ++i)
      if (RefPtr<IBOMObject> found = ControlNamed(items->GetItemI(i).get(), name)) return found;
  }
  return nullptr;
}

// What a rule does to its windows, set in the rule's window: each check box and choice changes
// its agent or action in the window's edit (and the window's Undo and Redo take it back and make
// it again), a choice shows only the boxes it needs, and OK saves it so that the next start of
// the program reads it back.
TEST_F(UIDocumentsInTheProgram, WhatARuleDoesToItsWindowsIsSetInItsWindowAndSaved) {
  RefPtr<IBOMObject> app(app_.get());
  const HWND form = OpenRuleWindow(*app, "Notes");
  ASSERT_TRUE(form);
  ASSERT_TRUE(TrayCheckBoxShowing(form, BST_CHECKED));
  RefPtr<IUIWindow> window = Root()->FindWindow(std::string(kRuleWindowName) + "_Notes");
  ASSERT_TRUE(window);
  RefPtr<IBOMObject> edit(window->GetUIElement().get());
  const std::string rule = "BL/window_rules/Notes/";
  const std::string minimize = "triggers/MinimizeMessage/agents/AltMinimize";
  const std::string runMode = "triggers/CreateMessage/agents/RunMode";
  const std::string closeButton = "triggers/NCHitTestMessage/agents/MinimizeOnCloseButton";
  // Notes minimizes to the notification area: that icon's mode shows, the screen edge's does not.
  EXPECT_TRUE(ChildWithText(form, L"ComboBox", L"Always shown"));
  // Everything of Notes is offered: no note of settings shown read-only.
  const RefPtr<IBOMObject> note = ControlNamed(RefPtr<IBOMObject>(window.Query<IBOMObject>()).get(), "unshown_label");
  ASSERT_TRUE(note);
  EXPECT_FALSE(note->GetParamDef("Visible", Value(true)).ToBool());
  const std::vector<Shown> boxes = ChildrenOf(form, L"ComboBox");
  EXPECT_FALSE(WithText(boxes, L"the window's icon"));
  struct Step {
    const wchar_t* control;  // the check box clicked, or the box that shows this text
    const wchar_t* choice;   // the choice made in that box; null for a check box
    std::string path;        // below the rule
    const char* param;
    const char* value;
    const wchar_t* shows;    // a box that shows afterwards, or null
    const wchar_t* hides;    // a box that no longer shows, or null
  } const steps[] = {
      {L"in the notification area", L"at the screen edge", minimize, "minimize_mode", "edge", L"the window's icon",
       L"Always shown"},
      {L"the window's icon", L"a preview of the window", "actions/AltMinimize", "edge_icon_mode", "preview", nullptr,
       nullptr},
      {L"A new window &opens:", nullptr, runMode, "Enabled", "-1", L"normal", nullptr},
      {L"normal", L"minimized", runMode, "run_mode", "minimize", nullptr, nullptr},
      {L"A new window is minimized to an &icon:", nullptr, "triggers/CreateMessage/agents/AltMinimize", "Enabled",
       "-1", L"in the notification area", nullptr},
      {L"The &close button minimizes instead of closing", nullptr, closeButton + "LeftClick",
       "Enabled", "-1", nullptr, nullptr},
      {L"Minimized when it loses the &focus", nullptr,
       "triggers/InActivateWindowMessage/agents/SendMinimizeMessage", "Enabled", "-1", nullptr, nullptr},
      {L"A new window &opens:", nullptr, runMode, "Enabled", "0", nullptr, L"minimized"},
      {L"The &window menu has the minimize items", nullptr, "triggers/WindowMenu/agents/AltMinimize", "Enabled", "0",
       nullptr, nullptr},
      {L"Remove the taskbar &button", nullptr, "triggers/CreateMessage/agents/RemoveFromTaskbar", "Enabled", "-1",
       nullptr, nullptr},
      {L"Hot &key that minimizes the window:", nullptr, "triggers/HotKeys/agents/SendMinimizeMessage", "Enabled", "-1",
       nullptr, nullptr},
      {L"Clicks on the title bar and the minimize button minimize, &as the mouse options set them", nullptr,
       "triggers/NCHitTestMessage/agents/MinimizeToTray_TitleBar", "Enabled", "0", nullptr, nullptr},
  };
  const auto same = [](const std::string& got, const char* expected) {
    const std::string want = expected;
    if (want == "-1" || want == "0") return Value(got).ToBool() == (want == "-1");
    return got == want;
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(WideToAnsi(step.control));
    const HWND control = ChildWithText(form, step.choice ? L"ComboBox" : L"Button", step.control);
    ASSERT_TRUE(control);
    const std::string before = ParamOfPath(edit.get(), rule + step.path, step.param);
    if (step.choice)
      ChooseInBox(control, step.choice);
    else
      ::SendMessageW(control, BM_CLICK, 0, 0);
    const std::string got = ParamOfPath(edit.get(), rule + step.path, step.param);
    EXPECT_TRUE(same(got, step.value)) << step.path << " " << step.param << " = " << got;
    // The window's Undo takes the change back, its Redo makes it again.
    for (const char* history : {"Undo", "Redo"}) {
      RefPtr<IUICommand> command =
          RefPtr<IBOMObject>(window.get())->FindByPath(std::string("commands/") + history).Query<IUICommand>();
      ASSERT_TRUE(command);
      command->Execute();
      const std::string now = ParamOfPath(edit.get(), rule + step.path, step.param);
      EXPECT_EQ(now, std::string(history) == "Undo" ? before : got) << history;
    }
    if (step.shows) {
      EXPECT_TRUE(ChildWithText(form, L"ComboBox", step.shows)) << WideToAnsi(step.shows);
    }
    const std::vector<Shown> shownBoxes = ChildrenOf(form, L"ComboBox");
    if (step.hides) {
      EXPECT_FALSE(WithText(shownBoxes, step.hides)) << WideToAnsi(step.hides);
    }
  }
  RECT place{};
  ::GetWindowRect(form, &place);
  ASSERT_TRUE(cadrelle::testing::SettledScreen(place));
  KeepScreenshot("rule_actions");
  RefPtr<IUIElement>(app_.Query<IUIElement>())->UpdateCommands();
  ::SendMessageW(ChildWithText(form, L"Button", L"OK"), BM_CLICK, 0, 0);
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsWindow(form); })) << "OK left the window open";
  // The next start reads what OK saved; the close button's right click minimizes too.
  ReloadApp();
  app = RefPtr<IBOMObject>(app_.get());
  struct Saved {
    std::string path;
    const char* param;
    const char* value;
  } const saved[] = {
      {minimize, "Enabled", "-1"},
      {minimize, "minimize_mode", "edge"},
      {"actions/AltMinimize", "edge_icon_mode", "preview"},
      {"actions/AltMinimize", "tray_icon_mode", "permanent"},
      {runMode, "Enabled", "0"},
      {runMode, "run_mode", "minimize"},
      {"triggers/CreateMessage/agents/AltMinimize", "Enabled", "-1"},
      {"triggers/CreateMessage/agents/AltMinimize", "minimize_mode", "tray"},
      {closeButton + "LeftClick", "Enabled", "-1"},
      {closeButton, "Enabled", "-1"},
      {"triggers/InActivateWindowMessage/agents/SendMinimizeMessage", "Enabled", "-1"},
      {"triggers/CreateMessage/agents/RemoveFromTaskbar", "Enabled", "-1"},
      {"triggers/WindowMenu/agents/AltMinimize", "Enabled", "0"},
      {"triggers/HotKeys/agents/SendMinimizeMessage", "Enabled", "-1"},
      {"triggers/NCHitTestMessage/agents/MinimizeToTray_TitleBar", "Enabled", "0"},
      {"triggers/NCHitTestMessage/agents/SendMinimizeMessage_TitleBar", "Enabled", "0"},
  };
  for (const Saved& s : saved) {
    const std::string got = ParamOfPath(app.get(), "/" + rule + s.path, s.param);
    EXPECT_TRUE(same(got, s.value)) << s.path << " " << s.param << " = " << got;
  }
}

// The nodes below "from" that the window's dataflows read or write through "uielement": each
// control's own bound element, the nearest above a dataflow.
void CollectBoundNodes(IBOMObject* node, IBOMObject* element, std::vector<RefPtr<IBOMObject>>& bound) {
  if (!node) return;
  Value own;
  if (node->FindParam("UIElement", own)) {
    RefPtr<IBOMObject> ownElement = own.Query<IBOMObject>();
    if (ownElement) element = ownElement.get();
  }
  for (const char* end : {"SourceObject", "TargetObject"}) {
    const std::string path = node->GetParamDef(end, Value(std::string())).ToAnsi();
    if (!element || path.rfind("uielement", 0) != 0) continue;
    const std::string rest = path.size() > 10 ? path.substr(10) : std::string();
    RefPtr<IBOMObject> found = rest.empty() ? RefPtr<IBOMObject>(element) : element->FindByPath(rest);
    if (found) bound.push_back(found);
  }
  for (const RefPtr<IBOMCollection>& items : {node->GetChildren(), node->GetContent()}) {
    if (!items) continue;
    for (int i = 0; i < items->Count(); ++i) CollectBoundNodes(items->GetItemI(i).get(), element, bound);
  }
}

// Every kind of action, trigger and agent a rule can hold has a control of the rule's window
// bound to it: to the node itself, to an agent below a trigger (the trigger is edited through
// it), or to the agent that runs an action.
TEST_F(UIDocumentsInTheProgram, ARulesWindowHasAControlBoundToEveryKindARuleHolds) {
  RefPtr<IBOMObject> app(app_.get());
  const HWND form = OpenRuleWindow(*app, "Other");
  ASSERT_TRUE(form);
  RefPtr<IUIWindow> window = Root()->FindWindow(std::string(kRuleWindowName) + "_Other");
  ASSERT_TRUE(window);
  std::vector<RefPtr<IBOMObject>> bound;
  CollectBoundNodes(RefPtr<IBOMObject>(window.Query<IBOMObject>()).get(), nullptr, bound);
  std::set<std::string> edited;
  for (const RefPtr<IBOMObject>& node : bound) {
    if (RefPtr<IBOMObject> action = FindAgentAction(node.get())) edited.insert(action->GetTypeName());
    for (RefPtr<IBOMObject> up = node; up;) {
      edited.insert(up->GetTypeName());
      RefPtr<IBOMObjectSlave> slave = up.Query<IBOMObjectSlave>();
      RefPtr<IBOMObjectOwner> owner = slave ? slave->GetOwner() : nullptr;
      up = owner ? RefPtr<IBOMObject>(owner.Query<IBOMObject>()) : nullptr;
    }
  }
  const std::string_view kinds[] = {
      kAltMinimizeActionType,         kRemoveFromTaskbarActionType,     kRuleSettingsActionType,
      kRunModeActionType,             kSendMinimizeMessageActionType,   kCaptionButtonTriggerType,
      kWindowMenuTriggerType,         kWMCreateMessageTriggerType,      kSCMinimizeMessageTriggerType,
      kWMInActivateMessageTriggerType, kWMNCHitTestMessageTriggerType, kHotKeysTriggerType,
      kCaptionButtonAgentType,        kWindowMenuAgentType,             kMessageAgentType,
      kWMNCHitTestMessageAgentType,   kHotKeysAgentType};
  std::set<std::string> unbound;
  for (std::string_view kind : kinds) {
    EXPECT_TRUE(FindObjectClass(kind)) << kind << " is not registered";
    bool found = false;
    for (const std::string& e : edited) found = found || SameNameNoCase(e, kind);
    if (!found) unbound.insert(std::string(kind));
  }
  std::string missing;
  for (const std::string& kind : unbound) missing += kind + " ";
  EXPECT_TRUE(unbound.empty()) << "rule kinds no control of the rule's window edits: " << missing;
}

// The hot-key box of the rule's window, set as a user's keys set it (the box reports the
// change to its parent).
void SetHotKeyBox(HWND box, BYTE key, BYTE modifiers) {
  ::SendMessageW(box, HKM_SETHOTKEY, MAKEWORD(key, modifiers), 0);
  ::SendMessageW(::GetParent(box), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(box), EN_CHANGE), reinterpret_cast<LPARAM>(box));
}

// The name of the calling thread's desktop (a helper started there registers its hot keys
// where this thread's probe looks).
std::wstring ThreadDesktopName() {
  wchar_t name[256] = {};
  DWORD length = 0;
  ::GetUserObjectInformationW(::GetThreadDesktop(::GetCurrentThreadId()), UOI_NAME, name, sizeof name, &length);
  return name;
}

// A rule's own hot keys are set in its window: the row's check box shows the key's boxes, the
// hot-key box takes the key with Ctrl, Shift and Alt and the check box beside it the Win key;
// a key that another rule, the program's own hot keys or another program hold is refused at
// the box with a tip that says who holds it, and the box shows the key kept; Undo takes a key
// back and Redo makes it again; OK saves it.
TEST_F(UIDocumentsInTheProgram, ARulesOwnHotKeysAreSetInItsWindowAndAKeyInUseIsRefused) {
  std::string document = kRuleDocument;
  const std::string notesTriggers = "<triggers><content><trigger name=\"MinimizeMessage\">";
  const std::size_t at = document.find(notesTriggers);
  ASSERT_NE(at, std::string::npos);
  document.insert(at + std::string("<triggers><content>").size(),
                  R"(<trigger name="HotKeys"><agents><content><agent name="SendMinimizeMessage" Enabled="-1" hotkey="Ctrl+Alt+120"/></content></agents></trigger>)");
  std::ofstream(std::filesystem::path(folder_ + L"WindowRules.ini"), std::ios::binary) << document;
  ReloadApp();
  RefPtr<IBOMObject> app(app_.get());
  const HWND form = OpenRuleWindow(*app, "Other");
  ASSERT_TRUE(form);
  RefPtr<IUIWindow> window = Root()->FindWindow(std::string(kRuleWindowName) + "_Other");
  ASSERT_TRUE(window);
  RefPtr<IBOMObject> edit(window->GetUIElement().get());
  const std::string agent = "BL/window_rules/Other/triggers/HotKeys/agents/AltMinimize";
  EXPECT_TRUE(ChildrenOf(form, HOTKEY_CLASSW).empty()) << "a key box shows while its row is off";
  const HWND row = ChildWithText(form, L"Button", L"&Hot key that minimizes to an icon:");
  ASSERT_TRUE(row);
  ::SendMessageW(row, BM_CLICK, 0, 0);
  EXPECT_TRUE(Value(ParamOfPath(edit.get(), agent, "Enabled")).ToBool());
  HWND box = nullptr;
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] {
    const std::vector<Shown> boxes = ChildrenOf(form, HOTKEY_CLASSW);
    box = boxes.size() == 1 ? boxes.front().window : nullptr;
    return box != nullptr;
  })) << "the row's key box does not show";
  const HWND win = ChildWithText(form, L"Button", L"Win +");
  ASSERT_TRUE(win);
  // Another program holds Ctrl+Shift+Alt+F8.
  cadrelle::testing::ChildProcess holder;
  ASSERT_TRUE(holder.Start(cadrelle::testing::ProgramFolder() + L"options_test_helper.exe",
                           L"hold-hotkey Ctrl+Shift+Alt+119", ThreadDesktopName()));
  ASSERT_EQ(holder.WaitFor("held ", 60000), std::optional<std::string>("held 1"));
  struct Step {
    const char* what;
    BYTE key;
    BYTE modifiers;
    bool clickWin;
    const char* kept;    // the agent's key in the window's edit afterwards
    const wchar_t* tip;  // a text of the refusal tip; null: no tip
    WORD shown;          // what the box shows after a refusal
  } const steps[] = {
      {"a free key", VK_F10, HOTKEYF_CONTROL | HOTKEYF_ALT, false, "Ctrl+Alt+121", nullptr, 0},
      {"Notes' key", VK_F9, HOTKEYF_CONTROL | HOTKEYF_ALT, false, "Ctrl+Alt+121", L"\"Notes\"",
       MAKEWORD(VK_F10, HOTKEYF_CONTROL | HOTKEYF_ALT)},
      {"another program's key", VK_F8, HOTKEYF_CONTROL | HOTKEYF_SHIFT | HOTKEYF_ALT, false, "Ctrl+Alt+121",
       L"Another program or the system already uses this hot key.", MAKEWORD(VK_F10, HOTKEYF_CONTROL | HOTKEYF_ALT)},
      {"another free key", VK_F11, HOTKEYF_SHIFT, false, "Shift+122", nullptr, 0},
      {"the Win box", 0, 0, true, "Win+Shift+122", nullptr, 0},
      {"the program's own Win+.", VK_OEM_PERIOD, 0, false, "Win+Shift+122", L"already uses this hot key",
       MAKEWORD(VK_F11, HOTKEYF_SHIFT)},
      {"a free key with Win", VK_F12, HOTKEYF_CONTROL | HOTKEYF_ALT, false, "Win+Ctrl+Alt+123", nullptr, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.clickWin)
      ::SendMessageW(win, BM_CLICK, 0, 0);
    else
      SetHotKeyBox(box, step.key, step.modifiers);
    EXPECT_EQ(ParamOfPath(edit.get(), agent, "hotkey"), step.kept);
    const HWND tip = ShownTipOf(form);
    EXPECT_EQ(tip != nullptr, step.tip != nullptr);
    if (!tip || !step.tip) continue;
    wchar_t text[512] = {};
    ::SendMessageW(tip, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    EXPECT_NE(std::wstring(text).find(step.tip), std::wstring::npos) << WideToAnsi(text);
    EXPECT_EQ(LOWORD(::SendMessageW(box, HKM_GETHOTKEY, 0, 0)), step.shown) << "the box does not show the key kept";
  }
  RefPtr<IUICommand> undo = RefPtr<IBOMObject>(window.get())->FindByPath("commands/Undo").Query<IUICommand>();
  ASSERT_TRUE(undo);
  RefPtr<IUICommand> redo = RefPtr<IBOMObject>(window.get())->FindByPath("commands/Redo").Query<IUICommand>();
  ASSERT_TRUE(redo);
  undo->Execute();
  EXPECT_EQ(ParamOfPath(edit.get(), agent, "hotkey"), "Win+Shift+122");
  redo->Execute();
  EXPECT_EQ(ParamOfPath(edit.get(), agent, "hotkey"), "Win+Ctrl+Alt+123");
  undo->Execute();
  EXPECT_EQ(ParamOfPath(edit.get(), agent, "hotkey"), "Win+Shift+122");
  holder.Send("quit");
  EXPECT_EQ(holder.WaitFor("released", 60000), std::optional<std::string>("released"));
  RefPtr<IUIElement>(app_.Query<IUIElement>())->UpdateCommands();
  ::SendMessageW(ChildWithText(form, L"Button", L"OK"), BM_CLICK, 0, 0);
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsWindow(form); })) << "OK left the window open";
  ReloadApp();
  app = RefPtr<IBOMObject>(app_.get());
  EXPECT_EQ(ParamOfPath(app.get(), "/" + agent, "hotkey"), "Win+Shift+122");
  EXPECT_TRUE(Value(ParamOfPath(app.get(), "/" + agent, "Enabled")).ToBool());
  EXPECT_EQ(ParamOfPath(app.get(), "/BL/window_rules/Notes/triggers/HotKeys/agents/SendMinimizeMessage", "hotkey"),
            "Ctrl+Alt+120");
}

// A rule written by hand with what the rule's window does not offer (values none of its boxes
// has, an item of its own, params the program does not know): the window says what it shows
// read-only, an unrelated edit and OK keep each of them as it was, and the next start reads
// them back.
TEST_F(UIDocumentsInTheProgram, AHandWrittenRulesUnofferedSettingsAreSaidAndSurviveAnEdit) {
  std::string document = kRuleDocument;
  const std::string end = "    </content>\n  </window_rules>";
  const std::size_t at = document.find(end);
  ASSERT_NE(at, std::string::npos);
  document.insert(at, R"(      <window_rule name="Odd" Enabled="-1" my_note="kept">
        <actions><content><action name="AltMinimize" tray_icon_mode="blinking" custom_flag="7"/></content></actions>
        <triggers><content>
          <trigger name="CaptionButtons"><agents><content><agent name="AltMinimize" minimize_mode="sideways" extra="x;y"/></content></agents></trigger>
          <trigger name="WindowMenu"><agents><content><agent name="Mine" type="WINDOWMENUAGENT" Enabled="-1" native_element="-1" action_name="RunMode" run_mode="maximize"/></content></agents></trigger>
        </content></triggers>
      </window_rule>
)");
  std::ofstream(std::filesystem::path(folder_ + L"WindowRules.ini"), std::ios::binary) << document;
  ReloadApp();
  RefPtr<IBOMObject> app(app_.get());
  const HWND form = OpenRuleWindow(*app, "Odd");
  ASSERT_TRUE(form);
  RefPtr<IUIWindow> window = Root()->FindWindow(std::string(kRuleWindowName) + "_Odd");
  ASSERT_TRUE(window);
  const RefPtr<IBOMObject> note = ControlNamed(RefPtr<IBOMObject>(window.Query<IBOMObject>()).get(), "unshown_label");
  ASSERT_TRUE(note);
  EXPECT_TRUE(note->GetParamDef("Visible", Value(false)).ToBool());
  const std::wstring said = note->GetParamDef("Caption", Value(std::string())).ToWide();
  for (const wchar_t* part : {L"read-only", L"triggers/CaptionButtons/agents/AltMinimize minimize_mode=sideways",
                              L"actions/AltMinimize tray_icon_mode=blinking", L"triggers/WindowMenu/agents/Mine"})
    EXPECT_NE(said.find(part), std::wstring::npos) << WideToAnsi(part) << " in " << WideToAnsi(said);
  // The unrelated edit.
  const HWND taskbar = ChildWithText(form, L"Button", L"Remove the taskbar &button");
  ASSERT_TRUE(taskbar);
  ::SendMessageW(taskbar, BM_CLICK, 0, 0);
  RefPtr<IUIElement>(app_.Query<IUIElement>())->UpdateCommands();
  ::SendMessageW(ChildWithText(form, L"Button", L"OK"), BM_CLICK, 0, 0);
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsWindow(form); })) << "OK left the window open";
  ReloadApp();
  app = RefPtr<IBOMObject>(app_.get());
  const std::string rule = "/BL/window_rules/Odd/";
  struct Kept {
    std::string path;
    const char* param;
    const char* value;
  } const kept[] = {
      {"/BL/window_rules/Odd", "my_note", "kept"},
      {rule + "actions/AltMinimize", "tray_icon_mode", "blinking"},
      {rule + "actions/AltMinimize", "custom_flag", "7"},
      {rule + "triggers/CaptionButtons/agents/AltMinimize", "minimize_mode", "sideways"},
      {rule + "triggers/CaptionButtons/agents/AltMinimize", "extra", "x;y"},
      {rule + "triggers/WindowMenu/agents/Mine", "run_mode", "maximize"},
      {rule + "triggers/WindowMenu/agents/Mine", "action_name", "RunMode"},
  };
  for (const Kept& k : kept) EXPECT_EQ(ParamOfPath(app.get(), k.path, k.param), k.value) << k.path << " " << k.param;
  EXPECT_TRUE(Value(ParamOfPath(app.get(), rule + "triggers/CreateMessage/agents/RemoveFromTaskbar", "Enabled")).ToBool())
      << "the edit was not saved";
}

// The rules document of the fixture with Notes' caption criterion replaced.
std::string RuleDocumentWithCaption(const std::string& text, int mode) {
  std::string document = kRuleDocument;
  const std::string old = R"(criterion_text="Notes -" exact_search="0")";
  const std::size_t at = document.find(old);
  if (at == std::string::npos) return {};
  return document.replace(at, old.size(),
                          "criterion_text=\"" + text + "\" exact_search=\"" + std::to_string(mode) + "\"");
}


// A regular expression is checked where it is typed: one that does not compile is refused
// with a tip at the field, the window's edit keeps the last pattern that did, the rest of the
// edit is kept, and OK saves no pattern that does not compile.
TEST_F(UIDocumentsInTheProgram, ACaptionPatternThatDoesNotCompileIsRefusedWhereItIsTyped) {
  const std::string document = RuleDocumentWithCaption("^Notes", -2);
  ASSERT_FALSE(document.empty());
  std::ofstream(std::filesystem::path(folder_ + L"WindowRules.ini"), std::ios::binary) << document;
  ReloadApp();
  RefPtr<IBOMObject> app(app_.get());
  const HWND form = OpenRuleWindow(*app, "Notes");
  ASSERT_TRUE(form);
  const HWND caption = ChildWithText(form, L"Edit", L"^Notes");
  const HWND windowClass = ChildWithText(form, L"Edit", L"NotesClass");
  ASSERT_TRUE(caption && windowClass);
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] {
    ::SetForegroundWindow(form);
    return ::GetForegroundWindow() == form;
  }));
  RefPtr<IUIWindow> window = Root()->FindWindow(std::string(kRuleWindowName) + "_Notes");
  ASSERT_TRUE(window);
  RefPtr<IBOMObject> edit(window->GetUIElement().get());
  const std::string criteria = "BL/window_rules/Notes/conditions/DefaultCondition/criterions/";
  TypeInto(windowClass, L"OtherClass");
  struct Step {
    const wchar_t* typed;
    const char* kept;  // the pattern in the window's edit afterwards
    bool refused;
  } const steps[] = {
      {L"abc(unclosed[", "^Notes", true},
      {L"^Report \\d+$", "^Report \\d+$", false},
      {L"^Report (", "^Report \\d+$", true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(WideToAnsi(step.typed));
    ::SetFocus(caption);
    TypeInto(caption, step.typed);
    EXPECT_EQ(ParamOfPath(edit.get(), criteria + "WINDOWCAPTIONCRITERION", "criterion_text"), step.kept);
    const HWND tip = ShownTipOf(form);
    EXPECT_EQ(tip != nullptr, step.refused);
    if (!tip) continue;
    wchar_t text[512] = {};
    ::SendMessageW(tip, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    EXPECT_NE(std::wstring(text).find(L"Not a valid regular expression"), std::wstring::npos) << WideToAnsi(text);
    EXPECT_EQ(TextOf(caption), step.typed) << "the typed text was taken away";
  }
  // Leaving the field shows the pattern the edit kept.
  ::SetFocus(windowClass);
  EXPECT_FALSE(ShownTipOf(form));
  EXPECT_EQ(TextOf(caption), L"^Report \\d+$");
  RefPtr<IUIElement>(app_.Query<IUIElement>())->UpdateCommands();
  ::SendMessageW(ChildWithText(form, L"Button", L"OK"), BM_CLICK, 0, 0);
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsWindow(form); })) << "OK left the window open";
  EXPECT_EQ(ParamOfPath(app.get(), "/" + criteria + "WINDOWCAPTIONCRITERION", "criterion_text"), "^Report \\d+$");
  EXPECT_EQ(ParamOfPath(app.get(), "/" + criteria + "WINDOWCLASSNAMECRITERION", "criterion_text"), "OtherClass")
      << "the refusal lost the rest of the edit";
  const std::string saved = ReadFileText(folder_ + L"WindowRules.ini");
  EXPECT_EQ(saved.find("unclosed"), std::string::npos);
  EXPECT_NE(saved.find("OtherClass"), std::string::npos);
}

// The caption mode is checked where it is chosen too: "the regular expression" over a caption
// that does not compile as one is refused at the box, which shows the mode the edit kept.
TEST_F(UIDocumentsInTheProgram, TheRegularExpressionModeIsRefusedForACaptionThatDoesNotCompile) {
  const std::string document = RuleDocumentWithCaption("Notes (", 0);
  ASSERT_FALSE(document.empty());
  std::ofstream(std::filesystem::path(folder_ + L"WindowRules.ini"), std::ios::binary) << document;
  ReloadApp();
  RefPtr<IBOMObject> app(app_.get());
  const HWND form = OpenRuleWindow(*app, "Notes");
  ASSERT_TRUE(form);
  const HWND box = ChildWithText(form, L"ComboBox", L"when it contains the text");
  ASSERT_TRUE(box);
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] {
    ::SetForegroundWindow(form);
    return ::GetForegroundWindow() == form;
  }));
  RefPtr<IUIWindow> window = Root()->FindWindow(std::string(kRuleWindowName) + "_Notes");
  ASSERT_TRUE(window);
  RefPtr<IBOMObject> edit(window->GetUIElement().get());
  const std::string caption = "BL/window_rules/Notes/conditions/DefaultCondition/criterions/WINDOWCAPTIONCRITERION";
  ChooseInBox(box, L"the regular expression");
  EXPECT_EQ(ParamOfPath(edit.get(), caption, "exact_search"), "0");
  EXPECT_EQ(TextOf(box), L"when it contains the text");
  const HWND tip = ShownTipOf(form);
  ASSERT_TRUE(tip) << "no tip says why";
  wchar_t text[512] = {};
  ::SendMessageW(tip, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
  EXPECT_NE(std::wstring(text).find(L"Not a valid regular expression"), std::wstring::npos) << WideToAnsi(text);
  // Another mode is taken, and the tip goes.
  ChooseInBox(box, L"exactly");
  EXPECT_EQ(ParamOfPath(edit.get(), caption, "exact_search"), "-1");
  EXPECT_FALSE(ShownTipOf(form));
}

// A document that already holds a pattern that does not compile loads whole, and the program
// says which rule holds it (the rule then takes no window: the model's matching tests) once its
// first window is up: the load itself shows nothing, so the program's start never waits on it.
TEST_F(UIDocumentsInTheProgram, ADocumentHoldingAPatternThatDoesNotCompileIsSaidOnceAWindowIsUp) {
  const std::string document = RuleDocumentWithCaption("abc(unclosed[", -2);
  ASSERT_FALSE(document.empty());
  std::ofstream(std::filesystem::path(folder_ + L"WindowRules.ini"), std::ios::binary) << document;
  std::wstring said;
  bool windowUp = false;
  cadrelle::testing::DialogAnswerer answerer([&](HWND box) {
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      said += TextOf(child) + L"\n";
    windowUp = ::FindWindowW(nullptr, L"Notes") && ::IsWindowVisible(::FindWindowW(nullptr, L"Notes"));
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  ReloadApp();
  EXPECT_EQ(answerer.answered, 0) << "the load showed a box: the program's start waits on it";
  RefPtr<IBOMObject> app(app_.get());
  EXPECT_EQ(ParamOfPath(app.get(), "/BL/window_rules/Notes/conditions/DefaultCondition/criterions/WINDOWCAPTIONCRITERION",
                        "criterion_text"),
            "abc(unclosed[")
      << "the document did not load whole";
  ASSERT_TRUE(OpenRuleWindow(*app, "Notes"));
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return answerer.answered > 0; })) << "nothing was said";
  EXPECT_TRUE(windowUp) << "the warning came before the window";
  EXPECT_NE(said.find(L"\"Notes\""), std::wstring::npos) << WideToAnsi(said);
  EXPECT_NE(said.find(L"not a valid regular expression"), std::wstring::npos) << WideToAnsi(said);
  EXPECT_EQ(ReadFileText(folder_ + L"WindowRules.ini"), document) << "the load wrote the file";
}

// A rule named after a caption with "/" holds "\\" in its name (as the center's request names
// it); its window shows that rule, not the rule named by the part before the "\\".
TEST_F(UIDocumentsInTheProgram, ARuleWhoseNameHoldsABackslashOpensItsOwnWindow) {
  const auto rule = [](const char* name, const char* windowClass) {
    return std::string(R"(<window_rule name=")") + name + R"(" Enabled="-1"><conditions><content>)" +
           R"(<condition name="DefaultCondition" Enabled="-1"><criterions><content>)" +
           R"(<criterion name="WINDOWCLASSNAMECRITERION" type="WINDOWCLASSNAMECRITERION" Enabled="-1" criterion_text=")" +
           windowClass + R"("/></content></criterions></condition></content></conditions></window_rule>)";
  };
  std::string document = kRuleDocument;
  const std::size_t end = document.find("</content>\n  </window_rules>");
  ASSERT_NE(end, std::string::npos);
  document.insert(end, rule("Report 1", "FirstReport") + rule("Report 1\\2", "SecondReport"));
  std::ofstream(std::filesystem::path(folder_ + L"WindowRules.ini"), std::ios::binary) << document;
  ReloadApp();
  RefPtr<IBOMObject> app(app_.get());
  const HWND form = OpenRuleWindow(*app, "Report 1\\2");
  ASSERT_TRUE(form);
  std::string texts;
  const bool shown = cadrelle::testing::PumpUntil([&] {
    const std::vector<Shown> edits = ChildrenOf(form, L"Edit");
    texts.clear();
    for (const Shown& e : edits) texts += " \"" + WideToAnsi(e.text) + "\"";
    return WithText(edits, L"Report 1\\2") && WithText(edits, L"SecondReport");
  }, 5000);
  EXPECT_TRUE(shown) << "edits:" << texts;
}

// The agents of a rule (here its hot keys) deleted and moved in the rule's window, as the
// window's list hands the commands over (its edit's item as sender): Cancel leaves the rule
// and the file as they were, OK saves both changes.
TEST_F(UIDocumentsInTheProgram, AgentsDeletedAndMovedInARulesWindowAreSavedByOKOnly) {
  RefPtr<IBOMObject> app(app_.get());
  const std::string agents = "BL/window_rules/Other/triggers/HotKeys/agents";
  const std::wstring file = folder_ + L"WindowRules.ini";
  const std::string before = ReadFileText(file);
  const auto indexOf = [&](IBOMObject* list, const char* name) {
    RefPtr<IBOMObject> item = list ? list->FindByPath(name) : nullptr;
    return item ? item->GetParamDef("item_index", Value(std::string("-"))).ToAnsi() : std::string("gone");
  };
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    const HWND form = OpenRuleWindow(*app, "Other");
    ASSERT_TRUE(form);
    const std::vector<RefPtr<IUIWindow>> open = OpenWindows(*Root());
    ASSERT_EQ(open.size(), 1u);
    RefPtr<IUIElement> edited = open.front()->GetUIElement()->FindElement(agents);
    ASSERT_TRUE(edited);
    for (const auto& [command, item] : {std::pair{"DeleteListItem", "UserKey"}, std::pair{"MoveUpListItem", "SendMinimizeMessage"}}) {
      RefPtr<IUIElement> sender = edited->FindElement(item);
      ASSERT_TRUE(sender) << item;
      RefPtr<IUICommand> update = CreateBOMObject("bomuicommand", command).Query<IUICommand>();
      edited->UpdateCommand(update.get(), sender.get());
      EXPECT_TRUE(update->GetEnabled()) << command << " not offered in the window";
      RefPtr<IUICommand> run = ExecuteNamedCommand(edited.get(), sender.get(), command);
      ASSERT_TRUE(run);
      EXPECT_EQ(run->GetHandled(), -1) << command << " did nothing";
    }
    EXPECT_EQ(indexOf(edited.get(), "UserKey"), "gone");
    EXPECT_EQ(indexOf(edited.get(), "SendMinimizeMessage"), "0");
    EXPECT_EQ(indexOf(edited.get(), "AltMinimize"), "1");
    RefPtr<IBOMObject> real = app->FindByPath("/" + agents);
    EXPECT_EQ(indexOf(real.get(), "UserKey"), "2") << "changed before the window applied";
    RefPtr<IUIElement>(app_.Query<IUIElement>())->UpdateCommands();
    const HWND button = ChildWithText(form, L"Button", ok ? L"OK" : L"Cancel");
    ASSERT_TRUE(button);
    {
      // Cancel of a window with changes asks first; No drops them.
      cadrelle::testing::DialogAnswerer asked([](HWND box) { ::PostMessageW(box, WM_COMMAND, IDNO, 0); });
      ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return ::IsWindowEnabled(button) != FALSE; }));
      ::SendMessageW(button, BM_CLICK, 0, 0);
      ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsWindow(form); })) << "the window stayed";
    }
    const std::string text = ReadFileText(file);
    if (!ok) {
      EXPECT_EQ(text, before) << "Cancel saved";
      EXPECT_EQ(indexOf(real.get(), "UserKey"), "2");
      EXPECT_EQ(indexOf(real.get(), "SendMinimizeMessage"), "1");
      continue;
    }
    EXPECT_EQ(indexOf(real.get(), "UserKey"), "gone");
    EXPECT_EQ(indexOf(real.get(), "SendMinimizeMessage"), "0");
    EXPECT_EQ(indexOf(real.get(), "AltMinimize"), "1");
    EXPECT_EQ(text.find("UserKey"), std::string::npos) << "OK did not save the deletion:\n" << text;
    const std::size_t moved = text.find("name=\"SendMinimizeMessage\"");
    ASSERT_NE(moved, std::string::npos) << text;
    EXPECT_NE(text.substr(moved, text.find('>', moved) - moved).find("item_index=\"0\""), std::string::npos)
        << "OK did not save the move:\n" << text;
  }
}

// Deleting a rule's agent, list by list: an agent the rule's template brings is not offered and
// stays (the saved file records no removals, so it came back at the next load, and the
// deletion had been a success only until then); one the template lacks (the user's) is
// offered, goes, and stays gone after the save and the next load.
TEST_F(UIDocumentsInTheProgram, OnlyAgentsTheRulesFileCanKeepDeletedCanBeDeleted) {
  const struct {
    const char* trigger;
    const char* templateAgent;
    const char* userAgent;  // the element the file holds
  } cases[] = {
      {"CaptionButtons", "AltMinimize",
       R"(<agent name="UserButton" type="CAPTIONBUTTONAGENT" Custom="" native_element="-1" action_name="AltMinimize" item_index="2"/>)"},
      {"WindowMenu", "AltMinimize", R"(<agent name="UserMenuItem" type="WINDOWMENUAGENT" action_name="AltMinimize"/>)"},
      {"MinimizeMessage", "AltMinimize", R"(<agent name="UserMessage" type="MESSAGEAGENT" action_name="AltMinimize"/>)"},
      {"CreateMessage", "RunMode", R"(<agent name="UserCreate" type="MESSAGEAGENT" action_name="RemoveFromTaskbar"/>)"},
      {"InActivateWindowMessage", "SendMinimizeMessage",
       R"(<agent name="UserInactive" type="MESSAGEAGENT" action_name="SendMinimizeMessage"/>)"},
      {"HotKeys", "SendMinimizeMessage",
       R"(<agent name="UserKey" type="HOTKEYSAGENT" Custom="" action_name="SendMinimizeMessage" item_index="2"/>)"},
      {"NCHitTestMessage", "MinimizeToTray_TitleBar",
       R"(<agent name="UserClick" type="WMNCHITTESTMESSAGEAGENT" Custom="" action_name="AltMinimize"/>)"},
  };
  std::string triggers;
  for (const auto& c : cases)
    triggers += std::string("<trigger name=\"") + c.trigger + "\"><agents><content>" + c.userAgent + "</content></agents></trigger>";
  std::ofstream(std::filesystem::path(folder_ + L"WindowRules.ini"), std::ios::binary)
      << R"(<?xml version="1.0" encoding="UTF-8"?><BL><window_rules type="WINDOWRULES"><content>)"
      << R"(<window_rule name="Agents" Enabled="-1"><triggers><content>)" << triggers
      << "</content></triggers></window_rule></content></window_rules></BL>";
  ReloadApp();
  const auto userName = [](const char* element) {
    const std::string text(element);
    const std::size_t start = text.find("name=\"") + 6;
    return text.substr(start, text.find('"', start) - start);
  };
  const auto agents = [&](const char* trigger) {
    return RefPtr<IBOMObject>(app_.get())->FindByPath(std::string("/BL/window_rules/Agents/triggers/") + trigger + "/agents");
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trigger);
    RefPtr<IBOMObject> list = agents(c.trigger);
    ASSERT_TRUE(list);
    RefPtr<IUIElement> element = list.Query<IUIElement>();
    for (const auto& [name, offered] : {std::pair{std::string(c.templateAgent), false}, std::pair{userName(c.userAgent), true}}) {
      RefPtr<IUIElement> item = list->FindByPath(name).Query<IUIElement>();
      ASSERT_TRUE(item) << name;
      RefPtr<IUICommand> update = CreateBOMObject("bomuicommand", "DeleteListItem").Query<IUICommand>();
      element->UpdateCommand(update.get(), item.get());
      EXPECT_EQ(update->GetEnabled(), offered) << name;
      RefPtr<IUICommand> run = ExecuteNamedCommand(element.get(), item.get(), "DeleteListItem");
      ASSERT_TRUE(run);
      EXPECT_EQ(run->GetHandled(), offered ? -1 : 0) << name;
      EXPECT_EQ(list->FindByPath(name) == nullptr, offered) << name;
    }
  }
  RefPtr<IUICommand> save = ExecuteNamedCommand(RefPtr<IUIElement>(app_.Query<IUIElement>()).get(), nullptr, "AppSave");
  ASSERT_TRUE(save);
  ReloadApp();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trigger);
    RefPtr<IBOMObject> list = agents(c.trigger);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->FindByPath(c.templateAgent));
    EXPECT_FALSE(list->FindByPath(userName(c.userAgent))) << "the deletion did not stay";
  }
}

// A rule's and an exclusion's details, each opened by the "Details..." button of the window
// that shows the item: the window shows the item's values; Cancel leaves the item as it was,
// OK puts the change into the window below, and that window's OK saves it.
TEST_F(UIDocumentsInTheProgram, DetailsWindowsShowTheirItemAndApplyIntoTheWindowBelow) {
  struct Case {
    const char* what;
    std::string item;               // below the tree's root
    std::string context;            // shows the item in the rule's window
    const wchar_t* ownerCaption;
    const wchar_t* caption;
    std::vector<std::wstring> shown;  // texts of edits the details show
  };
  const std::string exclusions = "BL/DefaultWindowRule/conditions";
  const Case cases[] = {
      {"a rule", "BL/window_rules/Notes", RuleWindowContext("Notes"), L"Window rule", L"Rule details",
       {L"Notes", L"NotesClass", L"Notes -", L"Notes of the day"}},
      {"an exclusion", exclusions + "/Popup Menu",
       std::string("\\control={\\name=") + kRulePanelConverterPath + "\\context={\\params={\\UIElementName=" +
           exclusions + "}}}\\control={\\name=" + kExclusionListPath +
           "\\context={\\params={\\UIElementName=Popup Menu}}}",
       L"Window rule", L"Excluded window details", {L"Popup Menu", L"#32768"}},
  };
  RefPtr<IBOMObject> app(app_.get());
  const std::wstring file = folder_ + L"WindowRules.ini";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Root()->OpenWindowAlias(c.what, kRuleWindowName, RefPtr<IUIElement>(app_.Query<IUIElement>()).get(),
                                        nullptr, c.context));
    RefPtr<IUIWindow> owner = Root()->FindWindow(std::string(kRuleWindowName) + "_" + c.what);
    ASSERT_TRUE(owner);
    RefPtr<IBOMObject> ownerEdit(owner->GetUIElement().get());
    const HWND ownerForm = ShownFormTitled(c.ownerCaption);
    ASSERT_TRUE(ownerForm);
    const HWND details = ChildWithText(ownerForm, L"Button", L"&Details...");
    ASSERT_TRUE(details) << "no details button";
    const std::string before = FileText(file);

    // Cancel: the change is dropped after the question.
    ::SendMessageW(details, BM_CLICK, 0, 0);
    HWND form = ShownFormTitled(c.caption);
    ASSERT_TRUE(form);
    for (const std::wstring& text : c.shown)
      EXPECT_TRUE(ChildWithText(form, L"Edit", text)) << WideToAnsi(text) << " not shown";
    RECT place{};
    ::GetWindowRect(form, &place);
    ASSERT_TRUE(cadrelle::testing::SettledScreen(place));
    KeepScreenshot(c.caption == std::wstring(L"Rule details") ? "rule_details_window" : "exclusion_details_window");
    ExpectButtonRow(form);
    const std::vector<Shown> edits = ChildrenOf(form, L"Edit");
    for (const Shown& edit : edits) ExpectEditDrawn(edit);
    for (const Shown& a : edits) {
      for (const Shown& b : edits) {
        if (a.window != b.window) {
          EXPECT_FALSE(Overlap(a.place, b.place)) << WideToAnsi(a.text) << " / " << WideToAnsi(b.text);
        }
      }
    }
    HWND memo = MultiLineEdit(form);
    ASSERT_TRUE(memo) << "no description";
    TypeInto(memo, L"Dropped");
    {
      // A dialog's Cancel drops its edit without a question (one would come before the close).
      cadrelle::testing::DialogAnswerer asked([](HWND box) { ::PostMessageW(box, WM_COMMAND, IDNO, 0); });
      ::SendMessageW(ChildWithText(form, L"Button", L"Cancel"), BM_CLICK, 0, 0);
      ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsWindow(form); })) << "Cancel left the details open";
      EXPECT_EQ(asked.answered, 0);
    }
    EXPECT_NE(ParamOfPath(ownerEdit.get(), c.item, "description"), "Dropped");

    // OK: the change reaches the edit of the window below, and only its OK saves it.
    ::SendMessageW(details, BM_CLICK, 0, 0);
    form = ShownFormTitled(c.caption);
    ASSERT_TRUE(form);
    ASSERT_TRUE(ChildWithText(form, L"Edit", c.shown.front()));
    memo = MultiLineEdit(form);
    ASSERT_TRUE(memo);
    TypeInto(memo, L"Kept by OK");
    ::SendMessageW(ChildWithText(form, L"Button", L"OK"), BM_CLICK, 0, 0);
    ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsWindow(form); })) << "OK left the details open";
    EXPECT_EQ(ParamOfPath(ownerEdit.get(), c.item, "description"), "Kept by OK");
    EXPECT_NE(ParamOfPath(app.get(), "/" + c.item, "description"), "Kept by OK") << "saved past the window below";
    EXPECT_EQ(FileText(file), before);
    RefPtr<IUIElement>(app_.Query<IUIElement>())->UpdateCommands();
    ::SendMessageW(ChildWithText(ownerForm, L"Button", L"OK"), BM_CLICK, 0, 0);
    ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsWindow(ownerForm); }));
    EXPECT_EQ(ParamOfPath(app.get(), "/" + c.item, "description"), "Kept by OK");
    EXPECT_NE(FileText(file).find("Kept by OK"), std::string::npos) << "OK did not save";
    EXPECT_EQ(FileText(file).find("Dropped"), std::string::npos);
  }
}

// The default rule's exclusions in a rule's window, as the navigation shows them: the window
// (null when it did not open) and its form, once it shows.
std::pair<RefPtr<IUIWindow>, HWND> OpenExclusionsWindow(IUI& root, IUIElement* app) {
  root.OpenWindowAlias("exclusions", kRuleWindowName, app, nullptr,
                       std::string("\\control={\\name=") + kRulePanelConverterPath +
                           "\\context={\\params={\\UIElementName=" + kExclusionsPath + "}}}");
  RefPtr<IUIWindow> window = root.FindWindow(std::string(kRuleWindowName) + "_exclusions");
  return {window, window ? ShownFormTitled(L"Window rule") : nullptr};
}

// The list's rows all unselected, as a click beside the rows (or Ctrl and a click on the
// selected row) leaves them.
void SelectNoRow(HWND list) {
  LVITEMW none{};
  none.stateMask = LVIS_SELECTED;
  ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
}

// The exclusions' "Details..." with no exclusion selected: the button is off and the command
// opens nothing (it opened a window on nothing); a row selected, it opens the exclusion.
TEST_F(UIDocumentsInTheProgram, ExclusionDetailsAreOffWhileNoExclusionIsSelected) {
  auto [owner, ownerForm] = OpenExclusionsWindow(*Root(), RefPtr<IUIElement>(app_.Query<IUIElement>()).get());
  ASSERT_TRUE(owner);
  ASSERT_TRUE(ownerForm);
  const HWND details = ChildWithText(ownerForm, L"Button", L"&Details...");
  ASSERT_TRUE(details) << "no details button";
  RefPtr<IUICommand> command =
      RefPtr<IBOMObject>(owner.get())
          ->FindByPath("window_oneof/main_panel/excluded_windows_detail_panel/excluded_window_bottom_panel/"
                       "excluded_window_rule_panel/name_criterions_wrapper/commands/ExclusionDetails")
          .Query<IUICommand>();
  ASSERT_TRUE(command);
  // The list shows with its first row selected; the user takes the selection away (a click
  // beside the rows, Ctrl and a click on the row).
  const std::vector<Shown> lists = ChildrenOf(ownerForm, L"SysListView32");
  ASSERT_EQ(lists.size(), 1u);
  const HWND list = lists.front().window;
  SelectNoRow(list);
  RefPtr<IUIElement>(app_.Query<IUIElement>())->UpdateCommands();
  cadrelle::testing::PumpPosted();
  EXPECT_FALSE(command->GetEnabled());
  EXPECT_FALSE(::IsWindowEnabled(details)) << "Details... offered with nothing selected";
  command->Execute();
  cadrelle::testing::PumpPosted();
  EXPECT_FALSE(Root()->FindWindow(kExclusionDetailsWindow)) << "a details window opened on nothing";

  const int row = RowWithText(list, L"Popup Menu");
  ASSERT_GE(row, 0);
  SelectRow(list, row);
  RefPtr<IUIElement>(app_.Query<IUIElement>())->UpdateCommands();
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return ::IsWindowEnabled(details) != FALSE; }))
      << "Details... off with an exclusion selected";
  ::SendMessageW(details, BM_CLICK, 0, 0);
  const HWND form = ShownFormTitled(L"Excluded window details");
  ASSERT_TRUE(form);
  EXPECT_TRUE(ChildWithText(form, L"Edit", L"#32768"));
  ::SendMessageW(ChildWithText(form, L"Button", L"Cancel"), BM_CLICK, 0, 0);
  EXPECT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsWindow(form); }));
}

// With no exclusion selected the panel below the list shows none: its switch, name and criteria
// are empty and off, and nothing typed or clicked there reaches an exclusion (they stayed
// bound to the exclusion selected last, which the name edit renamed and the window's OK
// saved); selected again, the panel shows that exclusion.
TEST_F(UIDocumentsInTheProgram, TheExclusionPanelShowsNoExclusionWhileNoneIsSelected) {
  auto [owner, form] = OpenExclusionsWindow(*Root(), RefPtr<IUIElement>(app_.Query<IUIElement>()).get());
  ASSERT_TRUE(owner);
  ASSERT_TRUE(form);
  RefPtr<IBOMObject> edit(owner->GetUIElement().get());
  const std::wstring file = folder_ + L"WindowRules.ini";
  const std::string before = FileText(file);
  const std::vector<Shown> lists = ChildrenOf(form, L"SysListView32");
  ASSERT_EQ(lists.size(), 1u);
  const HWND list = lists.front().window;
  const auto select = [&] {
    const int row = RowWithText(list, L"Popup Menu");
    ASSERT_GE(row, 0);
    SelectRow(list, row);
  };
  select();
  const HWND name = ChildWithText(form, L"Edit", L"Popup Menu");
  const HWND criterion = ChildWithText(form, L"Edit", L"#32768");
  const HWND excluded = ChildWithText(form, L"Button", L"Excluded");
  ASSERT_TRUE(name && criterion && excluded) << "the panel does not show the selected exclusion";

  SelectNoRow(list);
  const struct {
    const char* what;
    HWND window;
  } shown[] = {{"name", name}, {"class criterion", criterion}, {"switch", excluded}};
  for (const auto& c : shown) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsWindowEnabled(c.window); })) << "still on";
    if (c.window == excluded) {
      EXPECT_EQ(::SendMessageW(excluded, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    } else {
      EXPECT_EQ(TextOf(c.window), L"") << "still shows the exclusion selected last";
    }
  }
  // What reaches the controls all the same (a program's message, a click the form lets through).
  TypeInto(name, L"Renamed");
  TypeInto(criterion, L"TypedClass");
  ::SendMessageW(excluded, BM_CLICK, 0, 0);
  cadrelle::testing::PumpPosted();
  const std::string item = std::string(kExclusionsPath) + "/Popup Menu";
  EXPECT_FALSE(edit->FindByPath(std::string(kExclusionsPath) + "/Renamed")) << "an exclusion took the typed name";
  EXPECT_EQ(ParamOfPath(edit.get(), item + "/criterions/WINDOWCLASSNAMECRITERION", "criterion_text"), "#32768");
  EXPECT_EQ(ParamOfPath(edit.get(), item, "Enabled"), ParamOfPath(RefPtr<IBOMObject>(app_.get()).get(), "/" + item, "Enabled"));

  select();
  EXPECT_TRUE(cadrelle::testing::PumpUntil([&] { return TextOf(name) == L"Popup Menu"; }))
      << "selected again, the name shows \"" << WideToAnsi(TextOf(name)) << "\"";
  EXPECT_EQ(TextOf(criterion), L"#32768");
  for (const auto& c : shown) EXPECT_TRUE(::IsWindowEnabled(c.window)) << c.what << " off with an exclusion selected";

  RefPtr<IUIElement>(app_.Query<IUIElement>())->UpdateCommands();
  ::SendMessageW(ChildWithText(form, L"Button", L"OK"), BM_CLICK, 0, 0);
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsWindow(form); })) << "OK left the window open";
  EXPECT_EQ(FileText(file), before) << "OK saved what reached no selected exclusion";
}

// The main window opened at a node of one of its navigation trees.
std::string MainWindowAt(const char* page, const char* node) {
  return std::string("\\control={\\name=window_oneof\\context={\\params={\\CurrentChild=main_window_container}"
                     "\\control={\\name=main_window_container/main_navigation_panel/navigation_panel\\context={"
                     "\\params={\\CurrentPage=") +
         page + "}\\control={\\name=" + page + "/navigation_tree\\context={\\params={\\CurrentPath=" + node + "}}}}}}}";
}

// The form's list view once one holds rows (the last such in the order of the form's children);
// null when none did in time.
HWND FilledListView(HWND form) {
  HWND list = nullptr;
  cadrelle::testing::PumpUntil([&] {
    for (const Shown& shown : ChildrenOf(form, L"SysListView32"))
      if (::SendMessageW(shown.window, LVM_GETITEMCOUNT, 0, 0) > 0) list = shown.window;
    return list != nullptr;
  });
  return list;
}

// The hot keys' and the mouse shortcuts' pages show the selected item below their list, without
// changing it (the hot key's panel wrote an invalid key over it); with none selected that
// panel is off and shows none, and what reaches its switches changes no item (they stayed
// bound to the item selected last, whose keys or double click a click changed); selected
// again, the panel is on.
TEST_F(UIDocumentsInTheProgram, TheOptionsItemPanelsShowNoItemWhileNoneIsSelected) {
  const struct {
    const char* page;  // the options tree's node
    const char* list;  // below the main window's main control
    const char* items;
    const char* param;
    const wchar_t* switchText;
    const wchar_t* otherClass;  // the panel's other controls
  } cases[] = {
      {"HotKeysOptions", "main_oneof/hotkeys_options_panel/hotkeys_list", "Options/HotKeys", "hotkey", L"Win",
       L"msctls_hotkey32"},
      {"MouseOptions", "main_oneof/mouse_options_panel/mouse_list", "Options/Mouse", "doubleclick", L"&Double click",
       L"ComboBox"},
  };
  RefPtr<IUI> root = Root();
  ASSERT_TRUE(root);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    root->OpenWindow(kMainWindow, RefPtr<IUIElement>(app_.Query<IUIElement>()).get(), nullptr,
                     MainWindowAt("options_page", c.page), nullptr);
    const HWND form = ShownFormTitled(L"Cadrelle Configuration");
    ASSERT_TRUE(form);
    RefPtr<IUIWindow> window = root->FindWindow(kMainWindow);
    ASSERT_TRUE(window);
    RefPtr<IBOMObject> edit(window->GetUIElement().get());
    RefPtr<IBOMObject> listControl = RefPtr<IBOMObject>(window.get())->FindByPath(std::string("main_control/") + c.list);
    ASSERT_TRUE(listControl) << "the page does not show";
    const HWND list = FilledListView(form);
    ASSERT_TRUE(list) << "no list of items";
    SelectRow(list, 0);
    const std::string item = std::string(c.items) + "/" + ParamOfPath(listControl.get(), "", "UIElementName");
    const std::string before = ParamOfPath(edit.get(), item, c.param);
    ASSERT_NE(before, "(missing)") << item;
    EXPECT_EQ(before, ParamOfPath(RefPtr<IBOMObject>(app_.get()).get(), "/" + item, c.param)) << "showing the item changed it";
    const HWND switchBox = ChildWithText(form, L"Button", c.switchText);
    ASSERT_TRUE(switchBox);
    const std::vector<Shown> others = ChildrenOf(form, c.otherClass);
    ASSERT_FALSE(others.empty());

    SelectNoRow(list);
    EXPECT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsWindowEnabled(switchBox); })) << "the panel is on";
    EXPECT_EQ(::SendMessageW(switchBox, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    for (const Shown& other : others) EXPECT_FALSE(::IsWindowEnabled(other.window));
    ::SendMessageW(switchBox, BM_CLICK, 0, 0);
    cadrelle::testing::PumpPosted();
    EXPECT_EQ(ParamOfPath(edit.get(), item, c.param), before) << item << " changed with nothing selected";

    SelectRow(list, 0);
    EXPECT_TRUE(cadrelle::testing::PumpUntil([&] { return ::IsWindowEnabled(switchBox) != FALSE; }))
        << "the panel is off with an item selected";
    window->Close(true);
    ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return !root->FindWindow(kMainWindow); }));
  }
}

// The program's language file names every key the program names in words, and names it as
// the built-in table does (a translation starts from these texts).
TEST_F(UIDocumentsInTheProgram, TheLanguageFileNamesTheKeysAsTheProgramDoes) {
  TMultiLanguages* languages = GetLanguageManager();
  ASSERT_TRUE(languages);
  std::vector<std::wstring> fromTheFile;
  for (unsigned key = 0; key <= 0xFF; ++key) fromTheFile.push_back(KeyName(key));
  SetKeyNameTexts({});
  int named = 0;
  for (unsigned key = 1; key <= 0xFF; ++key) {
    const std::wstring id = L"KEY_" + std::to_wstring(key);
    if (LanguageStringExists(id)) ++named;
    EXPECT_EQ(WideToAnsi(fromTheFile[key]), WideToAnsi(KeyName(key))) << WideToAnsi(id);
  }
  ApplyLanguageKeyNames(languages->Strings);
  EXPECT_GE(named, 93) << "keys the program names in words without a text in the language file";
}

// The list view's text of a row in a column.
std::wstring CellText(HWND list, int row, int column) {
  wchar_t shown[128] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = shown;
  item.cchTextMax = 128;
  ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return shown;
}

// The options' hot keys show their keys as Windows names them (they read "Win+190", "Win+67"
// and "Ctrl+Alt+109"); a hot key the options file holds loads into the page's key box and
// switches, and a combination pressed into the box is stored as its key with its modifiers
// (Ctrl+F9 was stored as the key 16504) and shown so in the list.
TEST_F(UIDocumentsInTheProgram, TheHotKeysPageNamesItsKeysAndStoresTheKeyPressedIntoItsBox) {
  RefPtr<IUI> root = Root();
  ASSERT_TRUE(root);
  root->OpenWindow(kMainWindow, RefPtr<IUIElement>(app_.Query<IUIElement>()).get(), nullptr,
                   MainWindowAt("options_page", "HotKeysOptions"), nullptr);
  const HWND form = ShownFormTitled(L"Cadrelle Configuration");
  ASSERT_TRUE(form);
  RefPtr<IUIWindow> window = root->FindWindow(kMainWindow);
  ASSERT_TRUE(window);
  RefPtr<IBOMObject> edit(window->GetUIElement().get());
  RefPtr<IBOMObject> listControl =
      RefPtr<IBOMObject>(window.get())->FindByPath("main_control/main_oneof/hotkeys_options_panel/hotkeys_list");
  ASSERT_TRUE(listControl);
  const HWND list = FilledListView(form);
  ASSERT_TRUE(list) << "no list of hot keys";
  const int rows = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  std::set<std::wstring> keys;
  for (int row = 0; row < rows; ++row) keys.insert(CellText(list, row, 1));
  for (const wchar_t* expected : {L"Win+.", L"Win+C", L"Win+F5", L"Ctrl+Alt+Num -"})
    EXPECT_TRUE(keys.count(expected)) << WideToAnsi(expected) << " is not shown";

  int row = -1;
  for (int r = 0; r < rows && row < 0; ++r)
    if (CellText(list, r, 1) == L"Win+.") row = r;
  ASSERT_GE(row, 0);
  SelectRow(list, row);
  const std::string item = "Options/HotKeys/" + ParamOfPath(listControl.get(), "", "UIElementName");
  ASSERT_EQ(ParamOfPath(edit.get(), item, "hotkey"), "Win+190");
  HWND box = nullptr;
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] {
    const std::vector<Shown> boxes = ChildrenOf(form, L"msctls_hotkey32");
    box = boxes.empty() ? nullptr : boxes.front().window;
    return box && LOBYTE(::SendMessageW(box, HKM_GETHOTKEY, 0, 0)) == VK_OEM_PERIOD;
  })) << "the stored key is not in the box";
  const HWND win = ChildWithText(form, L"Button", L"Win");
  const HWND ctrl = ChildWithText(form, L"Button", L"Ctrl");
  ASSERT_TRUE(win && ctrl);
  EXPECT_EQ(::SendMessageW(win, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(::SendMessageW(ctrl, BM_GETCHECK, 0, 0), BST_UNCHECKED);

  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] {
    ::SetForegroundWindow(form);
    return ::GetForegroundWindow() == form;
  }));
  ::SetFocus(box);
  ASSERT_EQ(::GetFocus(), box);
  cadrelle::testing::TypeWithControl(VK_F9);
  EXPECT_TRUE(cadrelle::testing::PumpUntil([&] { return ParamOfPath(edit.get(), item, "hotkey") == "Win+Ctrl+120"; }))
      << ParamOfPath(edit.get(), item, "hotkey");
  EXPECT_TRUE(cadrelle::testing::PumpUntil([&] { return CellText(list, row, 1) == L"Win+Ctrl+F9"; }))
      << WideToAnsi(CellText(list, row, 1));
  EXPECT_EQ(::SendMessageW(ctrl, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(LOBYTE(::SendMessageW(box, HKM_GETHOTKEY, 0, 0)), VK_F9);
  window->Close(true);
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return !root->FindWindow(kMainWindow); }));
}

// The mouse page tells its items apart by where and how the window is clicked: an action has an
// item for the title bar and one for the minimize button (the list read "Minimize to tray" and
// "Minimize to screen edge" twice each, and nothing more), and a place chosen below the list
// shows in the item's row.
TEST_F(UIDocumentsInTheProgram, TheMousePageSaysWhereAndHowEachItemIsClicked) {
  RefPtr<IUI> root = Root();
  ASSERT_TRUE(root);
  root->OpenWindow(kMainWindow, RefPtr<IUIElement>(app_.Query<IUIElement>()).get(), nullptr,
                   MainWindowAt("options_page", "MouseOptions"), nullptr);
  const HWND form = ShownFormTitled(L"Cadrelle Configuration");
  ASSERT_TRUE(form);
  const HWND list = FilledListView(form);
  ASSERT_TRUE(list) << "no list of mouse shortcuts";
  const auto rowText = [&](int row) {
    return CellText(list, row, 0) + L" | " + CellText(list, row, 1) + L" | " + CellText(list, row, 2);
  };
  const int rows = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  std::set<std::wstring> shown;
  for (int row = 0; row < rows; ++row)
    EXPECT_TRUE(shown.insert(rowText(row)).second) << "two rows read " << WideToAnsi(rowText(row));
  for (const wchar_t* expected : {L"Minimize to tray | Title bar | Ctrl + right button",
                                  L"Minimize to tray | Minimize button | Right button",
                                  L"Minimize to screen edge | Title bar | Ctrl + middle button",
                                  L"Minimize to screen edge | Minimize button | Middle button",
                                  L"Minimize | Title bar | Win + right button"})
    EXPECT_TRUE(shown.count(expected)) << WideToAnsi(expected) << " is not shown";

  int row = -1;
  for (int r = 0; r < rows && row < 0; ++r)
    if (rowText(r) == L"Minimize to tray | Minimize button | Right button") row = r;
  ASSERT_GE(row, 0);
  SelectRow(list, row);
  HWND place = nullptr;
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] {
    for (const Shown& box : ChildrenOf(form, L"ComboBox"))
      if (TextOf(box.window) == L"Minimize button") place = box.window;
    return place != nullptr;
  })) << "the item's window part is not in a box below the list";
  ChooseInBox(place, L"Close button");
  EXPECT_TRUE(cadrelle::testing::PumpUntil([&] { return CellText(list, row, 1) == L"Close button"; }))
      << WideToAnsi(rowText(row));
  RefPtr<IUIWindow> window = root->FindWindow(kMainWindow);
  ASSERT_TRUE(window);
  window->Close(true);
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return !root->FindWindow(kMainWindow); }));
}

// Stands between a closing window and the selector that waits for its result: the selector's
// handled value right after it took the result (the program's next update of its commands
// answers the selector and sets that value again).
class HandledWhenApplied : public RefCounted<IUIModalResultSink> {
 public:
  explicit HandledWhenApplied(RefPtr<IUICommand> selector) : selector_(std::move(selector)) {}
  void ApplyModalResult(int32_t result) override {
    if (RefPtr<IUIModalResultSink> sink = selector_.Query<IUIModalResultSink>()) sink->ApplyModalResult(result);
    handled = selector_->GetHandled();
    applied = true;
  }
  bool applied = false;
  int32_t handled = 1;

 private:
  RefPtr<IUICommand> selector_;
};

// The rule list's "copy settings from": the chooser lists every rule but the selected one;
// Cancel copies nothing, OK with no rule chosen copies nothing and leaves the command
// unhandled, OK copies the chosen rule's actions into the edit of the list's window, which its
// Apply saves.
TEST_F(UIDocumentsInTheProgram, TheCopyWindowChoosesTheRuleWhoseSettingsTheSelectedRuleTakesOver) {
  RefPtr<IUI> root = Root();
  ASSERT_TRUE(root);
  // The list of rules with its tool bar, shown in a window of its own (the panel the rules
  // name for themselves).
  const std::string rulesPanel = std::string("\\control={\\name=") + kRulePanelConverterPath +
                                 "\\context={\\params={\\UIElementName=BL/window_rules}}}";
  RefPtr<IUIWindow> listWindow = root->OpenWindowAlias("rules", kRuleWindowName, RefPtr<IUIElement>(app_.Query<IUIElement>()).get(),
                                                 nullptr, rulesPanel);
  ASSERT_TRUE(listWindow);
  const HWND listForm = ShownFormTitled(L"Window rule");
  ASSERT_TRUE(listForm);
  RefPtr<IBOMObject> list;
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] {
    list = RefPtr<IBOMObject>(listWindow.get())->FindByPath("window_oneof/main_panel/window_rules_detail_panel/rules_list");
    return list != nullptr;
  }));
  // "Other" selected in the list, as a click selects it.
  HWND listRows = nullptr;
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] {
    const std::vector<Shown> shown = ChildrenOf(listForm, L"SysListView32");
    listRows = shown.size() == 1 ? shown.front().window : nullptr;
    return listRows != nullptr;
  }));
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return ::SendMessageW(listRows, LVM_GETITEMCOUNT, 0, 0) == 2; }));
  SelectRow(listRows, RowWithText(listRows, L"Other"));
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return ParamOfPath(list.get(), ".", "UIElementName") == "Other"; }));
  RefPtr<IUICommand> copy = list->FindByPath("commands/CopyRuleSettings").Query<IUICommand>();
  ASSERT_TRUE(copy);
  copy->Update();
  EXPECT_TRUE(copy->GetEnabled());
  RefPtr<IBOMObject> listEdit(listWindow->GetUIElement().get());
  RefPtr<IBOMObject> app(app_.get());
  const std::string trayMode = "window_rules/Other/actions/AltMinimize";
  ASSERT_EQ(ParamOfPath(listEdit->FindByPath("BL").get(), trayMode, "tray_icon_mode"), "toggle");
  const std::wstring file = folder_ + L"WindowRules.ini";
  const std::string before = FileText(file);

  enum class Close { Cancel, OkWithNoneChosen, Ok };
  for (const Close close : {Close::Cancel, Close::OkWithNoneChosen, Close::Ok}) {
    const bool ok = close != Close::Cancel;
    const bool chosen = close != Close::OkWithNoneChosen;
    SCOPED_TRACE(!ok ? "Cancel" : chosen ? "OK" : "OK with no rule chosen");
    copy->Execute();
    const HWND form = ShownFormTitled(L"Copy settings from another rule");
    ASSERT_TRUE(form);
    const auto result = MakeRef<HandledWhenApplied>(copy);
    RefPtr<IUIModalResultSource> chooser = app->FindByPath("/UI/copy_rule_window").Query<IUIModalResultSource>();
    ASSERT_TRUE(chooser && chooser->SetModalResultSink(result.get()));
    const std::vector<Shown> lists = ChildrenOf(form, L"SysListView32");
    ASSERT_EQ(lists.size(), 1u);
    const HWND rows = lists.front().window;
    // Every rule but the one that takes the settings.
    ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return ::SendMessageW(rows, LVM_GETITEMCOUNT, 0, 0) == 1; }))
        << ::SendMessageW(rows, LVM_GETITEMCOUNT, 0, 0) << " rows";
    EXPECT_EQ(RowWithText(rows, L"Notes"), 0);
    if (!ok) {
      RECT place{};
      ::GetWindowRect(form, &place);
      ASSERT_TRUE(cadrelle::testing::SettledScreen(place));
      KeepScreenshot("copy_rule_window");
      ExpectButtonRow(form, {L"OK", L"Cancel"});
    }
    if (chosen)
      SelectRow(rows, 0);
    else
      DeselectRows(rows);
    ::SendMessageW(ChildWithText(form, L"Button", ok ? L"OK" : L"Cancel"), BM_CLICK, 0, 0);
    ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsWindow(form) && result->applied; }))
        << "the chooser stayed open, or its result never came";
    EXPECT_EQ(ParamOfPath(listEdit->FindByPath("BL").get(), trayMode, "tray_icon_mode"),
              close == Close::Ok ? "permanent" : "toggle");
    EXPECT_EQ(result->handled, close == Close::Ok ? -1 : 0) << "a copy of nothing reported as done";
  }
  EXPECT_EQ(ParamOfPath(app.get(), "/BL/" + trayMode, "tray_icon_mode"), "toggle") << "copied past the list's window";
  EXPECT_EQ(FileText(file), before) << "the chooser saved";
  RefPtr<IUIElement>(app_.Query<IUIElement>())->UpdateCommands();
  ::SendMessageW(ChildWithText(listForm, L"Button", L"Apply"), BM_CLICK, 0, 0);
  EXPECT_EQ(ParamOfPath(app.get(), "/BL/" + trayMode, "tray_icon_mode"), "permanent");
  EXPECT_NE(FileText(file), before) << "Apply did not save the copy";
}

// The crosshair of a rule's window fills the rule's criteria in the window's edit with each
// window it points at: the rule itself keeps its criteria until the window applies.
TEST_F(UIDocumentsInTheProgram, TheCrosshairFillsTheCriteriaInsideTheRulesWindow) {
  RefPtr<IBOMObject> app(app_.get());
  RefPtr<IUIElement> rule = app->FindByPath("/BL/window_rules/Notes").Query<IUIElement>();
  ASSERT_TRUE(rule);
  ASSERT_TRUE(ExecuteNamedCommand(rule.get(), nullptr, "EditListItem"));
  ASSERT_TRUE(ShownFormTitled(L"Notes"));
  RefPtr<IUIWindow> window = Root()->FindWindow(std::string(kRuleWindowName) + "_Notes");
  ASSERT_TRUE(window);
  const std::string page = "window_oneof/main_panel/window_rule_detail_panel/detailed_panel/window_rule_panel";
  RefPtr<IBOMObject> picker;
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] {
    picker = RefPtr<IBOMObject>(window.get())->FindByPath(page + "/criterions/find_window");
    return picker && picker->GetParamDef("UIElement", Value()).Query<IUIElement>() != nullptr;
  }));
  const std::string criterion = "/BL/window_rules/Notes/conditions/DefaultCondition/criterions/WINDOWCLASSNAMECRITERION";
  RefPtr<IBOMObject> edit(window->GetUIElement().get());
  {
    // As the crosshair reports a window: its record, published for the change.
    const PublishedWindow pointed(TWindowInfo{nullptr, "pointed.exe", "PointedClass", "Pointed"});
    picker->SetParam("WindowHandle", Value::Int64(pointed.Token()));
  }
  EXPECT_EQ(ParamOfPath(edit.get(), criterion.substr(1), "criterion_text"), "PointedClass");
  EXPECT_EQ(ParamOfPath(app.get(), criterion, "criterion_text"), "NotesClass") << "filled past the window's edit";
}

// A window enumeration callback must have the system's calling convention, which a lambda does
// not get in the 32-bit build.
BOOL CALLBACK FindShownWindowList(HWND window, LPARAM found) {
  if (auto* shown = dynamic_cast<TSelectWindowFromListForm*>(widgets::WinWidget::FromHandle(window)))
    if (::IsWindowVisible(window)) *reinterpret_cast<TSelectWindowFromListForm**>(found) = shown;
  return TRUE;
}

// "From list..." of a rule's window: the window chosen in the list and confirmed with OK fills
// the rule's class, file and caption in the window's edit, as the crosshair does.
TEST_F(UIDocumentsInTheProgram, TheWindowListFillsTheCriteriaInsideTheRulesWindow) {
  RefPtr<IBOMObject> app(app_.get());
  const HWND form = OpenRuleWindow(*app, "Notes");
  ASSERT_TRUE(form);
  const HWND fromList = ChildWithText(form, L"Button", L"From &list...");
  ASSERT_TRUE(fromList);
  ASSERT_TRUE(ChildWithText(form, L"Edit", L"NotesClass"));
  // The window the user picks: one of this process, shown, so that the list offers it.
  const HWND listed = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"Listed window", WS_POPUP | WS_VISIBLE, 700, 500,
                                        60, 40, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(listed);
  // The program's run loop has its widget application, which the list form needs.
  widgets::Application application;
  ::SendMessageW(fromList, BM_CLICK, 0, 0);
  TSelectWindowFromListForm* list = nullptr;
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] {
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindShownWindowList, reinterpret_cast<LPARAM>(&list));
    return list != nullptr;
  })) << "no window list";
  const HWND rows = list->WindowsListView().Handle();
  const int row = RowWithText(rows, L"Listed window");
  ASSERT_GE(row, 0);
  SelectRow(rows, row);
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return ::IsWindowEnabled(list->OKButton().Handle()) != FALSE; }));
  ::SendMessageW(list->OKButton().Handle(), BM_CLICK, 0, 0);
  std::string texts;
  const bool filled = cadrelle::testing::PumpUntil([&] {
    const std::vector<Shown> edits = ChildrenOf(form, L"Edit");
    texts.clear();
    for (const Shown& e : edits) texts += " \"" + WideToAnsi(e.text) + "\"";
    return WithText(edits, L"Static") && WithText(edits, L"Listed window") &&
           std::any_of(edits.begin(), edits.end(), [](const Shown& e) {
             std::wstring text = e.text;
             for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
             return text.find(L"ui_documents_tests") != std::wstring::npos;  // the program's file
           });
  }, 5000);
  ::DestroyWindow(listed);
  EXPECT_TRUE(filled) << "edits:" << texts;
  const std::string criteria = "/BL/window_rules/Notes/conditions/DefaultCondition/criterions/";
  EXPECT_EQ(ParamOfPath(app.get(), criteria + "WINDOWCLASSNAMECRITERION", "criterion_text"), "NotesClass")
      << "filled past the window's edit";
}

// Every window shows its commands' true states as it first shows, before any periodic refresh:
// a window opened without a change (the main window, a rule's window, a details window over
// it) has Apply off; one its opener changes right after opening it (a new rule's window) has
// Apply on once the messages already posted are handled, before anything is drawn.
TEST_F(UIDocumentsInTheProgram, EveryWindowShowsItsCommandsTrueStatesAsItFirstShows) {
  RefPtr<IUI> root = Root();
  ASSERT_TRUE(root);
  RefPtr<IBOMObject> app(app_.get());
  const auto applyEnabled = [](HWND form) {
    const HWND apply = ChildWithText(form, L"Button", L"Apply");
    EXPECT_TRUE(apply) << "no Apply";
    return apply && ::IsWindowEnabled(apply);
  };
  const auto closeAll = [&] {
    for (const auto& window : OpenWindows(*root)) window->Close(true);
    ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return OpenWindows(*root).empty(); }));
  };

  root->OpenWindow(kMainWindow, RefPtr<IUIElement>(app_.Query<IUIElement>()).get(), nullptr, "", nullptr);
  HWND form = ShownFormTitled(L"Cadrelle Configuration");
  ASSERT_TRUE(form);
  EXPECT_FALSE(applyEnabled(form)) << "main window";
  closeAll();

  RefPtr<IUIElement> rule = app->FindByPath("/BL/window_rules/Notes").Query<IUIElement>();
  ASSERT_TRUE(rule);
  ASSERT_TRUE(ExecuteNamedCommand(rule.get(), nullptr, "EditListItem"));
  const HWND ruleForm = ShownFormTitled(L"Notes");
  ASSERT_TRUE(ruleForm);
  EXPECT_FALSE(applyEnabled(ruleForm)) << "rule window";
  const HWND details = ChildWithText(ruleForm, L"Button", L"&Details...");
  ASSERT_TRUE(details);
  ::SendMessageW(details, BM_CLICK, 0, 0);
  form = ShownFormTitled(L"Rule details");
  ASSERT_TRUE(form);
  EXPECT_FALSE(applyEnabled(form)) << "details window";
  closeAll();

  RefPtr<IUICommand> add = CreateBOMObject("bomuicommand", "AddListItem").Query<IUICommand>();
  ASSERT_TRUE(add);
  add->AddParam("AutoOpenWindow", Value(true), 0);
  RefPtr<IUIElement> rules = app->FindByPath("/BL/window_rules").Query<IUIElement>();
  ASSERT_TRUE(rules);
  rules->ExecuteCommand(add.get(), rules.get());
  EXPECT_EQ(add->GetHandled(), -1);
  form = ShownForm();
  ASSERT_TRUE(form);
  cadrelle::testing::PumpPosted();
  EXPECT_TRUE(applyEnabled(form)) << "new rule's window";
}

// The rule list's Ins makes a new rule inside a window of its own: Cancel there (No to the
// close question) takes it back, from the tree and from the list, and a later Apply of the main
// window saves nothing of it; OK there saves it, and the list shows it.
TEST_F(UIDocumentsInTheProgram, TheRuleListsNewRuleGoesWithCancelInItsWindow) {
  RefPtr<IUI> root = Root();
  ASSERT_TRUE(root);
  root->OpenWindow(kMainWindow, RefPtr<IUIElement>(app_.Query<IUIElement>()).get(), nullptr, "", nullptr);
  const HWND mainForm = ShownFormTitled(L"Cadrelle Configuration");
  ASSERT_TRUE(mainForm);
  const RefPtr<IUIWindow> mainWindow = root->FindWindow(kMainWindow);
  ASSERT_TRUE(mainWindow);
  HWND list = nullptr;
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] {
    for (const Shown& shown : ChildrenOf(mainForm, L"SysListView32"))
      if (::SendMessageW(shown.window, LVM_GETITEMCOUNT, 0, 0) == 2) list = shown.window;
    return list != nullptr;
  })) << "the main window shows no list of the two rules";
  auto* form = dynamic_cast<widgets::Form*>(widgets::WinWidget::FromHandle(mainForm));
  ASSERT_TRUE(form);
  RefPtr<IBOMObject> app(app_.get());
  const std::wstring file = folder_ + L"WindowRules.ini";
  const std::string before = ReadFileText(file);
  const std::string added = "BL/window_rules/Window rule 1";
  int answer = IDNO;
  cadrelle::testing::DialogAnswerer answerer([&](HWND box) { ::PostMessageW(box, WM_COMMAND, answer, 0); });

  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    // Ins in the list, as the form hands a key to the control with the focus.
    ::SetFocus(list);
    const MSG ins{list, WM_KEYDOWN, VK_INSERT, 0x01520001};
    ASSERT_TRUE(form->HandleShortcut(ins)) << "Ins is no key of the list";
    const RefPtr<IUIWindow> ruleWindow = root->FindWindow(std::string(kRuleWindowName) + "_Window rule 1");
    ASSERT_TRUE(ruleWindow) << "Ins opened no window of the new rule";
    RefPtr<IBOMObject> ruleEdit(ruleWindow->GetUIElement().get());
    ASSERT_TRUE(ruleEdit && ruleEdit->FindByPath(added)) << "the new rule is not in its window's edit";
    const HWND ruleForm = ShownFormTitled(L"Window rule");
    ASSERT_TRUE(ruleForm);
    ::SendMessageW(ChildWithText(ruleForm, L"Button", ok ? L"OK" : L"Cancel"), BM_CLICK, 0, 0);
    ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsWindow(ruleForm); })) << "the rule's window stays";
    cadrelle::testing::PumpPosted();
    EXPECT_EQ(app->FindByPath("/" + added) != nullptr, ok) << "in the rules";
    EXPECT_EQ(RefPtr<IBOMObject>(mainWindow->GetUIElement().get())->FindByPath(added) != nullptr, ok)
        << "in the main window's edit";
    EXPECT_EQ(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), ok ? 3 : 2) << "rows of the list";
    EXPECT_EQ(RowWithText(list, L"Window rule 1") >= 0, ok) << "a row of the new rule";
    if (ok) {
      EXPECT_NE(ReadFileText(file).find("Window rule 1"), std::string::npos) << "OK did not save the new rule";
      continue;
    }
    EXPECT_EQ(answerer.answered, 1) << "Cancel with the new rule asked nothing";
    // The main window's apply, run whether it is on or not, saves what the tree holds changed.
    RefPtr<IUICommand> apply = RefPtr<IBOMObject>(mainWindow.get())->FindByPath("commands/AppSave").Query<IUICommand>();
    ASSERT_TRUE(apply);
    apply->Execute();
    EXPECT_EQ(ReadFileText(file), before) << "the taken back rule was saved";
  }
}

// A window's lists change the window's edit: the main window's rule list deletes and moves
// rules, a rule window's list of the default rule's exclusions adds one. The list shows the
// change at once (and its Undo and Redo too), the rules keep their own until the window
// applies, the window's Cancel (No to the close question) takes the change back, and its Apply
// saves it.
TEST_F(UIDocumentsInTheProgram, AWindowsListChangesTheWindowsEditOnly) {
  RefPtr<IUI> root = Root();
  ASSERT_TRUE(root);
  RefPtr<IBOMObject> app(app_.get());
  RefPtr<IUIElement> appElement = app_.Query<IUIElement>();
  const std::wstring file = folder_ + L"WindowRules.ini";
  using Names = std::vector<std::string>;
  const auto itemsOf = [&](const std::string& path) {
    Names names;
    RefPtr<IBOMObject> list = app->FindByPath(path);
    RefPtr<IBOMCollection> items = list ? list->GetContent() : nullptr;
    for (int i = 0; items && i < items->Count(); ++i) names.push_back(items->GetItemI(i)->GetName());
    return names;
  };
  const auto rows = [](HWND list) {
    Names shown;
    for (int row = 0; row < static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); ++row) {
      wchar_t text[128] = {};
      LVITEMW item{};
      item.pszText = text;
      item.cchTextMax = 128;
      ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
      shown.push_back(WideToAnsi(text));
    }
    return shown;
  };
  const auto sorted = [](Names names) {
    std::sort(names.begin(), names.end());
    return names;
  };
  const auto without = [](Names names, const std::string& name) {
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
    return names;
  };
  const auto openMain = [&] {
    root->OpenWindow(kMainWindow, appElement.get(), nullptr, "", nullptr);
    return ShownFormTitled(L"Cadrelle Configuration");
  };
  const auto openExclusions = [&] {
    root->OpenWindowAlias("exclusions", kRuleWindowName, appElement.get(), nullptr,
                          std::string("\\control={\\name=") + kRulePanelConverterPath +
                              "\\context={\\params={\\UIElementName=BL/DefaultWindowRule/conditions}}}");
    return ShownFormTitled(L"Window rule");
  };
  cadrelle::testing::DialogAnswerer answerer([](HWND box) { ::PostMessageW(box, WM_COMMAND, IDNO, 0); });
  struct Case {
    const char* what;
    std::function<HWND()> open;
    std::string items;                   // the list in the tree
    const wchar_t* selected;             // the row selected first; none: no row
    const char* command;
    std::function<Names(const Names&)> after;
    bool ordered;                        // the list's rows and the saved items keep the order
  } const cases[] = {
      {"a rule moved up", openMain, "/BL/window_rules", L"Other", "MoveUpListItem",
       [](const Names&) { return Names{"Other", "Notes"}; }, true},
      {"a rule deleted", openMain, "/BL/window_rules", L"Other", "DeleteListItem",
       [&](const Names& before) { return without(before, "Other"); }, true},
      {"an exclusion added", openExclusions, "/BL/DefaultWindowRule/conditions", nullptr, "AddListItem",
       [](Names before) {
         before.push_back("Excluded window 1");
         return before;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Names before = itemsOf(c.items);
    const Names after = c.after(before);
    const auto same = [&](const Names& a, const Names& b) { return c.ordered ? a == b : sorted(a) == sorted(b); };
    const std::string saved = ReadFileText(file);
    for (const bool apply : {false, true}) {
      SCOPED_TRACE(apply ? "Apply" : "Cancel");
      const HWND form = c.open();
      ASSERT_TRUE(form);
      HWND list = nullptr;
      ASSERT_TRUE(cadrelle::testing::PumpUntil([&] {
        for (const Shown& shown : ChildrenOf(form, L"SysListView32"))
          if (same(rows(shown.window), before)) list = shown.window;
        return list != nullptr;
      })) << "the window shows no list of the items";
      // The row selected as a click selects it, then the list's command, as its key runs it.
      if (c.selected) SelectRow(list, RowWithText(list, c.selected));
      cadrelle::testing::PumpPosted();
      auto* control = dynamic_cast<TUIControl*>(widgets::WinWidget::FromHandle(list)->Owner());
      ASSERT_TRUE(control);
      RefPtr<IUICommand> command = RefPtr<IBOMObject>(static_cast<IUIControl*>(control))
                                       ->FindByPath(std::string("commands/") + c.command)
                                       .Query<IUICommand>();
      ASSERT_TRUE(command);
      command->Execute();
      // The list sorts again with the program's next refresh of its commands.
      EXPECT_TRUE(cadrelle::testing::PumpUntil([&] { return same(rows(list), after); }))
          << "the list does not show the change";
      EXPECT_EQ(itemsOf(c.items), before) << "the tree changed before the window applied";
      if (!apply) {
        // The window's Undo takes the change back in the list, its Redo makes it again.
        RefPtr<IUIWindow> window = control->GetWindow();
        ASSERT_TRUE(window);
        for (const char* step : {"Undo", "Redo"}) {
          RefPtr<IUICommand> history = RefPtr<IBOMObject>(window.get())->FindByPath(std::string("commands/") + step).Query<IUICommand>();
          ASSERT_TRUE(history);
          history->Execute();
          const Names wanted = std::string(step) == "Undo" ? before : after;
          EXPECT_TRUE(cadrelle::testing::PumpUntil([&] { return same(rows(list), wanted); })) << step << " does not show";
        }
      }
      const int asked = answerer.answered;
      ::SendMessageW(ChildWithText(form, L"Button", apply ? L"Apply" : L"Cancel"), BM_CLICK, 0, 0);
      if (!apply) {
        ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsWindow(form); })) << "Cancel left the window open";
        EXPECT_EQ(answerer.answered, asked + 1) << "Cancel with the change asked nothing";
        EXPECT_EQ(itemsOf(c.items), before) << "Cancel did not take the change back";
        EXPECT_EQ(ReadFileText(file), saved);
        continue;
      }
      EXPECT_TRUE(same(itemsOf(c.items), after)) << "Apply did not put the change into the tree";
      // What came or went is in the saved file or not (items of the template that stay as
      // they are are not written), in the list's order.
      const std::string written = ReadFileText(file);
      std::size_t last = 0;
      for (const std::string& name : after) {
        const std::size_t at = written.find("name=\"" + name + "\"");
        if (std::find(before.begin(), before.end(), name) == before.end()) {
          EXPECT_NE(at, std::string::npos) << name << " is not saved";
        }
        if (c.ordered && at != std::string::npos) {
          EXPECT_GT(at, last) << name << " is saved out of its place";
          last = at;
        }
      }
      for (const std::string& name : before)
        if (std::find(after.begin(), after.end(), name) == after.end()) {
          EXPECT_EQ(written.find("name=\"" + name + "\""), std::string::npos) << name << " is saved";
        }
      ::SendMessageW(ChildWithText(form, L"Button", L"Cancel"), BM_CLICK, 0, 0);
      ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return !::IsWindow(form); })) << "the applied window did not close";
    }
  }
}



// The navigation column keeps its width for the next session as a width at every density: the
// main window closed at 144 pixels per inch opens at 96 with the column as wide as it first was
// (it came back 1.5 times too wide, and wider with each such round), and a width given to it at
// 144 comes back at 96 as two thirds of it.
TEST_F(UIDocumentsInTheProgram, TheNavigationColumnKeepsItsWidthAcrossDensities) {
  const struct {
    int givenAt144;  // 0: the column keeps the width the density gave it
    int nextAt96;
  } rounds[] = {{0, 240}, {0, 240}, {300, 200}, {0, 200}};
  int expected = 240;
  for (const auto& round : rounds) {
    SCOPED_TRACE("opened at " + std::to_string(expected) + ", given " + std::to_string(round.givenAt144));
    RefPtr<IUI> root = Root();
    ASSERT_TRUE(root);
    root->OpenWindow(kMainWindow, RefPtr<IUIElement>(app_.Query<IUIElement>()).get(), nullptr, "", nullptr);
    const HWND form = ShownFormTitled(L"Cadrelle Configuration");
    ASSERT_TRUE(form);
    RefPtr<IUIWindow> window = root->FindWindow(kMainWindow);
    ASSERT_TRUE(window);
    RefPtr<IUIControl> column =
        RefPtr<IBOMObject>(window.get())->FindByPath("main_control/main_navigation_panel").Query<IUIControl>();
    ASSERT_TRUE(column);
    auto* panel = dynamic_cast<widgets::WinWidget*>(column->GetControl());
    const HWND shown = panel ? panel->HandleIfExists() : nullptr;
    ASSERT_TRUE(shown);
    const auto width = [&] {
      RECT place{};
      ::GetWindowRect(shown, &place);
      return static_cast<int>(place.right - place.left);
    };
    auto* widget = dynamic_cast<widgets::Form*>(widgets::WinWidget::FromHandle(form));
    ASSERT_TRUE(widget);
    ASSERT_EQ(widget->FormPixelsPerInch(), 96);
    EXPECT_EQ(width(), expected);

    RECT place{};
    ::GetWindowRect(form, &place);
    RECT suggested{place.left, place.top, place.left + ::MulDiv(place.right - place.left, 144, 96),
                   place.top + ::MulDiv(place.bottom - place.top, 144, 96)};
    ::SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    ASSERT_EQ(widget->FormPixelsPerInch(), 144);
    EXPECT_EQ(width(), ::MulDiv(expected, 144, 96));
    if (round.givenAt144) {
      // What the splitter's drag does to the column.
      column->GetControl()->SetWidth(round.givenAt144);
      EXPECT_EQ(width(), round.givenAt144);
    }
    window->Close(true);
    ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return !root->FindWindow(kMainWindow); }));
    ReloadApp();  // the next start: the preferences go through the file
    expected = round.nextAt96;
  }
}

// --------------------------------------------------------------------------- shown texts

// The pass at 144 pixels per inch stands for a screen of that density, larger than the tests'
// 800 by 600: there the window takes the size the system suggests. Here the system would hold a
// sizable window to this screen's track size (Wine does so or not by the frame it gives the
// window in the session), and cut texts that a user at 144 never sees cut.
LRESULT CALLBACK TrackAsALargerScreen(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR suggested) {
  const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
  if (message == WM_GETMINMAXINFO) {
    const RECT& size = *reinterpret_cast<const RECT*>(suggested);
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    info->ptMaxTrackSize.x = std::max<LONG>(info->ptMaxTrackSize.x, size.right - size.left);
    info->ptMaxTrackSize.y = std::max<LONG>(info->ptMaxTrackSize.y, size.bottom - size.top);
  }
  return result;
}

// Every text of the form whole and in words, at the density it has and after a change to
// 144 pixels per inch (the window grown with it, as the system suggests); a screenshot of it
// at each density stays as the run's evidence.
void ExpectTextsWhole(HWND window, const std::string& what) {
  auto* form = dynamic_cast<widgets::Form*>(widgets::WinWidget::FromHandle(window));
  ASSERT_TRUE(form) << what;
  ASSERT_EQ(form->FormPixelsPerInch(), 96);
  RECT suggested{};
  // Also when an assertion returns early: the window outlives this function.
  struct Unsubclass {
    HWND window;
    ~Unsubclass() { ::RemoveWindowSubclass(window, &TrackAsALargerScreen, 1); }
  } unsubclass{window};
  for (const int ppi : {96, 144}) {
    SCOPED_TRACE(what + " at " + std::to_string(ppi) + " ppi");
    if (ppi != form->FormPixelsPerInch()) {
      RECT place{};
      ::GetWindowRect(window, &place);
      suggested = {0, 0, ::MulDiv(place.right - place.left, ppi, 96), ::MulDiv(place.bottom - place.top, ppi, 96)};
      ASSERT_TRUE(::SetWindowSubclass(window, &TrackAsALargerScreen, 1, reinterpret_cast<DWORD_PTR>(&suggested)));
      ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(ppi, ppi), reinterpret_cast<LPARAM>(&suggested));
      ASSERT_EQ(form->FormPixelsPerInch(), ppi);
    }
    // Where the whole window shows on the screen.
    ::SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    cadrelle::testing::PumpPosted();
    RECT place{};
    ::GetWindowRect(window, &place);
    ASSERT_TRUE(cadrelle::testing::SettledScreen(place));
    KeepScreenshot(("texts_" + what + "_" + std::to_string(ppi)).c_str());
    RECT client{};
    ::GetClientRect(window, &client);
    ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    std::printf("the window's client area on it: %ld %ld %ld %ld\n", client.left, client.top, client.right, client.bottom);
    for (const testing::TextFault& fault : testing::CheckShownTexts(*form))
      ADD_FAILURE() << fault.where << ": " << fault.what;
  }
}

// Every page of the main window and every window of the documents, as the program opens them,
// with the words a user reads in them.
TEST_F(UIDocumentsInTheProgram, EveryPageAndWindowShowsItsTextsWholeAndInWords) {
  // Each case starts the program afresh: what the windows keep for the next session (the
  // page shown, the sizes) is no part of the next case.
  RefPtr<IUI> root;
  IUIElement* app = nullptr;
  const auto mainWindow = [&](const char* page, const char* node) {
    return [&root, &app, page, node] {
      root->OpenWindow(kMainWindow, app, nullptr, MainWindowAt(page, node), nullptr);
      return ShownFormTitled(L"Cadrelle Configuration");
    };
  };
  const auto ruleWindow = [&](const char* alias, std::string element) {
    return [&root, &app, alias, element] {
      root->OpenWindowAlias(alias, kRuleWindowName, app, nullptr,
                            std::string("\\control={\\name=") + kRulePanelConverterPath +
                                "\\context={\\params={\\UIElementName=" + element + "}}}");
      return ShownFormTitled(L"Window rule");
    };
  };
  // A dialog the window below opens with its button.
  const auto dialogOf = [](std::function<HWND()> below, const wchar_t* button, const wchar_t* caption) {
    return [below, button, caption]() -> HWND {
      const HWND owner = below();
      const HWND opener = owner ? ChildWithText(owner, L"Button", button) : nullptr;
      if (!opener) return nullptr;
      ::SendMessageW(opener, BM_CLICK, 0, 0);
      return ShownFormTitled(caption);
    };
  };
  const struct {
    const char* what;
    std::function<HWND()> open;
  } cases[] = {
      {"rules", mainWindow("window_rules_page", "window_rules")},
      {"default_rule", mainWindow("window_rules_page", "DefaultWindowRule")},
      {"excluded_windows", mainWindow("window_rules_page", "conditions")},
      {"general", mainWindow("options_page", "GeneralOptions")},
      {"caption_buttons", mainWindow("options_page", "CaptionButtonsOptions")},
      {"hot_keys", mainWindow("options_page", "HotKeysOptions")},
      {"mouse", mainWindow("options_page", "MouseOptions")},
      {"updates", mainWindow("options_page", "CheckForUpdatesOptions")},
      {"backup", mainWindow("options_page", "BackupOptions")},
      {"rule_window", [&] { return OpenRuleWindow(*RefPtr<IBOMObject>(app_.get()), "Notes"); }},
      {"default_rule_window", ruleWindow("default", "BL/DefaultWindowRule")},
      {"exclusions_window", ruleWindow("exclusions", kExclusionsPath)},
      {"rule_details", dialogOf([&] { return OpenRuleWindow(*RefPtr<IBOMObject>(app_.get()), "Notes"); },
                                L"&Details...", L"Rule details")},
      {"exclusion_details", dialogOf(ruleWindow("exclusions", kExclusionsPath), L"&Details...",
                                     L"Excluded window details")},
      {"copy_rule", [&]() -> HWND {
         RefPtr<IUIWindow> list = root->OpenWindowAlias("rules", kRuleWindowName, app, nullptr,
                                                        std::string("\\control={\\name=") + kRulePanelConverterPath +
                                                            "\\context={\\params={\\UIElementName=BL/window_rules}}}");
         RefPtr<IBOMObject> rules;
         cadrelle::testing::PumpUntil([&] {
           rules = list ? RefPtr<IBOMObject>(list.get())->FindByPath("window_oneof/main_panel/window_rules_detail_panel/rules_list")
                        : nullptr;
           return rules != nullptr;
         });
         RefPtr<IUICommand> copy = rules ? rules->FindByPath("commands/CopyRuleSettings").Query<IUICommand>() : nullptr;
         if (!copy) return nullptr;
         copy->Execute();
         return ShownFormTitled(L"Copy settings from another rule");
       }},
      {"quick_setup", [&] {
         root->OpenWindow("quick_setup_wizard_window", app, nullptr, "", nullptr);
         return ShownForm();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (app_ && app_->IsAttached()) app_->Detach();
    app_.reset();
    ForgetUIPreferences();
    LoadApp();
    root = Root();
    ASSERT_TRUE(root);
    app = RefPtr<IUIElement>(app_.Query<IUIElement>()).get();
    const HWND form = c.open();
    ASSERT_TRUE(form) << "does not open";
    ExpectTextsWhole(form, c.what);
    // The windows closed, the last opened first (a dialog before the window it belongs to);
    // the places and sizes they kept at 144 pixels per inch would be the next window's.
    for (auto open = OpenWindows(*root); !open.empty(); open = OpenWindows(*root)) {
      RefPtr<IUIWindow> last = open.back();
      last->Close(true);
      ASSERT_TRUE(cadrelle::testing::PumpUntil([&] {
        const auto now = OpenWindows(*root);
        return std::find(now.begin(), now.end(), last) == now.end();
      })) << "a window does not close";
    }
  }
}

}  // namespace
}  // namespace cadrelle::config
