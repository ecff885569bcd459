#include "foundation/xml/xml_dom.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "foundation/xml/xml_text.h"

namespace cadrelle {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

bool EqualsIgnoreCaseLocale(std::string_view a, std::string_view b) {
  if (a.size() > INT32_MAX || b.size() > INT32_MAX) return false;
  return ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(),
                          static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}

std::string Format1(const char* pattern, std::string_view arg) {
  std::string out;
  for (const char* p = pattern; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      out += arg;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

bool IsNumericCodeForFloat(uint16_t code) {
  return code == 2 || code == 3 || code == 4 || code == 5 || code == 6 || code == 11 ||
         (code >= 16 && code <= 20);
}

// Blanks and control characters at both ends.
std::string TrimControls(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

// ----- names -----

bool IsXmlNameStartChar(unsigned char c) {
  static const std::array<bool, 256> letters = [] {
    std::array<bool, 256> t{};
    for (int i = 1; i < 256; ++i) t[i] = ::IsCharAlphaA(static_cast<CHAR>(i)) != FALSE;
    return t;
  }();
  return c == '_' || letters[c];
}

bool IsXmlNameChar(unsigned char c) {
  return IsXmlNameStartChar(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

bool IsValidXmlName(std::string_view name) {
  if (name.empty() || !IsXmlNameStartChar(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name.substr(1))
    if (!IsXmlNameChar(static_cast<unsigned char>(c))) return false;
  return true;
}

// ----- node list -----

IXmlNodeList::~IXmlNodeList() = default;

RefPtr<IXmlNode> IXmlNodeList::GetItem(int32_t index) const {
  if (index < 0 || index >= GetCount()) throw XmlError("List index out of bounds");
  return items_[static_cast<size_t>(index)];
}

std::string IXmlNodeList::GetXml() const {
  std::string out;
  for (const auto& item : items_) item->WriteXml(out);
  return out;
}

int32_t IXmlNodeList::IndexOf(const IXmlNode* node) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == node) return static_cast<int32_t>(i);
  return -1;
}

namespace {
// Arrays grow by 4 while small, by 16 up to 64 entries, then by a quarter.
template <class Vector>
void GrowForOneMore(Vector& v) {
  if (v.size() < v.capacity()) return;
  const size_t n = v.capacity();
  const size_t delta = n < 9 ? 4 : n <= 64 ? 16 : n / 4;
  v.reserve(n + delta);
}
}  // namespace

void IXmlNodeList::Insert(size_t index, RefPtr<IXmlNode> node) {
  if (owner_) {
    if (node->table_.get() != owner_->table_.get()) node->MoveToTable(owner_->table_);
    node->parent_ = owner_;
  }
  GrowForOneMore(items_);
  items_.insert(items_.begin() + static_cast<ptrdiff_t>(std::min(index, items_.size())),
                std::move(node));
}

RefPtr<IXmlNode> IXmlNodeList::RemoveAt(size_t index) {
  RefPtr<IXmlNode> node = std::move(items_[index]);
  items_.erase(items_.begin() + static_cast<ptrdiff_t>(index));
  if (owner_) node->parent_ = nullptr;
  return node;
}

void IXmlNodeList::Clear() {
  decltype(items_) items;
  items.swap(items_);
  if (owner_)
    for (auto& item : items) item->parent_ = nullptr;
}

void IXmlNodeList::Reserve(size_t count) { items_.reserve(count); }

// ----- node -----

IXmlNode::~IXmlNode() {
  if (children_) {
    // The list may outlive its owner (a caller kept it): it must not point back here.
    for (auto& item : children_->items_)
      if (item->parent_ == this) item->parent_ = nullptr;
    children_->owner_ = nullptr;
  }
}

void IXmlNode::SetValue(const Value& value) { SetText(VariantToXmlText(value)); }

std::string IXmlNode::GetXml() const {
  std::string out;
  WriteXml(out);
  return out;
}

RefPtr<IXmlDocument> IXmlNode::GetOwnerDocument() const {
  for (const IXmlNode* p = this; p; p = p->parent_)
    if (p->GetNodeType() == XmlNodeType::Document)
      return RefPtr<IXmlDocument>(static_cast<IXmlDocument*>(const_cast<IXmlNode*>(p)));
  return nullptr;
}

bool IXmlNode::PreservesWhiteSpace() const {
  const RefPtr<IXmlDocument> doc = GetOwnerDocument();
  return doc ? doc->GetPreserveWhiteSpace() : false;
}

IXmlNodeList& IXmlNode::ChildListRef() {
  if (!children_) children_ = MakeRef<IXmlNodeList>(this);
  return *children_;
}

RefPtr<IXmlNodeList> IXmlNode::GetChildNodes() { return RefPtr<IXmlNodeList>(&ChildListRef()); }
bool IXmlNode::HasChildNodes() const noexcept { return children_ && children_->GetCount() > 0; }

void IXmlNode::CheckInsertable(const IXmlNode* node) const {
  if (!node) throw XmlError("Invalid class typecast");
  for (const IXmlNode* p = this; p; p = p->parent_)
    if (p == node) throw XmlError("Cannot insert a node into itself or its descendants");
}

void IXmlNode::MoveToTable(const RefPtr<IXmlNameTable>& table) {
  if (table_.get() != table.get()) {
    const int32_t id = GetNodeNameId();
    const auto type = GetNodeType();
    if (type == XmlNodeType::Element || type == XmlNodeType::ProcessingInstruction)
      SetNodeNameId(table->GetId(table_->GetName(id)));
    for (auto& attr : attrs_) attr.nameId = table->GetId(table_->GetName(attr.nameId));
    table_ = table;
  }
  if (children_)
    for (auto& child : children_->items_) child->MoveToTable(table);
}

RefPtr<IXmlNode> IXmlNode::AppendChild(RefPtr<IXmlNode> node) {
  CheckInsertable(node.get());
  ChildListRef().Insert(SIZE_MAX, node);
  return node;
}

RefPtr<IXmlNode> IXmlNode::InsertBefore(RefPtr<IXmlNode> node, const IXmlNode* refChild) {
  CheckInsertable(node.get());
  IXmlNodeList& list = ChildListRef();
  const int32_t index = refChild ? list.IndexOf(refChild) : -1;
  list.Insert(index < 0 ? SIZE_MAX : static_cast<size_t>(index), node);
  return node;
}

RefPtr<IXmlNode> IXmlNode::ReplaceChild(RefPtr<IXmlNode> newChild, const IXmlNode* oldChild) {
  if (!newChild) throw XmlError("Invalid class typecast");
  if (!children_) return nullptr;
  const int32_t index = children_->IndexOf(oldChild);
  if (index < 0) return nullptr;
  if (newChild.get() != oldChild) CheckInsertable(newChild.get());
  RefPtr<IXmlNode> old = children_->RemoveAt(static_cast<size_t>(index));
  children_->Insert(static_cast<size_t>(index), std::move(newChild));
  return old;
}

int32_t IXmlNode::RemoveChild(const IXmlNode* node) {
  if (!node) throw XmlError("Invalid class typecast");
  if (!children_) return -1;
  const int32_t index = children_->IndexOf(node);
  if (index >= 0) children_->RemoveAt(static_cast<size_t>(index));
  return index;
}

void IXmlNode::RemoveAllChildren() {
  if (children_) children_->Clear();
}

RefPtr<IXmlElement> IXmlNode::AppendElementById(int32_t nameId) {
  auto element = MakeRef<IXmlElement>(table_, nameId);
  ChildListRef().Insert(SIZE_MAX, element);
  return element;
}

RefPtr<IXmlElement> IXmlNode::AppendElement(std::string_view name) {
  return AppendElementById(table_->GetId(name));
}

RefPtr<IXmlText> IXmlNode::AppendText(std::string_view text) {
  auto node = MakeRef<IXmlText>(table_, Value(std::string(text)));
  ChildListRef().Insert(SIZE_MAX, node);
  return node;
}

RefPtr<IXmlCDATASection> IXmlNode::AppendCDATA(std::string_view text) {
  auto node = MakeRef<IXmlCDATASection>(table_, std::string(text));
  ChildListRef().Insert(SIZE_MAX, node);
  return node;
}

RefPtr<IXmlComment> IXmlNode::AppendComment(std::string_view text) {
  auto node = MakeRef<IXmlComment>(table_, std::string(text));
  ChildListRef().Insert(SIZE_MAX, node);
  return node;
}

RefPtr<IXmlProcessingInstruction> IXmlNode::AppendProcessingInstructionById(
    int32_t targetId, std::string_view data) {
  auto node = MakeRef<IXmlProcessingInstruction>(table_, targetId, std::string(data));
  ChildListRef().Insert(SIZE_MAX, node);
  return node;
}

RefPtr<IXmlProcessingInstruction> IXmlNode::AppendProcessingInstruction(std::string_view target,
                                                                        std::string_view data) {
  return AppendProcessingInstructionById(table_->GetId(target), data);
}

namespace {
IXmlNode* FirstChildWithId(const IXmlNodeList* list, int32_t id) {
  if (!list || id < 0) return nullptr;
  for (int32_t i = 0; i < list->GetCount(); ++i)
    if ((*list)[static_cast<size_t>(i)]->GetNodeNameId() == id)
      return (*list)[static_cast<size_t>(i)];
  return nullptr;
}
}  // namespace

std::string IXmlNode::GetChildTextById(int32_t nameId, std::string_view def) const {
  const IXmlNode* child = FirstChildWithId(children_.get(), nameId);
  return child ? child->GetText() : std::string(def);
}

std::string IXmlNode::GetChildText(std::string_view name, std::string_view def) {
  return GetChildTextById(table_->GetId(name), def);
}

void IXmlNode::SetChildTextById(int32_t nameId, std::string_view text) {
  IXmlNode* child = FirstChildWithId(children_.get(), nameId);
  if (child)
    child->SetText(text);
  else
    AppendElementById(nameId)->SetText(text);
}

void IXmlNode::SetChildText(std::string_view name, std::string_view text) {
  SetChildTextById(table_->GetId(name), text);
}

RefPtr<IXmlNode> IXmlNode::NeedChildById(int32_t nameId) const {
  IXmlNode* child = FirstChildWithId(children_.get(), nameId);
  if (!child) throw XmlError(Format1("Child element \"%s\" not found", table_->GetName(nameId)));
  return RefPtr<IXmlNode>(child);
}

RefPtr<IXmlNode> IXmlNode::NeedChild(std::string_view name) {
  IXmlNode* child = FirstChildWithId(children_.get(), table_->GetId(name));
  if (!child) throw XmlError(Format1("Child element \"%s\" not found", name));
  return RefPtr<IXmlNode>(child);
}

RefPtr<IXmlNode> IXmlNode::EnsureChildById(int32_t nameId) {
  IXmlNode* child = FirstChildWithId(children_.get(), nameId);
  if (child) return RefPtr<IXmlNode>(child);
  return AppendElementById(nameId);
}

RefPtr<IXmlNode> IXmlNode::EnsureChild(std::string_view name) {
  return EnsureChildById(table_->GetId(name));
}

// ----- searches -----

RefPtr<IXmlNodeList> IXmlNode::SelectNodes(std::string_view path) {
  if (IsValidXmlName(path)) {
    auto list = MakeRef<IXmlNodeList>(nullptr);
    const int32_t id = table_->GetId(path);
    if (children_)
      for (auto& child : children_->items_)
        if (child->GetNodeType() == XmlNodeType::Element && child->GetNodeNameId() == id)
          list->Insert(SIZE_MAX, child);
    return list;
  }
  if (!path.empty() && path.back() == '*') {
    std::string_view rest = path.substr(0, path.size() - 1);
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    RefPtr<IXmlNode> node = rest.empty() ? RefPtr<IXmlNode>(this) : SelectSingleNode(rest);
    return node ? node->GetChildNodes() : nullptr;
  }
  return nullptr;
}

RefPtr<IXmlNode> IXmlNode::SelectSingleNode(std::string_view path) {
  if (IsValidXmlName(path)) {
    const int32_t id = table_->GetId(path);
    if (children_)
      for (auto& child : children_->items_)
        if (child->GetNodeType() == XmlNodeType::Element && child->GetNodeNameId() == id)
          return child;
    return nullptr;
  }
  RefPtr<IXmlNode> current(this);
  size_t pos = 0;
  while (current && pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string_view::npos) slash = path.size();
    const std::string_view segment = path.substr(pos, slash - pos);
    pos = slash + 1;
    if (segment.empty()) continue;
    if (segment == "..") {
      current = RefPtr<IXmlNode>(current->parent_);
      continue;
    }
    const size_t bracket = segment.find('[');
    if (bracket != std::string_view::npos) {
      const std::string_view name = segment.substr(0, bracket);
      // The text between "[" and the segment's last character.
      const std::string_view inner =
          bracket + 1 < segment.size() ? segment.substr(bracket + 1, segment.size() - bracket - 2)
                                       : std::string_view();
      const size_t eq = inner.find('=');
      if (eq == std::string_view::npos) continue;  // no condition: stay where we are
      std::string_view attr = inner.substr(0, eq);
      if (!attr.empty() && attr[0] == '@') attr.remove_prefix(1);
      if (attr.empty()) return nullptr;
      current = current->FindElementByAttr(name, attr, inner.substr(eq + 1));
      continue;
    }
    current = current->FindChildElement(segment);
  }
  return current;
}

RefPtr<IXmlElement> IXmlNode::FindChildElement(std::string_view name) const {
  if (!IsValidXmlName(name) || !children_) return nullptr;
  for (auto& child : children_->items_)
    if (child->GetNodeType() == XmlNodeType::Element &&
        EqualsIgnoreAsciiCase(child->GetNodeName(), name))
      return RefPtr<IXmlElement>(static_cast<IXmlElement*>(child.get()));
  return nullptr;
}

RefPtr<IXmlElement> IXmlNode::FindElementByAttr(std::string_view elementName,
                                                std::string_view attrName,
                                                std::string_view text) {
  const int32_t elementId = table_->GetId(elementName);
  const int32_t attrId = table_->GetId(attrName);
  if (!children_ || elementId < 0) return nullptr;
  for (auto& child : children_->items_) {
    if (child->GetNodeType() != XmlNodeType::Element || child->GetNodeNameId() != elementId)
      continue;
    const XmlAttr* attr = child->FindAttr(attrId);
    if (!attr) continue;
    try {
      if (EqualsIgnoreAsciiCase(attr->value.ToAnsi(), text))
        return RefPtr<IXmlElement>(static_cast<IXmlElement*>(child.get()));
    } catch (const ConversionError&) {
      // an attribute without a text form matches nothing
    }
  }
  return nullptr;
}

RefPtr<IXmlElement> IXmlNode::FindElementByAttrValue(std::string_view elementName,
                                                     std::string_view attrName,
                                                     const Value& value) {
  const int32_t elementId = table_->GetId(elementName);
  const int32_t attrId = table_->GetId(attrName);
  if (!children_ || elementId < 0) return nullptr;
  for (auto& child : children_->items_) {
    if (child->GetNodeType() != XmlNodeType::Element || child->GetNodeNameId() != elementId)
      continue;
    const XmlAttr* attr = child->FindAttr(attrId);
    if (!attr) continue;
    try {
      if (ValuesEqual(attr->value, value))
        return RefPtr<IXmlElement>(static_cast<IXmlElement*>(child.get()));
    } catch (const ConversionError&) {
      // values that cannot be compared do not match
    }
  }
  return nullptr;
}

// ----- attributes -----

XmlAttr* IXmlNode::FindAttr(int32_t id) {
  if (id < 0) return nullptr;
  for (auto& attr : attrs_)
    if (attr.nameId == id) return &attr;
  return nullptr;
}

const XmlAttr* IXmlNode::FindAttr(int32_t id) const {
  return const_cast<IXmlNode*>(this)->FindAttr(id);
}

int32_t IXmlNode::GetAttrNameId(int32_t index) const {
  if (index < 0 || index >= GetAttrCount()) return -1;
  return attrs_[static_cast<size_t>(index)].nameId;
}

const std::string& IXmlNode::GetAttrName(int32_t index) const {
  return table_->GetName(GetAttrNameId(index));
}

uint16_t IXmlNode::GetAttrTypeById(int32_t id) const {
  const XmlAttr* attr = FindAttr(id);
  return attr ? attr->value.code() : static_cast<uint16_t>(ValueKind::AnsiString);
}

void IXmlNode::RemoveAttrById(int32_t id) {
  if (id < 0) return;
  for (size_t i = 0; i < attrs_.size(); ++i)
    if (attrs_[i].nameId == id) {
      attrs_.erase(attrs_.begin() + static_cast<ptrdiff_t>(i));
      return;
    }
}

Value IXmlNode::GetVarAttrById(int32_t id, const Value& def) const {
  const XmlAttr* attr = FindAttr(id);
  return attr ? attr->value : def;
}

Value IXmlNode::GetVarAttr(std::string_view name, const Value& def) {
  return GetVarAttrById(table_->GetId(name), def);
}

void IXmlNode::SetVarAttrById(int32_t id, Value value) {
  if (id < 0) throw XmlError("Invalid attribute name");
  if (XmlAttr* attr = FindAttr(id)) {
    attr->value = std::move(value);
    return;
  }
  GrowForOneMore(attrs_);
  attrs_.push_back(XmlAttr{id, std::move(value)});
}

void IXmlNode::SetVarAttr(std::string_view name, Value value) {
  SetVarAttrById(table_->GetId(name), std::move(value));
}

std::string IXmlNode::GetAttrById(int32_t id, std::string_view def) const {
  const XmlAttr* attr = FindAttr(id);
  return attr ? attr->value.ToAnsi() : std::string(def);
}

std::string IXmlNode::GetAttr(std::string_view name, std::string_view def) {
  return GetAttrById(table_->GetId(name), def);
}

void IXmlNode::SetAttrById(int32_t id, std::string_view text) {
  SetVarAttrById(id, Value(std::string(text)));
}

void IXmlNode::SetAttr(std::string_view name, std::string_view text) {
  SetAttrById(table_->GetId(name), text);
}

std::string IXmlNode::NeedAttrById(int32_t id) const {
  const XmlAttr* attr = FindAttr(id);
  if (!attr) throw XmlError(Format1("Attribute \"%s\" not specified", table_->GetName(id)));
  return attr->value.ToAnsi();
}

std::string IXmlNode::NeedAttr(std::string_view name) {
  const XmlAttr* attr = FindAttr(table_->GetId(name));
  if (!attr) throw XmlError(Format1("Attribute \"%s\" not specified", name));
  return attr->value.ToAnsi();
}

bool IXmlNode::GetBoolAttrById(int32_t id, bool def) const {
  const XmlAttr* attr = FindAttr(id);
  return attr ? attr->value.ToBool() : def;
}
bool IXmlNode::GetBoolAttr(std::string_view name, bool def) {
  return GetBoolAttrById(table_->GetId(name), def);
}
void IXmlNode::SetBoolAttrById(int32_t id, bool value) { SetVarAttrById(id, Value(value)); }
void IXmlNode::SetBoolAttr(std::string_view name, bool value) {
  SetVarAttrById(table_->GetId(name), Value(value));
}

int32_t IXmlNode::GetIntAttrById(int32_t id, int32_t def) const {
  const XmlAttr* attr = FindAttr(id);
  return attr ? attr->value.ToInt32() : def;
}
int32_t IXmlNode::GetIntAttr(std::string_view name, int32_t def) {
  return GetIntAttrById(table_->GetId(name), def);
}
void IXmlNode::SetIntAttrById(int32_t id, int32_t value) { SetVarAttrById(id, Value(value)); }
void IXmlNode::SetIntAttr(std::string_view name, int32_t value) {
  SetVarAttrById(table_->GetId(name), Value(value));
}

double IXmlNode::GetDateTimeAttrById(int32_t id, double def) const {
  const XmlAttr* attr = FindAttr(id);
  if (!attr) return def;
  if (attr->value.IsText()) return XmlTextToDateTime(attr->value.ToAnsi());
  return attr->value.ToDate();
}
double IXmlNode::GetDateTimeAttr(std::string_view name, double def) {
  return GetDateTimeAttrById(table_->GetId(name), def);
}
void IXmlNode::SetDateTimeAttrById(int32_t id, double value) {
  SetVarAttrById(id, Value::Date(value));
}
void IXmlNode::SetDateTimeAttr(std::string_view name, double value) {
  SetDateTimeAttrById(table_->GetId(name), value);
}

double IXmlNode::GetFloatAttrById(int32_t id, double def) const {
  const XmlAttr* attr = FindAttr(id);
  if (!attr) return def;
  if (IsNumericCodeForFloat(attr->value.code())) return attr->value.ToDouble();
  return XmlTextToFloat(attr->value.ToAnsi());
}
double IXmlNode::GetFloatAttr(std::string_view name, double def) {
  return GetFloatAttrById(table_->GetId(name), def);
}
void IXmlNode::SetFloatAttrById(int32_t id, double value) { SetVarAttrById(id, Value(value)); }
void IXmlNode::SetFloatAttr(std::string_view name, double value) {
  SetVarAttrById(table_->GetId(name), Value(value));
}

int32_t IXmlNode::GetHexAttrById(int32_t id, int32_t def) const {
  const XmlAttr* attr = FindAttr(id);
  if (!attr) return def;
  std::string text = "$";
  text += attr->value.ToAnsi();
  int64_t v;
  if (!ParseIntegerText(text, v))
    throw ConversionError("'" + text + "' is not a valid integer value");
  if (v < INT32_MIN || v > INT32_MAX)
    throw ConversionError("'" + text + "' is not a valid integer value");
  return static_cast<int32_t>(v);
}
int32_t IXmlNode::GetHexAttr(std::string_view name, int32_t def) {
  return GetHexAttrById(table_->GetId(name), def);
}
void IXmlNode::SetHexAttrById(int32_t id, int32_t value, int digits) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "%0*X", std::clamp(digits, 0, 64),
                static_cast<unsigned>(static_cast<uint32_t>(value)));
  SetVarAttrById(id, Value(std::string(buf)));
}
void IXmlNode::SetHexAttr(std::string_view name, int32_t value, int digits) {
  SetHexAttrById(table_->GetId(name), value, digits);
}

int IXmlNode::NeedEnumAttrById(int32_t id, const std::vector<std::string>& values) const {
  const XmlAttr* attr = FindAttr(id);
  if (!attr) throw XmlError(Format1("Attribute \"%s\" not found", table_->GetName(id)));
  const std::string text = attr->value.ToAnsi();
  for (size_t i = 0; i < values.size(); ++i)
    if (EqualsIgnoreCaseLocale(values[i], text)) return static_cast<int>(i);
  std::string list;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) list += "\r\n";
    list += values[i];
  }
  std::string message = Format1("Wrong value of attribute \"%s\"", table_->GetName(id));
  message += Format1(" in element \"%s\".\r\nValid values are:\r\n", GetNodeName());
  message += list;
  throw XmlError(message);
}
int IXmlNode::NeedEnumAttr(std::string_view name, const std::vector<std::string>& values) {
  return NeedEnumAttrById(table_->GetId(name), values);
}
int IXmlNode::GetEnumAttrById(int32_t id, const std::vector<std::string>& values,
                              int def) const {
  if (!FindAttr(id)) return def;
  return NeedEnumAttrById(id, values);
}
int IXmlNode::GetEnumAttr(std::string_view name, const std::vector<std::string>& values,
                          int def) {
  return GetEnumAttrById(table_->GetId(name), values, def);
}

