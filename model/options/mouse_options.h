#pragma once
// "/Options/Mouse": mouse shortcuts on window parts, one item each. A shortcut is the triple
// (hot_spot, modifiers, doubleclick); in the configuration program every item's status says
// whether it is free (0), has the triple of another enabled item (1) or one the system keeps
// for itself (2).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/options/options_tree.h"

namespace cadrelle {

// hot_spot: hit-test code of the window part; modifiers: mouse button (1 left, 2 right,
// 16 middle) and keys (256 Win, 8 Ctrl, 4 Shift, 128 Alt).
struct MouseTriple {
  int32_t hotSpot = 2;
  int32_t modifiers = 2;
  bool doubleClick = false;
  friend bool operator==(const MouseTriple&, const MouseTriple&) = default;
};

MouseTriple MouseTripleOf(IBOMObject& item);
bool IsReservedMouseTriple(const MouseTriple& triple);

class TMouseOptions : public TOptions {
 public:
  std::string_view ModelClassName() const override { return "TMouseOptions"; }
#if defined(CADRELLE_MODEL_CONFIG)
  // "CreateNewElement" makes a custom shortcut from a template (handled -2 when the list,
  // the template or the template object is missing).
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
  // Only custom shortcuts can be deleted; "CreateNewElement" is always enabled.
  void UpdateCommand(IUICommand* command, IUIElement* sender) override;
  RefPtr<IUIList> GetListFor(IUIElement* sender) override;
  std::string GetNewItemBaseName() override { return "Custom Mouse Click"; }
  // Nothing is searchable while the list is off.
  int GetSearchableItemCount(IUIList* list) override;
  // Caption, plus ": " and the display value when there is one.
  std::wstring GetSearchableItemText(IUIElement* item) override;
#endif

 protected:
  void Initialize() override;
#if defined(CADRELLE_MODEL_CONFIG)
  // Gives the collision checker the root prefix (RootName, default "/").
  void SetOwner(IBOMObjectOwner* owner) override;
  // Marks reserved triples (2) and equal triples of enabled items (1), then attaches.
  void AfterAttach() override;
#endif
};

class TMouseOptionsItem : public TEnabledItem {
 public:
  std::string_view ModelClassName() const override { return "TMouseOptionsItem"; }

#if defined(CADRELLE_MODEL_CONFIG)
  // A change of Enabled, hot_spot, modifiers or doubleclick of an attached item runs the
  // collision test.
  bool VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                         IBOMObject* sender) override;
  // "OnCreate": a new custom shortcut starts disabled.
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
  Value GetDisplayValue(IUIElement* sender) override;
#endif

 protected:
  void Initialize() override;
#if defined(CADRELLE_MODEL_CONFIG)
  // Custom texts from its template, the language bindings of Caption and Hint, and the
  // item's path registered with the collision checker.
  void SetOwner(IBOMObjectOwner* owner) override;
#endif
};

#if defined(CADRELLE_MODEL_CONFIG)
// The process's register of mouse shortcut items, by path below the root prefix.
class TCollisionChecker {
 public:
  void SetRoot(std::string prefix);
  // A path already registered (in any case) is not added twice.
  void AddItem(std::string_view path);
  // Sets the status of the item and of the items it collided or collides with.
  void CheckChange(IBOMObject& item, std::string_view name, const Value& newValue,
                   const Value& oldValue);
  const std::vector<std::string>& Items() const noexcept { return items_; }
  // The item's path without the root prefix.
  std::string RelativePath(IBOMObject& item) const;

 private:
  std::string root_ = "/";
  std::vector<std::string> items_;
};

TCollisionChecker& MouseCollisionChecker();
#endif

}  // namespace cadrelle
