#pragma once
// The fixture of the tests that drive actions, triggers and agents in a test extender: the test
// parts registered, their journal in force, and the extender built from a rule text.
#include <gtest/gtest.h>

#include <string>

#include "hookengine/framework/item_registry.h"
#include "hookengine/tests/test_parts.h"

namespace cadrelle::hook::test {

class ExtenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestParts();
    SetJournal(&journal_);
  }
  void TearDown() override {
    if (extender_) extender_->TearDown();
    extender_.reset();
    SetJournal(nullptr);
  }
  // An extender from the rule text, built and attached; the journal starts empty after it.
  void Build(const std::string& text) {
    extender_ = CreateObjectOfClassAs<TestExtender>(text, "TESTEXTENDER");
    ASSERT_TRUE(extender_);
    extender_->Build();
    journal_.Clear();
  }

  PartJournal journal_;
  RefPtr<TestExtender> extender_;
};

}  // namespace cadrelle::hook::test
