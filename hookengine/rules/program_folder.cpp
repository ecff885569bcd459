#include "hookengine/rules/program_folder.h"

#include <windows.h>

#include "support/messenger/wire_format.h"
#include "support/regex/pcre_library.h"
#include "support/windows/process_path.h"

namespace cadrelle::hook {

namespace {

constexpr std::size_t kMaxFolderChars = 260;

bool IsPlainLocalFolder(std::wstring_view folder) {
  if (folder.size() < 3 || folder.size() > kMaxFolderChars) return false;
  const wchar_t drive = folder[0];
  if (!((drive >= L'A' && drive <= L'Z') || (drive >= L'a' && drive <= L'z')) || folder[1] != L':' ||
      folder[2] != L'\\')
    return false;
  for (wchar_t c : folder)
    if (c < 32 || c == L'/' || c == L'*' || c == L'?' || c == L'"' || c == L'<' || c == L'>' || c == L'|')
      return false;
  if (folder.find(L':', 2) != std::wstring_view::npos) return false;  // no streams
  // No "." or ".." part: the text must name the folder as it is.
  std::wstring padded = std::wstring(folder) + L'\\';
  return padded.find(L"\\.\\") == std::wstring::npos && padded.find(L"\\..\\") == std::wstring::npos;
}

std::wstring WithBackslash(std::wstring_view folder) {
  std::wstring result(folder);
  if (result.empty() || result.back() != L'\\') result += L'\\';
  return result;
}

bool SameTextNoCase(const std::wstring& a, const std::wstring& b) {
  return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

}  // namespace

bool IsCenterProgramFolder(std::wstring_view published, std::wstring_view centerExePath) {
  try {
    if (!IsPlainLocalFolder(published)) return false;
    const std::size_t cut = centerExePath.find_last_of(L'\\');
    if (cut == std::wstring_view::npos) return false;
    const std::wstring_view centerFolder = centerExePath.substr(0, cut + 1);
    if (!IsPlainLocalFolder(centerFolder)) return false;
    const std::wstring a = WithBackslash(published), b = WithBackslash(centerFolder);
    if (SameTextNoCase(a, b)) return true;
    // A short (8.3) form of the same folder has a "~" in it; only then is the file system
    // asked for the long forms.
    if (a.find(L'~') == std::wstring::npos && b.find(L'~') == std::wstring::npos) return false;
    return SameTextNoCase(WithBackslash(GetLongPath(a)), WithBackslash(GetLongPath(b)));
  } catch (...) {
    return false;
  }
}

std::wstring TrustedProgramFolder(std::wstring_view published) {
  try {
    const HWND server = messenger::FindServerWindow(messenger::ServerInstance::kMain);
    DWORD pid = 0;
    if (!server || !::GetWindowThreadProcessId(server, &pid) || pid == 0) return {};
    if (!IsCenterProgramFolder(published, GetProcessImagePath(pid, true))) return {};
    return WithBackslash(published);
  } catch (...) {
    return {};
  }
}

bool AdoptPublishedProgramFolder(std::wstring_view published) {
  try {
    const std::wstring folder = TrustedProgramFolder(published);
    SetPcreLibraryFolder(folder);
    return !folder.empty();
  } catch (...) {
    return false;
  }
}

}  // namespace cadrelle::hook
