#pragma once
// The interfaces of object-model nodes. How interfaces are expressed in C++ (identity texts,
// reference counts, queries, owner links) is recorded in docs/object-model.md; every model
// class follows it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/storage/hier_storage.h"
#include "foundation/value/ref_ptr.h"
#include "foundation/value/value.h"

namespace cadrelle {

class IBOMCollection;
class IBOMObjectOwner;

class IBOMObject : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{B01E1F2E-4A8E-4496-8085-A86B638DDB1B}";
  // Casts from a node meet every model class of the program: more than InterfaceCast's
  // usual slots, past which every cast would walk the class tree again.
  static constexpr std::size_t kInterfaceCastSlots = 256;

  virtual std::string GetName() = 0;
  virtual std::string GetPath() = 0;
  virtual std::string GetTypeName() = 0;
  // The node a path leads to, or null (paths: docs/object-model.md).
  virtual RefPtr<IBOMObject> FindByPath(std::string_view path) = 0;
  // Path names what changed relative to the receiver; Source is the object whose param or
  // content changed, Sender the object passing the notification on, SenderName its name as
  // the receiver knows it; Value is the old value (params) or the key/position (content).
  virtual void NotifyChange(std::string_view path, IBOMObject* source,
                            std::string_view senderName, IBOMObject* sender,
                            const Value& value) = 0;
  // Passed to every child, then every content item, depth first.
  virtual void BroadcastEvent(int32_t kind, intptr_t argument, void* data) = 0;
  virtual bool IsAttached() = 0;
  virtual bool IsModified() = 0;

  virtual bool AddParam(std::string_view name, const Value& value, uint8_t flags) = 0;
  virtual void DeleteParam(std::string_view name) = 0;
  virtual bool IsParamPersistable(std::string_view name) = 0;
  virtual uint8_t GetParamFlags(std::string_view name) = 0;
  virtual bool HasParam(std::string_view name) = 0;
  virtual bool FindParam(std::string_view name, Value& value) = 0;
  virtual void SetParam(std::string_view name, const Value& value) = 0;
  virtual Value GetParamDef(std::string_view name, const Value& defaultValue) = 0;
  // Names of the params whose flags AND mask equal value, in param order.
  virtual std::vector<std::string> GetParamNames(uint8_t mask, uint8_t value) = 0;
  // Veto hook asked before a param changes; false refuses the change.
  virtual bool VerifyParamChange(std::string_view name, const Value& oldValue,
                                 const Value& newValue, IBOMObject* sender) = 0;
  // Gives derived the params, children and content items of this object (the template).
  virtual void ApplyTemplateTo(IBOMObject* derived) = 0;
  // A new object of this object's type named prefix + this object's name, with this object
  // applied to it; null when the type is not registered.
  virtual RefPtr<IBOMObject> CreateDerived(std::string_view prefix) = 0;

  virtual RefPtr<IBOMCollection> GetChildren() = 0;
  virtual bool IsChildrenEmpty() = 0;
  virtual RefPtr<IBOMCollection> GetContent() = 0;
  virtual bool IsContentEmpty() = 0;
};

// The reference by which a node is attached to and detached from its owner.
class IBOMObjectSlave : public virtual IBOMObject {
 public:
  static constexpr std::string_view kIID = "{D4BF3169-0633-4579-85CF-B8A0B3EAEE98}";

  virtual void Attach(IBOMObjectOwner* owner) = 0;
  virtual void Detach() = 0;
  virtual void SetName(std::string_view name) = 0;
  virtual RefPtr<IBOMObjectOwner> GetOwner() = 0;
};

// A counted cell through which sub-objects reach their owner without keeping it alive: the
// owner clears Target when it is destroyed (see docs/object-model.md, owner links).
class OwnerLink final : public RefCounted<IUnknownLike> {
 public:
  explicit OwnerLink(IBOMObjectOwner* target) noexcept : Target(target) {}
  IBOMObjectOwner* Target;
};

// The owner as its sub-objects see it.
class IBOMObjectOwner : public virtual IBOMObject {
 public:
  static constexpr std::string_view kIID = "{BE6B345B-BD0A-4813-8BB1-3CE5611CA06E}";

  // Re-keys the item in this owner's collections; true only when a collection re-keyed it.
  virtual bool RenameChild(IBOMObject* item, std::string_view newName) = 0;
  virtual bool IsRoot() = 0;
  virtual RefPtr<IBOMObjectOwner> GetRoot() = 0;
  // The link attached sub-objects hold instead of a counted reference to the owner.
  virtual RefPtr<OwnerLink> GetOwnerLink() = 0;
};

// IPersistObject (Load, Save) is the storage layer's (foundation/storage/hier_storage.h).
class IBOMPersistObject : public virtual IPersistObject {
 public:
  static constexpr std::string_view kIID = "{C04AFFF6-40E6-41B7-94BB-6DB6B8A988DA}";

  virtual std::string GetElementTag() = 0;
  // Writes what differs from the template; true when anything was written (docs/persistence.md).
  virtual bool SaveDiff(IHierStorage* storage, IBOMObject* templateObject) = 0;
  virtual bool HasOwnStorageFile() = 0;
  virtual void ClearModifiedTree() = 0;
  virtual bool IsPersistable() = 0;
  virtual void SetPersistable(bool value) = 0;
  virtual void ClearAll() = 0;
  // Loads the object again from its own storage file (or the file named), detached while it
  // loads; with clearFirst the content items and children are dropped first.
  virtual void ReloadOwnStorage(const std::string& fileName, bool clearFirst) = 0;
};

// The ordered, name-keyed list behind a node's children and content items. It holds one
// counted reference per item; keys are the items' names when added (case ignored, a name
// already present is refused). Keys that are Value take Int16, Int32 and Byte as positions
// and texts as names; other kinds address nothing.
class IBOMCollection : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{1ED5A211-8CF6-4B11-AFD9-EADB2D29590D}";
  // Negative, zero or positive, as the first item sorts before, with or after the second.
  using Comparison = std::function<int(IBOMObject* a, IBOMObject* b)>;

  virtual int Count() = 0;
  virtual RefPtr<IBOMObject> GetItem(const Value& key) = 0;
  virtual RefPtr<IBOMObject> GetItemI(int index) = 0;
  virtual RefPtr<IBOMObject> GetItemByName(std::string_view name) = 0;
  // Appends under the item's current name; false (nothing held) for a taken name or null.
  virtual bool Add(RefPtr<IBOMObject> item) = 0;
  // By position or name; ignored when out of range or absent.
  virtual void Delete(const Value& key) = 0;
  // Moves the item (found by its name) to a position or to the place of the named item.
  virtual bool MoveItem(IBOMObject* item, const Value& newPosition) = 0;
  virtual int IndexOf(std::string_view name) = 0;
  virtual void Clear() = 0;
  // Re-keys the item in place under a new name; false when it is not held here or the new
  // name is taken by another item.
  virtual bool Rename(IBOMObject* item, std::string_view newName) = 0;
  // First item whose element tag equals tag exactly.
  virtual RefPtr<IBOMObject> FindByType(std::string_view tag) = 0;
  virtual void Sort(const Comparison& compare) = 0;

  // The item at a position asked for another interface; null when absent or unsupported.
  template <class I>
  RefPtr<I> QueryItem(int index) {
    return GetItemI(index).template Query<I>();
  }
};

}  // namespace cadrelle
