#include "foundation/storage/storage_path.h"

#include <windows.h>

#include <algorithm>

#include "foundation/storage/resource_reader.h"
#include "foundation/storage/share_aware_write_stream.h"
#include "support/os/child_process.h"

namespace cadrelle {
namespace {

// The last container that delivered a file: reading many files of one folder or archive
// opens it once. Used from one thread, as all document loading is.
std::unique_ptr<TResourceReader> g_lastReader;

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
  return text.size() >= prefix.size() &&
         ::CompareStringOrdinal(text.c_str(), static_cast<int>(prefix.size()), prefix.c_str(),
                                static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}

void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to) {
  for (std::size_t pos = text.find(from); pos != std::wstring::npos; pos = text.find(from, pos + to.size()))
    text.replace(pos, from.size(), to);
}

}  // namespace

bool PathIsFolder(const std::wstring& path) {
  const DWORD a = ::GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

void ForgetStorageContainer() { g_lastReader.reset(); }

std::unique_ptr<TStorageStream> OpenStoragePath(std::wstring path, bool forReading) {
  std::replace(path.begin(), path.end(), L'/', L'\\');
  ReplaceAll(path, L"%apppath%", ExecutableFolder());
  if (!forReading) {
    if (StartsWithNoCase(path, L"res:")) return nullptr;
    return std::make_unique<TShareAwareFileWriteStream>(path);
  }
  try {
    if (path.find(L'\\') == std::wstring::npos) path = L".\\" + path;
    if (g_lastReader && StartsWithNoCase(path, g_lastReader->Root() + L"\\"))
      return g_lastReader->OpenStream(path.substr(g_lastReader->Root().size() + 1));
    std::wstring container = path;
    std::wstring entry;
    for (;;) {
      const auto slash = container.rfind(L'\\');
      if (slash == std::wstring::npos) return nullptr;
      const std::wstring last = container.substr(slash + 1);
      entry = entry.empty() ? last : last + L"\\" + entry;
      container.resize(slash);
      if (container.empty()) return nullptr;
      auto reader = std::make_unique<TResourceReader>(container);
      if (reader->GetMode() != TResourceReader::kNothing) {
        if (auto stream = reader->OpenStream(entry)) {
          g_lastReader = std::move(reader);
          return stream;
        }
      }
    }
  } catch (...) {
    return nullptr;  // reading never raises
  }
}

std::string ReadStoragePathAsString(const std::wstring& path) {
  auto stream = OpenStoragePath(path, true);
  return stream ? ReadRemainingBytes(*stream) : std::string();
}

}  // namespace cadrelle
