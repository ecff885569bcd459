// Loading and saving of whole documents: binary XML when the input carries the signature, text
// XML otherwise.
#include <windows.h>

#include <cstring>
#include <optional>

#include "foundation/storage/share_aware_write_stream.h"
#include "foundation/xml/binary_xml.h"
#include "foundation/xml/byte_stream.h"
#include "foundation/xml/text_xml.h"
#include "foundation/xml/xml_dom.h"

namespace cadrelle {
namespace {

// A document file is replaced whole or not at all: the content goes to a temporary file beside
// it, which takes the file's place only when everything was written. File errors are document
// errors here, as for every other failure of the XML layer.
template <class WriteContent>
void SaveWholeFile(const std::wstring& path, WriteContent writeContent) {
  try {
    TShareAwareFileWriteStream file(path);
    writeContent(file);
    file.Commit();
  } catch (const FileError& error) {
    throw XmlError(error.what());
  }
}

}  // namespace

void IXmlDocument::ReplaceNameTable(RefPtr<IXmlNameTable> table) {
  SetNameTableRaw(std::move(table));
}

void IXmlDocument::LoadXml(std::string_view text) {
  if (text.substr(0, kBinXmlSignature.size()) == kBinXmlSignature) {
    LoadBinaryFromString(text);
    return;
  }
  ClearContent();
  ParseXmlText(*this, text, GetPreserveWhiteSpace(), true);
}

void IXmlDocument::LoadBinaryFromString(std::string_view bytes) {
  ClearContent();
  auto table = MakeRef<IXmlNameTable>(kXmlDefaultBucketCount);
  ReplaceNameTable(table);
  StrXmlReader reader(bytes);
  LoadBinaryNameTable(reader, *table);
  LoadBinaryNodeBody(reader, *this);
}

void IXmlDocument::LoadFromStream(IByteStream& stream) {
  const uint64_t size = stream.Size(), start = stream.Position();
  const uint64_t left = size > start ? size - start : 0;
  if (left > kBinXmlSignature.size()) {
    char head[kBinXmlSignature.size()];
    const size_t got = stream.Read(head, sizeof head);
    if (got == sizeof head && std::string_view(head, sizeof head) == kBinXmlSignature) {
      ClearContent();
      auto table = MakeRef<IXmlNameTable>(kXmlDefaultBucketCount);
      ReplaceNameTable(table);
      StmXmlReader reader(stream);
      LoadBinaryNameTable(reader, *table);
      LoadBinaryNodeBody(reader, *this);
      return;
    }
    stream.Seek(start);
  }
  if (left > static_cast<uint64_t>(SIZE_MAX / 2)) throw XmlError(kXmlDataReadingError);
  std::string text(static_cast<size_t>(left), '\0');
  text.resize(stream.Read(text.data(), text.size()));
  ClearContent();
  ParseXmlText(*this, text, GetPreserveWhiteSpace(), false);
}

void IXmlDocument::LoadFromFile(const std::wstring& path) {
  FileStream file = FileStream::OpenRead(path);
  LoadFromStream(file);
}

void IXmlDocument::LoadFromResource(const wchar_t* type, const wchar_t* name) {
  HMODULE module = ::GetModuleHandleW(nullptr);
  HRSRC info = ::FindResourceW(module, name, type);
  if (!info) return;
  const DWORD size = ::SizeofResource(module, info);
  HGLOBAL data = ::LoadResource(module, info);
  const void* bytes = data ? ::LockResource(data) : nullptr;
  if (!bytes || size == 0) return;
  LoadXml(std::string_view(static_cast<const char*>(bytes), size));
}

void IXmlDocument::SaveToStream(IByteStream& stream) const {
  const std::string text = GetXml();
  stream.Write(text.data(), text.size());
}

void IXmlDocument::SaveToFile(const std::wstring& path) const {
  SaveWholeFile(path, [this](IByteStream& file) { SaveToStream(file); });
}

std::string IXmlDocument::SaveBinaryToString() const {
  StrXmlWriter writer(0);
  SaveBinaryNameTable(writer, NameTable());
  SaveBinaryNodeBody(writer, *this);
  writer.Finish();
  return writer.Take();
}

void IXmlDocument::SaveBinaryToStream(IByteStream& stream, uint32_t options) const {
  StmXmlWriter writer(stream, options);
  SaveBinaryNameTable(writer, NameTable());
  SaveBinaryNodeBody(writer, *this);
  writer.Finish();
}

void IXmlDocument::SaveBinaryToFile(const std::wstring& path, uint32_t options) const {
  SaveWholeFile(path, [this, options](IByteStream& file) { SaveBinaryToStream(file, options); });
}

RefPtr<IXmlDocument> CreateXmlDoc(std::string_view rootName, RefPtr<IXmlNameTable> table) {
  auto doc = MakeRef<IXmlDocument>(table ? std::move(table) : GlobalXmlNameTable());
  if (!rootName.empty()) doc->NewDocument(rootName);
  return doc;
}

RefPtr<IXmlDocument> CreateXmlDocFromText(std::string_view text) {
  // A large document goes to pages of its own: read and freed around the load of a
  // configuration, in the heap it left its blocks' room committed below the loaded tree. A small
  // one stays in the heap, where its few freed blocks cost less than a region's pages.
  std::optional<XmlPagesScope> pages;
  if (text.size() >= kXmlPagedTextBytes) {
    const bool binary = text.substr(0, kBinXmlSignature.size()) == kBinXmlSignature;
    pages.emplace(text.size() * (binary ? kXmlNodeBytesPerBinaryByte : kXmlNodeBytesPerTextByte));
  }
  auto doc = MakeRef<IXmlDocument>(GlobalXmlNameTable());
  doc->LoadXml(text);
  return doc;
}

}  // namespace cadrelle