Value IXmlNode::GetValueAt(std::string_view path) {
  if (path.empty()) return GetValue();
  if (path[0] == '@') return GetVarAttr(path.substr(1), Value(std::string()));
  const RefPtr<IXmlNode> node = SelectSingleNode(path);
  return node ? node->GetValue() : Value(std::string());
}

void IXmlNode::SetValueAt(std::string_view path, const Value& value) {
  if (path.empty()) {
    SetValue(value);
    return;
  }
  if (path[0] == '@') {
    SetVarAttr(path.substr(1), value);
    return;
  }
  RefPtr<IXmlNode> node = SelectSingleNode(path);
  if (!node) node = AppendElement(path);
  node->SetValue(value);
}

RefPtr<IXmlElement> IXmlNode::AsElement() { return RefPtr<IXmlElement>(dynamic_cast<IXmlElement*>(this)); }
RefPtr<IXmlText> IXmlNode::AsText() { return RefPtr<IXmlText>(dynamic_cast<IXmlText*>(this)); }
RefPtr<IXmlCDATASection> IXmlNode::AsCDATASection() {
  return RefPtr<IXmlCDATASection>(dynamic_cast<IXmlCDATASection*>(this));
}
RefPtr<IXmlComment> IXmlNode::AsComment() {
  return RefPtr<IXmlComment>(dynamic_cast<IXmlComment*>(this));
}
RefPtr<IXmlProcessingInstruction> IXmlNode::AsProcessingInstruction() {
  return RefPtr<IXmlProcessingInstruction>(dynamic_cast<IXmlProcessingInstruction*>(this));
}

