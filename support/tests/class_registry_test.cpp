#include "support/objects/class_registry.h"

#include <gtest/gtest.h>

#include <vector>

namespace cadrelle {
namespace {

// Records what construction did, in order.
class Recorder : public TAbstractObject {
 public:
  std::vector<std::string> calls;
  std::vector<RefPtr<TAbstractObject>> children;

 protected:
  void Initialize() override { calls.push_back("Initialize"); }
  void InitParam(const std::string& name, const std::string& value) override {
    calls.push_back(name + "=" + value);
    if (name == "child") children.push_back(CreateObjectFromText(value));
  }
};

class OtherKind : public Recorder {};

class Failing : public TAbstractObject {
 public:
  static inline int alive = 0;
  Failing() { ++alive; }
  ~Failing() override { --alive; }

 protected:
  void InitParam(const std::string& name, const std::string&) override {
    if (name == "bad") throw std::runtime_error("bad param");
  }
};

void RegisterTestClasses() {
  static const bool once = [] {
    RegisterObjectClass(ClassRef<Recorder>, "TestRecorder");
    RegisterObjectClass(ClassRef<Recorder>, "TestRecorderAlias");  // two names, one class
    RegisterObjectClass(ClassRef<OtherKind>, "TESTOTHER");
    RegisterObjectClass(ClassRef<Failing>, "TestFailing");
    return true;
  }();
  (void)once;
}

std::vector<std::string> CallsOf(std::string_view descriptor) {
  auto object = CreateObjectFromText(descriptor).Query<Recorder>();
  if (!object) return {"<none>"};
  return object->calls;
}

TEST(ClassRegistry, CreatesByTypeNameWithParams) {
  RegisterTestClasses();
  using Calls = std::vector<std::string>;
  struct Case {
    const char* descriptor;
    Calls calls;
  };
  const Case cases[] = {
      {"testrecorder", {"Initialize"}},
      {"TESTRECORDER{}", {"Initialize"}},
      {"TestRecorder{a=1\\b= two \\c}", {"Initialize", "a=1", "b=two "}},
      {"TestRecorder{ n= }", {"Initialize", "n="}},
      // A braced value arrives whole, with one pair of braces removed.
      {"TestRecorder{v={{x\\y=z}}\\w=1}", {"Initialize", "v={x\\y=z}", "w=1"}},
      // The last character closes the descriptor, whatever it is.
      {"TestRecorder{a=12", {"Initialize", "a=1"}},
      {"TestRecorder{", {"Initialize"}},
      // Unbalanced braces inside: the value is cut at the next backslash.
      {"TestRecorder{a={x\\b=y}", {"Initialize", "a={x", "b=y"}},
      {"TestRecorderAlias{k=v}", {"Initialize", "k=v"}},
      // The type name is not trimmed.
      {"TestRecorder {a=1}", {"<none>"}},
      {"Unregistered{a=1}", {"<none>"}},
      {"", {"<none>"}},
  };
  for (const Case& c : cases) EXPECT_EQ(CallsOf(c.descriptor), c.calls) << c.descriptor;
  EXPECT_NE(CreateObjectFromText("testother").Query<OtherKind>(), nullptr);
  EXPECT_EQ(FindObjectClass("testrecorderALIAS"), ClassRef<Recorder>);
  EXPECT_EQ(FindObjectClass("nothing"), nullptr);
}

TEST(ClassRegistry, NameRegisteredTwiceRaises) {
  TClassesRegistry registry;
  registry.Register(ClassRef<Recorder>, "Widget");
  registry.Register(ClassRef<Recorder>, "Gadget");
  EXPECT_THROW(registry.Register(ClassRef<OtherKind>, "WIDGET"), EDuplicateClassName);
  EXPECT_EQ(registry.Count(), 2u);
  EXPECT_EQ(registry.Record("widget").Name, "Widget");
  EXPECT_EQ(registry.Find("widget"), ClassRef<Recorder>);
  // Only ASCII letters fold: an accented name is another name.
  registry.Register(ClassRef<Recorder>, "caf\xE9");
  EXPECT_NO_THROW(registry.Register(ClassRef<Recorder>, "CAF\xC9"));
}

TEST(ClassRegistry, FailedConstructionDestroysTheObject) {
  RegisterTestClasses();
  EXPECT_THROW(CreateObjectFromText("TestFailing{ok=1\\bad=1}"), std::runtime_error);
  EXPECT_EQ(Failing::alive, 0);
  auto fine = CreateObjectFromText("TestFailing{ok=1}");
  EXPECT_EQ(Failing::alive, 1);
  EXPECT_EQ(fine->RefCount(), 1);  // the caller holds the only reference
  fine.reset();
  EXPECT_EQ(Failing::alive, 0);
}

TEST(ClassRegistry, NestedDescriptorsAndDepthCap) {
  RegisterTestClasses();
  auto outer = CreateObjectFromText("TestRecorder{child={TestOther{child={TestRecorder{x=1}}}}}")
                   .Query<Recorder>();
  ASSERT_NE(outer, nullptr);
  ASSERT_EQ(outer->children.size(), 1u);
  auto middle = outer->children[0].Query<Recorder>();
  ASSERT_NE(middle, nullptr);
  ASSERT_EQ(middle->children.size(), 1u);
  auto inner = middle->children[0].Query<Recorder>();
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->calls, (std::vector<std::string>{"Initialize", "x=1"}));

