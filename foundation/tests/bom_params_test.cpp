#include "foundation/objectmodel/bom_params.h"

#include <gtest/gtest.h>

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

TEST(ParamsArray, ReservedNames) {
  for (const char* n : {"name", "TYPE", "Template", "ownstorage", "Condition", "persistable",
                        "PARTIAL_LOAD"})
    EXPECT_TRUE(IsReservedParamName(n)) << n;
  for (const char* n : {"Visible", "", "names", "partial", "own storage"})
    EXPECT_FALSE(IsReservedParamName(n)) << n;
}

}  // namespace
}  // namespace cadrelle
