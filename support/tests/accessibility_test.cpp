// Walks of an accessibility tree that a test window serves for its client area, made the way
// the caption buttons walk foreign windows: which elements are reported at which depth and
// with which flags, and that nothing the walk obtained stays referenced when it stops early.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/os/oleacc_bindings.h"
#include "support/tests/helpers/fake_accessible.h"
#include "support/tests/window_test_support.h"
#include "support/win/com_ptr.h"
#include "support/windows/accessible_children.h"

namespace cadrelle {
namespace {

using testing::FakeAccessible;
using testing::Node;
using testing::Object;
using testing::Simple;

FakeAccessible* g_root = nullptr;

LRESULT CALLBACK ServingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT && g_root)
    return testing::ServeAccessibleTree(wParam, g_root);
  return ::DefWindowProcW(window, message, wParam, lParam);
}

class AccessibleWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(com_.ok());
    test::RegisterTestClass(L"CadrelleAccessibleHost", ServingWindowProc);
    window_ = test::MakeWindow(L"CadrelleAccessibleHost", L"accessible host", WS_OVERLAPPEDWINDOW);
    ASSERT_TRUE(window_);
    inner_ = win::Window(::CreateWindowExW(0, L"STATIC", L"inner", WS_CHILD | WS_VISIBLE, 5, 5, 50, 20,
                                           window_.get(), nullptr, nullptr, nullptr));
    ::LoadLibraryW(L"oleacc.dll");  // LresultFromObject is looked up in the loaded module

    Node paragraph = Object(L"paragraph", ROLE_SYSTEM_TEXT, {Simple(L"link", ROLE_SYSTEM_LINK)});
    Node offscreenPanel = Object(L"offscreen panel", ROLE_SYSTEM_GROUPING, {Simple(L"inside offscreen", 43)},
                                 STATE_SYSTEM_OFFSCREEN);
    Node zeroWidth = Object(L"zero width", ROLE_SYSTEM_GROUPING, {Simple(L"under zero width", 43)}, 0, {0, 0, 0, 30});
    Node foreign = Object(L"foreign", ROLE_SYSTEM_CLIENT, {Simple(L"in foreign", 43)});
    foreign.window = inner_.get();
    Node huge = Object(L"huge", ROLE_SYSTEM_LIST, {Simple(L"beyond cap", 43)});
    huge.claimedChildren = kMaxAccessibleChildren + 1;
    tree_ = Object(L"root", ROLE_SYSTEM_CLIENT,
                   {Simple(L"button", ROLE_SYSTEM_PUSHBUTTON),
                    Simple(L"offscreen", ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_OFFSCREEN),
                    Simple(L"invisible", ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_INVISIBLE),
                    offscreenPanel, zeroWidth, foreign,
                    Object(L"document", kAccessibleRoleDocument, {paragraph}),
                    huge});
    tree_.window = window_.get();
    root_ = std::make_unique<FakeAccessible>(tree_, nullptr, objects_);
    root_->AddRef();
    g_root = root_.get();
  }
  void TearDown() override { g_root = nullptr; }

  // One line per report: name, role, parent role, depth.
  std::vector<std::wstring> Walk(const AccessibleWalkOptions& options) {
    std::vector<std::wstring> lines;
    EnumAccessibleChildren(window_.get(), AccessibleObjectKind::Client, options, [&](const AccessibleElement& e) {
      lines.push_back(e.name + L" " + std::to_wstring(e.role) + L" " + std::to_wstring(e.parentRole) + L" " +
                      std::to_wstring(e.depth));
    });
    return lines;
  }

  win::ComInit com_;
  win::Window window_, inner_;
  Node tree_;
  std::vector<std::unique_ptr<FakeAccessible>> objects_;
  std::unique_ptr<FakeAccessible> root_;
};

using Lines = std::vector<std::wstring>;

TEST_F(AccessibleWalk, ReportsVisibleElementsByDepthAndFlags) {
  struct Case {
    const char* what;
    AccessibleWalkOptions options;
    Lines expected;
  };
  const Case cases[] = {
      {"direct children only", {.depth = 0},
       {L"button 43 0 0", L"foreign 10 0 0", L"document 15 0 0", L"huge 33 0 0"}},
      {"two levels",
       {.depth = 2},
       {L"button 43 0 2", L"under zero width 43 20 1", L"foreign 10 0 2", L"document 15 0 2",
        L"paragraph 42 15 1", L"link 30 42 0", L"huge 33 0 2"}},
      {"offscreen containers entered",
       {.depth = 2, .enterOffscreen = true},
       {L"button 43 0 2", L"inside offscreen 43 20 1", L"under zero width 43 20 1", L"foreign 10 0 2",
        L"document 15 0 2", L"paragraph 42 15 1", L"link 30 42 0", L"huge 33 0 2"}},
      {"stop at documents",
       {.depth = 2, .stopAtDocuments = true},
       {L"button 43 0 2", L"under zero width 43 20 1", L"foreign 10 0 2", L"document 15 0 2", L"huge 33 0 2"}},
      {"with the root", {.depth = 0, .includeRoot = true},
       {L"root 10 -1 0", L"button 43 0 0", L"foreign 10 0 0", L"document 15 0 0", L"huge 33 0 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Walk(c.options), c.expected);
  }
}

TEST_F(AccessibleWalk, ElementsCarryTheirRectangleAndTheObjectTheyWereReachedThrough) {
  std::vector<AccessibleElement> seen;
  EnumAccessibleChildren(window_.get(), AccessibleObjectKind::Client, {.depth = 0},
                         [&](const AccessibleElement& e) { seen.push_back(e); });
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].name, L"button");
  EXPECT_EQ(seen[0].rect.left, 10);
  EXPECT_EQ(seen[0].rect.right, 30);
  EXPECT_EQ(seen[0].rect.bottom, 30);
  EXPECT_EQ(seen[0].accessible, static_cast<IAccessible*>(root_.get()));  // simple: through its parent
  EXPECT_EQ(seen[2].name, L"document");
  EXPECT_NE(seen[2].accessible, static_cast<IAccessible*>(root_.get()));  // an object: itself
  EXPECT_EQ(seen[2].rect.right, 100);

  // Another kind the window does not serve gives the system's own objects, never the tree.
  bool served = false;
  EnumAccessibleChildren(window_.get(), AccessibleObjectKind::TitleBar, {.depth = 0},
                         [&](const AccessibleElement& e) { served = served || e.name == L"button"; });
  EXPECT_FALSE(served);
}

TEST_F(AccessibleWalk, RaisingCallbackLeavesNoChildReferenced) {
  std::vector<LONG> baseline;
  for (const auto& o : objects_) baseline.push_back(o->refs());
  EXPECT_THROW(EnumAccessibleChildren(window_.get(), AccessibleObjectKind::Client, {.depth = 2},
                                      [&](const AccessibleElement& e) {
                                        if (e.name == L"document") throw std::runtime_error("stop");
                                      }),
               std::runtime_error);
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    EXPECT_EQ(objects_[i]->refs(), baseline[i]) << std::string(objects_[i]->name().begin(), objects_[i]->name().end());
  }
}

TEST(AccessibleBindings, FoundInOleacc) {
  for (const BindingStatus& s : OleaccBindingReport()) EXPECT_TRUE(s.found) << s.function;
}

}  // namespace
}  // namespace cadrelle
