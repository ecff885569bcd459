// The first start's copy of settings files from the program folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "model/rules/settings_files.h"
#include "foundation/storage/storage_path.h"

namespace cadrelle {
namespace {

std::wstring MakeFolder(const wchar_t* name) {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + name + std::to_wstring(::GetCurrentProcessId()) + L"\\";
  ::CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

void Write(const std::wstring& path, const char* text) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  ::WriteFile(file, text, static_cast<DWORD>(strlen(text)), &written, nullptr);
  ::CloseHandle(file);
}

TEST(SettingsFiles, CopiedOnlyWhenMissingAndOnlyBetweenDifferentFolders) {
  const std::wstring program = MakeFolder(L"cadrelle_program_");
  const std::wstring config = MakeFolder(L"cadrelle_config_");
  Write(program + L"WindowRules.ini", "<BL from=\"program\"/>");
  Write(program + L"Options.ini", "<Options/>");
  Write(program + L"UIPreferences.ini", "<UI/>");
  Write(config + L"Options.ini", "<Options mine=\"-1\"/>");

  EXPECT_EQ(CopySettingsFilesIfMissing(program, program, true), 0);
  EXPECT_EQ(CopySettingsFilesIfMissing(program, config, false), 1);
  EXPECT_EQ(ReadStoragePathAsString(config + L"WindowRules.ini"), "<BL from=\"program\"/>");
  EXPECT_EQ(ReadStoragePathAsString(config + L"Options.ini"), "<Options mine=\"-1\"/>");
  EXPECT_EQ(::GetFileAttributesW((config + L"UIPreferences.ini").c_str()), INVALID_FILE_ATTRIBUTES);
  // The configuration program also takes its window layout; the folder names may differ in
  // case and trailing backslash.
  EXPECT_EQ(CopySettingsFilesIfMissing(program.substr(0, program.size() - 1), config, true), 1);
  EXPECT_EQ(CopySettingsFilesIfMissing(program, config, true), 0);

  for (const auto& folder : {program, config}) {
    for (const wchar_t* name : {L"WindowRules.ini", L"Options.ini", L"UIPreferences.ini"})
      ::DeleteFileW((folder + name).c_str());
    ::RemoveDirectoryW(folder.c_str());
  }
}

}  // namespace
}  // namespace cadrelle
