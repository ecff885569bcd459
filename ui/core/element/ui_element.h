#pragma once
// The base of every object the model-driven UI works with: an object-model node that tells
// listeners (sessions) of its param changes and list listeners of its item changes once it has
// finished attaching, keeps its "readers", "writers" and "commands" children at hand, shows a
// display value and a combined display value of its list, offers its content items as a list
// and answers the built-in commands (display values, searches, list commands). Rules:
// docs/ui-element.md.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/objectmodel/bom_object.h"
#include "ui/core/element/ui_element_interfaces.h"

namespace cadrelle {

class TUIElement : public TBOMObject,
                   public virtual IUIList,
                   public virtual IUIMultiSelectController,
                   public virtual IUISearchableList {
 public:
  // --- IUIElement ---
  RefPtr<IUIElement> FindElement(std::string_view path) override;
  RefPtr<IUIList> FindList(std::string_view path) override;
  void UpdateCommands() override;
  // The built-in list commands' states (docs/ui-element.md); other names stay unhandled.
  void UpdateCommand(IUICommand* command, IUIElement* sender) override;
  // The built-in requests and list commands; other names stay unhandled. Nothing happens
  // without a command or a sender.
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
  // Sessions are not counted references: a session removes itself before it goes (dataflows
  // and converters do so when detached and when destroyed), so a reader bound to its own
  // control makes no reference cycle.
  void AddSession(IUIElementSession* session) override;
  void RemoveSession(IUIElementSession* session) override;
  void NotifySessions(std::string_view name, const Value& value) override;
  std::wstring GetControlContext(std::string_view controlName) override;
  void NoOpNotify(const std::wstring& commandName, const std::wstring& commandData) override {}
  RefPtr<IUIElement> GetUndoRedoEngine() override;

  // --- IUIList ---
  int GetItemCount() override;
  int IndexOfItem(std::string_view name) override;
  RefPtr<IUIElement> GetItem(const Value& key) override;
  std::string MakeUniqueItemName(std::string_view base, int startNumber, char separator,
                                 bool numberFirst) override;
  RefPtr<IUIElement> AddItem(IUIElement* item) override;
  void DeleteItem(IUIElement* item) override;
  bool AreSiblingItems(IUIElement* a, IUIElement* b) override;
  void MoveItem(IUIElement* item, IUIElement* placeItem) override;
  void AddListListener(IUIListListener* listener) override;
  void RemoveListListener(IUIListListener* listener) override;
  std::string GetNewItemBaseName() override { return "NewItem"; }

  // --- IUIMultiSelectController ---
  bool CanMultiSelectWith(IBOMObject* other) override;
  std::wstring GetMultiSelectionName() override { return {}; }

  // --- IUISearchableList ---
  void PrepareSearchableItemList() override;
  int GetSearchableItemCountByCommand() override;
  void GetSearchableItemInfoByCommand(int index, TSearchableItemInfo* info) override;

  // --- operations derived classes override ---
  // Called when "NeedAfterChangeNotifications" is true.
  virtual void AfterParamChange(IUIElement* sender, std::string_view name, const Value& oldValue,
                                const Value& newValue) {}
  virtual void AfterChildChange(IUIElement* sender, std::string_view sourceName,
                                IBOMObject* source, std::string_view forwarderName,
                                IBOMObject* forwarder, const Value& oldValue) {}
  // The sender's "DisplayValue"; empty without a sender.
  virtual Value GetDisplayValue(IUIElement* sender);
  // "Display name: value" of the sender's enabled items that show in it, joined by " | ".
  virtual std::wstring GetCombinedDisplayValue(IUIElement* sender);
  // The list the list commands sent on behalf of the sender work on; null here (model lists
  // answer with themselves or with the sender's owner).
  virtual RefPtr<IUIList> GetListFor(IUIElement* sender) { return nullptr; }
  // Drops of data: the data object is what the drag-and-drop layer wraps the dropped data in.
  virtual bool CanAcceptData(IUIElement* sender, IUnknownLike* data) { return false; }
  virtual void AcceptData(IUIElement* sender, IUnknownLike* data) {}
  virtual void PrepareSearchableItems(IUIList* list) {}
  virtual int GetSearchableItemCount(IUIList* list);
  virtual void GetSearchableItemInfo(IUIList* list, int index, TSearchableItemInfo& info);
  virtual std::wstring GetSearchableItemText(IUIElement* item);

  // The cached children; null while detached or absent.
  const RefPtr<IBOMObject>& Readers() const noexcept { return readers_; }
  const RefPtr<IBOMObject>& Writers() const noexcept { return writers_; }
  const RefPtr<IBOMObject>& Commands() const noexcept { return commands_; }

 protected:
  void Initialize() override;
  void ParamChanged(std::string_view name, const Value& oldValue,
                    const Value& newValue) override;
  void HandleChange(std::string_view path, IBOMObject* source, std::string_view senderName,
                    IBOMObject* sender, const Value& value) override;
  void AttachChildren() override;
  void AfterAttach() override;
  void DetachChildren() override;

  // While false, param changes reach no session (commands bracket their updates with it).
  bool sessionsActive_ = false;

  // Elements that listen to others on behalf of their own listeners register lazily and let
  // go when the last one leaves.
  bool HasSessions() const noexcept { return !sessions_.empty(); }
  bool HasListListeners() const noexcept { return !listListeners_.empty(); }
  // Tells the list listeners of an item that is already in the list (an element that takes in
  // a reported item while it first fills its list).
  void NotifyItemAdded(IUIElement* item);

 private:
  void AddNewListItem(IUICommand* command, IUIList* list);
  void CopyListItem(IUICommand* command, IUIElement* source, IUIList* list);
  bool NeedsAfterChangeNotifications();

  std::vector<IUIElementSession*> sessions_;
  std::vector<IUIListListener*> listListeners_;
  // Registrations and removals so far, so that telling a list learns whether a listener still
  // stands in it without searching it when nothing changed (ForEachListener).
  uint64_t sessionChanges_ = 0;
  uint64_t listListenerChanges_ = 0;
  bool listListenersActive_ = false;
  RefPtr<IBOMObject> readers_;
  RefPtr<IBOMObject> writers_;
  RefPtr<IBOMObject> commands_;
  bool combining_ = false;
};

using TUIElementArray = std::vector<RefPtr<IUIElement>>;

// Creates a command of the type text ("bomuicommand" normally) named by the command name and
// runs it through the element's ExecuteCommand; returns it so that the caller can read its
// handled value and result params. Null when the element is null, the name empty or the type
// not registered.
RefPtr<IUICommand> ExecuteNamedCommand(IUIElement* element, IUIElement* sender,
                                       std::string_view commandName,
                                       std::string_view commandType = "bomuicommand");

// Registers "bomuielement" (unless the object model already registered it as a plain node, as
// it does in the center). Call once at start, after the object model's classes.
void RegisterUIElementClasses();

}  // namespace cadrelle
