#include "foundation/integration/html_help.h"

#include <shellapi.h>

#include <mutex>

#include "foundation/app/app_routines.h"
#include "foundation/languages/multi_languages.h"
#include "support/text/encoding.h"

namespace cadrelle {

namespace {

using HtmlHelpAFn = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);

HtmlHelpAFn BoundHtmlHelp() {
  static std::once_flag once;
  static HtmlHelpAFn function = nullptr;
  std::call_once(once, [] {
    // By full path: a library of that name in the current folder is never the viewer.
    wchar_t folder[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    const HMODULE module = ::LoadLibraryW((std::wstring(folder, length) + L"\\hhctrl.ocx").c_str());
    if (module) function = reinterpret_cast<HtmlHelpAFn>(::GetProcAddress(module, "HtmlHelpA"));
  });
  return function;
}

HWND SystemViewer(HWND owner, const std::wstring& fileName, const std::wstring& topic) {
  if (const HtmlHelpAFn htmlHelp = BoundHtmlHelp()) {
    const std::string file = WideToAnsi(fileName);
    const std::string topicText = WideToAnsi(topic);
    return htmlHelp(owner, file.c_str(), 0 /* HH_DISPLAY_TOPIC */,
                    topic.empty() ? 0 : reinterpret_cast<DWORD_PTR>(topicText.c_str()));
  }
  const std::size_t slash = fileName.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? std::wstring() : fileName.substr(0, slash);
  ::ShellExecuteW(owner, nullptr, fileName.c_str(), nullptr, folder.empty() ? nullptr : folder.c_str(), SW_SHOW);
  return nullptr;
}

HtmlHelpViewer& Viewer() {
  static HtmlHelpViewer viewer = &SystemViewer;
  return viewer;
}

}  // namespace

HWND ShowHtmlHelp(HWND owner, const std::wstring& fileName, const std::wstring& topic) {
  return Viewer()(owner, fileName, topic);
}

std::wstring HelpFileForLanguage(const std::wstring& programFolder, const std::wstring& languageId) {
  // A language id is a plain name: one that would leave the program folder is not used.
  const bool plain = !languageId.empty() && languageId.find_first_of(L"\\/:.") == std::wstring::npos;
  std::wstring file = programFolder + languageId + L".chm";
  if (!plain || ::GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES)
    file = programFolder + L"en.chm";
  return file;
}

void ShowHelpTopic(HWND owner, const std::wstring& topic) {
  ShowHtmlHelp(owner, HelpFileForLanguage(ProgramFolder(), GetCurrentLanguageID()), topic);
}

ScopedHtmlHelpViewer::ScopedHtmlHelpViewer(HtmlHelpViewer viewer) noexcept : saved_(Viewer()) {
  Viewer() = viewer ? viewer : &SystemViewer;
}

ScopedHtmlHelpViewer::~ScopedHtmlHelpViewer() { Viewer() = saved_; }

}  // namespace cadrelle
