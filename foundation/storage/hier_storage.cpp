#include "foundation/storage/hier_storage.h"

#include <cstring>
#include <vector>

#include "foundation/storage/storage_path.h"
#include "foundation/xml/name_table.h"
#include "support/text/brace_lists.h"
#include "support/text/encoding.h"

namespace cadrelle {
namespace {

constexpr char kBinarySignature[] = "< binary-xml >";  // followed by a zero byte

// Whether the text is UTF-8, and whether a declaration said so.
struct EncodingDecision {
  bool utf8 = true;
  bool declared = false;
};

EncodingDecision DecideEncoding(std::string_view text) {
  EncodingDecision d;
  const auto open = text.find("<?");
  if (open == std::string_view::npos) return d;
  const auto close = text.find("?>", open);
  if (close == std::string_view::npos) return d;
  try {
    auto doc = CreateXmlDocFromText(text.substr(open, close + 2 - open));
    auto first = doc->ChildCount() > 0 ? RefPtr<IXmlNode>((*doc->ChildList())[0]) : nullptr;
    if (first && SameTextAscii(first->GetNodeName(), "xml")) {
      d.declared = true;
      d.utf8 = SameTextAscii(first->GetAttr("encoding", "utf-8"), "utf-8");
    }
  } catch (...) {
    // A declaration that does not parse counts as UTF-8.
  }
  return d;
}

std::string FileNamePart(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/:");
  return WideToAnsi(slash == std::wstring::npos ? path : path.substr(slash + 1));
}

// The element a storage stands on, when the storage is an XML storage.
RefPtr<IXmlNode> NodeOf(IHierStorage* storage) {
  auto* xml = dynamic_cast<IXMLNodeStorage*>(storage);
  return xml ? xml->GetNode() : nullptr;
}

}  // namespace

RefPtr<IXmlDocument> ParseXMLDocument(const char* buffer, std::size_t size) {
  if (!buffer) return nullptr;
  if (size > sizeof(kBinarySignature) - 1 && std::memcmp(buffer, kBinarySignature, sizeof(kBinarySignature)) == 0)
    return CreateXmlDocFromText(std::string_view(buffer, size));
  std::string_view text(buffer, strnlen(buffer, size));
  const EncodingDecision encoding = DecideEncoding(text);
  std::string ansi;
  if (!encoding.utf8) {
    ansi.assign(text);
  } else if (IsValidUtf8(text)) {
    ansi = WideToAnsi(Utf8ToWide(text));
  } else if (!encoding.declared) {
    ansi.assign(text);  // not UTF-8 after all: an ANSI file without a declaration
  }
  return CreateXmlDocFromText(ansi);
}

RefPtr<IXmlDocument> LoadXMLDocument(const std::wstring& path) {
  auto stream = OpenStoragePath(path, true);
  if (!stream) return nullptr;
  std::string bytes = ReadRemainingBytes(*stream);
  bytes.push_back('\0');
  RefPtr<IXmlDocument> document;
  try {
    document = ParseXMLDocument(bytes.data(), bytes.size() - 1);
  } catch (const std::exception& e) {
    throw XmlError("Cannot open " + FileNamePart(path) + " file: \r\n" + e.what());
  }
  if (!document || !document->GetDocumentElement())
    throw XmlError("Cannot open " + FileNamePart(path) + " file: \r\nThe document has no root element");
  return document;
}

RefPtr<TXMLStorage> CreateXMLStorage() { return MakeRef<TXMLStorage>(); }

RefPtr<IHierStorage> OpenXMLFileStorage(const std::wstring& path) {
  auto document = LoadXMLDocument(path);
  if (!document) return nullptr;
  return MakeRef<TXMLStorage>(document->GetDocumentElement(), document);
}

RefPtr<IHierStorage> OpenXMLTextStorage(std::string_view text) {
  std::string buffer(text);
  auto document = ParseXMLDocument(buffer.c_str(), buffer.size());
  return MakeRef<TXMLStorage>(document ? RefPtr<IXmlNode>(document->GetDocumentElement()) : nullptr, document);
}

RefPtr<IXMLStorage> NewXMLStorage(std::string_view rootName) {
  auto storage = MakeRef<TXMLStorage>();
  if (!storage->CreateNew(rootName)) return nullptr;
  return storage;
}

RefPtr<IXmlNode> FindStorageByName(IXmlNodeList* list, std::string_view text) {
  if (!list) return nullptr;
  for (int32_t i = 0; i < list->GetCount(); ++i)
    if (SameTextAscii((*list)[static_cast<std::size_t>(i)]->GetNodeName(), text)) return (*list)[static_cast<std::size_t>(i)];
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    IXmlNode* node = (*list)[static_cast<std::size_t>(i)];
    if (node->GetNodeType() == XmlNodeType::Element && SameTextAscii(node->GetAttr("name"), text)) return node;
  }
  return nullptr;
}

