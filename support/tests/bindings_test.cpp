// Run-time bound functions: what is found under Wine, the version conditions of the Windows 7
// and Windows 10 paths, and the answer of every wrapper when its function is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "support/os/child_process.h"
#include "support/os/dwm_bindings.h"
#include "support/os/dynamic_export.h"
#include "support/os/immersive_colors.h"
#include "support/os/shell_bindings.h"
#include "support/os/system_bindings.h"
#include "support/os/theme_bindings.h"
#include "support/tests/window_test_support.h"
#include "support/windows/app_user_model_id.h"
#include "support/windows/window_dpi.h"

namespace cadrelle {
namespace {

using test::ScopedWindowsVersion;

const BindingStatus* Find(const BindingReport& report, const std::string& function) {
  for (const BindingStatus& s : report) {
    if (s.function == function) return &s;
  }
  return nullptr;
}

void Print(const char* title, const BindingReport& report) {
  std::printf("%s\n", title);
  for (const BindingStatus& s : report) {
    std::printf("  %-8s %-42s %s\n", s.module.c_str(), s.function.c_str(),
                !s.attempted ? "not bound on this version" : s.found ? "found" : "missing");
  }
}

class Bindings : public ::testing::Test {
 protected:
  void SetUp() override { test::BindAll(); }
};

TEST_F(Bindings, ExportLookupTakesNamesFirstAndOnlyUnnamedOrdinals) {
  win::Module probe(::LoadLibraryW((ExecutableFolder() + L"thread_probe.dll").c_str()));
  ASSERT_TRUE(probe);
  FARPROC unnamed = FindUnnamedExport(probe.get(), 7);
  ASSERT_NE(unnamed, nullptr);
  EXPECT_EQ(As<int (*)()>(unnamed)(), 42);
  // Ordinal 2 carries the name ProbeBusyCount: never taken by ordinal.
  EXPECT_EQ(FindUnnamedExport(probe.get(), 2), nullptr);
  EXPECT_EQ(FindUnnamedExport(probe.get(), 99), nullptr);
  EXPECT_EQ(FindUnnamedExport(probe.get(), 0), nullptr);
  EXPECT_EQ(FindExport(probe.get(), "NoSuchExport", 7), unnamed);
  EXPECT_EQ(FindExport(probe.get(), "ProbeBusyCount", 7), ::GetProcAddress(probe.get(), "ProbeBusyCount"));
  EXPECT_EQ(FindExport(probe.get(), "NoSuchExport", 2), nullptr);
  EXPECT_EQ(FindExport(nullptr, "ProbeBusyCount", 7), nullptr);
}

TEST_F(Bindings, ReportWhatWineProvides) {
  const BindingReport system = SystemBindingReport(), dwm = DwmBindingReport(), theme = ThemeBindingReport();
  std::printf("Windows %u.%u build %u\n", GetWindowsMajorVersion(), GetWindowsMinorVersion(), GetWindowsBuildNumber());
  Print("system functions", system);
  Print("desktop window manager", dwm);
  Print("visual styles", theme);
  for (const BindingReport* r : {&system, &dwm, &theme}) {
    for (const BindingStatus& s : *r) EXPECT_TRUE(s.attempted || !s.found) << s.function;
  }
  // Present in every system the library supports, Wine included.
  for (const char* name : {"GetLayeredWindowAttributes", "ChangeWindowMessageFilter", "GetModuleHandleExA",
                           "QueryFullProcessImageNameW", "GetRawInputData"}) {
    ASSERT_NE(Find(system, name), nullptr) << name;
    EXPECT_TRUE(Find(system, name)->found) << name;
  }
  // Whatever was found by name is the module's export of that name.
  for (const BindingStatus& s : system) {
    if (!s.found || s.function[0] == '#') continue;
    HMODULE m = ::GetModuleHandleA((s.module + ".dll").c_str());
    EXPECT_EQ(SystemFunction(static_cast<SysFn>(&s - system.data())), ::GetProcAddress(m, s.function.c_str()))
        << s.function;
  }
  EXPECT_FALSE(DwmIsCompositionEnabledDyn());  // never on under Wine

  // What the same system offers to the Windows 10 path.
  ScopedWindowsVersion w10(10, 0, 19045);
  Print("system functions as Windows 10", SystemBindingReport());
  Print("visual styles as Windows 10", ThemeBindingReport());
  EXPECT_TRUE(Find(SystemBindingReport(), "GetDpiForWindow")->found);
}

TEST_F(Bindings, Windows7PathBindsNoWindows10Functions) {
  ScopedWindowsVersion win7(6, 1, 7601);
  const BindingReport report = SystemBindingReport();
  for (const char* name : {"GetDpiForWindow", "IsNonClientDpiScalingEnabled", "GetSystemMetricsForDpi", "#2577",
                           "#2702", "GetScaleFactorForDevice", "GetDpiForMonitor"}) {
    EXPECT_FALSE(Find(report, name)->attempted) << name;
    EXPECT_FALSE(Find(report, name)->found) << name;
  }
  EXPECT_TRUE(Find(report, "#2005")->attempted);
  test::RegisterTestClass(L"CadrelleDpiProbe");
  win::Window w = test::MakeWindow(L"CadrelleDpiProbe", L"dpi", WS_OVERLAPPEDWINDOW);
  EXPECT_EQ(GetDpiForWindowDyn(w.get()), 0u);
  EXPECT_EQ(GetWindowDpi(w.get()), GetSystemDpi());
  EXPECT_EQ(GetMonitorDpi(::MonitorFromWindow(w.get(), MONITOR_DEFAULTTONEAREST)), GetSystemDpi());
}

int g_bandCalls = 0;
BOOL WINAPI FakeBandSeven(HWND, DWORD* band) {
  ++g_bandCalls;
  *band = 7;
  return TRUE;
}
BOOL WINAPI FakeBandFails(HWND, DWORD*) {
  ++g_bandCalls;
  return FALSE;
}

TEST_F(Bindings, WindowBandOnEachPath) {
  HWND desktop = ::GetDesktopWindow();
  struct Case {
    unsigned major, minor;
    FARPROC fake;
    int band;
    int calls;
  };
  const Case cases[] = {
      {6, 1, reinterpret_cast<FARPROC>(&FakeBandSeven), 1, 0},  // Windows 7: no call at all
      {6, 1, nullptr, 1, 0},
      {10, 0, reinterpret_cast<FARPROC>(&FakeBandSeven), 7, 1},
      {10, 0, reinterpret_cast<FARPROC>(&FakeBandFails), -1, 1},
      {10, 0, nullptr, 1, 0},  // missing export: the desktop band
  };
  for (const Case& c : cases) {
    ScopedWindowsVersion version(c.major, c.minor, c.major == 10 ? 19045 : 7601);
    ScopedSystemFunction fake(SysFn::GetWindowBand, c.fake);
    g_bandCalls = 0;
    EXPECT_EQ(GetWindowBandDyn(desktop), c.band) << c.major;
    EXPECT_EQ(g_bandCalls, c.calls) << c.major;
  }
  // The real binding under Wine: found or not, a desktop window gets an ordinary band.
  EXPECT_GE(GetWindowBandDyn(desktop), 0);
}

TEST_F(Bindings, Windows10BuildThresholds) {
  {
    ScopedWindowsVersion w10(10, 0, 19045);
    const BindingReport r = SystemBindingReport();
    EXPECT_TRUE(Find(r, "#2577")->attempted);
    EXPECT_TRUE(Find(r, "GetSystemMetricsForDpi")->attempted);
    EXPECT_TRUE(Find(r, "GetDpiForWindow")->attempted);
  }
  {
    ScopedWindowsVersion w11(10, 0, 22621);
    EXPECT_FALSE(Find(SystemBindingReport(), "#2577")->attempted);
  }
  {
    ScopedWindowsVersion w1511(10, 0, 10586);
    EXPECT_FALSE(Find(SystemBindingReport(), "GetSystemMetricsForDpi")->attempted);
  }
}

TEST_F(Bindings, MissingSystemFunctionsGiveNeutralAnswers) {
  ScopedSystemFunction a(SysFn::GetLayeredWindowAttributes, nullptr), b(SysFn::ChangeWindowMessageFilter, nullptr),
      c(SysFn::ChangeWindowMessageFilterEx, nullptr), d(SysFn::GetRawInputData, nullptr),
      e(SysFn::IsNonClientDpiScalingEnabled, nullptr), f(SysFn::IsWindowBroadcastingDpiToChildren, nullptr),
      g(SysFn::GetDpiForWindow, nullptr), h(SysFn::GetDpiForMonitor, nullptr), i(SysFn::GetModuleHandleExA, nullptr),
      j(SysFn::QueryFullProcessImageNameW, nullptr);
  HWND desktop = ::GetDesktopWindow();
  BYTE alpha = 9;
  EXPECT_FALSE(GetLayeredWindowAttributesDyn(desktop, nullptr, &alpha, nullptr));
  EXPECT_FALSE(ChangeWindowMessageFilterDyn(WM_APP, MSGFLT_ADD));
  EXPECT_FALSE(ChangeWindowMessageFilterExDyn(desktop, WM_APP, MSGFLT_ALLOW, nullptr));
  UINT size = 0;
  EXPECT_EQ(GetRawInputDataDyn(nullptr, RID_INPUT, nullptr, &size, sizeof(RAWINPUTHEADER)), 0u);
  bool value = true;
  EXPECT_FALSE(IsNonClientDpiScalingEnabledDyn(desktop, value));
  EXPECT_FALSE(IsWindowBroadcastingDpiToChildrenDyn(desktop, value));
  EXPECT_TRUE(value);  // left alone when the function is missing
  EXPECT_EQ(GetDpiForWindowDyn(desktop), 0u);
  UINT x = 0, y = 0;
  EXPECT_EQ(GetDpiForMonitorDyn(nullptr, 0, &x, &y), E_NOTIMPL);
  HMODULE m = nullptr;
  EXPECT_FALSE(GetModuleHandleExDyn(0, "kernel32.dll", &m));
  std::wstring path;
  EXPECT_FALSE(QueryFullProcessImageNameDyn(::GetCurrentProcess(), path));
}

TEST_F(Bindings, BoundSystemFunctionsAnswer) {
  std::wstring path;
  ASSERT_TRUE(QueryFullProcessImageNameDyn(::GetCurrentProcess(), path));
  EXPECT_NE(path.find(L"support_tests.exe"), std::wstring::npos);
  HMODULE m = nullptr;
  EXPECT_TRUE(GetModuleHandleExDyn(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, "kernel32.dll", &m));
  EXPECT_EQ(m, ::GetModuleHandleW(L"kernel32.dll"));
  EXPECT_FALSE(IsPackagedProcess(0));
  EXPECT_FALSE(IsPackagedProcess(::GetCurrentProcessId()));
}

// DWM ----------------------------------------------------------------------------------------

int g_setAttribute = 0;
DWORD g_setValue = 0;
HRESULT WINAPI FakeSetAttribute(HWND, DWORD attribute, const void* value, DWORD size) {
  g_setAttribute = static_cast<int>(attribute);
  g_setValue = size == sizeof(DWORD) ? *static_cast<const DWORD*>(value) : 0;
  return S_OK;
}
HRESULT WINAPI FakeCloaked(HWND, DWORD attribute, void* value, DWORD size) {
  if (attribute != 14 || size != sizeof(DWORD)) return E_INVALIDARG;
  *static_cast<DWORD*>(value) = 2;
  return S_OK;
}

TEST_F(Bindings, DwmFallbacksAndRoutines) {
  win::Window w = test::MakeWindow(L"CadrelleDwmProbe", L"dwm", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  {
    ScopedDwmFunction a("DwmIsCompositionEnabled", nullptr), b("DwmRegisterThumbnail", nullptr),
        c("DwmUpdateThumbnailProperties", nullptr), d("DwmUnregisterThumbnail", nullptr),
        e("DwmSetWindowAttribute", nullptr), f("DwmGetWindowAttribute", nullptr),
        g("DwmQueryThumbnailSourceSize", nullptr), h("#114", nullptr);
    EXPECT_FALSE(DwmIsCompositionEnabledDyn());
    HTHUMBNAIL thumb = nullptr;
    EXPECT_EQ(DwmRegisterThumbnailDyn(w.get(), w.get(), &thumb), E_FAIL);
    EXPECT_EQ(DwmUpdateThumbnailPropertiesDyn(thumb, nullptr), E_FAIL);
    EXPECT_EQ(DwmUnregisterThumbnailDyn(thumb), E_FAIL);
    SIZE size{};
    EXPECT_EQ(DwmQueryThumbnailSourceSizeDyn(thumb, &size), E_FAIL);
    DWORD live = 5;
    EXPECT_EQ(DwmOrdinal114Dyn(thumb, &live), S_OK);
    EXPECT_EQ(live, 0u);
    EXPECT_EQ(DwmExcludeFromPeek(w.get()), E_FAIL);
    EXPECT_EQ(DwmGetCloakedState(w.get()), 0u);
    EXPECT_TRUE(IsWindowVisibleNotCloaked(w.get()));
  }
  {
    ScopedDwmFunction set("DwmSetWindowAttribute", reinterpret_cast<FARPROC>(&FakeSetAttribute));
    ScopedDwmFunction get("DwmGetWindowAttribute", reinterpret_cast<FARPROC>(&FakeCloaked));
    EXPECT_EQ(DwmExcludeFromPeek(w.get()), S_OK);
    EXPECT_EQ(g_setAttribute, 12);
    EXPECT_EQ(g_setValue, 0xFFFFFFFFu);
    EXPECT_EQ(DwmGetCloakedState(w.get()), 2u);
    EXPECT_TRUE(IsWindowCloaked(w.get()));
    EXPECT_FALSE(IsWindowVisibleNotCloaked(w.get()));
  }
}

TEST_F(Bindings, DwmVersionConditions) {
  struct Case {
    unsigned major, minor, build;
    DWORD darkMode;
  };
  for (const Case& c : {Case{10, 0, 18362, 19}, Case{10, 0, 19022, 19}, Case{10, 0, 19023, 20},
                        Case{10, 0, 19041, 20}, Case{6, 1, 7601, 19}}) {
    ScopedWindowsVersion v(c.major, c.minor, c.build);
    EXPECT_EQ(DwmDarkModeAttribute(), c.darkMode) << c.build;
  }
  {
    ScopedWindowsVersion vista(6, 0, 6002);
    EXPECT_FALSE(Find(DwmBindingReport(), "#114")->attempted);
    EXPECT_TRUE(Find(DwmBindingReport(), "DwmIsCompositionEnabled")->attempted);
  }
  {
    ScopedWindowsVersion xp(5, 1, 2600);
    EXPECT_FALSE(Find(DwmBindingReport(), "DwmIsCompositionEnabled")->attempted);
    EXPECT_TRUE(Find(DwmBindingReport(), "SetWindowCompositionAttribute")->attempted);
    EXPECT_FALSE(DwmIsCompositionEnabledDyn());
    EXPECT_EQ(DwmGetCloakedState(::GetDesktopWindow()), 0u);
  }
}

// Visual styles and immersive colours ---------------------------------------------------------

TEST_F(Bindings, ThemeOrdinalsFollowTheVersion) {
  struct Case {
    unsigned major, minor, build;
    bool set8, pref81, typeFromName, forDpi;
  };
  const Case cases[] = {
      {6, 1, 7601, false, false, false, false},
      {6, 2, 9200, true, false, true, false},
      {6, 3, 9600, false, true, true, false},
      {10, 0, 19045, false, true, true, true},
  };
  for (const Case& c : cases) {
    ScopedWindowsVersion v(c.major, c.minor, c.build);
    const BindingReport r = ThemeBindingReport();
    EXPECT_EQ(Find(r, "#98")->attempted, c.set8) << c.build;
    EXPECT_EQ(Find(r, "#95")->attempted, c.set8) << c.build;
    EXPECT_EQ(Find(r, "#120")->attempted, c.pref81) << c.build;
    EXPECT_EQ(Find(r, "#121")->attempted, c.pref81) << c.build;
    EXPECT_EQ(Find(r, "#96")->attempted, c.typeFromName) << c.build;
    EXPECT_EQ(Find(r, "OpenThemeDataForDpi")->attempted, c.forDpi) << c.build;
    EXPECT_EQ(Find(r, "SetWindowThemeAttribute")->attempted, true);
    EXPECT_TRUE(ThemesAvailable());  // Windows 7 and later load uxtheme even with a console
    EXPECT_NE(ThemeApi().OpenThemeData, nullptr);
    EXPECT_EQ(GetImmersiveColor(kImmersiveNone), 0u);
  }
  {
    // Before Windows 7 a process with a console window gets no visual styles.
    ScopedWindowsVersion vista(6, 0, 6002);
    EXPECT_EQ(ThemesAvailable(), ::GetConsoleWindow() == nullptr);
  }
}

int g_typeLookups = 0;
int WINAPI FakeTypeFromName(const wchar_t* name) {
  ++g_typeLookups;
  return std::wstring(name) == L"ImmersiveSystemAccent" ? 42 : -1;
}
DWORD WINAPI FakeUserColorSet(BOOL, BOOL) { return 5; }
DWORD WINAPI FakeColorFromSet(DWORD set, DWORD type, BOOL, DWORD) { return set * 1000 + type; }
HRESULT WINAPI FakePreference(DWORD* pref, BOOL) {
  pref[0] = 3;
  pref[1] = 4;
  return S_OK;
}
DWORD WINAPI FakeColorFromPreference(DWORD* pref, DWORD type, BOOL, DWORD) {
  return pref[0] * 100000 + pref[1] * 10000 + type;
}

TEST_F(Bindings, ImmersiveColorsThroughEachPath) {
  auto fake = [](auto f) { return reinterpret_cast<FARPROC>(f); };
  {
    ScopedWindowsVersion w10(10, 0, 19045);
    ScopedThemeFunction a("#96", fake(&FakeTypeFromName)), b("#120", fake(&FakePreference)),
        c("#121", fake(&FakeColorFromPreference));
    ResetImmersiveColorTypes();
    g_typeLookups = 0;
    EXPECT_EQ(GetImmersiveColor(kImmersiveSystemAccent), 3u * 100000 + 4u * 10000 + 42);
    EXPECT_EQ(GetImmersiveColor(kImmersiveSystemAccent), 3u * 100000 + 4u * 10000 + 42);
    EXPECT_EQ(g_typeLookups, 1);  // the type is cached
    EXPECT_EQ(GetImmersiveColor(kImmersiveDarkBaseHigh), 0u);
    EXPECT_EQ(GetImmersiveColor(kImmersiveDarkBaseHigh), 0u);
    EXPECT_EQ(g_typeLookups, 3);  // an unknown type is looked up again
    EXPECT_EQ(GetImmersiveColor(-1), 0u);
    EXPECT_EQ(GetImmersiveColor(kImmersiveColorCount), 0u);
    ScopedThemeFunction missing("#121", nullptr);
    EXPECT_EQ(GetImmersiveColor(kImmersiveSystemAccent), 0u);
  }
  {
    ScopedWindowsVersion w8(6, 2, 9200);
    ScopedThemeFunction a("#96", fake(&FakeTypeFromName)), b("#98", fake(&FakeUserColorSet)),
        c("#95", fake(&FakeColorFromSet));
    ResetImmersiveColorTypes();
    EXPECT_EQ(GetImmersiveColor(kImmersiveSystemAccent), 5042u);
  }
  {
    ScopedWindowsVersion w7(6, 1, 7601);
    ScopedThemeFunction a("#96", fake(&FakeTypeFromName));
    ResetImmersiveColorTypes();
    EXPECT_EQ(GetImmersiveColor(kImmersiveSystemAccent), 0u);
  }
  ResetImmersiveColorTypes();
}

// Property variants and shell ------------------------------------------------------------------

class FakeStore : public IPropertyStore {
 public:
  explicit FakeStore(HRESULT answer) : answer_(answer) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetCount(DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetAt(DWORD, PROPERTYKEY*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetValue(REFPROPERTYKEY, REFPROPVARIANT) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Commit() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetValue(REFPROPERTYKEY key, PROPVARIANT* value) override {
    if (FAILED(answer_)) return answer_;
    if (key.pid == kPKeyAppUserModelId.pid && key.fmtid == kPKeyAppUserModelId.fmtid) {
      static const wchar_t text[] = L"Vendor.App_1234567890abc!App";
      value->vt = VT_LPWSTR;
      value->pwszVal = static_cast<wchar_t*>(::CoTaskMemAlloc(sizeof(text)));
      std::memcpy(value->pwszVal, text, sizeof(text));
    } else {
      value->vt = VT_UI4;
      value->ulVal = 0xFF336699;
    }
    return S_OK;
  }

 private:
  HRESULT answer_;
};

HRESULT WINAPI FakePropVariantToVariant(const PROPVARIANT* source, VARIANT* out) {
  if (source->vt != VT_LPWSTR) return E_INVALIDARG;
  out->vt = VT_BSTR;
  out->bstrVal = ::SysAllocString(source->pwszVal);
  return S_OK;
}

TEST_F(Bindings, PropertyStoreValuesAreConvertedAndCleared) {
  FakeStore store(S_OK);
  VARIANT v;
  ::VariantInit(&v);
  // Wine lists PropVariantToVariant but only as an aborting stub: it counts as missing.
  EXPECT_EQ(::GetProcAddress(GetPropsysModule(), "PropVariantToVariant") != nullptr &&
                FindExportByName(GetPropsysModule(), "PropVariantToVariant") == nullptr,
            IsUnimplementedStub(GetPropsysModule(), ::GetProcAddress(GetPropsysModule(), "PropVariantToVariant")));
  if (!FindExportByName(GetPropsysModule(), "PropVariantToVariant")) {
    EXPECT_EQ(PropertyStoreGetValue(&store, kPKeyAppUserModelId, &v), E_FAIL);
  }
  SetPropsysFunctionForTests("PropVariantToVariant", reinterpret_cast<FARPROC>(&FakePropVariantToVariant));
  const HRESULT converted = PropertyStoreGetValue(&store, kPKeyAppUserModelId, &v);
  SetPropsysFunctionForTests("PropVariantToVariant", nullptr);
  ASSERT_EQ(converted, S_OK);
  ASSERT_EQ(v.vt, VT_BSTR);
  EXPECT_STREQ(v.bstrVal, L"Vendor.App_1234567890abc!App");
  ::VariantClear(&v);
  ULONG color = 0;
  ASSERT_EQ(PropertyStoreGetUInt32(&store, kPKeyTileBackgroundColor, &color), S_OK);
  EXPECT_EQ(color, 0xFF336699u);

  FakeStore refusing(E_ACCESSDENIED);
  EXPECT_EQ(PropertyStoreGetValue(&refusing, kPKeyAppUserModelId, &v), E_ACCESSDENIED);
  EXPECT_EQ(PropertyStoreGetUInt32(&refusing, kPKeyTileBackgroundColor, &color), E_ACCESSDENIED);
  EXPECT_EQ(PropertyStoreGetValue(nullptr, kPKeyAppUserModelId, &v), E_POINTER);
  EXPECT_NE(GetPropsysModule(), nullptr);
}

TEST_F(Bindings, ShellFunctionsOfModulesNotLoadedFail) {
  ASSERT_EQ(::GetModuleHandleW(L"twinapi.dll"), nullptr);
  void* out = nullptr;
  EXPECT_EQ(TwinapiOrdinal11Dyn(::GetDesktopWindow(), GUID_NULL, GUID_NULL, &out), E_FAIL);
  EXPECT_EQ(out, nullptr);
}

TEST(AppUserModelIds, ReportedAndTokenForms) {
  struct Reported {
    const wchar_t* id;
    const wchar_t* expected;
    bool defaultBrowser;
  };
  for (const Reported& c : {Reported{L"DefaultBrowser_NOPUBLISHERID!MSEdge", L"MSEdge", true},
                            Reported{L"Microsoft.WindowsCalculator_8wekyb3d8bbwe!App",
                                     L"Microsoft.WindowsCalculator_8wekyb3d8bbwe!App", false},
                            Reported{L"DefaultBrowser_NOPUBLISHERID", L"", true}, Reported{L"", L"", false}}) {
    bool isDefault = false;
    EXPECT_EQ(NormalizeReportedAppUserModelId(c.id, isDefault), c.expected) << c.id;
    EXPECT_EQ(isDefault, c.defaultBrowser) << c.id;
  }
  struct Token {
    const wchar_t* package;
    const wchar_t* app;
    const wchar_t* expected;
    bool defaultBrowser;
  };
  for (const Token& c : {Token{L"Microsoft.WindowsCalculator_10.2103.8.0_x64__8wekyb3d8bbwe", L"App",
                               L"Microsoft.WindowsCalculator_8wekyb3d8bbwe!App", false},
                         Token{L"DefaultBrowser_NOPUBLISHERID", L"MSEdge", L"MSEdge", true},
                         Token{L"short", L"App", L"short!App", false}}) {
    bool isDefault = false;
    EXPECT_EQ(AppUserModelIdFromSysAppId(c.package, c.app, isDefault), c.expected) << c.package;
    EXPECT_EQ(isDefault, c.defaultBrowser) << c.package;
  }
  std::wstring id;
  bool isDefault = true;
  EXPECT_FALSE(GetProcessAppUserModelId(::GetCurrentProcessId(), id, isDefault));
  EXPECT_TRUE(id.empty());
  EXPECT_FALSE(isDefault);
}

}  // namespace
}  // namespace cadrelle