void IXmlNode::WriteAttributes(std::string& out) const {
  for (const auto& attr : attrs_) {
    out += ' ';
    out += table_->GetName(attr.nameId);
    out += "=\"";
    out += EscapeXmlText(VariantToXmlText(attr.value));
    out += '"';
  }
}

void IXmlNode::CopyChildrenInto(IXmlNode& target) const {
  if (!children_) return;
  target.ChildListRef().Reserve(children_->items_.size());
  for (const auto& child : children_->items_)
    target.ChildListRef().Insert(SIZE_MAX, child->CloneNode(true));
}

std::string IXmlNode::ElementNameForMessages() const { return GetNodeName(); }

// ----- element -----

namespace {
// Texts of element, text and CDATA children that are not empty, joined by one space.
std::string JoinedChildText(const IXmlNodeList& list) {
  std::string out;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    const IXmlNode* child = list[static_cast<size_t>(i)];
    const auto type = child->GetNodeType();
    if (type != XmlNodeType::Element && type != XmlNodeType::Text && type != XmlNodeType::CData)
      continue;
    const std::string text = child->GetText();
    if (text.empty()) continue;
    if (!out.empty()) out += ' ';
    out += text;
  }
  return out;
}
}  // namespace

std::string IXmlElement::GetText() const {
  if (HasChildren()) return JoinedChildText(*ChildList());
  return VariantToXmlText(value_);
}