TXMLStorage::TXMLStorage(RefPtr<IXmlNode> element, RefPtr<IXmlDocument> document)
    : document_(std::move(document)), element_(std::move(element)) {}

IXmlNode& TXMLStorage::Element() {
  if (!element_) throw XmlError("The storage stands on no element");
  return *element_;
}

std::string TXMLStorage::GetName() { return element_ ? element_->GetNodeName() : std::string(); }
int TXMLStorage::GetAttrCount() { return element_ ? element_->GetAttrCount() : 0; }
std::string TXMLStorage::GetAttrName(int index) { return Element().GetAttrName(index); }

Value TXMLStorage::GetAttrValue(int index, const Value& def) {
  if (!element_ || index < 0 || index >= element_->GetAttrCount()) return Value(def.ToAnsi());
  return Value(element_->GetAttrById(element_->GetAttrNameId(index)));
}

Value TXMLStorage::GetAttr(std::string_view name, const Value& def) {
  if (!element_ || !element_->AttrExists(name)) return Value(def.ToAnsi());
  return Value(element_->GetAttr(name));
}

void TXMLStorage::SetAttrValue(int index, const Value& value) {
  Element().SetAttrById(Element().GetAttrNameId(index), value.ToAnsi());
}
void TXMLStorage::SetAttr(std::string_view name, const Value& value) { Element().SetAttr(name, value.ToAnsi()); }
void TXMLStorage::RemoveAttr(std::string_view name) {
  if (element_) element_->RemoveAttr(name);
}

RefPtr<IHierStorage> TXMLStorage::AddChild(std::string_view name) {
  auto child = Element().AppendElement(name);
  if (cachedChildren_ && cachedName_ == name) cachedChildren_.reset();
  return MakeRef<TXMLStorage>(child, document_);
}

RefPtr<IXmlNodeList> TXMLStorage::Children(std::string_view name) {
  if (cachedChildren_ && cachedName_ == name) return cachedChildren_;
  RefPtr<IXmlNodeList> list;
  if (name.empty()) {
    list = Element().GetChildNodes();  // live
  } else if (IsValidXmlName(name)) {
    list = Element().SelectNodes(name);  // a snapshot for the name
  } else {
    list = MakeRef<IXmlNodeList>();
  }
  cachedName_ = std::string(name);
  cachedChildren_ = list;
  return list;
}

int TXMLStorage::GetChildCount(std::string_view name) {
  if (!element_) return 0;
  // A node's load asks every element for its children and its "params" and "content" lists,
  // which most elements lack: a list made only to count none was fresh heap an element. The
  // cache ends as Children would leave it: an empty snapshot for the name (one list for all),
  // and for a leaf's children nothing, since the live list it would hold is made the same on
  // the next ask.
  if (!(cachedChildren_ && cachedName_ == name)) {
    if (name.empty() && !element_->HasChildNodes()) {
      cachedChildren_.reset();
      cachedName_.clear();
      return 0;
    }
    if (!name.empty() && !element_->FindChildElement(name)) {
      static const RefPtr<IXmlNodeList> none = MakeRef<IXmlNodeList>();
      cachedName_ = std::string(name);
      cachedChildren_ = none;
      return 0;
    }
  }
  return Children(name)->GetCount();
}

RefPtr<IHierStorage> TXMLStorage::GetChild(std::string_view name, int index) {
  if (!element_) return nullptr;
  auto list = Children(name);
  if (index < 0 || index >= list->GetCount()) return nullptr;
  return MakeRef<TXMLStorage>(RefPtr<IXmlNode>((*list)[static_cast<std::size_t>(index)]), document_);
}

void IHierStorage::VisitChildren(std::string_view name, ChildVisitor visit) {
  const int count = GetChildCount(name);
  for (int i = 0; i < count; ++i)
    if (RefPtr<IHierStorage> child = GetChild(name, i)) visit(*child);
}

