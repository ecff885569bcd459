#pragma once
// Application user model ids of packaged ("modern") applications and their windows, and the
// property stores behind them.
#include <windows.h>
#include <propsys.h>

#include <string>
#include <string_view>

#include "support/win/com_ptr.h"

namespace cadrelle {

// An id as the system reports it: a default-browser id loses its "DefaultBrowser_NOPUBLISHERID"
// prefix and the character after it, and sets isDefaultBrowser.
std::wstring NormalizeReportedAppUserModelId(std::wstring_view id, bool& isDefaultBrowser);
// An id from the token's "WIN://SYSAPPID" attribute: package family (up to the first "_" and
// the last 13 characters of the package full name), "!" and the application's name.
std::wstring AppUserModelIdFromSysAppId(std::wstring_view packageName, std::wstring_view appName,
                                        bool& isDefaultBrowser);

bool GetProcessAppUserModelId(DWORD processId, std::wstring& id, bool& isDefaultBrowser);
std::wstring GetWindowAppUserModelId(HWND window);
// Windows 8 or later; nil when there is none.
win::ComPtr<IPropertyStore> GetAppItemPropertyStore(const std::wstring& id);
win::ComPtr<IPropertyStore> GetWindowAppPropertyStore(HWND window);

}  // namespace cadrelle
