#pragma once
// The hierarchical storage everything persists itself through: a node with a name,
// attributes, text content and named children, and objects that load and save themselves on
// such nodes. TXMLStorage implements it over one element of an XML document.
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/value/value.h"
#include "foundation/xml/xml_dom.h"
#include "support/objects/ref_ptr.h"

namespace cadrelle {

class IHierStorage;

// A call of a caller's function for each child a storage visits, without a copy of the
// function (std::function may take a heap block for a capture of a few references). Valid
// only within the call it is handed to.
class ChildVisitor {
 public:
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, ChildVisitor>)
  ChildVisitor(F&& visit)  // NOLINT: made implicitly from the caller's lambda
      : object_(const_cast<void*>(static_cast<const void*>(&visit))),
        call_([](void* object, IHierStorage& child) { (*static_cast<std::remove_reference_t<F>*>(object))(child); }) {}
  void operator()(IHierStorage& child) const { call_(object_, child); }

 private:
  void* object_;
  void (*call_)(void*, IHierStorage&);
};

class IHierStorage : public virtual IUnknownLike {
 public:
  virtual std::string GetName() = 0;
  virtual int GetAttrCount() = 0;
  virtual std::string GetAttrName(int index) = 0;
  virtual Value GetAttrValue(int index, const Value& def) = 0;
  virtual Value GetAttr(std::string_view name, const Value& def) = 0;
  virtual void SetAttrValue(int index, const Value& value) = 0;
  virtual void SetAttr(std::string_view name, const Value& value) = 0;
  virtual void RemoveAttr(std::string_view name) = 0;
  virtual RefPtr<IHierStorage> AddChild(std::string_view name) = 0;
  // An empty name counts (and indexes) every child of every kind.
  virtual int GetChildCount(std::string_view name) = 0;
  virtual RefPtr<IHierStorage> GetChild(std::string_view name, int index) = 0;
  // Calls visit with a storage over each child GetChild(name, i) would hand out, for i from 0
  // to GetChildCount(name) - 1 in order, as that loop would (children a visit removes or adds
  // included). The storage handed to visit is for that call: one kept (a RefPtr taken) stays
  // on its child, one not kept may be handed the next child. A load walks every element's
  // children so, where a storage of its own for each would be a heap block a child
  // (docs/storage.md).
  virtual void VisitChildren(std::string_view name, ChildVisitor visit);
  virtual RefPtr<IHierStorage> SelectChild(std::string_view path) = 0;
  virtual Value ReadText() = 0;
  virtual void WriteText(const Value& value) = 0;
  virtual Value ReadChildText(std::string_view name) = 0;
  virtual void WriteChildText(std::string_view name, const Value& value) = 0;
  virtual bool AppendStorageCopy(IHierStorage* storage) = 0;
  virtual bool InsertStorageCopy(IHierStorage* storage, std::string_view path) = 0;
  virtual void RemoveChild(IHierStorage* storage) = 0;
  virtual Value GetXml() = 0;
  virtual Value ReadContent() = 0;
  virtual void WriteContent(const Value& value) = 0;
  virtual Value ReadChildContent(std::string_view name) = 0;
  virtual void WriteChildContent(std::string_view name, const Value& value) = 0;
  virtual RefPtr<IHierStorage> FindByPath(std::string_view path, std::string_view containerName) = 0;
};

class IPersistObject : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{512B5AD9-8E7A-4961-A3D0-B918BFB14613}";
  virtual void Load(IHierStorage* storage) = 0;
  virtual void Save(IHierStorage* storage) = 0;
};

// A storage over an XML element; its presence tells that a storage is an XML storage.
class IXMLNodeStorage : public virtual IHierStorage {
 public:
  virtual void AttachNode(RefPtr<IXmlNode> element, RefPtr<IXmlDocument> document) = 0;
  virtual void Detach() = 0;
  virtual RefPtr<IXmlNode> GetNode() = 0;
};

class IXMLStorage : public virtual IUnknownLike {
 public:
  virtual bool CreateNew(std::string_view rootName) = 0;
  virtual bool LoadFromFile(const std::wstring& path) = 0;
  virtual bool LoadFromString(std::string_view text) = 0;
  virtual bool LoadObject(IPersistObject* object) = 0;
  // Binary XML or UTF-8 text; the file is replaced whole (see TShareAwareFileWriteStream).
  // A "res:" path writes nothing. Throws on file errors.
  virtual bool SaveToFile(const std::wstring& path, bool binary) = 0;
  virtual bool SaveToString(std::string& text) = 0;
  virtual bool SaveObject(IPersistObject* object) = 0;
};

