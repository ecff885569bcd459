#pragma once
// The rule root, its documents and the built-in templates for the tests of the default rule,
// the exclusions, triggers, agents and actions.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/objectmodel/bom_object.h"
#include "model/tests/model_test_support.h"
#include "support/tests/helpers/rule_xml.h"

#if defined(CADRELLE_MODEL_CENTER)
#include <functional>

#include "model/rules/rule_root.h"
#include "support/publication/packaged_objects.h"
#endif

namespace cadrelle::testing {

// EnsureModelClasses plus the root, default-rule, exclusion, action, trigger and agent kinds.
void EnsureRuleKinds();

// The programs' template library ("res:iniresource/BL_Templates.ini") while it lives; before
// and after, the process has no templates (so other tests build their trees by hand).
class TemplateScope {
 public:
  // moreTemplates: template elements that join the programs' ones.
  explicit TemplateScope(std::string_view moreTemplates = {});
  ~TemplateScope();
  TemplateScope(const TemplateScope&) = delete;
  TemplateScope& operator=(const TemplateScope&) = delete;

 private:
  RefPtr<IBOMObject> library_;
};

// The node the XML text loads into: a plain root that holds what the document lists (the
// programs' application documents have this shape).
RefPtr<IBOMObject> LoadDocument(std::string_view xml);

// Every message box the model shows while one of these lives; none is shown on screen.
class MessageBoxRecorder {
 public:
  MessageBoxRecorder();
  ~MessageBoxRecorder();
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;
  static std::vector<std::wstring>& Texts();
};

// A node of the type with the params (all persistable), not attached.
RefPtr<IBOMObject> MakeNode(std::string_view type, std::string_view name,
                            std::vector<std::pair<std::string, Value>> params = {});
// Adds to the node's content (or, for a child list, its children) and returns the item.
RefPtr<IBOMObject> AddItem(IBOMObject& list, RefPtr<IBOMObject> item);
RefPtr<IBOMObject> AddChild(IBOMObject& owner, RefPtr<IBOMObject> child);

std::string Text(IBOMObject& node, std::string_view param);

#if defined(CADRELLE_MODEL_CENTER)
// The center's application as far as the rule texts and the packed tree need it: the options
// from the programs' template, a rule dispatcher stand-in that collects the packaged objects,
// and the rule root loaded from the XML ("<BL>...</BL>"). Holds the templates while it lives.
class CenterRulesApp {
 public:
  // adjust runs on the loaded application before it is attached (option changes);
  // moreTemplates join the programs' templates (TemplateScope).
  explicit CenterRulesApp(std::string_view blXml,
                          const std::function<void(IBOMObject& app)>& adjust = {},
                          std::string_view moreTemplates = {});
  ~CenterRulesApp();
  CenterRulesApp(const CenterRulesApp&) = delete;
  CenterRulesApp& operator=(const CenterRulesApp&) = delete;

  RefPtr<IBOMObject> At(std::string_view path) { return app->FindByPath(path); }
  TDorvelWindows& Root();
  // The text of the rule at the path (below "/BL").
  std::string RuleText(std::string_view rulePath);
  // The mapping as the rule dispatcher writes it: size field, records, end record.
  std::string PackMapping();

  // The option classes must exist before the templates load: the options template is made of
  // them.
  struct OptionClasses {
    OptionClasses();
  } optionClasses;
  TemplateScope templates;
  MessageBoxRecorder boxes;
  RefPtr<IBOMObject> app;
  RefPtr<PackagedObjectList> published;
};

// What the center's hot-keys plug-in would register from each source of the options' list:
// "owner: item=key command id", the owner being the options or a rule.
std::vector<std::string> OfferedHotKeys(CenterRulesApp& center);
#endif

}  // namespace cadrelle::testing
