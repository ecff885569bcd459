#pragma once
// The interfaces of UI elements: param-change listeners (sessions), path lookups, commands sent
// to an element by name, the list view of an element's content items with its listeners,
// multi-selection and incremental search. docs/ui-element.md holds the rules that go with them.
// Methods are only ever appended.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/objectmodel/bom_interfaces.h"
#include "support/text/string_lists.h"

namespace cadrelle {

class IUICommand;
class IUIList;

// Told of every param change of an element it listens to, with the value before the change;
// once with an empty name and the empty value when it starts listening.
class IUIElementSession : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{7E93DC15-DD78-4641-B905-F19E9C4DF875}";
  virtual void SessionParamChanged(std::string_view name, const Value& value) = 0;
  // Whether SessionParamChanged would act on this change. The element asks it at the session's
  // turn, just before telling it, and tells only a session that hears the change: a large form's
  // model has one session per bound control, and each hears one param. It holds no reference to
  // the session while asking, so the answer must change nothing and run no one else's code.
  virtual bool HearsChange(std::string_view name, const Value& value) {
    (void)name;
    (void)value;
    return true;
  }
};

class IUIElement : public virtual IBOMObject {
 public:
  static constexpr std::string_view kIID = "{B04B1AB0-1D3A-4A86-AEC5-5C79701C0F84}";

  // The element at a relative or absolute path; null when absent or not an element.
  virtual RefPtr<IUIElement> FindElement(std::string_view path) = 0;
  virtual void ExecuteCommand(IUICommand* command, IUIElement* sender) = 0;
  // Registers the listener and at once tells it SessionParamChanged("", empty).
  virtual void AddSession(IUIElementSession* session) = 0;
  // Removes the first registration of that very listener.
  virtual void RemoveSession(IUIElementSession* session) = 0;
  virtual void NotifySessions(std::string_view name, const Value& value) = 0;

  // The list at a relative or absolute path; null when absent or not a list.
  virtual RefPtr<IUIList> FindList(std::string_view path) = 0;
  // Updates the element's own commands, then those of every element below it.
  virtual void UpdateCommands() = 0;
  virtual void UpdateCommand(IUICommand* command, IUIElement* sender) = 0;
  // The UI context named for a control by "ControlToContextAssignment", else "-undefined-".
  virtual std::wstring GetControlContext(std::string_view controlName) = 0;
  // Receives the command texts the center sends to the configuration program.
  virtual void NoOpNotify(const std::wstring& commandName, const std::wstring& commandData) = 0;
  // The undo engine that records this element's changes: the nearest owner's that has one,
  // null when detached or when none has. The engine is an element itself; ask the result for
  // the engine's own interface.
  virtual RefPtr<IUIElement> GetUndoRedoEngine() = 0;
};

// Told of the items a list gains, loses and reorders, once the list has finished attaching.
class IUIListListener : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{039054BB-7676-489F-8AD1-39396828FE59}";
  virtual void ItemAdded(IUIElement* item) = 0;
  virtual void ItemDeleted(IUIElement* item) = 0;
  virtual void ItemMoved(IUIElement* item, IUIElement* placeItem) = 0;
};

// An element's content items seen as a list of elements.
class IUIList : public virtual IUIElement {
 public:
  static constexpr std::string_view kIID = "{62533DC1-C8A3-4B16-9227-1A45218EC346}";

  virtual int GetItemCount() = 0;
  // Position of the item of that name (case ignored); -1 when absent.
  virtual int IndexOfItem(std::string_view name) = 0;
  // By position (an integer value) or by name (a text value); null when absent or no element.
  virtual RefPtr<IUIElement> GetItem(const Value& key) = 0;
  // A name no item has: base, then base + separator + n counting up from n (see
  // docs/ui-element.md); numberFirst puts the number on the first try too.
  virtual std::string MakeUniqueItemName(std::string_view base, int startNumber,
                                         char separator, bool numberFirst) = 0;
  // Appends the item; the item added, or null when the list refused it (its name is taken).
  virtual RefPtr<IUIElement> AddItem(IUIElement* item) = 0;
  virtual void DeleteItem(IUIElement* item) = 0;
  virtual bool AreSiblingItems(IUIElement* a, IUIElement* b) = 0;
  // Moves the item to the position of the place item.
  virtual void MoveItem(IUIElement* item, IUIElement* placeItem) = 0;
  // Listeners are not counted: a listener removes itself before it goes.
  virtual void AddListListener(IUIListListener* listener) = 0;
  virtual void RemoveListListener(IUIListListener* listener) = 0;
  virtual std::string GetNewItemBaseName() = 0;
};

