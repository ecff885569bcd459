#include "support/windows/accessible_children.h"

#include <algorithm>
#include <new>
#include <optional>
#include <vector>

#include "support/os/oleacc_bindings.h"
#include "support/win/com_ptr.h"
#include "support/win/com_values.h"

namespace cadrelle {
namespace {

constexpr LONG kObjectIds[] = {OBJID_CLIENT, OBJID_SYSMENU, OBJID_TITLEBAR};
constexpr LONG kHiddenStates = STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;

VARIANT SelfChild() noexcept {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = CHILDID_SELF;
  return v;
}

// Integer kinds only (16, 32 and 64 bits, signed or unsigned, machine words, decimals); false
// for anything else, a role given as text among them.
bool IntegerOf(const VARIANT& v, LONG& out) noexcept {
  switch (v.vt) {
    case VT_I2: out = v.iVal; return true;
    case VT_I4: out = v.lVal; return true;
    case VT_I8: out = static_cast<LONG>(v.llVal); return true;
    case VT_UI2: out = v.uiVal; return true;
    case VT_UI4: out = static_cast<LONG>(v.ulVal); return true;
    case VT_UI8: out = static_cast<LONG>(v.ullVal); return true;
    case VT_INT: out = v.intVal; return true;
    case VT_UINT: out = static_cast<LONG>(v.uintVal); return true;
    case VT_DECIMAL: {
      DECIMAL value = v.decVal;
      return SUCCEEDED(::VarI4FromDec(&value, &out));
    }
    default: return false;
  }
}

// The state bits of a child; false when they cannot be read.
bool StateOf(IAccessible* accessible, const VARIANT& child, LONG& state) noexcept {
  win::Variant value;
  if (FAILED(accessible->get_accState(child, value.put()))) return false;
  state = 0;
  IntegerOf(*value, state);
  return true;
}

// The child variants AccessibleChildren fills; whatever is left in them is cleared on every
// way out, so an exception from the callback leaks no child object.
class ChildVariants {
 public:
  explicit ChildVariants(LONG count) : values_(static_cast<std::size_t>(count)) {
    for (VARIANT& v : values_) ::VariantInit(&v);
  }
  ChildVariants(const ChildVariants&) = delete;
  ChildVariants& operator=(const ChildVariants&) = delete;
  ~ChildVariants() {
    for (VARIANT& v : values_) ::VariantClear(&v);
  }
  VARIANT* data() noexcept { return values_.data(); }
  VARIANT& operator[](LONG i) noexcept { return values_[static_cast<std::size_t>(i)]; }

 private:
  std::vector<VARIANT> values_;
};

}  // namespace

LONG ReportAccessibleObject(IAccessible* accessible, const VARIANT& child, const AccessibleCallback& callback,
                            LONG parentRole, int depth) {
  LONG role = 0;
  {
    win::Variant value;
    if (SUCCEEDED(accessible->get_accRole(child, value.put())) && !IntegerOf(*value, role)) role = 0;
  }
  LONG state = 0;
  if (!StateOf(accessible, child, state) || (state & kHiddenStates)) return role;

  AccessibleElement element;
  {
    win::Bstr name;
    if (SUCCEEDED(accessible->get_accName(child, name.put()))) element.name = name.str();
  }
  LONG left = 0, top = 0, width = 0, height = 0;
  if (FAILED(accessible->accLocation(&left, &top, &width, &height, child)) || width == 0 || height == 0) return role;
  element.role = role;
  element.parentRole = parentRole;
  element.rect = {left, top, left + width, top + height};
  element.accessible = accessible;
  element.childId = child.vt == VT_I4 ? child.lVal : CHILDID_SELF;
  element.depth = depth;
  callback(element);
  return role;
}

void WalkAccessibleChildren(HWND window, int depth, const AccessibleCallback& callback, IAccessible* accessible,
                            LONG parentRole, bool stopAtDocuments, bool enterOffscreen) {
  if (!accessible) return;
  const VARIANT self = SelfChild();
  LONG state = 0;
  if (StateOf(accessible, self, state)) {
    if ((state & STATE_SYSTEM_INVISIBLE) || ((state & STATE_SYSTEM_OFFSCREEN) && !enterOffscreen)) return;
  }
  HWND owner = nullptr;
  if (SUCCEEDED(WindowFromAccessibleObjectDyn(accessible, &owner)) && owner != window) return;

  LONG count = 0;
  if (FAILED(accessible->get_accChildCount(&count)) || count <= 0 || count > kMaxAccessibleChildren) return;
  std::optional<ChildVariants> children;
  try {
    children.emplace(count);
  } catch (const std::bad_alloc&) {
    return;
  }
  LONG obtained = 0;
  if (FAILED(AccessibleChildrenDyn(accessible, 0, count, children->data(), &obtained))) return;
  obtained = std::clamp(obtained, 0L, count);

  for (LONG i = 0; i < obtained; ++i) {
    VARIANT& child = (*children)[i];
    win::ComPtr<IAccessible> childObject;
    if (child.vt == VT_DISPATCH && child.pdispVal) {
      child.pdispVal->QueryInterface(IID_IAccessible, childObject.put_void());
    }
    const LONG role = childObject ? ReportAccessibleObject(childObject.get(), self, callback, parentRole, depth)
                                  : ReportAccessibleObject(accessible, child, callback, parentRole, depth);
    if (depth > 0 && !(stopAtDocuments && role == kAccessibleRoleDocument)) {
      if (!childObject && child.vt != VT_DISPATCH) {
        win::ComPtr<IDispatch> dispatch;
        if (SUCCEEDED(accessible->get_accChild(child, dispatch.put())) && dispatch) {
          childObject = dispatch.as<IAccessible>(IID_IAccessible);
        }
      }
      if (childObject) {
        WalkAccessibleChildren(window, depth - 1, callback, childObject.get(), role, stopAtDocuments, enterOffscreen);
      }
    }
    ::VariantClear(&child);
  }
}

void EnumAccessibleChildren(HWND window, AccessibleObjectKind kind, const AccessibleWalkOptions& options,
                            const AccessibleCallback& callback) {
  const int index = static_cast<int>(kind);
  if (index < 0 || index > 2) return;
  win::ComPtr<IAccessible> root;
  if (FAILED(AccessibleObjectFromWindowDyn(window, static_cast<DWORD>(kObjectIds[index]), IID_IAccessible,
                                           root.put_void())) ||
      !root) {
    return;
  }
  if (options.includeRoot) ReportAccessibleObject(root.get(), SelfChild(), callback, -1, options.depth);
  WalkAccessibleChildren(window, options.depth, callback, root.get(), 0, options.stopAtDocuments,
                         options.enterOffscreen);
}

}  // namespace cadrelle
