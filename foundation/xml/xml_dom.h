#pragma once
// The in-memory XML document: a small DOM whose names are ids in a name table and whose
// element, text and attribute contents are typed values. Nodes are reference counted and handed
// out as RefPtr; a child list holds its nodes, a node's parent link is a plain pointer.
// See docs/xml.md for the decisions that callers rely on.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/value/value.h"
#include "foundation/xml/name_table.h"
#include "foundation/xml/xml_memory.h"
#include "foundation/xml/xml_error.h"

namespace cadrelle {

class IByteStream;
class IXmlNode;
class IXmlElement;
class IXmlText;
class IXmlCDATASection;
class IXmlComment;
class IXmlProcessingInstruction;
class IXmlDocument;

enum class XmlNodeType : int32_t {
  Element = 1,
  Text = 3,
  CData = 4,
  ProcessingInstruction = 7,
  Comment = 8,
  Document = 9,
};

struct XmlAttr {
  int32_t nameId;
  Value value;
};
using XmlAttrs = std::vector<XmlAttr, XmlAllocator<XmlAttr>>;

// Deepest nesting of elements the readers accept; deeper input fails like malformed input.
inline constexpr int kXmlMaxDepth = 256;

class IXmlNodeList : public RefCounted<IUnknownLike> {
 public:
  explicit IXmlNodeList(IXmlNode* owner = nullptr) : owner_(owner) {}
  ~IXmlNodeList() override;

  // A large parsed document's lists live in its own pages (xml_memory.h).
  static void* operator new(std::size_t bytes) { return XmlBlockAllocate(bytes); }
  static void operator delete(void* block) noexcept { XmlBlockFree(block); }

  int32_t GetCount() const { return static_cast<int32_t>(items_.size()); }
  // Throws XmlError "List index out of bounds".
  RefPtr<IXmlNode> GetItem(int32_t index) const;
  std::string GetXml() const;

  // Unchecked access for loops over 0..count-1.
  IXmlNode* operator[](size_t index) const { return items_[index].get(); }
  int32_t IndexOf(const IXmlNode* node) const;
  IXmlNode* Owner() const { return owner_; }

 private:
  friend class IXmlNode;
  friend class IXmlDocument;
  friend struct XmlNodeAccess;

  void Insert(size_t index, RefPtr<IXmlNode> node);
  RefPtr<IXmlNode> RemoveAt(size_t index);
  void Clear();
  void Reserve(size_t count);

  IXmlNode* owner_;
  std::vector<RefPtr<IXmlNode>, XmlAllocator<RefPtr<IXmlNode>>> items_;
};

class IXmlNode : public RefCounted<IUnknownLike> {
 public:
  ~IXmlNode() override;

  // A large parsed document's nodes live in its own pages (xml_memory.h).
  static void* operator new(std::size_t bytes) { return XmlBlockAllocate(bytes); }
  static void operator delete(void* block) noexcept { XmlBlockFree(block); }

  // --- kind-specific behaviour ---
  virtual XmlNodeType GetNodeType() const = 0;
  virtual int32_t GetNodeNameId() const = 0;
  virtual std::string GetText() const = 0;
  virtual void SetText(std::string_view text) = 0;
  virtual uint16_t GetValueType() const { return static_cast<uint16_t>(ValueKind::AnsiString); }
  virtual Value GetValue() const { return Value(GetText()); }
  virtual void SetValue(const Value& value);
  virtual RefPtr<IXmlNode> CloneNode(bool deep) const = 0;
  // Appends the node's text XML.
  virtual void WriteXml(std::string& out) const = 0;

  std::string GetXml() const;
  RefPtr<IXmlNameTable> GetNameTable() const { return table_; }
  IXmlNameTable& NameTable() const { return *table_; }
  const std::string& GetNodeName() const { return table_->GetName(GetNodeNameId()); }

