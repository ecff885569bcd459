#include "foundation/app/app_routines.h"

#include <shellapi.h>

#include <algorithm>
#include <cwctype>
#include <mutex>

#include "foundation/app/single_instance.h"
#include "foundation/messenger/config_messenger_client.h"
#include "support/messenger/send_to_server.h"
#include "support/os/product_names.h"
#include "support/os/version_flags.h"
#include "support/text/encoding.h"
#include "support/win/unique_handle.h"
#include "support/windows/process_path.h"

namespace cadrelle {
namespace {

// The product's web site is a build setting.
constexpr wchar_t kProductWebSite[] = L"https://www.tarnwell.example/";
constexpr wchar_t kProductName[] = L"Tarnwell Cadrelle";

std::mutex g_eventLock;
win::Handle g_ownRunningEvent;     // the center's, created at start-up
win::Handle g_openedRunningEvent;  // the configuration program's, opened on first use

std::wstring Trim(std::wstring_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && text[begin] <= L' ') ++begin;
  while (end > begin && text[end - 1] <= L' ') --end;
  return std::wstring(text.substr(begin, end - begin));
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

// A whole text as a decimal integer (optional sign); nothing when it is not one.
std::optional<long long> ReadInteger(std::wstring_view text) {
  if (text.empty()) return std::nullopt;
  size_t i = 0;
  bool negative = false;
  if (text[0] == L'+' || text[0] == L'-') {
    negative = text[0] == L'-';
    i = 1;
  }
  if (i == text.size() || text.size() - i > 10) return std::nullopt;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
    value = value * 10 + (text[i] - L'0');
  }
  return negative ? -value : value;
}

std::wstring ReplaceAll(std::wstring text, std::wstring_view from, std::wstring_view to) {
  size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::wstring::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
  return text;
}

std::optional<std::wstring> ReadRegistryText(HKEY root, const wchar_t* key, const wchar_t* value) {
  DWORD size = 0;
  if (::RegGetValueW(root, key, value, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                     nullptr, nullptr, &size) != ERROR_SUCCESS)
    return std::nullopt;
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (::RegGetValueW(root, key, value, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                     nullptr, text.data(), &size) != ERROR_SUCCESS)
    return std::nullopt;
  text.resize(wcsnlen(text.c_str(), text.size()));
  return text;
}

}  // namespace

std::wstring ProgramFolder() { return ModuleFolder(nullptr); }

void SendCenterCommand(std::int32_t code, std::string_view data,
                       messenger::ServerInstance instance) {
  if (auto client = ConfigMessengerClient::Current()) {
    client->SendMessage(std::string_view(), code, data, 0, nullptr, instance);
    return;
  }
  messenger::SendToMessengerServer(instance, std::string_view(), data, code);
}

bool CreateCenterRunningEvent() {
  std::lock_guard<std::mutex> lock(g_eventLock);
  if (!g_ownRunningEvent)
    g_ownRunningEvent.reset(::CreateEventW(nullptr, TRUE, FALSE, kCenterRunningEventName));
  return g_ownRunningEvent.valid();
}

void SetCenterRunningEvent(bool running) {
  std::lock_guard<std::mutex> lock(g_eventLock);
  if (!g_ownRunningEvent) return;
  if (running)
    ::SetEvent(g_ownRunningEvent.get());
  else
    ::ResetEvent(g_ownRunningEvent.get());
}

bool IsCenterRunning() {
  HANDLE event = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_eventLock);
    if (g_ownRunningEvent) {
      event = g_ownRunningEvent.get();
    } else {
      if (!g_openedRunningEvent)
        g_openedRunningEvent.reset(::OpenEventW(SYNCHRONIZE, FALSE, kCenterRunningEventName));
      event = g_openedRunningEvent.get();
    }
  }
  return event && ::WaitForSingleObject(event, 10) == WAIT_OBJECT_0;
}

bool IsCenterInstanceActive() {
  return SingleAppInstance(messenger::kCenterInstanceName).IsAnotherInstanceRunning();
}

bool IsConfigInstanceActive() {
  return SingleAppInstance(messenger::kConfigInstanceName).IsAnotherInstanceRunning();
}

