#pragma once
// Building option trees in tests: the classes registered once per test program, nodes made by
// their stored type names, content added, the root attached.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/objectmodel/bom_object.h"

namespace cadrelle {
class IUICommand;
}

namespace cadrelle::optionstest {

// Registers the object-model and option classes (and, in the configuration program's build,
// a command class for "bomuicommand") unless a test of another part did already.
void EnsureOptionClasses();

using Params = std::initializer_list<std::pair<std::string_view, Value>>;

// A node of the type with the params (added persistable unless the class has them already).
RefPtr<IBOMObject> MakeOption(std::string_view type, std::string_view name, Params params = {});
// Appends the item to the parent's content (attaching it when the parent is attached).
RefPtr<IBOMObject> AddItem(const RefPtr<IBOMObject>& parent, RefPtr<IBOMObject> item);
// Appends the child to the parent's children (attaching it when the parent is attached).
RefPtr<IBOMObject> AddChild(const RefPtr<IBOMObject>& parent, RefPtr<IBOMObject> child);
void AttachRoot(const RefPtr<IBOMObject>& root);
// An application root "App" with the options root "Options" as its child, so that the
// options are found at "/Options".
struct OptionsApp {
  RefPtr<IBOMObject> app;
  RefPtr<IBOMObject> options;
};
OptionsApp MakeOptionsApp();

#if defined(CADRELLE_MODEL_CONFIG)
// A "bomuicommand" of that name with the params.
RefPtr<IUICommand> MakeCommand(std::string_view name, Params params = {});
#endif

}  // namespace cadrelle::optionstest