  // --- tree ---
  IXmlNode* GetParentNode() const { return parent_; }
  RefPtr<IXmlDocument> GetOwnerDocument() const;
  // The node's own, live child list (made on first use).
  RefPtr<IXmlNodeList> GetChildNodes();
  // Whether the node holds a child, without making the child list GetChildNodes makes.
  bool HasChildNodes() const noexcept;
  // The child list when one was made, else null; never creates it.
  IXmlNodeList* ChildList() const { return children_.get(); }
  int32_t ChildCount() const { return children_ ? children_->GetCount() : 0; }
  bool HasChildren() const { return ChildCount() > 0; }

  // Inserting refuses the node itself and its ancestors ("Cannot insert a node into itself or
  // its descendants"); a null node is an invalid cast.
  RefPtr<IXmlNode> AppendChild(RefPtr<IXmlNode> node);
  RefPtr<IXmlNode> InsertBefore(RefPtr<IXmlNode> node, const IXmlNode* refChild);
  RefPtr<IXmlNode> ReplaceChild(RefPtr<IXmlNode> newChild, const IXmlNode* oldChild);
  int32_t RemoveChild(const IXmlNode* node);
  void RemoveAllChildren();

  RefPtr<IXmlElement> AppendElementById(int32_t nameId);
  RefPtr<IXmlElement> AppendElement(std::string_view name);
  RefPtr<IXmlText> AppendText(std::string_view text);
  RefPtr<IXmlCDATASection> AppendCDATA(std::string_view text);
  RefPtr<IXmlComment> AppendComment(std::string_view text);
  RefPtr<IXmlProcessingInstruction> AppendProcessingInstructionById(int32_t targetId,
                                                                    std::string_view data);
  RefPtr<IXmlProcessingInstruction> AppendProcessingInstruction(std::string_view target,
                                                                std::string_view data);

  std::string GetChildTextById(int32_t nameId, std::string_view def) const;
  std::string GetChildText(std::string_view name, std::string_view def);
  void SetChildTextById(int32_t nameId, std::string_view text);
  void SetChildText(std::string_view name, std::string_view text);
  RefPtr<IXmlNode> NeedChildById(int32_t nameId) const;
  RefPtr<IXmlNode> NeedChild(std::string_view name);
  RefPtr<IXmlNode> EnsureChildById(int32_t nameId);
  RefPtr<IXmlNode> EnsureChild(std::string_view name);

  RefPtr<IXmlNodeList> SelectNodes(std::string_view path);
  RefPtr<IXmlNode> SelectSingleNode(std::string_view path);
  RefPtr<IXmlElement> FindChildElement(std::string_view name) const;
  RefPtr<IXmlElement> FindElementByAttr(std::string_view elementName, std::string_view attrName,
                                        std::string_view text);
  RefPtr<IXmlElement> FindElementByAttrValue(std::string_view elementName,
                                             std::string_view attrName, const Value& value);

  // --- attributes (by name; each has its by-id twin) ---
  int32_t GetAttrCount() const { return static_cast<int32_t>(attrs_.size()); }
  // Index checked: an index outside the attributes gives -1 / "".
  int32_t GetAttrNameId(int32_t index) const;
  const std::string& GetAttrName(int32_t index) const;
  const XmlAttrs& Attributes() const { return attrs_; }

  bool AttrExistsById(int32_t id) const { return FindAttr(id) != nullptr; }
  bool AttrExists(std::string_view name) { return AttrExistsById(table_->GetId(name)); }
  uint16_t GetAttrTypeById(int32_t id) const;
  uint16_t GetAttrType(std::string_view name) { return GetAttrTypeById(table_->GetId(name)); }
  void RemoveAttrById(int32_t id);
  void RemoveAttr(std::string_view name) { RemoveAttrById(table_->GetId(name)); }
  void RemoveAllAttrs() { attrs_.clear(); }

  Value GetVarAttrById(int32_t id, const Value& def = Value()) const;
  Value GetVarAttr(std::string_view name, const Value& def = Value());
  void SetVarAttrById(int32_t id, Value value);
  void SetVarAttr(std::string_view name, Value value);

