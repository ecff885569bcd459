#include "support/os/theme_bindings.h"

#include <array>
#include <atomic>
#include <cstring>

#include "support/os/console_support.h"
#include "support/os/version_flags.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

enum class When { Always, Vista, Win8Exactly, After8, Win8OrGreater, Win10 };

struct Entry {
  const char* label;
  const char* name;
  WORD ordinal;
  When when;
};

constexpr Entry kEntries[] = {
    {"OpenThemeData", "OpenThemeData", 0, When::Always},
    {"DrawThemeBackground", "DrawThemeBackground", 0, When::Always},
    {"CloseThemeData", "CloseThemeData", 0, When::Always},
    {"DrawThemeText", "DrawThemeText", 0, When::Always},
    {"IsThemeBackgroundPartiallyTransparent", "IsThemeBackgroundPartiallyTransparent", 0, When::Always},
    {"DrawThemeParentBackground", "DrawThemeParentBackground", 0, When::Always},
    {"DrawThemeEdge", "DrawThemeEdge", 0, When::Always},
    {"IsThemePartDefined", "IsThemePartDefined", 0, When::Always},
    {"GetCurrentThemeName", "GetCurrentThemeName", 0, When::Always},
    {"IsThemeActive", "IsThemeActive", 0, When::Always},
    {"GetThemeColor", "GetThemeColor", 0, When::Always},
    {"GetThemeInt", "GetThemeInt", 0, When::Always},
    {"GetThemeSysSize", "GetThemeSysSize", 0, When::Always},
    {"GetThemePartSize", "GetThemePartSize", 0, When::Always},
    {"GetThemeMetric", "GetThemeMetric", 0, When::Always},
    {"GetThemeBitmap", "GetThemeBitmap", 0, When::Always},
    {"GetThemeBackgroundContentRect", "GetThemeBackgroundContentRect", 0, When::Always},
    {"SetWindowTheme", "SetWindowTheme", 0, When::Always},
    {"DrawThemeBackgroundEx", "DrawThemeBackgroundEx", 0, When::Always},
    {"GetWindowTheme", "GetWindowTheme", 0, When::Always},
    {"DrawThemeIcon", "DrawThemeIcon", 0, When::Always},
    {"GetThemeFont", "GetThemeFont", 0, When::Always},
    {"GetThemeTextExtent", "GetThemeTextExtent", 0, When::Always},
    {"GetThemeMargins", "GetThemeMargins", 0, When::Always},
    {"GetThemeBackgroundRegion", "GetThemeBackgroundRegion", 0, When::Always},
    {"GetThemeSysFont", "GetThemeSysFont", 0, When::Always},
    {"DrawThemeTextEx", "DrawThemeTextEx", 0, When::Always},
    {"BufferedPaintInit", "BufferedPaintInit", 0, When::Always},
    {"BufferedPaintUnInit", "BufferedPaintUnInit", 0, When::Always},
    {"BeginBufferedPaint", "BeginBufferedPaint", 0, When::Always},
    {"EndBufferedPaint", "EndBufferedPaint", 0, When::Always},
    {"BufferedPaintClear", "BufferedPaintClear", 0, When::Always},
    {"GetBufferedPaintBits", "GetBufferedPaintBits", 0, When::Always},
    {"BufferedPaintSetAlpha", "BufferedPaintSetAlpha", 0, When::Always},
    {"SetWindowThemeAttribute", "SetWindowThemeAttribute", 0, When::Vista},
    // The immersive colour set (unnamed exports).
    {"#98", nullptr, 98, When::Win8Exactly},
    {"#95", nullptr, 95, When::Win8Exactly},
    {"#120", nullptr, 120, When::After8},
    {"#121", nullptr, 121, When::After8},
    {"#96", nullptr, 96, When::Win8OrGreater},
    {"OpenThemeDataForDpi", "OpenThemeDataForDpi", 129, When::Win10},
};
constexpr int kCount = static_cast<int>(std::size(kEntries));

