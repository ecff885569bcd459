#include "foundation/languages/multi_languages.h"

#include <windows.h>

#include <memory>

#include "foundation/app/app_routines.h"
#include "foundation/base/registry_routines.h"
#include "foundation/languages/key_name_texts.h"
#include "foundation/messages/declarations.h"
#include "foundation/storage/hier_storage.h"
#include "foundation/storage/storage_path.h"
#include "support/os/product_names.h"
#include "support/text/brace_lists.h"
#include "support/text/encoding.h"

namespace cadrelle {
namespace {

constexpr wchar_t kBuiltInLanguageFile[] = L"res:iniresource/default.lng";
// Language strings nested deeper than this are not expanded further: a string that reaches
// itself would otherwise recurse until the stack ran out.
constexpr int kMaxExpansionDepth = 8;

constexpr wchar_t kProductName[] = L"Cadrelle";
constexpr wchar_t kMajorVersionText[] = L"8";
constexpr SYSTEMTIME kReleaseDate{2024, 4, 6, 27, 0, 0, 0, 0};
constexpr wchar_t kCopyrightYears[] = L"2006-2024";

std::unique_ptr<TMultiLanguages> g_manager;
bool g_translationMode = false;
thread_local int t_expansionDepth = 0;

std::wstring FoldId(std::wstring_view id) {
  std::wstring folded(id);
  for (wchar_t& c : folded)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - (L'a' - L'A'));
  return folded;
}

std::wstring AttrText(IHierStorage* storage, std::string_view name) {
  return AnsiToWide(storage->GetAttr(name, Value(std::string())).ToAnsi());
}

bool IsBlankOrControl(wchar_t c) { return c <= L' '; }

std::wstring TrimBlanks(std::wstring_view text) {
  std::size_t first = 0, last = text.size();
  while (first < last && IsBlankOrControl(text[first])) ++first;
  while (last > first && IsBlankOrControl(text[last - 1])) --last;
  return std::wstring(text.substr(first, last - first));
}

// A whole decimal number, or 0.
long DecimalOrZero(std::wstring_view text) {
  std::wstring s(TrimBlanks(text));
  if (s.empty()) return 0;
  wchar_t* end = nullptr;
  const long value = std::wcstol(s.c_str(), &end, 10);
  return end && *end == 0 ? value : 0;
}

std::wstring SystemErrorText(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text(buffer ? buffer : L"", length);
  if (buffer) ::LocalFree(buffer);
  while (!text.empty() && IsBlankOrControl(text.back())) text.pop_back();
  return text;
}

// A language id names a file in the languages folder, never a path.
bool IsPlainLanguageId(std::wstring_view id) {
  return id.find_first_of(L"\\/:%") == std::wstring_view::npos && id.find(L"..") == std::wstring_view::npos;
}

}  // namespace

// ------------------------------------------------------------------------------- lists

std::wstring TLanguage::GetDisplayName() const {
  return NativeName.empty() ? Name : Name + L" - " + NativeName;
}

const TLanguage* TLanguages::Add(std::wstring id, std::wstring name, std::wstring fileName,
                                 std::wstring nativeName) {
  if (GetItems(id)) return nullptr;
  items_.push_back({std::move(id), std::move(name), std::move(nativeName), std::move(fileName)});
  return &items_.back();
}

const TLanguage* TLanguages::GetItems(int index) const {
  return index >= 0 && index < GetCount() ? &items_[static_cast<std::size_t>(index)] : nullptr;
}

const TLanguage* TLanguages::GetItems(std::wstring_view id) const {
  for (const TLanguage& language : items_)
    if (SameTextAscii(language.Id, id)) return &language;
  return nullptr;
}

void TMLStrings::Set(std::wstring_view id, std::wstring text) { items_[FoldId(id)] = std::move(text); }

const std::wstring* TMLStrings::Find(std::wstring_view id) const {
  const auto it = items_.find(FoldId(id));
  return it == items_.end() ? nullptr : &it->second;
}

// ------------------------------------------------------------------------------ manager

TMultiLanguages::TMultiLanguages(std::wstring languagesFolder)
    : languagesFolder_(std::move(languagesFolder)) {}

