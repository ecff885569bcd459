#pragma once
// The keyed list that holds a node's children and its content items.
#include <memory>
#include <vector>

#include "foundation/objectmodel/bom_interfaces.h"
#include "support/collections/interface_collection.h"

namespace cadrelle {

// A keyed interface collection of the support library: keys are held only as the CRC-32 of
// the upper-cased name, so two names with equal hashes are one key.
//
// An item a template gave a node that has none of its own may be held unmade: the entry keeps
// the template's item (and any later template's item of the same name) and the copy is made
// (CreateDerived, the later templates applied in order) the first time anything fetches the
// entry. Count, names and order are answered from the entries; every fetch hands out the copy,
// never the template's item. A thousand rules loaded from one template held a thousand copies
// of items the document never named (docs/object-model.md, "Items made when first fetched").
class TBOMSimpleCollection final : public RefCounted<IBOMCollection> {
 public:
  int Count() override { return items_.Count(); }
  RefPtr<IBOMObject> GetItem(const Value& key) override;
  RefPtr<IBOMObject> GetItemI(int index) override;
  RefPtr<IBOMObject> GetItemByName(std::string_view name) override;
  bool Add(RefPtr<IBOMObject> item) override;
  void Delete(const Value& key) override;
  bool MoveItem(IBOMObject* item, const Value& newPosition) override;
  int IndexOf(std::string_view name) override;
  void Clear() override;
  bool Rename(IBOMObject* item, std::string_view newName) override;
  RefPtr<IBOMObject> FindByType(std::string_view tag) override;
  void Sort(const Comparison& compare) override;

  // Position of the entry holding this very object, -1 when none (an unmade entry holds no
  // object a caller could have).
  int IndexOfItem(const IBOMObject* item) const;

  // Appends an unmade entry for the template's item under its name. False (nothing held) for a
  // taken name, an item that is no node or whose type is not registered: the caller then makes
  // the copy at once. The copy is made detached, as one made when the template was applied to
  // a detached node was: its owner's Attach, which makes every item, attaches it.
  bool AddUnmade(RefPtr<IBOMObject> templateItem);
  // Room for this many entries in all, unmade ones among them, taken at once. A list filled from
  // a template knows its count; grown on demand, each of a templated rule's lists kept room for
  // eight entries.
  void Reserve(std::size_t entries, std::size_t unmade);
  // Records a later template's item to apply to the entry's copy when it is made; false when
  // the entry at the position is no unmade one.
  bool ApplyToUnmade(int position, RefPtr<IBOMObject> templateItem);
  // The item at the position when it is made; null for an unmade entry, which stays unmade.
  RefPtr<IBOMObject> MadeItemAt(int position) const;
  // The template items an unmade entry holds, in the order they make its copy (the first, then
  // the later ones); empty for a made entry. For readers that judge what a copy would hold
  // without making it.
  std::vector<RefPtr<IBOMObject>> UnmadeTemplates(int position) const;
  // An attached node that left entries of this list unmade at its attach names itself here:
  // every copy made from then on is attached to it as it is made, so a reader of an attached
  // tree still receives only attached items. Null (and a list whose entries are all made)
  // attaches nothing.
  void AttachCopiesTo(RefPtr<OwnerLink> owner) noexcept;

  // The collection index a typed key stands for: Int16, Int32 and Byte are positions, texts
  // names, every other kind nothing.
  static ItemIndex IndexOfKey(const Value& key);

 private:
  struct Unmade {
    const IBOMObject* first;  // the template's item the entry holds
    // Held apart: an entry rarely has a later template, and a templated rule keeps several
    // entries unmade for good.
    std::unique_ptr<std::vector<RefPtr<IBOMObject>>> later;
  };

  bool IsUnmade(int position) const;
  // The item at the position, its copy made first when the entry is unmade.
  RefPtr<IBOMObject> MakeAt(int position);
  std::vector<Unmade>::iterator FindUnmade(const IBOMObject* held);
  std::vector<Unmade>::const_iterator FindUnmade(const IBOMObject* held) const;
  void MakeAll();
  // Attaches a copy just made to the node named by AttachCopiesTo.
  void AttachLateCopy(IBOMObject& copy);

  TInterfaceCollection<IBOMObject> items_;
  std::vector<Unmade> unmade_;
  RefPtr<OwnerLink> attachCopiesTo_;
};

}  // namespace cadrelle