class TXMLStorage : public RefCounted<IXMLNodeStorage, IXMLStorage> {
 public:
  TXMLStorage() = default;
  TXMLStorage(RefPtr<IXmlNode> element, RefPtr<IXmlDocument> document);

  std::string GetName() override;
  int GetAttrCount() override;
  std::string GetAttrName(int index) override;
  Value GetAttrValue(int index, const Value& def) override;
  Value GetAttr(std::string_view name, const Value& def) override;
  void SetAttrValue(int index, const Value& value) override;
  void SetAttr(std::string_view name, const Value& value) override;
  void RemoveAttr(std::string_view name) override;
  RefPtr<IHierStorage> AddChild(std::string_view name) override;
  int GetChildCount(std::string_view name) override;
  RefPtr<IHierStorage> GetChild(std::string_view name, int index) override;
  void VisitChildren(std::string_view name, ChildVisitor visit) override;
  RefPtr<IHierStorage> SelectChild(std::string_view path) override;
  Value ReadText() override;
  void WriteText(const Value& value) override;
  Value ReadChildText(std::string_view name) override;
  void WriteChildText(std::string_view name, const Value& value) override;
  bool AppendStorageCopy(IHierStorage* storage) override;
  bool InsertStorageCopy(IHierStorage* storage, std::string_view path) override;
  void RemoveChild(IHierStorage* storage) override;
  Value GetXml() override;
  Value ReadContent() override;
  void WriteContent(const Value& value) override;
  Value ReadChildContent(std::string_view name) override;
  void WriteChildContent(std::string_view name, const Value& value) override;
  RefPtr<IHierStorage> FindByPath(std::string_view path, std::string_view containerName) override;

  void AttachNode(RefPtr<IXmlNode> element, RefPtr<IXmlDocument> document) override;
  void Detach() override;
  RefPtr<IXmlNode> GetNode() override { return element_; }

  bool CreateNew(std::string_view rootName) override;
  bool LoadFromFile(const std::wstring& path) override;
  bool LoadFromString(std::string_view text) override;
  bool LoadObject(IPersistObject* object) override;
  bool SaveToFile(const std::wstring& path, bool binary) override;
  bool SaveToString(std::string& text) override;
  bool SaveObject(IPersistObject* object) override;

 private:
  IXmlNode& Element();  // throws XmlError on a storage that stands on no element
  RefPtr<IXmlNodeList> Children(std::string_view name);
  RefPtr<IXmlNode> FirstChildElement(std::string_view name);
  RefPtr<IXmlNode> EnsureChildElement(std::string_view name);

  RefPtr<IXmlDocument> document_;
  RefPtr<IXmlNode> element_;
  std::string cachedName_;
  RefPtr<IXmlNodeList> cachedChildren_;
  // The storage VisitChildren hands each child, kept for the next walk when no visit kept it:
  // with its own spare, a load's walks at every depth reuse one storage a depth.
  RefPtr<TXMLStorage> spareChild_;
};

// Turns bytes into a document: binary XML when they start with the signature, else text XML,
// UTF-8 unless a declaration names another encoding. Text that is not valid UTF-8 and has no
// declaration is taken as ANSI (a file from an older editor loses nothing). Throws XmlError
// on malformed input; nullptr for an empty binary buffer.
RefPtr<IXmlDocument> ParseXMLDocument(const char* buffer, std::size_t size);
// nullptr when the path cannot be opened. Throws "Cannot open <name> file: ..." on malformed
// content, and also when the document has no root element: a rules file that loads as empty
// and is then saved would lose the user's rules.
RefPtr<IXmlDocument> LoadXMLDocument(const std::wstring& path);
RefPtr<TXMLStorage> CreateXMLStorage();
RefPtr<IHierStorage> OpenXMLFileStorage(const std::wstring& path);
RefPtr<IHierStorage> OpenXMLTextStorage(std::string_view text);
RefPtr<IXMLStorage> NewXMLStorage(std::string_view rootName);
// First node of the list whose name equals the text ignoring ASCII case, else whose "name"
// attribute does.
RefPtr<IXmlNode> FindStorageByName(IXmlNodeList* list, std::string_view text);

}  // namespace cadrelle