void IXmlElement::SetText(std::string_view text) {
  RemoveAllChildren();
  value_ = Value(std::string(text));
}

uint16_t IXmlElement::GetValueType() const {
  if (!HasChildren() && !value_.IsEmpty()) return value_.code();
  return static_cast<uint16_t>(ValueKind::AnsiString);
}

Value IXmlElement::GetValue() const {
  if (!HasChildren() && !value_.IsEmpty()) return value_;
  return Value(GetText());
}

void IXmlElement::SetValue(const Value& value) {
  RemoveAllChildren();
  value_ = value;
}

RefPtr<IXmlNode> IXmlElement::CloneNode(bool deep) const {
  auto copy = MakeRef<IXmlElement>(GetNameTable(), nameId_);
  copy->value_ = value_;
  XmlNodeAccess::Attrs(*copy) = Attributes();
  if (deep) CopyChildrenInto(*copy);
  return copy;
}

void IXmlElement::WriteXml(std::string& out) const {
  const std::string& name = GetNodeName();
  out += '<';
  out += name;
  WriteAttributes(out);
  const size_t mark = out.size();
  out += '>';
  if (HasChildren()) {
    const IXmlNodeList& list = *ChildList();
    for (int32_t i = 0; i < list.GetCount(); ++i) list[static_cast<size_t>(i)]->WriteXml(out);
  } else if (!value_.IsEmpty()) {
    out += EscapeXmlText(VariantToXmlText(value_));
  }
  if (out.size() == mark + 1) {
    out.back() = '/';
    out += '>';
  } else {
    out += "</";
    out += name;
    out += '>';
  }
}

