#pragma once
// The registry part of a configuration backup: "regdump.bxml", a binary XML document whose
// root holds one element per key (no nesting), named by the key's path below the product key
// ("\" the product key itself, "\Command Center" a subkey), one attribute per value: "str:" +
// UTF-8 text, "int:" + signed decimal, "bin:" + upper-case hex; "@" names the default value.
// Other value types are not dumped.
#include <string>
#include <vector>

#include "foundation/registry/utf_registry.h"
#include "foundation/xml/xml_dom.h"
#include "support/os/product_names.h"

namespace cadrelle {

// Adds the element of the key (path below HKEY_CURRENT_USER) and then, depth first, those of
// its subkeys. The element's name is the path with the first occurrence of productKey
// removed, "\" when nothing is left. A key that cannot be opened adds nothing.
void DumpRegistryKey(TUTFRegistry& registry, const std::wstring& keyPath, IXmlElement& root,
                     const std::wstring& productKey = kRegistryRoot);
// Writes the element's attributes as values of the key (created when missing). An "int" that
// is no 32-bit number raises; a "bin" is decoded up to its first pair that is no hex pair;
// other prefixes are ignored. False when the key could not be created (nothing written).
bool RestoreRegistryKey(TUTFRegistry& registry, const std::wstring& keyPath, const IXmlElement& element);

// The product key and the further keys (each with its subkeys) into a new document, saved
// to the file in binary form. Raises on a file error.
void WriteRegistryDump(const std::wstring& file, const std::vector<std::wstring>& furtherKeys = {},
                       const std::wstring& productKey = kRegistryRoot);
// Writes a dump's elements below the target key (path below HKEY_CURRENT_USER): only the
// product key's own ("\", or "") and those below it ("\..."); any other element (a full path such as
// a Run key) is skipped and logged, or, with `skipped` given, named there for the caller to log
// (a restore logs them once its files are in place, into the log it keeps). Raises on a
// document error, a name that is not UTF-8 and an "int" that is no number.
void ReadRegistryDump(const std::wstring& file, const std::wstring& targetKey,
                      std::vector<std::string>* skipped = nullptr);
// The event-log line of a dump element that was not restored.
void LogSkippedRegistryKey(const std::string& name);

}  // namespace cadrelle
