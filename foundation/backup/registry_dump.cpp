#include "foundation/backup/registry_dump.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "foundation/log/event_log.h"
#include "support/text/brace_lists.h"
#include "support/text/encoding.h"
#include "support/text/hex_text.h"

namespace cadrelle {
namespace {

constexpr char kDefaultValueName[] = "@";

std::string AttributeText(TUTFRegistry& registry, const std::wstring& name, bool& dumped) {
  dumped = true;
  switch (registry.GetDataType(name)) {
    case TRegDataType::rdString:
      return "str:" + WideToUtf8(registry.ReadString(name));
    case TRegDataType::rdInteger:
      return "int:" + std::to_string(registry.ReadInteger(name));
    case TRegDataType::rdBinary: {
      const int size = registry.GetDataSize(name);
      std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
      if (size > 0) registry.ReadBinaryData(name, bytes.data(), static_cast<DWORD>(size));
      return "bin:" + AnsiBytesToHex(bytes);
    }
    default:
      dumped = false;
      return {};
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes of the leading hex pairs.
std::string LeadingHexBytes(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) break;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

std::int32_t ParseInteger(const std::string& text) {
  const bool digits = !text.empty() && text.find_first_not_of("-0123456789") == std::string::npos &&
                      text.find('-', 1) == std::string::npos && text != "-";
  errno = 0;
  char* end = nullptr;
  const long long value = digits ? std::strtoll(text.c_str(), &end, 10) : 0;
  if (!digits || errno != 0 || value < INT32_MIN || value > INT32_MAX) {
    throw std::runtime_error("'" + text + "' is not a valid integer value");
  }
  return static_cast<std::int32_t>(value);
}

bool IsBelowProductKey(std::string_view name) { return name.empty() || name.front() == '\\'; }

}  // namespace

void DumpRegistryKey(TUTFRegistry& registry, const std::wstring& keyPath, IXmlElement& root,
                     const std::wstring& productKey) {
  if (!registry.OpenKeyReadOnly(L"\\" + keyPath)) return;
  std::wstring elementName = keyPath;
  if (const std::size_t at = elementName.find(productKey); at != std::wstring::npos && !productKey.empty()) {
    elementName.erase(at, productKey.size());
  }
  // The binary form has no empty names (the name table gives "" no id): the product key's own
  // element is "\", which reads back as the target key itself.
  if (elementName.empty()) elementName = L"\\";
  const RefPtr<IXmlElement> element = root.AppendElement(WideToUtf8(elementName));
  for (const std::wstring& name : registry.GetValueNames()) {
    bool dumped = false;
    const std::string text = AttributeText(registry, name, dumped);
    if (dumped) element->SetAttr(name.empty() ? kDefaultValueName : WideToUtf8(name), text);
  }
  const std::vector<std::wstring> subkeys = registry.GetKeyNames();
  for (const std::wstring& subkey : subkeys) DumpRegistryKey(registry, keyPath + L"\\" + subkey, root, productKey);
}

bool RestoreRegistryKey(TUTFRegistry& registry, const std::wstring& keyPath, const IXmlElement& element) {
  if (!registry.OpenKey(L"\\" + keyPath, true)) return false;
  for (const XmlAttr& attribute : element.Attributes()) {
    const std::string& attributeName = element.NameTable().GetName(attribute.nameId);
    const std::wstring name = attributeName == kDefaultValueName ? std::wstring() : RegistryNameFromUtf8(attributeName);
    const std::string text = attribute.value.ToAnsi();
    if (text.size() < 3) continue;
    const std::string data = text.size() > 4 ? text.substr(4) : std::string();
    const std::string kind = text.substr(0, 3);
    if (SameTextAscii(kind, "str")) {
      registry.WriteString(name, RegistryNameFromUtf8(data));
    } else if (SameTextAscii(kind, "int")) {
      registry.WriteInteger(name, ParseInteger(data));
    } else if (SameTextAscii(kind, "bin")) {
      const std::string bytes = LeadingHexBytes(data);
      registry.WriteBinaryData(name, bytes.data(), static_cast<DWORD>(bytes.size()));
    }
  }
  return true;
}

void WriteRegistryDump(const std::wstring& file, const std::vector<std::wstring>& furtherKeys,
                       const std::wstring& productKey) {
  const RefPtr<IXmlDocument> document = CreateXmlDoc("root", MakeRef<IXmlNameTable>());
  const RefPtr<IXmlElement> root = document->GetDocumentElement();
  TUTFRegistry registry;
  DumpRegistryKey(registry, productKey, *root, productKey);
  for (const std::wstring& key : furtherKeys) DumpRegistryKey(registry, key, *root, productKey);
  registry.CloseKey();
  document->SaveBinaryToFile(file);
}

void LogSkippedRegistryKey(const std::string& name) {
  AppendInitErrorLogItems({"Config", "TBackup", "RegistryKeySkipped", name});
}

void ReadRegistryDump(const std::wstring& file, const std::wstring& targetKey, std::vector<std::string>* skipped) {
  const RefPtr<IXmlDocument> document = CreateXmlDoc({}, MakeRef<IXmlNameTable>());
  document->LoadFromFile(file);
  const RefPtr<IXmlElement> root = document->GetDocumentElement();
  if (!root) return;
  TUTFRegistry registry;
  const int32_t count = root->ChildCount();
  for (int32_t i = 0; i < count; ++i) {
    const RefPtr<IXmlElement> element = (*root->ChildList())[static_cast<std::size_t>(i)]->AsElement();
    if (!element) continue;
    const std::string& name = element->GetNodeName();
    if (!IsBelowProductKey(name)) {
      // Only the product's own key comes back: a dump must not write elsewhere (a Run key).
      if (skipped) {
        skipped->push_back(name);
      } else {
        LogSkippedRegistryKey(name);
      }
      continue;
    }
    std::wstring path = targetKey + L"\\" + RegistryNameFromUtf8(name);
    // A doubled "\" counts as one, as the registry treats it.
    for (std::size_t at = path.find(L"\\\\"); at != std::wstring::npos; at = path.find(L"\\\\")) path.erase(at, 1);
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    RestoreRegistryKey(registry, path, *element);
  }
  registry.CloseKey();
}

}  // namespace cadrelle