void IXmlElement::RemoveTextChildren() {
  IXmlNodeList* list = ChildList();
  if (!list) return;
  for (int32_t i = list->GetCount() - 1; i >= 0; --i) {
    const auto type = (*list)[static_cast<size_t>(i)]->GetNodeType();
    if (type == XmlNodeType::Text || type == XmlNodeType::CData)
      RemoveChild((*list)[static_cast<size_t>(i)]);
  }
}

void IXmlElement::ReplaceTextByCDATA(std::string_view text) {
  RemoveTextChildren();
  for (const auto& piece : SplitCDataText(text)) AppendCDATA(piece);
}

void IXmlElement::ReplaceTextByBinary(const uint8_t* bytes, size_t count, int lineLength) {
  RemoveTextChildren();
  AppendText(Base64EncodeLines(bytes, count, lineLength));
}

std::vector<uint8_t> IXmlElement::GetBinaryText() const { return Base64DecodeText(GetText()); }

// ----- text, CDATA, comment, processing instruction -----

std::string IXmlText::GetText() const { return VariantToXmlText(value_); }

RefPtr<IXmlNode> IXmlText::CloneNode(bool) const {
  return MakeRef<IXmlText>(GetNameTable(), value_);
}

void IXmlText::WriteXml(std::string& out) const { out += EscapeXmlText(VariantToXmlText(value_)); }

