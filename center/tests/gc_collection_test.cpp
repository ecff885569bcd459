// Swept collections: items that die with their windows leave with exactly one notice, dead
// items are never added, and the collection's own operations tell their receiver.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "center/collections/gc_collection.h"
#include "center/collections/gc_thread.h"
#include "center/collections/window_items.h"
#include "support/win/unique_handle.h"

namespace cadrelle::center {
namespace {

class Counter : public RefCounted<IGCNotificationReceiver> {
 public:
  std::atomic<int> added{0};
  std::atomic<int> removed{0};
  std::vector<IGCCollectionItem*> removedItems;  // written on one thread at a time in these tests
  std::function<void(IGCCollectionItem*)> onRemoved;
  void ItemAdded(IGCCollectionItem*) override { ++added; }
  void ItemRemoved(IGCCollectionItem* item) override {
    removedItems.push_back(item);
    ++removed;
    if (onRemoved) onRemoved(item);
  }
};

class CounterEx : public RefCounted<IGCNotificationReceiverEx> {
 public:
  int added = 0;
  int removed = 0;
  IGCCollection* lastCollection = nullptr;
  void ItemAdded(IGCCollection* c, IGCCollectionItem*) override {
    ++added;
    lastCollection = c;
  }
  void ItemRemoved(IGCCollection* c, IGCCollectionItem*) override {
    ++removed;
    lastCollection = c;
  }
};

class Mortal : public TGCCollectionItem {
 public:
  bool alive = true;
  bool IsAlive() override { return alive; }
};

win::Window MakeWindow() {
  return win::Window(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr));
}

std::int32_t KeyOf(HWND w) { return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(w)); }

TEST(SweptCollection, ADestroyedWindowsItemLeavesWithOneNotice) {
  TGCThread idle(INFINITE);  // registered but never ticking: sweeps are called by hand
  auto collection = MakeRef<TGCObjectCollection>(&idle);
  auto counter = MakeRef<Counter>();
  collection->StartCollecting(counter);
  win::Window doomed = MakeWindow();
  win::Window staying = MakeWindow();
  const HWND doomedHandle = doomed.get();
  RefPtr<IGCCollectionItem> doomedItem = MakeRef<TSimpleWindowItem>(doomedHandle);
  collection->Add(doomedItem, KeyOf(doomedHandle));
  collection->Add(MakeRef<TWindowParamsItem>(staying.get()), KeyOf(staying.get()));
  EXPECT_EQ(counter->added, 2);
  collection->Collect();  // both alive: nothing leaves
  EXPECT_EQ(counter->removed, 0);
  doomed.reset();
  collection->Collect();
  EXPECT_EQ(counter->removed, 1);
  EXPECT_FALSE(collection->Contains(KeyOf(doomedHandle)));
  EXPECT_TRUE(collection->Contains(KeyOf(staying.get())));
  collection->Collect();  // two more sweeps: no second notice, the live item stays
  collection->Collect();
  EXPECT_EQ(counter->removed, 1);
  ASSERT_EQ(counter->removedItems.size(), 1u);
  EXPECT_EQ(counter->removedItems[0], doomedItem.get());
  EXPECT_EQ(collection->Count(), 1u);
  collection->StopCollecting();
  EXPECT_NE(GCThreadHandle(), nullptr);  // the process-wide sweeper starts on first use
}

TEST(SweptCollection, AnItemOfAWindowAlreadyGoneIsNeverAdded) {
  auto collection = MakeRef<TGCObjectCollection>();
  auto counter = MakeRef<Counter>();
  collection->StartCollecting(counter);
  HWND gone = MakeWindow().get();  // destroyed at once
  RefPtr<IGCCollectionItem> item = MakeRef<TSimpleWindowItem>(gone);
  EXPECT_EQ(collection->Add(item, KeyOf(gone)), item);
  EXPECT_EQ(collection->Add(nullptr, 5), nullptr);
  EXPECT_EQ(collection->Count(), 0u);
  EXPECT_EQ(counter->added, 0);
  collection->StopCollecting();
}

TEST(SweptCollection, ASweepTellsAboutDeadItemsOnlyAndOnlyOnce) {
  TGCThread idle(INFINITE);  // registered but never ticking: sweeps are called by hand
  auto collection = MakeRef<TGCObjectCollection>(&idle);
  auto counter = MakeRef<Counter>();
  collection->StartCollecting(counter);
  std::vector<RefPtr<Mortal>> items;
  for (int i = 0; i < 5; ++i) {
    items.push_back(MakeRef<Mortal>());
    collection->Add(items.back(), 100 + i);
  }
  items[1]->alive = false;
  items[3]->alive = false;
  // A receiver that reaches back into the collection (removes the item, sweeps again).
  counter->onRemoved = [&](IGCCollectionItem* item) {
    for (int key = 100; key < 105; ++key)
      if (collection->GetItem(key).get() == item) collection->Remove(key);
    collection->Collect();
  };
  collection->Collect();
  EXPECT_EQ(counter->removed, 2);
  ASSERT_EQ(counter->removedItems.size(), 2u);
  EXPECT_EQ(counter->removedItems[0], items[3].get());  // from the last item to the first
  EXPECT_EQ(counter->removedItems[1], items[1].get());
  counter->onRemoved = nullptr;
  collection->Collect();
  EXPECT_EQ(counter->removed, 2);
  const GCSnapshot left = collection->Snapshot([](IGCCollectionItem*, std::int32_t& key) {
    key = 7;
    return true;
  });
  ASSERT_EQ(left.size(), 3u);
  EXPECT_EQ(left[0].item.get(), items[0].get());
  EXPECT_EQ(left[1].item.get(), items[2].get());
  EXPECT_EQ(left[2].key, 7);
  EXPECT_EQ(collection->Snapshot()[0].key, std::nullopt);
  collection->StopCollecting();
}

