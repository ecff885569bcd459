#pragma once
// The keyed collection: an ordered list of entries, each an item plus a 32-bit key hash,
// addressed by position (0..Count-1) or by key (see collection_key.h). Lookups are linear
// scans over a packed array of hashes; collections in this system hold few entries.
//
// TBaseCollection<Slot> stores Slot values; what a Slot owns decides the collection's kind:
// TPointerCollection (T*, nothing owned), TObjectCollection (std::unique_ptr<T>),
// TInterfaceCollection (RefPtr<I>, one reference per entry), TBasicStringCollection (a
// private copy of the text). Deleting an entry takes it out of the list first and then
// drops what it owned, so an item's destructor never sees its own entry still listed.
//
// No operation raises on a missing key or position; a duplicate key or a position outside
// -1..Count refuses an add. Not locked: owners that share a collection across threads lock
// around every use.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/collections/collection_key.h"
#include "support/collections/item_index.h"

namespace cadrelle {

template <class Slot>
class TBaseCollection {
 public:
  TBaseCollection() = default;
  TBaseCollection(const TBaseCollection&) = delete;
  TBaseCollection& operator=(const TBaseCollection&) = delete;
  TBaseCollection(TBaseCollection&&) noexcept = default;
  TBaseCollection& operator=(TBaseCollection&& other) noexcept {
    if (this != &other) {
      Clear();
      hashes_ = std::move(other.hashes_);
      items_ = std::move(other.items_);
      lastKey_ = std::move(other.lastKey_);
      other.hashes_.clear();
      other.items_.clear();
    }
    return *this;
  }
  virtual ~TBaseCollection() { Clear(); }

  int Count() const noexcept { return static_cast<int>(hashes_.size()); }

  int IndexByHash(std::uint32_t hash) const noexcept {
    const auto it = std::find(hashes_.begin(), hashes_.end(), hash);
    return it == hashes_.end() ? -1 : static_cast<int>(it - hashes_.begin());
  }
  int IndexByKey(const CollectionKey& key) const noexcept { return IndexByHash(key.Hash()); }
  bool KeyExist(const CollectionKey& key) const noexcept { return IndexByKey(key) != -1; }
  bool HashExist(std::uint32_t hash) const noexcept { return IndexByHash(hash) != -1; }

  // The hash of the entry at a position (0 when out of range).
  std::uint32_t HashAt(int position) const noexcept {
    return InRange(position) ? hashes_[static_cast<std::size_t>(position)] : 0;
  }

  // Moves the entry of the key to the target (a position, or the position of the target's
  // key); the entries between shift by one towards the old place. False when the key or the
  // target key is absent, the target is out of range or of the nothing kind.
  bool Move(const CollectionKey& key, const ItemIndex& target) {
    const int to = PositionOf(target);
    const int from = IndexByKey(key);
    if (from < 0 || !InRange(to)) return false;
    if (from == to) return true;
    const auto f = static_cast<std::size_t>(from);
    const auto t = static_cast<std::size_t>(to);
    if (f < t) {
      std::rotate(hashes_.begin() + f, hashes_.begin() + f + 1, hashes_.begin() + t + 1);
      std::rotate(items_.begin() + f, items_.begin() + f + 1, items_.begin() + t + 1);
    } else {
      std::rotate(hashes_.begin() + t, hashes_.begin() + f, hashes_.begin() + f + 1);
      std::rotate(items_.begin() + t, items_.begin() + f, items_.begin() + f + 1);
    }
    return true;
  }

  // Deletes the entry at the position or of the key; nothing when absent or out of range.
  void Delete(const ItemIndex& index) { DeleteAt(PositionOf(index)); }
  void DeleteByHash(std::uint32_t hash) { DeleteAt(IndexByHash(hash)); }

  // Empties the list first, then drops the former entries from the last to the first.
  void Clear() {
    std::vector<Slot> former = std::move(items_);
    items_.clear();
    hashes_.clear();
    while (!former.empty()) {
      Drop(former.back());
      former.pop_back();
    }
  }

  // Room for this many entries in all, taken at once; a list that then grows past it grows as
  // any other.
  void Reserve(std::size_t count) {
    if (count <= hashes_.capacity() && count <= items_.capacity()) return;
    hashes_.reserve(count);
    items_.reserve(count);
  }

  // Reorders the entries by their items: compare(a, b) on two const Slot& gives negative,
  // zero or positive. Quicksort with the middle element as pivot; equal items may swap.
  template <class Compare>
  void Sort(Compare compare) {
    if (Count() > 1) QuickSort(0, Count() - 1, compare);
  }

  // The next automatic key, also kept as the last key.
  std::string NextKey() {
    lastKey_ = NextAutomaticKey(lastKey_);
    return lastKey_;
  }
  const std::string& LastKey() const noexcept { return lastKey_; }

 protected:
  // Called on every entry that leaves the collection, before the slot is destroyed.
  virtual void Drop(Slot& slot) noexcept {}