std::string IXmlCharacterData::GetText() const {
  return PreservesWhiteSpace() ? text_ : TrimControls(text_);
}

RefPtr<IXmlNode> IXmlCDATASection::CloneNode(bool) const {
  return MakeRef<IXmlCDATASection>(GetNameTable(), RawText());
}

void IXmlCDATASection::WriteXml(std::string& out) const { out += EscapeCDataText(RawText()); }

RefPtr<IXmlNode> IXmlComment::CloneNode(bool) const {
  return MakeRef<IXmlComment>(GetNameTable(), RawText());
}

void IXmlComment::WriteXml(std::string& out) const {
  out += "<!--";
  out += RawText();
  out += "-->";
}

RefPtr<IXmlNode> IXmlProcessingInstruction::CloneNode(bool deep) const {
  auto copy = MakeRef<IXmlProcessingInstruction>(GetNameTable(), targetId_, data_);
  XmlNodeAccess::Attrs(*copy) = Attributes();
  if (deep) CopyChildrenInto(*copy);
  return copy;
}

void IXmlProcessingInstruction::WriteXml(std::string& out) const {
  out += "<?";
  out += GetNodeName();
  if (!data_.empty()) {
    out += ' ';
    out += data_;
  } else {
    WriteAttributes(out);
  }
  out += "?>";
}

