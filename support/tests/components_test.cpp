#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/components/component.h"

namespace cadrelle {
namespace {

struct Journal {
  std::map<std::string, int> destroyed;
  std::vector<std::string> order;
  std::vector<std::string> told;  // "receiver<-freed" for every opRemove of a peer or owned one
  int loaded = 0;
};

class Probe : public TComponent {
 public:
  Probe(TComponent* owner, Journal& journal, std::string name)
      : TComponent(owner), journal_(journal), name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  // The peer this one refers to; dropped when that peer is freed.
  Probe* peer = nullptr;
  bool ownerDestroyingSeen = false;

 protected:
  ~Probe() override {
    ++journal_.destroyed[name_];
    journal_.order.push_back(name_);
    if (Owner()) ownerDestroyingSeen = Owner()->HasState(csDestroying);
    journal_.order.back() += ownerDestroyingSeen ? "(owner destroying)" : "";
  }
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation != TOperation::opRemove) return;
    // A freed peer is still whole (and marked) when it is told about.
    auto* freed = static_cast<Probe*>(component);
    if (component == peer) {
      journal_.told.push_back(name_ + "<-" + freed->Name() + (freed->HasState(csDestroying) ? "" : "(alive?)"));
      peer = nullptr;
    }
  }
  void Loaded() override {
    TComponent::Loaded();
    ++journal_.loaded;
  }

 private:
  Journal& journal_;
  std::string name_;
};

TEST(Components, OwnerFreesWhatItOwnsOnce) {
  Journal j;
  {
    auto root = MakeComponent<Probe>(nullptr, j, "root");
    Probe* a = MakeOwnedComponent<Probe>(*root, j, "a");
    Probe* b = MakeOwnedComponent<Probe>(*root, j, "b");
    MakeOwnedComponent<Probe>(*b, j, "c");
    MakeOwnedComponent<Probe>(*root, j, "d");
    ASSERT_EQ(root->ComponentCount(), 3);
    EXPECT_EQ(root->Components(0), a);
    EXPECT_EQ(b->Owner(), root.get());
    EXPECT_EQ(root->Components(3), nullptr);

    // Freed early, a component leaves its owner, which does not free it again.
    FreeComponent(a);
    EXPECT_EQ(j.destroyed["a"], 1);
    EXPECT_EQ(root->ComponentCount(), 2);
    EXPECT_EQ(root->Components(0), b);
  }
  for (const char* name : {"root", "a", "b", "c", "d"}) EXPECT_EQ(j.destroyed[name], 1) << name;
  // An owner's own destructor runs first, then its components go, last created first, each
  // knowing its owner is going.
  const std::vector<std::string> order = {"a", "root", "d(owner destroying)", "b(owner destroying)",
                                          "c(owner destroying)"};
  EXPECT_EQ(j.order, order);
}

TEST(Components, FreeNotificationReachesThePeer) {
  Journal j;
  auto menu = MakeComponent<Probe>(nullptr, j, "menu");
  auto images = MakeComponent<Probe>(nullptr, j, "images");
  menu->peer = images.get();
  images->peer = menu.get();
  menu->FreeNotification(images.get());
  menu->FreeNotification(images.get());  // once is enough
  images.reset();
  EXPECT_EQ(j.told, std::vector<std::string>{"menu<-images"});
  EXPECT_EQ(menu->peer, nullptr);
  menu.reset();  // the link went with the peer: nobody is told again
  EXPECT_EQ(j.told.size(), 1u);

  // Removed before the end, nobody is told; an owned component is told about a freed peer
  // even while its own owner lives on.
  Journal k;
  auto owner = MakeComponent<Probe>(nullptr, k, "owner");
  Probe* item = MakeOwnedComponent<Probe>(*owner, k, "item");
  auto list = MakeComponent<Probe>(nullptr, k, "list");
  auto other = MakeComponent<Probe>(nullptr, k, "other");
  item->peer = list.get();
  item->FreeNotification(list.get());
  other->peer = item;
  other->FreeNotification(item);
  other->RemoveFreeNotification(item);
  list.reset();
  owner.reset();
  EXPECT_EQ(k.told, std::vector<std::string>{"item<-list"});
}

// A peer that, on hearing of a freed component, frees another peer of it (which then leaves
// the list that is being walked).
class Dropper : public TComponent {
 public:
  using TComponent::TComponent;
  TComponent* victim = nullptr;
  int told = 0;

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation != TOperation::opRemove || component == victim) return;
    ++told;
    if (!victimFreed_) {
      victimFreed_ = true;
      FreeComponent(victim);
    }
  }

 private:
  bool victimFreed_ = false;
};

TEST(Components, PeersMayFreeOtherPeersWhileTold) {
  Journal j;
  auto freed = MakeComponent<Probe>(nullptr, j, "freed");
  auto dropper = MakeComponent<Dropper>(nullptr);
  Probe* victim = MakeOwnedComponent<Probe>(*dropper, j, "victim");
  dropper->victim = victim;
  victim->peer = freed.get();
  freed->FreeNotification(victim);
  freed->FreeNotification(dropper.get());  // told first
  freed.reset();
  EXPECT_EQ(dropper->told, 1);
  EXPECT_EQ(j.destroyed["victim"], 1);
  EXPECT_TRUE(j.told.empty());  // the victim was gone before its turn
  EXPECT_EQ(dropper->ComponentCount(), 0);
  dropper.reset();
  EXPECT_EQ(j.destroyed["victim"], 1);
}

TEST(Components, StateFlagsAndLoading) {
  Journal j;
  auto root = MakeComponent<Probe>(nullptr, j, "root");
  Probe* child = MakeOwnedComponent<Probe>(*root, j, "child");
  root->BeginLoading();
  Probe* late = MakeOwnedComponent<Probe>(*root, j, "late");  // joins a loading owner
  EXPECT_TRUE(child->HasState(csLoading));
  EXPECT_TRUE(late->HasState(csLoading));
  root->EndLoading();
  EXPECT_EQ(j.loaded, 3);
  EXPECT_FALSE(root->HasState(csLoading) || child->HasState(csLoading) || late->HasState(csLoading));
  root->EndLoading();  // not loading: no second Loaded step
  EXPECT_EQ(j.loaded, 3);

  root->SetDesigning(true);
  EXPECT_TRUE(child->HasState(csDesigning));
  child->SetReading(true);
  EXPECT_EQ(child->ComponentState(), csDesigning | csReading);
  EXPECT_FALSE(root->HasState(csReading | csDestroying));
}

TEST(Components, CallerHeldComponentsHaveNoOwner) {
  Journal j;
  auto root = MakeComponent<Probe>(nullptr, j, "root");
  EXPECT_THROW(MakeComponent<Probe>(root.get(), j, "twice held"), std::invalid_argument);
  EXPECT_EQ(root->ComponentCount(), 0);
  EXPECT_EQ(j.destroyed["twice held"], 1);
  FreeComponent(nullptr);
}

}  // namespace
}  // namespace cadrelle