  bool InRange(int position) const noexcept {
    return position >= 0 && position < Count();
  }

  // The common add. With keyGen the key is NextKey(); else a greater key (ASCII case
  // ignored) becomes the last key. Pos -1 appends, 0..Count inserts before that entry. The
  // stored slot, or nullptr when refused (duplicate hash, position outside -1..Count): then
  // item is left as it was.
  Slot* AddItem(Slot&& item, bool keyGen, const CollectionKey& key, int pos) {
    std::uint32_t hash;
    if (keyGen) {
      hash = CollectionKey(NextKey()).Hash();
    } else {
      if (CompareTextAscii(lastKey_, key.Text()) < 0) lastKey_ = std::string(key.Text());
      hash = key.Hash();
    }
    return AddItemByHash(std::move(item), hash, pos);
  }

  Slot* AddItemByHash(Slot&& item, std::uint32_t hash, int pos) {
    if (pos < -1 || pos > Count() || HashExist(hash)) return nullptr;
    const std::size_t at = pos == -1 ? hashes_.size() : static_cast<std::size_t>(pos);
    // Room for both inserts first, so the second cannot fail after the first; grown
    // geometrically, since reserving one more slot at a time copies the list on every add.
    if (hashes_.size() == hashes_.capacity()) hashes_.reserve(hashes_.size() < 8 ? 8 : 2 * hashes_.size());
    if (items_.size() == items_.capacity()) items_.reserve(items_.size() < 8 ? 8 : 2 * items_.size());
    hashes_.insert(hashes_.begin() + at, hash);
    items_.insert(items_.begin() + at, std::move(item));
    return &items_[at];
  }

  Slot* GetItemAt(int position) noexcept {
    return InRange(position) ? &items_[static_cast<std::size_t>(position)] : nullptr;
  }
  const Slot* GetItemAt(int position) const noexcept {
    return InRange(position) ? &items_[static_cast<std::size_t>(position)] : nullptr;
  }
  Slot* GetItemPtr(const ItemIndex& index) noexcept { return GetItemAt(PositionOf(index)); }
  const Slot* GetItemPtr(const ItemIndex& index) const noexcept {
    return GetItemAt(PositionOf(index));
  }
  Slot* GetItemByKey(const CollectionKey& key) noexcept { return GetItemAt(IndexByKey(key)); }

  // Position of the first entry whose slot satisfies the predicate, -1 if none.
  template <class Predicate>
  int FindIndex(Predicate predicate) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (predicate(items_[i])) return static_cast<int>(i);
    return -1;
  }

  int PositionOf(const ItemIndex& index) const noexcept {
    switch (index.kind()) {
      case ItemIndex::Kind::Position:
        return index.position();
      case ItemIndex::Kind::Key:
        return IndexByHash(index.hash());
      default:
        return -1;
    }
  }

 private:
  void DeleteAt(int position) {
    if (!InRange(position)) return;
    const auto at = static_cast<std::size_t>(position);
    Slot gone = std::move(items_[at]);
    items_.erase(items_.begin() + at);
    hashes_.erase(hashes_.begin() + at);
    Drop(gone);
  }

  template <class Compare>
  void QuickSort(int lo, int hi, Compare& compare) {
    while (lo < hi) {
      int i = lo;
      int j = hi;
      const std::size_t mid = static_cast<std::size_t>(lo + (hi - lo) / 2);
      // The pivot is moved aside while the partition swaps entries around it.
      Slot pivot = std::move(items_[mid]);
      const std::uint32_t pivotHash = hashes_[mid];
      items_[mid] = std::move(items_[static_cast<std::size_t>(hi)]);
      hashes_[mid] = hashes_[static_cast<std::size_t>(hi)];
      items_[static_cast<std::size_t>(hi)] = std::move(pivot);
      hashes_[static_cast<std::size_t>(hi)] = pivotHash;
      const Slot& p = items_[static_cast<std::size_t>(hi)];
      int store = lo;
      for (i = lo; i < hi; ++i) {
        if (compare(static_cast<const Slot&>(items_[static_cast<std::size_t>(i)]), p) < 0) {
          Swap(i, store);
          ++store;
        }
      }
      Swap(store, hi);
      j = store;
      // Recurse into the smaller side, loop over the larger: stack depth stays logarithmic.
      if (j - lo < hi - j) {
        QuickSort(lo, j - 1, compare);
        lo = j + 1;
      } else {
        QuickSort(j + 1, hi, compare);
        hi = j - 1;
      }
    }
  }

  void Swap(int a, int b) noexcept {
    if (a == b) return;
    std::swap(items_[static_cast<std::size_t>(a)], items_[static_cast<std::size_t>(b)]);
    std::swap(hashes_[static_cast<std::size_t>(a)], hashes_[static_cast<std::size_t>(b)]);
  }

  std::vector<std::uint32_t> hashes_;
  std::vector<Slot> items_;
  std::string lastKey_;
};

}  // namespace cadrelle
