// Language files, the language list and macro expansion, over the built-in table of the test
// program's resources and the small "Languages" folder of the test data.
#include "foundation/languages/multi_languages.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "foundation/base/registry_routines.h"
#include "foundation/messages/declarations.h"
#include "foundation/storage/storage_path.h"
#include "support/keys/hotkeys.h"
#include "support/keys/key_names.h"
#include "support/os/product_names.h"
#include "support/tests/helpers/source_files.h"

namespace cadrelle {
namespace {

// The repository's test data.
std::wstring TestDataFolder() { return testing::SourcePath("foundation/tests/data/"); }

class Languages : public ::testing::Test {
 protected:
  void SetUp() override {
    ForgetStorageContainer();
    CreateLanguageManager(TestDataFolder() + L"Languages\\");
    SetTranslationMode(false);
  }
  void TearDown() override {
    SetTranslationMode(false);
    DestroyLanguageManager();
    ForgetStorageContainer();
  }
};

TEST_F(Languages, ScanListsEachIdOnceWithNameAndNativeName) {
  ScanLanguageFiles();
  TLanguages* list = GetLanguageList();
  ASSERT_EQ(list->GetCount(), 2) << "de (one of two files), fr";
  const TLanguage* german = list->GetItems(L"de");
  ASSERT_TRUE(german);
  EXPECT_TRUE(german->Name == L"German" || german->Name == L"German again");
  const TLanguage* french = list->GetItems(L"FR");
  ASSERT_TRUE(french);
  EXPECT_EQ(french->GetDisplayName(), L"French - Francais");
  EXPECT_EQ(french->FileName, TestDataFolder() + L"Languages\\fr.lng");
  EXPECT_FALSE(list->Add(L"Fr", L"x", L"y", L""));

  // The center lists files by the id on their second line without parsing them.
  CreateLanguageManager(TestDataFolder() + L"Languages\\");
  ScanLanguageFiles(&CenterLanguageFileFilter);
  list = GetLanguageList();
  ASSERT_TRUE(list->GetItems(L"fr"));
  EXPECT_EQ(list->GetItems(L"fr")->GetDisplayName(), L"fr - fr");
  EXPECT_TRUE(list->GetItems(L"zz"));  // not parsed: the broken file is listed by its id line
}

TEST_F(Languages, SelectLoadsTheBuiltInTableThenTheLanguage) {
  ScanLanguageFiles();
  SetLanguageMacro(L"appname", L"Cadrelle");
  EXPECT_TRUE(SelectLanguage(L"fr"));
  EXPECT_EQ(GetCurrentLanguageID(), L"fr");
  EXPECT_EQ(GetLanguageString(L"hello", L""), L"Bonjour de Cadrelle");
  EXPECT_EQ(GetLanguageString(L"OnlyEnglish", L""), L"only English");  // built-in default
  EXPECT_FALSE(LanguageStringExists(L"Ignored"));  // only the first "strings" list is read

  // Unknown and unsafe ids leave the built-in strings.
  for (const wchar_t* id : {L"", L"nosuch", L"..\\Languages\\fr", L"C:\\fr"}) {
    EXPECT_TRUE(SelectLanguage(id)) << id;
    EXPECT_EQ(GetCurrentLanguageID(), L"en") << id;
    EXPECT_EQ(GetLanguageString(L"Hello", L""), L"Hello from Cadrelle ") << id;
  }
  // A language that is not listed is still found by its file name.
  CreateLanguageManager(TestDataFolder() + L"Languages\\");
  EXPECT_TRUE(SelectLanguage(L"de"));
  EXPECT_EQ(GetCurrentLanguageID(), L"de");

  SetTranslationMode(true);
  CreateLanguageManager(TestDataFolder() + L"Languages\\");
  EXPECT_FALSE(SelectLanguage(L""));
  EXPECT_EQ(GetLanguageString(L"Missing", L"default"), L"Missing");
}

TEST_F(Languages, MacroExpansion) {
  SelectLanguage(L"");
  SetLanguageMacro(L"appname", L"Cadrelle");
  SetLanguageMacro(L"appver", L"8.15.1");
  struct Case {
    const wchar_t* text;
    bool trim;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {L"50% off", false, L"50% off"},
      {L"%%Temp%%", false, L"%Temp%"},
      {L"a %% b", false, L"a % b"},
      {L"%appname%!", false, L"Cadrelle!"},
      {L"%APPNAME%", false, L""},  // macro names match exactly; no such string either
      {L"[%unknown%]", false, L"[]"},
      {L"%Hello%", false, L"Hello from Cadrelle 8.15.1"},
      {L"<%Padded%>", false, L"<  padded\t>"},
      {L"<%Padded%>", true, L"<padded>"},
      {L"%Percent%", false, L"100% sure, 50% off"},
      {L"%0x0%x", false, L"x"},
      {L"%0xabc%x", false, L"x"},
      {L"end %", false, L"end %"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExpandLanguageMacros(c.text, c.trim), c.expected) << c.text;
  EXPECT_FALSE(ExpandLanguageMacros(L"%0x3%", false).empty());  // the system's text of error 3
  EXPECT_EQ(GetLanguageString(L"Wrapped", L""), L"[  padded\t]");  // nested strings are not trimmed
  EXPECT_EQ(GetLanguageString(L"Missing", L"v%appver%"), L"v8.15.1");

  // A string that reaches itself stops at a fixed depth with its text left unexpanded.
  const std::wstring self = GetLanguageString(L"Self", L"");
  EXPECT_EQ(self.substr(0, 12), L"again again ");
  EXPECT_EQ(self.substr(self.size() - 6), L"%Self%");
  const std::wstring pingPong = GetLanguageString(L"Ping", L"");
  EXPECT_EQ(pingPong.substr(0, 10), L"ping pong ");
  EXPECT_NE(pingPong.find(L"%P"), std::wstring::npos);
  // Expansion works normally again afterwards.
  EXPECT_EQ(ExpandLanguageMacros(L"%appname%", false), L"Cadrelle");

  // Replacing a macro takes the new spelling, which then no longer matches "%appname%".
  SetLanguageMacro(L"APPNAME", L"Other");
  EXPECT_EQ(ExpandLanguageMacros(L"%APPNAME%/%appname%", false), L"Other/");
}

// Hot keys show their keys by the language's names: a key the language names, with its macros
// expanded; the others (and one named by an empty text) keep Windows' names, also once the
// language is gone.
TEST_F(Languages, TheLanguageNamesTheKeysOfHotKeys) {
  ScanLanguageFiles();
  ASSERT_TRUE(SelectLanguage(L"fr"));
  EXPECT_EQ(HotKeyToText(kHotKeyCtrl | kHotKeyAlt | VK_SUBTRACT), L"Ctrl+Alt+Moins (pave num.)");
  EXPECT_EQ(HotKeyToText(kHotKeyWin | VK_PRIOR), L"Win+Page Up");
  EXPECT_EQ(KeyName(300 & 0xFF), L"Prnt Scrn") << "KEY_300 names no key";
  EXPECT_EQ(KeyOfName(L"moins (PAVE num.)"), static_cast<unsigned>(VK_SUBTRACT));

  ASSERT_TRUE(SelectLanguage(L""));
  EXPECT_EQ(HotKeyToText(kHotKeyCtrl | kHotKeyAlt | VK_SUBTRACT), L"Ctrl+Alt+Num -");
  ASSERT_TRUE(SelectLanguage(L"fr"));
  DestroyLanguageManager();
  EXPECT_EQ(KeyName(VK_SUBTRACT), L"Num -");
}

TEST_F(Languages, StartUpSelectsTheRegisteredLanguageAndSetsTheMacros) {
  std::wstring saved;
  const bool hadValue = RegistryReadString(HKEY_CURRENT_USER, kRegistryRoot, L"Language", saved);
  RegistryWriteString(HKEY_CURRENT_USER, kRegistryRoot, L"Language", L"fr");
  InitApplicationMacros();
  EXPECT_EQ(GetCurrentLanguageID(), L"fr");
  EXPECT_EQ(GetLanguageString(L"Hello", L""), L"Bonjour de Cadrelle");
  EXPECT_EQ(ExpandLanguageMacros(L"%appver%|%appverhi%|%appvernext%|%appabbrev%", false),
            L"8.15.1|8|9|kzr");
  EXPECT_FALSE(ExpandLanguageMacros(L"%releasedate%", false).empty());
  EXPECT_NE(ExpandLanguageMacros(L"%CopyrightYears%", false).find(L"-"), std::wstring::npos);

  RegistryDeleteValue(HKEY_CURRENT_USER, kRegistryRoot, L"Language");
  CreateLanguageManager(TestDataFolder() + L"Languages\\");
  InitApplicationMacros();
  EXPECT_EQ(GetCurrentLanguageID(), L"en");
  if (hadValue) RegistryWriteString(HKEY_CURRENT_USER, kRegistryRoot, L"Language", saved);
}

TEST(LanguagesWithoutManager, RoutinesAnswerTheirDefaults) {
  DestroyLanguageManager();
  EXPECT_FALSE(SelectLanguage(L"en"));
  EXPECT_EQ(GetLanguageString(L"x", L"def"), L"def");
  EXPECT_EQ(ExpandLanguageMacros(L"%%a%%", false), L"%%a%%");
  EXPECT_FALSE(GetLanguageList());
  SetLanguageMacro(L"a", L"b");
  InitApplicationMacros();
  EXPECT_EQ(GetCurrentLanguageID(), L"");
}

}  // namespace
}  // namespace cadrelle
