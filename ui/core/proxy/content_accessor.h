#pragma once
// An element in front of one other element, its source, that shows the source's list items
// through a filter ("bomuiadvancedcontentaccessor"): everything else passes through to the
// source, and nested items and children are wrapped by accessors of the same kind and filter.
// "advanced_access" makes them. Rules: docs/proxies.md.
#include <string>
#include <string_view>

#include "ui/core/element/ui_element.h"

namespace cadrelle {

class TUIAdvancedContentAccessor : public TUIElement,
                                   public virtual IUISingleSourceProxy,
                                   public virtual IUIListListener,
                                   public virtual IUIElementSession {
 public:
  // --- IUISingleSourceProxy ---
  RefPtr<IUIElement> GetSource() override { return source_; }
  // The filter params must be set before: once attached, every write goes to the source.
  void AttachSource(IUIElement* source) override;
  // Releases every wrapper below it, then every registration with the source.
  void DetachSource() override;
  bool IsSourceAttached() override { return hasSource_; }

  // Whether the item shows: its ParamName param as text (empty when it lacks it) tested by
  // the token rule (element/token_filter.h) against ValueToCheck in FilteringMode.
  virtual bool FilterAccepts(IUIElement* item);

  // --- told by the source ---
  void SessionParamChanged(std::string_view name, const Value& value) override;
  void ItemAdded(IUIElement* item) override;
  void ItemDeleted(IUIElement* item) override;
  void ItemMoved(IUIElement* item, IUIElement* placeItem) override;

  // --- params: own first, then the source's; every write goes to the source ---
  std::string GetTypeName() override;
  uint8_t GetParamFlags(std::string_view name) override;
  bool HasParam(std::string_view name) override;
  bool FindParam(std::string_view name, Value& value) override;
  Value GetParamDef(std::string_view name, const Value& defaultValue) override;
  bool IsParamPersistable(std::string_view name) override;
  void SetParam(std::string_view name, const Value& value) override;
  bool VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                         IBOMObject* sender) override;
  RefPtr<IBOMObject> CreateDerived(std::string_view prefix) override;
  RefPtr<IBOMObject> FindChild(std::string_view name) override;

  // --- element ---
  void UpdateCommand(IUICommand* command, IUIElement* sender) override;
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
  void AddSession(IUIElementSession* session) override;
  void RemoveSession(IUIElementSession* session) override;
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

 protected:
  ~TUIAdvancedContentAccessor() override;

  void Initialize() override;
  // Gives a new wrapper its filter, after it took the accessor's filter params.
  virtual void PrepareWrapper(TUIAdvancedContentAccessor& wrapper) {}
  // Building the filtered list and registering with the source pass nothing up the tree.
  void HandleChange(std::string_view path, IBOMObject* source, std::string_view senderName,
                    IBOMObject* sender, const Value& value) override;

 private:
  class Quiet;  // the accessor's own change notifications switched off for a scope

  RefPtr<IUIList> SourceList() const { return source_.Query<IUIList>(); }
  bool IsOwnParam(std::string_view name) const { return params_.Exists(name); }
  RefPtr<TUIAdvancedContentAccessor> NewWrapper(IUIElement* item);
  // Appends a wrapper of the source item when it passes; null when it does not.
  RefPtr<IUIElement> WrapAndAppend(IUIElement* item);
  bool NeedsBuilding();
  void Build();
  // The accessor's own wrapper that is the item or stands for it; null when none.
  RefPtr<TUIAdvancedContentAccessor> WrapperOf(IUIElement* item);
  void ListenToSource(bool sessions, bool on);
  // Lets go of owner and source once nobody listens any more and it stands beside its source.
  void ReleaseIfUnheard();
  void TakeNewName(const std::string& name);

  RefPtr<IUIElement> source_;
  bool hasSource_ = false;
  bool listening_ = false;
  bool listListening_ = false;
  bool ownChange_ = false;
  bool reflecting_ = false;
  int quiet_ = 0;
};

// The source element behind an accessor or wrapper; any other element stands for itself.
RefPtr<IUIElement> SourceBehind(IUIElement* element);

}  // namespace cadrelle
