#pragma once
// The rule root, its documents and the built-in templates for the tests of the default rule,
// the exclusions, triggers, agents and actions.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/objectmodel/bom_object.h"
#include "model/tests/model_test_support.h"

namespace cadrelle::testing {

// EnsureModelClasses plus the root, default-rule, exclusion, action, trigger and agent kinds.
void EnsureRuleKinds();

// The programs' template library ("res:iniresource/BL_Templates.ini") while it lives; before
// and after, the process has no templates (so other tests build their trees by hand).
class TemplateScope {
 public:
  TemplateScope();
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

}  // namespace cadrelle::testing
