// InterfaceCast remembers dynamic_cast's answer per vtable: it must give dynamic_cast's answer
// for every class, from every subobject, for interfaces an object has and has not, for more
// classes than it has places, and while many threads fill its places at once.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "support/objects/interface_cast.h"
#include "support/objects/ref_ptr.h"

namespace cadrelle {
namespace {

// Interfaces shaped like the object model's: virtual bases under one root.
class IRoot : public virtual IUnknownLike {
 public:
  virtual int Tag() const = 0;
};
class ILeft : public virtual IRoot {
 public:
  virtual int Left() const { return 1; }
};
class IRight : public virtual IRoot {
 public:
  virtual int Right() const { return 2; }
};
class IOther : public virtual IRoot {};

class Both : public RefCounted<ILeft, IRight> {
 public:
  int Tag() const override { return 10; }
};
class OnlyLeft : public RefCounted<ILeft> {
 public:
  int Tag() const override { return 20; }
};
// Padding ahead of the interfaces, so that their subobjects lie at other offsets.
class Padded : public RefCounted<IOther, IRight, ILeft> {
 public:
  int Tag() const override { return 30; }
  char padding[40] = {};
};

// Many classes for one pair of types: more than the cache has places for.
template <int N>
class Numbered : public RefCounted<ILeft, IRight> {
 public:
  int Tag() const override { return 100 + N; }
};

template <class U, class T>
void ExpectSameAsDynamicCast(T* p, const char* what) {
  // Twice: the first cast fills the place, the second reads it.
  for (int round = 0; round < 2; ++round)
    EXPECT_EQ(InterfaceCast<U>(p), dynamic_cast<U*>(p)) << what << ", round " << round;
}

TEST(InterfaceCast, AnswersAsDynamicCastFromEverySubobject) {
  RefPtr<Both> both(new Both);
  RefPtr<OnlyLeft> left(new OnlyLeft);
  RefPtr<Padded> padded(new Padded);
  IRoot* roots[] = {static_cast<ILeft*>(both.get()), static_cast<ILeft*>(left.get()),
                    static_cast<IOther*>(padded.get())};
  for (IRoot* root : roots) {
    ExpectSameAsDynamicCast<ILeft>(root, "root to left");
    ExpectSameAsDynamicCast<IRight>(root, "root to right");
    ExpectSameAsDynamicCast<IOther>(root, "root to other");
    ExpectSameAsDynamicCast<Both>(root, "root to a class");
  }
  ExpectSameAsDynamicCast<IRight>(static_cast<ILeft*>(both.get()), "left to right");
  ExpectSameAsDynamicCast<ILeft>(static_cast<IRight*>(both.get()), "right to left");
  ExpectSameAsDynamicCast<IRight>(static_cast<ILeft*>(padded.get()), "left to right, padded");
  ExpectSameAsDynamicCast<IOther>(static_cast<IRight*>(padded.get()), "right to other, padded");
  ExpectSameAsDynamicCast<IRight>(static_cast<ILeft*>(left.get()), "an interface it lacks");
  EXPECT_EQ(InterfaceCast<IRight>(static_cast<ILeft*>(nullptr)), nullptr);
  // The same through RefPtr::Query, which uses it.
  RefPtr<IRoot> root(static_cast<IRight*>(padded.get()));
  EXPECT_EQ(root.Query<ILeft>()->Left(), 1);
  EXPECT_EQ(root.Query<Padded>().get(), padded.get());
  EXPECT_EQ(RefPtr<IRoot>(static_cast<ILeft*>(left.get())).Query<IRight>(), nullptr);
}

template <int... N>
std::vector<RefPtr<IRoot>> MakeNumbered(std::integer_sequence<int, N...>) {
  return {RefPtr<IRoot>(static_cast<ILeft*>(new Numbered<N>))...};
}

TEST(InterfaceCast, MoreClassesThanPlacesStillAnswerRight) {
  const std::vector<RefPtr<IRoot>> objects = MakeNumbered(std::make_integer_sequence<int, 80>());
  for (int round = 0; round < 2; ++round) {
    for (const RefPtr<IRoot>& object : objects) {
      IRight* right = InterfaceCast<IRight>(object.get());
      ASSERT_EQ(right, dynamic_cast<IRight*>(object.get())) << object->Tag();
      EXPECT_EQ(right->Tag(), object->Tag());
      EXPECT_EQ(InterfaceCast<IOther>(object.get()), nullptr) << object->Tag();
    }
  }
}

TEST(InterfaceCast, ThreadsFillingThePlacesTogetherGetTheRightAnswers) {
  const std::vector<RefPtr<IRoot>> objects = MakeNumbered(std::make_integer_sequence<int, 40>());
  std::vector<std::thread> threads;
  std::vector<int> wrong(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&objects, &wrong, t] {
      for (int round = 0; round < 200; ++round)
        for (std::size_t i = 0; i < objects.size(); ++i) {
          IRoot* object = objects[(i * 7 + static_cast<std::size_t>(t)) % objects.size()].get();
          // A pair of types no other test uses, so that these threads fill its places.
          if (InterfaceCast<Numbered<3>>(object) != dynamic_cast<Numbered<3>*>(object)) ++wrong[t];
        }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace cadrelle
