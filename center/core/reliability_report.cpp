#include "center/core/reliability_report.h"

#include <windows.h>
#include <oleauto.h>
#include <wbemcli.h>

#include <cfenv>
#include <cmath>
#include <cstdio>

#include "foundation/base/version_names.h"
#include "support/text/encoding.h"
#include "support/win/com_ptr.h"
#include "support/win/unique_handle.h"

namespace cadrelle::center {
namespace {

using win::ComPtr;

// A VARIANT that clears itself.
struct Variant {
  VARIANT v;
  Variant() { ::VariantInit(&v); }
  ~Variant() { ::VariantClear(&v); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
};

std::string BstrText(const VARIANT& v) {
  if (v.vt != VT_BSTR || !v.bstrVal) return {};
  return WideToAnsi(std::wstring_view(v.bstrVal, ::SysStringLen(v.bstrVal)));
}

std::string Property(IWbemClassObject* object, const wchar_t* name) {
  Variant value;
  if (FAILED(object->Get(name, 0, &value.v, nullptr, nullptr))) return {};
  return BstrText(value.v);
}

bool NumberProperty(IWbemClassObject* object, const wchar_t* name, double& out) {
  Variant value;
  if (FAILED(object->Get(name, 0, &value.v, nullptr, nullptr))) return false;
  Variant number;
  if (FAILED(::VariantChangeType(&number.v, &value.v, 0, VT_R8))) return false;
  out = number.v.dblVal;
  return true;
}

std::vector<std::string> StringArray(IWbemClassObject* object, const wchar_t* name) {
  std::vector<std::string> out;
  Variant value;
  if (FAILED(object->Get(name, 0, &value.v, nullptr, nullptr))) return out;
  if (value.v.vt != (VT_ARRAY | VT_BSTR) || !value.v.parray) return out;
  LONG low = 0, high = -1;
  ::SafeArrayGetLBound(value.v.parray, 1, &low);
  ::SafeArrayGetUBound(value.v.parray, 1, &high);
  for (LONG i = low; i <= high; ++i) {
    BSTR text = nullptr;
    if (SUCCEEDED(::SafeArrayGetElement(value.v.parray, &i, &text))) {
      out.push_back(text ? WideToAnsi(std::wstring_view(text, ::SysStringLen(text))) : std::string());
      ::SysFreeString(text);
    }
  }
  return out;
}

// Runs the query and calls `each` for every result until it ends or fails.
template <class F>
void ForEachResult(IWbemServices* services, const std::wstring& query, F each) {
  BSTR language = ::SysAllocString(L"WQL");
  BSTR text = ::SysAllocString(query.c_str());
  ComPtr<IEnumWbemClassObject> results;
  const HRESULT hr = services->ExecQuery(language, text, WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY,
                                         nullptr, results.put());
  ::SysFreeString(language);
  ::SysFreeString(text);
  if (FAILED(hr) || !results) return;
  for (;;) {
    ComPtr<IWbemClassObject> object;
    ULONG got = 0;
    if (results->Next(30000, 1, object.put(), &got) != WBEM_S_NO_ERROR || got == 0 || !object) return;
    each(object.get());
  }
}

std::string Clean(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 32 || c == ';') c = '_';
  }
  return out;
}

}  // namespace

ReliabilityData QueryReliabilityData(const std::string& startDate) {
  ReliabilityData data;
  const HRESULT init = ::CoInitialize(nullptr);
  {
    ComPtr<IWbemLocator> locator;
    ComPtr<IWbemServices> services;
    if (SUCCEEDED(::CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                     locator.put_void()))) {
      BSTR space = ::SysAllocString(L"root\\cimv2");
      if (FAILED(locator->ConnectServer(space, nullptr, nullptr, nullptr, 0, nullptr, nullptr, services.put()))) {
        services.reset();
      }
      ::SysFreeString(space);
    }
    if (services) {
      ::CoSetProxyBlanket(services.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                          RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
      data.connected = true;
      const std::wstring date = L"\"" + AnsiToWide(startDate) + L"\"";
      ForEachResult(services.get(),
                    L"select * from Win32_ReliabilityStabilityMetrics where EndMeasurementDate >= " + date,
                    [&](IWbemClassObject* object) {
                      StabilityMetric metric;
                      metric.timeGenerated = Property(object, L"TimeGenerated");
                      if (NumberProperty(object, L"SystemStabilityIndex", metric.index)) data.metrics.push_back(metric);
                    });
      ForEachResult(services.get(),
                    L"select * from Win32_ReliabilityRecords where TimeGenerated >= " + date +
                        L" and EventIdentifier <> 1035",
                    [&](IWbemClassObject* object) {
                      ReliabilityRecord record;
                      record.timeGenerated = Property(object, L"TimeGenerated");
                      record.sourceName = Property(object, L"SourceName");
                      double id = 0;
                      if (NumberProperty(object, L"EventIdentifier", id)) record.eventIdentifier = std::llround(id);
                      record.insertionStrings = StringArray(object, L"InsertionStrings");
                      data.records.push_back(std::move(record));
                    });
    }
  }
  if (SUCCEEDED(init)) ::CoUninitialize();
  return data;
}

std::string FormatReliabilityReport(const std::string& osVersion, const ReliabilityData& data) {
  std::string text = "OS version: " + osVersion + "\r\n";
  if (!data.connected) return text;
  text += "Indexes:\r\n";
  std::string lastDay;
  for (const StabilityMetric& metric : data.metrics) {
    const std::string day = metric.timeGenerated.substr(0, 8);
    if (day == lastDay) continue;
    lastDay = day;
    std::string shown = day;
    if (shown.size() >= 8) shown = day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6, 2);
    // Half to even, as the report has always rounded.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long long index = std::llrint(metric.index * 10);
    std::fesetround(previous);
    text += shown + "\t" + std::to_string(index) + "\r\n";
  }
  text += "Log records:\r\n";
  for (const ReliabilityRecord& record : data.records) {
    text += record.timeGenerated.substr(0, 14) + "\t" + record.sourceName + "\t" +
            std::to_string(record.eventIdentifier) + "\t";
    for (const std::string& s : record.insertionStrings) text += Clean(s) + ";";
    text += "\r\n";
  }
  return text;
}

bool WriteReliabilityReport(const std::wstring& path, const std::string& startDate) {
  win::UniqueHandle<win::FileHandleTraits> file(
      ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  std::string shortName, fullText;
  GetWindowsVersionNames(shortName, fullText);
  const std::string text = FormatReliabilityReport(fullText, QueryReliabilityData(startDate));
  DWORD written = 0;
  return ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
}

std::string ReliabilityStartDate() {
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER t{};
  t.LowPart = now.dwLowDateTime;
  t.HighPart = now.dwHighDateTime;
  t.QuadPart -= 30ull * 24 * 3600 * 10000000ull;
  FILETIME back{t.LowPart, t.HighPart};
  SYSTEMTIME utc, local;
  ::FileTimeToSystemTime(&back, &utc);
  if (!::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) local = utc;
  char text[16];
  std::snprintf(text, sizeof(text), "%04u%02u%02u", local.wYear, local.wMonth, local.wDay);
  return text;
}

}  // namespace cadrelle::center