bool TMultiLanguages::LoadLanguageFile(const std::wstring& path) {
  RefPtr<IHierStorage> root = OpenXMLFileStorage(path);
  if (!root) return false;
  CurrentId = AttrText(root.get(), "id");
  CurrentName = AttrText(root.get(), "name");
  RefPtr<IHierStorage> strings = root->GetChild("strings", 0);
  if (!strings) return false;
  const int count = strings->GetChildCount("string");
  for (int i = 0; i < count; ++i) {
    RefPtr<IHierStorage> entry = strings->GetChild("string", i);
    if (!entry) continue;
    const std::wstring id = AttrText(entry.get(), "name");
    if (!id.empty()) Strings.Set(id, AnsiToWide(entry->ReadText().ToAnsi()));
  }
  return true;
}

void CreateLanguageManager(std::wstring languagesFolder) {
  if (languagesFolder.empty()) languagesFolder = ProgramFolder() + L"Languages\\";
  g_manager = std::make_unique<TMultiLanguages>(std::move(languagesFolder));
}

void DestroyLanguageManager() {
  g_manager.reset();
  ApplyLanguageKeyNames(TMLStrings());
}
TMultiLanguages* GetLanguageManager() noexcept { return g_manager.get(); }

void SetTranslationMode(bool on) noexcept { g_translationMode = on; }
bool IsTranslationMode() noexcept { return g_translationMode; }

std::wstring GetCurrentLanguageID() { return g_manager ? g_manager->CurrentId : std::wstring(); }

bool IsRightToLeftLanguage(std::wstring_view id) {
  static constexpr std::wstring_view kRightToLeft[] = {L"ar", L"arc", L"ckb", L"dv",  L"fa", L"he", L"iw", L"ji",
                                                       L"ks", L"ps",  L"sd",  L"syr", L"ug", L"ur", L"yi"};
  const std::wstring_view primary = id.substr(0, id.find_first_of(L"-_"));
  for (const std::wstring_view tag : kRightToLeft)
    if (SameTextAscii(primary, tag)) return true;
  return false;
}

bool IsCurrentLanguageRightToLeft() { return IsRightToLeftLanguage(GetCurrentLanguageID()); }

bool SelectLanguage(std::wstring_view id) {
  if (!g_manager) return false;
  TMultiLanguages& m = *g_manager;
  m.Strings.Clear();
  const TLanguage* language = m.Languages.GetItems(id);
  bool loaded = false;
  if (!g_translationMode) loaded = m.LoadLanguageFile(kBuiltInLanguageFile);
  try {
    if (language)
      loaded = m.LoadLanguageFile(language->FileName) || loaded;
    else if (!id.empty() && IsPlainLanguageId(id))
      loaded = m.LoadLanguageFile(m.LanguagesFolder() + std::wstring(id) + L".lng") || loaded;
  } catch (...) {
    // The built-in strings stay.
  }
  ApplyLanguageKeyNames(m.Strings);
  return loaded;
}