  std::string GetAttrById(int32_t id, std::string_view def = {}) const;
  std::string GetAttr(std::string_view name, std::string_view def = {});
  void SetAttrById(int32_t id, std::string_view text);
  void SetAttr(std::string_view name, std::string_view text);
  std::string NeedAttrById(int32_t id) const;
  std::string NeedAttr(std::string_view name);

  bool GetBoolAttrById(int32_t id, bool def) const;
  bool GetBoolAttr(std::string_view name, bool def);
  void SetBoolAttrById(int32_t id, bool value);
  void SetBoolAttr(std::string_view name, bool value);
  int32_t GetIntAttrById(int32_t id, int32_t def) const;
  int32_t GetIntAttr(std::string_view name, int32_t def);
  void SetIntAttrById(int32_t id, int32_t value);
  void SetIntAttr(std::string_view name, int32_t value);
  double GetDateTimeAttrById(int32_t id, double def) const;
  double GetDateTimeAttr(std::string_view name, double def);
  void SetDateTimeAttrById(int32_t id, double value);
  void SetDateTimeAttr(std::string_view name, double value);
  double GetFloatAttrById(int32_t id, double def) const;
  double GetFloatAttr(std::string_view name, double def);
  void SetFloatAttrById(int32_t id, double value);
  void SetFloatAttr(std::string_view name, double value);
  int32_t GetHexAttrById(int32_t id, int32_t def) const;
  int32_t GetHexAttr(std::string_view name, int32_t def);
  void SetHexAttrById(int32_t id, int32_t value, int digits);
  void SetHexAttr(std::string_view name, int32_t value, int digits);
  int GetEnumAttrById(int32_t id, const std::vector<std::string>& values, int def) const;
  int GetEnumAttr(std::string_view name, const std::vector<std::string>& values, int def);
  int NeedEnumAttrById(int32_t id, const std::vector<std::string>& values) const;
  int NeedEnumAttr(std::string_view name, const std::vector<std::string>& values);

  // "" = the node, "@name" = an attribute, otherwise SelectSingleNode.
  Value GetValueAt(std::string_view path);
  void SetValueAt(std::string_view path, const Value& value);

  RefPtr<IXmlElement> AsElement();
  RefPtr<IXmlText> AsText();
  RefPtr<IXmlCDATASection> AsCDATASection();
  RefPtr<IXmlComment> AsComment();
  RefPtr<IXmlProcessingInstruction> AsProcessingInstruction();

 protected:
  explicit IXmlNode(RefPtr<IXmlNameTable> table) : table_(std::move(table)) {}

  virtual void SetNodeNameId(int32_t) {}
  void SetNameTableRaw(RefPtr<IXmlNameTable> table) { table_ = std::move(table); }
  void WriteAttributes(std::string& out) const;
  void CopyChildrenInto(IXmlNode& target) const;
  bool PreservesWhiteSpace() const;

  XmlAttr* FindAttr(int32_t id);
  const XmlAttr* FindAttr(int32_t id) const;

 private:
  friend class IXmlNodeList;
  friend struct XmlNodeAccess;

  IXmlNodeList& ChildListRef();
  void CheckInsertable(const IXmlNode* node) const;
  void MoveToTable(const RefPtr<IXmlNameTable>& table);
  std::string ElementNameForMessages() const;

  IXmlNode* parent_ = nullptr;
  RefPtr<IXmlNameTable> table_;
  XmlAttrs attrs_;
  RefPtr<IXmlNodeList> children_;
};

class IXmlElement : public IXmlNode {
 public:
  IXmlElement(RefPtr<IXmlNameTable> table, int32_t nameId)
      : IXmlNode(std::move(table)), nameId_(nameId) {}