TEST(SweptCollection, OwnOperationsTellTheFirstReceiverOnly) {
  TGCThread idle(INFINITE);
  auto collection = MakeRef<TGCObjectCollection>(&idle);
  auto counter = MakeRef<Counter>();
  auto counterEx = MakeRef<CounterEx>();
  collection->StartCollectingEx(counterEx);
  auto a = MakeRef<Mortal>();
  auto b = MakeRef<Mortal>();
  collection->Add(a, 1);
  EXPECT_EQ(counterEx->added, 1);
  EXPECT_EQ(counterEx->lastCollection, collection.get());
  collection->StartCollecting(counter);  // both set: only the plain receiver is told
  EXPECT_EQ(idle.CollectionCount(), 2u);
  EXPECT_EQ(collection->Add(b, 1).get(), static_cast<IGCCollectionItem*>(a.get()));  // the key is taken: nothing added, nobody told
  EXPECT_EQ(counter->added, 0);
  collection->Add(b, 2);
  EXPECT_EQ(counter->added, 1);
  EXPECT_TRUE(collection->Delete(0));
  EXPECT_FALSE(collection->Delete(5));
  EXPECT_TRUE(collection->Remove(2));
  EXPECT_FALSE(collection->Remove(2));
  EXPECT_EQ(counter->removed, 2);
  EXPECT_EQ(counterEx->removed, 0);
  collection->Add(a, 3);
  collection->Clear();
  EXPECT_EQ(collection->Count(), 0u);
  EXPECT_EQ(counter->removed, 2);
  collection->StopCollecting();
  EXPECT_EQ(idle.CollectionCount(), 1u);
  collection->Add(a, 4);  // receivers released
  EXPECT_EQ(counter->added, 2);
  EXPECT_EQ(counterEx->added, 1);
  collection->StopCollecting();
  EXPECT_EQ(idle.CollectionCount(), 0u);
}

TEST(SweptCollection, AnOwnSweeperSweepsAndIsWaitedForWhenDestroyed) {
  auto collection = MakeRef<TGCObjectCollection>();
  auto mortal = MakeRef<Mortal>();
  auto counter = MakeRef<Counter>();
  {
    TGCThread sweeper(10);
    ASSERT_TRUE(sweeper.Start());
    auto own = MakeRef<TGCObjectCollection>(&sweeper);
    win::Handle removed(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    counter->onRemoved = [event = removed.get()](IGCCollectionItem*) { ::SetEvent(event); };
    own->StartCollecting(counter);
    own->Add(mortal, 1);
    mortal->alive = false;
    EXPECT_EQ(::WaitForSingleObject(removed.get(), 10000), WAIT_OBJECT_0);
    EXPECT_EQ(counter->removed, 1);
    own->StopCollecting();
  }  // terminated and waited for
  EXPECT_EQ(counter->removed, 1);
}

TEST(WindowParamsItem, ParamsByNameIgnoringCase) {
  win::Window window = MakeWindow();
  auto item = MakeRef<TWindowParamsItem>(window.get());
  EXPECT_TRUE(item->IsAlive());
  EXPECT_EQ(item->GetWindow(), window.get());
  item->SetParam("minimize_mode", "tray");
  item->SetParam("MINIMIZE_MODE", "edge");
  std::string value;
  EXPECT_TRUE(item->GetParam("Minimize_Mode", value));
  EXPECT_EQ(value, "edge");
  EXPECT_FALSE(item->GetParam("unhide_caption", value));
  EXPECT_EQ(item->GetParamDef("unhide_caption", "none"), "none");
  item->DeleteParam("minimize_MODE");
  EXPECT_FALSE(item->GetParam("minimize_mode", value));
  item->DeleteParam("missing");

  struct Case {
    const char* stored;  // nullptr: the name is missing
    std::int32_t expected;
  };
  const Case cases[] = {
      {nullptr, 42}, {"abc", 0}, {"", 0}, {"17", 17}, {"-5", -5}, {"+8", 8},
      {"4294967297", 1}, {"-2147483649", 2147483647}, {"99999999999999999999", 0}, {"12x", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(missing)");
    item->DeleteParam("n");
    if (c.stored) item->SetParam("n", c.stored);
    EXPECT_EQ(item->GetIntParam("n", 42), c.expected);
  }
  item->SetIntParam("n", -300);
  EXPECT_EQ(item->GetParamDef("n", ""), "-300");
  window.reset();
  EXPECT_FALSE(item->IsAlive());
}

}  // namespace
}  // namespace cadrelle::center