void TXMLStorage::VisitChildren(std::string_view name, ChildVisitor visit) {
  if (!element_) return;
  // The list GetChild would index: the cached one for the name, else the element's live list
  // for every child, else a snapshot of the name's elements (SelectNodes' own, kept on the
  // stack up to a few; the name is added to the table only where SelectNodes would add it).
  RefPtr<IXmlNodeList> list;
  constexpr int32_t kLocal = 8;
  RefPtr<IXmlNode> local[kLocal];
  std::vector<RefPtr<IXmlNode>> more;
  int32_t count = 0;
  if (cachedChildren_ && cachedName_ == name) {
    list = cachedChildren_;
    count = list->GetCount();
  } else if (name.empty()) {
    if (!element_->HasChildNodes()) return;
    list = element_->GetChildNodes();
    count = list->GetCount();
  } else {
    if (!element_->FindChildElement(name)) return;  // also refuses what is not a name
    const int32_t id = element_->NameTable().GetId(name);
    IXmlNodeList& all = *element_->ChildList();
    for (int32_t i = 0; i < all.GetCount(); ++i) {
      IXmlNode* child = all[static_cast<std::size_t>(i)];
      if (child->GetNodeType() != XmlNodeType::Element || child->GetNodeNameId() != id) continue;
      if (count < kLocal) {
        local[count] = RefPtr<IXmlNode>(child);
      } else {
        if (more.empty()) more.reserve(static_cast<std::size_t>(all.GetCount() - i));
        more.emplace_back(child);
      }
      ++count;
    }
  }
  RefPtr<TXMLStorage> storage = std::move(spareChild_);
  for (int32_t i = 0; i < count; ++i) {
    IXmlNode* node = nullptr;
    if (list) {
      if (i >= list->GetCount()) continue;  // a visit removed children of the live list
      node = (*list)[static_cast<std::size_t>(i)];
    } else {
      node = i < kLocal ? local[i].get() : more[static_cast<std::size_t>(i - kLocal)].get();
    }
    if (!storage || storage->RefCount() != 1) storage = MakeRef<TXMLStorage>();
    storage->AttachNode(RefPtr<IXmlNode>(node), document_);
    visit(*storage);
  }
  if (storage && storage->RefCount() == 1) {
    storage->Detach();
    if (!spareChild_) spareChild_ = std::move(storage);
  }
}

RefPtr<IHierStorage> TXMLStorage::SelectChild(std::string_view path) {
  auto node = Element().SelectSingleNode(path);
  return node ? RefPtr<IHierStorage>(MakeRef<TXMLStorage>(node, document_)) : nullptr;
}

Value TXMLStorage::ReadText() { return Value(Element().GetText()); }
void TXMLStorage::WriteText(const Value& value) { Element().SetText(value.ToAnsi()); }

RefPtr<IXmlNode> TXMLStorage::FirstChildElement(std::string_view name) {
  return RefPtr<IXmlNode>(Element().FindChildElement(name));
}

RefPtr<IXmlNode> TXMLStorage::EnsureChildElement(std::string_view name) {
  if (auto child = FirstChildElement(name)) return child;
  return RefPtr<IXmlNode>(Element().AppendElement(name));
}

Value TXMLStorage::ReadChildText(std::string_view name) {
  auto child = FirstChildElement(name);
  return child ? Value(child->GetText()) : Value();
}

void TXMLStorage::WriteChildText(std::string_view name, const Value& value) {
  EnsureChildElement(name)->SetText(value.ToAnsi());
}

bool TXMLStorage::AppendStorageCopy(IHierStorage* storage) {
  auto node = NodeOf(storage);
  if (!node) return false;
  Element().AppendChild(node->CloneNode(true));
  return true;
}

bool TXMLStorage::InsertStorageCopy(IHierStorage* storage, std::string_view path) {
  auto node = NodeOf(storage);
  if (!node) return false;
  auto before = Element().SelectSingleNode(path);
  if (before && before->GetParentNode() == element_.get()) {
    Element().InsertBefore(node->CloneNode(true), before.get());
  } else {
    Element().AppendChild(node->CloneNode(true));
  }
  return true;
}

void TXMLStorage::RemoveChild(IHierStorage* storage) {
  if (auto node = NodeOf(storage)) Element().RemoveChild(node.get());
}

Value TXMLStorage::GetXml() { return Value(Element().GetXml()); }

