#pragma once
// The typed item collections: counted lists of items keyed by the item's name (ASCII case
// ignored), in insertion order. An item whose name is taken is not added (two unnamed items
// collide on the empty name, so the second is dropped); the collection then holds no
// reference to it, so a fresh item goes at once. Add ignores null and answers whether the
// item was stored. Not locked: an owner uses its collections on one thread.
#include <string>
#include <string_view>

#include "hookengine/framework/part_kinds.h"
#include "support/collections/interface_collection.h"

namespace cadrelle::hook {

class ICollection : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{9C4146F4-87D9-42D6-B621-BE1218E5F8F7}";
  virtual int Count() const = 0;
  // A position or a key (the item's name).
  virtual void Delete(const ItemIndex& index) = 0;
  virtual int IndexByKey(std::string_view key) const = 0;
  virtual void Clear() = 0;
};

// A collection of one kind of item: GetItems by position or name (null when absent).
template <class I>
class IItemList : public virtual ICollection {
 public:
  virtual RefPtr<I> GetItems(const ItemIndex& index) const = 0;
  virtual bool Add(const RefPtr<I>& item) = 0;
};

class IActions : public virtual IItemList<IAction> {
 public:
  static constexpr std::string_view kIID = "{0409B4CE-B75F-415B-8326-521485A9C0EF}";
};
class ITriggers : public virtual IItemList<ITrigger> {
 public:
  static constexpr std::string_view kIID = "{3230DD5D-1C00-482A-BFC1-797CA42EA4DC}";
};
class IAgents : public virtual IItemList<IAgent> {
 public:
  static constexpr std::string_view kIID = "{545F1F67-4F46-4741-85B5-859CC8669C85}";
};
class IOperations : public virtual IItemList<IOperation> {
 public:
  static constexpr std::string_view kIID = "{E132191E-8F8C-4621-B112-3F1EAE863A7E}";
};

// The common implementation: a keyed interface collection behind the collection interface.
template <class I, class List>
class TAbstractCollection : public RefCounted<List> {
 public:
  int Count() const override { return items_.Count(); }
  void Delete(const ItemIndex& index) override { items_.Delete(index); }
  int IndexByKey(std::string_view key) const override {
    return items_.IndexByKey(CollectionKey(key));
  }
  void Clear() override { items_.Clear(); }

 protected:
  TInterfaceCollection<I> items_;
};

// Keyed by the item's name.
template <class I, class List>
class TNamedItemCollection : public TAbstractCollection<I, List> {
 public:
  RefPtr<I> GetItems(const ItemIndex& index) const override {
    return this->items_.GetItems(index);
  }
  bool Add(const RefPtr<I>& item) override {
    if (!item) return false;
    const int before = this->items_.Count();
    this->items_.Add(item, false, CollectionKey(item->GetName()));
    return this->items_.Count() != before;
  }
};

using TEAActions = TNamedItemCollection<IAction, IActions>;
using TEATriggers = TNamedItemCollection<ITrigger, ITriggers>;
using TEAAgents = TNamedItemCollection<IAgent, IAgents>;
using TOperations = TNamedItemCollection<IOperation, IOperations>;

}  // namespace cadrelle::hook
