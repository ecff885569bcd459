#pragma once
// The interfaces of the configuration upgrade's rules and converters (docs/config-upgrade.md).
#include <functional>
#include <string>
#include <string_view>

#include "foundation/objectmodel/bom_interfaces.h"

namespace cadrelle {

class IRule : public virtual IBOMObject {
 public:
  static constexpr std::string_view kIID = "{948B0EA1-BF7B-40DF-9216-C7E5435DEDC0}";
  // Runs the rule on the tree below targetRoot; sourceNode is an element of a source XML
  // document, or null (the programs' upgrade passes none).
  virtual void Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) = 0;
  // The object the enclosing list was run on, while it runs; null otherwise.
  virtual RefPtr<IBOMObject> GetIterationObject() = 0;
  // Sets the param ObjectIndex: the position of the item the enclosing list runs the rule on.
  virtual void SetObjectIndex(int index) = 0;
};

// How a rule list resolves a name that its target list already holds.
enum class ConflictAnswer : int { Replace = 0, Rename = 1, Skip = 2, Stop = 3, StopAll = 4 };
// What became of one item of an interactive list.
enum class ItemOutcome : int { Done = 1, Skipped = 2, Stopped = 3 };

// The converter's handlers; none is set by either program, so an upgrade runs without asking.
struct ConverterHandlers {
  std::function<void(IRule* rule, const std::string& itemName)> itemStarted;
  std::function<void(IRule* rule, const std::string& itemName, ItemOutcome outcome)> itemFinished;
  std::function<ConflictAnswer(IRule* rule, const std::string& itemName)> conflict;
  std::function<bool(IRule* rule)> canContinue;
  // False deletes the object again.
  std::function<bool(IRule* rule, IBOMObject* added)> addedObject;
};

class IConfigConverter : public virtual IRule {
 public:
  static constexpr std::string_view kIID = "{DDF9951E-4B55-4D0C-BFB1-A232710E645D}";
  virtual void SetItemStartedHandler(decltype(ConverterHandlers::itemStarted) handler) = 0;
  virtual decltype(ConverterHandlers::itemStarted) GetItemStartedHandler() = 0;
  virtual void SetItemFinishedHandler(decltype(ConverterHandlers::itemFinished) handler) = 0;
  virtual decltype(ConverterHandlers::itemFinished) GetItemFinishedHandler() = 0;
  virtual void SetConflictHandler(decltype(ConverterHandlers::conflict) handler) = 0;
  virtual decltype(ConverterHandlers::conflict) GetConflictHandler() = 0;
  virtual void SetCanContinueHandler(decltype(ConverterHandlers::canContinue) handler) = 0;
  // True without a handler; a handler's no cancels the converter (its param Canceled).
  virtual bool CanContinue(IRule* rule) = 0;
  virtual void SetAddedObjectHandler(decltype(ConverterHandlers::addedObject) handler) = 0;
  virtual decltype(ConverterHandlers::addedObject) GetAddedObjectHandler() = 0;
};

}  // namespace cadrelle