void ScanLanguageFiles(const LanguageFileFilter& filter) {
  if (!g_manager) return;
  TMultiLanguages& m = *g_manager;
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW((m.LanguagesFolder() + L"*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  std::vector<std::wstring> paths;
  do {
    const std::wstring_view name(data.cFileName);
    if (name.size() > 4 && SameTextAscii(name.substr(name.size() - 4), L".lng"))
      paths.push_back(m.LanguagesFolder() + data.cFileName);
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
  for (const std::wstring& path : paths) {
    if (filter && !filter(path, m.Languages)) continue;
    try {
      RefPtr<IHierStorage> root = OpenXMLFileStorage(path);
      if (!root) continue;
      const std::wstring id = AttrText(root.get(), "id");
      const std::wstring name = AttrText(root.get(), "name");
      if (!id.empty() && !name.empty())
        m.Languages.Add(id, name, path, AttrText(root.get(), "original_name"));
    } catch (...) {
      // An unreadable file is not listed.
    }
  }
}

bool CenterLanguageFileFilter(const std::wstring& path, TLanguages& list) {
  try {
    const std::string text = ReadStoragePathAsString(path);
    const std::size_t firstEnd = text.find('\n');
    if (firstEnd == std::string::npos) return true;
    std::size_t secondEnd = text.find('\n', firstEnd + 1);
    if (secondEnd == std::string::npos) secondEnd = text.size();
    const std::string_view second = std::string_view(text).substr(firstEnd + 1, secondEnd - firstEnd - 1);
    const std::size_t at = second.find(" id=\"");
    if (at == std::string_view::npos) return true;
    const std::string_view rest = second.substr(at + 5);
    const std::size_t quote = rest.find('"');
    if (quote == std::string_view::npos) return true;
    const std::wstring id = AnsiToWide(rest.substr(0, quote));
    list.Add(id, id, path, id);
    return false;
  } catch (...) {
    return true;
  }
}

TLanguages* GetLanguageList() { return g_manager ? &g_manager->Languages : nullptr; }

TLanguage BuiltInLanguage() {
  TLanguage language;
  try {
    if (RefPtr<IHierStorage> root = OpenXMLFileStorage(kBuiltInLanguageFile)) {
      language.Id = AttrText(root.get(), "id");
      language.Name = AttrText(root.get(), "name");
      language.NativeName = AttrText(root.get(), "original_name");
      if (language.NativeName == language.Name) language.NativeName.clear();  // not "English - English"
      language.FileName = kBuiltInLanguageFile;
    }
  } catch (...) {
    language = TLanguage{};  // not readable: no built-in language to offer
  }
  return language;
}

// ------------------------------------------------------------------------------ strings

bool LanguageStringExists(std::wstring_view id) {
  return g_manager && g_manager->Strings.Find(id) != nullptr;
}

std::wstring GetLanguageString(std::wstring_view id, std::wstring_view defaultText) {
  if (!g_manager) return std::wstring(defaultText);
  const std::wstring* text = g_manager->Strings.Find(id);
  return ExpandLanguageMacros(text ? std::wstring_view(*text) : g_translationMode ? id : defaultText,
                              false);
}

std::wstring ExpandLanguageMacros(std::wstring_view text, bool trim) {
  if (!g_manager || t_expansionDepth >= kMaxExpansionDepth) return std::wstring(text);
  struct Depth {
    Depth() { ++t_expansionDepth; }
    ~Depth() { --t_expansionDepth; }
  } depth;
  std::wstring result;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t open = text.find(L'%', pos);
    if (open == std::wstring_view::npos) {
      result.append(text.substr(pos));
      break;
    }
    result.append(text.substr(pos, open - pos));
    const std::size_t close = text.find(L'%', open + 1);
    if (close == std::wstring_view::npos) {  // a lone "%" stays
      result.append(text.substr(open));
      break;
    }
    pos = close + 1;
    if (close == open + 1) {  // "%%"
      result.push_back(L'%');
      continue;
    }
    const std::wstring_view name = text.substr(open + 1, close - open - 1);
    if (name.size() >= 2 && name.substr(0, 2) == L"0x") {
      if (const long code = DecimalOrZero(name.substr(2)); code != 0)
        result.append(SystemErrorText(static_cast<DWORD>(code)));
      continue;
    }
    bool isMacro = false;
    for (const auto& [macro, value] : g_manager->Macros) {
      if (macro == name) {
        result.append(value);
        isMacro = true;
        break;
      }
    }
    if (isMacro) continue;
    const std::wstring string = GetLanguageString(name, {});
    result.append(trim ? TrimBlanks(string) : string);
  }
  return result;
}

void SetLanguageMacro(std::wstring_view name, std::wstring_view value) {
  if (!g_manager) return;
  for (auto& [macro, stored] : g_manager->Macros) {
    if (SameTextAscii(macro, name)) {
      macro = std::wstring(name);
      stored = std::wstring(value);
      return;
    }
  }
  g_manager->Macros.emplace_back(std::wstring(name), std::wstring(value));
}

// ------------------------------------------------------------------------------ start-up

void InitApplicationMacros() {
  if (!g_manager) return;
  std::wstring language;
  RegistryReadString(HKEY_CURRENT_USER, kRegistryRoot, L"Language", language);
  if (CurrentProgram() == ProgramKind::Center)
    ScanLanguageFiles(&CenterLanguageFileFilter);
  else
    ScanLanguageFiles();
  SelectLanguage(language);

  const std::wstring version = kProductVersionText;
  const long major = DecimalOrZero(kMajorVersionText);  // 0: unreadable
  wchar_t date[80] = L"";
  ::GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &kReleaseDate, nullptr, date, 80);
  SetLanguageMacro(L"appname", kProductName);
  SetLanguageMacro(L"appver", version);
  SetLanguageMacro(L"appverhi", kMajorVersionText);
  SetLanguageMacro(L"appvernext", std::to_wstring((major == 0 ? 1 : major) + 1));
  SetLanguageMacro(L"appabbrev", kProductAbbreviation);
  SetLanguageMacro(L"releasedate", date);
  SetLanguageMacro(L"CopyrightYears", kCopyrightYears);
}

}  // namespace cadrelle
