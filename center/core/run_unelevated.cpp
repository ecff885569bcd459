#include "center/core/run_unelevated.h"

#include <windows.h>
#include <exdisp.h>
#include <shldisp.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <servprov.h>

#include "support/win/com_ptr.h"
#include "support/win/com_values.h"
#include "support/win/unique_handle.h"

namespace cadrelle::center {

namespace {

constexpr GUID kTopLevelBrowser = {0x4C96BE40, 0x915C, 0x11CF, {0x99, 0xD3, 0x00, 0xAA, 0x00, 0x4A, 0xE8, 0x37}};
constexpr CLSID kShellWindows = {0x9BA05972, 0xF6A8, 0x11CF, {0xA4, 0x42, 0x00, 0xA0, 0xC9, 0x0A, 0x8F, 0x39}};

bool ExecuteThroughDesktopShell(const std::wstring& fileName, const std::wstring& parameters,
                                const std::wstring& folder) {
  win::ComInit com;
  if (!com.ok()) return false;
  win::ComPtr<IShellWindows> windows;
  if (FAILED(::CoCreateInstance(kShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows, windows.put_void())))
    return false;
  win::Variant empty;
  long desktopWindow = 0;
  win::ComPtr<IDispatch> desktop;
  if (windows->FindWindowSW(empty.get(), empty.get(), SWC_DESKTOP, &desktopWindow, SWFO_NEEDDISPATCH,
                            desktop.put()) != S_OK ||
      !desktop)
    return false;
  auto services = desktop.as<IServiceProvider>(IID_IServiceProvider);
  win::ComPtr<IShellBrowser> browser;
  if (!services || FAILED(services->QueryService(kTopLevelBrowser, IID_IShellBrowser, browser.put_void())))
    return false;
  win::ComPtr<IShellView> view;
  if (FAILED(browser->QueryActiveShellView(view.put())) || !view) return false;
  win::ComPtr<IDispatch> background;
  if (FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.put_void())) || !background)
    return false;
  auto folderView = background.as<IShellFolderViewDual>(IID_IShellFolderViewDual);
  win::ComPtr<IDispatch> application;
  if (!folderView || FAILED(folderView->get_Application(application.put())) || !application) return false;
  auto shell = application.as<IShellDispatch2>(IID_IShellDispatch2);
  if (!shell) return false;
  win::Variant arguments;
  arguments.get()->vt = VT_BSTR;
  arguments.get()->bstrVal = ::SysAllocStringLen(parameters.data(), static_cast<UINT>(parameters.size()));
  win::Variant directory;
  directory.get()->vt = VT_BSTR;
  directory.get()->bstrVal = ::SysAllocStringLen(folder.data(), static_cast<UINT>(folder.size()));
  win::Variant omitted;
  omitted.get()->vt = VT_ERROR;
  omitted.get()->scode = DISP_E_PARAMNOTFOUND;
  win::Variant omittedShow;
  omittedShow.get()->vt = VT_ERROR;
  omittedShow.get()->scode = DISP_E_PARAMNOTFOUND;
  win::Bstr file;
  BSTR fileValue = nullptr;
  *file.put() = fileValue = ::SysAllocStringLen(fileName.data(), static_cast<UINT>(fileName.size()));
  return SUCCEEDED(shell->ShellExecute(fileValue, *arguments, *directory, *omitted, *omittedShow));
}

}  // namespace

bool RunAtMediumIntegrity(const std::wstring& fileName, const std::wstring& parameters, const std::wstring& folder) {
  HANDLE processToken = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(),
                          TOKEN_ADJUST_DEFAULT | TOKEN_QUERY | TOKEN_DUPLICATE | TOKEN_ASSIGN_PRIMARY,
                          &processToken))
    return false;
  win::Handle own(processToken);
  HANDLE duplicate = nullptr;
  if (!::DuplicateTokenEx(own.get(), TOKEN_ADJUST_DEFAULT | TOKEN_QUERY | TOKEN_DUPLICATE | TOKEN_ASSIGN_PRIMARY,
                          nullptr, SecurityImpersonation, TokenPrimary, &duplicate))
    return false;
  win::Handle token(duplicate);
  SID_IDENTIFIER_AUTHORITY mandatory = SECURITY_MANDATORY_LABEL_AUTHORITY;
  PSID medium = nullptr;
  if (!::AllocateAndInitializeSid(&mandatory, 1, SECURITY_MANDATORY_MEDIUM_RID, 0, 0, 0, 0, 0, 0, 0, &medium))
    return false;
  TOKEN_MANDATORY_LABEL label{};
  label.Label.Attributes = SE_GROUP_INTEGRITY;
  label.Label.Sid = medium;
  const BOOL lowered = ::SetTokenInformation(token.get(), TokenIntegrityLevel, &label,
                                             sizeof(label) + ::GetLengthSid(medium));
  ::FreeSid(medium);
  if (!lowered) return false;
  // Wide throughout: a program or settings folder named outside the ANSI code page must start.
  std::wstring commandLine = L"\"" + fileName + L"\" " + parameters;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessAsUserW(token.get(), nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              folder.empty() ? nullptr : folder.c_str(), &startup, &process))
    return false;
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return true;
}

bool RunUnelevated(const std::wstring& fileName, const std::wstring& parameters, const std::wstring& folder) {
  if (ExecuteThroughDesktopShell(fileName, parameters, folder)) return true;
  return RunAtMediumIntegrity(fileName, parameters, folder);
}

}  // namespace cadrelle::center
