#include "support/windows/logo_asset.h"

#include <shlwapi.h>

#include <cwctype>

#include "support/win/com_ptr.h"
#include "support/win/com_values.h"

namespace cadrelle {
namespace {

std::wstring Lower(std::wstring_view text) {
  std::wstring lower(text);
  for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
  return lower;
}

bool SameIgnoringCase(std::wstring_view a, std::wstring_view b) { return Lower(a) == Lower(b); }

// A qualifier of the candidate equal (case ignored) to the expected value.
bool QualifierIs(IPackageResourceCandidate* candidate, const wchar_t* qualifier, std::wstring_view expected) {
  win::CoTaskString value;
  return SUCCEEDED(candidate->GetQualifierValue(qualifier, value.put())) && value.get() &&
         SameIgnoringCase(value.get(), expected);
}

bool FileExists(const win::CoTaskString& path) { return path.get() && ::PathFileExistsW(path.get()); }

}  // namespace

int ReducedIconSize(int size, int smallIconSize) noexcept {
  return size == smallIconSize ? size * 3 / 4 : size * 2 / 3;
}

int ReducedIconSize(int size) noexcept { return ReducedIconSize(size, ::GetSystemMetrics(SM_CXSMICON)); }

bool LogoFileNameMatches(std::wstring_view path, const LogoQuery& query) {
  const std::size_t slash = path.find_last_of(L"\\/");
  const std::wstring name = Lower(slash == std::wstring_view::npos ? path : path.substr(slash + 1));
  if (query.checkAltForm && name.find(L"altform-" + Lower(query.altForm)) == std::wstring::npos) return false;
  if (!query.contrastName.empty() && name.find(L"contrast-" + Lower(query.contrastName)) == std::wstring::npos) {
    return false;
  }
  return true;
}

bool FindLogoAsset(IPackageResourceMap* map, IPackageResourceCandidateMap* candidateMap,
                   IPackageResourceContext* context, const std::wstring& name, const LogoQuery& query,
                   std::wstring& path, int& foundSize) {
  foundSize = query.size;
  const std::wstring altForm(query.altForm);
  context->SetAlternateForm(altForm.c_str());
  context->SetTargetSize(static_cast<WORD>(query.size));
  context->SetContrast(query.contrast);

  if (candidateMap) {
    win::ComPtr<IUnknown> found;
    if (FAILED(candidateMap->GetBestCandidateForContext(context, name.c_str(), found.put())) || !found) return false;
    auto candidate = found.as<IPackageResourceCandidate>(kIidResourceCandidate);
    if (!candidate) return false;
    if (query.checkAltForm && !QualifierIs(candidate.get(), L"AlternateForm", query.altForm)) return false;
    if (!query.contrastName.empty() && !QualifierIs(candidate.get(), L"Contrast", query.contrastName)) return false;
    win::CoTaskString file;
    if (FAILED(candidate->GetFilePath(file.put())) || !FileExists(file)) return false;
    path = file.str();
    return true;
  }

  if (!map) return false;
  win::CoTaskString file;
  if (FAILED(map->GetFilePathForContext(context, name.c_str(), file.put())) || !FileExists(file)) return false;
  if (!LogoFileNameMatches(file.get(), query)) return false;
  path = file.str();
  return true;
}

}  // namespace cadrelle