// ----- document (tree part; loading and saving live in xml_document.cpp) -----

std::string IXmlDocument::GetText() const {
  return HasChildren() ? JoinedChildText(*ChildList()) : std::string();
}

void IXmlDocument::SetText(std::string_view text) {
  RemoveAllChildren();
  AppendText(text);
}

RefPtr<IXmlNode> IXmlDocument::CloneNode(bool deep) const {
  auto copy = MakeRef<IXmlDocument>(GetNameTable());
  if (deep) CopyChildrenInto(*copy);
  return copy;
}

void IXmlDocument::WriteXml(std::string& out) const {
  if (const IXmlNodeList* list = ChildList())
    for (int32_t i = 0; i < list->GetCount(); ++i) (*list)[static_cast<size_t>(i)]->WriteXml(out);
}

RefPtr<IXmlElement> IXmlDocument::GetDocumentElement() const {
  if (const IXmlNodeList* list = ChildList())
    for (int32_t i = 0; i < list->GetCount(); ++i)
      if ((*list)[static_cast<size_t>(i)]->GetNodeType() == XmlNodeType::Element)
        return RefPtr<IXmlElement>(static_cast<IXmlElement*>((*list)[static_cast<size_t>(i)]));
  return nullptr;
}

RefPtr<IXmlElement> IXmlDocument::NewDocumentById(int32_t nameId) {
  RemoveAllChildren();
  return AppendElementById(nameId);
}

