#include "foundation/backup/system_info_log.h"

#include <windows.h>
#include <commctrl.h>

#include "foundation/base/desktop_windows.h"
#include "foundation/base/shell_routines.h"
#include "foundation/base/whole_file.h"
#include "foundation/base/version_names.h"
#include "support/os/product_names.h"
#include "support/os/version_flags.h"
#include "support/text/encoding.h"

namespace cadrelle {
namespace {

constexpr wchar_t kExplorerAdvancedKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";

// A DWORD value of the key; 0 for any other type or when missing.
DWORD ReadDword(const wchar_t* name) {
  DWORD data = 0, type = 0, size = sizeof(data);
  if (::RegGetValueW(HKEY_CURRENT_USER, kExplorerAdvancedKey, name, RRF_RT_ANY, &type, &data, &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof(data)) {
    return 0;
  }
  return data;
}

void Line(std::string& text, const char* label, const std::string& value) {
  text += label;
  text += value;
  text += "\r\n";
}

}  // namespace

std::string BuildSystemInfoText() {
  std::string text;
  std::string shortName, fullText;
  GetWindowsVersionNames(shortName, fullText);
  Line(text, "OS Name: ", shortName);
  Line(text, "OS Version: ", fullText);
  if (const HWND listView = GetDesktopListView()) {
    DWORD_PTR count = 0;
    ::SendMessageTimeoutW(listView, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, 2000, &count);
    Line(text, "Desktop Icon Count: ", std::to_string(count));
  }
  Line(text, "Taskbar Position: ", std::to_string(GetTaskbarEdgeCode()));
  // Makes the taskbar bring its settings values up to date before they are read.
  if (const HWND taskbar = ::FindWindowW(L"Shell_TrayWnd", nullptr)) {
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(taskbar, WM_TIMER, 17, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, 2000, &ignored);
  }
  const bool seven = IsWindowsVersionOrGreater(6, 1);
  const DWORD grouping = ReadDword(seven ? L"TaskbarGlomLevel" : L"TaskbarGlomming");
  const DWORD smallIcons = seven ? ReadDword(L"TaskbarSmallIcons") : 0;
  Line(text, "Grouping Type: ", std::to_string(grouping));
  Line(text, "Use Small Icons: ", std::to_string(smallIcons));
  if (const HWND taskband = GetTaskbandWindow()) {
    RECT client{};
    ::GetClientRect(taskband, &client);
    Line(text, "Tasklist Width: ", std::to_string(client.right - client.left));
    Line(text, "Tasklist Height: ", std::to_string(client.bottom - client.top));
  }
  return text;
}

bool WriteSystemInfoLog(const std::wstring& path) { return WriteWholeFile(path, BuildSystemInfoText()); }

std::string BuildProgramInfoText(const std::string& osName, const std::string& osVersion) {
  std::string text;
  Line(text, "OS Name: ", osName);
  Line(text, "OS Version: ", osVersion);
  Line(text, "Tarnwell Program: ",
       std::string("Cadrelle") + " (" + WideToAnsi(kProductAbbreviation) + "), " + WideToAnsi(kProductVersionText));
  return text;
}

std::wstring WriteProgramInfoLog(const std::string& osName, const std::string& osVersion) {
  const std::wstring folder = GetTempFolder();
  if (folder.empty()) return {};
  const std::wstring path = folder + kSystemInfoLogName;
  return WriteWholeFile(path, BuildProgramInfoText(osName, osVersion)) ? path : std::wstring();
}

}  // namespace cadrelle