  XmlNodeType GetNodeType() const override { return XmlNodeType::Element; }
  int32_t GetNodeNameId() const override { return nameId_; }
  std::string GetText() const override;
  void SetText(std::string_view text) override;
  uint16_t GetValueType() const override;
  Value GetValue() const override;
  void SetValue(const Value& value) override;
  RefPtr<IXmlNode> CloneNode(bool deep) const override;
  void WriteXml(std::string& out) const override;

  // The element's own value, whether or not children hide it.
  const Value& OwnValue() const { return value_; }
  void SetOwnValue(Value value) { value_ = std::move(value); }

  void ReplaceTextByCDATA(std::string_view text);
  void ReplaceTextByBinary(const uint8_t* bytes, size_t count, int lineLength);
  std::vector<uint8_t> GetBinaryText() const;

 protected:
  void SetNodeNameId(int32_t id) override { nameId_ = id; }

 private:
  void RemoveTextChildren();

  int32_t nameId_;
  Value value_;
};

class IXmlText : public IXmlNode {
 public:
  IXmlText(RefPtr<IXmlNameTable> table, Value value)
      : IXmlNode(std::move(table)), value_(std::move(value)) {}

  XmlNodeType GetNodeType() const override { return XmlNodeType::Text; }
  int32_t GetNodeNameId() const override { return kXmlTextNameId; }
  std::string GetText() const override;
  void SetText(std::string_view text) override { value_ = Value(std::string(text)); }
  uint16_t GetValueType() const override { return value_.code(); }
  Value GetValue() const override { return value_; }
  void SetValue(const Value& value) override { value_ = value; }
  RefPtr<IXmlNode> CloneNode(bool deep) const override;
  void WriteXml(std::string& out) const override;

  const Value& OwnValue() const { return value_; }

 private:
  Value value_;
};

// CDATA sections and comments: a plain text, trimmed by GetText unless the document preserves
// whitespace.
class IXmlCharacterData : public IXmlNode {
 public:
  std::string GetText() const override;
  void SetText(std::string_view text) override { text_ = std::string(text); }
  const std::string& RawText() const { return text_; }

 protected:
  IXmlCharacterData(RefPtr<IXmlNameTable> table, std::string text)
      : IXmlNode(std::move(table)), text_(std::move(text)) {}

 private:
  std::string text_;
};

class IXmlCDATASection : public IXmlCharacterData {
 public:
  IXmlCDATASection(RefPtr<IXmlNameTable> table, std::string text)
      : IXmlCharacterData(std::move(table), std::move(text)) {}
  XmlNodeType GetNodeType() const override { return XmlNodeType::CData; }
  int32_t GetNodeNameId() const override { return kXmlCDataNameId; }
  RefPtr<IXmlNode> CloneNode(bool deep) const override;
  void WriteXml(std::string& out) const override;
};

class IXmlComment : public IXmlCharacterData {
 public:
  IXmlComment(RefPtr<IXmlNameTable> table, std::string text)
      : IXmlCharacterData(std::move(table), std::move(text)) {}
  XmlNodeType GetNodeType() const override { return XmlNodeType::Comment; }
  int32_t GetNodeNameId() const override { return kXmlCommentNameId; }
  RefPtr<IXmlNode> CloneNode(bool deep) const override;
  void WriteXml(std::string& out) const override;
};

class IXmlProcessingInstruction : public IXmlNode {
 public:
  IXmlProcessingInstruction(RefPtr<IXmlNameTable> table, int32_t targetId, std::string data)
      : IXmlNode(std::move(table)), targetId_(targetId), data_(std::move(data)) {}

  XmlNodeType GetNodeType() const override { return XmlNodeType::ProcessingInstruction; }
  int32_t GetNodeNameId() const override { return targetId_; }
  std::string GetText() const override { return data_; }
  void SetText(std::string_view text) override { data_ = std::string(text); }
  RefPtr<IXmlNode> CloneNode(bool deep) const override;
  void WriteXml(std::string& out) const override;

 protected:
  void SetNodeNameId(int32_t id) override { targetId_ = id; }