RefPtr<IXmlElement> IXmlDocument::NewDocument(std::string_view rootName) {
  return NewDocumentById(NameTable().GetId(rootName));
}

RefPtr<IXmlElement> IXmlDocument::CreateElementById(int32_t nameId) {
  return MakeRef<IXmlElement>(GetNameTable(), nameId);
}
RefPtr<IXmlElement> IXmlDocument::CreateElement(std::string_view name) {
  return CreateElementById(NameTable().GetId(name));
}
RefPtr<IXmlText> IXmlDocument::CreateText(std::string_view text) {
  return MakeRef<IXmlText>(GetNameTable(), Value(std::string(text)));
}
RefPtr<IXmlCDATASection> IXmlDocument::CreateCDATASection(std::string_view text) {
  return MakeRef<IXmlCDATASection>(GetNameTable(), std::string(text));
}
RefPtr<IXmlComment> IXmlDocument::CreateComment(std::string_view text) {
  return MakeRef<IXmlComment>(GetNameTable(), std::string(text));
}
RefPtr<IXmlProcessingInstruction> IXmlDocument::CreateProcessingInstructionById(
    int32_t targetId, std::string_view data) {
  return MakeRef<IXmlProcessingInstruction>(GetNameTable(), targetId, std::string(data));
}
RefPtr<IXmlProcessingInstruction> IXmlDocument::CreateProcessingInstruction(
    std::string_view target, std::string_view data) {
  return CreateProcessingInstructionById(NameTable().GetId(target), data);
}

void IXmlDocument::ClearContent() {
  RemoveAllChildren();
  RemoveAllAttrs();
}

// ----- low-level access for the readers -----

void XmlNodeAccess::AppendLoaded(IXmlNode& parent, RefPtr<IXmlNode> child) {
  parent.ChildListRef().Insert(SIZE_MAX, std::move(child));
}

void XmlNodeAccess::ReserveChildren(IXmlNode& parent, size_t count) {
  parent.ChildListRef().Reserve(count);
}

}  // namespace cadrelle
