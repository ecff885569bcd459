#pragma once
// The HTML help viewer, bound on first use.
#include <windows.h>

#include <string>

namespace cadrelle {

// HtmlHelpA (HH_DISPLAY_TOPIC, the topic or none) of "hhctrl.ocx" from the system folder; without
// it the file is opened by the shell. The viewer's result, or 0.
HWND ShowHtmlHelp(HWND owner, const std::wstring& fileName, const std::wstring& topic);

// The help file of the current language beside the program ("<id>.chm"), else "en.chm", opened
// at the topic (or its start when there is none).
void ShowHelpTopic(HWND owner, const std::wstring& topic);
// The file ShowHelpTopic opens.
std::wstring HelpFileForLanguage(const std::wstring& programFolder, const std::wstring& languageId);

// Tests replace the viewer for the life of the object.
using HtmlHelpViewer = HWND (*)(HWND owner, const std::wstring& fileName, const std::wstring& topic);
class ScopedHtmlHelpViewer {
 public:
  explicit ScopedHtmlHelpViewer(HtmlHelpViewer viewer) noexcept;
  ScopedHtmlHelpViewer(const ScopedHtmlHelpViewer&) = delete;
  ScopedHtmlHelpViewer& operator=(const ScopedHtmlHelpViewer&) = delete;
  ~ScopedHtmlHelpViewer();

 private:
  HtmlHelpViewer saved_;
};

}  // namespace cadrelle
