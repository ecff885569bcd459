#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/collections/interface_collection.h"
#include "support/collections/object_collection.h"
#include "support/collections/pointer_collection.h"
#include "support/collections/string_collection.h"
#include "support/text/crc32.h"

namespace cadrelle {
namespace {

std::vector<std::string> Items(const TStringCollection& c) {
  std::vector<std::string> out;
  for (int i = 0; i < c.Count(); ++i) out.push_back(c.GetItems(i));
  return out;
}

TStringCollection Abc() {
  TStringCollection c;
  c.Add("A", false, "a");
  c.Add("B", false, "b");
  c.Add("C", false, "c");
  return c;
}

TEST(KeyedCollection, KeysIgnoreAsciiCaseOnly) {
  TPointerCollection<int> c;
  int one = 1, two = 2, three = 3;
  EXPECT_EQ(c.Add(&one, false, "Alpha"), &one);
  EXPECT_EQ(c.Add(&two, false, "ALPHA"), nullptr);  // the same key
  EXPECT_EQ(c.IndexByKey("alpha"), 0);
  EXPECT_EQ(c.IndexByKey(L"aLpHa"), 0);
  EXPECT_EQ(c.Add(&two, false, "caf\xE9"), &two);
  EXPECT_EQ(c.Add(&three, false, "CAF\xC9"), &three);  // accented letters do not fold
  EXPECT_EQ(c.Count(), 3);
  EXPECT_EQ(c.GetItemIndex(&three), 2);
  EXPECT_EQ(c.GetItemIndex(nullptr), -1);
  EXPECT_TRUE(c.HashExist(Crc32OfTextNoCase(std::string_view("ALPHA"))));

  TPointerCollection<int> empty;
  EXPECT_EQ(empty.Add(&one, false, ""), &one);
  EXPECT_EQ(empty.Add(&two, false, ""), nullptr);  // two empty keys collide
  EXPECT_EQ(empty.AddByHash(&two, 0), &two);       // and hash 0 is the empty key's
  EXPECT_EQ(empty.Count(), 1);
  EXPECT_EQ(empty.IndexByHash(0), 0);
}

TEST(KeyedCollection, TextsWithTheSameCrcAreOneKey) {
  // "plumless" and "buckeroo" share their CRC-32, also after upper-casing.
  ASSERT_EQ(Crc32OfTextNoCase(std::string_view("plumless")),
            Crc32OfTextNoCase(std::string_view("buckeroo")));
  TStringCollection c;
  EXPECT_EQ(c.Add("first", false, "plumless"), "first");
  c.Add("second", false, "BUCKEROO");
  EXPECT_EQ(c.Count(), 1);
  EXPECT_EQ(c.GetItems("buckeroo"), "first");
  c.Delete("Buckeroo");
  EXPECT_EQ(c.Count(), 0);
}

TEST(KeyedCollection, AutomaticKeys) {
  TPointerCollection<int> c;
  int v[4];
  c.Add(&v[0], true);
  c.Add(&v[1], true);
  c.Add(&v[2], true);
  EXPECT_EQ(c.LastKey(), "#");
  EXPECT_EQ(c.GetItems(std::string("#")), &v[2]);
  EXPECT_EQ(c.GetItems("\""), &v[1]);
  EXPECT_EQ(c.GetItems("!"), &v[0]);

  // An explicit key that sorts higher becomes the base of the next automatic key.
  c.Add(&v[3], false, "abc");
  EXPECT_EQ(c.NextKey(), "abd");
  struct Case {
    const char* last;
    const char* next;
  };
  const Case cases[] = {{"", "!"}, {"!", "\""}, {"Y", "Z"}, {"Z", "Z!"}, {"z", "{"}, {"AZ", "AZ!"}};
  for (const Case& k : cases) EXPECT_EQ(NextAutomaticKey(k.last), k.next) << k.last;
  // An automatic key that equals an existing key is refused like any duplicate.
  TPointerCollection<int> d;
  d.Add(&v[0], false, "!");
  EXPECT_EQ(d.LastKey(), "!");
  EXPECT_EQ(d.Add(&v[1], false, "\""), &v[1]);
  d.Add(&v[2], false, "!");  // refused, but the last key stays the greater one
  EXPECT_EQ(d.LastKey(), "\"");
  EXPECT_EQ(d.Add(&v[3], true), &v[3]);  // "#"
  TPointerCollection<int> e;
  e.Add(&v[0], false, "\"");
  e.Add(&v[1], false, "!");  // smaller: the last key stays "\""
  EXPECT_EQ(e.Add(&v[2], true), &v[2]);  // "#"
  e.Add(&v[3], false, "$");
  EXPECT_EQ(e.Count(), 4);
}

TEST(KeyedCollection, PositionsAndIndexKinds) {
  TStringCollection c = Abc();
  EXPECT_EQ(c.Add("first", false, "f", 0), "first");
  EXPECT_EQ(Items(c), (std::vector<std::string>{"first", "A", "B", "C"}));
  c.Add("last", false, "l", c.Count());
  c.Add("refused", false, "r", 6);
  c.Add("refused", false, "r2", -2);
  EXPECT_EQ(Items(c), (std::vector<std::string>{"first", "A", "B", "C", "last"}));
  EXPECT_FALSE(c.KeyExist("r"));

  const int count = c.Count();
  c.Delete(count);  // position Count: nothing
  c.Delete(-1);
  c.Delete(ItemIndex::Nothing());  // a 64-bit integer or floating-point index
  c.Delete("absent");
  EXPECT_EQ(c.Count(), count);
  EXPECT_EQ(c.GetItems(ItemIndex::Nothing()), "");
  c.Delete(static_cast<short>(0));
  c.Delete(static_cast<unsigned char>(0));
  c.Delete(L"l");
  EXPECT_EQ(Items(c), (std::vector<std::string>{"B", "C"}));
  c.DeleteByHash(Crc32OfTextNoCase(std::string_view("B")));
  c.DeleteByHash(12345);
  EXPECT_EQ(Items(c), (std::vector<std::string>{"C"}));
}

TEST(KeyedCollection, Move) {
  struct Case {
    const char* key;
    ItemIndex target;
    bool ok;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"b", 0, true, {"B", "A", "C"}},
      {"a", 2, true, {"B", "C", "A"}},
      {"c", "a", true, {"C", "A", "B"}},  // to the place of another key
      {"b", 1, true, {"A", "B", "C"}},
      {"x", 0, false, {"A", "B", "C"}},
      {"a", "x", false, {"A", "B", "C"}},
      {"a", 3, false, {"A", "B", "C"}},
      {"a", -1, false, {"A", "B", "C"}},
      {"a", ItemIndex::Nothing(), false, {"A", "B", "C"}},
  };
  for (const Case& m : cases) {
    TStringCollection c = Abc();
    EXPECT_EQ(c.Move(m.key, m.target), m.ok) << m.key;
    EXPECT_EQ(Items(c), m.order) << m.key;
    EXPECT_EQ(c.GetItems("a"), "A");  // keys travel with their items
  }
}

TEST(KeyedCollection, StringValues) {
  TStringCollection c = Abc();
  EXPECT_FALSE(c.ChangeValue("x", "X"));
  EXPECT_EQ(c.Count(), 3);
  EXPECT_TRUE(c.ChangeValue("B", "b2"));
  std::string value = "untouched";
  EXPECT_FALSE(c.GetValue("x", value));
  EXPECT_EQ(value, "untouched");
  EXPECT_TRUE(c.GetValue("b", value));
  EXPECT_EQ(value, "b2");
  EXPECT_EQ(c.GetItems("absent"), "");
  TWideStringCollection w;
  w.Add(L"\x4e2d", false, L"key");
  EXPECT_EQ(w.GetItems("KEY"), L"\x4e2d");
}

TEST(KeyedCollection, SortReordersByItems) {
  TStringCollection c;
  const char* words[] = {"pear", "apple", "fig", "kiwi", "date", "plum", "lime", "apple2"};
  for (const char* w : words) c.Add(w, false, w);
  c.Sort([](const std::string& a, const std::string& b) { return a.compare(b); });
  EXPECT_EQ(Items(c), (std::vector<std::string>{"apple", "apple2", "date", "fig", "kiwi", "lime",
                                                "pear", "plum"}));
  EXPECT_EQ(c.GetItems("FIG"), "fig");  // keys stay with their items
  TStringCollection big;
  for (int i = 0; i < 2000; ++i) big.Add(std::to_string((i * 7919) % 2000), true);
  big.Sort([](const std::string& a, const std::string& b) { return std::stoi(a) - std::stoi(b); });
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(big.GetItems(i), std::to_string(i));
}

struct Tracked {
  static inline int alive = 0;
  int id;
  explicit Tracked(int i) : id(i) { ++alive; }
  ~Tracked() { --alive; }
};

TEST(KeyedCollection, ObjectsAreOwned) {
  {
    TObjectCollection<Tracked> c;
    auto a = std::make_unique<Tracked>(1);
    Tracked* raw = a.get();
    EXPECT_EQ(c.Add(std::move(a), false, "a"), raw);
    EXPECT_EQ(a, nullptr);
    // Refused: returned all the same, still the caller's.
    auto dup = std::make_unique<Tracked>(2);
    Tracked* dupRaw = dup.get();
    EXPECT_EQ(c.Add(std::move(dup), false, "A"), dupRaw);
    ASSERT_NE(dup, nullptr);
    EXPECT_EQ(c.Count(), 1);
    c.AddByHash(std::make_unique<Tracked>(3), 77);
    EXPECT_EQ(c.GetItemsH(77)->id, 3);
    EXPECT_EQ(c.GetItemsI(0), raw);
    EXPECT_EQ(c.GetItems("a"), raw);
    EXPECT_EQ(c.GetItemIndex(raw), 0);
    EXPECT_EQ(Tracked::alive, 3);
    c.DeleteByHash(77);
    EXPECT_EQ(Tracked::alive, 2);

    // Without automatic clearing a deleted object stays alive.
    c.AutoClearObjects(false);
    c.Delete("a");
    EXPECT_EQ(Tracked::alive, 2);
    delete raw;
    c.AutoClearObjects(true);
    c.Add(std::make_unique<Tracked>(4), true);
    c.Add(std::make_unique<Tracked>(5), true);
  }
  EXPECT_EQ(Tracked::alive, 0);  // the refused one went with dup, the rest with the collection
}

TEST(KeyedCollection, ObjectsWithoutAutoClearOutliveTheCollection) {
  Tracked* raw;
  {
    TObjectCollection<Tracked> c;
    raw = c.Add(std::make_unique<Tracked>(1), true);
    c.AutoClearObjects(false);
  }
  EXPECT_EQ(Tracked::alive, 1);
  delete raw;
}

class ICounted : public virtual IUnknownLike {};
class Counted : public RefCounted<ICounted> {};

TEST(KeyedCollection, InterfacesHoldOneReferenceEach) {
  RefPtr<ICounted> a = MakeRef<Counted>();
  RefPtr<ICounted> b = MakeRef<Counted>();
  auto refs = [](const RefPtr<ICounted>& p) { return static_cast<Counted*>(p.get())->RefCount(); };
  {
    TInterfaceCollection<ICounted> c;
    c.Add(a, false, "a");
    c.Add(b, false, "b");
    EXPECT_EQ(c.Add(b, false, "A"), b);  // refused: no reference kept
    EXPECT_EQ(refs(a), 2);
    EXPECT_EQ(refs(b), 2);
    {
      RefPtr<ICounted> got = c.GetItemsK("B");
      EXPECT_EQ(got, b);
      EXPECT_EQ(refs(b), 3);
    }
    EXPECT_EQ(c.GetItems(1), b);
    EXPECT_EQ(c.GetItemsH(Crc32OfTextNoCase(std::string_view("A"))), a);
    EXPECT_EQ(c.GetItemIndex(b.get()), 1);

    TInterfaceCollection<ICounted> snapshot;
    snapshot.Add(b, false, "stale");
    CopyInterfaceCollection(&c, snapshot);
    EXPECT_EQ(snapshot.Count(), 2);
    EXPECT_EQ(snapshot.GetItemsI(0), a);
    EXPECT_EQ(snapshot.GetItems("stalf"), a);  // automatic keys go on from the last key
    EXPECT_FALSE(snapshot.KeyExist("b"));
    EXPECT_FALSE(snapshot.KeyExist("a"));
    EXPECT_EQ(refs(a), 3);
    CopyInterfaceCollection<ICounted>(nullptr, snapshot);
    EXPECT_EQ(snapshot.Count(), 0);
    c.Delete("a");
    EXPECT_EQ(refs(a), 1);
  }
  EXPECT_EQ(refs(b), 1);
}

// A destructor that looks at the collection sees its entry gone, and Clear empties the
// list before releasing anything.
struct Watcher {
  static inline TObjectCollection<Watcher>* owner = nullptr;
  static inline std::vector<int> seen;
  int id;
  explicit Watcher(int i) : id(i) {}
  ~Watcher() { seen.push_back(owner->Count() * 100 + id); }
};

TEST(KeyedCollection, ClearReleasesFromLastToFirstAfterEmptying) {
  TObjectCollection<Watcher> c;
  Watcher::owner = &c;
  for (int i = 1; i <= 3; ++i) c.Add(std::make_unique<Watcher>(i), true);
  c.Delete(0);
  EXPECT_EQ(Watcher::seen, std::vector<int>{201});
  Watcher::seen.clear();
  c.Clear();
  EXPECT_EQ(Watcher::seen, (std::vector<int>{3, 2}));
}

}  // namespace
}  // namespace cadrelle