 private:
  int32_t targetId_;
  std::string data_;
};

class IXmlDocument : public IXmlNode {
 public:
  explicit IXmlDocument(RefPtr<IXmlNameTable> table) : IXmlNode(std::move(table)) {}

  XmlNodeType GetNodeType() const override { return XmlNodeType::Document; }
  int32_t GetNodeNameId() const override { return kXmlDocumentNameId; }
  std::string GetText() const override;
  void SetText(std::string_view text) override;
  RefPtr<IXmlNode> CloneNode(bool deep) const override;
  void WriteXml(std::string& out) const override;

  RefPtr<IXmlElement> GetDocumentElement() const;
  bool GetPreserveWhiteSpace() const { return preserve_; }
  void SetPreserveWhiteSpace(bool preserve) { preserve_ = preserve; }

  RefPtr<IXmlElement> NewDocumentById(int32_t nameId);
  RefPtr<IXmlElement> NewDocument(std::string_view rootName);

  // Detached nodes on the document's name table.
  RefPtr<IXmlElement> CreateElementById(int32_t nameId);
  RefPtr<IXmlElement> CreateElement(std::string_view name);
  RefPtr<IXmlText> CreateText(std::string_view text);
  RefPtr<IXmlCDATASection> CreateCDATASection(std::string_view text);
  RefPtr<IXmlComment> CreateComment(std::string_view text);
  RefPtr<IXmlProcessingInstruction> CreateProcessingInstructionById(int32_t targetId,
                                                                    std::string_view data);
  RefPtr<IXmlProcessingInstruction> CreateProcessingInstruction(std::string_view target,
                                                                std::string_view data);

  // Text XML, or binary XML when the text begins with the signature.
  void LoadXml(std::string_view text);
  void LoadBinaryFromString(std::string_view bytes);
  // From the stream's position to its end; binary or text XML.
  void LoadFromStream(IByteStream& stream);
  void LoadFromFile(const std::wstring& path);
  // A resource of the program's own module; a missing or empty one leaves the document as is.
  void LoadFromResource(const wchar_t* type, const wchar_t* name);

  void SaveToStream(IByteStream& stream) const;
  // The file is replaced whole: a save that fails half-way leaves the old file as it was.
  void SaveToFile(const std::wstring& path) const;
  std::string SaveBinaryToString() const;
  void SaveBinaryToStream(IByteStream& stream, uint32_t options = 0) const;
  void SaveBinaryToFile(const std::wstring& path, uint32_t options = 0) const;

  // Empties the document; a binary load also gives it a fresh name table.
  void ClearContent();
  void ReplaceNameTable(RefPtr<IXmlNameTable> table);

 private:
  bool preserve_ = false;
};

RefPtr<IXmlDocument> CreateXmlDoc(std::string_view rootName = {},
                                  RefPtr<IXmlNameTable> table = nullptr);
RefPtr<IXmlDocument> CreateXmlDocFromText(std::string_view text);

// A valid name starts with "_" or a letter of the ANSI code page and goes on with letters,
// digits, "-", ".", ":" or "_".
bool IsValidXmlName(std::string_view name);
bool IsXmlNameStartChar(unsigned char c);
bool IsXmlNameChar(unsigned char c);

// Low-level access for the readers, which build trees faster than the checked operations.
struct XmlNodeAccess {
  static void AppendLoaded(IXmlNode& parent, RefPtr<IXmlNode> child);
  // Appends a new node and returns it, held by the parent's list alone (no reference of the
  // reader's own to take and drop).
  template <class T>
  static T* AppendNew(IXmlNode& parent, RefPtr<T> child) {
    T* node = child.get();
    AppendLoaded(parent, std::move(child));
    return node;
  }
  static void ReserveChildren(IXmlNode& parent, size_t count);
  static XmlAttrs& Attrs(IXmlNode& node) { return node.attrs_; }
};

}  // namespace cadrelle
