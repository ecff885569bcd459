// The settings of the center application: read at start and again whenever the options are
// saved with "apply settings", with the automatic update check they schedule.
#include <cmath>
#include <limits>

#include "center/collections/gc_thread.h"
#include "center/core/center_app.h"
#include "center/core/center_command_line.h"
#include "center/core/shell_affinity.h"
#include "foundation/base/registry_routines.h"
#include "foundation/languages/multi_languages.h"
#include "foundation/registry/utf_registry.h"
#include "foundation/value/date_time.h"
#include "support/os/product_names.h"
#include "support/text/encoding.h"

namespace cadrelle::center {
namespace {

constexpr wchar_t kCenterSettingsKey[] = L"SOFTWARE\\Tarnwell\\Cadrelle\\Command Center";
constexpr std::uint64_t kDayMilliseconds = 86400000;
constexpr std::uint64_t kOverdueCheckDelayMs = 60000;
constexpr std::uint64_t kUpdateRetryDelayMs = 600000;

// The param "ParamValue" of the registry option of that name, or the default.
Value RegistryOptionValue(IBOMObject& app, std::string_view name, const Value& defaultValue) {
  const RefPtr<IBOMObject> item = app.FindByPath("/Options/Registry/" + std::string(name));
  return item ? item->GetParamDef("ParamValue", defaultValue) : defaultValue;
}

bool ToBool(const Value& value, bool defaultValue) {
  try {
    return value.IsEmpty() ? defaultValue : value.ToBool();
  } catch (...) {
    return defaultValue;
  }
}

// Per user, then per machine, then the registry option.
bool ReadCenterBoolSetting(IBOMObject& app, std::wstring_view name, bool current) {
  bool value = current;
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
    if (RegistryReadBool(root, kCenterSettingsKey, name, value)) return value;
  return ToBool(RegistryOptionValue(app, WideToAnsi(name), Value(current)), current);
}

bool ReadDword(HKEY root, const wchar_t* key, const wchar_t* name, DWORD& value) {
  DWORD size = sizeof(value);
  return ::RegGetValueW(root, key, name, RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS;
}

bool ReadUserOrMachineDword(const wchar_t* name, DWORD& value) {
  return ReadDword(HKEY_CURRENT_USER, kCenterSettingsKey, name, value) ||
         ReadDword(HKEY_LOCAL_MACHINE, kCenterSettingsKey, name, value);
}

// Local date-time now, in days since 1899-12-30.
double LocalNow() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return EncodeDateTime(DateTimeParts{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond,
                                      now.wMilliseconds});
}

// The user may tie the center (and with it the shell) to some processors.
DWORD_PTR ApplyAffinitySettings() {
  DWORD_PTR processMask = 0, systemMask = 0;
  DWORD chosen = 0;
  if (!::GetProcessAffinityMask(::GetCurrentProcess(), &processMask, &systemMask) ||
      !ReadUserOrMachineDword(L"AffinityMask", chosen))
    return 0;
  const DWORD_PTR mask = static_cast<DWORD_PTR>(chosen) & systemMask;
  if (mask == 0) return 0;
  ::SetProcessAffinityMask(::GetCurrentProcess(), mask);
  if (const HANDLE sweeper = GCThreadHandle()) ::SetThreadAffinityMask(sweeper, mask);
  DWORD shell = 0;
  if (!ReadUserOrMachineDword(L"SetExplorerAffinity", shell) || shell == 0) return 0;
  SetShellProcessAffinity(mask);
  return mask;
}

}  // namespace

bool TCCApp::ReadSettings() {
  settings_.forceProgramFolder = ReadCenterBoolSetting(*this, L"force_ea_in_program_folder", true);
  settings_.trayIcon = ReadCenterBoolSetting(*this, L"TrayIcon", true);
  settings_.doubleClick = ReadCenterBoolSetting(*this, L"doubleclick", true);

  const std::wstring oldLanguage = settings_.language;
  std::wstring language;
  if (!RegistryReadString(HKEY_CURRENT_USER, kRegistryRoot, L"Language", language)) {
    try {
      language = AnsiToWide(RegistryOptionValue(*this, "Language", Value("en")).ToAnsi());
    } catch (...) {
      language = L"en";
    }
  }
  settings_.language = language;
  if (!settingsRead_ || ::CompareStringOrdinal(language.c_str(), -1, oldLanguage.c_str(), -1, TRUE) != CSTR_EQUAL)
    SelectLanguage(language);

  if (!HandlerWindow()) {
    settings_.explorerAffinity = 0;
    settings_.explorerAffinity = ApplyAffinitySettings();
  }

  TUTFRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  const bool open = registry.OpenKeyReadOnly(kRegistryRoot);
  auto read = [&](auto reader, auto fallback) {
    try {
      return open ? reader() : fallback;
    } catch (...) {
      return fallback;
    }
  };
  settings_.autoUpdateEnabled = read([&] { return registry.ReadBool(L"AutoUpdateEnabled"); }, true);
  settings_.autoUpdateIntervalDays =
      read([&] { return static_cast<int>(registry.ReadInteger(L"AutoUpdateInterval")); }, 7);
  double lastCheck =
      read([&] { return registry.ReadDateTime(L"AutoUpdateLastCheckDateTime"); }, std::numeric_limits<double>::quiet_NaN());
  if (std::isnan(lastCheck)) lastCheck = LocalNow() - settings_.autoUpdateIntervalDays - 0.1;
  settings_.autoUpdateLastCheck = lastCheck;
  settingsRead_ = true;

  if (HandlerWindow()) ScheduleAutoUpdate();
  return true;
}

void TCCApp::ApplySettings(bool reload) {
  ++busy_;
  struct Done {
    std::atomic<long>& busy;
    ~Done() { --busy; }
  } done{busy_};
  ReadSettings();
  if (settings_.trayIcon)
    handler_.ShowTrayIcon();
  else
    handler_.HideTrayIcon();
  if (RefPtr<IBOMObject> options = FindByPath("/Options/Registry/PluginsOptions")) {
    const auto slave = options.Query<IBOMObjectSlave>();
    const RefPtr<IBOMObjectOwner> owner = slave ? slave->GetOwner() : nullptr;
    if (slave && owner) {
      // Its items read their values again when they attach.
      slave->Detach();
      slave->Attach(owner.get());
    }
  }
  for (const RefPtr<ICCPlugin>& plugin : Plugins()) plugin->SettingsChanged(reload);
}

void TCCApp::ScheduleAutoUpdate() {
  if (!settings_.autoUpdateEnabled) {
    handler_.CancelUpdateCheck();
    return;
  }
  // The due date is a local date-time; the schedule counts on the wall clock from now.
  const double daysLeft = settings_.autoUpdateLastCheck + settings_.autoUpdateIntervalDays - LocalNow();
  const std::uint64_t now = WallClockMilliseconds();
  std::uint64_t delay = kOverdueCheckDelayMs;
  if (std::isfinite(daysLeft) && daysLeft > 0)
    delay = static_cast<std::uint64_t>(std::llround(std::min(daysLeft, 36500.0) * kDayMilliseconds));
  if (const auto shortened = TestUpdateCheckDelay()) delay = *shortened;
  handler_.ScheduleUpdateCheck(now + delay);
}

void TCCApp::StartUpdateRetryTimer() {
  const auto shortened = TestUpdateCheckDelay();
  handler_.ScheduleUpdateCheck(WallClockMilliseconds() + (shortened ? *shortened : kUpdateRetryDelayMs));
}

}  // namespace cadrelle::center
