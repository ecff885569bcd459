// The icons that the two programs carry, each read back from the built program and compared with
// the picture of the file its resource script names. The resource compiler numbers the images of
// each script from 1, so two scripts with icons in one program gave two images one number and
// the link kept only one of them, which both icons then showed.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwctype>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/icons/icon_images.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/source_files.h"
#include "support/text/encoding.h"
#include "support/win/unique_handle.h"

namespace cadrelle::config {
namespace {

std::wstring UpperIconName(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

// Icon name (upper case, as the resource table keeps it) -> the file its script names.
std::map<std::wstring, std::string> IconFilesOfScripts() {
  std::map<std::wstring, std::string> files;
  const std::regex statement(R"(^\s*([A-Za-z0-9_]+)\s+ICON\s+\"([^\"]+)\")");
  for (const char* script : {"resources/center.rc", "resources/config_icons.rc", "resources/update_dialogs.rc"}) {
    std::istringstream lines(cadrelle::testing::ReadSourceFile(script));
    for (std::string line; std::getline(lines, line);) {
      std::smatch match;
      if (std::regex_search(line, match, statement)) files[UpperIconName(AnsiToWide(match[1].str()))] = match[2].str();
    }
  }
  return files;
}

BOOL CALLBACK NoteIconGroupName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR names) {
  if (!IS_INTRESOURCE(name)) reinterpret_cast<std::vector<std::wstring>*>(names)->push_back(name);
  return TRUE;
}

Pixels32 IconPicture(HICON icon, int size) {
  Pixels32 pixels;
  EXPECT_TRUE(icon && DrawIconPixels(icon, RGB(255, 0, 255), pixels, size, size));
  return pixels;
}

TEST(ProgramIcons, EveryIconOfBothProgramsShowsItsOwnFile) {
  const std::map<std::wstring, std::string> files = IconFilesOfScripts();
  ASSERT_TRUE(files.count(L"MAINICON") && files.count(L"UPDATE_ICON"));
  for (const wchar_t* program : {L"CadrelleCenter.exe", L"CadrelleConfig.exe"}) {
    SCOPED_TRACE(WideToUtf8(program));
    const win::Module module(::LoadLibraryExW((cadrelle::testing::ProgramFolder() + program).c_str(), nullptr,
                                              LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    ASSERT_TRUE(module);
    std::vector<std::wstring> names;
    ::EnumResourceNamesW(module.get(), RT_GROUP_ICON, NoteIconGroupName, reinterpret_cast<LONG_PTR>(&names));
    // The main icon, and the update dialog's icon that came from the second script.
    EXPECT_GE(names.size(), 2u);
    for (const std::wstring& name : names) {
      SCOPED_TRACE(WideToUtf8(name));
      const auto file = files.find(name);
      ASSERT_NE(file, files.end()) << "no resource script of the programs names this icon";
      for (const int size : {16, 32}) {
        const win::Icon carried(
            static_cast<HICON>(::LoadImageW(module.get(), name.c_str(), IMAGE_ICON, size, size, 0)));
        const win::Icon own(static_cast<HICON>(
            ::LoadImageW(nullptr, cadrelle::testing::SourcePath(file->second).c_str(), IMAGE_ICON, size, size, LR_LOADFROMFILE)));
        const Pixels32 shown = IconPicture(carried.get(), size), expected = IconPicture(own.get(), size);
        ASSERT_EQ(shown.argb.size(), expected.argb.size());
        int differing = 0;
        for (std::size_t i = 0; i < shown.argb.size(); ++i) differing += shown.argb[i] != expected.argb[i] ? 1 : 0;
        EXPECT_EQ(differing, 0) << "pixels differ at " << size << " pixels from " << file->second;
      }
    }
  }
}

}  // namespace
}  // namespace cadrelle::config