std::int32_t VersionTextToInt(std::wstring_view text, std::int32_t defaultValue) {
  std::wstring rest = Trim(text);
  std::wstring suffix;
  if (const auto blank = rest.find(L' '); blank != std::wstring::npos) {
    suffix = Lower(rest.substr(blank + 1));
    rest.resize(blank);
  }
  long long numbers[4] = {0, 0, 0, 0};
  int taken = 0;
  while (!rest.empty() && taken < 4) {
    const auto dot = rest.find(L'.');
    const std::wstring part = rest.substr(0, dot);
    rest = dot == std::wstring::npos ? std::wstring() : rest.substr(dot + 1);
    if (auto value = ReadInteger(part)) numbers[taken++] = std::min(*value % 256, 63LL);
  }
  const long long packed =
      (numbers[0] << 24) + (numbers[1] << 18) + (numbers[2] << 12) + (numbers[3] << 6);
  long long stage = 96;
  const struct {
    const wchar_t* word;
    long long base;
  } kinds[] = {{L"alpha", 0}, {L"beta", 32}, {L"rc", 64}};
  for (const auto& kind : kinds) {
    const auto at = suffix.find(kind.word);
    if (at == std::wstring::npos) continue;
    std::wstring number = suffix;
    number.erase(at, std::wcslen(kind.word));
    number = Trim(number);
    if (number.empty()) {
      stage = kind.base;
    } else if (auto value = ReadInteger(number)) {
      stage = kind.base + *value;
    } else {
      return defaultValue;
    }
    break;
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(2 * packed + stage));
}

std::wstring GetDefaultBrowserPath() {
  std::wstring verb = ReadRegistryText(HKEY_CLASSES_ROOT, L"HTTP\\Shell", nullptr).value_or(L"");
  if (verb.empty()) verb = L"open";
  const std::wstring key = L"HTTP\\Shell\\" + verb + L"\\command";
  const std::wstring command =
      ReadRegistryText(HKEY_CLASSES_ROOT, key.c_str(), nullptr).value_or(L"");
  if (command.empty()) return {};
  if (command[0] == L'"') {
    const auto close = command.find(L'"', 1);
    return command.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1);
  }
  return command.substr(0, command.find(L' '));
}

void OpenURL(const std::wstring& url) {
  if (!OSFlags().IsWin7OrGreater) {
    const std::wstring browser = GetDefaultBrowserPath();
    if (Lower(browser).find(L"\\iexplore.exe") != std::wstring::npos) {
      ::ShellExecuteW(nullptr, nullptr, browser.c_str(), url.c_str(), nullptr, SW_SHOWNORMAL);
      return;
    }
  }
  ::ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

std::wstring EscapeURLPath(std::wstring_view text) {
  return ReplaceAll(ReplaceAll(std::wstring(text), L":", L"%3A"), L"/", L"%2F");
}

std::wstring BuildProductWebLink(int kind, const std::wstring& source,
                                 const std::wstring& productName) {
  if (kind == 9) return source;
  const std::wstring ref = std::wstring(L"?ref=") + kProductAbbreviation +
                           ReplaceAll(kProductVersionText, L".", L"") + L"_prg";
  std::wstring page = productName;
  const auto blank = page.find(L' ');
  page = Lower(blank == std::wstring::npos ? std::wstring() : page.substr(blank + 1));
  if (const auto inner = page.find(L' '); inner != std::wstring::npos) page.erase(inner, 1);
  std::wstring link = kProductWebSite;
  switch (kind) {
    case 0: link += ref; break;
    case 1: link += page + L"/" + ref; break;
    case 4: link += L"beta/index.php" + ref; break;
    case 5: link += page + L"/download/" + ref; break;
    default: return {};
  }
  if (!source.empty()) link += L"&s=" + source;
  if (auto affiliate = GetAffiliateID()) link += L"&aff=" + *affiliate;
  return link;
}

void OpenProductWebPage(int kind, const std::wstring& source) {
  const std::wstring link = BuildProductWebLink(kind, source, kProductName);
  if (!link.empty()) OpenURL(link);
}

std::optional<std::wstring> GetAffiliateID() {
  return ReadRegistryText(HKEY_LOCAL_MACHINE, kRegistryRoot, L"Affiliate");
}

std::wstring ExpandPathMacro(const std::wstring& text) {
  if (text == L"%program_path%") return ProgramFolder();
  if (text == L"%program_lng_path%") return ProgramFolder() + L"Languages\\";
  if (text == L"%program_skin_path%") return ProgramFolder() + L"Skins\\";
  return text;
}

std::wstring EscapeBOMText(std::wstring_view text) {
  std::wstring escaped;
  escaped.reserve(text.size() + 8);
  for (wchar_t c : text) {
    if (c == L'\\' || c == L'{' || c == L'}') escaped.push_back(L'\\');
    escaped.push_back(c);
  }
  return escaped;
}

bool IsDebuggerPresentDynamic() {
  using Query = BOOL(WINAPI*)();
  static const Query query = [] {
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    return kernel ? reinterpret_cast<Query>(
                        reinterpret_cast<void*>(::GetProcAddress(kernel, "IsDebuggerPresent")))
                  : nullptr;
  }();
  return query && query();
}

}  // namespace cadrelle