class IUIMultiSelectController : public virtual IUIElement {
 public:
  static constexpr std::string_view kIID = "{FD90F30C-0811-454A-B014-CF4444719967}";
  virtual bool CanMultiSelectWith(IBOMObject* other) = 0;
  virtual std::wstring GetMultiSelectionName() = 0;
};

// What incremental search matches an item by: its name and Texts = [searchable text, name].
struct TSearchableItemInfo {
  std::string Name;
  TOneArrayOfString Texts;
};

// Incremental search asks through commands sent to the element itself, so a class that
// answers those commands differently changes what is searched.
class IUISearchableList : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{F7F1C089-5C93-474F-8404-7D96B5084C45}";
  virtual void PrepareSearchableItemList() = 0;
  virtual int GetSearchableItemCountByCommand() = 0;
  virtual void GetSearchableItemInfoByCommand(int index, TSearchableItemInfo* info) = 0;
};

// A command object: an element named after the request, with a caption, hint, icon, shortcuts,
// an enabled state and a handled value (0 nobody acted, -1 handled, -2 cancelled, a positive
// number a result passed on).
class IUICommand : public virtual IUIElement {
 public:
  static constexpr std::string_view kIID = "{12AD281D-DB46-4008-A5E0-C33CA2D1FE76}";
  virtual int32_t GetHandled() = 0;
  virtual void SetHandled(int32_t value) = 0;

  virtual std::wstring GetCaption() = 0;
  virtual void SetCaption(const std::wstring& caption) = 0;
  virtual std::wstring GetHint() = 0;
  virtual void SetHint(const std::wstring& hint) = 0;
  virtual std::wstring GetIcon() = 0;
  // The shortcut text at "MainShortcutIndex"; empty when there is none at that index.
  virtual std::wstring GetMainShortcutText() = 0;
  virtual void SetShortcut(const std::wstring& shortcut) = 0;
  // True when the key of a key message (character code, key data) with the current shift
  // state equals one of the command's shortcuts; index is the first such entry.
  virtual bool MatchShortcut(uint16_t charCode, int32_t keyData, int& index) = 0;
  virtual bool GetEnabled() = 0;
  virtual void SetEnabled(bool value) = 0;
  virtual void Update() = 0;
  virtual void Execute() = 0;
};

// An element that stands for another one (an edit copy, a filtered view of a list). The source
// methods carry "Source" in their names because the node's own Attach/Detach/IsAttached mean
// the owner link.
class IUISingleSourceProxy : public virtual IUIElement {
 public:
  static constexpr std::string_view kIID = "{E5AF618A-7391-4559-9EFC-9B1D72A1907C}";
  virtual RefPtr<IUIElement> GetSource() = 0;
  virtual void AttachSource(IUIElement* source) = 0;
  virtual void DetachSource() = 0;
  virtual bool IsSourceAttached() = 0;
};

// An element that stands for several selected elements, its sources: a param reads as the
// value they share (the empty value where they disagree), a write goes to every source in one
// undo group, and common children and list items are mirrored by further proxies. Made by
// type name ("bomuimultisourceproxy"); docs/proxies.md.
class IUIMultiSourceProxy : public virtual IUIElement {
 public:
  static constexpr std::string_view kIID = "{4C76E525-4F3D-49A8-9182-F87AC3938662}";
  virtual std::vector<RefPtr<IUIElement>> GetSources() = 0;
  // Refused, changing nothing, when the array is empty or holds a null; false then.
  virtual bool SetSources(const std::vector<RefPtr<IUIElement>>& sources) = 0;
  // Releases every sub-proxy's sources and every registration with the sources.
  virtual void ClearSources() = 0;
  virtual bool HasSources() = 0;
};

}  // namespace cadrelle
