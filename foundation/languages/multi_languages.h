#pragma once
// Language files and text macros. Every text the programs show comes from a string table
// addressed by string ids: the built-in English table ("res:iniresource/default.lng") first,
// the user's language file (from the folder "Languages" below the program folder) over it.
// Texts may hold %name% macros, expanded when fetched: text macros, other language strings
// and system error texts ("%0x5%").
//
// One manager per process, main thread only. Every routine below does nothing, or answers its
// default, while no manager exists.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace cadrelle {

class TLanguage {
 public:
  std::wstring Id;
  std::wstring Name;
  std::wstring NativeName;  // the name in the language itself; may be empty
  std::wstring FileName;
  // Name, then " - " and NativeName when there is one.
  std::wstring GetDisplayName() const;
};

// The installed languages by id (case ignored), in the order found.
class TLanguages {
 public:
  // Null, and nothing added, when the id is already listed.
  const TLanguage* Add(std::wstring id, std::wstring name, std::wstring fileName,
                       std::wstring nativeName);
  int GetCount() const noexcept { return static_cast<int>(items_.size()); }
  const TLanguage* GetItems(int index) const;
  const TLanguage* GetItems(std::wstring_view id) const;

 private:
  std::vector<TLanguage> items_;
};

// The string table: id (case ignored) to text.
class TMLStrings {
 public:
  void Set(std::wstring_view id, std::wstring text);
  const std::wstring* Find(std::wstring_view id) const;
  void Clear() { items_.clear(); }
  int GetCount() const noexcept { return static_cast<int>(items_.size()); }

 private:
  std::unordered_map<std::wstring, std::wstring> items_;
};

class TMultiLanguages {
 public:
  // languagesFolder ends with a backslash.
  explicit TMultiLanguages(std::wstring languagesFolder);

  const std::wstring& LanguagesFolder() const noexcept { return languagesFolder_; }
  // Reads one language file into the table (entries added or replaced); false for a missing
  // file or one without "strings". Parse errors are raised.
  bool LoadLanguageFile(const std::wstring& path);

  std::wstring CurrentId;
  std::wstring CurrentName;
  TMLStrings Strings;
  TLanguages Languages;
  std::vector<std::pair<std::wstring, std::wstring>> Macros;  // insertion order

 private:
  std::wstring languagesFolder_;
};

// Creates the process's manager (replacing one that exists). The default folder is
// "Languages\" below the program folder.
void CreateLanguageManager(std::wstring languagesFolder = {});
void DestroyLanguageManager();
TMultiLanguages* GetLanguageManager() noexcept;

// Translation mode: the built-in table is not loaded and a missing string gives its own id.
void SetTranslationMode(bool on) noexcept;
bool IsTranslationMode() noexcept;

std::wstring GetCurrentLanguageID();
// Whether the language of the id ("he", "ar-SA", "fa_IR") is written from right to left: its
// primary tag names an Arabic, Hebrew, Syriac or Thaana script language.
bool IsRightToLeftLanguage(std::wstring_view id);
// The same for the language whose file was loaded last.
bool IsCurrentLanguageRightToLeft();
// Empties the table, loads the built-in file (unless translating) and then the language's
// file (the listed one, else "<id>.lng" in the languages folder); errors of the second load
// are swallowed, an unreadable built-in file raises. True when either load read a file.
bool SelectLanguage(std::wstring_view id);
// Returns false when it has registered the file itself; true lets the file be parsed.
using LanguageFileFilter = std::function<bool(const std::wstring& path, TLanguages& list)>;
// Lists the ".lng" files of the languages folder whose root has an "id" and a "name".
void ScanLanguageFiles(const LanguageFileFilter& filter = {});
// The center's filter: reads the id from the file's second line (` id="..."`) without parsing
// the document, and lists the file under that id as id, name and native name.
bool CenterLanguageFileFilter(const std::wstring& path, TLanguages& list);
TLanguages* GetLanguageList();
// The language the program carries in itself (its strings load under every other): id, name
// and native name from the built-in file, its file name that file's; an empty id when the
// file does not read.
TLanguage BuiltInLanguage();

// The string for the id, or defaultText when the table has none (in translation mode: the
// id), with its macros expanded.
std::wstring GetLanguageString(std::wstring_view id, std::wstring_view defaultText);
bool LanguageStringExists(std::wstring_view id);
// Expands %name% macros; "%%" gives "%", a lone "%" stays. Language strings that refer to
// themselves (directly or through others) stop expanding after a fixed depth: the innermost
// string is then returned as it stands.
std::wstring ExpandLanguageMacros(std::wstring_view text, bool trim);
// Replaces the macro whose name matches without regard to case (taking the new spelling),
// else appends one. During expansion names match exactly.
void SetLanguageMacro(std::wstring_view name, std::wstring_view value);

// Start-up of both programs: reads the chosen language from the registry, lists the installed
// files (the center with its filter), selects the language and sets the built-in macros.
void InitApplicationMacros();

}  // namespace cadrelle
