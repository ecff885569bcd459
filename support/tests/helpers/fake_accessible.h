#pragma once
// An accessibility tree that a test window serves for its client area (WM_GETOBJECT with
// OBJID_CLIENT answered through ServeAccessibleTree): object elements are IAccessible objects of
// their own, simple elements are answered by their parent through their child id. The tree
// owns its objects; references are only counted, so a test can check that a walk released
// everything it took.
#include <windows.h>
#include <oleacc.h>

#include <memory>
#include <string>
#include <vector>

namespace cadrelle::testing {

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
  DWORD childCountDelayMs = 0;  // get_accChildCount takes this long (a busy program)
  mutable int locates = 0;       // accLocation calls that asked for this element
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
    if (node_.childCountDelayMs) ::Sleep(node_.childCountDelayMs);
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
    ++n->locates;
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

inline Node Simple(const wchar_t* name, LONG role, LONG state = 0, RECT location = {10, 10, 20, 20}) {
  Node n;
  n.name = name;
  n.role = role;
  n.state = state;
  n.location = location;
  return n;
}

inline Node Object(const wchar_t* name, LONG role, std::vector<Node> children, LONG state = 0,
            RECT location = {0, 0, 100, 30}) {
  Node n = Simple(name, role, state, location);
  n.object = true;
  n.children = std::move(children);
  return n;
}

// The answer to WM_GETOBJECT that hands the tree's root out (oleacc.dll must be loaded).
inline LRESULT ServeAccessibleTree(WPARAM wParam, IAccessible* root) {
  using LresultFromObjectFn = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
  auto serve = reinterpret_cast<LresultFromObjectFn>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"oleacc.dll"), "LresultFromObject")));
  return serve ? serve(IID_IAccessible, wParam, root) : 0;
}

}  // namespace cadrelle::testing
