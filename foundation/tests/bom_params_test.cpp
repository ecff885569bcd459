#include "foundation/objectmodel/bom_params.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace cadrelle {
namespace {

std::vector<std::string> Names(const TParamsArray& params) {
  std::vector<std::string> names;
  for (int i = 0; i < params.GetCount(); ++i) names.push_back(params[i].Name);
  return names;
}

TEST(ParamsArray, LookupIgnoresCaseButNeedsTheWholeName) {
  TParamsArray params;
  params.Add("Width", Value(5), kParamPersistable);
  EXPECT_NE(params.Find("WIDTH"), nullptr);
  EXPECT_EQ(params.IndexOf("width"), 0);
  EXPECT_EQ(params.Find("Wid"), nullptr);
  EXPECT_EQ(params.Find("Widths"), nullptr);
  EXPECT_EQ(params.GetValueDef("Wid", Value(7)).ToInt32(), 7);
  EXPECT_EQ(params.GetValueDef("WIDTH", Value(7)).ToInt32(), 5);
  // Add never looks for an existing name; lookups find the first.
  params.Add("width", Value(6), 0);
  EXPECT_EQ(params.GetCount(), 2);
  EXPECT_EQ(params.FindParam("Width")->Value.ToInt32(), 5);
}

TEST(ParamsArray, DeleteMovesTheLastRecordIntoThePlace) {
  TParamsArray params;
  for (const char* n : {"a", "b", "c"}) params.Add(n, Value(n), 0);
  params.Delete(Value("A"));
  EXPECT_EQ(Names(params), (std::vector<std::string>{"c", "b"}));
  params.Delete(Value(1));  // by position: the last goes without a move
  EXPECT_EQ(Names(params), (std::vector<std::string>{"c"}));
  // Positions outside the array and unknown names change nothing.
  params.Delete(Value(1));
  params.Delete(Value(-1));
  params.Delete(Value("zz"));
  EXPECT_EQ(Names(params), (std::vector<std::string>{"c"}));
}

TEST(ParamsArray, SetValueAndAddFlagsOnlyTouchExistingParams) {
  TParamsArray params;
  params.Add("Visible", Value(true), kParamPersistable);
  EXPECT_FALSE(params.SetValue("Missing", Value(1)));
  EXPECT_EQ(params.GetCount(), 1);
  EXPECT_TRUE(params.SetValue("VISIBLE", Value(false)));
  EXPECT_FALSE(params.Find("Visible")->Value.ToBool());
  EXPECT_EQ(params.AddFlags("Visible", 16), 17);
  EXPECT_EQ(params.AddFlags("Missing", 16), 0);
  EXPECT_TRUE(params.Exists("visible"));
  EXPECT_FALSE(params.Exists("Missing"));
}

TEST(ParamsArray, FindByKeyTakesPositionsAndNamesOnly) {
  TParamsArray params;
  params.Add("first", Value(1), 0);
  params.Add("second", Value(2), 0);
  struct Case {
    Value key;
    const char* found;  // null: nothing
  };
  const Case cases[] = {
      {Value::Int16(1), "second"},  {Value(0), "first"},          {Value::Byte(1), "second"},
      {Value("SECOND"), "second"},  {Value(L"first"), "first"},   {Value(true), nullptr},
      {Value(1.0), nullptr},        {Value(), nullptr},           {Value::Null(), nullptr},
      {Value(2), nullptr},          {Value(-1), nullptr},         {Value::Int64(0), nullptr},
      {Value("third"), nullptr},
  };
  for (const Case& c : cases) {
    const TBOMParam* p = params.FindByKey(c.key);
    if (c.found) {
      ASSERT_NE(p, nullptr) << c.found;
      EXPECT_EQ(p->Name, c.found);
    } else {
      EXPECT_EQ(p, nullptr) << "kind " << c.key.code();
    }
  }
  std::string name;
  Value value;
  EXPECT_TRUE(params.GetAt(1, name, value));
  EXPECT_EQ(name, "second");
  EXPECT_EQ(value.ToInt32(), 2);
  EXPECT_FALSE(params.GetAt(2, name, value));
}

TEST(ParamsArray, GrowsFourRecordsAtATimeAndClearReleases) {
  TParamsArray params;
  for (const char* n : {"p0", "p1", "p2", "p3"}) params.Add(n, Value(1), 0);
  EXPECT_EQ(params.Capacity(), 4u);
  params.Add("p4", Value(4), 0);
  EXPECT_EQ(params.Capacity(), 8u);
  params.Delete(Value("p0"));
  EXPECT_EQ(params.Capacity(), 8u);  // never shrunk by Delete
  params.Clear();
  EXPECT_EQ(params.GetCount(), 0);
  EXPECT_EQ(params.Capacity(), 0u);
}

// Two arrays hold the very same records (an array that shares hands out the same addresses).
bool SameRecords(const TParamsArray& a, const TParamsArray& b) {
  return a.GetCount() > 0 && a.GetCount() == b.GetCount() && &a[0] == &b[0];
}

TParamsArray TemplateParams() {
  TParamsArray params;
  params.Add("name", Value("c1"), kParamBuiltIn);
  params.Add("Text", Value("*"), kParamPersistable | kParamAttribute);
  params.Add("Kind", Value(1), kParamPersistable);
  params.Fit();
  return params;
}

// Each way of writing an array that shares its records with another: the write reaches only
// the array written, which then holds records of its own, and the other reads what it read.
// A store of the value a param already holds, or flags it already has, is no write.
TEST(ParamsArray, AWriteToSharedRecordsReachesOnlyTheArrayWritten) {
  const struct {
    const char* what;
    std::function<void(TParamsArray&)> write;
    bool staysShared;
    std::vector<std::string> names;  // of the written array afterwards
    const char* text;                // its "Text" afterwards (null: gone)
  } cases[] = {
      {"a new value", [](TParamsArray& p) { EXPECT_TRUE(p.SetValue("TEXT", Value("own"))); }, false,
       {"name", "Text", "Kind"}, "own"},
      {"the same value", [](TParamsArray& p) { EXPECT_TRUE(p.SetValue("Text", Value("*"))); }, true,
       {"name", "Text", "Kind"}, "*"},
      {"an equal value of another kind", [](TParamsArray& p) { p.SetValue("Kind", Value::Int16(1)); }, false,
       {"name", "Text", "Kind"}, "*"},
      {"a missing param", [](TParamsArray& p) { EXPECT_FALSE(p.SetValue("Other", Value(2))); }, true,
       {"name", "Text", "Kind"}, "*"},
      {"a new flag", [](TParamsArray& p) { EXPECT_EQ(p.AddFlags("Kind", 16), 17); }, false,
       {"name", "Text", "Kind"}, "*"},
      {"flags it has", [](TParamsArray& p) { EXPECT_EQ(p.AddFlags("Text", kParamAttribute), 3); }, true,
       {"name", "Text", "Kind"}, "*"},
      {"an added param", [](TParamsArray& p) { p.Add("Mode", Value(2), 0); }, false,
       {"name", "Text", "Kind", "Mode"}, "*"},
      {"a deleted param", [](TParamsArray& p) { p.Delete(Value("Text")); }, false, {"name", "Kind"}, nullptr},
      {"a record written through a lookup", [](TParamsArray& p) { p.Find("Text")->Value = Value("x"); }, false,
       {"name", "Text", "Kind"}, "x"},
      {"a record written by its key", [](TParamsArray& p) { p.FindByKey(Value(1))->Value = Value("y"); }, false,
       {"name", "Text", "Kind"}, "y"},
      {"cleared", [](TParamsArray& p) { p.Clear(); }, false, {}, nullptr},
      {"fitted", [](TParamsArray& p) { p.Fit(); }, true, {"name", "Text", "Kind"}, "*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Either of the two may be the one written: the template or its copy.
    for (bool writeTheTemplate : {false, true}) {
      TParamsArray templ = TemplateParams();
      TParamsArray copy = TemplateParams();
      ASSERT_TRUE(copy.ShareWhenSame(templ));
      ASSERT_TRUE(SameRecords(copy, templ));
      TParamsArray& written = writeTheTemplate ? templ : copy;
      const TParamsArray& other = writeTheTemplate ? copy : templ;
      c.write(written);
      EXPECT_EQ(SameRecords(written, other), c.staysShared);
      EXPECT_EQ(written.IsShared(), c.staysShared);
      EXPECT_EQ(Names(written), c.names);
      EXPECT_EQ(written.GetValueDef("Text", Value("gone")).ToAnsi(), c.text ? c.text : "gone");
      EXPECT_EQ(Names(other), (std::vector<std::string>{"name", "Text", "Kind"}));
      EXPECT_EQ(other.GetValueDef("Text", Value()).ToAnsi(), "*");
      EXPECT_EQ(other.Find("Kind")->Value.kind(), ValueKind::Int32);
      EXPECT_EQ(other.Find("Kind")->Flags, kParamPersistable);
      EXPECT_EQ(other.Capacity(), 3u);
    }
  }
}

// Records are shared only between arrays that hold the same params in the same order: names
// as written, values of the same kind and payload, the same flags.
TEST(ParamsArray, OnlyTheSameParamsAreShared) {
  const struct {
    const char* what;
    std::function<void(TParamsArray&)> change;
  } differences[] = {
      {"a value", [](TParamsArray& p) { p.SetValue("Text", Value("?")); }},
      {"a value's kind", [](TParamsArray& p) { p.SetValue("Kind", Value::Int16(1)); }},
      {"a value's wide text", [](TParamsArray& p) { p.SetValue("Text", Value(L"*")); }},
      {"a name's case", [](TParamsArray& p) { p.Find("Kind")->Name = "KIND"; }},
      {"flags", [](TParamsArray& p) { p.AddFlags("Kind", kParamAttribute); }},
      {"one more param", [](TParamsArray& p) { p.Add("Mode", Value(2), 0); }},
      {"one param less", [](TParamsArray& p) { p.Delete(Value("Kind")); }},
      {"the order", [](TParamsArray& p) {
         p.Delete(Value("Text"));  // the last moves into its place
         p.Add("Text", Value("*"), kParamPersistable | kParamAttribute);
       }},
  };
  for (const auto& d : differences) {
    SCOPED_TRACE(d.what);
    TParamsArray templ = TemplateParams();
    TParamsArray copy = TemplateParams();
    d.change(copy);
    copy.Fit();
    const std::vector<std::string> names = Names(copy);
    EXPECT_FALSE(copy.ShareWhenSame(templ));
    EXPECT_FALSE(SameRecords(copy, templ));
    EXPECT_FALSE(copy.IsShared());
    EXPECT_EQ(Names(copy), names);
  }
  TParamsArray templ = TemplateParams();
  TParamsArray empty;
  EXPECT_FALSE(templ.ShareWhenSame(empty));
  EXPECT_EQ(Names(templ), (std::vector<std::string>{"name", "Text", "Kind"}));
}

// Every node starts with the one record "name", held by all of them until a node writes: a
// write, its naming above all, reaches only the node written, and a node started after it is
// as unnamed as the first.
TEST(ParamsArray, TheUnnamedStartIsSharedUntilWritten) {
  TParamsArray first, second;
  first.StartUnnamed();
  second.StartUnnamed();
  EXPECT_TRUE(SameRecords(first, second));
  EXPECT_EQ(Names(first), std::vector<std::string>{"name"});
  EXPECT_EQ(first[0].Flags, kParamBuiltIn);
  EXPECT_TRUE(first.SetValue("name", Value("named")));
  second.Add("Mode", Value(1), 0);
  EXPECT_FALSE(SameRecords(first, second));
  EXPECT_EQ(first.GetValueDef("name", Value()).ToAnsi(), "named");
  EXPECT_EQ(Names(first), std::vector<std::string>{"name"});
  EXPECT_EQ(second.GetValueDef("name", Value("?")).ToAnsi(), "");
  EXPECT_EQ(Names(second), (std::vector<std::string>{"name", "Mode"}));
  TParamsArray later;
  later.StartUnnamed();
  EXPECT_EQ(later.GetValueDef("name", Value("?")).ToAnsi(), "");
  EXPECT_EQ(Names(later), std::vector<std::string>{"name"});
}

TEST(ParamsArray, ReservedNames) {
  for (const char* n : {"name", "TYPE", "Template", "ownstorage", "Condition", "persistable",
                        "PARTIAL_LOAD"})
    EXPECT_TRUE(IsReservedParamName(n)) << n;
  for (const char* n : {"Visible", "", "names", "partial", "own storage"})
    EXPECT_FALSE(IsReservedParamName(n)) << n;
}

}  // namespace
}  // namespace cadrelle
