// Parent, child and owner life cycles: every node is destroyed exactly once, and no node
// reaches an owner that is gone.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "foundation/objectmodel/bom_object.h"

namespace cadrelle {
namespace {

struct Census {
  int created = 0;
  std::map<int, int> destroyed;  // id -> times
};

class TCounted : public TBOMObject {
 public:
  static Census* census;
  TCounted() : id_(census->created++) {}
  int id() const { return id_; }

 protected:
  ~TCounted() override { ++census->destroyed[id_]; }

 private:
  int id_;
};
Census* TCounted::census = nullptr;

RefPtr<TCounted> Node(const std::string& name) {
  auto n = TAbstractObject::Create<TCounted>();
  n->SetName(name);
  return n;
}

void ExpectEveryNodeDestroyedOnce(const Census& census) {
  EXPECT_EQ(static_cast<int>(census.destroyed.size()), census.created);
  for (const auto& [id, times] : census.destroyed) EXPECT_EQ(times, 1) << "node " << id;
}

// 40 groups of 25 rules with 3 content items and a child each: 4,041 nodes.
RefPtr<TCounted> BuildForest(std::vector<RefPtr<TCounted>>& groups) {
  auto root = Node("root");
  for (int g = 0; g < 40; ++g) {
    auto group = Node("group" + std::to_string(g));
    for (int r = 0; r < 25; ++r) {
      auto rule = Node("rule" + std::to_string(r));
      rule->AddParam("Enabled", Value(true), kParamPersistable);
      for (int i = 0; i < 3; ++i) rule->AddContentItem(Node("item" + std::to_string(i)));
      rule->GetChildren()->Add(Node("conditions"));
      group->AddContentItem(rule);
    }
    root->GetChildren()->Add(group);
    groups.push_back(group);
  }
  return root;
}

TEST(BOMLifecycle, TreesAreBuiltMovedAndDroppedWithoutLeaks) {
  Census census;
  TCounted::census = &census;
  {
    std::vector<RefPtr<TCounted>> groups;
    auto root = BuildForest(groups);
    root->Attach(nullptr);
    ASSERT_TRUE(root->FindByPath("/group3/rule7/conditions"));

    // Re-parent half of the rules to other groups, through the content operations.
    std::mt19937 random(7);
    int moved = 0;
    for (int g = 0; g < 40; ++g) {
      for (int r = 0; r < 25; r += 2) {
        const std::string name = "rule" + std::to_string(r);
        RefPtr<IBOMObject> rule = groups[g]->GetContent()->GetItemByName(name);
        ASSERT_TRUE(rule);
        groups[g]->RemoveContentItem(Value(name));
        EXPECT_FALSE(rule->IsAttached());
        auto slave = rule.Query<IBOMObjectSlave>();
        slave->SetName("moved" + std::to_string(moved++));
        auto& target = groups[random() % 40];
        ASSERT_TRUE(target->AddContentItem(rule));
        EXPECT_TRUE(rule->IsAttached());
        EXPECT_EQ(slave->GetOwner().get(), static_cast<IBOMObjectOwner*>(target.get()));
        EXPECT_EQ(root->FindByPath(rule->GetPath() + "/conditions/..").get(), rule.get());
      }
    }
    // Drop some subtrees while attached, others after a Detach, one group while a rule of
    // it is still held outside the tree.
    groups[1]->ClearContent();
    groups[2]->Detach();
    groups[2]->ClearAll();
    RefPtr<IBOMObject> survivor = groups[3]->GetContent()->GetItemI(0);
    root->GetChildren()->Delete(Value("group3"));
    groups[3].reset();
    EXPECT_TRUE(survivor->FindByPath("conditions"));

    // The root is dropped attached, with every owner link still in place.
    groups.clear();
    root.reset();
    // A node whose owner went is a root of its own and reaches nothing above it.
    auto survivorSlave = survivor.Query<IBOMObjectSlave>();
    EXPECT_FALSE(survivorSlave->GetOwner());
    EXPECT_EQ(survivor->GetPath(), "/");
    EXPECT_FALSE(survivor->FindByPath(".."));
    survivor->SetParam("Enabled", Value(false));  // nothing above it to tell
  }
  ExpectEveryNodeDestroyedOnce(census);
  EXPECT_GT(census.created, 4000);
  TCounted::census = nullptr;
}

TEST(BOMLifecycle, DetachedSubtreeKeepsNoOwnerAlive) {
  Census census;
  TCounted::census = &census;
  {
    auto root = Node("root");
    auto child = Node("child");
    auto grandchild = Node("grandchild");
    child->AddContentItem(grandchild);
    root->AddContentItem(child);
    root->Attach(nullptr);
    RefPtr<IBOMObject> held = grandchild;
    child.reset();
    grandchild.reset();
    root.reset();
    // Only the held node lives; the two above it are gone.
    EXPECT_EQ(census.destroyed.size(), 2u);
    EXPECT_EQ(held->GetPath(), "/");
  }
  ExpectEveryNodeDestroyedOnce(census);
  TCounted::census = nullptr;
}

}  // namespace
}  // namespace cadrelle
