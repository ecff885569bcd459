#include "extension/extender/noninvasive_windows.h"

#include <string>

namespace cadrelle::hook {
namespace {

constexpr std::wstring_view kListedClasses =
    L";Flash9;Flash10;Flash11;Flash11.5;indesign;_macr_dreamweaver_frame_window_;DeviceCentral;illustrator;"
    L"SnagIt5UI;SurfcamClass;Premiere Pro;EmEditorMainFrame3;";
// A WPF window of one screen recorder.
constexpr std::wstring_view kJingWrapper = L"HwndWrapper[Jing.exe;;] - WindowsForms10";
// Folders of one vendor's engineering programs: only their windows of class "Dialog" break.
constexpr std::wstring_view kPtcFolders[] = {L"\\ptc\\",     L"\\creo",     L"\\windchill",
                                             L"\\arbortext", L"\\mathcad", L"\\integrity"};

bool Contains(std::wstring_view text, std::wstring_view part) noexcept {
  return text.find(part) != std::wstring_view::npos;
}

}  // namespace

bool NeedsNoninvasiveMode(std::wstring_view className, std::wstring_view lowerHostPath,
                          bool smartMaxLoaded) noexcept {
  if (smartMaxLoaded) return true;
  bool inPtcTree = false;
  for (std::wstring_view folder : kPtcFolders) inPtcTree = inPtcTree || Contains(lowerHostPath, folder);
  if (inPtcTree && className == L"Dialog") return true;
  std::wstring listed;
  listed.reserve(className.size() + 2);
  listed.append(1, L';').append(className).append(1, L';');
  if (Contains(kListedClasses, listed)) return true;
  return Contains(className, kJingWrapper) || Contains(lowerHostPath, L"\\winbox.exe");
}

const wchar_t* SmartMaxModuleName() noexcept {
#if CADRELLE_BITS == 64
  return L"nvsmartmax64.dll";
#else
  return L"nvsmartmax.dll";
#endif
}

}  // namespace cadrelle::hook
