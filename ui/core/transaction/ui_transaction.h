#pragma once
// The edit shadow of a transactioned window ("bomuitransaction"). It stands for its source
// element towards controls, dataflows and commands: params read through to the source until
// the shadow writes them (copy on write), list changes are logged, children and items are
// shadowed on demand. Commit writes everything into the source; detaching drops it. A root
// shadow (attached without owner) owns the window's undo engine. Rules:
// docs/undo-and-transactions.md.
#include <memory>
#include <string>
#include <vector>

#include "ui/core/element/ui_element.h"
#include "ui/core/transaction/transaction_commands.h"
#include "ui/core/transaction/transaction_interfaces.h"
#include "ui/core/undo/undo_interfaces.h"

namespace cadrelle {

class TUITransaction : public TUIElement,
                       public virtual IUITransaction,
                       public virtual IUIListListener,
                       public virtual IUIElementSession {
 public:
  // --- IUISingleSourceProxy, IUITransaction ---
  RefPtr<IUIElement> GetSource() override { return source_; }
  void AttachSource(IUIElement* source) override;
  void DetachSource() override;
  bool IsSourceAttached() override { return sourceAttached_; }
  void Commit() override;

  // --- listening to the source ---
  void SessionParamChanged(std::string_view name, const Value& value) override;
  void ItemAdded(IUIElement* item) override;
  void ItemDeleted(IUIElement* item) override;
  void ItemMoved(IUIElement* item, IUIElement* placeItem) override;

  // --- params: own first, then the source's ---
  std::string GetTypeName() override;
  uint8_t GetParamFlags(std::string_view name) override;
  bool HasParam(std::string_view name) override;
  bool FindParam(std::string_view name, Value& value) override;
  Value GetParamDef(std::string_view name, const Value& defaultValue) override;
  bool IsParamPersistable(std::string_view name) override;
  // Copies a param the shadow does not hold from the source first.
  void SetParam(std::string_view name, const Value& value) override;
  bool VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                         IBOMObject* sender) override;
  RefPtr<IBOMObject> FindChild(std::string_view name) override;
  // The source makes the derived object; the shadow's edits (its own params, and those of the
  // sub-shadows it holds) are applied to it here.
  RefPtr<IBOMObject> CreateDerived(std::string_view prefix) override;

  // --- element ---
  void UpdateCommand(IUICommand* command, IUIElement* sender) override;
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
  RefPtr<IUIElement> GetUndoRedoEngine() override;
  int GetItemCount() override;
  int IndexOfItem(std::string_view name) override;
  RefPtr<IUIElement> GetItem(const Value& key) override;
  RefPtr<IUIElement> AddItem(IUIElement* item) override;
  void DeleteItem(IUIElement* item) override;
  bool AreSiblingItems(IUIElement* a, IUIElement* b) override;
  void MoveItem(IUIElement* item, IUIElement* placeItem) override;
  void AddListListener(IUIListListener* listener) override;
  void RemoveListListener(IUIListListener* listener) override;
  bool CanMultiSelectWith(IBOMObject* other) override;
  std::wstring GetMultiSelectionName() override;

  // A content shadow of the source item, named name (the item's own name when empty).
  virtual RefPtr<TUITransaction> AddShadowChild(IUIElement* sourceItem, std::string_view name);

  // The log that Commit replays (for diagnostics and tests).
  int PendingChangeCount() const noexcept { return static_cast<int>(pending_.size()); }

 protected:
  ~TUITransaction() override;

  void Initialize() override;
  void ParamChanged(std::string_view name, const Value& oldValue,
                    const Value& newValue) override;
  void HandleChange(std::string_view path, IBOMObject* source, std::string_view senderName,
                    IBOMObject* sender, const Value& value) override;
  // A root shadow makes its undo engine when attached and drops it when detached.
  void SetOwner(IBOMObjectOwner* owner) override;
  void ClearOwner() override;
  void AfterAttach() override;

 private:
  class Quiet;  // suspends the shadow's own change notifications for a scope

  RefPtr<IUIList> SourceList() const { return source_.Query<IUIList>(); }
  RefPtr<TUITransaction> NewShadow(IUIElement* source, std::string_view name);
  bool NeedsContentShadows();
  void LoadContentShadows();
  // The content shadow that stands for the real item, null when none does.
  RefPtr<TUITransaction> ShadowOf(IUIElement* realItem);
  bool IsDeletedName(std::string_view name) const;
  bool SourceNeedsAfterChange();
  void Reopen();
  // The engine of the tree, as the interface, null when none.
  RefPtr<IUIUndoRedoEngine> Engine();

  RefPtr<IUIElement> source_;
  bool sourceAttached_ = false;
  int pendingDelta_ = 0;
  std::vector<std::unique_ptr<TTransactionCommand>> pending_;
  std::string deletedNames_ = ";";
  bool committing_ = false;
  bool mirroring_ = false;
  int quiet_ = 0;
  RefPtr<IUIElement> engine_;  // only on a root shadow
  std::vector<IUIListListener*> listListeners_;
};

// Registers "bomuitransaction". Call once at program start.
void RegisterTransactionClasses();

}  // namespace cadrelle