  // Each level here takes two pairs of braces: 64 levels fit the cap, one more does not, and a
  // text nested thousands of levels deep fails at once instead of exhausting the stack.
  auto nest = [](int levels) {
    std::string text;
    for (int i = 0; i < levels - 1; ++i) text += "TestRecorder{child={";
    text += "TestRecorder{x=1}";
    for (int i = 0; i < levels - 1; ++i) text += "}}";
    return text;
  };
  auto top = CreateObjectFromText(nest(kMaxDescriptorNesting / 2)).Query<Recorder>();
  ASSERT_NE(top, nullptr);
  int depth = 1;
  for (auto node = top; !node->children.empty();) {
    auto next = node->children[0].Query<Recorder>();
    if (!next) break;
    node = next;
    ++depth;
  }
  EXPECT_EQ(depth, kMaxDescriptorNesting / 2);
  EXPECT_EQ(CreateObjectFromText(nest(kMaxDescriptorNesting / 2 + 1)), nullptr);
  EXPECT_EQ(CreateObjectFromText(nest(5000)), nullptr);
  // Unbalanced and stray braces at depth do not crash either.
  EXPECT_EQ(CreateObjectFromText("TestRecorder{child={" + std::string(100000, '{') + "}"), nullptr);
  auto stray = CreateObjectFromText("TestRecorder{" + std::string(50000, '}') + "\\a=1}").Query<Recorder>();
  ASSERT_NE(stray, nullptr);
  EXPECT_EQ(stray->calls.back(), "a=1");
  auto open = CreateObjectFromText("TestRecorder{child={TestRecorder{x=1}\\y=2}").Query<Recorder>();
  ASSERT_NE(open, nullptr);  // an unbalanced value is cut at the next backslash
  EXPECT_EQ(open->calls, (std::vector<std::string>{"Initialize", "child=TestRecorder{x=1", "y=2"}));
}

TEST(AbstractObject, CreateRunsInitializeThenParams) {
  auto r = TAbstractObject::Create<Recorder>("p=1\\q={2}");
  EXPECT_EQ(r->calls, (std::vector<std::string>{"Initialize", "p=1", "q=2"}));
  auto plain = CreateObject(ClassRef<Recorder>, "");
  EXPECT_EQ(plain.Query<Recorder>()->calls, std::vector<std::string>{"Initialize"});
  EXPECT_EQ(CreateObject(nullptr, "a=1"), nullptr);
}

class IThing : public virtual IUnknownLike {
 public:
  virtual int Number() const = 0;
};

class Thing : public TAbstractObject, public IThing {
 public:
  static inline int alive = 0;
  Thing() { ++alive; }
  int Number() const override { return number; }
  int number = 0;

 protected:
  ~Thing() override { --alive; }
  void InitParam(const std::string& name, const std::string& value) override {
    if (name == "number") number = std::stoi(value);
  }
};

TEST(AbstractObject, InterfacesShareTheObjectsCount) {
  RefPtr<IThing> thing;
  {
    RefPtr<TAbstractObject> object = CreateObject(ClassRef<Thing>, "number=7");
    thing = object.Query<IThing>();
    ASSERT_TRUE(thing);
    EXPECT_EQ(object->RefCount(), 2);
  }
  EXPECT_EQ(thing->Number(), 7);
  EXPECT_EQ(Thing::alive, 1);
  thing.reset();
  EXPECT_EQ(Thing::alive, 0);
}

TEST(SplitDescriptor, Parts) {
  EXPECT_EQ(SplitDescriptor("NAME").typeName, "NAME");
  EXPECT_EQ(SplitDescriptor("NAME").params, "");
  EXPECT_EQ(SplitDescriptor("N{a=1}").params, "a=1");
  EXPECT_EQ(SplitDescriptor("N{").params, "");
  EXPECT_EQ(SplitDescriptor("{x}").typeName, "");
}

}  // namespace
}  // namespace cadrelle
