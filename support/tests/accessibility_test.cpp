// Walks of an accessibility tree that a test window serves for its client area, made the way
// the caption buttons walk foreign windows: which elements are reported at which depth and
// with which flags, and that nothing the walk obtained stays referenced when it stops early.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/os/oleacc_bindings.h"
#include "support/tests/window_test_support.h"
#include "support/win/com_ptr.h"
#include "support/windows/accessible_children.h"

namespace cadrelle {
namespace {

// One element of the served tree. An object element is an IAccessible of its own; a simple
// element is answered by its parent through its child id.
struct Node {
  std::wstring name;
  LONG role = ROLE_SYSTEM_PUSHBUTTON;
  LONG state = 0;
  RECT location{};  // left, top, width, height
  bool object = false;
  HWND window = nullptr;    // answers IOleWindow with it
  LONG claimedChildren = -1;  // a child count other than the real one
  std::vector<Node> children;
};

class FakeAccessible : public IAccessible, public IOleWindow {
 public:
  FakeAccessible(const Node& node, FakeAccessible* parent, std::vector<std::unique_ptr<FakeAccessible>>& all)
      : node_(node), parent_(parent) {
    for (const Node& child : node.children) {
      if (!child.object) {
        objects_.push_back(nullptr);
        continue;
      }
      all.push_back(std::make_unique<FakeAccessible>(child, this, all));
      objects_.push_back(all.back().get());
    }
  }
  virtual ~FakeAccessible() = default;

  const std::wstring& name() const { return node_.name; }
  LONG refs() const { return refs_; }

  // IUnknown (shared by both interfaces); the tree owns the objects, references are counted only.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
      *out = static_cast<IAccessible*>(this);
    } else if (iid == IID_IOleWindow && node_.window) {
      *out = static_cast<IOleWindow*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs_); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--refs_); }

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    *parent = parent_;
    if (!parent_) return S_FALSE;
    parent_->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    *count = node_.claimedChildren >= 0 ? node_.claimedChildren : static_cast<LONG>(node_.children.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT id, IDispatch** child) override {
    *child = nullptr;
    if (id.vt != VT_I4 || id.lVal < 1 || id.lVal > static_cast<LONG>(objects_.size())) return E_INVALIDARG;
    FakeAccessible* object = objects_[static_cast<std::size_t>(id.lVal - 1)];
    if (!object) return S_FALSE;
    object->AddRef();
    *child = object;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT id, BSTR* name) override {
    const Node* n = Resolve(id);
    if (!n) return E_INVALIDARG;
    *name = ::SysAllocString(n->name.c_str());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT, BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT id, VARIANT* role) override {
    const Node* n = Resolve(id);
    if (!n) return E_INVALIDARG;
    role->vt = VT_I4;
    role->lVal = n->role;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT id, VARIANT* state) override {
    const Node* n = Resolve(id);
    if (!n) return E_INVALIDARG;
    state->vt = VT_I4;
    state->lVal = n->state;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR*, VARIANT, LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT, BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE accSelect(LONG, VARIANT) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT id) override {
    const Node* n = Resolve(id);
    if (!n) return E_INVALIDARG;
    *left = n->location.left;
    *top = n->location.top;
    *width = n->location.right;
    *height = n->location.bottom;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG, VARIANT, VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG, LONG, VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

  // IOleWindow
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    *window = node_.window;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

 private:
  // Self, or a simple child by its id (object children answer for themselves).
  const Node* Resolve(const VARIANT& id) const {
    if (id.vt != VT_I4) return nullptr;
    if (id.lVal == CHILDID_SELF) return &node_;
    if (id.lVal < 1 || id.lVal > static_cast<LONG>(node_.children.size())) return nullptr;
    const Node& child = node_.children[static_cast<std::size_t>(id.lVal - 1)];
    return child.object ? nullptr : &child;
  }

  const Node& node_;
  FakeAccessible* parent_;
  std::vector<FakeAccessible*> objects_;
  LONG refs_ = 0;
};

Node Simple(const wchar_t* name, LONG role, LONG state = 0, RECT location = {10, 10, 20, 20}) {
  Node n;
  n.name = name;
  n.role = role;
  n.state = state;
  n.location = location;
  return n;
}

Node Object(const wchar_t* name, LONG role, std::vector<Node> children, LONG state = 0,
            RECT location = {0, 0, 100, 30}) {
  Node n = Simple(name, role, state, location);
  n.object = true;
  n.children = std::move(children);
  return n;
}

FakeAccessible* g_root = nullptr;

LRESULT CALLBACK ServingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT && g_root) {
    using LresultFromObjectFn = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
    auto serve = reinterpret_cast<LresultFromObjectFn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"oleacc.dll"), "LresultFromObject")));
    if (serve) return serve(IID_IAccessible, wParam, static_cast<IAccessible*>(g_root));
  }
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