std::array<std::atomic<FARPROC>, kCount> g_fn{};
std::array<bool, kCount> g_attempted{};
win::Module g_uxtheme;
std::atomic<bool> g_available{false};
ThemeFunctions g_api;

bool ConditionHolds(When when) noexcept {
  const OSFlagsRecord& f = OSFlags();
  switch (when) {
    case When::Always: return true;
    case When::Vista: return f.IsWinVistaOrGreater;
    case When::Win8Exactly: return f.IsWin8;
    case When::After8: return f.IsWin81OrGreater;
    case When::Win8OrGreater: return f.IsWin8OrGreater;
    case When::Win10: return f.IsWin10OrGreater;
  }
  return false;
}

int IndexOf(const char* label) noexcept {
  for (int i = 0; i < kCount; ++i) {
    if (std::strcmp(kEntries[i].label, label) == 0) return i;
  }
  return -1;
}

void RefreshApi() noexcept {
  auto fn = [](const char* label) { return ThemeFunction(label); };
  g_api.OpenThemeData = As<decltype(g_api.OpenThemeData)>(fn("OpenThemeData"));
  g_api.CloseThemeData = As<decltype(g_api.CloseThemeData)>(fn("CloseThemeData"));
  g_api.DrawThemeBackground = As<decltype(g_api.DrawThemeBackground)>(fn("DrawThemeBackground"));
  g_api.DrawThemeParentBackground = As<decltype(g_api.DrawThemeParentBackground)>(fn("DrawThemeParentBackground"));
  g_api.IsThemeBackgroundPartiallyTransparent =
      As<decltype(g_api.IsThemeBackgroundPartiallyTransparent)>(fn("IsThemeBackgroundPartiallyTransparent"));
  g_api.IsThemeActive = As<decltype(g_api.IsThemeActive)>(fn("IsThemeActive"));
  g_api.GetCurrentThemeName = As<decltype(g_api.GetCurrentThemeName)>(fn("GetCurrentThemeName"));
}

}  // namespace

void BindThemeFunctions() noexcept {
  UnbindThemeFunctions();
  const OSFlagsRecord& flags = OSFlags();
  if (!flags.IsWinXPOrGreater) return;
  // Before Windows 7 the theme engine misbehaves in console processes.
  if (!flags.IsWin7OrGreater && GetConsoleWindowDyn()) return;
  g_uxtheme.reset(::LoadLibraryW(L"uxtheme.dll"));
  if (!g_uxtheme) return;
  g_available = true;
  for (int i = 0; i < kCount; ++i) {
    if (!ConditionHolds(kEntries[i].when)) continue;
    g_attempted[i] = true;
    g_fn[i] = FindExport(g_uxtheme.get(), kEntries[i].name, kEntries[i].ordinal);
  }
  RefreshApi();
}

void UnbindThemeFunctions() noexcept {
  g_available = false;
  for (auto& p : g_fn) p.store(nullptr);
  g_attempted.fill(false);
  RefreshApi();
  g_uxtheme.reset();
}

bool ThemesAvailable() noexcept { return g_available.load(); }

const ThemeFunctions& ThemeApi() noexcept { return g_api; }

FARPROC ThemeFunction(const char* label) noexcept {
  const int i = IndexOf(label);
  return i < 0 ? nullptr : g_fn[i].load(std::memory_order_acquire);
}

BindingReport ThemeBindingReport() {
  BindingReport report;
  for (int i = 0; i < kCount; ++i) {
    report.push_back({"uxtheme", kEntries[i].label, g_attempted[i], g_fn[i].load() != nullptr});
  }
  return report;
}

ScopedThemeFunction::ScopedThemeFunction(const char* label, FARPROC replacement) noexcept
    : index_(IndexOf(label)) {
  if (index_ >= 0) saved_ = g_fn[index_].exchange(replacement);
  RefreshApi();
}

ScopedThemeFunction::~ScopedThemeFunction() {
  if (index_ >= 0) g_fn[index_].store(saved_);
  RefreshApi();
}

}  // namespace cadrelle