Value TXMLStorage::ReadContent() {
  IXmlNode& e = Element();
  const int32_t count = e.ChildCount();
  if (count == 0 || (count == 1 && (*e.ChildList())[0]->GetNodeType() == XmlNodeType::Text)) return ReadText();
  std::string xml;
  for (int32_t i = 0; i < count; ++i) xml += (*e.ChildList())[static_cast<std::size_t>(i)]->GetXml();
  return Value(xml);
}

void TXMLStorage::WriteContent(const Value& value) {
  auto parsed = OpenXMLTextStorage(value.ToAnsi());
  if (auto root = NodeOf(parsed.get())) {
    Element().AppendChild(root->CloneNode(true));
  } else {
    WriteText(value);
  }
}

Value TXMLStorage::ReadChildContent(std::string_view name) {
  auto child = FirstChildElement(name);
  return child ? TXMLStorage(child, document_).ReadContent() : Value();
}

void TXMLStorage::WriteChildContent(std::string_view name, const Value& value) {
  TXMLStorage(EnsureChildElement(name), document_).WriteContent(value);
}

RefPtr<IHierStorage> TXMLStorage::FindByPath(std::string_view path, std::string_view containerName) {
  if (path.empty()) return RefPtr<IHierStorage>(this);
  RefPtr<IXmlNode> current = element_;
  std::size_t start = 0;
  while (current && start < path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string_view segment = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    start = slash == std::string_view::npos ? path.size() : slash + 1;
    if (segment.empty() && start >= path.size() && slash != std::string_view::npos) break;  // trailing "/"
    RefPtr<IXmlNode> found;
    if (segment.empty()) {
      // An empty segment matches the first child without a (non-empty) "name" attribute.
      if (auto* list = current->ChildList()) {
        for (int32_t i = 0; i < list->GetCount() && !found; ++i) {
          IXmlNode* child = (*list)[static_cast<std::size_t>(i)];
          if (child->GetNodeType() != XmlNodeType::Element || child->GetAttr("name").empty()) found = child;
        }
      }
    } else {
      if (!containerName.empty()) {
        if (auto container = current->SelectSingleNode(containerName))
          found = FindStorageByName(container->GetChildNodes().get(), segment);
      }
      if (!found) found = FindStorageByName(current->GetChildNodes().get(), segment);
    }
    current = found;
  }
  return current ? RefPtr<IHierStorage>(MakeRef<TXMLStorage>(current, document_)) : nullptr;
}

void TXMLStorage::AttachNode(RefPtr<IXmlNode> element, RefPtr<IXmlDocument> document) {
  element_ = std::move(element);
  document_ = std::move(document);
  cachedChildren_.reset();
  cachedName_.clear();
}

void TXMLStorage::Detach() { AttachNode(nullptr, nullptr); }

bool TXMLStorage::CreateNew(std::string_view rootName) {
  try {
    auto document = CreateXmlDoc(rootName, GlobalXmlNameTable());
    auto root = document->GetDocumentElement();
    if (!root) return false;
    AttachNode(root, document);
    return true;
  } catch (...) {
    return false;
  }
}

bool TXMLStorage::LoadFromFile(const std::wstring& path) {
  try {
    auto document = LoadXMLDocument(path);
    if (!document) return false;
    AttachNode(document->GetDocumentElement(), document);
    return true;
  } catch (...) {
    return false;
  }
}

bool TXMLStorage::LoadFromString(std::string_view text) {
  try {
    std::string buffer(text);
    auto document = ParseXMLDocument(buffer.c_str(), buffer.size());
    if (!document || !document->GetDocumentElement()) return false;
    AttachNode(document->GetDocumentElement(), document);
    return true;
  } catch (...) {
    return false;
  }
}

bool TXMLStorage::LoadObject(IPersistObject* object) {
  if (object) object->Load(this);
  return true;
}

bool TXMLStorage::SaveObject(IPersistObject* object) {
  if (object) object->Save(this);
  return true;
}

bool TXMLStorage::SaveToFile(const std::wstring& path, bool binary) {
  if (!document_) return true;
  auto stream = OpenStoragePath(path, false);
  if (!stream) return true;  // a "res:" path: resources are never written
  if (binary) {
    document_->SaveBinaryToStream(*stream, 0);
  } else {
    const std::string utf8 = WideToUtf8(AnsiToWide(document_->GetXml()));
    stream->Write(utf8.data(), utf8.size());
  }
  stream->Commit();
  return true;
}

bool TXMLStorage::SaveToString(std::string& text) {
  text = document_ ? WideToUtf8(AnsiToWide(document_->GetXml())) : std::string();
  return true;
}

}  // namespace cadrelle
